#include "SidechainFilter.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace quelmont::dsp
{

namespace
{
    constexpr double sqrtHalf = 0.7071067811865476;

    // Corner of the trailing high-pass relative to the (moved) shelf corner, fitted so the
    // slope carries on below the four shelves. 3 dB takes the first branch: its
    // single-precision factor lies just under 10^(3/20).
    double highPassCornerRatio (double s) noexcept
    {
        static const double g3 = decibelsToGain (3.0);

        if (s < g3)
            return 0.065797 * s - 0.068241 * s * s + 0.022715 * s * s * s;

        const auto s2 = s * s, s3 = s2 * s, s4 = s3 * s, s5 = s4 * s, s6 = s5 * s, s7 = s6 * s;
        return 2.634065e-6 - 0.03612 * s + 0.085607 * s2 - 0.053945 * s3 + 0.016627 * s4
               - 0.002672 * s5 + 0.0002152339 * s6 - 6.885015e-6 * s7;
    }
}

void SidechainFilter::design (double a, double s) noexcept
{
    if (s > 1.0)
    {
        const auto p = std::log (2.0) / std::log (s);
        const auto e = std::pow (std::sqrt (s), p);
        const auto f = s > 2.0 ? std::pow (sqrtHalf, p) : sqrtHalf;
        a = a / e / f;

        for (size_t i = 0; i < 4; ++i)
            lowShelf (sections[i], a / (double) (1 << i), sqrtHalf, 1.0 / s);

        highPass (sections[4], std::max (2.2675736961451247e-6, highPassCornerRatio (s) * a), 0.5);
    }
    else
    {
        // "Flat": every section passes the key unchanged.
        for (auto& section : sections)
            section.makePassThrough();
    }

    changed = true;
}

void SidechainFilter::reset() noexcept
{
    for (auto& s : sections)
        s.reset();
}

double SidechainFilter::magnitudeAt (double normalisedFrequency) const noexcept
{
    std::complex<double> h (1.0, 0.0);

    for (auto& s : sections)
        h *= s.responseAt (normalisedFrequency);

    return std::abs (h);
}

bool SidechainFilter::testAndClearChanged() noexcept
{
    return std::exchange (changed, false);
}

const std::array<double, 90>& keyFilterCurveFrequencies() noexcept
{
    static const auto table = []
    {
        std::array<double, 90> f {};

        for (size_t i = 0; i < f.size(); ++i)
            f[i] = 10.0 * std::pow (10.0, (double) i / 40.0);

        return f;
    }();

    return table;
}

} // namespace quelmont::dsp
