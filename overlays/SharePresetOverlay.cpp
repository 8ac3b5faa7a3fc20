/*
 * Shows the state text as a share code: the name typed into the name field is written into the
 * code as an attribute, and the read-only code field shows the result. Editing the name rebuilds
 * the code and stores it as the state text, which the copy button and the e-mail link both use.
 * All sizes go through scaled(), so setScale() resizes the dialog and resized() hands the scale to
 * the looks and re-applies the fonts.
 */
#include "SharePresetOverlay.h"

#include "UrlLauncher.h"
#include "lookandfeel/SharedFonts.h"

namespace quelmont
{

namespace
{
    constexpr int dialogWidth = 440, dialogHeight = 370;
    constexpr const char* productName = "NVQ Quelmont";
    constexpr const char* nameAttribute = "_preset_name=";
    const juce::Colour textColour (0xff000000);
}

SharePresetOverlay::SharePresetOverlay (const juce::String& titleText)
    : WindowOverlay (titleText)
{
    for (auto* b : { &copyButton, &mailButton })
    {
        b->addListener (this);
        // Both buttons use the overlay look whose scale resized() keeps in step.
        b->setLookAndFeel (&overlayLookAndFeel);
        addAndMakeVisible (*b);
    }

    codeField.setMultiLine (true);
    codeField.setReadOnly (true);
    codeField.setScrollbarsShown (true);
    codeField.setLookAndFeel (&textEditorLookAndFeel);
    addAndMakeVisible (codeField);

    nameField.setTextToShowWhenEmpty ("Preset Name (optional)", juce::Colour (0xff808080));
    nameField.setLookAndFeel (&textEditorLookAndFeel);
    nameField.addListener (this);
    addAndMakeVisible (nameField);

    setSize (scaled (dialogWidth), scaled (dialogHeight));
}

SharePresetOverlay::~SharePresetOverlay()
{
    // The fields' look is a member of this class and goes before them.
    codeField.setLookAndFeel (nullptr);
    nameField.setLookAndFeel (nullptr);
}

void SharePresetOverlay::setStateText (const juce::String& text)
{
    stateText = text;
    // No notification is sent, so textEditorTextChanged does not run; the code shown is then built
    // with an empty name, which drops any name the text carried, while stateText keeps the text as
    // given.
    nameField.setText ({}, false);
    codeField.setText (buildShareCode(), true);
}

juce::String SharePresetOverlay::buildShareCode() const
{
    const auto firstSpace = stateText.indexOfChar (' ');
    const auto head = firstSpace >= 0 ? stateText.substring (0, firstSpace) : juce::String();
    juce::String rest;

    if (stateText.contains (juce::String (" ") + nameAttribute + "\""))
    {
        // The name the code already carries stands right after the element name.
        const auto firstQuote = stateText.indexOfChar ('"');
        const auto secondQuote = firstQuote >= 0 ? stateText.indexOfChar (firstQuote + 1, '"') : -1;
        rest = secondQuote >= 0 ? stateText.substring (secondQuote + 1) : stateText;
    }
    else
    {
        // Here rest keeps its leading space; with no space at all, head is empty and a name is
        // placed before the whole text.
        rest = firstSpace >= 0 ? stateText.substring (firstSpace) : stateText;
    }

    const auto name = nameField.getText();

    if (name.isEmpty())
        return head + rest;

    // Example: with the name New, <S _preset_name="Old" a="1"/> becomes <S _preset_name="New"
    // a="1"/>; with an empty name it becomes <S a="1"/>.
    return head + " " + nameAttribute + "\"" + name + "\"" + rest;
}

juce::URL SharePresetOverlay::createMailLink() const
{
    const juce::String product (productName);
    // The subject and body go in as URL parameters, and the body frames stateText between two
    // marker lines for the receiver to copy.
    return juce::URL ("mailto:")
        .withParameter ("subject", product + " Preset")
        .withParameter ("body", "This e-mail contains a " + product + " Preset. To load it, just copy and paste the code "
                                "below into a " + product + " instance.\n\n"
                                "-------- copy code below this line --------\n\n"
                                + stateText
                                + "\n\n-------- copy code above this line --------\n\n\n");
}

void SharePresetOverlay::setScale (float newScale)
{
    WindowOverlay::setScale (newScale);
    // Setting the size triggers resized(), which passes the new scale on to the looks and fonts.
    setSize (scaled (dialogWidth), scaled (dialogHeight));
}

void SharePresetOverlay::resized()
{
    WindowOverlay::resized();
    overlayLookAndFeel.scale = scale;
    textEditorLookAndFeel.scale = scale;

    const auto w = getWidth(), h = getHeight();
    nameField.setBounds (scaled (15), scaled (75), w - scaled (30), scaled (20));
    nameField.applyFontToAllText (SharedFonts::getRegularFont (14.0f * scale));

    codeField.setBounds (scaled (12), scaled (104), w - scaled (24), scaled (215));
    codeField.setScrollBarThickness (scaled (8));
    codeField.applyFontToAllText (SharedFonts::getRegularFont (13.0f * scale));

    // At scale 1 the dialog is 440 wide, so each button is (440 - 45) / 2 = 197: copy spans 15 to
    // 212 and mail 227 to 424, both placed 41 above the bottom.
    const auto buttonWidth = (w - scaled (45)) / 2;
    copyButton.setBounds (scaled (15), h - scaled (41), buttonWidth, scaled (26));
    mailButton.setBounds (copyButton.getRight() + scaled (15), copyButton.getY(), buttonWidth, scaled (26));
}

void SharePresetOverlay::paint (juce::Graphics& g)
{
    paintFrame (g, title);

    const auto lineWidth = getWidth() - scaled (30);
    drawTextBlock (g, "Copy & paste the following code to share or recall the current plug-in state.",
                   scaled (15), scaled (30), lineWidth, textColour);
    drawTextBlock (g, "Optional: By specifying a preset name, this code will automatically try to create a user "
                      "preset (when pasted).",
                   scaled (15), scaled (49), lineWidth, textColour);
}

void SharePresetOverlay::buttonClicked (juce::Button* b)
{
    if (b == &copyButton)
    {
        codeField.selectAll();
        // Copies stateText, not the field's text; selecting all marks the code as what was taken.
        juce::SystemClipboard::copyTextToClipboard (stateText);
    }
    else if (b == &mailButton)
    {
        UrlLauncher::open (createMailLink());
    }
}

juce::Component* SharePresetOverlay::getDefaultFocusComponent()
{
    return &nameField;
}

void SharePresetOverlay::textEditorTextChanged (juce::TextEditor& editor)
{
    if (&editor != &nameField)
        return;

    // Storing the built code as stateText lets copying and e-mail carry the name; the field is
    // then refreshed from the rebuilt code.
    stateText = buildShareCode();
    codeField.setText (buildShareCode(), true);
}

} // namespace quelmont
