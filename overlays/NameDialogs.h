#pragma once

#include "WindowOverlay.h"
#include "params/StateController.h"
#include "processor/CorvanelAudioProcessor.h"

namespace quelmont
{

//==============================================================================
/**
    The name field of the name dialogs and the share dialog. Gaining the focus does
    what losing it does, so a click into the field never selects its text.
*/
class BetterTextEditor : public juce::TextEditor
{
public:
    /** What a name may hold: these characters, at most this many. */
    static constexpr int maxNameLength = 32;
    static const char* const allowedCharacters;

    explicit BetterTextEditor (const juce::String& nameOfComponent = {});

    /** The text cut down to what the field accepts from the keyboard or a paste. */
    static juce::String restrictToAllowed (const juce::String& text);

    /** Sets the text as a user could have typed it: filtered and cut like a paste. */
    void setRestrictedText (const juce::String& text, bool sendChangeMessage);

    void focusGained (FocusChangeType) override;
    void focusLost (FocusChangeType) override;
};

//==============================================================================
/**
    The panel that the three name dialogs share: an explanation, a labelled name
    field, the main button and Cancel. The main button is enabled only for a name
    that `isNameAcceptable` accepts, and Return in the field acts as the main button
    only then. Cancel only asks to be closed. Children are placed in the overlay's
    own coordinates, wherever its window puts it.
*/
class NameDialog : public WindowOverlay,
                   public juce::TextEditor::Listener
{
public:
    NameDialog (const juce::String& titleText, const juce::String& fieldName, const juce::String& explanation,
                const juce::String& fieldLabel, const juce::String& mainButtonText);

    void setScale (float newScale) override;
    void resized() override;
    void paint (juce::Graphics&) override;
    void buttonClicked (juce::Button*) override;

    void textEditorTextChanged (juce::TextEditor&) override;
    void textEditorReturnKeyPressed (juce::TextEditor&) override;

    /** The name field. */
    juce::Component* getDefaultFocusComponent() override;

    /** Whether the name now in the field may be confirmed. */
    virtual bool isNameAcceptable() const = 0;

    const juce::String& getExplanation() const noexcept     { return explanation; }
    const juce::String& getFieldLabel() const noexcept      { return fieldLabel; }

    BetterTextEditor nameEditor;
    juce::TextButton mainButton, cancelButton;

protected:
    /** What the main button does once the name is accepted. */
    virtual void confirm() = 0;

    /** Enables the main button exactly when the name is acceptable. */
    void updateMainButton();

private:
    void addButton (juce::TextButton&);

    juce::String explanation, fieldLabel;
};

//==============================================================================
/** Asks for the name of a new user preset: any name no preset of the bank has. The
    editor stores the preset while it handles "addUserPresetOverlay_add" and reads the
    name from `presetName`. */
class AddUserPresetOverlay : public NameDialog
{
public:
    AddUserPresetOverlay (const juce::String& titleText, params::StateController* controller);

    /** Opens the dialog with a name, as a pasted state text offers it. */
    void setNameText (const juce::String& text);

    bool isNameAcceptable() const override;

    /** The trimmed name at the moment of the command. */
    juce::String presetName;

protected:
    AddUserPresetOverlay (const juce::String& titleText, params::StateController* controller,
                          const juce::String& explanation, const juce::String& mainButtonText,
                          const juce::String& prefix);

    void confirm() override;

    /** The field's text without its surrounding white space. */
    juce::String trimmedName() const;

    params::StateController* stateController;
    juce::String actionPrefix;
};

//==============================================================================
/** Asks for the name under which the current user preset is overwritten: its own
    name, or one that no other preset has. */
class OverwriteUserPresetOverlay : public AddUserPresetOverlay
{
public:
    OverwriteUserPresetOverlay (const juce::String& titleText, params::StateController* controller);

    /** Opens the dialog with the current preset's name. */
    void setPresetName (const juce::String& name);

    bool isNameAcceptable() const override;
};

//==============================================================================
/** Renames this plug-in instance itself, then only tells the editor. The button takes
    a name with more than white space that no live instance carries; Return takes any
    name with more than white space, and the processor keeps its old name or derives a
    free one when the name is in use. */
class EditInstanceNameOverlay : public NameDialog
{
public:
    EditInstanceNameOverlay (const juce::String& titleText, CorvanelAudioProcessor* owner);

    bool isNameAcceptable() const override;
    void textEditorReturnKeyPressed (juce::TextEditor&) override;

    /** Renames the instance to the trimmed field text, reports it and asks to close. */
    void applyRename();

protected:
    void confirm() override;

private:
    CorvanelAudioProcessor* processor;
};

} // namespace quelmont
