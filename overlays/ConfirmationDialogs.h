#pragma once

#include "WindowOverlay.h"

namespace quelmont
{

//==============================================================================
/**
    A question with one command. For now the panel without its text and buttons:
    `confirm` is what its confirm button does, reporting the command and then asking
    to be closed.
*/
class ConfirmationOverlay : public WindowOverlay
{
public:
    ConfirmationOverlay (const juce::String& titleText, const juce::String& actionMessage)
        : WindowOverlay (titleText), action (actionMessage)
    {
        setSize (scaled (360), scaled (140));
    }

    void confirm()
    {
        if (action.isNotEmpty())
            sendActionMessage (action);

        sendChangeMessage();
    }

private:
    juce::String action;
};

/** Tells that all user preset slots are in use; its button only closes it. */
class CannotCreatePresetOverlay : public ConfirmationOverlay
{
public:
    explicit CannotCreatePresetOverlay (const juce::String& titleText) : ConfirmationOverlay (titleText, {}) {}
};

class OverwriteDefaultPresetOverlay : public ConfirmationOverlay
{
public:
    explicit OverwriteDefaultPresetOverlay (const juce::String& titleText)
        : ConfirmationOverlay (titleText, "overwriteDefaultPresetOverlay_overwrite") {}
};

class RevertDefaultPresetOverlay : public ConfirmationOverlay
{
public:
    explicit RevertDefaultPresetOverlay (const juce::String& titleText)
        : ConfirmationOverlay (titleText, "revertDefaultPresetOverlay_revert") {}
};

/** Asks before the current user preset is deleted; the editor names it. */
class DeleteUserPresetOverlay : public ConfirmationOverlay
{
public:
    explicit DeleteUserPresetOverlay (const juce::String& titleText)
        : ConfirmationOverlay (titleText, "deleteUserPresetOverlay_delete") {}

    int presetIndex = -1;
    juce::String presetName;
};

} // namespace quelmont
