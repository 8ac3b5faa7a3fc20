#include "MakerFolderLock.h"
#include "SettingsFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace quelmont::params
{

namespace
{
    // How often the calling thread holds the lock already.
    thread_local int heldByThisThread = 0;
}

const char* const MakerFolderLock::fileName = ".lock";

MakerFolderLock::MakerFolderLock()
{
    if (heldByThisThread > 0)
    {
        locked = true;
        ++heldByThisThread;
        return;
    }

    if (! createMakerFolder())
        return;

    const auto path = getMakerFolderPath (fileName);
    descriptor = ::open (path.toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);

    if (descriptor < 0)
        return;

    // flock() has no timeout of its own: poll, sleeping a little longer each time.
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    int pauseMs = 1;

    for (;;)
    {
        if (::flock (descriptor, LOCK_EX | LOCK_NB) == 0)
        {
            locked = true;
            ++heldByThisThread;
            return;
        }

        if (errno != EWOULDBLOCK && errno != EINTR)
            break;

        if (juce::Time::getMillisecondCounterHiRes() >= deadline)
            break;

        juce::Thread::sleep (pauseMs);
        pauseMs = juce::jmin (pauseMs * 2, 16);
    }

    ::close (descriptor);
    descriptor = -1;
}

MakerFolderLock::~MakerFolderLock()
{
    if (locked)
        --heldByThisThread;

    // Closing the only descriptor of this open file releases the lock.
    if (descriptor >= 0)
        ::close (descriptor);
}

} // namespace quelmont::params
