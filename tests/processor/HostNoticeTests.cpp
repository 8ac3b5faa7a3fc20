#include "../common/MessagePump.h"

#include "processor/HostNotice.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace quelmont::testing
{
namespace
{

//==============================================================================
// The host hears of its own changes only after its call returned: a host that holds a
// lock around its calls and takes it again to hear the plug-in deadlocks otherwise.

class HostNoticeTest : public ::testing::Test
{
protected:
    const juce::ScopedJuceInitialiser_GUI juce;   // the test's thread is the message thread
    std::atomic<int> runs { 0 }, changesTold { 0 };
    HostNotice notice { [this] (int changes) { ++runs; changesTold = changes; return 0; } };
};

TEST_F (HostNoticeTest, ChangesAskedForInsideHostCallsAreToldOnceAfterTheLastOne)
{
    {
        const HostNotice::HostCall outer (notice);

        {
            const HostNotice::HostCall inner (notice);
            notice.request (HostNotice::valuesChanged);
        }

        pumpPendingMessages();
        EXPECT_EQ (runs, 0);
        notice.request (HostNotice::programChanged);
    }

    EXPECT_EQ (runs, 0);
    pumpPendingMessages();
    EXPECT_EQ (runs, 1);
    EXPECT_EQ (changesTold, HostNotice::valuesChanged | HostNotice::programChanged);

    pumpPendingMessages();
    EXPECT_EQ (runs, 1);
}

// Without a run loop of the host's, the host calls on a thread of its own while the
// notice runs on the plug-in's message thread: a call of the host's that began after the
// notice was posted returns first.
TEST_F (HostNoticeTest, APostedNoticeWaitsForAHostCallOnAnotherThread)
{
    std::atomic<bool> inside { false }, leave { false };
    notice.request (HostNotice::valuesChanged);

    std::thread host ([&]
    {
        const HostNotice::HostCall call (notice);
        inside = true;

        while (! leave)
            std::this_thread::yield();
    });

    while (! inside)
        std::this_thread::yield();

    pumpPendingMessages();
    EXPECT_EQ (runs, 0);

    leave = true;
    host.join();
    pumpPendingMessages();
    EXPECT_EQ (runs, 1);
    EXPECT_EQ (changesTold, HostNotice::valuesChanged);
}

TEST_F (HostNoticeTest, NothingIsToldOnceStopped)
{
    {
        const HostNotice::HostCall call (notice);
        notice.request (HostNotice::valuesChanged);
    }

    notice.stop();
    pumpPendingMessages();
    EXPECT_EQ (runs, 0);
}

} // namespace
} // namespace quelmont::testing
