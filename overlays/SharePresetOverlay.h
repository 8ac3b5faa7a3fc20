#pragma once

#include "NameDialogs.h"
#include "lookandfeel/LookAndFeelOverlayVariants.h"

namespace quelmont
{

//==============================================================================
/**
    Shows the plug-in state as a code to copy or send by e-mail, optionally with a
    preset name that a pasting instance offers to store the state under. Neither
    button closes the dialog; its window's close button does. Message thread only.
*/
class SharePresetOverlay : public WindowOverlay,
                           public juce::TextEditor::Listener
{
public:
    explicit SharePresetOverlay (const juce::String& titleText);
    ~SharePresetOverlay() override;

    /** The state text to share; shows its code and empties the name field. */
    void setStateText (const juce::String& text);
    const juce::String& getStateText() const noexcept   { return stateText; }

    /** The state text with the name field's text as its "_preset_name" attribute right
        after the element name, in place of one it had; none when the field is empty. */
    juce::String buildShareCode() const;

    /** The "mailto:" link that carries the current code. */
    juce::URL createMailLink() const;

    void setScale (float newScale) override;
    void resized() override;
    void paint (juce::Graphics&) override;
    void buttonClicked (juce::Button*) override;
    void textEditorTextChanged (juce::TextEditor&) override;

    /** The name field. */
    juce::Component* getDefaultFocusComponent() override;

    juce::TextButton copyButton { "Copy to Clipboard" }, mailButton { "Share via e-mail" };
    juce::TextEditor codeField;
    BetterTextEditor nameField;

private:
    LfTextEditor textEditorLookAndFeel;
    juce::String stateText;
};

} // namespace quelmont
