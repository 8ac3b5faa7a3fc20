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
    the plug-in's own. It holds none of the plug-in's locks while it tells the host,
    and lets any host call that began meanwhile return first.
*/
class HostNotice
{
public:
    enum Change : int
    {
        valuesChanged  = 1,
        programChanged = 2
    };

    /** `tell` gets the changes gathered since its last run, on the message thread. */
    explicit HostNotice (std::function<void (int changes)> tell);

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

    /** Asks for the host to be told. Never from the audio thread: it posts a message. */
    void request (int changes);

    /** No notice runs from now on, and one in progress is waited for. */
    void stop();

private:
    void run();

    std::function<void (int)> tell;
    std::atomic<int> callsInProgress { 0 };
    std::atomic<int> pendingChanges { 0 };
    MessageThreadAction action { [this] { run(); } };

    JUCE_DECLARE_NON_COPYABLE (HostNotice)
};

} // namespace quelmont
