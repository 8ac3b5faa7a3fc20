#pragma once

#include <juce_core/juce_core.h>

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

    Waiting is bounded, so a stuck or stopped process never hangs the host: a lock
    not had within the timeout is not taken, and the caller writes nothing.

    Lock order: the innermost of this code's locks (after the settings-document lock
    and the presets-file lock).
*/
class MakerFolderLock
{
public:
    /** How long to wait for another process to let go. */
    static constexpr int timeoutMs = 3000;

    MakerFolderLock();
    ~MakerFolderLock();

    bool isLocked() const noexcept     { return locked; }

    /** The lock file's name; it holds nothing, so exports of the folder are to leave it out. */
    static const char* const fileName;

private:
    int descriptor = -1;
    bool locked = false;

    JUCE_DECLARE_NON_COPYABLE (MakerFolderLock)
};

} // namespace quelmont::params
