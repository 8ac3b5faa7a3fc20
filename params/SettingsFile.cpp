#include "SettingsFile.h"

#include "ParamList.h"
#include "SafeXml.h"

#include <cstdio>
#include <sys/stat.h>

namespace quelmont::params
{

namespace
{
    const juce::String makerName ("Corvanel");

    struct ProcessSettings
    {
        juce::CriticalSection documentLock, presetsFileLock;
        std::unique_ptr<juce::XmlElement> document;   // guarded by documentLock
        FileStamp loadedStamp;                         // guarded by presetsFileLock
        std::atomic<int> generation { 0 };
    };

    ProcessSettings& processSettings()
    {
        static ProcessSettings settings;
        return settings;
    }

    juce::XmlElement* findSection (const juce::XmlElement& root, const juce::String& section)
    {
        for (auto* e : root.getChildIterator())
            if (e->getTagName().equalsIgnoreCase (section))
                return e;

        return nullptr;
    }
}

//==============================================================================
juce::String getMakerFolderPath (const juce::String& name)
{
    auto folder = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile (makerName);
    return name.isEmpty() ? folder.getFullPathName() : folder.getChildFile (name).getFullPathName();
}

juce::XmlElement::TextFormat makeXmlFileFormat()
{
    juce::XmlElement::TextFormat format;
    format.customEncoding = "UTF-8";
    format.lineWrapLength = 255;
    format.newLineChars = "\r\n";
    return format;
}

bool writeXmlFileAtomically (const juce::XmlElement& root, const juce::File& file)
{
    juce::TemporaryFile temp (file, juce::TemporaryFile::useHiddenFile);

    {
        juce::FileOutputStream out (temp.getFile());

        if (out.failedToOpen())
            return false;

        root.writeTo (out, makeXmlFileFormat());
        out.flush();

        if (out.getStatus().failed())
            return false;
    }

    // rename() replaces the target in one step; JUCE's own replace deletes it first.
    return std::rename (temp.getFile().getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8()) == 0;
}

bool keepBackupCopy (const juce::File& file)
{
    return file.copyFileTo (file.getSiblingFile (file.getFileName() + ".bak"));
}

FileStamp FileStamp::of (const juce::File& file)
{
    struct stat info;

    if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return {};

    return { (juce::int64) info.st_mtim.tv_sec * 1000000000 + (juce::int64) info.st_mtim.tv_nsec,
             (juce::int64) info.st_size, (juce::int64) info.st_ino };
}

//==============================================================================
juce::CriticalSection& getSettingsDocumentLock()   { return processSettings().documentLock; }
juce::CriticalSection& getPresetsFileLock()        { return processSettings().presetsFileLock; }

bool loadSettingsDocument (const juce::String& fileName, juce::String& fullPath)
{
    const juce::File folder (getMakerFolderPath ({}));

    if (! folder.isDirectory() && ! folder.createDirectory())
        return false;

    fullPath = getMakerFolderPath (fileName);
    const juce::File file (fullPath);

    if (! file.existsAsFile())
    {
        setPresetsDocument (std::make_unique<juce::XmlElement> (makerName));
        return true;
    }

    auto root = parseUntrustedXml (file);
    const bool loaded = root != nullptr && root->getTagName().equalsIgnoreCase (makerName);
    setPresetsDocument (std::move (root));
    return loaded;
}

void setPresetsDocument (std::unique_ptr<juce::XmlElement> root)
{
    const juce::ScopedLock sl (getSettingsDocumentLock());
    processSettings().document = std::move (root);
}

juce::XmlElement* getSettingsDocument()
{
    return processSettings().document.get();
}

void releaseSettingsDocument()
{
    const juce::ScopedLock sl (getSettingsDocumentLock());
    const juce::ScopedLock pl (getPresetsFileLock());
    processSettings().document.reset();
    processSettings().loadedStamp = {};
}

void invalidateSettingsDocument()
{
    const juce::ScopedLock pl (getPresetsFileLock());
    processSettings().loadedStamp = {};
}

int getSettingsGeneration()
{
    return processSettings().generation.load();
}

bool getSettingAttribute (const juce::XmlElement* document, const juce::String& section,
                          const juce::String& key, const juce::String& alternativeKey, juce::String& value)
{
    if (document == nullptr)
        return false;

    auto* e = findSection (*document, section);

    if (e == nullptr)
        return false;

    for (auto& name : { key, alternativeKey })
    {
        if (name.isNotEmpty() && e->hasAttribute (name))
        {
            value = e->getStringAttribute (name);
            return true;
        }
    }

    return false;
}

//==============================================================================
ProductSettings::ProductSettings (juce::String settingsFileName)
    : fileName (std::move (settingsFileName))
{
}

void ProductSettings::reloadSettingsIfChanged()
{
    auto& process = processSettings();
    const juce::ScopedLock sl (getSettingsDocumentLock());
    const juce::ScopedLock pl (getPresetsFileLock());

    if (process.document != nullptr && fullPath.isNotEmpty() && ! juce::File (fullPath).isDirectory()
         && FileStamp::of (juce::File (fullPath)) == process.loadedStamp)
        return;

    // Read the stamp before the contents: a change in between is then seen next time.
    const auto stamp = FileStamp::of (juce::File (getMakerFolderPath (fileName)));

    if (loadSettingsDocument (fileName, fullPath))
    {
        process.loadedStamp = stamp;
        ++process.generation;
    }
}

bool ProductSettings::readSetting (const juce::String& section, const juce::String& key,
                                   const juce::String& alternativeKey, juce::String& value)
{
    const juce::ScopedLock sl (getSettingsDocumentLock());

    if (getSettingsDocument() == nullptr)
        reloadSettingsIfChanged();

    return getSettingAttribute (getSettingsDocument(), section, key, alternativeKey, value);
}

void ProductSettings::writeSetting (const juce::String& section, const juce::String& key, const juce::String& value)
{
    const juce::ScopedLock sl (getSettingsDocumentLock());

    juce::String current;
    if (getSettingsDocument() != nullptr && getSettingAttribute (getSettingsDocument(), section, key, {}, current)
         && current == value)
        return;

    // Held across reload and write, so nothing written meanwhile is overwritten.
    const juce::ScopedLock pl (getPresetsFileLock());
    reloadSettingsIfChanged();

    auto* document = getSettingsDocument();

    if (document == nullptr)
        return;

    auto* e = findSection (*document, section);

    if (e == nullptr)
        e = document->createNewChildElement (section);

    e->setAttribute (key, value);
    writeDocument (*document);
}

void ProductSettings::writeDocument (const juce::XmlElement& document)
{
    const juce::File file (fullPath);

    if (writeXmlFileAtomically (document, file))
    {
        // Our own write: take its stamp, so it does not count as a change by others.
        processSettings().loadedStamp = FileStamp::of (file);
        ++processSettings().generation;
    }
}

bool ProductSettings::hasSettingsChanged()
{
    const auto generation = getSettingsGeneration();

    if (generation == lastSeenGeneration)
        return false;

    lastSeenGeneration = generation;
    return true;
}

void ProductSettings::applySnapSetting (Parameter& parameter, const juce::String& defaultSpecification)
{
    juce::String specification;

    if (! readSetting ("snap", parameter.getID(), parameter.getAlternativeID(), specification))
        specification = defaultSpecification;

    parameter.setIncrements (specification);
}

void ProductSettings::storeDefaultSnapSettings (const ParamList& list)
{
    const juce::ScopedLock sl (getSettingsDocumentLock());
    const juce::ScopedLock pl (getPresetsFileLock());
    reloadSettingsIfChanged();

    auto* document = getSettingsDocument();

    if (document == nullptr)
        return;

    auto* snap = findSection (*document, "snap");
    bool added = false;

    for (int i = 0; i < list.size(); ++i)
    {
        const auto& parameter = list.getAt (i);

        if (parameter.getStops().empty())
            continue;

        const auto alternativeId = parameter.getAlternativeID();

        if (snap != nullptr && (snap->hasAttribute (parameter.getID())
                                 || (alternativeId.isNotEmpty() && snap->hasAttribute (alternativeId))))
            continue;

        if (snap == nullptr)
            snap = document->createNewChildElement ("snap");

        snap->setAttribute (parameter.getID(), parameter.getIncrementsText());
        added = true;
    }

    if (added)
        writeDocument (*document);
}

} // namespace quelmont::params
