#include "ProcessorFixture.h"
#include "../common/MessagePump.h"

#include "processor/InstanceRegistry.h"

#include <atomic>
#include <fstream>
#include <functional>
#include <map>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace quelmont::testing
{
namespace
{

//==============================================================================
// What the host hears of a program it chose. Hosts call setCurrentProgram inside a
// call of their own, often under a lock of theirs, so the plug-in must not call them
// back before that call returned.

constexpr int drumBusSmasher = 6;

/** Counts what the plug-in tells its host, on which thread. */
class HostRecord : public juce::AudioProcessorListener
{
public:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        if (juce::MessageManager::existsAndIsCurrentThread())
            lastValues[index] = value;
        else
            ++toldOffMessageThread;

        if (++valuesTold == 1 && onFirstValue != nullptr)
            onFirstValue();
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override   { ++changesTold; }

    void clear()
    {
        valuesTold = toldOffMessageThread = changesTold = 0;
    }

    std::atomic<int> valuesTold { 0 }, toldOffMessageThread { 0 }, changesTold { 0 };
    std::map<int, float> lastValues;    // what the message thread told last, by index
    std::function<void()> onFirstValue;
};

pid_t currentThreadId()
{
    return (pid_t) ::syscall (SYS_gettid);
}

/** Whether the thread of this process came to sleep (blocked on a lock) in time. */
bool waitUntilAsleep (pid_t thread, int milliseconds = 5000)
{
    const auto path = "/proc/self/task/" + std::to_string (thread) + "/stat";

    for (int waited = 0; waited < milliseconds; ++waited)
    {
        std::ifstream stat (path);
        std::string text ((std::istreambuf_iterator<char> (stat)), std::istreambuf_iterator<char>());
        const auto end = text.rfind (')');

        if (end != std::string::npos && end + 2 < text.size() && text[end + 2] == 'S')
            return true;

        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    return false;
}

/** Deletes a processor on a thread of its own, as a host may. */
class Deleter
{
public:
    explicit Deleter (std::unique_ptr<CorvanelTemplateAudioProcessor>& p)
        : thread ([this, &p] { id = currentThreadId(); p.reset(); })
    {
        while (id == 0)
            std::this_thread::yield();
    }

    ~Deleter()
    {
        join();
    }

    /** Whether the deletion came to wait for a lock. */
    bool waitsForALock()     { return waitUntilAsleep (id); }

    void join()
    {
        if (thread.joinable())
            thread.join();
    }

private:
    std::atomic<pid_t> id { 0 };
    std::thread thread;
};

class ProgramNotice : public ProcessorFixture
{
protected:
    void TearDown() override
    {
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        ProcessorFixture::TearDown();
    }

    std::unique_ptr<Processor> makeProcessor()
    {
        auto p = std::make_unique<Processor>();
        prepare (*p, 44100.0, 512);
        p->addListener (&record);
        pumpPendingMessages();
        return p;
    }

    const juce::ScopedJuceInitialiser_GUI juce;   // the test's thread is the message thread
    HostRecord record;
};

TEST_F (ProgramNotice, OnTheMessageThreadTheHostHearsAfterItsCall)
{
    auto p = makeProcessor();
    p->setCurrentProgram (drumBusSmasher);

    EXPECT_EQ (p->getCurrentProgram(), drumBusSmasher);
    EXPECT_EQ (engineSettings (*p).ratio, 4.0);    // the engine takes it at once
    EXPECT_EQ (record.valuesTold, 0);
    EXPECT_EQ (record.changesTold, 0);

    pumpPendingMessages();
    EXPECT_GT (record.valuesTold, 0);
    EXPECT_EQ (record.toldOffMessageThread, 0);

    for (int i = 0; i < p->getStateController().getParamManager().size(); ++i)
        EXPECT_FALSE (p->getStateController().getParamManager().testAndClearChangeFlags (i, params::ChangeBits::host)) << i;
}

// A VST3 host's call off the message thread: JUCE's wrapper hands values told there to
// the host as output parameter changes of the next block, which hosts store but do not
// redraw. The message thread tells the host once more after its call.
TEST_F (ProgramNotice, OffTheMessageThreadAVst3HostHearsThroughTheNextBlockAndAfterItsCall)
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
    auto p = makeProcessor();

    std::thread hostThread ([&] { p->setCurrentProgram (drumBusSmasher); });
    hostThread.join();

    EXPECT_GT (record.valuesTold, 0);
    EXPECT_EQ (record.valuesTold, record.toldOffMessageThread);
    const int toldInTheCall = record.valuesTold;

    pumpPendingMessages();
    EXPECT_EQ (record.valuesTold - toldInTheCall, toldInTheCall);
    EXPECT_EQ (record.toldOffMessageThread, toldInTheCall);
    EXPECT_EQ (record.changesTold, 1);
}

// A state the host hands over: nothing is told inside its call, every changed value
// after it, whichever thread the host called on. A VST3 host reads the values from the
// controller, which the host hands the state as well, and hears none as an edit.
class StateNotice : public ProgramNotice,
                    public ::testing::WithParamInterface<juce::AudioProcessor::WrapperType>
{
};

TEST_P (StateNotice, TheHostHandsOverIsToldAfterItsCallUnlessItReadsTheController)
{
    juce::MemoryBlock state;

    {
        auto other = makeProcessor();
        other->setCurrentProgram (drumBusSmasher);
        pumpPendingMessages();
        other->getStateInformation (state);
        record.clear();
    }

    juce::AudioProcessor::setTypeOfNextNewPlugin (GetParam());
    auto p = makeProcessor();
    std::thread hostThread ([&] { p->setStateInformation (state.getData(), (int) state.getSize()); });
    hostThread.join();

    EXPECT_EQ (p->getCurrentProgram(), drumBusSmasher);
    EXPECT_EQ (record.valuesTold, 0);

    pumpPendingMessages();
    EXPECT_EQ (record.valuesTold > 0, GetParam() != juce::AudioProcessor::wrapperType_VST3);
    EXPECT_EQ (record.toldOffMessageThread, 0);
    EXPECT_EQ (record.changesTold, 0);

    for (int i = 0; i < p->getStateController().getParamManager().size(); ++i)
        EXPECT_FALSE (p->getStateController().getParamManager().testAndClearChangeFlags (i, params::ChangeBits::host)) << i;
}

INSTANTIATE_TEST_SUITE_P (Formats, StateNotice,
                          ::testing::Values (juce::AudioProcessor::wrapperType_Undefined,
                                             juce::AudioProcessor::wrapperType_VST,
                                             juce::AudioProcessor::wrapperType_VST3),
                          [] (const auto& type)
                          {
                              return juce::String (juce::AudioProcessor::getWrapperTypeDescription (type.param)).removeCharacters (" ").toStdString();
                          });

// Telling the host sets nothing: a state the host hands over while it hears a value
// stays, and a VST3 host, which is not told of the state's values, hears the value
// that changed under it once more.
TEST_F (ProgramNotice, AValueThatChangesWhileTheHostHearsItIsToldAgain)
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
    auto p = makeProcessor();
    juce::MemoryBlock defaults;
    p->getStateInformation (defaults);

    record.onFirstValue = [&] { p->setStateInformation (defaults.getData(), (int) defaults.getSize()); };
    p->setCurrentProgram (drumBusSmasher);
    pumpPendingMessages();
    record.onFirstValue = nullptr;
    pumpPendingMessages();

    EXPECT_EQ (p->getCurrentProgram(), 0);
    ASSERT_FALSE (record.lastValues.empty());

    for (const auto& [index, value] : record.lastValues)
        EXPECT_EQ (value, p->getParameters()[index]->getValue()) << p->getParameters()[index]->getName (64);
}

// Without a run loop of the host's, the notice runs on the plug-in's own message thread
// while the host may call in from its own: it stops where a call of the host's begins,
// so it never hands the host an older value than that call sets, and tells the rest once
// the call has returned.
TEST_F (ProgramNotice, StopsWhereTheHostCallsInAndTellsTheRestAfterThatCall)
{
    auto p = makeProcessor();
    juce::MemoryBlock state;
    p->getStateInformation (state);
    auto& controllerLock = p->getStateController().getLock();

    std::atomic<bool> lockHeld { false }, releaseLock { false };
    std::atomic<pid_t> hostThreadId { 0 };
    std::thread holder, host;

    // The host's call is held inside, waiting for the controller's lock, while the
    // notice tells its first value.
    record.onFirstValue = [&]
    {
        holder = std::thread ([&]
        {
            const juce::ScopedLock sl (controllerLock);
            lockHeld = true;

            while (! releaseLock)
                std::this_thread::yield();
        });

        while (! lockHeld)
            std::this_thread::yield();

        host = std::thread ([&]
        {
            hostThreadId = currentThreadId();
            p->setStateInformation (state.getData(), (int) state.getSize());
        });

        while (hostThreadId == 0)
            std::this_thread::yield();

        waitUntilAsleep (hostThreadId);
    };

    p->setCurrentProgram (drumBusSmasher);
    pumpPendingMessages();
    EXPECT_EQ (record.valuesTold, 1);

    releaseLock = true;
    holder.join();
    host.join();
    record.onFirstValue = nullptr;
    pumpPendingMessages();

    EXPECT_GT (record.valuesTold, 1);
    EXPECT_EQ (record.toldOffMessageThread, 0);

    for (int i = 0; i < p->getStateController().getParamManager().size(); ++i)
        EXPECT_FALSE (p->getStateController().getParamManager().testAndClearChangeFlags (i, params::ChangeBits::host)) << i;
}

//==============================================================================
// A host may delete the processor on a thread of its own just after a program change,
// while the message thread is about to tell the host, or is telling it. The notice
// maps values into the engine of the product processor, so none may start or go on
// once that processor's destruction has begun.

TEST_F (ProgramNotice, NoNoticeStartsOnceTheProcessorIsBeingDeleted)
{
    auto p = makeProcessor();
    p->setCurrentProgram (drumBusSmasher);   // the notice is posted

    bool deleterAsleep = false;

    {
        // The base destructor waits for the registry: deletion stops half way there.
        const juce::ScopedLock registryLock (InstanceRegistry::getInstance().getLock());
        Deleter deleter (p);
        deleterAsleep = deleter.waitsForALock();
        pumpPendingMessages();

        // The lock goes before the join, so the deleter can finish.
        const juce::ScopedUnlock unlock (InstanceRegistry::getInstance().getLock());
        deleter.join();
    }

    EXPECT_TRUE (deleterAsleep);
    EXPECT_EQ (record.valuesTold, 0);
}

TEST_F (ProgramNotice, ARunningNoticeEndsBeforeTheProcessorGoes)
{
    auto p = makeProcessor();
    p->setCurrentProgram (drumBusSmasher);   // the notice is posted

    const auto messageThreadId = currentThreadId();
    std::atomic<bool> holding { false }, dispatching { false };
    bool noticeWaited = false, deleterAsleep = false;
    auto& callbackLock = p->getCallbackLock();

    // The audio thread is inside a block: the notice, once started, waits for it.
    std::thread audio ([&]
    {
        callbackLock.enter();
        holding = true;

        while (! dispatching)
            std::this_thread::yield();

        noticeWaited = waitUntilAsleep (messageThreadId);

        Deleter deleter (p);
        deleterAsleep = deleter.waitsForALock();

        // The block ends; the notice goes on, and then the deletion.
        callbackLock.exit();
        deleter.join();
    });

    while (! holding)
        std::this_thread::yield();

    dispatching = true;
    juce::dispatchNextMessageOnSystemQueue (true);
    audio.join();

    EXPECT_TRUE (noticeWaited);
    EXPECT_TRUE (deleterAsleep);
    EXPECT_EQ (p, nullptr);
}

} // namespace
} // namespace quelmont::testing
