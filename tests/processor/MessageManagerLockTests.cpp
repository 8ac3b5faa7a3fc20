// JUCE's message manager lock as the plug-in's own message thread meets it: other
// threads take it while a thread of the plug-in's runs the message loop. Taking it
// posts a message that holds the message thread, and the thread that took it may
// destroy it as soon as it let it go. This program runs the loop on a thread of its
// own, and its link wraps two of JUCE's functions (CMakeLists.txt), so that a test can
// hold a thread where the order of the two matters.

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
    // How long the threads the test holds wait at the points below.
    std::atomic<int> lockerPauseMs { 0 }, messageThreadPauseMs { 0 };
    thread_local bool isLocker = false;
    std::atomic<std::thread::id> messageThreadId;

    // The memory of every lock that went, kept allocated so that a late signal into one
    // is seen here rather than in reused memory.
    std::mutex goneLocksLock;
    std::vector<std::pair<const char*, const char*>> goneLocks;
    std::atomic<int> signalsIntoGoneLocks { 0 };

    void pause (const std::atomic<int>& milliseconds)
    {
        if (milliseconds > 0)
            std::this_thread::sleep_for (std::chrono::milliseconds (milliseconds.load()));
    }

    bool liesInAGoneLock (const void* address)
    {
        const auto* p = static_cast<const char*> (address);
        const std::lock_guard<std::mutex> sl (goneLocksLock);
        return std::any_of (goneLocks.begin(), goneLocks.end(),
                            [p] (const auto& span) { return p >= span.first && p < span.second; });
    }
}

// The wrapped functions, by their mangled names: juce::CriticalSection::exit() const and
// juce::WaitableEvent::signal() const.
extern "C"
{
    void __real__ZNK4juce15CriticalSection4exitEv (const juce::CriticalSection*);
    void __real__ZNK4juce13WaitableEvent6signalEv (const juce::WaitableEvent*);

    // A thread taking the lock lets its message go on a critical section of the queue:
    // held right after that, it looks whether the message thread took the lock for it
    // only once the message thread had time to.
    void __wrap__ZNK4juce15CriticalSection4exitEv (const juce::CriticalSection* section)
    {
        __real__ZNK4juce15CriticalSection4exitEv (section);

        if (isLocker)
            pause (lockerPauseMs);
    }

    // The message thread, having told the lock it is taken, signals the lock's event:
    // held before that.
    void __wrap__ZNK4juce13WaitableEvent6signalEv (const juce::WaitableEvent* event)
    {
        if (std::this_thread::get_id() == messageThreadId.load())
        {
            pause (messageThreadPauseMs);

            if (liesInAGoneLock (event))
                ++signalsIntoGoneLocks;
        }

        __real__ZNK4juce13WaitableEvent6signalEv (event);
    }
}

namespace quelmont::testing
{
namespace
{

/** A thread running JUCE's message loop, as the plug-in's own message thread does when
    no host lends it a run loop. */
class LockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        lockerPauseMs = messageThreadPauseMs = 0;
        signalsIntoGoneLocks = 0;
        std::atomic<bool> running { false };

        messageThread = std::thread ([&running]
        {
            juce::initialiseJuce_GUI();
            auto* messageManager = juce::MessageManager::getInstance();
            messageManager->setCurrentThreadAsMessageThread();
            messageThreadId = std::this_thread::get_id();
            running = true;
            messageManager->runDispatchLoop();
        });

        while (! running)
            std::this_thread::yield();
    }

    void TearDown() override
    {
        lockerPauseMs = messageThreadPauseMs = 0;
        // The message manager goes once its thread has left the loop, which it may do
        // before stopDispatchLoop() returns.
        juce::MessageManager::getInstance()->stopDispatchLoop();
        messageThread.join();
        messageThreadId = std::thread::id();
        juce::shutdownJuce_GUI();

        const std::lock_guard<std::mutex> sl (goneLocksLock);
        goneLocks.clear();
    }

    std::thread messageThread;
};

/** Room for one lock, which stays allocated after the lock went. */
struct LockRoom
{
    alignas (juce::MessageManagerLock) char bytes[sizeof (juce::MessageManagerLock)];
};

TEST_F (LockTest, GoesOnlyOnceTheMessageThreadHasLeftIt)
{
    // The thread taking the lock finds it taken as soon as it looks, while the message
    // thread is still on its way to signal the lock's event; it lets the lock go and
    // destroys it at once.
    lockerPauseMs = 50;
    messageThreadPauseMs = 300;
    constexpr int rounds = 5;
    std::vector<std::unique_ptr<LockRoom>> rooms;

    for (int i = 0; i < rounds; ++i)
        rooms.push_back (std::make_unique<LockRoom>());

    std::thread locker ([&rooms]
    {
        isLocker = true;

        for (auto& room : rooms)
        {
            auto* lock = new (room->bytes) juce::MessageManagerLock();
            const auto gained = lock->lockWasGained();
            lock->~MessageManagerLock();

            const std::lock_guard<std::mutex> sl (goneLocksLock);
            goneLocks.emplace_back (room->bytes, room->bytes + sizeof (room->bytes));
            EXPECT_TRUE (gained);
        }
    });

    locker.join();

    // Whatever the message thread still had to do with the last lock is over once it
    // runs the next message.
    juce::WaitableEvent messageThreadGoesOn;
    juce::MessageManager::callAsync ([&messageThreadGoesOn] { messageThreadGoesOn.signal(); });
    ASSERT_TRUE (messageThreadGoesOn.wait (10000));

    EXPECT_EQ (signalsIntoGoneLocks, 0) << "the message thread signalled a lock that had gone";
}

TEST_F (LockTest, ManyThreadsTakeItAndLetItGoAtOnce)
{
    constexpr int threads = 16, rounds = 400;
    std::atomic<int> holders { 0 }, gained { 0 }, heldByTwo { 0 };
    std::vector<std::thread> lockers;

    for (int t = 0; t < threads; ++t)
    {
        lockers.emplace_back ([&]
        {
            for (int i = 0; i < rounds; ++i)
            {
                const juce::MessageManagerLock lock;

                if (! lock.lockWasGained())
                    continue;

                ++gained;

                if (++holders != 1)
                    ++heldByTwo;

                --holders;
            }
        });
    }

    for (auto& locker : lockers)
        locker.join();

    EXPECT_EQ (gained, threads * rounds);
    EXPECT_EQ (heldByTwo, 0);
}

} // namespace
} // namespace quelmont::testing
