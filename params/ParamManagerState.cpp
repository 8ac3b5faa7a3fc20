/*
 * Writes and reads the plug-in state as XML. The state element carries the current values with
 * exact numbers, a "presets" child with the active preset number and every changed preset, and "A"
 * and "B" children for the two comparison slots. Reading restores the bank as loaded unless the
 * state is partial, imports the values, overlays the stored presets except the active one, and
 * then selects the active preset and slot.
 */
#include "ParamManager.h"
#include "NumberText.h"

namespace quelmont::params
{

namespace
{
    // The active slot stores only "_Active_", because its values are the current ones; an inactive
    // slot stores either "_Linked_" or its values.
    void writeSlot (const ParamManager& manager, const PresetRecord& slot, bool active, bool linked, juce::XmlElement& e)
    {
        e.setAttribute ("_Active_", active ? 1 : 0);

        if (active)
            return;

        if (linked)
            e.setAttribute ("_Linked_", 1);
        else
            manager.writePresetXml (slot, e, true);
    }
}

void ParamManager::writeStateXml (juce::XmlElement& state)
{
    storeCurrentValues();
    writeCurrentValuesToXml (state, true);

    auto* presets = state.createNewChildElement ("presets");
    presets->setAttribute ("active", presetNumber (currentPreset));

    for (int i = 0; i < getNumPresets(); ++i)
    {
        const auto& record = workingBank[(size_t) i];

        // Only changed presets are stored; the rest come back from the settings file when the
        // state is read.
        if (! record.changed)
            continue;

        auto* e = presets->createNewChildElement ("preset");
        e->setAttribute ("_No_", presetNumber (i));
        e->setAttribute ("_Name_", record.name);

        // The current preset's values already sit on the state element, so only its number and
        // name are written here.
        if (i != currentPreset)
            writePresetXml (record, *e, true);
    }

    // A is active exactly when B is not.
    writeSlot (*this, slotA, ! bActive, linked, *state.createNewChildElement ("A"));
    writeSlot (*this, slotB, bActive, linked, *state.createNewChildElement ("B"));
}

void ParamManager::readStateXml (const juce::XmlElement& state, const juce::String& settingsFileName)
{
    // What the host did before (values set on another program, say) must not outlive a
    // state that says those presets were as loaded.
    if (! state.getBoolAttribute ("_Partial_"))
        restoreBankAsLoaded (settingsFileName);

    importValuesFromXml (state);

    for (auto* presets : state.getChildIterator())
    {
        if (! presets->getTagName().equalsIgnoreCase ("presets"))
            continue;

        readPresetsXml (*presets, true);

        // A missing "active" reads as number 1, and any result is clamped into the bank.
        const auto active = juce::jlimit (0, getNumPresets() - 1,
                                          presetIndexFromNumber (readIntAttribute (*presets, "active", 1)));

        if (active != currentPreset)
        {
            currentPreset = active;
            presetReselected = true;
            applyDefaultsFrom (currentRecord());
        }

        // Only the first "presets" child is read.
        break;
    }

    for (auto* e : state.getChildWithTagNameIterator ("A"))
    {
        if (! e->getBoolAttribute ("_Active_"))
        {
            // linked is taken from whichever inactive element is read last.
            linked = e->getBoolAttribute ("_Linked_");

            if (! linked)
                readPresetXml (slotA, *e);
        }

        // Every A or B element read overwrites bActive, so B, read later, decides when both are
        // present.
        bActive = ! e->getBoolAttribute ("_Active_");
    }

    for (auto* e : state.getChildWithTagNameIterator ("B"))
    {
        if (! e->getBoolAttribute ("_Active_"))
        {
            linked = e->getBoolAttribute ("_Linked_");

            if (! linked)
                readPresetXml (slotB, *e);
        }

        bActive = e->getBoolAttribute ("_Active_");
    }

    // presetChosen marks that a preset selection came from the state.
    storeCurrentValues();
    presetChosen = true;
}

} // namespace quelmont::params
