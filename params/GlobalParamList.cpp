/*
 * Keeps the global settings in step with a file that other processes also write. setFileName
 * records the path and loads it; loadFromFile reads the file, or writes it when missing;
 * saveToFile merges under the folder lock and writes only when something changed; pollFile reloads
 * when the file's stamp changes. storedValues, renewed after every read or write, tells mergeInto
 * which settings this instance changed, and lastStamp tells pollFile of changes made elsewhere.
 */
#include "GlobalParamList.h"

#include "MakerFolderLock.h"
#include "ParameterTypes.h"
#include "SafeXml.h"

namespace quelmont::params
{

namespace
{
    const juce::String rootName ("Corvanel");

    bool isSettingsRoot (const juce::XmlElement* root)
    {
        return root != nullptr && root->getTagName().equalsIgnoreCase (rootName);
    }

    juce::XmlElement* findChild (const juce::XmlElement& root, const juce::String& tag)
    {
        for (auto* e : root.getChildIterator())
            if (e->getTagName().equalsIgnoreCase (tag))
                return e;

        return nullptr;
    }
}

GlobalParamList::GlobalParamList (Clock monotonicClock)
    : ParamList (numSettings),
      clock (monotonicClock ? std::move (monotonicClock) : Clock ([] { return juce::Time::getMillisecondCounterHiRes(); }))
{
    const juce::String noYes ("no|yes");

    set (sliderMode,              std::make_unique<DiscreteParameter> ("sliderMode", "", "", 0, 1, 0, "velocity|linear", 0));
    set (mouseSensitivity,        std::make_unique<DiscreteParameter> ("mouseSensitivity", "", "", 1, 200, 100, "", 0));
    set (useOpenGL,               std::make_unique<DiscreteParameter> ("useOpenGL", "", "", 0, 1, 0, noYes, 0));
    set (checkForUpdate,          std::make_unique<DiscreteParameter> ("checkForUpdate", "", "", 0, 1, 0, noYes, 0));
    set (showUpdateNotifications, std::make_unique<DiscreteParameter> ("showUpdateNotifications", "", "", 0, 1, 0, noYes, 0));
    set (cacheAnalyzedAudioFiles, std::make_unique<DiscreteParameter> ("cacheAnalyzedAudioFiles", "", "", 0, 1, 0, noYes, 0));

    // Records the defaults as stored, so before any file is read each setting counts as unchanged.
    rememberStoredValues();
}

//==============================================================================
void GlobalParamList::setFileName (const juce::String& name)
{
    fileName = name;
    fullPath = getMakerFolderPath (name);

    // Taken before reading, so a change made meanwhile is seen at the next poll; a
    // missing file written now gets the stamp of that write.
    lastStamp = FileStamp::of (juce::File (fullPath));
    loadFromFile (name);
}

void GlobalParamList::loadFromFile (const juce::String& name)
{
    const juce::File file (getMakerFolderPath (name));

    if (! file.existsAsFile())
    {
        saveToFile (name);
        return;
    }

    const auto root = parseUntrustedXml (file);

    // A file whose root is not the settings root leaves every value and stored value as it was.
    if (isSettingsRoot (root.get()))
        takeOver (*root);
}

juce::Result GlobalParamList::saveToFile (const juce::String& name)
{
    // Creates the maker folder; held from reading the file to renaming the new one in,
    // so that what other processes wrote before is merged, not overwritten.
    const MakerFolderLock folderLock;

    if (! folderLock.isLocked())
        return folderLockFailure (folderLock);

    const juce::File file (getMakerFolderPath (name));
    std::unique_ptr<juce::XmlElement> root;

    if (file.existsAsFile())
    {
        root = parseUntrustedXml (file);

        // An unreadable file is replaced below; keep what it held beside it.
        if (! isSettingsRoot (root.get()))
        {
            root.reset();

            // When no backup can be made, nothing is written and the failure is returned, so the
            // unreadable file is kept.
            if (! keepBackupCopy (file))
                return writeFailure (file);
        }
    }

    if (root == nullptr)
        root = std::make_unique<juce::XmlElement> (rootName);

    FileStamp written;

    if (mergeInto (*root))
    {
        if (const auto result = writeXmlFileAtomically (*root, file, &written); result.failed())
            return result;
    }
    else
    {
        written = FileStamp::of (file);   // nobody writes it while the lock is held
    }

    // Only a save to the watched file moves lastStamp, so a save under another name does not hide
    // a change to that file from pollFile.
    if (file.getFullPathName() == fullPath)
        lastStamp = written;

    // Settings other instances changed meanwhile are now this one's too.
    takeOver (*root);
    return juce::Result::ok();
}

juce::Result GlobalParamList::save()
{
    return saveToFile (fileName);
}

void GlobalParamList::pollFile()
{
    const auto now = clock();

    // The first call always checks; after that, with the last poll at 5000 ms, calls up to 5999
    // return and one at 6000 checks.
    if (polledBefore && now - lastPollTime <= 999.0)
        return;

    polledBefore = true;
    lastPollTime = now;

    const auto stamp = FileStamp::of (juce::File (fullPath));

    // A missing file has a stamp too, so a deletion elsewhere counts as a change, and the load
    // that follows writes the file again.
    if (stamp != lastStamp)
    {
        lastStamp = stamp;
        loadFromFile (fileName);
    }
}

//==============================================================================
void GlobalParamList::parseXml (const juce::XmlElement& root)
{
    for (int i = 0; i < size(); ++i)
    {
        auto& setting = getAt (i);

        // Takes the first element whose tag matches the ID, ignoring case; a setting with no
        // element keeps its value.
        if (auto* e = findChild (root, setting.getID()))
            setting.setValueFromText (e->getAllSubText());
    }
}

void GlobalParamList::writeXml (juce::XmlElement& root) const
{
    for (int i = 0; i < size(); ++i)
        if ((getAt (i).getFlags() & ParameterFlags::notGlobal) == 0)
            writeElement (root, i);
}

bool GlobalParamList::mergeInto (juce::XmlElement& root) const
{
    bool changed = false;

    for (int i = 0; i < size(); ++i)
    {
        const auto& setting = getAt (i);

        if ((setting.getFlags() & ParameterFlags::notGlobal) != 0)
            continue;

        auto* e = findChild (root, setting.getID());

        // A setting this instance did not change keeps what the file holds now.
        if (e != nullptr && (setting.getValue() == storedValues[(size_t) i]
                              || e->getAllSubText() == setting.getValueText()))
            continue;

        // Reached when the file lacks the setting, or this instance changed it and the file holds
        // other text; with stored 0, now 0 and "yes" in the file, this is skipped and takeOver
        // then takes yes.
        writeElement (root, i);
        changed = true;
    }

    return changed;
}

void GlobalParamList::writeElement (juce::XmlElement& root, int index) const
{
    const auto& setting = getAt (index);
    auto* e = findChild (root, setting.getID());

    if (e == nullptr)
        e = root.createNewChildElement (setting.getID());

    // Replaces only the text, so any child elements of the setting's element stay.
    e->deleteAllTextElements();
    e->addTextElement (setting.getValueText());
}

void GlobalParamList::takeOver (const juce::XmlElement& root)
{
    parseXml (root);
    // The values parsed from the root become the stored ones, so the next merge sees no change
    // made here.
    rememberStoredValues();
}

void GlobalParamList::rememberStoredValues()
{
    storedValues.clear();

    for (int i = 0; i < size(); ++i)
        storedValues.push_back (getAt (i).getValue());
}

} // namespace quelmont::params
