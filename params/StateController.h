#pragma once

#include "ParamManager.h"
#include "SettingsFile.h"
#include "UndoHistory.h"

namespace quelmont::params
{

//==============================================================================
/**
    The per-instance owner of the editable state: the parameters with their preset
    bank and A/B slots, the undo history, the gesture state of each parameter and the
    flags the editor polls. Every change of that state happens under its re-entrant
    lock, on the message thread or a host thread; the audio thread never takes it.

    It also gives the instance its access to the product settings file.

    Lock order: this lock, then the presets-file lock, then the maker-folder lock. The
    settings-document lock is never taken inside it by these operations.
*/
class StateController : public ProductSettings
{
public:
    StateController (std::unique_ptr<ParamManager>, const juce::String& settingsFileName,
                     UndoHistory::Clock clock = {});

    juce::CriticalSection& getLock() noexcept              { return lock; }
    ParamManager& getParamManager() noexcept               { return *paramManager; }
    const ParamManager& getParamManager() const noexcept   { return *paramManager; }
    UndoHistory& getHistory() noexcept                     { return history; }

    //==== parameter changes ====================================================
    /** The editor's change of one parameter, recorded for undo. */
    void setParameterNormalised (int index, float position);
    /** The host's change: no undo step, and no host notification back. Lock-free,
        since hosts call it on their audio thread: the flags take it into account
        until they are next worked out under the lock. */
    void setParameterFromHost (int index, float position);
    void beginGesture (int index);
    void endGesture (int index);
    /** One gesture over several parameters (a two-axis pad): one undo step for all of
        them, dropped again when the gesture ends where it started. */
    void beginGesture (std::initializer_list<int> indices);
    void endGesture (std::initializer_list<int> indices);
    bool isGestureActive (int index) const;
    /** Resets every parameter marked for the Alt-click on bypass to its default. */
    void resetMarkedParameters();
    void setSampleRate (double rate);

    //==== by index (the fallback parameter "invalid" for a bad index) ==========
    double getValue (int index) const;
    int getIntValue (int index) const;
    int getMinimumInt (int index) const;
    bool testAndClearChangeFlags (int index, int mask);
    bool getNormalisedForText (int index, const juce::String& text, float& position) const;

    //==== flags for the editor =================================================
    bool isABIdentical() const noexcept         { return abIdentical && ! hostChanged; }
    bool isPresetModified() const noexcept      { return presetModified || hostChanged; }
    bool takeHistoryChanged()                   { return historyChanged.exchange (false); }

    //==== presets ==============================================================
    void selectPreset (int index);
    bool selectPreviousPreset();
    bool selectNextPreset();
    /** Selects the preset for a host program change, when the slot holds one. */
    void selectPresetIfUsable (int index);
    void reloadCurrentPreset();
    /** These five change the settings file and fail with the reason when the change
        did not reach it (the maker-folder lock not had in time, an unreadable file, a
        failed write). Then nothing of it stays in memory either: the bank, the current
        preset, the values and the undo history are as they were, so no preset shows
        that the file does not hold. */
    juce::Result revertDefaultPreset();
    juce::Result storeAsDefault();
    juce::Result storeUserPreset (int slot, const juce::String& name);
    /** Stores the current values into the current preset under newName, renaming it
        first (an undo step) when the name differs; an empty newName keeps its name. */
    juce::Result overwriteCurrentPreset (const juce::String& newName = {});
    /** Deletes the current preset when it is a user preset; another one stays. */
    juce::Result deleteCurrentUserPreset();
    void renamePreset (int index, const juce::String& name);
    juce::String getPresetName (int index) const;
    juce::String getCurrentPresetName() const;
    bool presetNameExists (const juce::String& name) const;
    int findFreeUserSlotLocked() const;
    int getUserPresetCount() const;
    void importPresetXml (const juce::XmlElement&);
    void writeCurrentValuesToXml (juce::XmlElement&);

    //==== A/B ==================================================================
    void switchToA();
    void switchToB();
    void copyAToB();
    void copyBToA();

    //==== plug-in state ========================================================
    void getState (juce::XmlElement&);
    void setState (const juce::XmlElement&);
    /** For a state that is not this product's: back to the factory bank and "Default". */
    void resetToFactoryState();

    //==== undo =================================================================
    bool undo();
    bool redo();
    juce::String getUndoText() const;
    juce::String getRedoText() const;

    //==== settings =============================================================
    using ProductSettings::applySnapSetting;
    void applySnapSetting (int index, const juce::String& defaultSpecification);
    juce::Result storeDefaultSnapSettings();

private:
    //==============================================================================
    /** What a preset command may change in memory before its file write. */
    struct Snapshot
    {
        PresetBank bank;
        int currentPreset;
        bool presetChosen, bActive, linked;
        PresetRecord slotA, slotB;
        std::vector<double> values;
        UndoHistory history;
        bool abIdentical, presetModified;
    };

    Snapshot takeSnapshot() const;
    /** Puts the snapshot back and has the editor show the bank and values again. */
    void restore (const Snapshot&);

    //==============================================================================
    bool isValidIndex (int index) const noexcept     { return juce::isPositiveAndBelow (index, paramManager->size()); }
    bool isUndoable (int index) const;
    std::vector<double> currentValues() const;
    /** What undo of a copy onto that slot must restore. */
    std::vector<double> slotValues (bool slotB) const;
    UndoHistory::PresetNames presetNames() const;

    /** The current state for the kind of step, to be stored in its place. */
    UndoItem captureCurrentState (const UndoItem&) const;
    void applyStep (const UndoItem&);
    void renameCurrentFromUndo (const juce::String& name);
    void switchTo (bool slotB);
    /** Applies the step before the cursor (undo) or at it (redo) and swaps in the
        state it replaced. */
    bool walkHistory (bool forward);
    void copySlot (bool toB);
    void updateFlags();

    //==============================================================================
    juce::CriticalSection lock;
    std::unique_ptr<ParamManager> paramManager;
    std::vector<bool> gestureActive;
    std::atomic<bool> abIdentical { false }, presetModified { false }, historyChanged { false };
    std::atomic<bool> hostChanged { false };   // a host change since the flags were last worked out
    double sampleRate = 0.0;
    UndoHistory history;
    bool undoEnabled = true;
};

} // namespace quelmont::params
