/*
 * Reads and writes preset banks as XML: a bank holds "preset" children numbered by "_No_", and
 * each carries a name, one display-text attribute per parameter and, optionally, a "logical" child
 * with exact numbers. readPresetXml fills one PresetRecord from such an element, and
 * readPresetsXml places each preset into its workingBank slot. The load and restore functions then
 * reset the saved values, apply the current record and copy it to slots A and B. The settings file
 * sits in the maker folder and its root must carry settingsRootName. Saving and deleting hold a
 * MakerFolderLock, read the file again, edit only the matching preset element and write the whole
 * document back through writeXmlFileAtomically.
 */
#include "ParamManager.h"
#include "MakerFolderLock.h"
#include "NumberText.h"
#include "SafeXml.h"
#include "SettingsFile.h"

namespace quelmont::params
{

namespace
{
    // The root tag a settings file must carry, compared ignoring case; it also names the root of a
    // newly created file.
    const juce::String settingsRootName ("Corvanel");

    // Returns the first child whose tag matches, ignoring case, so any later duplicates are never
    // seen; returns nullptr when none matches.
    juce::XmlElement* findChild (const juce::XmlElement& e, const juce::String& tag)
    {
        for (auto* child : e.getChildIterator())
            if (child->getTagName().equalsIgnoreCase (tag))
                return child;

        return nullptr;
    }

    // A null element counts as having no such number, so callers can pass findChild's result
    // without checking it.
    bool readNumber (const juce::XmlElement* e, const juce::String& name, double& out)
    {
        return e != nullptr && readNumberAttribute (*e, name, out);
    }

    /** A parameter's value under one attribute name: the display text, unless it is
        exactly what the "logical" number displays as. Then the text was written with
        the number and only rounds it, so the number holds; a text edited since (or
        written without a number) wins. */
    bool readStoredValue (const Parameter& parameter, const juce::XmlElement& element,
                          const juce::XmlElement* logical, const juce::String& name, double& out)
    {
        double number = 0.0;
        const bool hasNumber = readNumber (logical, name, number);

        if (element.hasAttribute (name))
        {
            const auto text = element.getStringAttribute (name);

            // For example, with 2 decimals an exact 0.1234 rounds to 0.12; if the stored text
            // still reads as that rounded display, the exact 0.1234 is used, but an edited "0.5"
            // is parsed instead.
            if (hasNumber && text == parameter.getTextForValue (number))
            {
                out = number;
                return true;
            }

            // A text that parses wins over the number; a text that fails to parse falls back to
            // the number below.
            if (parameter.getValueForText (text, out))
                return true;
        }

        if (hasNumber)
            out = number;

        return hasNumber;
    }

    // A missing or unreadable "_No_" reads as 0.
    int presetNumberOf (const juce::XmlElement& preset)   { return readIntAttribute (preset, "_No_", 0); }

    bool isDeleted (const juce::XmlElement& preset)   { return preset.getBoolAttribute ("_Deleted_"); }
}

//==============================================================================
void ParamManager::readPresetXml (PresetRecord& record, const juce::XmlElement& element)
{
    // Exact numbers come from the first "logical" child, if there is one.
    const auto* logical = findChild (element, "logical");
    record.partial = element.getBoolAttribute ("_Partial_");
    // Resizing only adds entries, which start at 0.0 and present; existing values stay, so
    // parameters not found keep them.
    record.values.resize ((size_t) size(), 0.0);
    record.present.resize ((size_t) size(), true);

    for (int i = 0; i < size(); ++i)
    {
        const auto& parameter = getAt (i);
        const auto alternativeId = parameter.getAlternativeID();
        // Starts from the record's current value, so a parameter found under neither id is left
        // unchanged.
        auto v = record.values[(size_t) i];
        double parsed = 0.0;
        bool found = true;

        // The primary id is tried first; the alternative id is read only when the primary id
        // yields nothing.
        if (readStoredValue (parameter, element, logical, parameter.getID(), parsed)
             || (alternativeId.isNotEmpty() && readStoredValue (parameter, element, logical, alternativeId, parsed)))
            v = parsed;
        else
            found = false;   // the parameter keeps its previous value

        // In a full preset every parameter counts as present even when missing; in a partial one,
        // only the parameters actually read count.
        record.present[(size_t) i] = ! record.partial || found;

        // changed is only set here, never cleared, so it stays set across reads until a caller
        // resets it.
        if (v != record.values[(size_t) i])
        {
            record.values[(size_t) i] = v;
            record.changed = true;
        }
    }

    // Any read marks the slot in use, even when no attribute matched.
    record.inUse = true;
}

void ParamManager::writePresetXml (const PresetRecord& record, juce::XmlElement& element, bool withLogical) const
{
    juce::XmlElement* logical = nullptr;

    if (withLogical)
    {
        // An existing "logical" child is reused, so repeated writes into the same element do not
        // add more children.
        logical = findChild (element, "logical");

        if (logical == nullptr)
            logical = element.createNewChildElement ("logical");
    }

    for (int i = 0; i < size(); ++i)
    {
        const auto& parameter = getAt (i);

        // notGlobal parameters are neither written nor removed, so an attribute left by an earlier
        // write stays in place.
        if ((parameter.getFlags() & ParameterFlags::notGlobal) != 0)
            continue;

        element.setAttribute (parameter.getID(), parameter.getTextForValue (record.valueAt (i)));

        if (logical != nullptr)
            logical->setAttribute (parameter.getID(), formatExactNumber (record.valueAt (i)));
    }
}

void ParamManager::readPresetsXml (const juce::XmlElement& presets, bool skipActive)
{
    // The active slot comes from the "active" number when present, else it is slot 0.
    const auto active = presets.hasAttribute ("active") ? presetIndexFromNumber (readIntAttribute (presets, "active", 0)) : 0;
    // n numbers presets that lack "_No_", in document order starting at 1; it advances only for
    // presets whose values are read.
    int n = 1;

    for (auto* element : presets.getChildIterator())
    {
        if (! element->getTagName().equalsIgnoreCase ("preset") || isDeleted (*element))
            continue;

        const auto number = element->hasAttribute ("_No_") ? presetNumberOf (*element) : n;
        const auto slot = presetIndexFromNumber (number);

        // Preset numbers that map outside the bank are ignored.
        if (! juce::isPositiveAndBelow (slot, getNumPresets()))
            continue;

        auto& record = workingBank[(size_t) slot];
        const auto name = element->getStringAttribute ("_Name_");

        // The name is taken even for the active slot that skipActive leaves alone; any rename sets
        // userPresetsChanged.
        if (record.name != name)
        {
            record.name = name;
            record.changed = true;
            userPresetsChanged = true;
        }

        if (skipActive && slot == active)
            continue;

        // Values may sit in a "Corvanel" child or directly on the preset element.
        if (auto* values = findChild (*element, "Corvanel"))
            readPresetXml (record, *values);
        else
            readPresetXml (record, *element);

        ++n;
    }
}

void ParamManager::readBankFromPresets (const juce::XmlElement& presets)
{
    // After the read, clearing changed and copying values into savedValues makes the file's
    // contents the baseline against which later edits are compared.
    readPresetsXml (presets, false);

    for (auto& record : workingBank)
    {
        record.changed = false;
        record.savedValues = record.values;
    }
}

void ParamManager::loadBankFromPresets (const juce::XmlElement& presets)
{
    readBankFromPresets (presets);
    // The current record is applied, comparison slots A and B both start as copies of it, and
    // defaults come from slot 0.
    applyRecord (currentRecord(), false, true);
    slotA = slotB = currentRecord();
    applyDefaultsFrom (workingBank[0]);
}

void ParamManager::setFactoryPresets (const juce::XmlElement& presets)
{
    loadBankFromPresets (presets);
    // Keeps the bank as it stands after loading, so restoreBankAsLoaded can start again from it.
    factoryBank = workingBank;
}

void ParamManager::importValuesFromXml (const juce::XmlElement& element)
{
    PresetRecord record (size());

    // Every value starts at its range default, so parameters missing from the element get their
    // defaults, not the current values.
    for (int i = 0; i < size(); ++i)
        record.values[(size_t) i] = getAt (i).getRangeDefault();

    // Resets still go back to the current preset's values.
    record.savedValues = currentRecord().savedValues;
    readPresetXml (record, element);
    applyRecord (record, false, true);
}

void ParamManager::writeCurrentValuesToXml (juce::XmlElement& element, bool withLogical)
{
    // A fresh record sized to the parameter count holds the captured values; withLogical adds the
    // exact numbers.
    PresetRecord record (size());
    captureValues (record);
    writePresetXml (record, element, withLogical);
}

//==============================================================================
std::unique_ptr<juce::XmlElement> ParamManager::readSettingsRoot (const juce::String& fileName) const
{
    const juce::File file (getMakerFolderPath (fileName));

    // Returns an empty pointer when the file is missing, fails to parse, or has a different root
    // tag.
    if (! file.existsAsFile())
        return {};

    auto root = parseUntrustedXml (file);

    if (root == nullptr || ! root->getTagName().equalsIgnoreCase (settingsRootName))
        return {};

    return root;
}

juce::Result ParamManager::writeSettingsRoot (const juce::XmlElement& root, const juce::String& fileName) const
{
    const auto written = writeXmlFileAtomically (root, juce::File (getMakerFolderPath (fileName)));

    // The settings document in memory no longer matches the file.
    invalidateSettingsDocument();
    return written;
}

void ParamManager::loadPresetsFile (const juce::String& fileName)
{
    // A missing file or a missing "presets" child leaves the bank untouched.
    if (const auto root = readSettingsRoot (fileName))
        if (auto* presets = findChild (*root, "presets"))
            loadBankFromPresets (*presets);
}

void ParamManager::restoreBankAsLoaded (const juce::String& fileName)
{
    // Starts from the factory bank and overlays the file's user presets; the old bank is kept for
    // the comparison below.
    const auto previous = std::exchange (workingBank, factoryBank);
    // readBankFromPresets sets the flag on every name that differs from the factory bank, so the
    // earlier value is saved here and restored afterwards.
    const auto namesChanged = userPresetsChanged;

    if (const auto root = readSettingsRoot (fileName))
        if (auto* presets = findChild (*root, "presets"))
            readBankFromPresets (*presets);

    userPresetsChanged = namesChanged;

    // The flag is raised only where a name or the in-use state differs from the bank as it was
    // before this call.
    for (size_t i = 0; i < workingBank.size(); ++i)
        if (workingBank[i].name != previous[i].name || workingBank[i].inUse != previous[i].inUse)
            userPresetsChanged = true;
}

juce::Result ParamManager::savePresetToFile (const juce::String& fileName)
{
    auto& record = currentRecord();

    // Saving puts the slot into use, and the first save also reports the user presets as changed.
    if (! record.inUse)
    {
        record.inUse = true;
        userPresetsChanged = true;
    }

    // Creates the maker folder; held until the file is back, so that whatever another
    // process wrote before is read here and kept.
    const MakerFolderLock folderLock;

    if (! folderLock.isLocked())
        return folderLockFailure (folderLock);

    storeCurrentValues();

    const juce::File file (getMakerFolderPath (fileName));
    std::unique_ptr<juce::XmlElement> root;

    // An existing file is read again under the lock, so presets written by others are kept in the
    // document written back.
    if (file.existsAsFile())
    {
        root = parseUntrustedXml (file);

        // Never replace a file that could not be read: it may hold the user's presets.
        if (root == nullptr)
            return unreadableFileFailure (file);
    }
    else
    {
        root = std::make_unique<juce::XmlElement> (settingsRootName);
    }

    auto* presets = findChild (*root, "presets");

    if (presets == nullptr)
        presets = root->createNewChildElement ("presets");

    const auto number = presetNumber (currentPreset);
    juce::XmlElement* element = nullptr;

    // Only the first preset element with this number is used; any later duplicates are left
    // untouched.
    for (auto* e : presets->getChildIterator())
    {
        if (e->getTagName().equalsIgnoreCase ("preset") && presetNumberOf (*e) == number)
        {
            element = e;
            break;
        }
    }

    if (element != nullptr)
    {
        // A deleted entry is revived in place instead of adding a second one.
        if (isDeleted (*element))
            element->setAttribute ("_Deleted_", 0);
    }
    else
    {
        element = presets->createNewChildElement ("preset");
        element->setAttribute ("_No_", number);
    }

    element->setAttribute ("_Name_", record.name);
    // Name and values are written over the existing attributes, and attributes of parameters not
    // written stay as they were.
    writePresetXml (record, *element, true);
    return writeSettingsRoot (*root, fileName);
}

juce::Result ParamManager::markPresetDeletedInFile (const juce::String& fileName, int slot)
{
    const juce::File file (getMakerFolderPath (fileName));

    // With no file there is nothing to mark, so the call succeeds without creating one.
    if (! file.existsAsFile())
        return juce::Result::ok();

    const MakerFolderLock folderLock;

    if (! folderLock.isLocked())
        return folderLockFailure (folderLock);

    const auto root = parseUntrustedXml (file);
    auto* presets = root != nullptr ? findChild (*root, "presets") : nullptr;

    // A file that cannot be read is left as it is, and the preset in it stays.
    if (root == nullptr)
        return unreadableFileFailure (file);

    // A readable file without a "presets" child is left unwritten.
    if (presets == nullptr)
        return juce::Result::ok();

    const auto number = presetNumber (slot);

    // Only the first matching element is marked; when none matches, the file is still written back
    // unchanged.
    for (auto* e : presets->getChildIterator())
    {
        if (e->getTagName().equalsIgnoreCase ("preset") && presetNumberOf (*e) == number)
        {
            e->setAttribute ("_Deleted_", 1);
            break;
        }
    }

    return writeSettingsRoot (*root, fileName);
}

// Returns the first user slot, from factoryPresetCount on, with no live preset element in the
// file. For example, with factoryPresetCount 10, live entries for slots 10 and 11, and a deleted
// entry for slot 12, the result is 12. A missing, unreadable or preset-less file gives
// factoryPresetCount, and a full bank gives -1.
int ParamManager::findFreeUserSlot (const juce::String& fileName) const
{
    const juce::File file (getMakerFolderPath (fileName));
    const auto root = file.existsAsFile() ? parseUntrustedXml (file) : nullptr;
    const auto* presets = root != nullptr ? findChild (*root, "presets") : nullptr;

    if (presets == nullptr)
        return factoryPresetCount;

    for (int slot = factoryPresetCount; slot < getNumPresets(); ++slot)
    {
        bool used = false;

        for (auto* e : presets->getChildIterator())
            if (e->getTagName().equalsIgnoreCase ("preset") && presetNumberOf (*e) == presetNumber (slot) && ! isDeleted (*e))
                used = true;

        if (! used)
            return slot;
    }

    return -1;
}

void ParamManager::reloadPresetFromFile (const juce::String& fileName)
{
    // revertCurrentPreset runs first, so when the file or the preset is missing the record stays
    // as that call left it.
    revertCurrentPreset();

    if (const auto root = readSettingsRoot (fileName))
    {
        if (auto* presets = findChild (*root, "presets"))
        {
            auto& record = currentRecord();
            const auto number = presetNumber (currentPreset);

            // Every live element with the current number is read in order, so a later one
            // overrides an earlier one.
            for (auto* e : presets->getChildIterator())
            {
                if (e->getTagName().equalsIgnoreCase ("preset") && ! isDeleted (*e) && presetNumberOf (*e) == number)
                {
                    record.name = e->getStringAttribute ("_Name_");
                    readPresetXml (record, *e);
                    // Clearing changed makes the reloaded preset count as unmodified.
                    record.changed = false;
                }
            }
        }
    }

    // The current record is applied even when nothing was read from the file.
    applyRecord (currentRecord(), false, true);
}

} // namespace quelmont::params
