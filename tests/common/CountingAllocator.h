#pragma once

// Replaces the global allocation functions so a test can count allocations in a
// scope. Include it in exactly one source file of a test program.

#include <atomic>
#include <cstdlib>
#include <new>

namespace quelmont::testing
{
    inline std::atomic<bool> countingAllocations { false };
    inline std::atomic<int> allocationCount { 0 };

    /** Counts the allocations made while it lives. */
    struct AllocationCounter
    {
        AllocationCounter()     { allocationCount = 0; countingAllocations = true; }
        ~AllocationCounter()    { countingAllocations = false; }
        int count() const       { return allocationCount.load(); }
    };

    inline void* countedAllocate (std::size_t size)
    {
        if (countingAllocations.load())
            ++allocationCount;

        if (auto* p = std::malloc (size == 0 ? 1 : size))
            return p;

        throw std::bad_alloc();
    }
}

void* operator new (std::size_t size)                  { return quelmont::testing::countedAllocate (size); }
void* operator new[] (std::size_t size)                { return quelmont::testing::countedAllocate (size); }
void operator delete (void* p) noexcept                { std::free (p); }
void operator delete[] (void* p) noexcept              { std::free (p); }
void operator delete (void* p, std::size_t) noexcept   { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
