#include "LocalDataStore.h"
#include "LocalDataPackageReader.h"

#include "params/MakerFolderLock.h"
#include "params/SafeXml.h"
#include "params/SettingsFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace quelmont
{

namespace
{
    constexpr const char* settingsFileName = "global.conf";
    constexpr const char* staleScratchName = "Corvanel.temp";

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

    /** The lock file, or anything below a folder of that name: never taken from a package. */
    bool isLockEntry (const std::string& name)
    {
        const std::string lock (params::MakerFolderLock::fileName);
        return name.compare (0, lock.size(), lock) == 0 && (name.size() == lock.size() || name[lock.size()] == '/');
    }

    /** The folders a checked entry name lies in, outermost first, then the name itself
        without the "/" a folder entry ends with. */
    std::vector<std::string> pathsOf (const std::string& name)
    {
        std::vector<std::string> paths;
        const auto end = name.back() == '/' ? name.size() - 1 : name.size();

        for (auto slash = name.find ('/'); slash < end; slash = name.find ('/', slash + 1))
            paths.push_back (name.substr (0, slash));

        paths.push_back (name.substr (0, end));
        return paths;
    }

    /** Files and the folders their paths lie in, counted as an import counts them:
        each folder takes room on the disk as a file does. */
    struct Tally
    {
        void add (const std::vector<std::string>& paths, bool isFolder, juce::int64 size)
        {
            folders.insert (paths.begin(), paths.end() - 1);
            (isFolder ? folders : files).insert (paths.back());
            bytes += size;
        }

        bool exceeds (const LocalDataLimits& limits) const
        {
            return bytes > limits.maxExtractedBytes || (juce::int64) (files.size() + folders.size()) > limits.maxEntries;
        }

        std::set<std::string> files, folders;
        juce::int64 bytes = 0;
    };

    /** One extracted file, opened never through a link; error holds the errno of what failed. */
    class ExtractedFile
    {
    public:
        explicit ExtractedFile (const juce::File& file)
            : descriptor (::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644)),
              error (descriptor < 0 ? errno : 0)
        {
        }

        ~ExtractedFile()
        {
            close();
        }

        bool isOpen() const noexcept    { return descriptor >= 0; }

        bool write (const void* data, size_t size)
        {
            for (auto* p = static_cast<const char*> (data); size > 0;)
            {
                const auto n = ::write (descriptor, p, size);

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

        /** Some file systems report a full disk only here. */
        bool close()
        {
            if (descriptor < 0)
                return true;

            const auto ok = ::close (descriptor) == 0;
            descriptor = -1;

            if (! ok)
                error = errno;

            return ok;
        }

        int descriptor, error;
    };

    /** 0 when the folder is there now, else the errno of the failed mkdir(). */
    int makeFolder (const juce::File& folder)
    {
        if (::mkdir (folder.getFullPathName().toRawUTF8(), 0755) == 0)
            return 0;

        return errno == EEXIST && folder.isDirectory() ? 0 : errno;
    }

    LocalDataStore::ImportOutcome writeFailure (const juce::String& item, int error)
    {
        LocalDataStore::ImportOutcome outcome;
        outcome.result = LocalDataStore::ImportResult::writeFailed;
        outcome.failedItem = item;
        outcome.reason = std::strerror (error);
        outcome.diskFull = error == ENOSPC || error == EDQUOT;
        return outcome;
    }

    juce::String textOf (const std::string& utf8)
    {
        return juce::String::fromUTF8 (utf8.data(), (int) utf8.size());
    }
}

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

LocalDataStore::LocalDataStore (juce::File applicationDataFolder, LocalDataLimits l, FolderMoves m)
    : base (std::move (applicationDataFolder)), limits (l), moves (std::move (m))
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

bool LocalDataStore::deleteAll() const
{
    const auto folder = getMakerFolder();
    folder.deleteRecursively (false);
    return ! folder.exists();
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
juce::File LocalDataStore::createScratchFolder (int& error) const
{
    params::createFolder (base);
    const auto folder = base.getChildFile (juce::String (staleScratchName) + "." + juce::Uuid().toString());
    error = folder.exists() ? EEXIST : makeFolder (folder);
    return folder;
}

void LocalDataStore::removeStaleScratchFolder() const
{
    // Left behind by an operation that was interrupted in an earlier version.
    base.getChildFile (staleScratchName).deleteRecursively (false);
}

juce::Array<juce::File> LocalDataStore::collectFiles() const
{
    const auto maker = getMakerFolder();
    juce::Array<juce::File> files;

    for (const auto& entry : juce::RangedDirectoryIterator (maker, true, "*", juce::File::findFiles,
                                                            juce::File::FollowSymlinks::no))
    {
        auto file = entry.getFile();
        auto linked = false;

        for (auto f = file; f != maker && ! linked; f = f.getParentDirectory())
            linked = f.isSymbolicLink();

        if (! linked && ! (file.getParentDirectory() == maker && file.getFileName() == params::MakerFolderLock::fileName))
            files.add (file);
    }

    return files;
}

juce::String LocalDataStore::whyFileIsLeftOut (const juce::File& file, const std::string& path) const
{
    if (auto reason = whyNameIsRefused (path.data(), path.size()); reason.isNotEmpty())
        return reason;

    if (isLockEntry (path))
        return "the import keeps the place of the lock file \".lock\" for its own";

    if ((int) pathsOf (path).size() > limits.maxDepth)
        return "it lies more than " + juce::String (limits.maxDepth - 1) + " folders deep";

    // A name that is no UTF-8 on the disk does not come back through JUCE's strings.
    if (! file.existsAsFile() || ! juce::FileInputStream (file).openedOk())
        return "it could not be read";

    return {};
}

LocalDataStore::ExportOutcome LocalDataStore::exportTo (const juce::File& zipFile) const
{
    removeStaleScratchFolder();
    ExportOutcome outcome;

    if (! hasLocalData())
    {
        outcome.result = ExportResult::noLocalData;
        return outcome;
    }

    // Only what an import takes back: the same names, depth and limits.
    const auto maker = getMakerFolder();
    juce::ZipFile::Builder builder;
    Tally tally;

    for (const auto& file : collectFiles())
    {
        const auto relative = file.getRelativePathFrom (maker);
        const auto path = relative.toStdString();

        if (auto reason = whyFileIsLeftOut (file, path); reason.isNotEmpty())
        {
            outcome.leftOut.push_back ({ relative, reason });
            continue;
        }

        tally.add (pathsOf (path), false, file.getSize());
        builder.addFile (file, 0, relative);
    }

    if (tally.exceeds (limits))
    {
        outcome.result = ExportResult::tooLarge;
        outcome.leftOut.clear();
        return outcome;
    }

    outcome.result = ExportResult::writeFailed;

    // Written beside the target and renamed over it, so a failed write keeps the old file.
    juce::TemporaryFile temporary (zipFile);
    {
        juce::FileOutputStream out (temporary.getFile(), 16384);

        if (! out.openedOk())
        {
            outcome.reason = out.getStatus().getErrorMessage();
            return outcome;
        }

        if (! builder.writeToStream (out, nullptr))
        {
            outcome.reason = "a file of the local data could not be read";
            return outcome;
        }

        out.flush();

        if (out.getStatus().failed())
        {
            outcome.reason = out.getStatus().getErrorMessage();
            return outcome;
        }
    }

    if (temporary.overwriteTargetFileWithTemporary())
        outcome.result = ExportResult::done;

    return outcome;
}

//==============================================================================
LocalDataStore::ImportResult LocalDataStore::checkPackage (LocalDataPackageReader& package) const
{
    const auto maxNameBytes = (size_t) limits.maxDepth * (maxPartBytes + 1);

    switch (package.readDirectory (limits.maxEntries, maxNameBytes))
    {
        case LocalDataPackageReader::Status::ok:                break;
        case LocalDataPackageReader::Status::noArchive:         return ImportResult::invalidPackage;
        case LocalDataPackageReader::Status::broken:            return ImportResult::unreadable;
        case LocalDataPackageReader::Status::tooManyEntries:    return ImportResult::tooLarge;
    }

    Tally tally;
    auto tooDeep = false;

    for (const auto& entry : package.getEntries())
    {
        if (entry.isSymbolicLink || ! isSafeEntryName (entry.name.data(), entry.name.size()))
            return ImportResult::unreadable;

        // Read and checked all the same, but never written.
        if (isLockEntry (entry.name))
        {
            tally.bytes += entry.size;
            continue;
        }

        const auto paths = pathsOf (entry.name);
        tooDeep = tooDeep || (int) paths.size() > limits.maxDepth;
        tally.add (paths, entry.isFolder(), entry.size);
    }

    for (const auto& file : tally.files)
        if (tally.folders.count (file) != 0)
            return ImportResult::unreadable;   // a file where a folder must be

    if (tooDeep || tally.exceeds (limits))
        return ImportResult::tooLarge;

    return tally.files.count (settingsFileName) != 0 ? ImportResult::done : ImportResult::invalidPackage;
}

LocalDataStore::ImportOutcome LocalDataStore::extract (LocalDataPackageReader& package, const juce::File& target,
                                                       const std::function<bool()>& shouldStop) const
{
    const auto ignore = [] (const void*, size_t) { return true; };
    ImportOutcome outcome;

    for (const auto& entry : package.getEntries())
    {
        if (shouldStop && shouldStop())
        {
            outcome.result = ImportResult::stopped;
            return outcome;
        }

        const auto paths = pathsOf (entry.name);
        const auto name = textOf (paths.back());
        LocalDataPackageReader::CopyResult copied;

        if (isLockEntry (entry.name))
        {
            copied = package.copyEntry (entry, ignore, shouldStop);
        }
        else
        {
            for (size_t i = 0; i + 1 < paths.size(); ++i)
                if (const auto error = makeFolder (target.getChildFile (textOf (paths[i]))))
                    return writeFailure (textOf (paths[i]), error);

            const auto file = target.getChildFile (name);

            if (entry.isFolder())
            {
                if (const auto error = makeFolder (file))
                    return writeFailure (name, error);

                copied = package.copyEntry (entry, ignore, shouldStop);
            }
            else
            {
                ExtractedFile out (file);

                if (! out.isOpen())
                    return writeFailure (name, out.error);

                copied = package.copyEntry (entry, [&out] (const void* data, size_t size) { return out.write (data, size); },
                                            shouldStop);

                if (copied == LocalDataPackageReader::CopyResult::sinkFailed
                     || (copied == LocalDataPackageReader::CopyResult::ok && ! out.close()))
                    return writeFailure (name, out.error);
            }
        }

        if (copied == LocalDataPackageReader::CopyResult::stopped)
            outcome.result = ImportResult::stopped;

        if (copied != LocalDataPackageReader::CopyResult::ok)
            return outcome;   // unreadable, or stopped
    }

    // The new folder comes with its own lock file: writers waiting for the lock find it.
    ExtractedFile lockFile (target.getChildFile (params::MakerFolderLock::fileName));

    if (! lockFile.isOpen() || ! lockFile.close())
        return writeFailure (params::MakerFolderLock::fileName, lockFile.error);

    outcome.result = ImportResult::done;
    return outcome;
}

LocalDataStore::ImportOutcome LocalDataStore::replaceMakerFolder (const juce::File& staging,
                                                                  const std::function<bool()>& shouldStop) const
{
    const auto maker = getMakerFolder(), previous = getPreviousFolder();
    ImportOutcome outcome;
    outcome.result = ImportResult::replaceFailed;

    params::createFolder (maker);

    // The older copy is kept aside until the new folder is in place.
    juce::File setAside;

    const auto restoreSetAside = [&]
    {
        if (setAside != juce::File() && moves.move (setAside, previous).wasOk())
            setAside = juce::File();
    };

    {
        // Writers wait for it as ever; one that waited on the lock file swapped out
        // with the old folder locks the new folder's own instead.
        const params::MakerFolderLock lock (maker, shouldStop);

        if (! lock.isLocked())
        {
            if (shouldStop && shouldStop())
                outcome.result = ImportResult::stopped;

            outcome.reason = "another program keeps the local data locked";
            return outcome;
        }

        auto held = maker.findChildFiles (juce::File::findFilesAndDirectories, false, "*", juce::File::FollowSymlinks::no);
        held.removeIf ([] (const juce::File& f) { return f.getFileName() == params::MakerFolderLock::fileName; });
        const auto hadData = ! held.isEmpty();

        if (hadData && previous.exists())
        {
            setAside = base.getChildFile (previous.getFileName() + "." + juce::Uuid().toString());

            if (const auto r = moves.move (previous, setAside); r.failed())
            {
                outcome.reason = r.getErrorMessage();
                return outcome;
            }
        }

        if (const auto r = moves.exchange (staging, maker); r.failed())
        {
            restoreSetAside();
            outcome.reason = r.getErrorMessage();
            return outcome;
        }

        // The old folder now lies where the new one was made.
        if (hadData)
        {
            if (const auto r = moves.move (staging, previous); r.failed())
            {
                if (moves.exchange (staging, maker).wasOk())
                {
                    restoreSetAside();
                    outcome.reason = r.getErrorMessage();
                    return outcome;
                }

                // Neither way on: the new data stays, and the old one where it is.
                restoreSetAside();
                outcome.previousData = staging;
            }
            else
            {
                outcome.previousData = previous;
            }
        }

        outcome.result = ImportResult::done;
    }

    if (setAside != juce::File())
        setAside.deleteRecursively (false);

    return outcome;
}

LocalDataStore::ImportOutcome LocalDataStore::importFrom (const juce::File& zipFile, const std::function<bool()>& shouldStop) const
{
    removeStaleScratchFolder();

    const auto refused = [] (ImportResult r) { ImportOutcome o; o.result = r; return o; };
    juce::FileInputStream in (zipFile);

    if (! in.openedOk())
        return refused (ImportResult::unreadable);

    LocalDataPackageReader package (in);

    if (const auto checked = checkPackage (package); checked != ImportResult::done)
        return refused (checked);

    int error = 0;
    const auto staging = createScratchFolder (error);

    if (error != 0)
        return writeFailure (staging.getFullPathName(), error);

    const auto extracted = extract (package, staging, shouldStop);
    const auto outcome = extracted.result == ImportResult::done ? replaceMakerFolder (staging, shouldStop) : extracted;

    // Swapped in, the staging folder holds what the maker folder held when it held nothing.
    if (staging.exists() && staging != outcome.previousData)
        staging.deleteRecursively (false);

    return outcome;
}

} // namespace quelmont
