#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace quelmont::params
{

//==============================================================================
/**
    The lock that every process of the maker's plug-ins holds while it reads, changes
    and writes back a file of the maker folder. Hosts that run each plug-in in a
    process of its own share the folder, so the in-process locks alone would let one
    process overwrite what another wrote a moment before.

    It is an flock() on the file ".lock" in the maker folder (created with the folder
    when missing), taken by opening that file anew: flock() locks belong to the open
    file, so threads of one process exclude each other as well, and closing releases
    it. A thread that already holds it takes it again at no cost.

    An import swaps the whole maker folder, ".lock" included, while it holds the lock,
    so a lock got on a file that is no longer the one at the path is let go and the
    file there now is locked instead. Something at that place that is not a regular
    file is cleared away first: an empty folder is removed, anything else (a folder
    with files in it, a link, a pipe) is renamed aside, so nothing in it is lost and
    saving goes on. A link is never followed.

    Waiting is bounded, so a stuck or stopped process never hangs the host: a lock
    not had within the timeout is not taken, and the caller writes nothing. An
    exception thrown by giveUp goes on up with nothing held.

    Lock order: the innermost of this code's locks (after the settings-document lock
    and the presets-file lock).
*/
class MakerFolderLock
{
public:
    /** How long to wait for another process to let go. */
    static constexpr int timeoutMs = 3000;

    /** Locks the current user's maker folder, creating it when missing. */
    MakerFolderLock();

    /** Locks the given maker folder, which must exist. giveUp, when given, is asked
        while the lock is busy; true ends the wait without the lock. The wait lasts at
        most waitMs. */
    explicit MakerFolderLock (const juce::File& makerFolder, const std::function<bool()>& giveUp = {},
                              int waitMs = timeoutMs);

    ~MakerFolderLock();

    bool isLocked() const noexcept     { return locked; }

    /** Not had because someone else kept it for the whole wait (or the wait was given
        up), rather than because the lock file could not be made. */
    bool wasHeldElsewhere() const noexcept     { return heldElsewhere; }

    /** The lock file's name; it holds nothing, so exports of the folder are to leave it out. */
    static const char* const fileName;

private:
    bool takeAgainIfHeld();
    void lock (const juce::File& lockFile, const std::function<bool()>& giveUp, int waitMs);
    void waitForLock (const juce::String& path, const std::function<bool()>& giveUp, int waitMs);
    void closeDescriptor() noexcept;

    enum class Attempt { locked, busy, replaced, failed };
    Attempt tryOnce (const char* path);

    int descriptor = -1;
    bool locked = false, heldElsewhere = false;

    JUCE_DECLARE_NON_COPYABLE (MakerFolderLock)
};

} // namespace quelmont::params
