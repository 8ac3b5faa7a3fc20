/*
 * Checks a Processor's change budget when the fake REAPER's host callback is handed to it, as a
 * VST2 entry would, against a processor given no callback. ReaperProcessor resets FakeReaper
 * before each test. connect routes the processor's host calls through FakeReaper::callback with
 * one shared effect record, whose magic lets track and take requests succeed. Each budget case
 * chooses whether REAPER is connected, whether the processor stays prepared and what
 * Audio_IsRunning reports. It then reads getChangeBudget.
 */
#include "FakeReaper.h"
#include "../common/VstHostNumbers.h"
#include "../processor/ProcessorFixture.h"

namespace quelmont::testing
{
namespace
{

/** Product processors handed the fake REAPER's callback as JUCE's VST2 entry does. */
class ReaperProcessor : public ProcessorFixture
{
protected:
    void SetUp() override
    {
        // Base setup first, then the fake's static fields go back to their defaults so earlier
        // tests leave nothing behind.
        ProcessorFixture::SetUp();
        FakeReaper::reset();
    }

    static void connect (Processor& p)
    {
        // The lambda passes the shared record, because the fake answers track and take requests
        // only for an effect with the right magic.
        p.handleVstHostCallbackAvailable ([] (juce::int32 opcode, juce::int32 index, juce::pointer_sized_int value,
                                              void* ptr, float opt)
        {
            return FakeReaper::callback (&effectRecord(), opcode, index, value, ptr, opt);
        });
    }

    static Vst2::AEffect& effectRecord()
    {
        // Built once, zero-filled except for magic, so every call sees the same address.
        static Vst2::AEffect effect = []
        {
            Vst2::AEffect e {};
            e.magic = vstHost::kEffectMagic;
            return e;
        }();

        return effect;
    }
};

struct BudgetCase
{
    const char* name;
    // inReaper decides whether connect is called; prepared false means resources are released
    // right after preparing.
    bool inReaper, prepared;
    int audioRunning;
    int budget;
};

// With 512-sample blocks: 512 / 32 = 16 changes per block while the host plays, all
// 21 otherwise. REAPER says itself whether it plays; elsewhere being prepared counts.
const BudgetCase budgetCases[] {
    { "ReaperPlaying",                true,  true,  1, 16 },
    { "ReaperStopped",                true,  true,  0, 21 },
    { "ReaperPlayingUnprepared",      true,  false, 1, 16 },
    { "ReaperStoppedUnprepared",      true,  false, 0, 21 },
    { "OtherHostPrepared",            false, true,  0, 16 },
    { "OtherHostUnprepared",          false, false, 1, 21 },
};

class ReaperChangeBudget : public ReaperProcessor,
                           public ::testing::WithParamInterface<BudgetCase> {};

TEST_P (ReaperChangeBudget, FollowsAudioIsRunning)
{
    const auto& c = GetParam();
    Processor p;

    if (c.inReaper)
        connect (p);

    // Expected true exactly when the fake callback was connected.
    EXPECT_EQ (p.hasReaperBinding(), c.inReaper);

    prepare (p, 48000.0, 512);

    if (! c.prepared)
        p.releaseResources();

    // Set after preparing, so the budget reflects the running flag at the moment it is queried.
    FakeReaper::audioRunning = c.audioRunning;
    EXPECT_EQ (p.getChangeBudget(), c.budget);

    // REAPER's transport switches it back and forth.
    if (c.inReaper)
    {
        FakeReaper::audioRunning = 1 - c.audioRunning;
        // For example, in ReaperPlaying the flag goes from 1 to 0 and the budget rises from 16 to
        // 21 with no new prepare call.
        EXPECT_EQ (p.getChangeBudget(), c.audioRunning != 0 ? 21 : 16);
    }
}

// Each case's name field becomes its test name.
INSTANTIATE_TEST_SUITE_P (Reaper, ReaperChangeBudget, ::testing::ValuesIn (budgetCases),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });

} // namespace
} // namespace quelmont::testing
