#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <string>
#include <vector>

namespace quelmont
{

class LocalDataPackageReader;

//==============================================================================
/** What an imported package may hold at most; larger ones are refused before anything
    is written. */
struct LocalDataLimits
{
    /** Files and folders, the folders a path implies included. */
    int maxEntries = 10000;
    /** All files together, extracted. */
    juce::int64 maxExtractedBytes = juce::int64 { 256 } << 20;
    /** Names in one path, the file's own included: "a/b/c.txt" is 3 deep. */
    int maxDepth = 16;
};

//==============================================================================
/**
    The file work of the local data manager: the maker folder ("Corvanel" in the
    user's application data, holding "global.conf" and the settings and presets of
    all of the maker's plug-ins) saved to a zip package, replaced by one, or deleted.

    A package is valid when it has a file "global.conf" at its top level. Nothing is
    ever written outside the application-data folder: an import checks every entry
    name and the limits before it extracts anything, checks every entry's data (size
    and CRC-32) as it extracts into a scratch folder of its own, and only then swaps
    the folders, undoing the swap when a step of it fails. The lock file ".lock" is
    never taken from a package. Other processes may work on the same folders; every
    scratch folder is unique to its operation and removed when it ends. Any thread,
    one operation per object at a time.
*/
class LocalDataStore
{
public:
    /** The renames an import swaps the folders with; tests put failing ones in place. */
    struct FolderMoves
    {
        /** Renames from to to in one step; fails when to exists. */
        std::function<juce::Result (const juce::File& from, const juce::File& to)> move;
        /** Swaps two existing folders in one step. */
        std::function<juce::Result (const juce::File& a, const juce::File& b)> exchange;

        /** The system's: renameat2() without replacing, and exchanging. */
        static FolderMoves system();
    };

    /** Works on the maker folder inside the given application-data folder. */
    explicit LocalDataStore (juce::File applicationDataFolder, LocalDataLimits = {}, FolderMoves = FolderMoves::system());

    /** The store of the current user's application data. */
    static LocalDataStore forCurrentUser();

    juce::File getMakerFolder() const       { return base.getChildFile (makerName); }
    /** Holds the maker folder as it was before the last import. */
    juce::File getPreviousFolder() const    { return base.getChildFile (juce::String (makerName) + ".old"); }

    const LocalDataLimits& getLimits() const noexcept      { return limits; }

    /** Whether the maker folder holds "global.conf". */
    bool hasLocalData() const;

    //==============================================================================
    enum class ExportResult
    {
        done,
        noLocalData,   // no "global.conf"
        tooLarge,      // more than an import takes; nothing was written
        writeFailed    // the target is as it was
    };

    /** A file the export left out, by its path in the maker folder, and why. */
    struct LeftOut { juce::String path, reason; };

    struct ExportOutcome
    {
        ExportResult result = ExportResult::writeFailed;
        /** done: the files that are not in the package. */
        std::vector<LeftOut> leftOut;
        /** writeFailed: the system's reason. */
        juce::String reason;
    };

    /** Writes every file of the maker folder that an import takes back, stored
        uncompressed under its path in it, to the zip file; the others are left out and
        listed. The lock file and symbolic links are left out silently. The target is
        replaced only by a complete package. */
    ExportOutcome exportTo (const juce::File& zipFile) const;

    //==============================================================================
    enum class ImportResult
    {
        done,
        unreadable,       // not extracted: unsafe names, or a broken directory or data
        tooLarge,         // over the limits; nothing was extracted
        invalidPackage,   // no "global.conf" at the top level
        writeFailed,      // a file or folder could not be extracted; nothing was changed
        replaceFailed,    // the folders could not be swapped; both are as they were
        stopped           // asked to stop before the swap began; nothing was changed
    };

    struct ImportOutcome
    {
        ImportResult result = ImportResult::unreadable;
        /** done: where the maker folder as it was before now lies, normally "Corvanel.old";
            none when it held no data, and then "Corvanel.old" was left as it was. */
        juce::File previousData;
        /** writeFailed: the file or folder, by its path in the package, or the scratch
            folder by its full path. */
        juce::String failedItem;
        /** writeFailed, replaceFailed: the system's reason. */
        juce::String reason;
        /** writeFailed: for want of room on the disk (or of the user's quota). */
        bool diskFull = false;
    };

    /** Replaces the maker folder by the package's content, all in one step under the
        maker-folder lock, the new folder's own lock file included: other processes see
        the old folder or the new one, never a mix. The folder as it was goes to
        "Corvanel.old", whose previous content is removed only once the new folder is
        in place. shouldStop, when given, is asked between buffers and entries and while
        the lock is busy; once the swap has begun it is finished. */
    ImportOutcome importFrom (const juce::File& zipFile, const std::function<bool()>& shouldStop = {}) const;

    /** Deletes the maker folder with everything in it; false when some of it is left. */
    bool deleteAll() const;

    //==============================================================================
    /** Whether a zip entry's raw name may be extracted: a relative path of UTF-8 names
        separated by "/", without empty, "." or ".." parts, backslashes, colons or NUL,
        and without Windows device names, names ending in a dot or space or names longer
        than 255 bytes. A directory entry ends with one "/". */
    static bool isSafeEntryName (const char* name, size_t numBytes);

    /** Why such a name is refused, in words for the user; empty when it is not. */
    static juce::String whyNameIsRefused (const char* name, size_t numBytes);

    static constexpr const char* makerName = "Corvanel";

private:
    /** A new, empty scratch folder for one operation; error is the errno when it could
        not be made. */
    juce::File createScratchFolder (int& error) const;
    void removeStaleScratchFolder() const;
    /** The directory, the names, the limits and "global.conf", before anything is written. */
    ImportResult checkPackage (LocalDataPackageReader&) const;
    /** Every entry into the scratch folder, its data checked as it goes. */
    ImportOutcome extract (LocalDataPackageReader&, const juce::File& target, const std::function<bool()>& shouldStop) const;
    ImportOutcome replaceMakerFolder (const juce::File& staging, const std::function<bool()>& shouldStop) const;
    juce::Array<juce::File> collectFiles() const;
    /** Why the export leaves out a file it found at path (UTF-8, relative); empty when it does not. */
    juce::String whyFileIsLeftOut (const juce::File&, const std::string& path) const;

    juce::File base;
    LocalDataLimits limits;
    FolderMoves moves;
};

} // namespace quelmont
