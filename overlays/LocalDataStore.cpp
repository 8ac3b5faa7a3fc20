#include "LocalDataStore.h"
#include "DescriptorInputStream.h"
#include "FolderHandle.h"
#include "LocalDataPackageReader.h"
#include "LocalDataPackageWriter.h"

#include "params/MakerFolderLock.h"
#include "params/SafeXml.h"
#include "params/SettingsFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quelmont
{

namespace
{
    constexpr const char* settingsFileName = "global.conf";

    /** Names that Windows opens as devices whatever the folder or extension ("NUL.txt"). */
    bool isWindowsDeviceName (const juce::String& part)
    {
        static const juce::StringArray devices { "CON", "PRN", "AUX", "NUL",
                                                 "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7", "COM8", "COM9",
                                                 "LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9" };

        return devices.contains (part.upToFirstOccurrenceOf (".", false, false).trimEnd(), true);
    }

    // The longest name the file systems here take.
    constexpr int maxPartBytes = 255;

    const std::string lockFileName (params::MakerFolderLock::fileName);

    /** The lock file, or anything below a folder of that name: never taken from a package. */
    bool isLockEntry (const std::string& name)
    {
        return name.compare (0, lockFileName.size(), lockFileName) == 0
            && (name.size() == lockFileName.size() || name[lockFileName.size()] == '/');
    }

    //==============================================================================
    // Next to the maker folder, each with a unique id: the scratch folder of an import,
    // "Corvanel.temp."; a copy of local data kept apart, "Corvanel.old." (the older copy
    // while a swap runs, or what a failed step could not put back); and the older copy
    // once a swap no longer needs it, "Corvanel.discarded.". Only scratch folders and
    // discarded copies are ever cleaned up.
    std::string scratchPrefix()         { return std::string (LocalDataStore::makerName) + ".temp."; }
    std::string keptApartPrefix()       { return std::string (LocalDataStore::makerName) + ".old."; }
    std::string discardedPrefix()       { return std::string (LocalDataStore::makerName) + ".discarded."; }
    std::string uniqueName (const std::string& prefix)     { return prefix + juce::Uuid().toString().toStdString(); }

    /** What the lock file of a scratch folder holds until the folder is swapped in: a
        folder of that name holding anything else (the maker folder as it was, which a
        failed swap left there) is never the clean-up's. A package never brings ".lock",
        and the maker folder's is empty. */
    constexpr char scratchMark[] = "scratch folder of an import\n";
    constexpr size_t scratchMarkSize = sizeof (scratchMark) - 1;

    bool holdsScratchMark (const Descriptor& lockFile)
    {
        struct stat info;
        char bytes[scratchMarkSize + 1];

        return ::fstat (lockFile.get(), &info) == 0 && S_ISREG (info.st_mode) && info.st_size == (off_t) scratchMarkSize
            && ::pread (lockFile.get(), bytes, sizeof (bytes), 0) == (ssize_t) scratchMarkSize
            && std::memcmp (bytes, scratchMark, scratchMarkSize) == 0;
    }

    /** An earlier version's one scratch folder. */
    std::string fixedScratchName()      { return std::string (LocalDataStore::makerName) + ".temp"; }

    bool isUniqueName (const std::string& name, const std::string& prefix)
    {
        constexpr size_t idLength = 32;   // juce::Uuid::toString()

        return name.size() == prefix.size() + idLength && name.compare (0, prefix.size(), prefix) == 0
            && std::all_of (name.begin() + (long) prefix.size(), name.end(),
                            [] (char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
    }

    juce::String textOf (const std::string& utf8)
    {
        return juce::String::fromUTF8 (utf8.data(), (int) utf8.size());
    }

    //==============================================================================
    /** The files and folders that entry names make, as a tree of single names: a name is
        kept once however many paths lie in it, and a path is taken apart as it is added,
        so the tree grows with the number of files and folders it holds, never with the
        length or depth of the names. It stops taking paths at the first one past a limit. */
    class PathTree
    {
    public:
        static constexpr int top = -1;

        PathTree (int maxNodes, int maxDepthOfPaths) : maxSize (maxNodes), maxDepth (maxDepthOfPaths) {}

        enum class Added { ok, conflict, tooDeep, tooMany };

        /** Adds a checked name ("a/b/c.txt", or "a/b/" for a folder) with the folders it
            lies in; node receives its last part. A file where a folder must be, or the
            other way round, is a conflict; the same file twice is not. */
        Added add (const std::string& name, int& node)
        {
            const auto isFolder = name.back() == '/';
            const auto end = isFolder ? name.size() - 1 : name.size();

            if (1 + std::count (name.begin(), name.begin() + (long) end, '/') > maxDepth)
                return Added::tooDeep;

            auto parent = top;

            for (size_t start = 0;;)
            {
                const auto slash = std::min (name.find ('/', start), end);
                const auto last = slash == end;
                const auto folder = ! last || isFolder;
                auto key = std::make_pair (parent, name.substr (start, slash - start));

                if (const auto found = children.find (key); found != children.end())
                {
                    if (nodes[(size_t) found->second].isFolder != folder)
                        return Added::conflict;

                    parent = found->second;
                }
                else
                {
                    if ((int) nodes.size() >= maxSize)
                        return Added::tooMany;

                    const auto inserted = children.emplace (std::move (key), (int) nodes.size()).first;
                    nodes.push_back ({ parent, folder, &inserted->first.second });
                    parent = inserted->second;
                }

                if (last)
                    break;

                start = slash + 1;
            }

            node = parent;
            return Added::ok;
        }

        bool holdsFile (const std::string& topLevelName) const
        {
            const auto found = children.find ({ top, topLevelName });
            return found != children.end() && ! nodes[(size_t) found->second].isFolder;
        }

        int parentOf (int node) const                       { return nodes[(size_t) node].parent; }
        const std::string& nameOf (int node) const          { return *nodes[(size_t) node].name; }

        /** Its path from the top, for the user. */
        juce::String pathOf (int node) const
        {
            juce::String path;

            for (; node != top; node = parentOf (node))
                path = textOf (nameOf (node)) + (path.isEmpty() ? juce::String() : "/" + path);

            return path;
        }

    private:
        struct Node
        {
            int parent;
            bool isFolder;
            const std::string* name;   // the key in children, which stays where it is
        };

        std::map<std::pair<int, std::string>, int> children;
        std::vector<Node> nodes;
        int maxSize, maxDepth;
    };

    //==============================================================================
    LocalDataStore::ImportOutcome writeFailure (const juce::String& item, const juce::String& reason, int error = 0)
    {
        LocalDataStore::ImportOutcome outcome;
        outcome.result = LocalDataStore::ImportResult::writeFailed;
        outcome.failedItem = item;
        outcome.reason = reason;
        outcome.diskFull = error == ENOSPC || error == EDQUOT;
        return outcome;
    }

    LocalDataStore::ImportOutcome writeFailure (const juce::String& item, int error)
    {
        return writeFailure (item, std::strerror (error), error);
    }

    bool writeAll (const Descriptor& file, const void* data, size_t size, int& error)
    {
        for (auto* p = static_cast<const char*> (data); size > 0;)
        {
            const auto n = ::write (file.get(), p, size);

            if (n < 0 && errno == EINTR)
                continue;

            if (n <= 0)
            {
                error = n < 0 ? errno : EIO;
                return false;
            }

            p += n;
            size -= (size_t) n;
        }

        return true;
    }

    /** The folders of the path extracted last, kept open for the next entry, each made
        and opened relative to the one above it. */
    class OpenPath
    {
    public:
        explicit OpenPath (const FolderHandle& topFolder) : topOfPath (topFolder) {}

        /** The open folder of the node (the top for PathTree::top), made when missing; null
            with the error and the node that failed. */
        const FolderHandle* open (const PathTree& tree, int folderNode, int& error, int& failedNode)
        {
            std::vector<int> wanted;

            for (auto n = folderNode; n != PathTree::top; n = tree.parentOf (n))
                wanted.insert (wanted.begin(), n);

            size_t same = 0;

            while (same < chain.size() && same < wanted.size() && chain[same].first == wanted[same])
                ++same;

            chain.erase (chain.begin() + (long) same, chain.end());

            for (auto i = same; i < wanted.size(); ++i)
            {
                auto folder = (i == 0 ? topOfPath : chain[i - 1].second).makeFolder (tree.nameOf (wanted[i]), error);

                if (! folder.isOpen())
                {
                    failedNode = wanted[i];
                    return nullptr;
                }

                chain.emplace_back (wanted[i], std::move (folder));
            }

            return chain.empty() ? &topOfPath : &chain.back().second;
        }

    private:
        const FolderHandle& topOfPath;
        std::vector<std::pair<int, FolderHandle>> chain;
    };

    //==============================================================================
    /**
        Scratch folders of imports whose process ended before they did, and older copies
        that a swap discarded and did not get to remove. They are looked for under the
        maker-folder lock, so no swap is under way. A scratch folder counts only when its
        own lock can be taken, which its import holds from the moment it made the folder
        to its end, and when that lock still says it is scratch: the maker folder as it
        was, which a failed swap may leave under the same name, is not. The lock is then
        kept until the folder is gone, so no other import takes the folder meanwhile.
        Copies kept apart ("Corvanel.old." and an id) are never taken.
    */
    class StaleFolders
    {
    public:
        void find (const FolderHandle& applicationData)
        {
            std::vector<std::string> names;
            int error = 0;

            if (! applicationData.listNames (names, error))
                return;

            for (auto& name : names)
            {
                if (name == fixedScratchName() || isUniqueName (name, discardedPrefix()))
                {
                    found.push_back ({ std::move (name), {} });
                }
                else if (isUniqueName (name, scratchPrefix()))
                {
                    const auto folder = applicationData.openFolder (name, error);

                    if (! folder.isOpen())
                        continue;

                    // A folder whose import has not yet made its lock gets one here, and nothing
                    // was extracted into it; the import then leaves it.
                    Descriptor lock (::openat (folder.get(), lockFileName.c_str(),
                                               O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
                    const auto madeHere = lock.isOpen();

                    if (! madeHere)
                        lock = Descriptor (::openat (folder.get(), lockFileName.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));

                    if (lock.isOpen() && ::flock (lock.get(), LOCK_EX | LOCK_NB) == 0 && (madeHere || holdsScratchMark (lock)))
                        found.push_back ({ std::move (name), std::move (lock) });
                }
            }
        }

        /** Removes them, outside the maker-folder lock; asked to stop, it leaves the rest
            for the next time. */
        void remove (const FolderHandle& applicationData, const std::function<bool()>& shouldStop)
        {
            for (const auto& stale : found)
                if (! (shouldStop && shouldStop()))
                    applicationData.remove (stale.name, shouldStop);

            found.clear();
        }

    private:
        struct Stale
        {
            std::string name;
            Descriptor lock;
        };

        std::vector<Stale> found;
    };

    //==============================================================================
    using Entry = LocalDataPackageReader::Entry;
    using CopyResult = LocalDataPackageReader::CopyResult;

    /** The directory, the names, the limits and "global.conf", before anything is written:
        each entry as it is read, stopping at the first one that is refused. nodes receives
        each entry's place in the tree, -1 for one that is never written. */
    LocalDataStore::ImportResult checkPackage (LocalDataPackageReader& package, const LocalDataLimits& limits,
                                               PathTree& tree, std::vector<int>& nodes,
                                               const std::function<bool()>& shouldStop)
    {
        using Result = LocalDataStore::ImportResult;
        auto verdict = Result::done;
        juce::int64 bytes = 0;

        const auto check = [&] (const Entry& entry, const std::string& name)
        {
            const auto refuse = [&verdict] (Result r) { verdict = r; return false; };

            if (shouldStop && shouldStop())
                return refuse (Result::stopped);

            if (entry.isSymbolicLink || ! LocalDataStore::isSafeEntryName (name.data(), name.size()))
                return refuse (Result::unreadable);

            // Read and checked all the same, but never written.
            bytes += entry.size;

            if (bytes > limits.maxExtractedBytes)
                return refuse (Result::tooLarge);

            auto node = PathTree::top;

            if (! isLockEntry (name))
            {
                switch (tree.add (name, node))
                {
                    case PathTree::Added::ok:           break;
                    case PathTree::Added::conflict:     return refuse (Result::unreadable);   // a file where a folder must be
                    case PathTree::Added::tooDeep:
                    case PathTree::Added::tooMany:      return refuse (Result::tooLarge);
                }
            }

            nodes.push_back (node);
            return true;
        };

        const auto maxNameBytes = (size_t) limits.maxDepth * (maxPartBytes + 1);

        switch (package.readDirectory (limits.maxEntries, maxNameBytes, check))
        {
            case LocalDataPackageReader::Status::ok:                break;
            case LocalDataPackageReader::Status::noArchive:         return Result::invalidPackage;
            case LocalDataPackageReader::Status::broken:            return Result::unreadable;
            case LocalDataPackageReader::Status::tooManyEntries:    return Result::tooLarge;
            case LocalDataPackageReader::Status::refused:           return verdict;
        }

        return tree.holdsFile (settingsFileName) ? Result::done : Result::invalidPackage;
    }

    /** Every entry into the scratch folder, its data checked as it goes, each folder and
        file made relative to the one above it. */
    LocalDataStore::ImportOutcome extract (LocalDataPackageReader& package, const PathTree& tree,
                                           const std::vector<int>& nodes, const FolderHandle& target,
                                           const std::function<bool()>& shouldStop)
    {
        const auto ignore = [] (const void*, size_t) { return true; };
        const auto& entries = package.getEntries();
        jassert (entries.size() == nodes.size());

        LocalDataStore::ImportOutcome outcome;
        OpenPath path (target);

        for (size_t i = 0; i < entries.size(); ++i)
        {
            if (shouldStop && shouldStop())
            {
                outcome.result = LocalDataStore::ImportResult::stopped;
                return outcome;
            }

            const auto& entry = entries[i];
            const auto node = nodes[i];
            CopyResult copied;

            if (node == PathTree::top)
            {
                copied = package.copyEntry (entry, ignore, shouldStop);
            }
            else
            {
                int error = 0, failed = node;
                const auto* folder = path.open (tree, entry.isFolder ? node : tree.parentOf (node), error, failed);

                if (folder == nullptr)
                    return writeFailure (tree.pathOf (failed), error);

                if (entry.isFolder)
                {
                    copied = package.copyEntry (entry, ignore, shouldStop);
                }
                else
                {
                    auto out = folder->createFile (tree.nameOf (node), error);

                    if (! out.isOpen())
                        return writeFailure (tree.pathOf (node), error);

                    copied = package.copyEntry (entry, [&out, &error] (const void* data, size_t size)
                                                       { return writeAll (out, data, size, error); },
                                                shouldStop);

                    if (copied == CopyResult::ok && ! out.close())
                    {
                        error = errno;
                        copied = CopyResult::sinkFailed;
                    }

                    if (copied == CopyResult::sinkFailed)
                        return writeFailure (tree.pathOf (node), error);
                }
            }

            if (copied == CopyResult::stopped)
                outcome.result = LocalDataStore::ImportResult::stopped;

            if (copied != CopyResult::ok)
                return outcome;   // unreadable, or stopped
        }

        outcome.result = LocalDataStore::ImportResult::done;
        return outcome;
    }

    //==============================================================================
    /** The files an export takes, read from the maker folder relative to each folder and
        written to the package as they are found. */
    class ExportWalk
    {
    public:
        ExportWalk (const LocalDataLimits& l, LocalDataPackageWriter& w, std::vector<LocalDataStore::LeftOut>& lo,
                    const struct stat& packageFile, const std::function<bool()>& stop)
            : limits (l), writer (w), leftOut (lo), package (packageFile), shouldStop (stop),
              tree (l.maxEntries, l.maxDepth)
        {
        }

        /** Takes what the folder holds, depth names deep; done, or why it cannot go on. */
        LocalDataStore::ExportResult walk (const FolderHandle& folder, const std::string& prefix, int depth)
        {
            using Result = LocalDataStore::ExportResult;
            std::vector<std::string> names;
            int error = 0;

            if (! folder.listNames (names, error))
            {
                leaveOut (prefix, "it could not be read");
                return depth == 0 ? Result::noLocalData : Result::done;
            }

            for (const auto& name : names)
            {
                if (shouldStop && shouldStop())
                    return Result::stopped;

                const auto path = prefix + name;
                struct stat info;

                // Gone meanwhile, a link, or the lock file: nothing to say.
                if (! folder.statChild (name, info) || S_ISLNK (info.st_mode)
                     || (depth == 0 && name == lockFileName && ! S_ISDIR (info.st_mode)))
                    continue;

                if (S_ISDIR (info.st_mode))
                {
                    // Deep enough to find the files past the limit, and to name them.
                    if (depth + 1 > limits.maxDepth)
                    {
                        leaveOut (path + "/", "what it holds lies more than " + juce::String (limits.maxDepth - 1) + " folders deep");
                        continue;
                    }

                    const auto child = folder.openFolder (name, error);

                    if (! child.isOpen())
                    {
                        leaveOut (path + "/", "it could not be read");
                        continue;
                    }

                    if (const auto r = walk (child, path + "/", depth + 1); r != Result::done)
                        return r;

                    continue;
                }

                if (const auto r = takeFile (folder, name, path, depth + 1, info); r != Result::done)
                    return r;
            }

            return Result::done;
        }

    private:
        LocalDataStore::ExportResult takeFile (const FolderHandle& folder, const std::string& name,
                                               const std::string& path, int depth, const struct stat& info)
        {
            using Result = LocalDataStore::ExportResult;

            if (Descriptor::isSameFile (info, package))
                return Result::done;   // the package being written, chosen inside the maker folder

            if (auto reason = whyLeftOut (path, depth); reason.isNotEmpty())
            {
                leaveOut (path, reason);
                return Result::done;
            }

            int error = 0;
            auto file = folder.openFileForReading (name, error);

            if (! file.isOpen())
            {
                leaveOut (path, error == EINVAL ? notAFile() : juce::String ("it could not be read"));
                return Result::done;
            }

            int node = 0;

            if (tree.add (path, node) != PathTree::Added::ok)
                return Result::tooLarge;

            DescriptorInputStream in (std::move (file));

            switch (writer.addEntry (path, juce::Time ((juce::int64) info.st_mtime * 1000), in,
                                     limits.maxExtractedBytes - writer.getDataSize(), shouldStop))
            {
                case LocalDataPackageWriter::Result::ok:            return Result::done;
                case LocalDataPackageWriter::Result::readFailed:    leaveOut (path, "it could not be read"); return Result::done;
                case LocalDataPackageWriter::Result::writeFailed:   return Result::writeFailed;
                case LocalDataPackageWriter::Result::tooLarge:      return Result::tooLarge;
                case LocalDataPackageWriter::Result::stopped:       return Result::stopped;
            }

            return Result::writeFailed;
        }

        /** Why a regular file at path (UTF-8, relative, depth names) is left out; empty when it is not. */
        juce::String whyLeftOut (const std::string& path, int depth) const
        {
            if (auto reason = LocalDataStore::whyNameIsRefused (path.data(), path.size()); reason.isNotEmpty())
                return reason;

            if (isLockEntry (path))
                return "the import keeps the place of the lock file \".lock\" for its own";

            if (depth > limits.maxDepth)
                return "it lies more than " + juce::String (limits.maxDepth - 1) + " folders deep";

            return {};
        }

        static juce::String notAFile()      { return "it is not a regular file but a pipe, a socket or a device"; }

        void leaveOut (const std::string& path, const juce::String& reason)
        {
            if (! path.empty())
                leftOut.push_back ({ textOf (path), reason });
        }

        const LocalDataLimits& limits;
        LocalDataPackageWriter& writer;
        std::vector<LocalDataStore::LeftOut>& leftOut;
        const struct stat& package;
        const std::function<bool()>& shouldStop;
        PathTree tree;
    };
}

//==============================================================================
/** The folder an import extracts into, next to the maker folder, with a lock file of
    its own held from the moment it is made to the end of the swap: other imports see
    it in use, and once swapped in it is the new maker folder's lock. The lock file
    holds the scratch mark until the folder is about to be swapped in. Removed at the
    end, by its own descriptor, unless it became the maker folder. */
class LocalDataStore::ScratchFolder
{
public:
    explicit ScratchFolder (const FolderHandle& applicationData) : parent (applicationData) {}

    ~ScratchFolder()
    {
        if (swappedIn || ! folder.isOpen())
            return;

        try
        {
            remove();
        }
        catch (...)
        {
            // What is left is an unheld scratch folder, which the next import removes.
        }
    }

    /** Makes the folder and takes its lock; error is the errno when it cannot. */
    bool make (int& error)
    {
        // A clean-up of another import may take a folder in the moment before its lock is
        // made or taken; that one is left to it and another is made.
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            name = uniqueName (scratchPrefix());

            if (::mkdirat (parent.get(), name.c_str(), 0755) != 0)
            {
                error = errno;
                return false;
            }

            folder = parent.openFolder (name, error);

            if (! folder.isOpen())
                return false;

            lock = Descriptor (::openat (folder.get(), lockFileName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));

            // Marked before it is locked: a clean-up that takes the lock first finds it
            // marked and removes the folder, or unmarked and lets it go again.
            if (lock.isOpen() && ! writeAll (lock, scratchMark, scratchMarkSize, error))
                return false;

            if (lock.isOpen() && ::flock (lock.get(), LOCK_EX | LOCK_NB) == 0)
                return true;

            if ((lock.isOpen() && errno != EWOULDBLOCK) || (! lock.isOpen() && errno != EEXIST))
            {
                error = errno;
                return false;
            }

            lock = {};
            folder = {};
        }

        error = EBUSY;
        return false;
    }

    const std::string& getName() const noexcept     { return name; }
    const FolderHandle& getFolder() const noexcept  { return folder; }

    /** Whether its name still holds the folder made here, and that its own lock file. */
    bool isUnchanged() const
    {
        struct stat made, named, held, lockAtName;

        return folder.stat (made) && parent.statChild (name, named) && Descriptor::isSameFile (made, named)
            && ::fstat (lock.get(), &held) == 0 && folder.statChild (lockFileName, lockAtName)
            && Descriptor::isSameFile (held, lockAtName);
    }

    /** Clears the scratch mark before the folder is swapped in: whatever becomes of it
        afterwards, it is local data, never a clean-up's. */
    bool unmark (int& error)
    {
        if (::ftruncate (lock.get(), 0) == 0)
            return true;

        error = errno;
        return false;
    }

    /** Once it is the maker folder it is never removed. */
    void setSwappedIn (bool isMakerFolder) noexcept     { swappedIn = isMakerFolder; }
    bool isSwappedIn() const noexcept                   { return swappedIn; }

    void unlock() noexcept                              { lock.close(); }

private:
    void remove()
    {
        folder.removeContent ({}, {});
        struct stat made, named;

        // The name may hold something else by now, which is not this folder's to remove.
        if (folder.stat (made) && parent.statChild (name, named) && Descriptor::isSameFile (made, named))
            ::unlinkat (parent.get(), name.c_str(), AT_REMOVEDIR);
    }

    const FolderHandle& parent;
    std::string name;
    FolderHandle folder;
    Descriptor lock;
    bool swappedIn = false;
};

//==============================================================================
LocalDataStore::FolderMoves LocalDataStore::FolderMoves::system()
{
    const auto rename = [] (const juce::File& from, const juce::File& to, unsigned int flags)
    {
        if (::renameat2 (AT_FDCWD, from.getFullPathName().toRawUTF8(), AT_FDCWD, to.getFullPathName().toRawUTF8(), flags) == 0)
            return juce::Result::ok();

        // Some file systems (network shares among them) cannot do either in one step.
        return juce::Result::fail (errno == EINVAL ? juce::String ("the file system cannot swap folders in one step")
                                                   : juce::String (std::strerror (errno)));
    };

    return { [rename] (const juce::File& from, const juce::File& to) { return rename (from, to, RENAME_NOREPLACE); },
             [rename] (const juce::File& a, const juce::File& b) { return rename (a, b, RENAME_EXCHANGE); } };
}

LocalDataStore::LocalDataStore (juce::File applicationDataFolder, LocalDataLimits l, FolderMoves m, int lockWait)
    : base (std::move (applicationDataFolder)), limits (l), moves (std::move (m)), lockWaitMs (lockWait)
{
}

LocalDataStore LocalDataStore::forCurrentUser()
{
    return LocalDataStore (juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory));
}

bool LocalDataStore::hasLocalData() const
{
    return getMakerFolder().getChildFile (settingsFileName).existsAsFile();
}

juce::Result LocalDataStore::deleteAll (const std::function<bool()>& giveUp) const
{
    const auto maker = getMakerFolder();

    if (! maker.isDirectory())
        return juce::Result::ok();

    const params::MakerFolderLock lock (maker, giveUp, lockWaitMs);

    if (! lock.isLocked())
        return juce::Result::fail (lock.wasHeldElsewhere() ? "another program keeps the local data locked"
                                                           : "its lock file could not be made");

    int error = 0;
    const auto folder = FolderHandle::open (maker, error);

    if (! folder.isOpen())
        return juce::Result::fail (std::strerror (error));

    if (! folder.removeContent ([] (const std::string& name) { return name == lockFileName; }, {}))
        return juce::Result::fail ("some of it could not be removed");

    return juce::Result::ok();
}

//==============================================================================
bool LocalDataStore::isSafeEntryName (const char* name, size_t numBytes)
{
    return whyNameIsRefused (name, numBytes).isEmpty();
}

juce::String LocalDataStore::whyNameIsRefused (const char* name, size_t numBytes)
{
    if (numBytes == 0 || name[0] == '/')
        return "the path is not relative";

    if (! params::isStrictUtf8 (name, numBytes))
        return "the name is not UTF-8";

    // Backslashes would become separators on Windows, colons name drives and streams.
    for (size_t i = 0; i < numBytes; ++i)
        if (name[i] == '\0' || name[i] == '\\' || name[i] == ':')
            return "the name holds \\, : or NUL, which Windows reads as folders or drives";

    const auto isDirectory = name[numBytes - 1] == '/';
    const auto parts = juce::StringArray::fromTokens (juce::String::fromUTF8 (name, (int) (isDirectory ? numBytes - 1 : numBytes)),
                                                      "/", {});

    for (const auto& part : parts)
    {
        if (part.isEmpty() || part == "." || part == "..")
            return "the path has an empty, \".\" or \"..\" part";

        if (isWindowsDeviceName (part))
            return "\"" + part + "\" is a device name on Windows";

        // Windows silently drops them, so the file would come back under another name.
        if (part.endsWithChar ('.') || part.endsWithChar (' '))
            return "the name ends with a dot or a space";

        if (part.getNumBytesAsUTF8() > maxPartBytes)
            return "a name is longer than 255 bytes";
    }

    return {};
}

//==============================================================================
LocalDataStore::ExportOutcome LocalDataStore::exportTo (const juce::File& zipFile, const std::function<bool()>& shouldStop) const
{
    ExportOutcome outcome;
    outcome.result = ExportResult::noLocalData;

    if (! hasLocalData())
        return outcome;

    int error = 0;
    const auto applicationData = FolderHandle::open (base, error);
    StaleFolders stale;

    {
        const params::MakerFolderLock lock (getMakerFolder(), shouldStop, lockWaitMs);

        if (! lock.isLocked() && lock.wasHeldElsewhere())
        {
            outcome.result = shouldStop && shouldStop() ? ExportResult::stopped : ExportResult::locked;
            return outcome;
        }

        // A lock that nobody can make (a folder that cannot be written) keeps nothing
        // from reading, and nobody can change the folder meanwhile.
        if (lock.isLocked() && applicationData.isOpen())
            stale.find (applicationData);

        const auto maker = FolderHandle::open (getMakerFolder(), error);

        if (maker.isOpen())
            outcome = writePackage (maker, zipFile, shouldStop);
    }

    try
    {
        stale.remove (applicationData, shouldStop);
    }
    catch (...)
    {
        // What is left is removed the next time.
    }

    return outcome;
}

LocalDataStore::ExportOutcome LocalDataStore::writePackage (const FolderHandle& maker, const juce::File& zipFile,
                                                            const std::function<bool()>& shouldStop) const
{
    ExportOutcome outcome;
    struct stat info;

    if (! maker.statChild (settingsFileName, info) || ! S_ISREG (info.st_mode))
    {
        outcome.result = ExportResult::noLocalData;
        return outcome;
    }

    // Written beside the target and renamed over it, so a failed write keeps the old file.
    juce::TemporaryFile temporary (zipFile);

    {
        juce::FileOutputStream out (temporary.getFile(), LocalDataPackageWriter::bufferSize);

        if (! out.openedOk())
        {
            outcome.result = ExportResult::writeFailed;
            outcome.reason = out.getStatus().getErrorMessage();
            return outcome;
        }

        struct stat package {};
        ::stat (temporary.getFile().getFullPathName().toRawUTF8(), &package);

        LocalDataPackageWriter writer (out);
        ExportWalk walk (limits, writer, outcome.leftOut, package, shouldStop);
        outcome.result = walk.walk (maker, {}, 0);

        if (outcome.result == ExportResult::done && ! writer.finish())
            outcome.result = ExportResult::writeFailed;

        if (outcome.result == ExportResult::writeFailed)
            outcome.reason = out.getStatus().failed() ? out.getStatus().getErrorMessage()
                                                      : juce::String ("the package could not be written");
    }

    if (outcome.result == ExportResult::done && ! temporary.overwriteTargetFileWithTemporary())
    {
        outcome.result = ExportResult::writeFailed;
        outcome.reason = "the package could not be put in place of the target";
    }

    if (outcome.result != ExportResult::done)
        outcome.leftOut.clear();

    return outcome;
}

//==============================================================================
LocalDataStore::ImportOutcome LocalDataStore::importFrom (const juce::File& zipFile, const std::function<bool()>& shouldStop) const
{
    const auto refused = [] (ImportResult r) { ImportOutcome o; o.result = r; return o; };

    // Only a regular file, opened without waiting for the writer of a pipe.
    int error = 0;
    auto file = FolderHandle::openFileForReading (zipFile, error);

    if (! file.isOpen())
        return refused (ImportResult::unreadable);

    DescriptorInputStream in (std::move (file));
    LocalDataPackageReader package (in);
    PathTree tree (limits.maxEntries, limits.maxDepth);
    std::vector<int> nodes;

    if (const auto checked = checkPackage (package, limits, tree, nodes, shouldStop); checked != ImportResult::done)
        return refused (checked);

    params::createFolder (base);
    const auto applicationData = FolderHandle::open (base, error);

    if (! applicationData.isOpen())
        return writeFailure (base.getFullPathName(), error);

    ScratchFolder scratch (applicationData);

    if (! scratch.make (error))
        return writeFailure (base.getChildFile (scratch.getName()).getFullPathName(), error);

    const auto extracted = extract (package, tree, nodes, scratch.getFolder(), shouldStop);
    return extracted.result == ImportResult::done ? swapIn (applicationData, scratch, shouldStop) : extracted;
}

LocalDataStore::ImportOutcome LocalDataStore::swapIn (const FolderHandle& applicationData, ScratchFolder& scratch,
                                                      const std::function<bool()>& shouldStop) const
{
    const auto maker = getMakerFolder(), previous = getPreviousFolder();
    const auto staging = base.getChildFile (scratch.getName());
    ImportOutcome outcome;
    outcome.result = ImportResult::replaceFailed;

    StaleFolders stale;
    auto hadData = false;

    // The older copy, kept apart until the new folder is in place, and then discarded.
    juce::File setAside, discarded;
    auto stopRemoving = shouldStop;

    // A step that throws counts as failed, so that putting things back goes on.
    const auto succeeds = [] (auto&& step)
    {
        try
        {
            return step().wasOk();
        }
        catch (...)
        {
            return false;
        }
    };

    // After a failed step the folders go back as they were; what cannot go back is kept
    // apart, under a name that no clean-up takes, and named in the outcome.
    const auto putBack = [&]
    {
        if (scratch.isSwappedIn())
        {
            if (succeeds ([&] { return moves.exchange (staging, maker); }))
            {
                scratch.setSwappedIn (false);
            }
            else
            {
                // Neither way on: the new data stays, and the old one is kept apart. Where
                // even that fails it stays where it is, a scratch folder no longer.
                juce::File apart;
                const auto movedApart = succeeds ([&]
                {
                    apart = base.getChildFile (uniqueName (keptApartPrefix()));
                    return moves.move (staging, apart);
                });

                outcome.previousData = movedApart ? apart : staging;
                outcome.result = ImportResult::done;
            }
        }

        if (setAside != juce::File() && ! succeeds ([&] { return moves.move (setAside, previous); }))
            outcome.olderCopy = setAside;

        setAside = juce::File();
    };

    params::createFolder (maker);

    {
        // Writers wait for it as ever; one that waited on the lock file swapped out with
        // the old folder finds the new folder's own, which the scratch folder's lock holds.
        const params::MakerFolderLock lock (maker, shouldStop, lockWaitMs);

        if (! lock.isLocked())
        {
            if (shouldStop && shouldStop())
                outcome.result = ImportResult::stopped;

            outcome.reason = "another program keeps the local data locked";
            return outcome;
        }

        stale.find (applicationData);

        if (! scratch.isUnchanged())
            return writeFailure (staging.getFullPathName(), "another program changed it during the import");

        auto held = maker.findChildFiles (juce::File::findFilesAndDirectories, false, "*", juce::File::FollowSymlinks::no);
        held.removeIf ([] (const juce::File& f) { return f.getFileName() == params::MakerFolderLock::fileName; });
        hadData = ! held.isEmpty();

        try
        {
            if (hadData && previous.exists())
            {
                const auto aside = base.getChildFile (uniqueName (keptApartPrefix()));

                if (const auto r = moves.move (previous, aside); r.failed())
                {
                    outcome.reason = r.getErrorMessage();
                    return outcome;
                }

                setAside = aside;
            }

            if (int error = 0; ! scratch.unmark (error))
            {
                outcome.reason = std::strerror (error);
                putBack();
                return outcome;
            }

            const auto exchanged = moves.exchange (staging, maker);
            scratch.setSwappedIn (exchanged.wasOk());

            if (exchanged.failed())
            {
                outcome.reason = exchanged.getErrorMessage();
                putBack();
                return outcome;
            }

            // The old folder now lies where the new one was made.
            if (hadData)
            {
                if (const auto r = moves.move (staging, previous); r.failed())
                {
                    outcome.reason = r.getErrorMessage();
                    putBack();
                    return outcome;
                }

                outcome.previousData = previous;
            }

            outcome.result = ImportResult::done;
        }
        catch (...)
        {
            putBack();

            // Whatever threw goes on up once the folders are as they were; what had to be
            // kept apart is named instead.
            if (outcome.previousData == juce::File() && outcome.olderCopy == juce::File())
                throw;

            outcome.reason = "an unexpected error";
            return outcome;
        }

        // Under a name the clean-up takes, so that whatever a stopped removal leaves goes
        // the next time. One that keeps its name is removed whole: a part of it would
        // pass for a copy kept apart.
        if (setAside != juce::File())
        {
            juce::File bin;
            const auto binned = succeeds ([&]
            {
                bin = base.getChildFile (uniqueName (discardedPrefix()));
                return moves.move (setAside, bin);
            });

            discarded = binned ? bin : setAside;

            if (! binned)
                stopRemoving = nullptr;
        }
    }

    // The new folder's lock, held from before the exchange to its end.
    scratch.unlock();

    try
    {
        // A folder that held nothing but its lock file is not kept.
        if (! hadData)
            applicationData.remove (scratch.getName(), {});

        if (discarded != juce::File())
            applicationData.remove (discarded.getFileName().toStdString(), stopRemoving);

        stale.remove (applicationData, shouldStop);
    }
    catch (...)
    {
        // The import is done; what is left is removed by the next one.
    }

    return outcome;
}

} // namespace quelmont
