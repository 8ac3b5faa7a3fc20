#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

namespace quelmont
{

//==============================================================================
/**
    One action run on the message thread on request, asked for from any thread.
    Requests made while a run is on its way are one run. A run that arrives after the
    action was stopped does nothing, and stopping waits for a run in progress, so the
    owner may be deleted on another thread than the message thread. Never for the
    audio thread: a request posts a message.
*/
class MessageThreadAction
{
public:
    explicit MessageThreadAction (std::function<void()> action);
    ~MessageThreadAction();

    void request();

    /** No run starts from now on; a run in progress on another thread is waited for.
        The destructor stops the action too; an owner whose action reaches parts of it
        that die earlier stops it before those. */
    void stop();

private:
    struct Shared;
    std::shared_ptr<Shared> shared;

    JUCE_DECLARE_NON_COPYABLE (MessageThreadAction)
};

} // namespace quelmont
