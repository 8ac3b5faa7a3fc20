#pragma once

#include "WindowOverlay.h"
#include "params/StateController.h"
#include "processor/CorvanelAudioProcessor.h"

namespace quelmont
{

//==============================================================================
/**
    Asks for the name of a new user preset. For now the panel without its name field:
    `confirm` is what its main button does, the editor reads `presetName` while it
    handles the action message.
*/
class AddUserPresetOverlay : public WindowOverlay
{
public:
    AddUserPresetOverlay (const juce::String& titleText, params::StateController* controller)
        : WindowOverlay (titleText), stateController (controller)
    {
        setSize (scaled (360), scaled (140));
    }

    void setPresetName (const juce::String& name)   { presetName = name; }

    /** Takes the name, reports the command, then asks to be closed. */
    void confirm (const juce::String& typedName)
    {
        presetName = typedName.trim();
        sendActionMessage (actionPrefix + "add");
        sendChangeMessage();
    }

    juce::String presetName;

protected:
    params::StateController* stateController;
    juce::String actionPrefix { "addUserPresetOverlay_" };
};

//==============================================================================
/** Asks for the name under which the current user preset is overwritten. */
class OverwriteUserPresetOverlay : public AddUserPresetOverlay
{
public:
    OverwriteUserPresetOverlay (const juce::String& titleText, params::StateController* controller)
        : AddUserPresetOverlay (titleText, controller)
    {
        actionPrefix = "overwriteUserPresetOverlay_";
    }
};

//==============================================================================
/** Renames the plug-in instance itself and then only tells the editor. */
class EditInstanceNameOverlay : public WindowOverlay
{
public:
    EditInstanceNameOverlay (const juce::String& titleText, CorvanelAudioProcessor* owner)
        : WindowOverlay (titleText), processor (owner)
    {
        setSize (scaled (360), scaled (140));
    }

    void applyRename (const juce::String& typedName)
    {
        processor->setInstanceName (typedName.trim(), false);
        sendActionMessage ("editInstanceNamerOverlay_rename");
        sendChangeMessage();
    }

private:
    CorvanelAudioProcessor* processor;
};

} // namespace quelmont
