/*
 * Computes per-point slopes for a monotone cubic curve through x/y points and evaluates the curve
 * as a cubic Hermite segment. computeSlopes must run after the points change. evaluate refuses to
 * draw until the slope count matches the point count, and then uses the segment index the caller
 * supplies.
 */
#include "CubicSpline.h"

#include <algorithm>
#include <cmath>

namespace quelmont
{

void CubicSpline::computeSlopes()
{
    const auto n = size();
    slopes.assign ((size_t) n, 0.0);

    if (n < 2)
        return;

    // Each secant is the straight-line slope between neighbouring points, so distinct, increasing
    // x values are needed. The last entry copies the one before it to give the end point a slope.
    std::vector<double> secants ((size_t) n);

    for (int i = 0; i < n - 1; ++i)
        secants[(size_t) i] = (y[(size_t) i + 1] - y[(size_t) i]) / (x[(size_t) i + 1] - x[(size_t) i]);

    secants[(size_t) n - 1] = secants[(size_t) n - 2];

    for (int i = 1; i < n - 1; ++i)
    {
        const auto before = secants[(size_t) i - 1], after = secants[(size_t) i];
        // At a local peak or valley the secants change sign, so the slope is 0 and the curve
        // cannot overshoot the point. Otherwise the slope is the mean of the two secants.
        slopes[(size_t) i] = before * after < 0.0 ? 0.0 : (before + after) / 2.0;
    }

    slopes[0] = secants[0];
    slopes[(size_t) n - 1] = secants[(size_t) n - 1];

    for (int i = 0; i < n - 1; ++i)
    {
        const auto e = secants[(size_t) i];
        auto& m0 = slopes[(size_t) i];
        auto& m1 = slopes[(size_t) i + 1];

        // On a flat segment both end slopes are zeroed, which keeps that segment exactly flat.
        if (e == 0.0)
        {
            m0 = m1 = 0.0;
            continue;
        }

        const auto a = m0 / e, b = m1 / e;
        const auto radius = a * a + b * b;

        // Slope ratios outside a circle of radius 3 are scaled back onto it. With e = 1 and m0 =
        // m1 = 3, the radius is 18, t = 0.707, and both slopes become 2.12.
        if (radius > 9.0)
        {
            const auto t = 3.0 / std::sqrt (radius);
            m0 = t * a * e;
            m1 = t * b * e;
        }
    }
}

double CubicSpline::evaluate (double u, int segment) const
{
    const auto n = size();

    if (n < 2 || (int) slopes.size() != n)
        return 0.0;

    // The segment index is clamped to 0..n-2, so u values outside the points extend the first or
    // last cubic.
    const auto k = (size_t) std::clamp (segment, 0, n - 2);
    const auto t = u - x[k];
    const auto h = x[k + 1] - x[k];
    const auto d = y[k + 1] - y[k];
    const auto c0 = slopes[k], c1 = slopes[k + 1];
    // In Horner form, t = 0 gives y[k] and t = h gives y[k] + d = y[k+1], with end slopes c0 and
    // c1.
    return ((t / (h * h)) * ((c0 + c1 - 2.0 * d / h) * t - (2.0 * c0 + c1) * h + 3.0 * d) + c0) * t + y[k];
}

} // namespace quelmont
