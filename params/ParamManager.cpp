/*
 * Adds a bank of preset records to the parameter list: workingBank holds the presets as edited,
 * factoryBank the bank as first built, and slotA and slotB the A/B comparison. initPresetSlots
 * must run first, because later methods index both banks by currentPreset without a check.
 * Selecting a preset stores the live values into the current record and the slots, then applies
 * the chosen record, which also sets each parameter's default from that record's savedValues.
 * presetReselected and userPresetsChanged are read and cleared through the take methods.
 */
#include "ParamManager.h"

namespace quelmont::params
{

// Every parameter starts present with the value 0.0.
PresetRecord::PresetRecord (int numParameters)
    : values ((size_t) juce::jmax (0, numParameters), 0.0),
      present ((size_t) juce::jmax (0, numParameters), true),
      savedValues ((size_t) juce::jmax (0, numParameters), 0.0),
      parameterCount (juce::jmax (0, numParameters))
{
}

//==============================================================================
ParamManager::ParamManager (int numParameters, int numFactoryPresets, int numUserPresets)
    : ParamList (numParameters),
      slotA (numParameters),
      slotB (numParameters),
      factoryPresetCount (numFactoryPresets),
      userPresetCount (numUserPresets)
{
}

void ParamManager::initPresetSlots()
{
    buildDefaultStops();

    // With 10 factory and 10 user presets, slots are named Default, PRST001..PRST009 and
    // USER001..USER010; index 10 gives USER001.
    workingBank.assign ((size_t) (factoryPresetCount + userPresetCount), PresetRecord (size()));

    for (int i = 0; i < getNumPresets(); ++i)
    {
        auto& record = workingBank[(size_t) i];

        if (i == 0)
            record.name = "Default";
        else if (i < factoryPresetCount)
            record.name = "PRST" + juce::String (i).paddedLeft ('0', 3);
        else
            record.name = "USER" + juce::String (i - factoryPresetCount + 1).paddedLeft ('0', 3);

        captureValues (record);
        // changed is cleared after capture, and savedValues copies the values, so the defaults
        // later applied from this record equal the values now.
        record.changed = false;
        record.savedValues = record.values;
    }

    // factoryBank is copied once the slots are filled; revert and isPresetModified compare against
    // it.
    factoryBank = workingBank;
    slotA = slotB = workingBank[0];
}

void ParamManager::captureValues (PresetRecord& record)
{
    record.values.resize ((size_t) size(), 0.0);
    record.present.resize ((size_t) size(), true);

    for (int i = 0; i < size(); ++i)
    {
        const auto v = getAt (i).getValue();

        // This only ever sets changed; it is never cleared here.
        if (record.values[(size_t) i] != v)
            record.changed = true;

        record.values[(size_t) i] = v;
        record.present[(size_t) i] = true;
    }
}

void ParamManager::storeCurrentValues()
{
    captureValues (currentRecord());

    // While linked, A and B both follow the live values.
    if (linked)
    {
        captureValues (slotA);
        captureValues (slotB);
    }
    else
    {
        captureValues (activeSlot());
    }
}

void ParamManager::applyRecord (const PresetRecord& record, bool keepExcluded, bool force)
{
    for (int i = 0; i < size(); ++i)
    {
        auto& parameter = getAt (i);

        if (keepExcluded && (parameter.getFlags() & ParameterFlags::keptByPresets) != 0)
            continue;

        // An index past the present list counts as present, and valueAt gives 0.0 for an index
        // past the values.
        if (i >= (int) record.present.size() || record.present[(size_t) i])
            parameter.setValue (record.valueAt (i), force);
    }

    applyDefaultsFrom (record);
}

void ParamManager::applyDefaultsFrom (const PresetRecord& record)
{
    for (int i = 0; i < size(); ++i)
        getAt (i).setDefaultValue (juce::isPositiveAndBelow (i, (int) record.savedValues.size())
                                       ? record.savedValues[(size_t) i] : 0.0);
}

void ParamManager::selectPreset (int index, bool keepExcluded)
{
    if (! juce::isPositiveAndBelow (index, getNumPresets()))
        return;

    // Storing first lets the preset being left keep its edits.
    storeCurrentValues();
    applyRecord (workingBank[(size_t) index], keepExcluded, true);

    if (index != currentPreset)
    {
        currentPreset = index;
        presetReselected = true;
    }

    presetChosen = true;
}

void ParamManager::makeDefaultPresetCurrent()
{
    storeCurrentValues();
    applyRecord (workingBank[0], false, true);

    if (currentPreset != 0)
    {
        currentPreset = 0;
        presetReselected = true;
    }

    presetChosen = true;
}

bool ParamManager::revertCurrentPreset()
{
    auto& record = currentRecord();
    const auto& factory = factoryBank[(size_t) currentPreset];
    const bool nameChanged = record.name != factory.name;

    // The whole record is replaced, including its changed and inUse flags.
    record = factory;

    if (nameChanged)
        userPresetsChanged = true;

    applyRecord (record, false, true);

    // User slots and the default preset also drop changed and inUse and report true; a factory
    // slot reports only whether its name had changed.
    if (isUserSlot (currentPreset) || currentPreset == 0)
    {
        record.changed = false;
        record.inUse = false;
        return true;
    }

    return nameChanged;
}

void ParamManager::resetToFactoryBank()
{
    workingBank = factoryBank;
    currentPreset = 0;
    bActive = false;
    applyRecord (workingBank[0], false, true);
    slotA = slotB = workingBank[0];
    linked = true;
}

bool ParamManager::isPresetModified() const
{
    const auto& factory = factoryBank[(size_t) currentPreset];

    if (workingBank[(size_t) currentPreset].name != factory.name)
        return true;

    // Stored data may lie outside a parameter's range; compare what it would be set to.
    for (int i = 0; i < size(); ++i)
    {
        const auto& parameter = getAt (i);
        // For a range of 0..1, a stored 1.5 is compared as 1.0.
        const auto stored = juce::jlimit (parameter.getMinimum(), parameter.getMaximum(), factory.valueAt (i));

        if (parameter.getValue() != stored)
            return true;
    }

    return false;
}

bool ParamManager::isSameAsOtherSlot() const
{
    const auto& other = inactiveSlot();

    for (int i = 0; i < size(); ++i)
        if (getAt (i).getValue() != other.valueAt (i))
            return false;

    return true;
}

//==============================================================================
int ParamManager::findPreviousPresetIndex() const
{
    for (int i = currentPreset - 1; i >= 0; --i)
        if (isFactorySlot (i) || workingBank[(size_t) i].inUse)
            return i;

    return -1;
}

int ParamManager::findNextPresetIndex() const
{
    for (int i = currentPreset + 1; i < getNumPresets(); ++i)
        if (isFactorySlot (i) || workingBank[(size_t) i].inUse)
            return i;

    return -1;
}

bool ParamManager::selectPreviousPreset()
{
    const auto index = findPreviousPresetIndex();

    if (index < 0)
        return false;

    selectPreset (index, true);
    return true;
}

bool ParamManager::selectNextPreset()
{
    const auto index = findNextPresetIndex();

    if (index < 0)
        return false;

    selectPreset (index, true);
    return true;
}

bool ParamManager::isEmptyUserSlot (int index) const
{
    return isUserSlot (index) && ! workingBank[(size_t) index].inUse;
}

juce::String ParamManager::getPresetName (int index) const
{
    return juce::isPositiveAndBelow (index, getNumPresets()) ? workingBank[(size_t) index].name : juce::String();
}

bool ParamManager::setPresetName (PresetRecord& record, const juce::String& name)
{
    if (record.name == name)
        return false;

    record.name = name;
    record.changed = true;
    return true;
}

int ParamManager::presetNumber (int index) const noexcept
{
    // With 10 factory presets, index 0 gives 1, index 9 gives 10, index 10 gives 1000 and index 12
    // gives 1002.
    return index < factoryPresetCount ? index + 1 : 1000 + (index - factoryPresetCount);
}

int ParamManager::presetIndexFromNumber (int number) const noexcept
{
    // Numbers come from files: work in 64 bits so no value can overflow.
    const auto n = (juce::int64) number;
    const auto index = n > 999 ? factoryPresetCount + n - 1000 : n - 1;
    // The inverse of presetNumber: 1002 gives 12 and 5 gives 4. The result is clamped to
    // -1..getNumPresets(), so 0 gives -1 and a number too large gives the count, neither of which
    // is a valid index.
    return (int) juce::jlimit ((juce::int64) -1, (juce::int64) getNumPresets(), index);
}

} // namespace quelmont::params
