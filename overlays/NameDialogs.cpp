/*
 * Implements the filtered name field, the panel shared by the name dialogs, and its three
 * variants: adding a user preset, overwriting one, and renaming the plug-in instance. Each edit in
 * the field calls updateMainButton, which asks the variant's isNameAcceptable whether the main
 * button may be enabled. Both the main button and Return lead to the variant's confirm. Confirming
 * sends an action message that the editor acts on, then a change message that, like Cancel, asks
 * for the dialog to close. The preset variants check names against the state controller; the
 * rename variant checks them against the processor.
 */
#include "NameDialogs.h"

#include "lookandfeel/SharedFonts.h"

namespace quelmont
{

namespace
{
    // Base size in unscaled units. The constructor and setScale pass it through scaled() whenever
    // the size is set.
    constexpr int dialogWidth = 360, dialogHeight = 140;
    const juce::Colour textColour (0xff000000);
}

//==============================================================================
const char* const BetterTextEditor::allowedCharacters =
    "1234567890abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ ()-+,";

BetterTextEditor::BetterTextEditor (const juce::String& nameOfComponent)
    : juce::TextEditor (nameOfComponent)
{
    // This filter covers typing and pasting only. For example, a 33rd character or a '/' is
    // refused at the keyboard.
    setInputRestrictions (maxNameLength, allowedCharacters);
}

juce::String BetterTextEditor::restrictToAllowed (const juce::String& text)
{
    // Characters are filtered first and the length is cut after, so removed characters do not use
    // up the limit. For example, "a/b" followed by 40 letters becomes "ab" plus the next 30
    // letters.
    return text.retainCharacters (allowedCharacters).substring (0, maxNameLength);
}

void BetterTextEditor::setRestrictedText (const juce::String& text, bool sendChangeMessage)
{
    // setText() bypasses the input filter; text from code must obey the same rules.
    setText (restrictToAllowed (text), sendChangeMessage);
}

void BetterTextEditor::focusGained (FocusChangeType cause)
{
    juce::TextEditor::focusLost (cause);
}

void BetterTextEditor::focusLost (FocusChangeType cause)
{
    juce::TextEditor::focusLost (cause);
}

//==============================================================================
NameDialog::NameDialog (const juce::String& titleText, const juce::String& fieldName,
                        const juce::String& explanationText, const juce::String& fieldLabelText,
                        const juce::String& mainButtonText)
    : WindowOverlay (titleText), nameEditor (fieldName), mainButton (mainButtonText), cancelButton ("Cancel"),
      explanation (explanationText), fieldLabel (fieldLabelText)
{
    nameEditor.setWantsKeyboardFocus (true);
    // The dialog listens to its own field, so every edit re-checks the name and Return can
    // confirm.
    nameEditor.addListener (this);
    // The field and both buttons share this look and feel, and resized keeps its scale in step
    // with the dialog.
    nameEditor.setLookAndFeel (&overlayLookAndFeel);
    addAndMakeVisible (nameEditor);

    addButton (mainButton);
    addButton (cancelButton);
    // This size is only the first one; setScale sets it again at each new scale.
    setSize (scaled (dialogWidth), scaled (dialogHeight));
}

void NameDialog::addButton (juce::TextButton& button)
{
    button.addListener (this);
    button.setLookAndFeel (&overlayLookAndFeel);
    addAndMakeVisible (button);
}

void NameDialog::setScale (float newScale)
{
    WindowOverlay::setScale (newScale);
    setSize (scaled (dialogWidth), scaled (dialogHeight));
}

void NameDialog::resized()
{
    WindowOverlay::resized();

    // The buttons' top lies 25 plus 13 scaled units above the bottom edge; with a height of 140
    // that gives y = 102.
    const auto buttonY = getHeight() - scaled (25) - scaled (13);
    // The field is right-aligned: its left edge is 232 units plus margin in from the right, so its
    // 230-unit width ends 2 units short of the margin.
    nameEditor.setBounds (getWidth() - scaled (232) - margin, contentY + scaled (66), scaled (230), scaled (20));
    mainButton.setBounds (getWidth() - margin - clickInsetX - scaled (120), buttonY, scaled (120), scaled (26));
    // Cancel is placed from mainButton's x with a 2-unit gap, so the main button has to be laid
    // out first.
    cancelButton.setBounds (mainButton.getX() - scaled (80) - scaled (2), buttonY, scaled (80), scaled (26));

    overlayLookAndFeel.scale = scale;
    // The text already in the field follows the scale too, or it stays small and clipped.
    nameEditor.applyFontToAllText (SharedFonts::getRegularFont (14.0f * scale));
}

void NameDialog::paint (juce::Graphics& g)
{
    paintFrame (g, title);
    // The label is drawn at contentY + 67, one unit below the field's top, in a 110-unit box to
    // the field's left.
    drawTextBlock (g, explanation, contentX, contentY + scaled (30), getWidth() - scaled (30), textColour);
    drawTextLine (g, fieldLabel, contentX, contentY + scaled (67), scaled (110), scaled (21), false,
                  juce::Justification::centredLeft, true, textColour, 14.0f * scale);
}

void NameDialog::buttonClicked (juce::Button* b)
{
    // Cancel sends only the change message and no action message, so the editor sees a close
    // without a command.
    if (b == &mainButton)
        confirm();
    else if (b == &cancelButton)
        sendChangeMessage();
}

void NameDialog::textEditorTextChanged (juce::TextEditor&)
{
    updateMainButton();
}

void NameDialog::textEditorReturnKeyPressed (juce::TextEditor&)
{
    // Return does nothing while the name is refused, matching the disabled main button.
    if (isNameAcceptable())
        confirm();
}

juce::Component* NameDialog::getDefaultFocusComponent()
{
    return &nameEditor;
}

void NameDialog::updateMainButton()
{
    // Runs after every edit and after each text set from code, so the button follows the field.
    mainButton.setEnabled (isNameAcceptable());
}

//==============================================================================
AddUserPresetOverlay::AddUserPresetOverlay (const juce::String& titleText, params::StateController* controller)
    : AddUserPresetOverlay (titleText, controller,
                            "You are about to create a new global user preset. The preset will persist across and sessions.",
                            "Create preset", "addUserPresetOverlay_")
{
}

// The overwrite dialog passes its own texts and prefix through here. The prefix is joined with
// "add" for the action message, giving "overwriteUserPresetOverlay_add".
AddUserPresetOverlay::AddUserPresetOverlay (const juce::String& titleText, params::StateController* controller,
                                            const juce::String& explanationText, const juce::String& mainButtonText,
                                            const juce::String& prefix)
    : NameDialog (titleText, "presetNameEditor", explanationText, "New preset name:", mainButtonText),
      stateController (controller), actionPrefix (prefix)
{
    // An empty field names nothing; the button waits for a name.
    mainButton.setEnabled (false);
}

void AddUserPresetOverlay::setNameText (const juce::String& text)
{
    // The text is set without a change message, so no text-changed callback refreshes the button;
    // it is updated by hand next.
    nameEditor.setRestrictedText (text, false);
    updateMainButton();
}

juce::String AddUserPresetOverlay::trimmedName() const
{
    // Surrounding white space is dropped before any check or store, so "  Pad  " is checked and
    // saved as "Pad".
    return nameEditor.getText().trim();
}

bool AddUserPresetOverlay::isNameAcceptable() const
{
    const auto name = trimmedName();
    // Any name that presetNameExists reports is refused.
    return name.isNotEmpty() && ! stateController->presetNameExists (name);
}

void AddUserPresetOverlay::confirm()
{
    // Stored before the action message is sent, because the editor reads presetName while it
    // handles that message.
    presetName = trimmedName();
    sendActionMessage (actionPrefix + "add");
    sendChangeMessage();
}

//==============================================================================
OverwriteUserPresetOverlay::OverwriteUserPresetOverlay (const juce::String& titleText,
                                                        params::StateController* controller)
    : AddUserPresetOverlay (titleText, controller, "You are about to overwrite the user preset.", "Overwrite preset",
                            "overwriteUserPresetOverlay_")
{
}

void OverwriteUserPresetOverlay::setPresetName (const juce::String& name)
{
    // presetName keeps the name as given, while the field shows the filtered, cut copy; confirm
    // later replaces presetName with the trimmed field text.
    presetName = name;
    nameEditor.setRestrictedText (name, false);
    updateMainButton();
}

bool OverwriteUserPresetOverlay::isNameAcceptable() const
{
    const auto name = trimmedName();

    if (name.isEmpty())
        return false;

    // Keeping the preset's own name is fine, taking another preset's is not.
    return ! stateController->presetNameExists (name) || name == stateController->getCurrentPresetName();
}

//==============================================================================
EditInstanceNameOverlay::EditInstanceNameOverlay (const juce::String& titleText, CorvanelAudioProcessor* owner)
    : NameDialog (titleText, {}, "Rename this specific plugin instance.", "Instance name:", "Rename Instance"),
      processor (owner)
{
    // The instance's own name is taken, so the button starts disabled.
    nameEditor.setText (processor->getInstanceName(), true);
    updateMainButton();
}

bool EditInstanceNameOverlay::isNameAcceptable() const
{
    const auto text = nameEditor.getText();
    return text.trim().isNotEmpty() && processor->isInstanceNameFree (text);
}

void EditInstanceNameOverlay::textEditorReturnKeyPressed (juce::TextEditor&)
{
    // A name in use still goes on: setInstanceName keeps the old name or derives a free one.
    if (nameEditor.getText().trim().isNotEmpty())
        applyRename();
}

void EditInstanceNameOverlay::confirm()
{
    // The button reaches here only while isNameAcceptable holds, and it shares applyRename with
    // Return.
    applyRename();
}

void EditInstanceNameOverlay::applyRename()
{
    processor->setInstanceName (nameEditor.getText().trim(), false);
    // The action message reports the rename to the editor; the change message that follows asks
    // for the dialog to close.
    sendActionMessage ("editInstanceNamerOverlay_rename");
    sendChangeMessage();
}

} // namespace quelmont
