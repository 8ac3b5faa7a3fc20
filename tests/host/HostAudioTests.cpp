/*
 * Runs a hosted compressor instance over whole signals and checks what comes out. The checks cover
 * a loud burst pulled down to the threshold and released afterwards, and non-finite or huge input
 * samples giving the same output as zeros in every channel mode. They also cover double precision
 * agreeing with single precision, and a host-side parameter change applying from the next block.
 * makeSineSections builds the stereo inputs, and createCompressing returns an instance prepared at
 * this rate and block size with fixed hard-knee peak settings. Each test creates its own
 * instances, so no detector state passes from one test to another.
 */
#include "HostedPlugin.h"

#include <cmath>
#include <limits>

namespace quelmont::host
{
namespace
{

// makeSineSections computes its phases against this rate, so the generated frequency is only right
// while instances are prepared at the same rate.
constexpr double rate = 44100.0;
constexpr int blockSize = 512;

// Display texts for the "Mode" parameter, set through setParameterText; the silence test runs once
// for each entry.
const char* const modeNames[] { "Mono", "Stereo", "Sum", "Diff", "Left", "Right" };

/** Both channels carry sines of the given levels (dBFS) one after the other. */
template <typename Sample>
juce::AudioBuffer<Sample> makeSineSections (std::initializer_list<std::pair<double, int>> sections, double frequency = 1000.0)
{
    // A first pass sums the section lengths so the buffer is allocated once; { -6 dB, 22050 }, {
    // -40 dB, 44100 } gives 66150 samples.
    int total = 0;

    for (auto s : sections)
        total += s.second;

    juce::AudioBuffer<Sample> buffer (2, total);
    // n keeps counting across sections, so the phase runs on without a jump at a boundary and only
    // the amplitude steps.
    int n = 0;

    for (auto [levelDb, length] : sections)
    {
        // dBFS to linear gain: -6 dB gives about 0.501, -40 dB gives 0.01.
        const auto amplitude = std::pow (10.0, levelDb / 20.0);

        for (int i = 0; i < length; ++i, ++n)
        {
            const auto phase = juce::MathConstants<double>::twoPi * frequency * n / rate;
            buffer.setSample (0, n, (Sample) (amplitude * std::sin (phase)));
            // The right channel is offset by 0.3 rad, so the two channels differ and Sum, Diff,
            // Left and Right see different inputs.
            buffer.setSample (1, n, (Sample) (amplitude * std::sin (phase + 0.3)));
        }
    }

    return buffer;
}

std::unique_ptr<juce::AudioPluginInstance> createCompressing (bool doublePrecision = false)
{
    // An empty pointer on failure lets each caller's ASSERT_NE stop the test.
    auto plugin = createPlugin (rate, blockSize);

    if (plugin == nullptr)
        return {};

    // Precision is chosen before prepare, so the instance is set up for double buffers from its
    // first block.
    if (doublePrecision)
        plugin->setProcessingPrecision (juce::AudioProcessor::doublePrecision);

    prepare (*plugin, rate, blockSize);

    // Peak detection, hard knee; ratio 7 is the top of the ratio range and removes
    // every dB above the threshold.
    for (auto [name, text] : { std::pair { "Threshold", "-20.0" }, { "Ratio", "7.0" }, { "Peak Crest", "Peak" },
                               { "Soft Knee", "0.0" }, { "Attack", "1.0" }, { "Release Peak", "50" } })
        setParameterText (*plugin, name, text);

    // Pushes the texts just set through to the instance before any audio runs, since the tests
    // measure from the first block on.
    flushParameters (*plugin);
    return plugin;
}

class HostedAudio : public HostTest {};

TEST_F (HostedAudio, BurstAboveTheThresholdIsPulledDownToItAndReleasedAfterwards)
{
    auto plugin = createCompressing();
    ASSERT_NE (plugin, nullptr);
    // Output is delayed by this many samples, so every measurement window below is shifted by it.
    const auto latency = plugin->getLatencySamples();
    ASSERT_EQ (latency, 184);

    // Half a second of burst, then one second of quiet tail at 44.1 kHz.
    const int burst = 22050, tail = 44100;
    auto buffer = makeSineSections<float> ({ { -6.0, burst }, { -40.0, tail } });
    processInBlocks (*plugin, buffer, blockSize);

    for (int ch = 0; ch < 2; ++ch)
    {
        SCOPED_TRACE ("channel " + juce::String (ch));

        // -6 dBFS is 14 dB over the threshold; all of it is taken away.
        const auto settledBurst = peakDb (buffer.getReadPointer (ch, latency + burst / 2), burst / 2 - 200);
        EXPECT_NEAR (settledBurst, -20.0, 1.0);

        // Well after the burst the quiet part passes at its own level again.
        const auto released = peakDb (buffer.getReadPointer (ch, latency + burst + tail / 2), tail / 2 - latency);
        // -40 dBFS is below the -20 dB threshold, so once released the gain is back to unity and a
        // tight 0.3 dB tolerance applies.
        EXPECT_NEAR (released, -40.0, 0.3);
    }
}

TEST_F (HostedAudio, UnusableInputSamplesActAsSilenceInEveryMode)
{
    // NaN, both infinities and finite values far beyond full scale; all of them must act like
    // zero.
    const float bad[] { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                        -std::numeric_limits<float>::infinity(), 100000.0f, -100000.0f, 3.0e7f };

    for (auto mode : modeNames)
    {
        SCOPED_TRACE (mode);

        auto dirty = makeSineSections<float> ({ { -6.0, 4096 } });
        auto clean = dirty;

        // Bad values in each channel alone and in both at once.
        for (int i = 0; i < (int) std::size (bad); ++i)
        {
            // Each bad value gets its own 500-sample stretch from 300: left alone at n, right
            // alone at n + 100, both channels at n + 200.
            const int n = 300 + i * 500;
            for (auto [ch, offset] : { std::pair { 0, 0 }, { 1, 100 }, { 0, 200 }, { 1, 200 } })
            {
                dirty.setSample (ch, n + offset, bad[i]);
                // The reference gets zeros at the same places, so equal output means each bad
                // sample was treated exactly as silence.
                clean.setSample (ch, n + offset, 0.0f);
            }
        }

        // A fresh instance for each buffer, so neither run's detector state carries into the
        // other.
        for (auto* buffer : { &dirty, &clean })
        {
            auto plugin = createCompressing();
            ASSERT_NE (plugin, nullptr);
            setParameterText (*plugin, "Mode", mode);
            processInBlocks (*plugin, *buffer, blockSize);
        }

        for (int ch = 0; ch < 2; ++ch)
            for (int n = 0; n < dirty.getNumSamples(); ++n)
                ASSERT_EQ (dirty.getSample (ch, n), clean.getSample (ch, n)) << "channel " << ch << ", sample " << n;
    }
}

TEST_F (HostedAudio, DoublePrecisionMatchesSinglePrecisionWithinFloatRounding)
{
    auto single = createCompressing (false);
    auto twice = createCompressing (true);
    ASSERT_NE (single, nullptr);
    ASSERT_NE (twice, nullptr);
    ASSERT_TRUE (twice->isUsingDoublePrecision());

    // The input is made in single precision, so both paths start from the same numbers.
    auto in = makeSineSections<float> ({ { -6.0, 8192 }, { -30.0, 4096 } });
    // Widening each float to double is exact, so both instances get identical input values.
    juce::AudioBuffer<double> inDouble (2, in.getNumSamples());

    for (int ch = 0; ch < 2; ++ch)
        for (int n = 0; n < in.getNumSamples(); ++n)
            inDouble.setSample (ch, n, (double) in.getSample (ch, n));

    processInBlocks (*single, in, blockSize);
    processInBlocks (*twice, inDouble, blockSize);

    for (int ch = 0; ch < 2; ++ch)
    {
        for (int n = 0; n < in.getNumSamples(); ++n)
        {
            const auto d = inDouble.getSample (ch, n);
            // 1.2e-7 is just above float epsilon (about 1.19e-7), relative to the sample; the
            // floor of 1.0 makes it absolute for samples below full scale.
            ASSERT_LE (std::abs ((double) in.getSample (ch, n) - d), 1.2e-7 * juce::jmax (1.0, std::abs (d)))
                << "channel " << ch << ", sample " << n;
        }
    }
}

TEST_F (HostedAudio, HostAutomationReachesTheEngineByTheNextBlock)
{
    // Plain defaults rather than createCompressing: both instances stay identical except for the
    // gain change below.
    auto automated = createPlugin (rate, blockSize);
    auto reference = createPlugin (rate, blockSize);
    ASSERT_NE (automated, nullptr);
    ASSERT_NE (reference, nullptr);
    prepare (*automated, rate, blockSize);
    prepare (*reference, rate, blockSize);

    auto in = makeSineSections<float> ({ { -30.0, 8 * blockSize } });
    auto out = in, expected = in;
    juce::MidiBuffer midi;

    for (int b = 0; b < 8; ++b)
    {
        // Between the fourth and the fifth block the host moves the output gain to +6 dB.
        if (b == 4)
            setParameterText (*automated, "Out Gain", "6.0");

        // A view onto out at offset b * 512 with no copy, so processing writes straight into out.
        juce::AudioBuffer<float> block (out.getArrayOfWritePointers(), 2, b * blockSize, blockSize);
        juce::AudioBuffer<float> refBlock (expected.getArrayOfWritePointers(), 2, b * blockSize, blockSize);
        // No flushParameters after the change: the test requires the host-side change alone to
        // reach the engine by the next processBlock.
        automated->processBlock (block, midi);
        reference->processBlock (refBlock, midi);
    }

    const auto gain = std::pow (10.0, 6.0 / 20.0);

    for (int ch = 0; ch < 2; ++ch)
    {
        for (int n = 0; n < out.getNumSamples(); ++n)
        {
            // Before sample 2048 (4 x 512) the output must equal the reference; from then on it
            // must be 10^(6/20) ≈ 1.995 times it, within 1e-6, so no ramp across the block is
            // allowed.
            const auto want = expected.getSample (ch, n) * (n < 4 * blockSize ? 1.0 : gain);
            ASSERT_NEAR (out.getSample (ch, n), want, 1e-6) << "channel " << ch << ", sample " << n;
        }
    }
}

} // namespace
} // namespace quelmont::host
