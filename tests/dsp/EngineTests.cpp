/*
 * Checks the block CompressorEngine through its public setters and the shared buffer driver. It
 * covers how host rate and quality choose the engine rate, detector rate and latency, and exact
 * transparency when nothing is reduced. It also tests steady reduction of a sine, the arithmetic
 * of both output mix modes, delta and bypass, meter resets and ballistics, continuity across
 * quality changes, and finite output at extreme settings. Most tests build an engine, call prepare
 * first, then set parameters and process, comparing output with the input delayed by
 * getLatencySamples.
 */
#include "EngineTestHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace quelmont::dsp;
using namespace quelmont::dsptest;

namespace
{
    double peakDb (const std::vector<double>& x, size_t from, size_t to)
    {
        double peak = 0.0;
        for (size_t n = from; n < to; ++n)
            peak = std::max (peak, std::abs (x[n]));
        // An all-zero range gives log10 (0), which is minus infinity.
        return 20.0 * std::log10 (peak);
    }

    /** Gives the engine an infinite ratio, peak detection, fast attack and slow release. */
    void setHardLimiting (CompressorEngine& e, double thresholdDb)
    {
        e.setThreshold (thresholdDb);
        // Slope 1 is the infinite ratio used by the detector tests, and crest -6 selects peak
        // detection alone. The 1.2 ms attack sits just above the 1.1 ms filter-mode boundary.
        e.setRatio (1.0, 7.0);
        e.setPeakCrest (-6.0);
        e.setAttack (1.2);
        e.setReleasePeak (500.0);
    }
}

//==============================================================================
struct RateCase { double host, engine, detectorEco, detectorPrecise; int latency; };

class EngineRates : public ::testing::TestWithParam<RateCase> {};

// Below 70000 Hz the engine runs at twice the host rate with 184 samples of latency; from 70000 Hz
// it runs at the host rate with 8, and 69999 and 70000 pin the switch. The detector runs at four
// times the engine rate in quality 1 and twice it in quality 0. The latency does not depend on
// quality.
TEST_P (EngineRates, FollowTheHostRateAndQuality)
{
    const auto& c = GetParam();
    CompressorEngine e;
    e.prepare (c.host);

    EXPECT_EQ (e.getEngineRate(), c.engine);
    EXPECT_EQ (e.usesDoubleRate(), c.engine == 2.0 * c.host);
    EXPECT_EQ (e.getLatencySamples(), c.latency);
    EXPECT_EQ (e.getDetector().getSampleRate(), c.detectorPrecise);

    e.setQuality (0);
    EXPECT_EQ (e.getDetector().getSampleRate(), c.detectorEco);
    EXPECT_EQ (e.getLatencySamples(), c.latency);

    e.setQuality (1);
    EXPECT_EQ (e.getDetector().getSampleRate(), c.detectorPrecise);
}

INSTANTIATE_TEST_SUITE_P (Table, EngineRates, ::testing::Values (
    RateCase { 44100.0, 88200.0, 176400.0, 352800.0, 184 },
    RateCase { 48000.0, 96000.0, 192000.0, 384000.0, 184 },
    RateCase { 69999.0, 139998.0, 279996.0, 559992.0, 184 },
    RateCase { 70000.0, 70000.0, 140000.0, 280000.0, 8 },
    RateCase { 88200.0, 88200.0, 176400.0, 352800.0, 8 },
    RateCase { 96000.0, 96000.0, 192000.0, 384000.0, 8 },
    RateCase { 192000.0, 192000.0, 384000.0, 768000.0, 8 }));

//==============================================================================
// With the threshold far above the signal the detector's gain is exactly 1: the gain
// computer gives 0 dB, exp (0) is 1, and the key decimator's lane-ordered sum of a
// unity-sum table over unity gains is exactly 1 (economy corrects its last-place
// shortfall). The delta is then exactly 0 and the output is the delayed input, bit for bit.
struct TransparentCase { double rate; int quality; Kernel kernel; };

class Transparent : public ::testing::TestWithParam<TransparentCase> {};

TEST_P (Transparent, OutputIsTheInputDelayedByTheLatency)
{
    const auto& c = GetParam();
    CompressorEngine e;
    e.prepare (c.rate);
    e.setQuality (c.quality);
    e.reset();
    e.setThreshold (0.0);
    e.setRatio (1.0, 7.0);
    // A key filter is set to show that filtering the key does not make the output inexact.
    e.setKeyFilter (100.0, SidechainFilter::slope12dB);

    // Noise of amplitude 0.05, about -26 dBFS, lies far below the 0 dB threshold.
    const auto inL = noise (0.05, 4000, 7), inR = noise (0.05, 4000, 11);
    auto l = inL, r = inR;
    process (e, c.kernel, l, r);

    const auto latency = (size_t) e.getLatencySamples();
    for (size_t n = 0; n < l.size(); ++n)
    {
        // ASSERT_EQ demands bit-identical samples, and the first latency samples must be 0.
        ASSERT_EQ (l[n], n < latency ? 0.0 : inL[n - latency]) << n;
        ASSERT_EQ (r[n], n < latency ? 0.0 : inR[n - latency]) << n;
    }
}

INSTANTIATE_TEST_SUITE_P (RatesAndKernels, Transparent, ::testing::Values (
    TransparentCase { 44100.0, 1, Kernel::mono },  TransparentCase { 44100.0, 1, Kernel::stereo },
    TransparentCase { 48000.0, 1, Kernel::mono },  TransparentCase { 48000.0, 1, Kernel::stereo },
    TransparentCase { 88200.0, 1, Kernel::mono },  TransparentCase { 88200.0, 1, Kernel::stereo },
    TransparentCase { 96000.0, 1, Kernel::mono },  TransparentCase { 96000.0, 1, Kernel::stereo },
    TransparentCase { 192000.0, 1, Kernel::mono }, TransparentCase { 192000.0, 1, Kernel::stereo },
    TransparentCase { 44100.0, 0, Kernel::stereo }, TransparentCase { 96000.0, 0, Kernel::mono }));

TEST (Engine, FreshEnginePassesLoudAudioUncompressed)
{
    // Slope 0 until the parameters arrive, however loud the input.
    CompressorEngine e;
    e.prepare (48000.0);
    e.setThreshold (-60.0);

    const auto in = sine (0.99, 1000.0, 48000.0, 2000);
    auto l = in, r = in;
    process (e, Kernel::stereo, l, r);

    // 184 is the 48 kHz latency from the rate table; earlier samples are not checked.
    for (size_t n = 184; n < l.size(); ++n)
        ASSERT_EQ (l[n], in[n - 184]);
}

//==============================================================================
struct CompressionCase { double rate; Kernel kernel; double slope; double expectedDb; };

class Compression : public ::testing::TestWithParam<CompressionCase> {};

// An amplitude of 0.5 is -6.02 dBFS, 13.98 dB over the threshold. Slope 1 brings the peaks to -20
// dB, and slope 0.5 to -6.02 - 6.99, about -13 dB.
TEST_P (Compression, SteadySineIsReducedByTheGainComputer)
{
    // A -6 dBFS sine against a -20 dB threshold.
    const auto& c = GetParam();
    CompressorEngine e;
    e.prepare (c.rate);
    e.reset();
    setHardLimiting (e, -20.0);
    // Replaces the ratio set by setHardLimiting.
    e.setRatio (c.slope, 2.0);

    const auto length = (size_t) c.rate;
    auto l = sine (0.5, 1000.0, c.rate, length), r = l;
    process (e, c.kernel, l, r);

    // Only the second half, after the gain has settled, is measured.
    EXPECT_NEAR (peakDb (l, length / 2, length), c.expectedDb, 0.5);
    // The mono kernel leaves the second buffer's level at -6.02 dBFS.
    EXPECT_NEAR (peakDb (r, length / 2, length), c.kernel == Kernel::stereo ? c.expectedDb : -6.02, 0.5);
    // The peak gain meter must show at least 90 % of the reduction, for example below -12.58 dB
    // for the 13.98 dB at slope 1.
    EXPECT_LT (e.getPeakGainMeter(), -0.9 * (-6.02 - c.expectedDb) - 0.0);
}

INSTANTIATE_TEST_SUITE_P (Table, Compression, ::testing::Values (
    CompressionCase { 44100.0, Kernel::stereo, 1.0, -20.0 },
    CompressionCase { 48000.0, Kernel::mono, 1.0, -20.0 },
    CompressionCase { 96000.0, Kernel::stereo, 1.0, -20.0 },
    CompressionCase { 96000.0, Kernel::mono, 0.5, -13.0 }));

//==============================================================================
// Each mode is an exact combination of the delayed dry signal d and the delta e, which
// a bypassed engine and a delta-listening engine of the same input provide.
struct MixCase { int mode; double dryMixGain, dryWet, makeup, outGain; };

class OutputMix : public ::testing::TestWithParam<MixCase> {};

TEST_P (OutputMix, IsTheStatedCombinationOfDryAndDelta)
{
    const auto& c = GetParam();

    for (double rate : { 44100.0, 96000.0 })
    {
        auto makeEngine = [rate]
        {
            auto e = std::make_unique<CompressorEngine>();
            e->prepare (rate);
            e->reset();
            setHardLimiting (*e, -30.0);
            return e;
        };

        auto mixed = makeEngine(), dry = makeEngine(), delta = makeEngine();
        mixed->setDryMixMode (c.mode);
        mixed->setDryMix (c.dryMixGain);
        mixed->setDryWet (c.dryWet);
        mixed->setMakeup (c.makeup);
        mixed->setOutGain (c.outGain);
        dry->setBypass (true);
        delta->setDelta (true);

        const auto input = sine (0.7, 440.0, rate, 6000);
        // The c buffers carry the second channel, which is not checked.
        auto ym = input, yd = input, ye = input, c1 = input, c2 = input, c3 = input;
        process (*mixed, Kernel::stereo, ym, c1);
        process (*dry, Kernel::stereo, yd, c2);
        process (*delta, Kernel::stereo, ye, c3);

        for (size_t n = 0; n < input.size(); ++n)
        {
            const auto d = yd[n], e = ye[n], wet = d + e;
            const auto expected = c.mode == 0 ? c.outGain * (c.makeup * wet + c.dryMixGain * d)
                                              : c.outGain * (c.makeup * (1.0 - c.dryWet) * wet + c.dryWet * d);
            ASSERT_NEAR (ym[n], expected, 1e-12) << n;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Modes, OutputMix, ::testing::Values (
    MixCase { 0, 0.0, 0.0, 1.0, 1.0 },       // dry mix off adds nothing
    MixCase { 0, 1.0, 0.0, 1.0, 1.0 },       // dry mix at 0 dB adds the dry signal at unity
    MixCase { 0, 0.5, 0.0, 2.0, 0.5 },
    MixCase { 1, 0.0, 1.0, 2.0, 0.5 },       // dry/wet 0 %: only the dry signal
    MixCase { 1, 0.0, 0.0, 2.0, 0.5 },       // dry/wet 100 %: only the compressed signal
    MixCase { 1, 0.0, 0.3, 1.5, 1.0 }));

// With noise at 0.05 the test expects no reduction, so the delta is exactly 0 in both buffers,
// including the second one under the mono kernel.
TEST (OutputChoice, DeltaWithoutReductionIsSilentInEveryChannel)
{
    for (auto kernel : { Kernel::mono, Kernel::stereo })
    {
        CompressorEngine e;
        e.prepare (44100.0);
        e.setRatio (1.0, 7.0);
        e.setDelta (true);

        auto a = noise (0.05, 2000, 3), b = noise (0.05, 2000, 5);
        process (e, kernel, a, b);

        for (size_t n = 0; n < a.size(); ++n)
        {
            ASSERT_EQ (a[n], 0.0);
            ASSERT_EQ (b[n], 0.0);
        }
    }
}

// At a -40 dB threshold these sines would be compressed, yet bypass must still give the delayed
// input exactly from the latency on.
TEST (OutputChoice, BypassOverridesDeltaAndPassesTheDelayedDrySignal)
{
    for (double rate : { 48000.0, 96000.0 })
        for (auto kernel : { Kernel::mono, Kernel::stereo })
        {
            CompressorEngine e;
            e.prepare (rate);
            setHardLimiting (e, -40.0);
            e.setDelta (true);
            e.setBypass (true);

            const auto inA = sine (0.9, 300.0, rate, 3000), inB = sine (0.4, 700.0, rate, 3000);
            auto a = inA, b = inB;
            process (e, kernel, a, b);

            const auto latency = (size_t) e.getLatencySamples();
            for (size_t n = latency; n < a.size(); ++n)
            {
                ASSERT_EQ (a[n], inA[n - latency]);
                ASSERT_EQ (b[n], inB[n - latency]);
            }
        }
}

//==============================================================================
TEST (Meters, ResetReturnsGainsToZeroAndLevelsToTheFloor)
{
    CompressorEngine e;
    e.prepare (44100.0);
    setHardLimiting (e, -30.0);

    auto l = sine (0.8, 1000.0, 44100.0, 20000), r = l;
    process (e, Kernel::stereo, l, r);
    // A 0.8 sine (-1.94 dBFS) against -30 dB must have moved the meters well away from rest before
    // the reset.
    ASSERT_LT (e.getPeakGainMeter(), -10.0);
    ASSERT_GT (e.getPeakLevelMeter(), -10.0);

    e.reset();
    EXPECT_EQ (e.getPeakGainMeter(), 0.0);
    EXPECT_EQ (e.getRmsGainMeter(), 0.0);
    // The meters rest at -70 dB, not at the detector's -160 dB floor.
    EXPECT_EQ (e.getPeakLevelMeter(), -70.0);
    EXPECT_EQ (e.getRmsLevelMeter(), -70.0);
}

struct BallisticsCase
{
    MeterFollower::FastDirection fast;
    double from, to;
    double timeConstantMs;   // time to cover 1 - 1/e of the step
};

class MeterBallistics : public ::testing::TestWithParam<BallisticsCase> {};

TEST_P (MeterBallistics, FollowWithTheirTimeConstantsAt44100)
{
    // Fast: cutoff 1000 / pi Hz, a time constant of 0.5 ms; slow: 1 / (0.6 pi) Hz, 300 ms.
    const auto& c = GetParam();
    const double rate = 44100.0;
    MeterFollower m (c.fast, c.from);
    m.prepare (rate);

    // This is the 1 - 1/e point of the step: from 0 to -12 it is about -7.59.
    const auto target = c.from + (c.to - c.from) * (1.0 - std::exp (-1.0));
    int n = 0;
    // Counts samples until the target is passed, capped at 100000, so n + 1 includes the crossing
    // sample. 0.5 ms is about 22 samples at 44100 Hz.
    while ((c.to > c.from ? m.process (c.to) < target : m.process (c.to) > target) && n < 100000)
        ++n;

    // The tolerance is 5 % plus 0.03 ms: about ±0.055 ms (2.4 samples) for 0.5 ms and about ±15 ms
    // for 300 ms.
    EXPECT_NEAR ((n + 1) / rate * 1000.0, c.timeConstantMs, c.timeConstantMs * 0.05 + 0.03);
}

INSTANTIATE_TEST_SUITE_P (Directions, MeterBallistics, ::testing::Values (
    BallisticsCase { MeterFollower::FastDirection::falling, 0.0, -12.0, 0.5 },    // more reduction: fast
    BallisticsCase { MeterFollower::FastDirection::falling, -12.0, 0.0, 300.0 },  // recovery: slow
    BallisticsCase { MeterFollower::FastDirection::rising, -70.0, -10.0, 0.5 },   // rising level: fast
    BallisticsCase { MeterFollower::FastDirection::rising, -10.0, -70.0, 300.0 })); // falling level: slow

//==============================================================================
TEST (QualitySwitch, KeepsTheOutputContinuousWhileASinePlays)
{
    // Thresholds of 0 and -24 put the sine's peak below and above the threshold.
    for (double rate : { 44100.0, 96000.0 })
        for (double threshold : { 0.0, -24.0 })
        {
            CompressorEngine e;
            e.prepare (rate);
            setHardLimiting (e, threshold);
            e.setAttack (10.0);
            e.setReleasePeak (100.0);

            const auto length = (size_t) rate;
            auto l = sine (0.5, 500.0, rate, length), r = l;
            const auto in = l;
            const auto switchAt = length / 4;

            double largestStep = 0.0;
            // The input's largest step is about 0.5 × 2π × 500 / rate, 0.036 at 44100 Hz, and the
            // output may not step by more than twice that.
            for (size_t n = 1; n < length; ++n)
                largestStep = std::max (largestStep, std::abs (in[n] - in[n - 1]));

            for (size_t n = 0; n < length; ++n)
            {
                if (n == switchAt)
                    e.setQuality (0);
                if (n == 2 * switchAt)
                    e.setQuality (1);

                // One sample per call, so both quality changes land on exact samples.
                e.processStereo (&l[n], &r[n], 1);
            }

            // The window runs from 100 samples before the first switch to 400 after the second,
            // covering both changes.
            for (size_t n = switchAt - 100; n < 2 * switchAt + 400; ++n)
                ASSERT_LT (std::abs (l[n] - l[n - 1]), 2.0 * largestStep) << rate << " Hz, threshold " << threshold << ", sample " << n;
        }
}

//==============================================================================
TEST (Extremes, NoNanOrInfinityAtEitherEndOfEverySetting)
{
    struct Ends { double threshold, knee, slope, crest, attack, release, releaseRms, makeup, dry, dryWet, out, keyHz, keySlope, diff; };
    // Each row puts every setting at one end of its range, with the ends mixed differently between
    // rows.
    const Ends ends[] = {
        { -60.0, 0.0, 0.0, -6.0, 0.02, 1.0, 1.0, 1.0, 0.0, 0.0, 0.0, 25.0, SidechainFilter::flatSlope, 0.0 },
        { 0.0, 24.0, 1.0, 16.0, 300.0, 5000.0, 5000.0, 15.85, 1.0, 1.0, 15.85, 500.0, SidechainFilter::slope12dB, 1.0 },
        { -60.0, 24.0, 1.0, 0.0, 0.02, 5000.0, 1.0, 15.85, 1.0, 0.5, 15.85, 500.0, SidechainFilter::slope3dB, 1.0 },
        { 0.0, 0.0, 0.5, 16.0, 300.0, 1.0, 5000.0, 1.0, 0.0, 1.0, 0.0, 25.0, SidechainFilter::slope6dB, 0.0 },
    };

    std::vector<std::vector<double>> inputs;
    // A full-scale square with a period of 40 samples, constant and alternating 1e-30 values, and
    // silence.
    std::vector<double> square (4000), tiny (4000, 1e-30), alternatingTiny (4000);
    for (size_t n = 0; n < square.size(); ++n)
    {
        square[n] = (n / 20) % 2 ? 1.0 : -1.0;
        alternatingTiny[n] = n % 2 ? 1e-30 : -1e-30;
    }
    inputs = { square, tiny, alternatingTiny, std::vector<double> (4000, 0.0) };

    for (const auto& s : ends)
        for (double rate : { 44100.0, 192000.0 })
            for (int quality : { 0, 1 })
                for (auto kernel : { Kernel::mono, Kernel::stereo })
                    for (const auto& input : inputs)
                    {
                        CompressorEngine e;
                        e.prepare (rate);
                        e.setQuality (quality);
                        e.setThreshold (s.threshold);
                        e.setKnee (s.knee);
                        e.setRatio (s.slope, 7.0);
                        e.setPeakCrest (s.crest);
                        e.setAttack (s.attack);
                        e.setReleasePeak (s.release);
                        e.setReleaseRms (s.releaseRms);
                        e.setMakeup (s.makeup);
                        e.setDryMix (s.dry);
                        e.setDryWet (s.dryWet);
                        e.setOutGain (s.out);
                        e.setKeyFilter (s.keyHz, s.keySlope);
                        e.setStereoDiff (s.diff);

                        auto a = input, b = input;
                        // The second channel is the first scaled by -0.5, so the channels differ
                        // and have opposite signs.
                        std::transform (b.begin(), b.end(), b.begin(), [] (double x) { return -0.5 * x; });
                        process (e, kernel, a, b);

                        for (size_t n = 0; n < a.size(); ++n)
                            ASSERT_TRUE (std::isfinite (a[n]) && std::isfinite (b[n]) && std::abs (a[n]) < 1000.0) << n;

                        for (auto m : { e.getPeakGainMeter(), e.getRmsGainMeter(), e.getPeakLevelMeter(), e.getRmsLevelMeter() })
                            ASSERT_TRUE (std::isfinite (m));
                    }
}
