#pragma once

#include "MessageThreadAction.h"

#include <atomic>
#include <functional>

namespace quelmont
{

//==============================================================================
/**
    Tells the host of changes it made itself (a program it chose, a state it handed
    over), never from inside its call: a host that holds a lock around its call into
    the plug-in, and takes it again to hear the plug-in, deadlocks when called back
    from inside.

    Changes asked for while the host is inside a call are gathered and posted when
    its last call returns. The notice runs on the message thread: the host's UI
    thread while an editor of the module lends the plug-in the host's run loop, else
    the plug-in's own. It holds none of the plug-in's locks while it tells the host.
    On the plug-in's own thread the host may call in meanwhile: the notice starts only
    while no call of the host's is in progress, and stops where one begins, so that
    it does not hand the host back values older than the ones its call sets; what is
    left is told once that call has returned.
*/
class HostNotice
{
public:
    enum Change : int
    {
        valuesChanged  = 1,
        programChanged = 2
    };

    /** `tell` gets the changes gathered since its last run, on the message thread, and
        returns those it left untold because the host called in meanwhile. */
    explicit HostNotice (std::function<int (int changes)> tell);

    //==============================================================================
    /** Marks the host as inside a call into the plug-in for its lifetime. */
    class HostCall
    {
    public:
        explicit HostCall (HostNotice&);
        ~HostCall();

    private:
        HostNotice& notice;
        JUCE_DECLARE_NON_COPYABLE (HostCall)
    };

    /** Marks a value the host sets as a call in progress for its lifetime: lock-free
        and without a message, for any thread. */
    class HostValueChange
    {
    public:
        explicit HostValueChange (HostNotice&) noexcept;
        ~HostValueChange();

    private:
        HostNotice& notice;
        JUCE_DECLARE_NON_COPYABLE (HostValueChange)
    };

    /** Asks for the host to be told. Never from the audio thread: it posts a message. */
    void request (int changes);

    /** Whether the host is inside a call into the plug-in, on any thread. */
    bool isHostCalling() const noexcept       { return hostCalls != 0 || valueChanges != 0; }

    /** No notice runs from now on, and one in progress is waited for. */
    void stop();

private:
    void run();

    std::function<int (int)> tell;
    std::atomic<int> hostCalls { 0 }, valueChanges { 0 };
    std::atomic<int> pendingChanges { 0 };
    MessageThreadAction action { [this] { run(); } };

    JUCE_DECLARE_NON_COPYABLE (HostNotice)
};

} // namespace quelmont
