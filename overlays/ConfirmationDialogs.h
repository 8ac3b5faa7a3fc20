#pragma once

#include "WindowOverlay.h"

namespace quelmont
{

//==============================================================================
/**
    A question about one preset command with a confirming and a Cancel button. The
    confirming button reports the command and then asks to be closed; Cancel only asks
    to be closed. Buttons are placed in the overlay's own coordinates, so they stay on
    the panel wherever the dialog window puts it.
*/
class ConfirmationOverlay : public WindowOverlay
{
public:
    ConfirmationOverlay (const juce::String& titleText, const juce::String& actionMessage,
                         const juce::String& confirmText, const juce::String& bodyText);

    void buttonClicked (juce::Button*) override;
    void paint (juce::Graphics&) override;

    const juce::String& getText() const noexcept     { return text; }

    juce::TextButton confirmButton, cancelButton;

protected:
    void addButton (juce::TextButton&);

    juce::String action, text;
};

//==============================================================================
class OverwriteDefaultPresetOverlay : public ConfirmationOverlay,
                                      public juce::ChangeListener
{
public:
    explicit OverwriteDefaultPresetOverlay (const juce::String& titleText);

    void setScale (float newScale) override;
    void resized() override;
    void paint (juce::Graphics&) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override {}
};

//==============================================================================
class RevertDefaultPresetOverlay : public ConfirmationOverlay
{
public:
    explicit RevertDefaultPresetOverlay (const juce::String& titleText);

    void setScale (float newScale) override;
    void resized() override;
};

//==============================================================================
/** Asks before a user preset is deleted. The editor names it and keeps its slot, and
    deletes only while that slot is still the current preset. */
class DeleteUserPresetOverlay : public ConfirmationOverlay
{
public:
    explicit DeleteUserPresetOverlay (const juce::String& titleText);

    void setScale (float newScale) override;
    void resized() override;
    void paint (juce::Graphics&) override;

    int presetIndex = -1;
    juce::String presetName;
};

//==============================================================================
/** Tells that all user preset slots are in use; its "Ok" only closes it. */
class CannotCreatePresetOverlay : public WindowOverlay
{
public:
    explicit CannotCreatePresetOverlay (const juce::String& titleText);

    void setScale (float newScale) override;
    void resized() override;
    void paint (juce::Graphics&) override;
    void buttonClicked (juce::Button*) override;

    juce::TextButton okButton { "Ok" };
};

} // namespace quelmont
