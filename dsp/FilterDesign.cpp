/*
 * Designs one-pole and second-order filter coefficients and evaluates a section's complex
 * response. Every design writes coefficients already divided by a0, stores the feedback terms
 * negated as c1 and c2, and leaves a0 at 1, so processSample needs no division. The designs touch
 * only coefficients, so a redesign between blocks keeps the running states.
 */
#include "FilterDesign.h"

#include <cmath>

namespace quelmont::dsp
{

namespace
{
    constexpr double pi = 3.141592653589793;
}

double decibelsToGain (double decibels) noexcept
{
    // Computed once per process; 6 dB gives exp (6 x 0.1151) = about 1.995.
    static const double factor = std::log (10.0) * 0.05;
    return std::exp (decibels * factor);
}

OnePoleCoefficients onePoleTangent (double normalisedCutoff) noexcept
{
    // The negated test also sends a NaN cutoff to the default pass-through {1, 0, 0}.
    if (! (normalisedCutoff < 0.5))
        return {};

    // At a cutoff of 0.25, k = 1, so b0 = b1 = 0.5 and c1 = 0.
    const auto k = std::tan (pi * normalisedCutoff);
    const auto b = k / (1.0 + k);
    return { b, b, (1.0 - k) / (1.0 + k) };
}

OnePoleCoefficients onePoleBilinear (double angularFrequency, double sampleRate) noexcept
{
    const auto twoFs = 2.0 * sampleRate;
    // The DC gain (b0 + b1) / (1 - c1) works out to exactly 1 for any frequency.
    const auto b = angularFrequency / (twoFs + angularFrequency);
    return { b, b, (twoFs - angularFrequency) / (twoFs + angularFrequency) };
}

//==============================================================================
void BiquadSection::makePassThrough() noexcept
{
    b0 = 1.0;
    b1 = b2 = c1 = c2 = 0.0;
    a0 = 1.0;
}

std::complex<double> BiquadSection::responseAt (double normalisedFrequency) const noexcept
{
    // z is exp (-j w), the one-sample delay, so z2 is the two-sample delay the b2 and c2 terms
    // use.
    const auto z = std::polar (1.0, -2.0 * pi * normalisedFrequency);
    const auto z2 = z * z;
    const auto denominator = 1.0 - c1 * z - c2 * z2;

    // On a pole of the section use the ratio of the derivatives instead.
    if (std::abs (denominator) <= 1.0e-9)
        return (b1 + 2.0 * b2 * z) / (-c1 - 2.0 * c2 * z);

    return (b0 + b1 * z + b2 * z2) / denominator;
}

void lowShelf (BiquadSection& s, double a, double q, double gain) noexcept
{
    if (! (a < 0.5))
    {
        s.b0 = gain;
        s.b1 = s.b2 = s.c1 = s.c2 = 0.0;
        s.a0 = 1.0;
        return;
    }

    // A is the square root of the linear gain, so the low band settles at A x A = gain.
    const auto A = std::sqrt (gain);
    const auto w = 2.0 * pi * a;
    const auto cs = std::cos (w);
    const auto alpha = std::sin (w) / (2.0 * q);
    const auto twoSqrtAAlpha = 2.0 * std::sqrt (A) * alpha;
    const auto norm = (A + 1.0) + (A - 1.0) * cs + twoSqrtAAlpha;

    s.b0 = A * ((A + 1.0) - (A - 1.0) * cs + twoSqrtAAlpha) / norm;
    s.b1 = 2.0 * A * ((A - 1.0) - (A + 1.0) * cs) / norm;
    s.b2 = A * ((A + 1.0) - (A - 1.0) * cs - twoSqrtAAlpha) / norm;
    s.c1 = 2.0 * ((A - 1.0) + (A + 1.0) * cs) / norm;
    s.c2 = -((A + 1.0) + (A - 1.0) * cs - twoSqrtAAlpha) / norm;
    s.a0 = 1.0;
}

void highPass (BiquadSection& s, double a, double q) noexcept
{
    const auto w = 2.0 * pi * a;
    const auto cs = std::cos (w);
    const auto alpha = std::sin (w) / (2.0 * q);
    const auto norm = 1.0 + alpha;

    // Here b0 + b1 + b2 = 0, which puts a zero at DC.
    s.b0 = s.b2 = (1.0 + cs) / 2.0 / norm;
    s.b1 = -(1.0 + cs) / norm;
    s.c1 = 2.0 * cs / norm;
    s.c2 = -(1.0 - alpha) / norm;
    s.a0 = 1.0;
}

} // namespace quelmont::dsp
