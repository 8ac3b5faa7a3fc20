#pragma once

#include "params/MakerFolderLock.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <string>
#include <vector>

namespace quelmont
{

class FolderHandle;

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
    ever written outside the application-data folder: an import reads the package only
    when it is a regular file, checks every entry name and the limits before it
    extracts anything (in memory that does not grow with the names), checks every
    entry's data (size and CRC-32) as it extracts into a scratch folder of its own,
    following no link at any level, and only then swaps the folders, undoing the swap
    when a step of it fails. The lock file ".lock" is never taken from a package.

    Everything that reads or changes the maker folder does it under the maker-folder
    lock (params::MakerFolderLock), as every writer does. Other processes may work on
    the same folders; every scratch folder is unique to its operation, held by it
    through a lock of its own and removed when it ends, or by a later import or export
    when its process ended first. Local data that a failed step leaves outside its
    place (a copy of its own, "Corvanel.old." and an id) is never removed: the clean-up
    takes only what it can tell is scratch. Any thread, one operation per object at a
    time.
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

    /** Works on the maker folder inside the given application-data folder, waiting at
        most lockWaitMs for the maker-folder lock that another program holds. */
    explicit LocalDataStore (juce::File applicationDataFolder, LocalDataLimits = {}, FolderMoves = FolderMoves::system(),
                             int lockWaitMs = params::MakerFolderLock::timeoutMs);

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
        writeFailed,   // the target is as it was
        locked,        // another program kept the maker-folder lock; nothing was written
        stopped        // asked to stop; nothing was written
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

    /** Writes every regular file of the maker folder that an import takes back, stored
        uncompressed under its path in it, to the zip file, opening each file once and
        never through a link; the others (names an import refuses, pipes, devices) are
        left out and listed. The lock file and symbolic links are left out silently. It
        reads under the maker-folder lock, so it packs the folder as one writer left it.
        The target is replaced only by a complete package. shouldStop, when given, is
        asked between files and buffers and while the lock is busy. */
    ExportOutcome exportTo (const juce::File& zipFile, const std::function<bool()>& shouldStop = {}) const;

    //==============================================================================
    enum class ImportResult
    {
        done,
        unreadable,       // not extracted: not a regular file, unsafe names, or a broken directory or data
        tooLarge,         // over the limits; nothing was extracted
        invalidPackage,   // no "global.conf" at the top level
        writeFailed,      // a file or folder could not be extracted, or the scratch folder was changed; nothing was changed
        replaceFailed,    // the folders could not be swapped; the maker folder is as it was
        stopped           // asked to stop before the swap began; nothing was changed
    };

    struct ImportOutcome
    {
        ImportResult result = ImportResult::unreadable;
        /** done: where the maker folder as it was before now lies, normally "Corvanel.old",
            or a copy of its own when it could not be put there; none when it held no data,
            and then "Corvanel.old" was left as it was. */
        juce::File previousData;
        /** done, replaceFailed: where what "Corvanel.old" held now lies when a failed step
            could not put it back there, a copy of its own; none when it is in its place. */
        juce::File olderCopy;
        /** writeFailed: the file or folder, by its path in the package, or the scratch
            folder by its full path. */
        juce::String failedItem;
        /** writeFailed, replaceFailed: the reason. */
        juce::String reason;
        /** writeFailed: for want of room on the disk (or of the user's quota). */
        bool diskFull = false;
    };

    /** Replaces the maker folder by the package's content, all in one step under the
        maker-folder lock, the new folder's own lock file included and held from before
        the swap to its end: other processes see the old folder or the new one, never a
        mix. The folder as it was goes to "Corvanel.old", whose previous content is
        removed only once the new folder is in place, as are scratch folders that no
        running import holds. shouldStop, when given, is asked for every entry of the
        package's directory, between buffers and entries, and while the lock is busy;
        once the swap has begun it is finished. When a step of the swap fails, the
        folders go back as they were; what cannot go back is kept apart and named in the
        outcome. An exception that leaves the folders as they were goes on up; one that
        leaves something apart gives the outcome that names it. */
    ImportOutcome importFrom (const juce::File& zipFile, const std::function<bool()>& shouldStop = {}) const;

    /** Deletes everything in the maker folder but the lock file, which other processes
        may be waiting for, under the maker-folder lock. giveUp, when given, is asked while
        the lock is busy. Fails, saying why, when some of it is left. */
    juce::Result deleteAll (const std::function<bool()>& giveUp = {}) const;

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
    class ScratchFolder;

    ImportOutcome swapIn (const FolderHandle& applicationData, ScratchFolder&,
                          const std::function<bool()>& shouldStop) const;
    ExportOutcome writePackage (const FolderHandle& maker, const juce::File& zipFile,
                                const std::function<bool()>& shouldStop) const;

    juce::File base;
    LocalDataLimits limits;
    FolderMoves moves;
    int lockWaitMs;
};

} // namespace quelmont
