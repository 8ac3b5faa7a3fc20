/*
 * Checks the reference gain computer and detector. It covers the soft-knee curve against a table,
 * steady reduction of a sine under infinite and half slopes, which path each crest end disables,
 * floor readings on silence and unity gain after reset. It also finds the attack length at which
 * the engine puts its detector into the one-pole filter mode. The Detector fixture runs at 352800
 * Hz and feeds one sample per call, reading the gain back through the output pointer.
 */
#include "dsp/CompressorEngine.h"
#include "reference/CompressorDetector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace quelmont::dsp;
using quelmont::reference::CompressorDetector;
using quelmont::reference::kneeCurve;

//==============================================================================
// Level minus threshold at -K, -K/2, 0, K/2, K, 2K gives 0, K/16, K/4, 9K/16, K, 2K.
struct KneeCase { double overThresholdInKnees, curveInKnees; };

class SoftKnee : public ::testing::TestWithParam<KneeCase> {};

TEST_P (SoftKnee, FollowsTheQuadraticKnee)
{
    const double threshold = -18.0;

    for (double k : { 0.5, 3.0, 12.0 })
    {
        const auto level = threshold + GetParam().overThresholdInKnees * k;
        // The knee start is passed as threshold - k, so the knee spans from one knee width below
        // the threshold to one above. Each width of 0.5, 3 and 12 must scale the table exactly.
        EXPECT_NEAR (kneeCurve (level, threshold - k, k), GetParam().curveInKnees * k, 1e-12) << "knee " << k;
    }
}

INSTANTIATE_TEST_SUITE_P (Table, SoftKnee, ::testing::Values (
    KneeCase { -2.0, 0.0 }, KneeCase { -1.0, 0.0 }, KneeCase { -0.5, 1.0 / 16.0 },
    KneeCase { 0.0, 0.25 }, KneeCase { 0.5, 9.0 / 16.0 }, KneeCase { 1.0, 1.0 }, KneeCase { 2.0, 2.0 }));

// With no knee the curve is max(0, level - threshold): -17 against -20 gives 3.
TEST (SoftKnee, ZeroKneeIsAHardKnee)
{
    EXPECT_EQ (kneeCurve (-20.5, -20.0, 0.0), 0.0);
    EXPECT_EQ (kneeCurve (-20.0, -20.0, 0.0), 0.0);
    EXPECT_EQ (kneeCurve (-17.0, -20.0, 0.0), 3.0);
}

//==============================================================================
class Detector : public ::testing::Test
{
protected:
    void SetUp() override
    {
        detector.setSampleRate (352800.0);
        detector.resetDetector();
    }

    /** Runs a steady sine through the core; returns the mean gain in dB of its last 10 ms. */
    double steadyGainDb (double amplitude, double frequency, double seconds)
    {
        const auto rate = detector.getSampleRate();
        // At 352800 Hz the tail is 3528 samples, averaged in dB.
        const auto total = (int) (seconds * rate), tail = (int) (0.01 * rate);
        double g = 1.0, sum = 0.0;

        for (int n = 0; n < total; ++n)
        {
            const double x = amplitude * std::sin (2.0 * M_PI * frequency * n / rate);
            detector.processOversampled (&x, &g, 1);

            if (n >= total - tail)
                sum += 20.0 * std::log10 (g);
        }

        return sum / tail;
    }

    /** Fast attack, slow releases: the smoothed gain sits at the reduction of the peaks. */
    void usePeakHoldingTimes()
    {
        detector.setAttackTau (1.0);
        detector.setReleasePeakTau (500.0);
        detector.setReleaseRmsTau (500.0);
    }

    CompressorDetector detector;
};

TEST_F (Detector, SilenceReadsFloorLevelsAndNeverReduces)
{
    detector.setCurve (-60.0, 0.0, -1.0);   // lowest threshold, infinite ratio

    std::vector<double> zeros (4096, 0.0), gains (4096);
    detector.processOversampled (zeros.data(), gains.data(), zeros.size());

    // Silence must read the fixed floors, -160 dB peak and -80 dB for RMS and crest, with a gain
    // of exactly 1 throughout.
    EXPECT_EQ (detector.getPeakLevel(), -160.0);
    EXPECT_EQ (detector.getRmsLevel(), -80.0);
    EXPECT_EQ (detector.getCrestFactor(), -80.0);
    for (auto g : gains)
        ASSERT_EQ (g, 1.0);
}

TEST_F (Detector, InfiniteRatioHoldsTheLevelAtTheThreshold)
{
    // Peak detection of a -6 dBFS sine, threshold -20 dB: 14 dB come off.
    usePeakHoldingTimes();
    detector.setCrest (-6.0);
    detector.setCurve (-20.0, 0.0, -1.0);
    // 20 log10 (0.5) is -6.02 dB, which is 13.98 dB above the threshold, so the gain settles near
    // -13.98 dB within 0.3.
    EXPECT_NEAR (steadyGainDb (0.5, 1000.0, 0.5), -(20.0 * std::log10 (0.5) + 20.0), 0.3);
}

TEST_F (Detector, HalfSlopeRemovesHalfOfTheExcess)
{
    usePeakHoldingTimes();
    detector.setCrest (-6.0);
    detector.setCurve (-30.0, 0.0, -0.5);
    // Slope -0.5 removes half of the 23.98 dB excess, giving about -11.99 dB.
    EXPECT_NEAR (steadyGainDb (0.5, 1000.0, 0.5), -0.5 * (20.0 * std::log10 (0.5) + 30.0), 0.3);
}

TEST_F (Detector, CrestEndsSwitchOffTheOtherPath)
{
    detector.setCurve (-40.0, 0.0, -1.0);

    detector.setCrest (16.0);
    // The returned value is ignored; the run only brings the gains to a steady state. The second
    // run continues from this state without a reset.
    steadyGainDb (0.5, 500.0, 0.05);
    EXPECT_EQ (detector.getPeakGain(), 0.0);
    EXPECT_LT (detector.getRmsGain(), -5.0);

    detector.setCrest (-6.0);
    steadyGainDb (0.5, 500.0, 0.05);
    EXPECT_EQ (detector.getRmsGain(), 0.0);
    EXPECT_LT (detector.getPeakGain(), -5.0);
}

TEST_F (Detector, ResetStartsAtUnityGainNeverZero)
{
    detector.setCurve (0.0, 0.0, -1.0);
    // A threshold of 0 and a zero key must give exactly 1 right after reset.
    EXPECT_EQ (detector.processKey (0.0), 1.0);
    EXPECT_EQ (detector.processKeyPair (0.0, 0.0), 1.0);
}

//==============================================================================
struct AttackCase { double attackMs; bool filterMode; };

class AttackMode : public ::testing::TestWithParam<AttackCase> {};

TEST_P (AttackMode, ShortAttacksSwitchToTheOnePoleFilter)
{
    CompressorEngine engine;
    engine.prepare (48000.0);
    engine.setAttack (GetParam().attackMs);
    EXPECT_EQ (engine.getDetector().isInFilterMode(), GetParam().filterMode);
}

// At 48 kHz the boundary lies between 1.1 and 1.2 ms.
INSTANTIATE_TEST_SUITE_P (Boundary, AttackMode, ::testing::Values (
    AttackCase { 0.02, true }, AttackCase { 1.1, true }, AttackCase { 1.2, false }, AttackCase { 10.0, false }));

TEST (AttackMode, FilterModeStillCompressesSmoothly)
{
    CompressorDetector detector;
    detector.setSampleRate (352800.0);
    detector.setAttackTau (0.05);
    detector.setCrest (-6.0);
    detector.setCurve (-20.0, 0.0, -1.0);

    double g = 1.0, previous = 1.0;
    // 35280 samples are 100 ms at 352800 Hz. Every gain must be finite and positive, and the last
    // one, held in previous, within 0.5 dB of -14 dB.
    for (int n = 0; n < 35280; ++n)
    {
        const double x = 0.5 * std::sin (2.0 * M_PI * 1000.0 * n / 352800.0);
        detector.processOversampled (&x, &g, 1);
        ASSERT_TRUE (std::isfinite (g));
        ASSERT_GT (g, 0.0);
        previous = g;
    }

    EXPECT_NEAR (20.0 * std::log10 (previous), -14.0, 0.5);
}
