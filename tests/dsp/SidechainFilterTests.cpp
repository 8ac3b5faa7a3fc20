/*
 * Tests SidechainFilter's magnitude response and filtering against printed values and against an
 * independent long-double rebuild of its design. That rebuild is four cascaded low shelves, each
 * cutting by the slope factor, followed by a high pass. Each slope runs as a parameterised case,
 * and flat mode, the changed flag and the curve-frequency table have their own tests. All
 * frequencies are divided by engineRate before reaching the filter.
 */
#include "dsp/SidechainFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

using namespace quelmont::dsp;

namespace
{
    constexpr double engineRate = 88200.0;

    double db (double magnitude)     { return 20.0 * std::log10 (magnitude); }

    //==============================================================================
    // The key filter written out once more from its design formulas, in the cookbook's
    // un-normalised form and long double, as a reference for the response.
    using Complex = std::complex<long double>;

    Complex cookbookResponse (long double b0, long double b1, long double b2,
                              long double a0, long double a1, long double a2, long double v)
    {
        // The polynomials are in z^-1 = e^-j2πv, and a0 is kept rather than divided out, giving a
        // formula path independent of any normalised coefficients.
        const auto z = std::polar (1.0L, -2.0L * (long double) M_PI * v);
        return (b0 + b1 * z + b2 * z * z) / (a0 + a1 * z + a2 * z * z);
    }

    Complex shelf (long double f, long double q, long double gain, long double v)
    {
        // A is the square root of the linear gain, so the shelf's DC gain is A squared, which is
        // the gain passed in, while high frequencies stay at unity.
        const auto A = std::sqrt (gain), w = 2.0L * (long double) M_PI * f;
        const auto cs = std::cos (w), alpha = std::sin (w) / (2.0L * q), k = 2.0L * std::sqrt (A) * alpha;
        return cookbookResponse (A * ((A + 1) - (A - 1) * cs + k), 2 * A * ((A - 1) - (A + 1) * cs),
                                 A * ((A + 1) - (A - 1) * cs - k),
                                 (A + 1) + (A - 1) * cs + k, -2 * ((A - 1) + (A + 1) * cs),
                                 (A + 1) + (A - 1) * cs - k, v);
    }

    Complex highPass (long double f, long double q, long double v)
    {
        const auto w = 2.0L * (long double) M_PI * f;
        const auto cs = std::cos (w), alpha = std::sin (w) / (2.0L * q);
        // Second-order high pass: zero gain at DC and unity at half the rate.
        return cookbookResponse ((1 + cs) / 2, -(1 + cs), (1 + cs) / 2, 1 + alpha, -2 * cs, 1 - alpha, v);
    }

    double referenceMagnitudeDb (double cornerHz, double s, double frequencyHz)
    {
        const long double ls = s;
        // e = sqrt(s)^p equals sqrt(2) for any s other than 1, because p times log sqrt(s) is log
        // 2 / 2. f is sqrt(0.5) up to s = 2 and sqrt(0.5)^p above it. For s = 2, p = 1 and e times
        // f is 1, so a is just the corner over the engine rate.
        const auto p = std::log (2.0L) / std::log (ls);
        const auto e = std::pow (std::sqrt (ls), p);
        const auto f = s > 2.0 ? std::pow (std::sqrt (0.5L), p) : std::sqrt (0.5L);
        const auto a = (long double) cornerHz / engineRate / e / f;
        const auto v = (long double) frequencyHz / engineRate;

        Complex h = 1.0L;
        // Shelves at a, a/2, a/4 and a/8 each scale their low band by 1/s, so the cuts stack and
        // deepen towards DC.
        for (int i = 0; i < 4; ++i)
            h *= shelf (a / (1 << i), std::sqrt (0.5L), 1.0L / ls, v);

        const auto g3 = std::pow (10.0L, 3.0L / 20.0L);
        // t is a polynomial in s, with one fit below the 3 dB ratio g3 and another above it. The
        // high pass sits at t times a, and std::max keeps that frequency from falling below a
        // fixed floor.
        const auto t = ls < g3 ? 0.065797L * ls - 0.068241L * ls * ls + 0.022715L * ls * ls * ls
                               : 2.634065e-6L - 0.03612L * ls + 0.085607L * std::pow (ls, 2) - 0.053945L * std::pow (ls, 3)
                                     + 0.016627L * std::pow (ls, 4) - 0.002672L * std::pow (ls, 5)
                                     + 0.0002152339L * std::pow (ls, 6) - 6.885015e-6L * std::pow (ls, 7);
        h *= highPass (std::max (2.2675736961451247e-6L, t * a), 0.5L, v);
        return (double) (20.0L * std::log10 (std::abs (h)));
    }

    // Expected levels in dB at 100, 50, 25 and 12.5 Hz for a 100 Hz corner, plus the slope factor
    // under test.
    struct SlopeCase
    {
        const char* name;
        double factor;
        double at100, at50, at25, at12_5;
    };

    const SlopeCase slopeCases[] = {
        { "3dB/oct",  SidechainFilter::slope3dB,  -1.7, -4.5,  -7.6, -10.6 },
        { "6dB/Oct",  SidechainFilter::slope6dB,  -3.4, -9.1, -15.1, -21.2 },
        { "12dB/Oct", SidechainFilter::slope12dB, -4.8, -15.2, -27.4, -39.9 },
    };
}

class KeyFilterSlope : public ::testing::TestWithParam<SlopeCase> {};

TEST_P (KeyFilterSlope, MatchesThePrintedResponseAt100Hz)
{
    const auto& c = GetParam();
    SidechainFilter filter;
    filter.design (100.0 / engineRate, c.factor);

    // The printed values carry one decimal.
    EXPECT_NEAR (db (filter.magnitudeAt (100.0 / engineRate)), c.at100, 0.06);
    EXPECT_NEAR (db (filter.magnitudeAt (50.0 / engineRate)), c.at50, 0.06);
    EXPECT_NEAR (db (filter.magnitudeAt (25.0 / engineRate)), c.at25, 0.06);
    EXPECT_NEAR (db (filter.magnitudeAt (12.5 / engineRate)), c.at12_5, 0.06);

    // From twice the corner upwards, in steps of a factor of 1.25, the response must stay within
    // 0.6 dB of flat.
    for (double f = 200.0; f < 20000.0; f *= 1.25)
        EXPECT_NEAR (db (filter.magnitudeAt (f / engineRate)), 0.0, 0.6) << f;
}

TEST_P (KeyFilterSlope, MatchesTheDesignFormulasAcrossTheCurve)
{
    const auto& c = GetParam();

    for (double corner : { 25.0, 100.0, 500.0 })
    {
        SidechainFilter filter;
        filter.design (corner / engineRate, c.factor);

        // Three corners across the whole curve table must match the reference to 1e-6 dB, so
        // filter and formulas describe the same design.
        for (auto f : keyFilterCurveFrequencies())
            EXPECT_NEAR (db (filter.magnitudeAt (f / engineRate)), referenceMagnitudeDb (corner, c.factor, f), 1e-6)
                << corner << " Hz corner at " << f << " Hz";
    }
}

TEST_P (KeyFilterSlope, FilteredSineFollowsTheMagnitude)
{
    const auto& c = GetParam();
    SidechainFilter filter;
    filter.design (100.0 / engineRate, c.factor);

    const double f = 50.0;
    double peak = 0.0;
    // One second of a 50 Hz sine. The peak is taken only from the second half, after the
    // transient.
    for (int n = 0; n < (int) engineRate; ++n)
    {
        const auto y = filter.filterSample (std::sin (2.0 * M_PI * f * n / engineRate));
        if (n > (int) engineRate / 2)
            peak = std::max (peak, std::abs (y));
    }

    // A match to 0.01 dB shows that filterSample realises the response magnitudeAt reports.
    EXPECT_NEAR (db (peak), db (filter.magnitudeAt (f / engineRate)), 0.01);
}

INSTANTIATE_TEST_SUITE_P (Slopes, KeyFilterSlope, ::testing::ValuesIn (slopeCases),
                          [] (const ::testing::TestParamInfo<SlopeCase>& slope)
                          {
                              // GoogleTest parameter names allow only letters, digits and
                              // underscores, so everything else is stripped: "3dB/oct" becomes
                              // "3dBoct".
                              std::string n = slope.param.name;
                              n.erase (std::remove_if (n.begin(), n.end(), [] (char ch) { return ! std::isalnum (ch); }), n.end());
                              return n;
                          });

//==============================================================================
TEST (KeyFilter, FlatPassesTheKeyUnchanged)
{
    SidechainFilter filter;
    filter.design (100.0 / engineRate, SidechainFilter::flatSlope);

    // Flat mode must be exact. The magnitude is exactly 1 at every curve frequency, and
    // filterSample returns its input unchanged for tiny and large values alike.
    for (auto f : keyFilterCurveFrequencies())
        EXPECT_EQ (filter.magnitudeAt (f / engineRate), 1.0) << f;

    for (double x : { 0.3, -1.0, 1e-30, 12345.0 })
        EXPECT_EQ (filter.filterSample (x), x);
}

TEST (KeyFilter, ChangedFlagIsTakenOncePerDesignOrRequest)
{
    SidechainFilter filter;
    // A new filter reports no change. Each design or markChanged sets the flag, and
    // testAndClearChanged returns it once and clears it.
    EXPECT_FALSE (filter.testAndClearChanged());

    filter.design (0.001, SidechainFilter::slope6dB);
    EXPECT_TRUE (filter.testAndClearChanged());
    EXPECT_FALSE (filter.testAndClearChanged());

    filter.markChanged();
    EXPECT_TRUE (filter.testAndClearChanged());
    EXPECT_FALSE (filter.testAndClearChanged());
}

TEST (KeyFilter, CurveFrequenciesSpanTenHzUpwardsInFortiethsOfADecade)
{
    const auto& f = keyFilterCurveFrequencies();
    // The table follows 10 x 10^(k/40) Hz: f[40] = 100, f[80] = 1000, and f[89] = 10^3.225, about
    // 1678.8.
    EXPECT_DOUBLE_EQ (f[0], 10.0);
    EXPECT_DOUBLE_EQ (f[40], 100.0);
    EXPECT_DOUBLE_EQ (f[80], 1000.0);
    EXPECT_NEAR (f[89], 1678.8040181225606, 1e-9);
}
