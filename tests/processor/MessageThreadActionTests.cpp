/*
 * Checks MessageThreadAction. request() may be called from any thread any number of times, and the
 * action then runs once, on the message thread, when pending messages are pumped. A request made
 * after that run schedules another run. A request still pending when the action is destroyed must
 * run nothing.
 */
#include "../common/MessagePump.h"

#include "processor/MessageThreadAction.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace quelmont::testing
{
namespace
{

class MessageThreadActionTest : public ::testing::Test
{
protected:
    const juce::ScopedJuceInitialiser_GUI juce;   // the test's thread is the message thread
};

TEST_F (MessageThreadActionTest, RequestsFromAnotherThreadRunOnceOnTheMessageThread)
{
    std::atomic<int> runs { 0 };
    std::atomic<int> runsElsewhere { 0 };
    MessageThreadAction action ([&]
    {
        ++runs;

        if (! juce::MessageManager::existsAndIsCurrentThread())
            ++runsElsewhere;
    });

    std::thread host ([&]
    {
        for (int i = 0; i < 10; ++i)
            action.request();
    });

    host.join();
    // Nothing runs until the test's thread, the message thread, pumps its messages.
    EXPECT_EQ (runs, 0);

    pumpPendingMessages();
    // The ten requests from the other thread coalesce into one run, which happens on the message
    // thread.
    EXPECT_EQ (runs, 1);
    EXPECT_EQ (runsElsewhere, 0);

    action.request();
    pumpPendingMessages();
    // Once a run is done, a new request runs the action again.
    EXPECT_EQ (runs, 2);
}

TEST_F (MessageThreadActionTest, RequestThatOutlivesTheActionDoesNothing)
{
    int runs = 0;

    {
        MessageThreadAction action ([&] { ++runs; });
        action.request();
    }

    pumpPendingMessages();
    // The message posted by the request is pumped after the action is gone, and the lambda must
    // not run.
    EXPECT_EQ (runs, 0);
}

} // namespace
} // namespace quelmont::testing
