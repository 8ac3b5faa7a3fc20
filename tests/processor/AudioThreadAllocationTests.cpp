// Its own test program: it replaces the global allocation functions to count calls.
#include "ProcessorFixture.h"

#include "../common/CountingAllocator.h"

using quelmont::testing::AllocationCounter;

using namespace quelmont::params;

class AudioThread : public quelmont::testing::ProcessorFixture {};

TEST (AllocationCounting, SeesAllocations)
{
    // The counter sees a single make_unique, which shows the replaced allocation functions are
    // actually in use.
    AllocationCounter counter;
    auto p = std::make_unique<int> (3);
    EXPECT_EQ (counter.count(), 1);
}

TEST_F (AudioThread, BlocksAndHostChangesAllocateNothing)
{
    Processor p;
    prepare (p, 44100.0, 256);

    juce::AudioBuffer<float> floats (2, 256);
    juce::AudioBuffer<double> doubles (2, 256);
    juce::AudioBuffer<float> longBlock (2, 1000);
    juce::MidiBuffer midi;
    floats.clear();
    doubles.clear();
    longBlock.clear();

    // Starts counting only after prepare and the buffers, so only the loop's allocations are
    // counted.
    AllocationCounter counter;

    for (int block = 0; block < 20; ++block)
    {
        // Changes a different parameter each block, so parameter updates from the host are counted
        // along with the blocks.
        p.getAdapter (block % productParameterCount)->setValue (0.3f + 0.02f * (float) block);

        const juce::ScopedLock sl (p.getCallbackLock());
        p.processBlock (floats, midi);
        p.processBlock (doubles, midi);
        p.processBlockBypassed (floats, midi);
        p.processBlockBypassed (doubles, midi);
        // A 1000-sample block, longer than the 256 prepared for, must not allocate either.
        p.processBlock (longBlock, midi);
    }

    EXPECT_EQ (counter.count(), 0);
}
