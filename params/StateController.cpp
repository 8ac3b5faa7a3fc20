/*
 * Wraps a ParamManager with a re-entrant lock, an undo history and the flags the interface reads
 * (abIdentical, presetModified, hostChanged, historyChanged). UI edits and gestures push or merge
 * undo steps, while host changes only set the value. Each preset operation that writes the presets
 * file takes a snapshot first and restores it if the write fails, so the in-memory bank matches
 * the file. Undo and redo apply a stored step and store in its place a step capturing the state it
 * replaced, so the same step can be walked back and forth. Where both locks are held, the state
 * lock is always taken before the presets-file lock.
 */
#include "StateController.h"

#include <algorithm>

namespace quelmont::params
{

// Both locks are held while the presets file is read, in the same order as the other methods that
// take both.
StateController::StateController (std::unique_ptr<ParamManager> manager, const juce::String& settingsFileName,
                                  UndoHistory::Clock clock)
    : ProductSettings (settingsFileName),
      paramManager (std::move (manager)),
      gestureActive ((size_t) paramManager->size(), false),
      history (paramManager->size(), std::move (clock))
{
    const juce::ScopedLock sl (lock);
    const juce::ScopedLock pl (getPresetsFileLock());
    paramManager->loadPresetsFile (getFileName());
}

//==============================================================================
bool StateController::isUndoable (int index) const
{
    // Returns false for every parameter while undo is off; otherwise the parameter's notUndoable
    // flag decides.
    return undoEnabled && (paramManager->getAt (index).getFlags() & ParameterFlags::notUndoable) == 0;
}

void StateController::setParameterNormalised (int index, float position)
{
    if (! isValidIndex (index))
        return;

    const juce::ScopedLock sl (lock);
    auto& parameter = paramManager->getAt (index);
    const auto old = parameter.getNormalisedValue();

    // A step is recorded only when no gesture is open on this parameter and the value really
    // changes. An open gesture already recorded the start value.
    if (! gestureActive[(size_t) index] && isUndoable (index) && position != old)
    {
        bool joined = false;

        if (history.canUndo())
        {
            auto& step = history.stepBeforeCursor();
            const juce::uint32 age = history.now() - step.time;   // a counter that went back gives a huge age

            // Within 50 ticks, any parameter change joins the newest parameter step. Within 1000
            // ticks, only a parameter that the step already covers joins it. For example, if the
            // step for parameter 3 has time 100, a change of 3 at time 700 (age 600) only
            // refreshes the time. A change of 5 at time 700 pushes a new step.
            if ((step.kind == UndoItem::parameter || step.kind == UndoItem::severalParameters) && age < 50)
            {
                // Changes of several parameters in quick succession form one step.
                if (step.kind == UndoItem::parameter && step.parameterIndex == index)
                    history.refreshTime();
                else
                    history.mergeParameter (index, old);

                joined = true;
            }
            else if (step.refersToParameter (index) && age < 1000)
            {
                history.refreshTime();
                joined = true;
            }
        }

        if (! joined)
        {
            history.pushParameterChange (index, old);
            historyChanged = true;
        }
    }

    // The value is set whether or not a step was recorded, and every such edit marks the preset
    // modified and the A/B slots as different.
    parameter.setNormalisedValue (position, true, ChangeBits::valueChanged);
    abIdentical = false;
    presetModified = true;
    hostChanged = false;
}

// Host changes record no undo step and leave abIdentical and presetModified unchanged.
void StateController::setParameterFromHost (int index, float position)
{
    if (! isValidIndex (index))
        return;

    auto& parameter = paramManager->getAt (index);

    // A value that is not a number counts as different; the parameter then ignores it.
    if (position == parameter.getNormalisedValue())
        return;

    parameter.setNormalisedValue (position, false, ChangeBits::fromHost);

    // The host knows its own value: an older one still waiting to be told is dropped,
    // so the host is never handed it back after its newer one.
    parameter.testAndClearChangeFlags (ChangeBits::host);
    // updateFlags and the UI-side setters reset this flag.
    hostChanged = true;
}

void StateController::beginGesture (int index)
{
    // The single-index overloads go through the list versions, so they follow the same undo rules.
    beginGesture ({ index });
}

void StateController::endGesture (int index)
{
    endGesture ({ index });
}

void StateController::beginGesture (std::initializer_list<int> indices)
{
    const juce::ScopedLock sl (lock);
    bool stepOpened = false;

    for (auto index : indices)
    {
        if (! isValidIndex (index))
            continue;

        // For example, beginGesture({2, 5}) with both parameters undoable pushes a step for 2 and
        // merges 5 into it with its start value.
        if (isUndoable (index))
        {
            const auto position = paramManager->getAt (index).getNormalisedValue();

            // The first parameter opens the step, the others join it: one step for the gesture.
            if (stepOpened)
                history.mergeParameter (index, position);
            else
                history.pushParameterChange (index, position);

            stepOpened = true;
            historyChanged = true;
        }

        // The flag is set for every valid index, undoable or not, and invalid indices are skipped
        // without affecting the rest.
        gestureActive[(size_t) index] = true;
    }
}

void StateController::endGesture (std::initializer_list<int> indices)
{
    const juce::ScopedLock sl (lock);

    const auto isOneOfThem = [indices] (int index)
    {
        return std::find (indices.begin(), indices.end(), index) != indices.end();
    };

    // A parameter that is not undoable never counts as unchanged, so a step holding it is kept.
    const auto isUnchanged = [this] (int index, float position)
    {
        return isUndoable (index) && position == paramManager->getAt (index).getNormalisedValue();
    };

    // The check only looks at the step before the cursor, and only when nothing can be redone.
    if (history.canUndo() && ! history.canRedo())
    {
        const auto& step = history.stepBeforeCursor();
        bool leftWhereItStarted = false;

        if (step.kind == UndoItem::parameter)
        {
            leftWhereItStarted = isOneOfThem (step.parameterIndex) && isUnchanged (step.parameterIndex, step.normalisedValue);
        }
        else if (step.kind == UndoItem::severalParameters)
        {
            // An empty list counts as changed, because std::all_of over an empty range would
            // return true.
            leftWhereItStarted = ! step.parameterValues.empty()
                              && std::all_of (step.parameterValues.begin(), step.parameterValues.end(),
                                             [&] (const auto& entry)
                                             {
                                                 return isOneOfThem (entry.first) && isUnchanged (entry.first, entry.second);
                                             });
        }

        // A drag that ended where it started leaves no step.
        if (leftWhereItStarted)
        {
            history.dropNewest();
            // The drag cleared abIdentical, so it is computed again now that the values are back.
            abIdentical = paramManager->isSameAsOtherSlot();
            historyChanged = true;
        }
    }

    // The gesture flags are cleared only after the check, and invalid indices are ignored.
    for (auto index : indices)
        if (isValidIndex (index))
            gestureActive[(size_t) index] = false;
}

bool StateController::isGestureActive (int index) const
{
    // Returns false for an out-of-range index instead of reading past the vector.
    return isValidIndex (index) && gestureActive[(size_t) index];
}

void StateController::resetMarkedParameters()
{
    // juce::CriticalSection is re-entrant, so the nested lock in setParameterNormalised does not
    // block. Each reset records or joins undo steps like a UI edit.
    const juce::ScopedLock sl (lock);

    for (int i = 0; i < paramManager->size(); ++i)
    {
        const auto& parameter = paramManager->getAt (i);

        if ((parameter.getFlags() & ParameterFlags::resetWithBypassAlt) != 0)
            setParameterNormalised (i, parameter.valueToNormalised (parameter.getDefaultValue()));
    }
}

void StateController::setSampleRate (double rate)
{
    const juce::ScopedLock sl (lock);

    // Calling again with the same rate flags nothing. Otherwise, parameters marked
    // resetOnSampleRate get only their change flag set, and their values stay as they are.
    if (rate == sampleRate)
        return;

    for (int i = 0; i < paramManager->size(); ++i)
        if ((paramManager->getAt (i).getFlags() & ParameterFlags::resetOnSampleRate) != 0)
            paramManager->getAt (i).setChangeFlags (ChangeBits::valueChanged);

    sampleRate = rate;
}

//==============================================================================
double StateController::getValue (int index) const          { return paramManager->getValue (index); }
int StateController::getIntValue (int index) const          { return paramManager->getIntValue (index); }
int StateController::getMinimumInt (int index) const        { return paramManager->getMinimumInt (index); }

bool StateController::testAndClearChangeFlags (int index, int mask)
{
    return paramManager->testAndClearChangeFlags (index, mask);
}

bool StateController::getNormalisedForText (int index, const juce::String& text, float& position) const
{
    return paramManager->getNormalisedForText (index, text, position);
}

//==============================================================================
std::vector<double> StateController::slotValues (bool slotB) const
{
    // The active slot's values are the live ones; its record is only refreshed when
    // the current values are stored.
    const auto& pm = *paramManager;
    // For example, with B active, slotValues(true) gives the live values and slotValues(false)
    // gives the stored A record.
    return slotB == pm.bActive ? currentValues() : (slotB ? pm.slotB.values : pm.slotA.values);
}

std::vector<double> StateController::currentValues() const
{
    // Holds plain values, not normalised positions, in parameter order.
    std::vector<double> values ((size_t) paramManager->size());

    for (int i = 0; i < paramManager->size(); ++i)
        values[(size_t) i] = paramManager->getAt (i).getValue();

    return values;
}

UndoHistory::PresetNames StateController::presetNames() const
{
    // The lambda captures this, so it must not outlive the controller.
    return [this] (int slot) { return paramManager->getPresetName (slot); };
}

// Recomputes the flags from the manager's state after operations that replace many values at once.
void StateController::updateFlags()
{
    hostChanged = false;
    abIdentical = paramManager->isSameAsOtherSlot();
    presetModified = paramManager->isPresetModified();
}

//==============================================================================
void StateController::selectPreset (int index)
{
    const juce::ScopedLock sl (lock);

    // An out-of-range index returns before any undo step is pushed.
    if (! juce::isPositiveAndBelow (index, paramManager->getNumPresets()))
        return;

    if (undoEnabled)
    {
        // The step records the index that was current before, so undo can return to it.
        history.pushPresetSelect (paramManager->currentPreset);
        historyChanged = true;
    }

    paramManager->selectPreset (index, true);
    updateFlags();
}

bool StateController::selectPreviousPreset()
{
    const juce::ScopedLock sl (lock);
    const auto index = paramManager->findPreviousPresetIndex();

    // Checked first, so no step is pushed and dropped again (which would lose redo steps).
    if (index < 0)
        return false;

    // selectPreset checks the range again and takes the lock again, which the re-entrant lock
    // allows.
    selectPreset (index);
    return true;
}

bool StateController::selectNextPreset()
{
    const juce::ScopedLock sl (lock);
    const auto index = paramManager->findNextPresetIndex();

    if (index < 0)
        return false;

    selectPreset (index);
    return true;
}

void StateController::selectPresetIfUsable (int index)
{
    const juce::ScopedLock sl (lock);

    // Factory slots are always selected, and user slots only when they hold a preset; any other
    // index is ignored.
    if (paramManager->isFactorySlot (index) || (paramManager->isUserSlot (index) && ! paramManager->isEmptyUserSlot (index)))
        selectPreset (index);
}

void StateController::reloadCurrentPreset()
{
    const juce::ScopedLock sl (lock);
    auto& pm = *paramManager;

    if (undoEnabled)
    {
        // The step keeps the current name and all values, so undo brings back the unsaved edits
        // that the reload discards.
        history.pushPresetValues (pm.currentRecord().name, currentValues());
        historyChanged = true;
    }

    // User slots, and slot 0 once a stored default is in use, are reloaded from the file; other
    // presets revert to their built-in record.
    if (pm.isUserSlot (pm.currentPreset) || (pm.currentPreset == 0 && pm.workingBank[0].inUse))
    {
        const juce::ScopedLock pl (getPresetsFileLock());
        pm.reloadPresetFromFile (getFileName());
    }
    else
    {
        pm.revertCurrentPreset();
    }

    abIdentical = pm.isSameAsOtherSlot();
    presetModified = false;
    hostChanged = false;
}

StateController::Snapshot StateController::takeSnapshot() const
{
    const auto& pm = *paramManager;
    // The history is copied too, so restoring also removes any undo step pushed after the
    // snapshot.
    return { pm.workingBank, pm.currentPreset, pm.presetChosen, pm.bActive, pm.linked, pm.slotA, pm.slotB,
             currentValues(), history, isABIdentical(), isPresetModified() };
}

void StateController::restore (const Snapshot& s)
{
    // Takes no lock itself; every caller already holds the state lock.
    auto& pm = *paramManager;
    pm.workingBank = s.bank;
    pm.currentPreset = s.currentPreset;
    pm.presetChosen = s.presetChosen;
    pm.bActive = s.bActive;
    pm.linked = s.linked;
    pm.slotA = s.slotA;
    pm.slotB = s.slotB;

    // The values as they were, unsaved edits included, with the current preset's defaults.
    for (int i = 0; i < pm.size(); ++i)
        pm.getAt (i).setValue (s.values[(size_t) i], false);

    // Defaults follow the restored current record, after the raw values have been set back.
    pm.applyDefaultsFrom (pm.currentRecord());
    pm.userPresetsChanged = true;
    pm.presetReselected = true;

    // Replacing the history undoes any step pushed by the failed operation.
    history = s.history;
    historyChanged = true;
    abIdentical = s.abIdentical;
    presetModified = s.presetModified;
    hostChanged = false;
}

juce::Result StateController::revertDefaultPreset()
{
    const juce::ScopedLock sl (lock);
    auto& pm = *paramManager;
    // The snapshot is taken before the undo push, so a failed write also removes the step.
    const auto before = takeSnapshot();

    if (undoEnabled)
    {
        history.pushPresetValues (pm.currentRecord().name, currentValues());
        historyChanged = true;
    }

    if (pm.getNumPresets() > 0)
        pm.makeDefaultPresetCurrent();

    auto written = juce::Result::ok();

    {
        const juce::ScopedLock pl (getPresetsFileLock());
        // Slot 0 is marked deleted in the file while the file lock is held; the in-memory revert
        // follows only after that succeeds.
        written = pm.markPresetDeletedInFile (getFileName(), 0);
    }

    // The stored default stays in the file, so it stays here too.
    if (written.failed())
    {
        restore (before);
        return written;
    }

    pm.revertCurrentPreset();
    updateFlags();
    return written;
}

juce::Result StateController::storeAsDefault()
{
    const juce::ScopedLock sl (lock);
    auto& pm = *paramManager;

    // Fails with a message when the bank has no presets at all.
    if (pm.getNumPresets() == 0)
        return juce::Result::fail ("There is no default preset.");

    const auto before = takeSnapshot();
    // The live values are captured into slot 0, and no undo step is recorded for this.
    pm.captureValues (pm.workingBank[0]);
    pm.makeDefaultPresetCurrent();

    auto written = juce::Result::ok();

    {
        const juce::ScopedLock pl (getPresetsFileLock());
        written = pm.savePresetToFile (getFileName());
    }

    if (written.failed())
    {
        restore (before);
        return written;
    }

    // inUse is set only after the write succeeds; on failure restore brings the old bank back.
    pm.workingBank[0].inUse = true;
    updateFlags();
    return written;
}

juce::Result StateController::storeUserPreset (int slot, const juce::String& name)
{
    const juce::ScopedLock sl (lock);
    auto& pm = *paramManager;

    if (! pm.isUserSlot (slot))
        return juce::Result::fail ("There is no such user preset slot.");

    const auto before = takeSnapshot();

    // Capture first: returning the old preset to its stored state changes the values.
    PresetRecord captured (pm.size());
    pm.captureValues (captured);

    const juce::ScopedLock pl (getPresetsFileLock());

    // The preset that was current goes back to its stored or built-in state, so its unsaved edits
    // are dropped in memory; the captured values keep them for the new slot.
    if (pm.isUserSlot (pm.currentPreset))
        pm.reloadPresetFromFile (getFileName());
    else
        pm.revertCurrentPreset();

    auto& record = pm.workingBank[(size_t) slot];
    record.values = captured.values;
    record.present = captured.present;
    record.partial = false;
    record.changed = true;
    record.name = name;

    pm.selectPreset (slot, false);
    const auto written = pm.savePresetToFile (getFileName());

    // Not in the file: the slot stays empty and the preset that was current stays so.
    if (written.failed())
    {
        restore (before);
        return written;
    }

    // The slot counts as used only once the file holds it.
    record.inUse = true;
    pm.userPresetsChanged = true;
    updateFlags();
    return written;
}

juce::Result StateController::overwriteCurrentPreset (const juce::String& newName)
{
    const juce::ScopedLock sl (lock);
    // The snapshot comes before the rename, so a failed write also removes the rename step that
    // renamePreset may push.
    const auto before = takeSnapshot();

    // An empty name keeps the current name.
    if (newName.isNotEmpty())
        renamePreset (paramManager->currentPreset, newName);

    auto written = juce::Result::ok();

    {
        const juce::ScopedLock pl (getPresetsFileLock());
        written = paramManager->savePresetToFile (getFileName());
    }

    // The file keeps the preset's old name and values; the edits stay unsaved edits.
    if (written.failed())
    {
        restore (before);
        return written;
    }

    presetModified = false;
    hostChanged = false;
    return written;
}

juce::Result StateController::deleteCurrentUserPreset()
{
    const juce::ScopedLock sl (lock);
    auto& pm = *paramManager;
    const auto slot = pm.currentPreset;

    // Only user presets are deleted; for another one there is nothing to write.
    if (! pm.isUserSlot (slot))
        return juce::Result::ok();

    {
        const juce::ScopedLock pl (getPresetsFileLock());

        // The preset stays in the file, so it stays here too.
        if (const auto marked = pm.markPresetDeletedInFile (getFileName(), slot); marked.failed())
            return marked;
    }

    // Reloading pushes a preset-values step holding the live values, when undo is enabled.
    reloadCurrentPreset();

    // history.forgetPreset receives the deleted slot and returns the preset index that is then
    // selected.
    pm.selectPreset (history.forgetPreset (slot), true);
    historyChanged = true;
    updateFlags();
    return juce::Result::ok();
}

void StateController::renamePreset (int index, const juce::String& name)
{
    const juce::ScopedLock sl (lock);
    auto& pm = *paramManager;

    if (! juce::isPositiveAndBelow (index, pm.getNumPresets()))
        return;

    auto& record = pm.workingBank[(size_t) index];

    // Slot 0 keeps its name until a preset was chosen; an equal name changes nothing
    // and so records no step either.
    if ((index == 0 && ! pm.presetChosen) || record.name == name)
        return;

    // Only renaming the current preset records a step; renaming another slot changes its name
    // without undo.
    if (index == pm.currentPreset && undoEnabled)
    {
        history.pushRename (record.name);
        historyChanged = true;
    }

    pm.setPresetName (record, name);
    pm.userPresetsChanged = true;
    presetModified = true;
}

juce::String StateController::getPresetName (int index) const
{
    const juce::ScopedLock sl (lock);
    const auto name = paramManager->getPresetName (index);
    // An empty name is shown as "N/A".
    return name.isEmpty() ? juce::String ("N/A") : name;
}

juce::String StateController::getCurrentPresetName() const
{
    const juce::ScopedLock sl (lock);
    return getPresetName (paramManager->currentPreset);
}

bool StateController::presetNameExists (const juce::String& name) const
{
    const juce::ScopedLock sl (lock);
    // The comparison ignores case and covers every slot in the bank, factory ones included, so
    // "Warm" matches "WARM".
    const auto lower = name.toLowerCase();

    for (auto& record : paramManager->workingBank)
        if (record.name.toLowerCase() == lower)
            return true;

    return false;
}

int StateController::findFreeUserSlotLocked() const
{
    // Takes only the presets-file lock, not the state lock.
    const juce::ScopedLock pl (getPresetsFileLock());
    return paramManager->findFreeUserSlot (getFileName());
}

int StateController::getUserPresetCount() const
{
    const juce::ScopedLock pl (getPresetsFileLock());
    return paramManager->getUserPresetCount();
}

void StateController::importPresetXml (const juce::XmlElement& element)
{
    const juce::ScopedLock sl (lock);

    if (undoEnabled)
    {
        // The step holds the values before the import, so undo brings them back.
        history.pushPresetValues (paramManager->currentRecord().name, currentValues());
        historyChanged = true;
    }

    paramManager->importValuesFromXml (element);
    updateFlags();
}

void StateController::writeCurrentValuesToXml (juce::XmlElement& element)
{
    const juce::ScopedLock sl (lock);
    paramManager->writeCurrentValuesToXml (element, false);
}

//==============================================================================
void StateController::switchToA()   { switchTo (false); }
void StateController::switchToB()   { switchTo (true); }
void StateController::copyAToB()    { copySlot (true); }
void StateController::copyBToA()    { copySlot (false); }

void StateController::switchTo (bool slotB)
{
    const juce::ScopedLock sl (lock);
    auto& pm = *paramManager;

    if (undoEnabled)
    {
        // The step records the slot that was active before. Switching to the slot that is already
        // active still pushes a step.
        history.pushABSwitch (pm.bActive);
        historyChanged = true;
    }

    // The live values are stored into the active slot's record before the other record is loaded,
    // so unsaved edits survive the switch.
    pm.storeCurrentValues();
    pm.applyRecord (slotB ? pm.slotB : pm.slotA, false, false);
    pm.bActive = slotB;
    // Only presetModified is recomputed; abIdentical is left as it is.
    presetModified = pm.isPresetModified();
}

void StateController::copySlot (bool toB)
{
    const juce::ScopedLock sl (lock);
    auto& pm = *paramManager;

    if (undoEnabled)
    {
        // While the slots are linked, the step keeps no values, and undoing it only restores the
        // linked flag.
        auto overwritten = pm.linked ? std::vector<double>() : slotValues (toB);

        if (toB)
            history.pushCopyAToB (std::move (overwritten), pm.linked);
        else
            history.pushCopyBToA (std::move (overwritten), pm.linked);

        historyChanged = true;
    }

    // The live values go into the active record first, so copying from the active slot includes
    // its unsaved edits.
    pm.storeCurrentValues();
    auto& target = toB ? pm.slotB : pm.slotA;
    target = toB ? pm.slotA : pm.slotB;

    // If the target is the active slot, its new record is also applied to the live parameters.
    if (toB == pm.bActive)
        pm.applyRecord (target, false, true);

    pm.linked = false;
    abIdentical = true;
}

//==============================================================================
void StateController::getState (juce::XmlElement& element)
{
    const juce::ScopedLock sl (lock);
    // The manager state and the history are written into the same element, in that order.
    paramManager->writeStateXml (element);
    history.saveToXml (element);
}

void StateController::setState (const juce::XmlElement& element)
{
    const juce::ScopedLock sl (lock);

    {
        const juce::ScopedLock pl (getPresetsFileLock());
        paramManager->readStateXml (element, getFileName());
    }

    // The saved history replaces the ring, so a restored project gets its steps back
    // and repeated restores do not pile them up.
    if (undoEnabled)
    {
        // Only when undo is enabled; otherwise the saved steps in the element are ignored.
        history.clear();
        history.loadFromXml (element);
        historyChanged = true;
    }

    updateFlags();
}

void StateController::resetToFactoryState()
{
    // No undo step is recorded, and the history is kept.
    const juce::ScopedLock sl (lock);
    paramManager->resetToFactoryBank();
    updateFlags();
}

//==============================================================================
UndoItem StateController::captureCurrentState (const UndoItem& step) const
{
    const auto& pm = *paramManager;
    // Builds the reverse of the step: a copy whose fields hold the current state. For example, if
    // a parameter step stores 0.2 while the parameter is at 0.7, the copy stores 0.7. Undo then
    // sets 0.2 and keeps 0.7 for redo.
    auto r = step;

    switch (step.kind)
    {
        case UndoItem::parameter:
            r.normalisedValue = pm.getAt (step.parameterIndex).getNormalisedValue();
            break;

        case UndoItem::presetSelect:
            r.presetIndex = pm.currentPreset;
            break;

        case UndoItem::presetValues:
            r.presetName = pm.getPresetName (pm.currentPreset);
            r.values = currentValues();
            break;

        case UndoItem::abSwitch:
            r.isB = pm.bActive;
            break;

        case UndoItem::copyAToB:
        case UndoItem::copyBToA:
            r.wasLinked = pm.linked;
            r.values = pm.linked ? std::vector<double>() : slotValues (step.kind == UndoItem::copyAToB);
            break;

        case UndoItem::presetRename:
            r.presetName = pm.getPresetName (pm.currentPreset);
            break;

        case UndoItem::severalParameters:
            for (auto& entry : r.parameterValues)
                entry.second = pm.getAt (entry.first).getNormalisedValue();
            break;

        default:
            break;
    }

    return r;
}

void StateController::renameCurrentFromUndo (const juce::String& name)
{
    auto& pm = *paramManager;

    // An unchosen slot 0 keeps its name here too, as in renamePreset.
    if (pm.currentPreset == 0 && ! pm.presetChosen)
        return;

    if (pm.setPresetName (pm.currentRecord(), name))
        pm.userPresetsChanged = true;
}

void StateController::applyStep (const UndoItem& step)
{
    auto& pm = *paramManager;

    auto setValues = [&pm] (const std::vector<double>& values)
    {
        // Only the common leading parameters are set, so a step saved with a different parameter
        // count still applies without reading past either end.
        for (int i = 0; i < juce::jmin (pm.size(), (int) values.size()); ++i)
            pm.getAt (i).setValue (values[(size_t) i], true);
    };

    switch (step.kind)
    {
        case UndoItem::parameter:
            if (isValidIndex (step.parameterIndex))
                pm.getAt (step.parameterIndex).setNormalisedValue (step.normalisedValue, true, ChangeBits::valueChanged);
            break;

        case UndoItem::presetSelect:
            pm.selectPreset (step.presetIndex, true);
            break;

        case UndoItem::presetValues:
            setValues (step.values);
            renameCurrentFromUndo (step.presetName);
            break;

        case UndoItem::abSwitch:
            // The live values are stored first, as in switchTo, so the slot being left keeps its
            // edits.
            pm.storeCurrentValues();
            pm.applyRecord (step.isB ? pm.slotB : pm.slotA, false, false);
            pm.bActive = step.isB;
            break;

        case UndoItem::copyAToB:
        case UndoItem::copyBToA:
        {
            pm.linked = step.wasLinked;

            if (step.wasLinked)
                break;

            const bool targetIsB = step.kind == UndoItem::copyAToB;

            // An active target gets the values on the live parameters; an inactive one gets them
            // on its record only.
            if (targetIsB == pm.bActive)
                setValues (step.values);
            else
                (targetIsB ? pm.slotB : pm.slotA).values = step.values;

            break;
        }

        case UndoItem::presetRename:
            renameCurrentFromUndo (step.presetName);
            break;

        case UndoItem::severalParameters:
            for (auto& [index, value] : step.parameterValues)
                if (isValidIndex (index))
                    pm.getAt (index).setNormalisedValue (value, true, ChangeBits::valueChanged);
            break;

        default:
            break;
    }
}

bool StateController::undo()    { return walkHistory (false); }
bool StateController::redo()    { return walkHistory (true); }

bool StateController::walkHistory (bool forward)
{
    const juce::ScopedLock sl (lock);

    if (! undoEnabled || ! (forward ? history.canRedo() : history.canUndo()))
        return false;

    // The step is copied, because stepForward and stepBack replace it in the history.
    const auto step = forward ? history.stepAtCursor() : history.stepBeforeCursor();
    // The current state is captured before the step is applied; in the other order, the
    // replacement would hold the restored state and the walk could not return.
    auto replacement = captureCurrentState (step);
    applyStep (step);

    if (forward)
        history.stepForward (std::move (replacement));
    else
        history.stepBack (std::move (replacement));

    updateFlags();
    historyChanged = true;
    return true;
}

juce::String StateController::getUndoText() const
{
    const juce::ScopedLock sl (lock);
    // The names come from presetNames, which reads them from the manager while the lock is held.
    return history.getUndoText (*paramManager, presetNames());
}

juce::String StateController::getRedoText() const
{
    const juce::ScopedLock sl (lock);
    return history.getRedoText (*paramManager, presetNames());
}

//==============================================================================
void StateController::applySnapSetting (int index, const juce::String& defaultSpecification)
{
    ProductSettings::applySnapSetting (paramManager->getAt (index), defaultSpecification);
}

juce::Result StateController::storeDefaultSnapSettings()
{
    return ProductSettings::storeDefaultSnapSettings (*paramManager);
}

} // namespace quelmont::params
