#include "MakerFolderLock.h"
#include "SettingsFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quelmont::params
{

namespace
{
    // How often the calling thread holds the lock already.
    thread_local int heldByThisThread = 0;

    bool isRegularFile (const struct stat& info) noexcept     { return S_ISREG (info.st_mode); }

    /** Makes room for the lock file where something else took its name: an empty folder
        goes, anything else is renamed aside and keeps what it holds. */
    bool clearLockPlace (const char* path)
    {
        struct stat info;

        if (::lstat (path, &info) != 0)
            return errno == ENOENT;

        if (S_ISDIR (info.st_mode) && ::rmdir (path) == 0)
            return true;

        const auto aside = juce::String (path) + "." + juce::Uuid().toString();
        return ::rename (path, aside.toRawUTF8()) == 0 || errno == ENOENT;
    }

    /** Whether the open file is still the one the path names. */
    bool isAtPath (int descriptor, const char* path)
    {
        struct stat opened, named;

        return ::fstat (descriptor, &opened) == 0 && ::lstat (path, &named) == 0
            && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
    }
}

const char* const MakerFolderLock::fileName = ".lock";

MakerFolderLock::MakerFolderLock()
{
    if (! takeAgainIfHeld() && createMakerFolder())
        lock (juce::File (getMakerFolderPath (fileName)), {}, timeoutMs);
}

MakerFolderLock::MakerFolderLock (const juce::File& makerFolder, const std::function<bool()>& giveUp, int waitMs)
{
    if (! takeAgainIfHeld() && makerFolder.isDirectory())
        lock (makerFolder.getChildFile (fileName), giveUp, waitMs);
}

MakerFolderLock::~MakerFolderLock()
{
    if (locked)
        --heldByThisThread;

    // Closing the only descriptor of this open file releases the lock.
    closeDescriptor();
}

bool MakerFolderLock::takeAgainIfHeld()
{
    if (heldByThisThread == 0)
        return false;

    locked = true;
    ++heldByThisThread;
    return true;
}

void MakerFolderLock::lock (const juce::File& lockFile, const std::function<bool()>& giveUp, int waitMs)
{
    try
    {
        waitForLock (lockFile.getFullPathName(), giveUp, waitMs);
    }
    catch (...)
    {
        // No destructor runs for a constructor that throws: the descriptor would keep the lock.
        closeDescriptor();
        throw;
    }

    if (! locked)
        closeDescriptor();
}

void MakerFolderLock::waitForLock (const juce::String& path, const std::function<bool()>& giveUp, int waitMs)
{
    // flock() has no timeout of its own: poll, sleeping a little longer each time.
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + waitMs;
    int pauseMs = 1;

    for (;;)
    {
        const auto attempt = tryOnce (path.toRawUTF8());

        if (attempt == Attempt::locked)
        {
            locked = true;
            ++heldByThisThread;
            return;
        }

        if (attempt == Attempt::failed)
            return;

        if (juce::Time::getMillisecondCounterHiRes() >= deadline || (giveUp && giveUp()))
        {
            heldElsewhere = true;
            return;
        }

        if (attempt == Attempt::busy)
        {
            juce::Thread::sleep (pauseMs);
            pauseMs = juce::jmin (pauseMs * 2, 16);
        }
    }
}

void MakerFolderLock::closeDescriptor() noexcept
{
    if (descriptor >= 0)
        ::close (descriptor);

    descriptor = -1;
}

MakerFolderLock::Attempt MakerFolderLock::tryOnce (const char* path)
{
    if (descriptor < 0)
    {
        // Never through a link; a pipe must not block the open.
        descriptor = ::open (path, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
        const auto openError = descriptor < 0 ? errno : 0;
        struct stat info;

        if (descriptor >= 0 && (::fstat (descriptor, &info) != 0 || ! isRegularFile (info)))
        {
            ::close (descriptor);
            descriptor = -1;
        }

        if (descriptor < 0)
        {
            if (openError == ENOENT)
                return Attempt::failed;   // no folder to lock

            if (::lstat (path, &info) != 0)
                return errno == ENOENT ? Attempt::replaced : Attempt::failed;

            // A regular file that cannot be opened stays as it is.
            return ! isRegularFile (info) && clearLockPlace (path) ? Attempt::replaced : Attempt::failed;
        }
    }

    if (::flock (descriptor, LOCK_EX | LOCK_NB) == 0)
    {
        if (isAtPath (descriptor, path))
            return Attempt::locked;

        // The folder was swapped while this waited: lock the file that is there now.
        ::close (descriptor);
        descriptor = -1;
        return Attempt::replaced;
    }

    return errno == EWOULDBLOCK || errno == EINTR ? Attempt::busy : Attempt::failed;
}

} // namespace quelmont::params
