#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace quelmont::params
{

class Parameter;
class ParamList;
class MakerFolderLock;

//==============================================================================
/** The maker's folder in the user's application data ("Corvanel"), or the file
    name inside it when name is not empty. */
juce::String getMakerFolderPath (const juce::String& name);

/** Creates the folder and those missing above it, one level at a time from the nearest
    one that exists; false when it still is no folder. A level that another process
    creates at the same moment counts as made (juce::File::createDirectory gives up then). */
bool createFolder (const juce::File& folder);

/** Creates the maker folder when it is missing (createFolder); false when it still is
    no folder. */
bool createMakerFolder();

/** The one text format of every file in the maker folder: XML header, "UTF-8",
    lines wrapped at 255 characters, CR LF line ends. */
juce::XmlElement::TextFormat makeXmlFileFormat();

/** Keeps a copy of a file that exists but could not be read before anything replaces
    it: the file name followed by ".bak", replacing an older copy. */
bool keepBackupCopy (const juce::File& file);

//==============================================================================
/** Why a change of a file in the maker folder did not reach it, as a failed result
    whose message says so in words for the user.

    folderLockFailure is for a MakerFolderLock that was not had: it tells a folder (or
    lock file) that cannot be made from another program holding the lock too long. */
juce::Result folderLockFailure (const MakerFolderLock&);
juce::Result unreadableFileFailure (const juce::File&);
juce::Result writeFailure (const juce::File&);

//==============================================================================
/** What identifies one version of a file on disk: the modification time to the
    nanosecond, the size and the inode. Every write of this code renames a new
    file into place, so two writes within the same second still differ. */
struct FileStamp
{
    juce::int64 modifiedNanoseconds = 0, size = -1, inode = 0;

    static FileStamp of (const juce::File&);
    bool operator== (const FileStamp& o) const noexcept
    {
        return modifiedNanoseconds == o.modifiedNanoseconds && size == o.size && inode == o.inode;
    }
    bool operator!= (const FileStamp& o) const noexcept      { return ! operator== (o); }
};

/** Writes the document next to the file under a temporary name and renames it over
    the file, so no reader ever sees half a file. Fails with writeFailure when the file
    was not written; writtenStamp, when given, gets the stamp of the new file, taken
    before the rename so that it cannot be the stamp of a file another process renamed
    in after it. */
juce::Result writeXmlFileAtomically (const juce::XmlElement& root, const juce::File& file,
                                     FileStamp* writtenStamp = nullptr);

//==============================================================================
/** The process-wide in-memory document of the product settings file. */
juce::CriticalSection& getSettingsDocumentLock();
juce::CriticalSection& getPresetsFileLock();

/** Loads the settings file into the process-wide document (creating the maker folder
    when needed) and gives its full path. True only when the document has the root
    "Corvanel"; a missing file gives an empty "Corvanel" document. */
bool loadSettingsDocument (const juce::String& fileName, juce::String& fullPath);

/** Makes the element the process-wide document, deleting the previous one. */
void setPresetsDocument (std::unique_ptr<juce::XmlElement> root);

/** The document, or null. Use it under the settings-document lock. */
juce::XmlElement* getSettingsDocument();

/** Deletes the document; the last processor of the process calls this. */
void releaseSettingsDocument();

/** Makes the next reload point read the file again; preset writes call it, with the
    presets-file lock held, after changing the file behind the document's back. */
void invalidateSettingsDocument();

/** Incremented after every successful load and every write of the settings file. */
int getSettingsGeneration();

/** In the first section element named section (ignoring case), the attribute key,
    else the attribute alternativeKey. */
bool getSettingAttribute (const juce::XmlElement* document, const juce::String& section,
                          const juce::String& key, const juce::String& alternativeKey, juce::String& value);

//==============================================================================
/**
    One instance's access to the product settings file ("NVQ Quelmont.conf"): reads
    go to the process-wide document, writes go through to the file at once, and the
    document is reloaded whenever the file changed on disk.

    Every change re-reads the file and writes it back under the maker-folder lock
    (MakerFolderLock), so changes made by other processes in between are kept. A
    change that cannot be written (the lock not had in time, an unreadable file, a
    failed write) writes nothing, leaves the document as the file is and fails with
    the reason.

    Lock order: the settings-document lock, the presets-file lock, the maker-folder lock.
*/
class ProductSettings
{
public:
    explicit ProductSettings (juce::String settingsFileName);

    /** Reloads the document when there is none or the file changed since it was loaded. */
    void reloadSettingsIfChanged();

    bool readSetting (const juce::String& section, const juce::String& key,
                      const juce::String& alternativeKey, juce::String& value);
    bool readSetting (const juce::String& section, const juce::String& key, juce::String& value)
    {
        return readSetting (section, key, {}, value);
    }

    /** Sets section/key and writes the file; an equal value leaves the file untouched.
        Fails with the reason when the change could not be written. */
    juce::Result writeSetting (const juce::String& section, const juce::String& key, const juce::String& value);

    /** True once after each load or write of the settings in this process. */
    bool hasSettingsChanged();

    /** The parameter's stops from its stored "snap" setting, else from defaultSpecification. */
    void applySnapSetting (Parameter&, const juce::String& defaultSpecification);

    /** Stores the stops of every parameter that has some and no "snap" setting yet.
        Fails when they were missing and could not be written. */
    juce::Result storeDefaultSnapSettings (const ParamList&);

    const juce::String& getFileName() const noexcept   { return fileName; }
    const juce::String& getFullPath() const noexcept   { return fullPath; }

private:
    /** Under the maker-folder lock: loads the file as it is now, lets change alter a copy
        of the document (it returns whether it did), writes it and makes it the document.
        Both in-process locks held. */
    juce::Result changeDocument (const std::function<bool (juce::XmlElement&)>& change);

    /** Loads the file into the document; both in-process locks held. */
    void loadDocument();

    /** Writes the document and counts the write; both in-process locks held. */
    juce::Result writeDocument (const juce::XmlElement&);

    juce::String fileName, fullPath;
    int lastSeenGeneration = 0;
};

} // namespace quelmont::params
