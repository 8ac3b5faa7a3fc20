#pragma once

#include <complex>
#include <cstddef>

namespace quelmont::dsp
{

//==============================================================================
/** Linear gain of a level in decibels: exp (dB * ln(10) / 20). */
double decibelsToGain (double decibels) noexcept;

//==============================================================================
/** Coefficients of the one-pole low-pass y = b0 x + b1 x[n-1] + c1 y[n-1]. */
struct OnePoleCoefficients
{
    double b0 = 1.0, b1 = 0.0, c1 = 0.0;
};

/** Tangent (pre-warped) design at a cutoff given as a fraction of the sample rate;
    a cutoff at or above half the rate gives a pass-through. */
OnePoleCoefficients onePoleTangent (double normalisedCutoff) noexcept;

/** Bilinear design without pre-warping, from an angular frequency in rad/s. */
OnePoleCoefficients onePoleBilinear (double angularFrequency, double sampleRate) noexcept;

//==============================================================================
/** One second-order section in direct form I, double precision.
    Designs change only the coefficients; the states carry over. */
struct BiquadSection
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a0 = 1.0;
    double c1 = 0.0, c2 = 0.0;   // -a1/a0 and -a2/a0
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;

    double processSample (double x) noexcept
    {
        const auto y = b0 * x + b1 * x1 + b2 * x2 + c1 * y1 + c2 * y2;
        x2 = x1;  x1 = x;
        y2 = y1;  y1 = y;
        return y;
    }

    void reset() noexcept                       { x1 = x2 = y1 = y2 = 0.0; }
    void makePassThrough() noexcept;

    /** Complex response at a frequency given as a fraction of the sample rate. */
    std::complex<double> responseAt (double normalisedFrequency) const noexcept;
};

/** Low shelf of the Audio EQ Cookbook: the low band scaled by the linear gain, the
    high band by 1. At or above half the rate the section becomes a plain gain. */
void lowShelf (BiquadSection&, double normalisedFrequency, double q, double gain) noexcept;

/** Second-order high-pass of the Audio EQ Cookbook. */
void highPass (BiquadSection&, double normalisedFrequency, double q) noexcept;

} // namespace quelmont::dsp
