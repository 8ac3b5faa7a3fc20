#pragma once

#include "ParamList.h"

#include <vector>

namespace quelmont::params
{

//==============================================================================
/** One preset: its name and a plain value per parameter. */
struct PresetRecord
{
    explicit PresetRecord (int numParameters = 0);

    juce::String name;
    std::vector<double> values;        // plain values
    std::vector<bool> present;         // the parameter has a value in this preset
    std::vector<double> savedValues;   // the values when the bank was last loaded: the defaults it applies
    int parameterCount = 0;
    bool changed = false;              // name or a value changed since the bank was loaded
    bool inUse = false;                // the slot holds a stored preset
    bool partial = false;              // only the present parameters belong to the preset

    double valueAt (int index) const   { return juce::isPositiveAndBelow (index, (int) values.size()) ? values[(size_t) index] : 0.0; }
};

using PresetBank = std::vector<PresetRecord>;

//==============================================================================
/**
    The product's parameters with the preset bank: the default preset, the factory
    presets and the user presets, the bank as built from the factory data, the
    current preset and the two comparison slots A and B.

    Every operation runs under the state controller's lock; those that touch the
    settings file also hold the presets-file lock.
*/
class ParamManager : public ParamList
{
public:
    ParamManager (int numParameters, int numFactoryPresets = 10, int numUserPresets = 10);

    //==== bank =================================================================
    /** Names the slots ("Default", "PRST001".., "USER001"..) and fills every record
        with the current values. */
    void initPresetSlots();

    void captureValues (PresetRecord&);
    /** The current values into the current preset and into A and B (or the active slot). */
    void storeCurrentValues();
    void applyRecord (const PresetRecord&, bool keepExcluded, bool force);

    void selectPreset (int index, bool keepExcluded);
    /** Stores the current values, then applies the default preset (slot 0) and makes
        it current. */
    void makeDefaultPresetCurrent();
    bool revertCurrentPreset();
    void resetToFactoryBank();

    bool isPresetModified() const;
    bool isSameAsOtherSlot() const;

    int findPreviousPresetIndex() const;
    int findNextPresetIndex() const;
    bool selectPreviousPreset();
    bool selectNextPreset();

    bool isFactorySlot (int index) const noexcept     { return juce::isPositiveAndBelow (index, factoryPresetCount); }
    bool isUserSlot (int index) const noexcept        { return index >= factoryPresetCount && index < getNumPresets(); }
    bool isEmptyUserSlot (int index) const;

    juce::String getPresetName (int index) const;
    bool setPresetName (PresetRecord&, const juce::String& name);

    int presetNumber (int index) const noexcept;
    int presetIndexFromNumber (int number) const noexcept;

    bool takeUserPresetsChanged()                     { return std::exchange (userPresetsChanged, false); }
    bool takePresetReselected()                       { return std::exchange (presetReselected, false); }

    //==== presets as XML =======================================================
    void readPresetXml (PresetRecord&, const juce::XmlElement&);
    void writePresetXml (const PresetRecord&, juce::XmlElement&, bool withLogical) const;
    void readPresetsXml (const juce::XmlElement& presets, bool skipActive);
    void setFactoryPresets (const juce::XmlElement& presets);
    void importValuesFromXml (const juce::XmlElement&);
    void writeCurrentValuesToXml (juce::XmlElement&, bool withLogical);

    //==== presets in the settings file (presets-file lock held) ================
    void loadPresetsFile (const juce::String& fileName);
    /** These two change the file under the maker-folder lock and fail with the reason
        when it could not be written (nothing is written then). */
    juce::Result savePresetToFile (const juce::String& fileName);
    juce::Result markPresetDeletedInFile (const juce::String& fileName, int slot);
    int findFreeUserSlot (const juce::String& fileName) const;
    void reloadPresetFromFile (const juce::String& fileName);

    //==== plug-in state ========================================================
    void writeStateXml (juce::XmlElement&);
    /** A whole state (not "_Partial_") names only the presets changed since its bank
        was loaded: every other slot is given back as an instance created now holds it,
        read from the settings file (presets-file lock held). */
    void readStateXml (const juce::XmlElement&, const juce::String& settingsFileName);

    //==============================================================================
    int getNumPresets() const noexcept                { return (int) workingBank.size(); }
    int getFactoryPresetCount() const noexcept        { return factoryPresetCount; }
    int getUserPresetCount() const noexcept           { return userPresetCount; }

    PresetBank workingBank, factoryBank;
    int currentPreset = 0;
    bool presetChosen = false;
    PresetRecord slotA, slotB;
    bool bActive = false;
    bool linked = true;
    bool userPresetsChanged = false;
    bool presetReselected = true;

    PresetRecord& currentRecord()                     { return workingBank[(size_t) currentPreset]; }
    PresetRecord& activeSlot()                        { return bActive ? slotB : slotA; }
    const PresetRecord& inactiveSlot() const          { return bActive ? slotA : slotB; }

    /** Applies the saved values of a record as every parameter's default. */
    void applyDefaultsFrom (const PresetRecord&);

private:
    /** Reads the stored presets into the bank and takes the result as the bank loaded. */
    void readBankFromPresets (const juce::XmlElement& presets);
    void loadBankFromPresets (const juce::XmlElement& presets);
    /** The bank as an instance created now holds it: the factory bank with the presets
        the settings file stores, none of them changed since. */
    void restoreBankAsLoaded (const juce::String& fileName);
    std::unique_ptr<juce::XmlElement> readSettingsRoot (const juce::String& fileName) const;
    juce::Result writeSettingsRoot (const juce::XmlElement& root, const juce::String& fileName) const;

    int factoryPresetCount, userPresetCount;
};

} // namespace quelmont::params
