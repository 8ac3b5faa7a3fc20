/*
 * Runs one action on the message thread through juce::MessageManager::callAsync; each posted
 * message shares the action, a run mutex and a pending flag, so a message that outlives its owner
 * finds an emptied action.
 */
#include "MessageThreadAction.h"

#include <atomic>
#include <mutex>

namespace quelmont
{

struct MessageThreadAction::Shared
{
    std::mutex running;
    std::function<void()> action;   // empty once stopped
    std::atomic<bool> pending { false };
};

MessageThreadAction::MessageThreadAction (std::function<void()> action)
    : shared (std::make_shared<Shared>())
{
    shared->action = std::move (action);
}

MessageThreadAction::~MessageThreadAction()
{
    stop();
}

void MessageThreadAction::stop()
{
    const std::lock_guard<std::mutex> sl (shared->running);
    // Taking the run mutex first makes stop wait for a run in progress before the action is
    // cleared.
    shared->action = nullptr;
}

void MessageThreadAction::request()
{
    if (shared->pending.exchange (true))
        return;

    juce::MessageManager::callAsync ([s = shared]
    {
        // Cleared first: a request made during the run asks for another one.
        s->pending = false;
        const std::lock_guard<std::mutex> sl (s->running);

        if (s->action != nullptr)
            s->action();
    });
}

} // namespace quelmont
