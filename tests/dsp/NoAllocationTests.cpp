// Its own test program: it replaces the global allocation functions to count calls.
#include "EngineTestHelpers.h"

#include <gtest/gtest.h>

#include "../common/CountingAllocator.h"

using quelmont::testing::AllocationCounter;

using namespace quelmont::dsp;

TEST (NoAllocation, CounterSeesAllocations)
{
    // The counter sees allocations made after it is constructed, so one make_unique must register
    // as exactly one.
    AllocationCounter counter;
    auto p = std::make_unique<int> (3);
    EXPECT_EQ (counter.count(), 1);
}

TEST (NoAllocation, NothingAfterConstructionAllocates)
{
    // The engine and both buffers are created before the counter, so their allocations are not
    // counted.
    auto engine = std::make_unique<CompressorEngine>();
    std::vector<double> a (512), b (512);

    AllocationCounter counter;

    // prepare is called at a higher rate and then a lower one, and neither call may allocate.
    for (double rate : { 44100.0, 96000.0, 48000.0 })
    {
        engine->prepare (rate);
        engine->reset();
        engine->setThreshold (-30.0);
        engine->setKnee (6.0);
        engine->setRatio (0.8, 4.0);
        engine->setPeakCrest (3.0);
        engine->setAttack (0.5);
        engine->setAttack (5.0);
        engine->setReleasePeak (80.0);
        engine->setReleaseRms (250.0);
        engine->setMakeup (2.0);
        engine->setDryMix (0.5);
        engine->setDryWet (0.25);
        engine->setDryMixMode (1);
        engine->setOutGain (0.8);
        engine->setKeyFilter (120.0, SidechainFilter::slope6dB);
        engine->setStereoDiff (0.5);
        engine->setDelta (false);
        engine->setBypass (false);

        // After each prepare, both qualities and both kernels are run. The input is refilled
        // first, so every pass starts from the same sine.
        for (int quality : { 0, 1 })
        {
            engine->setQuality (quality);

            for (auto kernel : { quelmont::dsptest::Kernel::mono, quelmont::dsptest::Kernel::stereo })
            {
                for (size_t n = 0; n < a.size(); ++n)
                    a[n] = b[n] = std::sin (0.05 * (double) n);

                quelmont::dsptest::process (*engine, kernel, a, b);
            }
        }

        // The key filter's changed flag and its magnitude query must also run without allocating.
        engine->getKeyFilter().testAndClearChanged();
        (void) engine->getKeyFilter().magnitudeAt (0.001);
    }

    EXPECT_EQ (counter.count(), 0);
}
