/*
 * Implements descriptor ownership and the folder-relative operations, each done with an *at system
 * call that gets this folder's descriptor and one name, so no path is ever resolved through the
 * folder's parents again. Only open takes a path and follows links on it; the rest open with
 * O_NOFOLLOW, so a link found at a name fails instead of being followed. Failures come back as
 * errno values in the error out-parameter. Removal recurses through remove and removeContent,
 * which lists each level and closes its stream before going one level deeper.
 */
#include "FolderHandle.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace quelmont
{

Descriptor& Descriptor::operator= (Descriptor&& other) noexcept
{
    if (this != &other)
    {
        // The descriptor held so far is closed before taking the other's, so it is not leaked; the
        // self check above keeps a self-move from closing its own descriptor.
        close();
        descriptor = std::exchange (other.descriptor, -1);
    }

    return *this;
}

Descriptor::~Descriptor()
{
    close();
}

bool Descriptor::close() noexcept
{
    if (descriptor < 0)
        return true;

    // The descriptor is forgotten even when ::close fails, so the destructor never closes the same
    // number a second time.
    const auto ok = ::close (descriptor) == 0;
    descriptor = -1;
    return ok;
}

//==============================================================================
namespace
{
    // O_DIRECTORY makes anything but a folder fail, O_NOFOLLOW makes a link at the name fail, and
    // O_CLOEXEC keeps the descriptor out of programs started later.
    constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

    /** Keeps a descriptor only when it is a regular file; O_NONBLOCK kept the open itself
        from waiting for a writer of a pipe. */
    Descriptor regularFileOnly (int fd, int& error)
    {
        // fd may be -1 after a failed open; owning it here means a descriptor that turns out not
        // to be a regular file is closed when the function returns the empty Descriptor.
        Descriptor file (fd);
        struct stat info;

        // error gets the errno of the failed open, the errno of the failed fstat, or EINVAL for a
        // pipe, device or folder.
        if (! file.isOpen())
            error = errno;
        else if (::fstat (file.get(), &info) != 0)
            error = errno;
        else if (! S_ISREG (info.st_mode))
            error = EINVAL;
        else
            return file;

        return {};
    }
}

FolderHandle FolderHandle::open (const juce::File& folder, int& error)
{
    Descriptor d (::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    error = d.isOpen() ? 0 : errno;
    return FolderHandle (std::move (d));
}

FolderHandle FolderHandle::openFolder (const std::string& name, int& error) const
{
    Descriptor d (::openat (get(), name.c_str(), folderFlags));
    error = d.isOpen() ? 0 : errno;
    return FolderHandle (std::move (d));
}

FolderHandle FolderHandle::makeFolder (const std::string& name, int& error) const
{
    // EEXIST is no failure, so a folder made meanwhile by another process is simply opened; if the
    // name holds a file instead, openFolder then fails.
    if (::mkdirat (get(), name.c_str(), 0755) != 0 && errno != EEXIST)
    {
        error = errno;
        return {};
    }

    // Opened without following: a link put there counts as no folder.
    return openFolder (name, error);
}

Descriptor FolderHandle::createFile (const std::string& name, int& error) const
{
    // ENOENT means nothing was there; a folder at the name gives EISDIR and is left alone, so the
    // O_EXCL open below fails on it.
    if (::unlinkat (get(), name.c_str(), 0) != 0 && errno != ENOENT && errno != EISDIR)
    {
        error = errno;
        return {};
    }

    // O_EXCL: made here and now, never opened through whatever took the name meanwhile.
    Descriptor d (::openat (get(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    error = d.isOpen() ? 0 : errno;
    return d;
}

Descriptor FolderHandle::openFileForReading (const std::string& name, int& error) const
{
    error = 0;
    // error is cleared here because regularFileOnly writes it only on failure.
    return regularFileOnly (::openat (get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC), error);
}

Descriptor FolderHandle::openFileForReading (const juce::File& file, int& error)
{
    error = 0;
    return regularFileOnly (::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC), error);
}

bool FolderHandle::statChild (const std::string& name, struct stat& info) const
{
    return ::fstatat (get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

bool FolderHandle::stat (struct stat& info) const
{
    return ::fstat (get(), &info) == 0;
}

bool FolderHandle::listNames (std::vector<std::string>& names, int& error) const
{
    // An opening of its own: a copy of the descriptor would share its reading position.
    Descriptor own (::openat (get(), ".", folderFlags));
    // On success fdopendir takes the descriptor over; on failure own still holds it and closes it.
    auto* dir = own.isOpen() ? ::fdopendir (own.get()) : nullptr;

    if (dir == nullptr)
    {
        error = errno;
        return false;
    }

    own.release();   // the stream closes it

    names.clear();
    // readdir returns null both at the end and on an error, so errno is cleared before every call
    // and read once the loop ends: 0 means the whole folder was read.
    errno = 0;

    while (const auto* entry = ::readdir (dir))
    {
        const std::string name (entry->d_name);

        if (name != "." && name != "..")
            names.push_back (name);

        errno = 0;
    }

    // errno is read before closedir, which could overwrite it.
    error = errno;
    ::closedir (dir);
    return error == 0;
}

bool FolderHandle::remove (const std::string& name, const std::function<bool()>& shouldStop) const
{
    // A file or a link is gone after the first unlinkat; a name already gone counts as removed.
    if (::unlinkat (get(), name.c_str(), 0) == 0 || errno == ENOENT)
        return true;

    // Unlinking a folder fails with EISDIR or EPERM; any other failure, such as EACCES, ends here.
    if (errno != EISDIR && errno != EPERM)
        return false;

    int error = 0;
    const auto folder = openFolder (name, error);

    // A folder that vanished between the two calls counts as removed.
    if (! folder.isOpen())
        return error == ENOENT;

    if (! folder.removeContent ({}, shouldStop))
        return false;

    // Fails, for instance, when something was put into the folder after its content was removed.
    return ::unlinkat (get(), name.c_str(), AT_REMOVEDIR) == 0 || errno == ENOENT;
}

bool FolderHandle::removeContent (const std::function<bool (const std::string&)>& keep,
                                  const std::function<bool()>& shouldStop) const
{
    // Read first and closed again, so that a deep tree holds one descriptor per level.
    std::vector<std::string> names;
    int error = 0;

    if (! listNames (names, error))
        return false;

    auto removedAll = true;

    for (const auto& name : names)
    {
        // keep applies to this level only; the nested calls from remove pass an empty keep.
        if (keep && keep (name))
            continue;

        if (shouldStop && shouldStop())
            return false;

        // remove is called before && is evaluated, so one failure does not skip the names after
        // it.
        removedAll = remove (name, shouldStop) && removedAll;
    }

    return removedAll;
}

} // namespace quelmont
