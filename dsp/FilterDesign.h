#pragma once

#include <complex>
#include <cstddef>
#include <emmintrin.h>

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

//==============================================================================
/** Sum of products, accumulated in four two-wide lanes over blocks of eight and the
    lanes added at the end, always in that order. The order matters: it makes a
    unity-sum table applied to unity gains come out as exactly 1.0.
    count must be a multiple of 8. */
inline double dotProduct (const double* a, const double* b, std::size_t count) noexcept
{
    auto l0 = _mm_setzero_pd(), l1 = _mm_setzero_pd(), l2 = _mm_setzero_pd(), l3 = _mm_setzero_pd();

    for (std::size_t i = 0; i < count; i += 8)
    {
        l0 = _mm_add_pd (l0, _mm_mul_pd (_mm_loadu_pd (a + i),     _mm_loadu_pd (b + i)));
        l1 = _mm_add_pd (l1, _mm_mul_pd (_mm_loadu_pd (a + i + 2), _mm_loadu_pd (b + i + 2)));
        l2 = _mm_add_pd (l2, _mm_mul_pd (_mm_loadu_pd (a + i + 4), _mm_loadu_pd (b + i + 4)));
        l3 = _mm_add_pd (l3, _mm_mul_pd (_mm_loadu_pd (a + i + 6), _mm_loadu_pd (b + i + 6)));
    }

    const auto sum = _mm_add_pd (_mm_add_pd (l0, l1), _mm_add_pd (l2, l3));
    return _mm_cvtsd_f64 (sum) + _mm_cvtsd_f64 (_mm_unpackhi_pd (sum, sum));
}

/** Single-precision counterpart for the economy filters; count a multiple of 16. */
inline float dotProduct (const float* a, const float* b, std::size_t count) noexcept
{
    auto l0 = _mm_setzero_ps(), l1 = _mm_setzero_ps(), l2 = _mm_setzero_ps(), l3 = _mm_setzero_ps();

    for (std::size_t i = 0; i < count; i += 16)
    {
        l0 = _mm_add_ps (l0, _mm_mul_ps (_mm_loadu_ps (a + i),      _mm_loadu_ps (b + i)));
        l1 = _mm_add_ps (l1, _mm_mul_ps (_mm_loadu_ps (a + i + 4),  _mm_loadu_ps (b + i + 4)));
        l2 = _mm_add_ps (l2, _mm_mul_ps (_mm_loadu_ps (a + i + 8),  _mm_loadu_ps (b + i + 8)));
        l3 = _mm_add_ps (l3, _mm_mul_ps (_mm_loadu_ps (a + i + 12), _mm_loadu_ps (b + i + 12)));
    }

    auto sum = _mm_add_ps (_mm_add_ps (l0, l1), _mm_add_ps (l2, l3));
    sum = _mm_add_ps (sum, _mm_movehl_ps (sum, sum));
    sum = _mm_add_ss (sum, _mm_shuffle_ps (sum, sum, 1));
    return _mm_cvtss_f32 (sum);
}

/** The same sums for the long half-band branches, using 256-bit registers where the
    processor has them. The lanes and their order are those of dotProduct, and no
    multiply-add is fused, so both give identical results. */
double longDotProduct (const double* a, const double* b, std::size_t count) noexcept;
float longDotProduct (const float* a, const float* b, std::size_t count) noexcept;

} // namespace quelmont::dsp
