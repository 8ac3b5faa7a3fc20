/*
 * Drives the product processor through its fixture and checks the audio that comes out. Whole
 * buffers are cut into host-sized blocks and processed in place, then compared sample by sample,
 * mostly for exact equality, against an expected copy or a twin processor fed a cleaned copy. The
 * cases cover a latency-aligned pass-through for every mode and bypass, scrubbing of out-of-range
 * and non-finite input, mono buses, mode switches, oversized and empty blocks, and audio,
 * automation and state calls running at once. Each test builds its own Processor, prepares it
 * before running, and sets parameters by their display text.
 */
#include "ProcessorFixture.h"

#include <cmath>
#include <thread>

using namespace quelmont;
using namespace quelmont::params;

namespace
{
    // Display texts of the channel mode parameter, indexed by a case's mode number. The index of
    // each name must equal the processor's mode value: the latency test compares that number with
    // modeMono, and the dispatch table expects "Diff" to arrive as mode 3.
    const char* modeNames[] { "Mono", "Stereo", "Sum", "Diff", "Left", "Right" };

    // A sparse stereo signal of three lone impulses at different positions in each channel, so a
    // wrong delay or a swapped channel fails at a known sample. The heights are powers of two,
    // exact in float and double, so bit-exact comparisons can hold. The length must exceed 300.
    juce::AudioBuffer<double> impulses (int length)
    {
        juce::AudioBuffer<double> b (2, length);
        // A freshly sized JUCE buffer has undefined contents, so it is zeroed before the impulses
        // go in.
        b.clear();
        b.setSample (0, 10, 0.25);
        b.setSample (1, 20, -0.125);
        b.setSample (0, 300, 0.0625);
        return b;
    }
}

//==============================================================================
// Below the threshold the engine passes audio unchanged, so every mode's output is
// its input delayed by the reported latency, bit for bit; bypassed too.
struct DelayCase { double rate; int mode; bool bypassed; };

class LatencyMatch : public quelmont::testing::ProcessorFixture, public ::testing::WithParamInterface<DelayCase> {};

// Every output sample must equal the input exactly latency samples earlier. At 44100 Hz the left
// 0.25 at sample 10 must appear at 194, the right -0.125 at 204 and the left 0.0625 at 484. At
// 96000 Hz they appear at 18, 28 and 308.
TEST_P (LatencyMatch, OutputIsTheInputDelayedByTheReportedLatency)
{
    const auto& c = GetParam();
    Processor p;
    prepare (p, c.rate, 128);
    setParameter (p, modeIndex, modeNames[c.mode]);

    const auto latency = p.getLatencySamples();
    // The test expects 184 samples for rates under 70000 Hz and 8 above, so the 44100 cases expect
    // 184 and the 96000 cases expect 8.
    EXPECT_EQ (latency, c.rate < 70000.0 ? 184 : 8);

    const auto input = impulses (1024);
    auto buffer = input;
    // The case's bypass flag makes the fixture call processBlockBypassed instead of processBlock
    // for every block.
    run (p, buffer, 128, c.bypassed);

    for (int n = 0; n < buffer.getNumSamples(); ++n)
    {
        // Samples before the latency has elapsed have no input to echo and must be zero, which
        // also shows that the delay line starts out silent.
        const auto inL = n >= latency ? input.getSample (0, n - latency) : 0.0;
        const auto inR = n >= latency ? input.getSample (1, n - latency) : 0.0;
        const auto monoMode = c.mode == CorvanelTemplateAudioProcessor::modeMono;

        ASSERT_EQ (buffer.getSample (0, n), inL) << n;
        // In Mono mode the right output must carry the delayed left input, so the right impulse at
        // sample 20 must never appear.
        ASSERT_EQ (buffer.getSample (1, n), monoMode ? inL : inR) << n;
    }
}

// Two rates × six modes × two bypass states give 24 cases.
static std::vector<DelayCase> delayCases()
{
    std::vector<DelayCase> cases;
    for (double rate : { 44100.0, 96000.0 })
        for (int mode = 0; mode < 6; ++mode)
            for (bool bypassed : { false, true })
                cases.push_back ({ rate, mode, bypassed });
    return cases;
}

INSTANTIATE_TEST_SUITE_P (RatesModesBypass, LatencyMatch, ::testing::ValuesIn (delayCases()),
    [] (const ::testing::TestParamInfo<DelayCase>& c)
    {
        // Builds names such as "44100StereoActive" or "96000DiffBypassed". The rate is cast to int
        // first, so no decimal point reaches the test name.
        return juce::String ((int) c.param.rate).toStdString() + modeNames[c.param.mode] + (c.param.bypassed ? "Bypassed" : "Active");
    });

//==============================================================================
// Input cleaning happens before mid and side are formed: a huge left sample must not
// leak into the mid of "Sum" or "Diff" as half its size.
struct ScrubCase { int mode; double bad; };

class InputScrubbing : public quelmont::testing::ProcessorFixture, public ::testing::WithParamInterface<ScrubCase> {};

TEST_P (InputScrubbing, BadSamplesActLikeSilence)
{
    const auto& c = GetParam();
    Processor withBad, clean;

    for (auto* p : { &withBad, &clean })
    {
        prepare (*p, 44100.0, 256);
        setParameter (*p, modeIndex, modeNames[c.mode]);
        setParameter (*p, thresholdIndex, "-30");
    }

    juce::AudioBuffer<double> a (2, 1024), b (2, 1024);
    for (int n = 0; n < 1024; ++n)
        for (int ch = 0; ch < 2; ++ch)
            a.setSample (ch, n, 0.3 * std::sin (0.05 * n + ch));

    b.makeCopyOf (a);
    // The left bad sample lies in the first 256-sample block and the right one in the second, so
    // both channels and two different blocks are checked.
    a.setSample (0, 100, c.bad);
    a.setSample (1, 400, c.bad);
    b.setSample (0, 100, 0.0);
    b.setSample (1, 400, 0.0);

    run (withBad, a, 256);
    run (clean, b, 256);

    for (int ch = 0; ch < 2; ++ch)
        for (int n = 0; n < 1024; ++n)
            ASSERT_EQ (a.getSample (ch, n), b.getSample (ch, n)) << ch << " " << n;
}

// Six modes × six values give 36 cases. Finite values from 100000 upward count as bad here, while
// the next test shows 99999 passing through.
static std::vector<ScrubCase> scrubCases()
{
    std::vector<ScrubCase> cases;
    for (int mode = 0; mode < 6; ++mode)
        for (double bad : { 100000.0, -150000.0, 1e300, std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity() })
            cases.push_back ({ mode, bad });
    return cases;
}

INSTANTIATE_TEST_SUITE_P (ModesAndValues, InputScrubbing, ::testing::ValuesIn (scrubCases()));

class ProcessorAudio : public quelmont::testing::ProcessorFixture {};

// 99999 at sample 0 must come out unchanged at sample 8, the latency at 96000 Hz, so the scrubbing
// limit lies above that value. With bypass on, no gain change can alter it.
TEST_F (ProcessorAudio, JustBelowTheLimitPasses)
{
    Processor p;
    prepare (p, 96000.0, 64);
    juce::AudioBuffer<double> b (2, 64);
    b.clear();
    b.setSample (0, 0, 99999.0);
    setParameter (p, bypassIndex, "On");   // the engine's own bypass: the delayed dry signal
    run (p, b, 64);
    EXPECT_EQ (b.getSample (0, 8), 99999.0);
}

// Even with no prepareToPlay, the latency is already reported as 184. A 2000-sample float block
// must still return and leave only finite samples.
TEST_F (ProcessorAudio, BlocksBeforePrepareDoNotHangAndLatencyIsKnown)
{
    Processor p;
    EXPECT_EQ (p.getLatencySamples(), 184);

    juce::AudioBuffer<float> b (2, 2000);
    b.clear();
    b.setSample (0, 0, 0.5f);
    run (p, b, 2000);
    for (int n = 0; n < b.getNumSamples(); ++n)
        ASSERT_TRUE (std::isfinite (b.getSample (0, n)));
}

TEST_F (ProcessorAudio, MonoBusProcessesOneChannel)
{
    Processor p;
    // The true flag selects mono input and output buses. At 44100 Hz the latency is 184, so the
    // impulse at sample 3 is expected at 187.
    prepare (p, 44100.0, 256, true);
    EXPECT_TRUE (p.isMonoInput());

    juce::AudioBuffer<double> b (1, 512);
    b.clear();
    b.setSample (0, 3, 0.5);
    run (p, b, 256);
    EXPECT_EQ (b.getSample (0, 3 + 184), 0.5);
}

// The single-channel modes carry a scratch companion through the delay; it must not
// keep the right channel's old audio circulating there, to come out again when the
// mode goes back to Stereo.
TEST_F (ProcessorAudio, MonoAndBackToStereoNeverReplaysOldAudio)
{
    // The left channel stays silent and the right carries a sine. Then silence runs in Mono, then
    // silence again in Stereo, so any nonzero sample in the last pass can only be earlier
    // right-channel audio coming back.
    for (double rate : { 44100.0, 96000.0 })
    {
        Processor p;
        prepare (p, rate, 128);

        juce::AudioBuffer<double> loud (2, 1024);
        for (int n = 0; n < loud.getNumSamples(); ++n)
            loud.setSample (0, n, 0.0), loud.setSample (1, n, 0.5 * std::sin (0.05 * n));
        run (p, loud, 128);

        juce::AudioBuffer<double> silence (2, 1024);
        silence.clear();
        setParameter (p, modeIndex, "Mono");
        run (p, silence, 128);

        silence.clear();
        setParameter (p, modeIndex, "Stereo");
        run (p, silence, 128);

        for (int n = 0; n < silence.getNumSamples(); ++n)
        {
            ASSERT_EQ (silence.getSample (0, n), 0.0) << rate << " Hz, sample " << n;
            ASSERT_EQ (silence.getSample (1, n), 0.0) << rate << " Hz, sample " << n;
        }
    }
}

// Identical channels above the threshold in Sum mode must produce bit-identical outputs, so both
// channels must receive exactly the same gain.
TEST_F (ProcessorAudio, SumOfEqualChannelsGivesEqualOutputs)
{
    Processor p;
    prepare (p, 44100.0, 256);
    setParameter (p, modeIndex, "Sum");
    setParameter (p, thresholdIndex, "-30");

    juce::AudioBuffer<double> b (2, 2048);
    for (int n = 0; n < 2048; ++n)
        b.setSample (0, n, 0.7 * std::sin (0.03 * n)), b.setSample (1, n, b.getSample (0, n));

    run (p, b, 256);
    for (int n = 0; n < 2048; ++n)
        ASSERT_EQ (b.getSample (0, n), b.getSample (1, n)) << n;
}

// One 1000-sample call against a prepared size of 64 must still delay the impulse at sample 5 to
// sample 189. The control-rate counter must end on a multiple of 32.
TEST_F (ProcessorAudio, FloatBlocksLongerThanAnnouncedArePassedInPieces)
{
    Processor p;
    prepare (p, 44100.0, 64);

    juce::AudioBuffer<float> b (2, 1000);
    b.clear();
    b.setSample (0, 5, 0.5f);
    run (p, b, 1000);   // one call of 1000 samples against an announced 64
    EXPECT_EQ (b.getSample (0, 5 + 184), 0.5f);
    EXPECT_EQ (p.getControlRateCounter() % 32, 0);
}

// A change set as the host would, then a block of zero samples: the engine must already hold -12
// dB afterwards. The tolerance allows for the value travelling as a single-precision position.
TEST_F (ProcessorAudio, BlocksWithoutSamplesStillTakeParameterChanges)
{
    Processor p;
    prepare (p, 44100.0, 64);
    float position = 0.0f;
    ASSERT_TRUE (p.getStateController().getNormalisedForText (thresholdIndex, "-12", position));
    p.getStateController().setParameterFromHost (thresholdIndex, position);

    juce::AudioBuffer<float> none (2, 0);
    juce::MidiBuffer midi;
    {
        // Holds the callback lock around processBlock, as the fixture's run does for every block.
        const juce::ScopedLock sl (p.getCallbackLock());
        p.processBlock (none, midi);
    }
    EXPECT_NEAR (engineSettings (p).thresholdDb, -12.0, 1e-4);
}

//==============================================================================
// The host's audio thread, host automation from another thread and the message thread
// saving presets and the state, all at once. Run under ThreadSanitizer too.
TEST_F (ProcessorAudio, AudioAutomationAndStateWorkConcurrently)
{
    // Runs three threads at once. One plays 400 blocks of 256 under the callback lock. Another
    // sets random parameters through the host adapters until the audio is done. This thread keeps
    // saving state, storing a preset, restoring the state and notifying the host. The test passes
    // if nothing hangs or crashes and every value is finite at the end.
    Processor p;
    prepare (p, 48000.0, 256);
    std::atomic<bool> done { false };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> b (2, 256);
        juce::MidiBuffer midi;

        for (int block = 0; block < 400; ++block)
        {
            for (int n = 0; n < 256; ++n)
                b.setSample (0, n, 0.5f * std::sin (0.01f * (float) (block * 256 + n))), b.setSample (1, n, b.getSample (0, n));

            const juce::ScopedLock sl (p.getCallbackLock());
            p.processBlock (b, midi);
        }

        done = true;
    });

    std::thread automation ([&]
    {
        // A fixed seed makes the sequence of parameter picks and values repeat from run to run.
        // Indices with no adapter are skipped by the null check.
        juce::Random random (7);
        while (! done)
            if (auto* adapter = p.getAdapter (random.nextInt (productParameterCount)))
                adapter->setValue (random.nextFloat());
    });

    for (int i = 0; ! done; ++i)
    {
        juce::MemoryBlock state;
        p.getStateInformation (state);
        // Stores into slots 10 to 19 in turn, so the loop reuses ten presets however long it runs.
        p.getStateController().storeUserPreset (10 + i % 10, "Preset " + juce::String (i));
        p.setStateInformation (state.getData(), (int) state.getSize());
        p.notifyHostOfChangedParameters();
    }

    // Only the audio thread sets done, so the automation and state loops end once its 400 blocks
    // have run. Joining the audio thread first cannot wait on the other two.
    audio.join();
    automation.join();

    for (int i = 0; i < productParameterCount; ++i)
        EXPECT_TRUE (std::isfinite (p.getStateController().getValue (i)));
}
