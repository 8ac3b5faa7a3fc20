#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace quelmont
{

//==============================================================================
/** A file descriptor, closed with its owner. */
class Descriptor
{
public:
    Descriptor() = default;
    explicit Descriptor (int fd) noexcept : descriptor (fd) {}
    Descriptor (Descriptor&& other) noexcept : descriptor (std::exchange (other.descriptor, -1)) {}
    Descriptor& operator= (Descriptor&& other) noexcept;
    ~Descriptor();

    bool isOpen() const noexcept    { return descriptor >= 0; }
    int get() const noexcept        { return descriptor; }

    /** Closes it now; false (with errno set) when the system reports a failure, as some
        file systems report a full disk only here. */
    bool close() noexcept;

    /** Hands the descriptor over to another owner. */
    int release() noexcept      { return std::exchange (descriptor, -1); }

    /** Whether both name the same file on the same device. */
    static bool isSameFile (const struct stat& a, const struct stat& b) noexcept
    {
        return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
    }

private:
    int descriptor = -1;

    JUCE_DECLARE_NON_COPYABLE (Descriptor)
};

//==============================================================================
/**
    An open folder whose content is reached relative to it, one name at a time, and
    never through a symbolic link: whatever another process puts in place of a name
    (a link, a pipe) is refused rather than followed, so nothing done through it
    reaches outside the folder. Names are single parts, raw bytes without "/".

    Functions that fail give false or a closed handle and leave the errno in error.
*/
class FolderHandle
{
public:
    FolderHandle() = default;

    /** The folder at an absolute path, the user's own: a link on the way is followed. */
    static FolderHandle open (const juce::File& folder, int& error);

    bool isOpen() const noexcept        { return descriptor.isOpen(); }
    int get() const noexcept            { return descriptor.get(); }

    /** The folder of this name in it. */
    FolderHandle openFolder (const std::string& name, int& error) const;

    /** The folder of this name in it, made when it is not there; one that another
        process makes at the same moment counts as made. */
    FolderHandle makeFolder (const std::string& name, int& error) const;

    /** A new, empty regular file of this name, made by this call (a file that was there
        is removed first, so a hard link to a file elsewhere is never written through). */
    Descriptor createFile (const std::string& name, int& error) const;

    /** A regular file of this name, opened for reading without waiting: a pipe or device
        is not opened (error EINVAL). */
    Descriptor openFileForReading (const std::string& name, int& error) const;

    /** A regular file at an absolute path, opened for reading without waiting on a pipe. */
    static Descriptor openFileForReading (const juce::File& file, int& error);

    /** What is at the name now, links not followed. */
    bool statChild (const std::string& name, struct stat& info) const;
    bool stat (struct stat& info) const;

    /** The names in it, "." and ".." left out, in the order the file system gives them. */
    bool listNames (std::vector<std::string>& names, int& error) const;

    /** Removes what the name holds with all that lies in it, never following a link.
        shouldStop is asked between files; true when the name is gone. */
    bool remove (const std::string& name, const std::function<bool()>& shouldStop) const;

    /** Removes everything in it but the names keep says to keep. */
    bool removeContent (const std::function<bool (const std::string&)>& keep,
                        const std::function<bool()>& shouldStop) const;

private:
    explicit FolderHandle (Descriptor d) noexcept : descriptor (std::move (d)) {}

    Descriptor descriptor;
};

} // namespace quelmont
