/*
 * Draws the overlays' plain text buttons, toggle buttons and labels, plus big headline labels, all
 * as engraved text in SemiBold fonts sized by scale. Every text path goes through drawEngraved,
 * which paints a white copy one pixel lower and then the text in its colour, so the white shows
 * only as a thin highlight under each glyph. Both label looks place their text with labelTextArea.
 * The constructor loads the class's colour rows, so they are set before any component using this
 * look paints.
 */
#include "LookAndFeelOverlayButton.h"
#include "SharedFonts.h"

namespace quelmont
{

namespace
{
    using ColourRow = juce::ScalableLookAndFeel::ColourRow;

    // The rows that differ from the framework's version-4 colours.
    const ColourRow colourTable[] =
    {
        { 0x1000100, 0xffffffff }, { 0x1000101, 0xffffffff }, { 0x1000102, 0xffffffff }, { 0x1000103, 0xffffffff },
        { 0x1006501, 0xff000000 }, { 0x1000200, 0xffffffff }, { 0x1000201, 0xff000000 }, { 0x1000202, 0xff000000 },
        { 0x1000203, 0xffffffff }, { 0x1000206, 0xffffffff }, { 0x1000207, 0x38000000 }, { 0x1000280, 0x00000000 },
        { 0x1000281, 0xff000000 }, { 0x1000282, 0x00000000 }, { 0x1000c00, 0x99808080 }, { 0x1002810, 0x99808080 },
        { 0x1001700, 0x99808080 }, { 0x1001810, 0xff000000 }, { 0x1001820, 0xff666666 },
    };

    const juce::Colour engraving { 0xffffffff };
    const juce::Colour headline { 0xff111111 };

    /** Text drawn twice: a white copy one pixel lower, then in its colour. */
    void drawEngraved (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area, juce::Colour colour,
                       juce::Justification justification, int lines, float minimumHorizontalScale)
    {
        // The white copy goes first so the coloured text covers it and only its lowest pixel row
        // shows.
        g.setColour (engraving);
        g.drawFittedText (text, area.translated (0, 1), justification, lines, minimumHorizontalScale);
        g.setColour (colour);
        g.drawFittedText (text, area, justification, lines, minimumHorizontalScale);
    }

    /** The label's area moved by its border insets, keeping its full size. */
    juce::Rectangle<int> labelTextArea (const juce::Label& label)
    {
        const auto border = label.getBorderSize();
        // For a 100 × 20 label with left inset 2 and top inset 3 this gives (2, 3, 100, 20): the
        // box shifts but does not shrink.
        return { border.getLeft(), border.getTop(), label.getWidth(), label.getHeight() };
    }
}

//==============================================================================
LookAndFeelOverlayButton::LookAndFeelOverlayButton()
{
    setColours (colourTable);
}

juce::Font LookAndFeelOverlayButton::getBaseFont()
{
    return SharedFonts::getSemiBoldFont (14.0f * scale);
}

// Left empty, so no plate or fill appears behind these text buttons.
void LookAndFeelOverlayButton::drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool) {}

void LookAndFeelOverlayButton::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    // The inset is 30% of the height, capped at 4: a 10 px button gets 3, a 20 px one gets
    // round(6) = 6, capped to 4.
    const auto inset = juce::jmin (4, juce::roundToInt (0.3f * (float) button.getHeight()));
    g.setFont (SharedFonts::getSemiBoldFont (14.0f * scale));
    // One pixel off each side and the inset off top and bottom; up to two centred lines.
    drawEngraved (g, button.getButtonText(), { 1, inset, button.getWidth() - 2, button.getHeight() - 2 * inset },
                  headline, juce::Justification::centred, 2, 0.0f);
}

void LookAndFeelOverlayButton::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool isHighlighted, bool)
{
    // Hovering lights the text just as the on state does.
    const auto lit = button.getToggleState() || isHighlighted;
    g.setFont (SharedFonts::getSemiBoldFont (16.0f * scale));
    // No tick box is drawn: the whole bounds hold the text, left-aligned, black when lit and grey
    // otherwise, wrapping onto up to ten lines.
    drawEngraved (g, button.getButtonText(), button.getLocalBounds(),
                  lit ? juce::Colour (0xff000000) : juce::Colour (0xff999999),
                  juce::Justification::centredLeft, 10, 0.0f);
}

void LookAndFeelOverlayButton::drawLabel (juce::Graphics& g, juce::Label& label)
{
    // The background is filled before the editing check, so a label being edited still gets its
    // ground.
    g.fillAll (label.findColour (juce::Label::backgroundColourId));

    // While editing, the label's own editor shows the text, so drawing it here would double it.
    if (label.isBeingEdited())
        return;

    auto colour = label.findColour (juce::Label::textColourId);

    if (! label.isEnabled())
        colour = colour.withMultipliedAlpha (0.5f);

    g.setFont (SharedFonts::getSemiBoldFont (16.0f * scale));
    // A single line with minimum horizontal scale 1, so the text is never squeezed narrower to
    // fit.
    drawEngraved (g, label.getText(), labelTextArea (label), colour, label.getJustificationType(), 1, 1.0f);
}

//==============================================================================
void LookAndFeelBigLabel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    g.fillAll (label.findColour (juce::Label::backgroundColourId));

    if (label.isBeingEdited())
        return;

    g.setFont (SharedFonts::getSemiBoldFont (24.0f * scale));
    // The label's colours and enabled state are ignored: the text is always the headline colour,
    // at 24 × scale.
    drawEngraved (g, label.getText(), labelTextArea (label), headline, label.getJustificationType(), 1, 1.0f);
}

} // namespace quelmont
