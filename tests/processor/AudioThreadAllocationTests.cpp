// Its own test program: it replaces the global allocation functions to count calls.
#include "ProcessorFixture.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
    std::atomic<bool> counting { false };
    std::atomic<int> allocations { 0 };

    void* allocate (std::size_t size)
    {
        if (counting.load())
            ++allocations;

        if (auto* p = std::malloc (size == 0 ? 1 : size))
            return p;

        throw std::bad_alloc();
    }
}

void* operator new (std::size_t size)                  { return allocate (size); }
void* operator new[] (std::size_t size)                { return allocate (size); }
void operator delete (void* p) noexcept                { std::free (p); }
void operator delete[] (void* p) noexcept              { std::free (p); }
void operator delete (void* p, std::size_t) noexcept   { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }

using namespace quelmont::params;

class AudioThread : public quelmont::testing::ProcessorFixture {};

TEST (AllocationCounter, SeesAllocations)
{
    counting = true;
    allocations = 0;
    auto p = std::make_unique<int> (3);
    counting = false;
    EXPECT_EQ (allocations.load(), 1);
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

    allocations = 0;
    counting = true;

    for (int block = 0; block < 20; ++block)
    {
        p.getAdapter (block % productParameterCount)->setValue (0.3f + 0.02f * (float) block);

        const juce::ScopedLock sl (p.getCallbackLock());
        p.processBlock (floats, midi);
        p.processBlock (doubles, midi);
        p.processBlockBypassed (floats, midi);
        p.processBlockBypassed (doubles, midi);
        p.processBlock (longBlock, midi);
    }

    counting = false;
    EXPECT_EQ (allocations.load(), 0);
}
