/*
 * Unit tests for the filter coefficient helpers: decibel-to-gain conversion, the two one-pole
 * designs, the biquad low shelf and high pass, and the reference dot product, whose result must
 * equal a fixed lane-ordered summation bit for bit. Cutoffs are given as fractions of the sample
 * rate, and each biquad is checked through the magnitude that responseAt reports.
 */
#include "dsp/FilterDesign.h"
#include "reference/Oversampling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace quelmont::dsp;

TEST (DecibelsToGain, KnownValues)
{
    EXPECT_EQ (decibelsToGain (0.0), 1.0);
    // decibelsToGain maps d to 10^(d/20), so 3 dB gives 10^0.15 and -20 dB gives one tenth, both
    // to within 1e-15.
    EXPECT_NEAR (decibelsToGain (3.0), 1.4125375446227544, 1e-15);
    EXPECT_NEAR (decibelsToGain (-20.0), 0.1, 1e-15);
}

TEST (OnePole, TangentAtOrAboveHalfRateIsPassThrough)
{
    // Any cutoff from half the rate upwards must collapse to b0 = 1 and b1 = c1 = 0, that is y =
    // x.
    for (auto a : { 0.5, 0.7, 10.0 })
    {
        const auto c = onePoleTangent (a);
        EXPECT_EQ (c.b0, 1.0);
        EXPECT_EQ (c.b1, 0.0);
        EXPECT_EQ (c.c1, 0.0);
    }
}

TEST (OnePole, TangentHasUnityDcGainAndHalfPowerAtCutoff)
{
    const auto c = onePoleTangent (0.01);
    // DC gain of (b0 + b1 z^-1) / (1 - c1 z^-1) at z = 1, which fixes the sign convention of the
    // feedback coefficient c1.
    EXPECT_NEAR ((c.b0 + c.b1) / (1.0 - c.c1), 1.0, 1e-12);

    // |H| at the cutoff of a bilinear one-pole with pre-warping is exactly 1/sqrt(2).
    const auto z = std::polar (1.0, -2.0 * M_PI * 0.01);
    // z is already e^-jw here, so this evaluates the transfer function on the unit circle at the
    // cutoff.
    const auto h = (c.b0 + c.b1 * z) / (1.0 - c.c1 * z);
    EXPECT_NEAR (std::abs (h), std::sqrt (0.5), 1e-12);
}

TEST (OnePole, BilinearMatchesFormula)
{
    const double w = 1570.7963267948965, fs = 352800.0;
    const auto c = onePoleBilinear (w, fs);
    // With k = w / (2 fs + w), both feed-forward taps equal k, and the DC gain 2k / (1 - c1) works
    // out to 2w / 2w = 1.
    EXPECT_DOUBLE_EQ (c.b0, w / (2.0 * fs + w));
    EXPECT_DOUBLE_EQ (c.b1, c.b0);
    EXPECT_DOUBLE_EQ (c.c1, (2.0 * fs - w) / (2.0 * fs + w));
}

TEST (Biquad, UnityShelfPassesEveryFrequency)
{
    BiquadSection s;
    // With a shelf gain of 1, the magnitude must be 1 at every frequency tested, from DC up to
    // 0.4.
    lowShelf (s, 0.001, 0.7071067811865476, 1.0);

    for (auto v : { 0.0, 0.0001, 0.001, 0.01, 0.1, 0.4 })
        EXPECT_NEAR (std::abs (s.responseAt (v)), 1.0, 1e-12) << v;
}

TEST (Biquad, ShelfScalesLowBandAndLeavesHighBand)
{
    BiquadSection s;
    lowShelf (s, 0.001, 0.7071067811865476, 0.5);
    // The gain applies below the corner: 0.5 at DC, while near the top of the band the response
    // returns to unity within 1e-4.
    EXPECT_NEAR (std::abs (s.responseAt (0.0)), 0.5, 1e-9);
    EXPECT_NEAR (std::abs (s.responseAt (0.45)), 1.0, 1e-4);
}

TEST (Biquad, ShelfAtOrAboveHalfRateIsPlainGain)
{
    BiquadSection s;
    lowShelf (s, 0.5, 0.7071067811865476, 0.25);
    // The section acts as a memoryless gain. An impulse comes out as 0.25 and the following zero
    // gives exactly 0, so no state carries into later samples.
    EXPECT_EQ (s.processSample (1.0), 0.25);
    EXPECT_EQ (s.processSample (0.0), 0.0);
}

TEST (Biquad, HighPassBlocksDcAndPassesHighs)
{
    BiquadSection s;
    highPass (s, 0.001, 0.5);
    // Zero gain at DC to 1e-12, and unity within 1e-4 at a quarter of the rate.
    EXPECT_NEAR (std::abs (s.responseAt (0.0)), 0.0, 1e-12);
    EXPECT_NEAR (std::abs (s.responseAt (0.25)), 1.0, 1e-4);
}

TEST (Biquad, StepMatchesResponseOfSteadySine)
{
    BiquadSection s;
    lowShelf (s, 0.01, 0.7071067811865476, 0.3);
    const double v = 0.003;
    double peak = 0.0;

    // 20000 samples let the start-up transient die out, and only the last 5000 are searched. The
    // 1e-3 tolerance also absorbs samples that miss the sine's true crest.
    for (int n = 0; n < 20000; ++n)
    {
        const auto y = s.processSample (std::sin (2.0 * M_PI * v * n));
        if (n > 15000)
            peak = std::max (peak, std::abs (y));
    }

    EXPECT_NEAR (peak, std::abs (s.responseAt (v)), 1e-3);
}

TEST (DotProduct, SumsInLaneOrder)
{
    // Eight accumulators (four two-wide lanes) summed as ((l0+l1)+(l2+l3)), low then high.
    std::vector<double> a (32), b (32, 1.0);
    // Terms run from about 1 down to 2^-31 with mixed signs, so any other summation order would
    // round differently and fail the exact comparison.
    for (size_t i = 0; i < a.size(); ++i)
        a[i] = std::ldexp (1.0, -(int) i) * ((i % 3) == 0 ? -1.0 : 1.0) + 1.0e-3 * (double) i;

    double lanes[8] = {};
    for (size_t i = 0; i < a.size(); ++i)
        lanes[i % 8] += a[i];

    const double low = (lanes[0] + lanes[2]) + (lanes[4] + lanes[6]);
    const double high = (lanes[1] + lanes[3]) + (lanes[5] + lanes[7]);
    EXPECT_EQ (quelmont::reference::dotProduct (a.data(), b.data(), a.size()), low + high);
}

TEST (DotProduct, SinglePrecisionMatchesDouble)
{
    std::vector<float> a (48), b (48);
    double expected = 0.0;
    for (size_t i = 0; i < a.size(); ++i)
    {
        a[i] = 0.01f * (float) i;
        b[i] = 1.0f - 0.02f * (float) i;
        // The double-precision sum is the reference; 1e-4 leaves room for rounding in the float
        // overload.
        expected += (double) a[i] * (double) b[i];
    }

    EXPECT_NEAR (quelmont::reference::dotProduct (a.data(), b.data(), a.size()), expected, 1e-4);
}
