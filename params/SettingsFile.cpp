/*
 * Keeps one in-memory copy of the product settings file per process and keeps it in step with the
 * file on disk. ProcessSettings holds that document, the stamp of the file version it was loaded
 * from and a generation counter, guarded by two critical sections. ProductSettings reads go to the
 * shared document and reload it when the stamp on disk differs. Every change takes the
 * maker-folder lock, reloads the file, alters a copy, writes it through a temporary file and
 * rename, and only then installs the copy and records its stamp. The generation counts loads and
 * writes so each instance can notice them through hasSettingsChanged.
 */
#include "SettingsFile.h"

#include "MakerFolderLock.h"
#include "ParamList.h"
#include "SafeXml.h"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <vector>

namespace quelmont::params
{

namespace
{
    // Serves both as the folder name under the user's application data and as the root tag a
    // settings document must have.
    const juce::String makerName ("Corvanel");

    struct ProcessSettings
    {
        juce::CriticalSection documentLock, presetsFileLock;
        std::unique_ptr<juce::XmlElement> document;   // guarded by documentLock
        FileStamp loadedStamp;                         // guarded by presetsFileLock
        // Atomic so that hasSettingsChanged can read it without taking either lock.
        std::atomic<int> generation { 0 };
    };

    ProcessSettings& processSettings()
    {
        // A function-local static is built on first use, and C++ makes that first construction
        // thread-safe.
        static ProcessSettings settings;
        return settings;
    }

    // Looks only at direct children of the root, case-insensitively, and returns the first match,
    // or null when none matches.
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

bool createFolder (const juce::File& folder)
{
    std::vector<juce::File> missing;

    // Walks up until a directory exists, collecting the missing levels nearest first: for /a/b/c
    // with only /a present, missing becomes [/a/b/c, /a/b].
    for (auto f = folder; ! f.isDirectory(); f = f.getParentDirectory())
    {
        // A path that is its own parent is the filesystem root; reaching it without finding a
        // directory ends the walk instead of looping.
        if (f == f.getParentDirectory())
            return false;

        missing.push_back (f);
    }

    // Creates the outermost level first. EEXIST is accepted because another process may have made
    // the level in the meantime.
    for (auto f = missing.rbegin(); f != missing.rend(); ++f)
        if (::mkdir (f->getFullPathName().toRawUTF8(), 0777) != 0 && errno != EEXIST)
            return false;

    // mkdir also reports EEXIST for a plain file of that name, so this final check is what refuses
    // a path that is a file.
    return folder.isDirectory();
}

bool createMakerFolder()
{
    return createFolder (juce::File (getMakerFolderPath ({})));
}

juce::XmlElement::TextFormat makeXmlFileFormat()
{
    juce::XmlElement::TextFormat format;
    format.customEncoding = "UTF-8";
    format.lineWrapLength = 255;
    format.newLineChars = "\r\n";
    return format;
}

juce::Result writeXmlFileAtomically (const juce::XmlElement& root, const juce::File& file, FileStamp* writtenStamp)
{
    // The temporary file sits beside the target so the rename stays on one filesystem.
    // TemporaryFile deletes it on scope exit if it is still there.
    juce::TemporaryFile temp (file, juce::TemporaryFile::useHiddenFile);

    {
        // The stream lives in this block so the file is closed before it is stat'ed and renamed.
        juce::FileOutputStream out (temp.getFile());

        if (out.failedToOpen())
            return writeFailure (file);

        root.writeTo (out, makeXmlFileFormat());
        // Flushing before the status check lets a write error, such as a full disk, show up here
        // rather than go unseen.
        out.flush();

        if (out.getStatus().failed())
            return writeFailure (file);
    }

    // The rename keeps inode, size and modification time.
    if (writtenStamp != nullptr)
        *writtenStamp = FileStamp::of (temp.getFile());

    // rename() replaces the target in one step; JUCE's own replace deletes it first.
    if (std::rename (temp.getFile().getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8()) != 0)
        return writeFailure (file);

    return juce::Result::ok();
}

bool keepBackupCopy (const juce::File& file)
{
    return file.copyFileTo (file.getSiblingFile (file.getFileName() + ".bak"));
}

//==============================================================================
juce::Result folderLockFailure (const MakerFolderLock& lock)
{
    const auto folder = getMakerFolderPath ({});

    // The message reports the lock's timeout in whole seconds using integer division, so for
    // example 2500 ms shows as 2.
    if (lock.wasHeldElsewhere())
        return juce::Result::fail ("Another program is using the settings folder " + folder
                                   + " and did not let go of it within "
                                   + juce::String (MakerFolderLock::timeoutMs / 1000) + " seconds.");

    return juce::Result::fail ("The settings folder " + folder + " cannot be created or written to.");
}

juce::Result unreadableFileFailure (const juce::File& file)
{
    return juce::Result::fail ("The file " + file.getFullPathName()
                               + " cannot be read, so it is not overwritten: it may hold presets that would be lost.");
}

juce::Result writeFailure (const juce::File& file)
{
    return juce::Result::fail ("The file " + file.getFullPathName()
                               + " could not be written: the disk may be full or the folder read-only.");
}

FileStamp FileStamp::of (const juce::File& file)
{
    struct stat info;

    // A missing or unreadable file gives the default stamp, which equals the cleared loadedStamp.
    if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return {};

    // The modification time is held in nanoseconds: a time of 1 s plus 5 ns becomes 1000000005.
    return { (juce::int64) info.st_mtim.tv_sec * 1000000000 + (juce::int64) info.st_mtim.tv_nsec,
             (juce::int64) info.st_size, (juce::int64) info.st_ino };
}

//==============================================================================
juce::CriticalSection& getSettingsDocumentLock()   { return processSettings().documentLock; }
juce::CriticalSection& getPresetsFileLock()        { return processSettings().presetsFileLock; }

bool loadSettingsDocument (const juce::String& fileName, juce::String& fullPath)
{
    if (! createMakerFolder())
        return false;

    fullPath = getMakerFolderPath (fileName);
    const juce::File file (fullPath);

    // A missing file yields an empty root document and true, so reads find nothing and the first
    // write creates the file.
    if (! file.existsAsFile())
    {
        setPresetsDocument (std::make_unique<juce::XmlElement> (makerName));
        return true;
    }

    // The parse result is installed even when its root tag is not makerName, and then false is
    // returned. A parse failure leaves no document at all, which makes changeDocument refuse to
    // write.
    auto root = parseUntrustedXml (file);
    const bool loaded = root != nullptr && root->getTagName().equalsIgnoreCase (makerName);
    setPresetsDocument (std::move (root));
    return loaded;
}

void setPresetsDocument (std::unique_ptr<juce::XmlElement> root)
{
    // The old document is deleted under the lock, so readers holding the lock never see a deleted
    // element.
    const juce::ScopedLock sl (getSettingsDocumentLock());
    processSettings().document = std::move (root);
}

juce::XmlElement* getSettingsDocument()
{
    return processSettings().document.get();
}

void releaseSettingsDocument()
{
    // The locks are taken in the documented order (document, then presets file) to avoid deadlock
    // with other paths.
    const juce::ScopedLock sl (getSettingsDocumentLock());
    const juce::ScopedLock pl (getPresetsFileLock());
    processSettings().document.reset();
    processSettings().loadedStamp = {};
}

void invalidateSettingsDocument()
{
    const juce::ScopedLock pl (getPresetsFileLock());
    // After the stamp is cleared, an existing file's stamp no longer matches, so the next reload
    // check reads the file again.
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

    // The key is tried first, then the alternative key, and empty names are skipped. If key is
    // absent and alternativeKey is present, the value comes from alternativeKey.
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

    // The reload is skipped only when a document exists, the path is known and the file's stamp
    // still matches. fullPath is empty until the first load, so the first call always loads.
    if (process.document != nullptr && fullPath.isNotEmpty() && ! juce::File (fullPath).isDirectory()
         && FileStamp::of (juce::File (fullPath)) == process.loadedStamp)
        return;

    loadDocument();
}

void ProductSettings::loadDocument()
{
    auto& process = processSettings();

    // Read the stamp before the contents: a change in between is then seen next time.
    const auto stamp = FileStamp::of (juce::File (getMakerFolderPath (fileName)));

    // A failed load keeps the old stamp and generation, so the mismatch remains and the next check
    // tries again.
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

    // The disk is consulted only when there is no document; otherwise the cached document answers,
    // and freshness relies on reloadSettingsIfChanged calls elsewhere.
    if (getSettingsDocument() == nullptr)
        reloadSettingsIfChanged();

    return getSettingAttribute (getSettingsDocument(), section, key, alternativeKey, value);
}

juce::Result ProductSettings::writeSetting (const juce::String& section, const juce::String& key, const juce::String& value)
{
    const juce::ScopedLock sl (getSettingsDocumentLock());

    juce::String current;
    // When the value is already in the document, the call returns without taking the folder lock
    // or touching the file. Only the primary key is compared.
    if (getSettingsDocument() != nullptr && getSettingAttribute (getSettingsDocument(), section, key, {}, current)
         && current == value)
        return juce::Result::ok();

    const juce::ScopedLock pl (getPresetsFileLock());

    return changeDocument ([&] (juce::XmlElement& document)
    {
        auto* e = findSection (document, section);

        // When the freshly loaded file already holds the value, the lambda returns false and
        // nothing is written.
        if (e == nullptr)
            e = document.createNewChildElement (section);
        else if (e->hasAttribute (key) && e->getStringAttribute (key) == value)
            return false;

        e->setAttribute (key, value);
        return true;
    });
}

juce::Result ProductSettings::changeDocument (const std::function<bool (juce::XmlElement&)>& change)
{
    // The folder lock is held across the whole reload, change and write, so no other process can
    // write in between.
    const MakerFolderLock folderLock;

    if (! folderLock.isLocked())
        return folderLockFailure (folderLock);

    // The document may lag behind the file whatever its stamp says; start from the file.
    loadDocument();
    auto* document = getSettingsDocument();

    // An unreadable file may hold the user's presets: it is never overwritten.
    if (document == nullptr)
        return unreadableFileFailure (juce::File (fullPath));

    // A change the file does not get stays out of the document too: asked again, it
    // must be written again, not found there already.
    auto changed = std::make_unique<juce::XmlElement> (*document);

    // When change reports no alteration, the call succeeds without writing, and the freshly loaded
    // document stays.
    if (! change (*changed))
        return juce::Result::ok();

    const auto written = writeDocument (*changed);

    // The copy becomes the document only once the file holds it.
    if (written)
        setPresetsDocument (std::move (changed));

    return written;
}

juce::Result ProductSettings::writeDocument (const juce::XmlElement& document)
{
    FileStamp written;
    const auto result = writeXmlFileAtomically (document, juce::File (fullPath), &written);

    if (result.failed())
        return result;

    // Our own write: its stamp does not count as a change by others.
    processSettings().loadedStamp = written;
    // Raising the generation makes hasSettingsChanged report this write to every instance in the
    // process.
    ++processSettings().generation;
    return result;
}

bool ProductSettings::hasSettingsChanged()
{
    const auto generation = getSettingsGeneration();

    // Each instance starts at 0: with the generation at 3, the first call returns true and stores
    // 3, and the next returns false.
    if (generation == lastSeenGeneration)
        return false;

    lastSeenGeneration = generation;
    return true;
}

void ProductSettings::applySnapSetting (Parameter& parameter, const juce::String& defaultSpecification)
{
    juce::String specification;

    // A stored setting wins over the default and may sit under the alternative ID.
    if (! readSetting ("snap", parameter.getID(), parameter.getAlternativeID(), specification))
        specification = defaultSpecification;

    parameter.setIncrements (specification);
}

juce::Result ProductSettings::storeDefaultSnapSettings (const ParamList& list)
{
    // True only for a parameter that has stops and has no snap attribute under either of its IDs.
    const auto lacksStops = [&list] (const juce::XmlElement* snap, int i)
    {
        const auto& parameter = list.getAt (i);

        if (parameter.getStops().empty())
            return false;

        const auto alternativeId = parameter.getAlternativeID();

        return snap == nullptr || ! (snap->hasAttribute (parameter.getID())
                                      || (alternativeId.isNotEmpty() && snap->hasAttribute (alternativeId)));
    };

    const juce::ScopedLock sl (getSettingsDocumentLock());
    const juce::ScopedLock pl (getPresetsFileLock());
    // The reload comes first so the check sees the file as it is now.
    reloadSettingsIfChanged();

    // Every construction comes here: only a missing setting needs the folder lock.
    if (auto* document = getSettingsDocument())
    {
        const auto* snap = findSection (*document, "snap");
        bool complete = true;

        // Once one parameter lacks its stops, the && short-circuits and lacksStops is not called
        // for the rest.
        for (int i = 0; i < list.size(); ++i)
            complete = complete && ! lacksStops (snap, i);

        if (complete)
            return juce::Result::ok();
    }

    // The check is repeated on the freshly loaded file, since another process may have added the
    // entries meanwhile.
    return changeDocument ([&] (juce::XmlElement& document)
    {
        auto* snap = findSection (document, "snap");
        bool added = false;

        for (int i = 0; i < list.size(); ++i)
        {
            if (! lacksStops (snap, i))
                continue;

            if (snap == nullptr)
                snap = document.createNewChildElement ("snap");

            const auto& parameter = list.getAt (i);
            // The entry is written under the primary ID, with the parameter's current increments
            // text.
            snap->setAttribute (parameter.getID(), parameter.getIncrementsText());
            added = true;
        }

        return added;
    });
}

} // namespace quelmont::params
