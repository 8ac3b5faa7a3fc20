/*
 * Checks the fixed FIR tables and the oversampling stages built on them. The halfband and key tap
 * tables are tested for their listed values, symmetry, unity sum and frequency response, using a
 * direct DTFT helper. The engine-rate interpolator and decimator are tested for their combined
 * latency in float and double, with and without a delay between them. The key path's
 * interpolator-decimator pairs must give an impulse response symmetric about 16 engine samples. A
 * last test covers the history buffer's newest-first view.
 */
#include "dsp/DelayRing.h"
#include "reference/Oversampling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numeric>
#include <vector>

using namespace quelmont::reference;
using quelmont::dsp::DelayRing;

namespace
{
    // Evaluates the table's DTFT at a frequency in cycles per sample and returns its magnitude in
    // dB; a table summing to 1 reads 0 dB at DC.
    template <typename Table>
    double magnitudeDb (const Table& taps, double normalisedFrequency)
    {
        std::complex<double> sum;
        for (size_t n = 0; n < taps.size(); ++n)
            sum += taps[n] * std::polar (1.0, -2.0 * M_PI * normalisedFrequency * (double) n);
        return 20.0 * std::log10 (std::abs (sum));
    }

    // Sums in plain index order, unlike the lane-ordered dotProduct, so the unity-sum checks do
    // not depend on that ordering.
    double plainSum (const double* t, size_t n)   { return std::accumulate (t, t + n, 0.0); }
}

//==============================================================================
TEST (HalfbandTaps, ReproducesTheListedRows)
{
    const auto& h = halfbandTaps();
    // Index 175 is the centre of the table, and 0 and 350 are its ends. The spot checks cover the
    // centre, its nearest nonzero neighbours on both sides and the outermost taps.
    const std::pair<size_t, double> rows[] = {
        { 175, 0.5000000300904629 }, { 174, 0.3182505277493147 }, { 176, 0.3182505277493147 },
        { 172, -0.10592529078227172 }, { 178, -0.10592529078227172 },
        { 170, 0.06336570147693733 }, { 180, 0.06336570147693733 },
        { 4, -3.53022044674e-07 }, { 2, 2.04948159506e-07 },
        { 0, -1.01854804531e-07 }, { 350, -1.01854804531e-07 } };

    for (auto [index, value] : rows)
        EXPECT_NEAR (h[index], value, 1e-12) << index;
}

TEST (HalfbandTaps, IsASymmetricHalfBandSummingToOne)
{
    const auto& h = halfbandTaps();

    for (size_t n = 0; n < h.size(); ++n)
    {
        EXPECT_EQ (h[n], h[h.size() - 1 - n]) << n;
        // Half-band property: every odd-indexed tap except the centre is zero. The exact
        // comparisons also require mirrored pairs to be bit-identical.
        if (n != 175 && n % 2 == 1)
        {
            EXPECT_EQ (h[n], 0.0) << n;
        }
    }

    EXPECT_NEAR (plainSum (h.data(), h.size()), 1.0, 1e-15);
}

TEST (HalfbandTaps, MeetsTheStatedResponse)
{
    const auto& h = halfbandTaps();

    for (double f = 0.0; f <= 0.24; f += 0.0025)
        EXPECT_NEAR (magnitudeDb (h, f), 0.0, 0.001) << f;

    // A half-band response passes half amplitude at a quarter of the rate, and 20 log10 (0.5) is
    // about -6.02 dB.
    EXPECT_NEAR (magnitudeDb (h, 0.25), -6.02, 0.01);

    // The transition band between 0.24 and 0.27 is not checked.
    for (double f = 0.27; f <= 0.5; f += 0.0025)
        EXPECT_LT (magnitudeDb (h, f), -120.0) << f;
}

TEST (KeyTaps, AreSymmetricUnitySumTablesWithTheStatedStopbands)
{
    const auto& t2 = keyTaps2();
    const auto& t4 = keyTaps4();

    // Both key tables start with a zero entry. The entries after it mirror about index 16 for the
    // x2 table and about index 32 for the x4 table.
    EXPECT_EQ (t2[0], 0.0);
    EXPECT_EQ (t4[0], 0.0);
    for (size_t d = 1; d < 16; ++d)
        EXPECT_EQ (t2[16 - d], t2[16 + d]);
    for (size_t d = 1; d < 32; ++d)
        EXPECT_EQ (t4[32 - d], t4[32 + d]);

    EXPECT_NEAR (plainSum (t2.data(), t2.size()), 1.0, 1e-12);
    EXPECT_NEAR (plainSum (t4.data(), t4.size()), 1.0, 1e-12);

    EXPECT_NEAR (magnitudeDb (t2, 0.1), 0.0, 0.003);
    // The x2 table is about 27 dB down at 0.2 and below -120 dB from 0.26. The x4 table is already
    // 27 dB down at 0.1 and stays below -119 dB from 0.2.
    EXPECT_NEAR (magnitudeDb (t2, 0.2), -27.0, 1.0);
    for (double f = 0.26; f <= 0.5; f += 0.005)
        EXPECT_LT (magnitudeDb (t2, f), -120.0) << f;

    EXPECT_NEAR (magnitudeDb (t4, 0.1), -27.0, 1.0);
    for (double f = 0.2; f <= 0.5; f += 0.005)
        EXPECT_LT (magnitudeDb (t4, f), -119.0) << f;
}

//==============================================================================
// Interpolator, a constant gain g on the delayed engine-rate signal, decimator: the
// structure of the double-rate kernels. The delta's peak lies exactly 184 host samples
// after the impulse and is (g - 1) times 0.993.
template <typename T>
static void checkEngineLayerDelay()
{
    HalfbandInterpolator<T> up;
    HalfbandDecimator<T> down;
    DelayRing<16> engineDelay;
    const double g = 0.5;

    std::vector<double> delta;
    for (int n = 0; n < 400; ++n)
    {
        // Each host sample yields two double-rate values, and both pass through the same ring, so
        // its delay counts in double-rate samples.
        const auto [a, b] = up.process (n == 0 ? 1.0 : 0.0);
        const auto da = engineDelay.push (a, 0.0).first;
        const auto db = engineDelay.push (b, 0.0).first;
        // The gain g times the delayed signal, minus the delayed signal, is negative for a
        // positive impulse, hence min_element below.
        delta.push_back (down.process (da * g - da, db * g - db));
    }

    const auto peak = std::min_element (delta.begin(), delta.end());
    // 184 is the 176 of the bare interpolator-decimator pair plus 8 host samples, which is 16
    // double-rate samples held in the ring.
    EXPECT_EQ (peak - delta.begin(), 184);
    EXPECT_NEAR (*peak, (g - 1.0) * 0.993, 0.001);
    // Both neighbours must stay below 5 percent of the peak, which shows the delay lands on a
    // whole host sample.
    EXPECT_LT (std::abs (delta[183]), 0.05 * std::abs (*peak));
    EXPECT_LT (std::abs (delta[185]), 0.05 * std::abs (*peak));
}

TEST (EngineLayer, PreciseDelaysBy184HostSamples)   { checkEngineLayerDelay<double>(); }
TEST (EngineLayer, EcoDelaysBy184HostSamples)       { checkEngineLayerDelay<float>(); }

TEST (EngineLayer, EcoAndPreciseAgreeWithinSinglePrecision)
{
    HalfbandInterpolator<float> upEco;
    HalfbandInterpolator<double> upPrecise;
    HalfbandDecimator<float> downEco;
    HalfbandDecimator<double> downPrecise;

    for (int n = 0; n < 2000; ++n)
    {
        const auto x = 0.8 * std::sin (0.05 * n) + 0.1 * std::sin (1.3 * n);
        const auto [e1, e2] = upEco.process (x);
        const auto [p1, p2] = upPrecise.process (x);
        // float and double must agree to 1e-6 on each oversampled value and to 1e-5 after
        // decimation, where the errors of both stages add up.
        ASSERT_NEAR (e1, p1, 1e-6);
        ASSERT_NEAR (e2, p2, 1e-6);
        ASSERT_NEAR (downEco.process (e1, e2), downPrecise.process (p1, p2), 1e-5);
    }
}

TEST (EngineLayer, UnityThroughTheChainAtLowFrequencies)
{
    HalfbandInterpolator<double> up;
    HalfbandDecimator<double> down;
    std::vector<double> in, out;

    // 4000 samples of a sine at 0.01 cycles per sample. The check below skips the first 1000 while
    // the filters fill, then expects the delayed input back to 1e-5.
    for (int n = 0; n < 4000; ++n)
    {
        in.push_back (std::sin (2.0 * M_PI * 0.01 * n));
        const auto [a, b] = up.process (in.back());
        out.push_back (down.process (a, b));
    }

    // Interpolator and decimator alone delay by 176 host samples (2 x 175 + 2 at twice the rate).
    for (size_t n = 1000; n < out.size(); ++n)
        ASSERT_NEAR (out[n], in[n - 176], 1e-5) << n;
}

//==============================================================================
// The key path: interpolate an impulse, pass the oversampled values straight into the
// decimator. The cascade is symmetric about its delay, which must be 16 engine samples
// in both qualities.
template <typename Interpolator, typename Decimator, size_t L>
static void checkKeyPathDelay()
{
    // The decimator's history starts at unity gain: a second, silent chain gives that
    // share, and the difference is the impulse response.
    Interpolator up, silentUp;
    Decimator down, silentDown;

    auto run = [] (Interpolator& i, Decimator& d, double x)
    {
        // One channel goes in and L oversampled values come out, which are handed to the decimator
        // as a single group.
        std::array<std::array<double, 1>, L> y;
        i.process ({ x }, y);

        std::array<double, L> gains;
        for (size_t k = 0; k < L; ++k)
            gains[k] = y[k][0];

        return d.process (gains);
    };

    std::vector<double> out;
    // After n = 0 both chains receive the same zeros, so the subtraction leaves only what the
    // impulse caused.
    for (int n = 0; n < 48; ++n)
        out.push_back (run (up, down, n == 0 ? 1.0 : 0.0) - run (silentUp, silentDown, 0.0));

    const auto peak = std::max_element (out.begin(), out.end()) - out.begin();
    // 48 outputs cover the peak at 16 and 15 samples on either side of it; pairs matching within
    // 1e-6 show the response is symmetric about that delay.
    EXPECT_EQ (peak, 16);
    for (size_t d = 1; d <= 15; ++d)
        EXPECT_NEAR (out[16 - d], out[16 + d], 1e-6) << d;
}

TEST (KeyPath, PreciseDelaysBy16EngineSamples)
{
    checkKeyPathDelay<PreciseKeyInterpolator, PolyphaseDecimator<4>, 4>();
}

TEST (KeyPath, EcoDelaysBy16EngineSamples)
{
    checkKeyPathDelay<EcoKeyInterpolator, PolyphaseDecimator<2>, 2>();
}

TEST (KeyPath, DecimatorsPassUnityGainExactlyAfterReset)
{
    // Lane-ordered sums: the x4 table gives exactly 1, the x2 table one unit in the last
    // place below it (the economy path corrects for that).
    PolyphaseDecimator<4> precise;
    PolyphaseDecimator<2> eco;
    EXPECT_EQ (precise.process ({ 1.0, 1.0, 1.0, 1.0 }), 1.0);
    EXPECT_EQ (eco.process ({ 1.0, 1.0 }) * 1.0000000000000002, 1.0);
}

TEST (MirroredHistory, KeepsTheNewestFirstAcrossWrapAround)
{
    MirroredHistory<double, 8> h;
    // 21 pushes wrap the 8-slot history more than twice, so the read crosses the wrap point: the
    // newest eight are 21 down to 14.
    for (int i = 1; i <= 21; ++i)
        h.push (i);

    for (size_t k = 0; k < 8; ++k)
        EXPECT_EQ (h.newestFirst()[k], 21.0 - (double) k);
}
