#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace juce
{
    // JUCE's own Linux message loop step; its modal loops are switched off here.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace quelmont::testing
{

/** Delivers the messages waiting on the message thread, for up to `milliseconds`
    or until `done` says so; returns whether it did. Call on the message thread. */
inline bool pumpMessagesUntil (const std::function<bool()>& done, int milliseconds = 2000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

    while (! done())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;

        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    }

    return true;
}

/** Delivers every message that is waiting now or arrives within a few milliseconds. */
inline void pumpPendingMessages()
{
    for (int round = 0; round < 5; ++round)
    {
        while (juce::dispatchNextMessageOnSystemQueue (true))
        {
        }

        juce::Thread::sleep (2);
    }
}

} // namespace quelmont::testing
