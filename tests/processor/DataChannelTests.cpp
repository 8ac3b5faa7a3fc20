/*
 * Checks the processor's data channel. request(id) asks for a value, poll() gathers the requested
 * values, and isUpdated and getValue read them. Ids 0 to 6 are known, and id 6 is the key filter's
 * 90-point curve. A poll with nothing requested must not wait on the callback lock the audio
 * thread holds. The curve is sent again only after sendControl or a filter redesign, while the
 * cached array stays readable in between.
 */
#include "ProcessorFixture.h"

#include <future>
#include <thread>

using namespace quelmont;
using namespace quelmont::params;

class DataChannel : public quelmont::testing::ProcessorFixture {};

TEST_F (DataChannel, PollWithNothingRequestedTakesNoLock)
{
    Processor p;
    std::promise<void> locked, release;

    // Another thread holds the callback lock, as the audio thread does inside a block.
    std::thread audio ([&]
    {
        const juce::ScopedLock sl (p.getCallbackLock());
        locked.set_value();
        release.get_future().wait();
    });

    locked.get_future().wait();
    auto poll = std::async (std::launch::async, [&p] { return p.poll(); });
    // Waits at most 20 seconds, so a deadlock fails the test instead of hanging it.
    const auto finished = poll.wait_for (std::chrono::seconds (20)) == std::future_status::ready;   // a deadlock guard
    // Releases the audio thread before joining, whether or not the poll finished.
    release.set_value();
    audio.join();

    EXPECT_TRUE (finished);
}

TEST_F (DataChannel, CurveIsSentOnceAfterEachRedesignOrRequest)
{
    Processor p;
    prepare (p, 44100.0, 256);

    p.request (6);
    p.poll();
    ASSERT_TRUE (p.isUpdated (6));

    const auto* curve = p.getValue (6).getArray();
    ASSERT_NE (curve, nullptr);
    ASSERT_EQ (curve->size(), 90);

    const auto& filter = p.getEngine().getKeyFilter();
    const std::pair<int, double> points[] { { 0, 10.0 }, { 40, 100.0 }, { 80, 1000.0 } };
    for (auto [i, hz] : points)
        EXPECT_NEAR ((double) (*curve)[i], filter.magnitudeAt (hz / 88200.0), 1e-12) << hz;

    const auto at100Hz = (double) (*curve)[40];

    // After sendRequests a repeated request of 6 is not marked updated; sendControl (true) below
    // makes the next request update it again.
    p.sendRequests();
    p.request (6);
    p.poll();
    EXPECT_FALSE (p.isUpdated (6));
    EXPECT_EQ (p.getValue (6).getArray()->size(), 90);   // the cached curve stays

    p.sendControl (true);
    p.request (6);
    p.poll();
    EXPECT_TRUE (p.isUpdated (6));

    // A redesign sends it again.
    setParameter (p, keyHPFrequencyIndex, "300");
    p.request (6);
    p.poll();
    EXPECT_TRUE (p.isUpdated (6));
    EXPECT_LT ((double) (*p.getValue (6).getArray())[40], at100Hz);
}

TEST_F (DataChannel, UnknownIdsGiveNothing)
{
    Processor p;
    EXPECT_FALSE (p.request (7));
    EXPECT_FALSE (p.request (-1));
    p.poll();
    EXPECT_FALSE (p.isUpdated (7));
    EXPECT_TRUE (p.getValue (7).isVoid());
}

TEST_F (DataChannel, FlagsAndMetersFollowTheAudio)
{
    Processor p;
    prepare (p, 44100.0, 256, true);
    setParameter (p, thresholdIndex, "-40");

    // A 0.1 s mono sine at 0.8 amplitude, run against a -40 threshold, drives the meters checked
    // below.
    juce::AudioBuffer<double> b (1, 4410);
    for (int n = 0; n < b.getNumSamples(); ++n)
        b.setSample (0, n, 0.8 * std::sin (0.06 * n));
    run (p, b, 256);

    for (int id = 0; id < 6; ++id)
        p.request (id);
    p.poll();

    EXPECT_TRUE ((bool) p.getValue (0));
    EXPECT_FALSE ((bool) p.getValue (1));
    EXPECT_LT ((double) p.getValue (2), -10.0);
    EXPECT_GT ((double) p.getValue (4), -10.0);

    // The run is repeated with the extra flag set, after which id 1 updates and reads true.
    run (p, b, 256, true);
    p.request (1);
    p.poll();
    EXPECT_TRUE (p.isUpdated (1));
    EXPECT_TRUE ((bool) p.getValue (1));
}
