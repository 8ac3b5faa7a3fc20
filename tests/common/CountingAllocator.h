#pragma once

// Replaces the global allocation functions so a test can count allocations in a
// scope, or make one fail. Include it in exactly one source file of a test program.

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include <pthread.h>

namespace quelmont::testing
{
    inline std::atomic<bool> countingAllocations { false };
    inline std::atomic<int> allocationCount { 0 };

    inline std::atomic<const char*> failingThreadName { nullptr };
    inline std::atomic<int> failedAllocations { 0 };

    /** Counts the allocations made while it lives. */
    struct AllocationCounter
    {
        AllocationCounter()     { allocationCount = 0; countingAllocations = true; }
        ~AllocationCounter()    { countingAllocations = false; }
        int count() const       { return allocationCount.load(); }
    };

    /** While it lives, the first allocation made on a thread of that name throws
        std::bad_alloc, as when memory runs out; the others go through. */
    struct FailingAllocation
    {
        explicit FailingAllocation (const char* threadName)  { failedAllocations = 0; failingThreadName = threadName; }
        ~FailingAllocation()                                { failingThreadName = nullptr; }
        bool hasFailed() const                              { return failedAllocations.load() > 0; }
    };

    /** The system's name of the calling thread, read without allocating. */
    inline bool isCurrentThreadNamed (const char* name)
    {
        char current[16] {};
        return pthread_getname_np (pthread_self(), current, sizeof (current)) == 0
            && std::strcmp (current, name) == 0;
    }

    inline bool takeFailure()
    {
        auto* name = failingThreadName.load();

        if (name == nullptr || ! isCurrentThreadNamed (name) || ! failingThreadName.compare_exchange_strong (name, nullptr))
            return false;

        ++failedAllocations;
        return true;
    }

    inline void* countedAllocate (std::size_t size)
    {
        if (countingAllocations.load())
            ++allocationCount;

        if (takeFailure())
            throw std::bad_alloc();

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
