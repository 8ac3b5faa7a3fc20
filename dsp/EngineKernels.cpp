// Compiled once per instruction set: the SIMD library includes this file again for
// every target it builds and dispatches each exported function at run time.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "dsp/EngineKernels.cpp"
#include <hwy/foreach_target.h>

#include <hwy/highway.h>
#include <hwy/contrib/math/math-inl.h>

#include "dsp/EngineKernels.h"

HWY_BEFORE_NAMESPACE();

namespace quelmont::dsp::kernels::HWY_NAMESPACE
{

namespace hn = hwy::HWY_NAMESPACE;

//==============================================================================
// Taps broadcast, consecutive outputs in the lanes, four accumulators in flight.
void FirBlock (const double* x, const double* reversedTaps, size_t taps, double* y, size_t n)
{
    const hn::ScalableTag<double> d;
    const size_t N = hn::Lanes (d);
    size_t j = 0;

    for (; j + 4 * N <= n; j += 4 * N)
    {
        auto a0 = hn::Zero (d), a1 = hn::Zero (d), a2 = hn::Zero (d), a3 = hn::Zero (d);

        for (size_t k = 0; k < taps; ++k)
        {
            const auto t = hn::Set (d, reversedTaps[k]);
            const auto* p = x + j + k;
            a0 = hn::MulAdd (t, hn::LoadU (d, p), a0);
            a1 = hn::MulAdd (t, hn::LoadU (d, p + N), a1);
            a2 = hn::MulAdd (t, hn::LoadU (d, p + 2 * N), a2);
            a3 = hn::MulAdd (t, hn::LoadU (d, p + 3 * N), a3);
        }

        hn::StoreU (a0, d, y + j);
        hn::StoreU (a1, d, y + j + N);
        hn::StoreU (a2, d, y + j + 2 * N);
        hn::StoreU (a3, d, y + j + 3 * N);
    }

    for (; j + N <= n; j += N)
    {
        auto a0 = hn::Zero (d), a1 = hn::Zero (d);
        size_t k = 0;

        for (; k + 2 <= taps; k += 2)
        {
            a0 = hn::MulAdd (hn::Set (d, reversedTaps[k]), hn::LoadU (d, x + j + k), a0);
            a1 = hn::MulAdd (hn::Set (d, reversedTaps[k + 1]), hn::LoadU (d, x + j + k + 1), a1);
        }

        for (; k < taps; ++k)
            a0 = hn::MulAdd (hn::Set (d, reversedTaps[k]), hn::LoadU (d, x + j + k), a0);

        hn::StoreU (hn::Add (a0, a1), d, y + j);
    }

    for (; j < n; ++j)
    {
        double sum = 0.0;

        for (size_t k = 0; k < taps; ++k)
            sum += reversedTaps[k] * x[j + k];

        y[j] = sum;
    }
}

//==============================================================================
template <size_t P>
void interpolatePhasesOf (const double* x, const double* table, double* out, size_t n)
{
    const hn::CappedTag<double, P> d;
    const size_t N = hn::Lanes (d);

    for (size_t m = 0; m < n; ++m)
    {
        for (size_t g = 0; g < P; g += N)
        {
            // Two accumulators halve the chain of sixteen multiply-adds.
            auto even = hn::Zero (d), odd = hn::Zero (d);

            for (size_t q = 0; q < 16; q += 2)
            {
                even = hn::MulAdd (hn::LoadU (d, table + P * q + g), hn::Set (d, x[m + q]), even);
                odd = hn::MulAdd (hn::LoadU (d, table + P * (q + 1) + g), hn::Set (d, x[m + q + 1]), odd);
            }

            hn::StoreU (hn::Add (even, odd), d, out + P * m + g);
        }
    }
}

void InterpolatePhases (const double* x, const double* table, size_t phases, double* out, size_t n)
{
    if (phases == 4)
        interpolatePhasesOf<4> (x, table, out, n);
    else
        interpolatePhasesOf<2> (x, table, out, n);
}

//==============================================================================
void DecimateGains (const double* g, const double* reversedTaps, size_t taps, size_t stride, double* y, size_t n)
{
    const hn::ScalableTag<double> d;
    const size_t N = hn::Lanes (d);

    for (size_t m = 0; m < n; ++m)
    {
        const auto* window = g + stride * m;
        auto a0 = hn::Zero (d), a1 = hn::Zero (d);
        size_t j = 0;

        for (; j + 2 * N <= taps; j += 2 * N)
        {
            a0 = hn::MulAdd (hn::LoadU (d, reversedTaps + j), hn::LoadU (d, window + j), a0);
            a1 = hn::MulAdd (hn::LoadU (d, reversedTaps + j + N), hn::LoadU (d, window + j + N), a1);
        }

        double sum = hn::GetLane (hn::SumOfLanes (d, hn::Add (a0, a1)));

        for (; j < taps; ++j)
            sum += reversedTaps[j] * window[j];

        y[m] = 1.0 + sum;
    }
}

//==============================================================================
// R registers of the tag's lanes hold every lane of the recursion.
template <class D, size_t R>
void keyFilterRun (D d, double* io, size_t n, const double* coefficients, double* state)
{
    using V = decltype (hn::Zero (d));
    constexpr size_t sections = 5, lanes = 2;
    const size_t N = hn::Lanes (d);

    V b0[sections][R], b1[sections][R], b2[sections][R], c1[sections][R], c2[sections][R];
    V x1[sections][R], x2[sections][R], y1[sections][R], y2[sections][R];

    for (size_t s = 0; s < sections; ++s)
    {
        for (size_t r = 0; r < R; ++r)
        {
            const auto* c = coefficients + s * 5 * lanes + r * N;
            b0[s][r] = hn::LoadU (d, c);
            b1[s][r] = hn::LoadU (d, c + lanes);
            b2[s][r] = hn::LoadU (d, c + 2 * lanes);
            c1[s][r] = hn::LoadU (d, c + 3 * lanes);
            c2[s][r] = hn::LoadU (d, c + 4 * lanes);

            const auto* z = state + s * 4 * lanes + r * N;
            x1[s][r] = hn::LoadU (d, z);
            x2[s][r] = hn::LoadU (d, z + lanes);
            y1[s][r] = hn::LoadU (d, z + 2 * lanes);
            y2[s][r] = hn::LoadU (d, z + 3 * lanes);
        }
    }

    for (size_t i = 0; i < n; ++i)
    {
        for (size_t r = 0; r < R; ++r)
        {
            auto v = hn::LoadU (d, io + lanes * i + r * N);

            for (size_t s = 0; s < sections; ++s)
            {
                // What the previous samples give first, so the new input waits on one multiply-add.
                auto rest = hn::MulAdd (b2[s][r], x2[s][r], hn::Mul (b1[s][r], x1[s][r]));
                rest = hn::MulAdd (c2[s][r], y2[s][r], hn::MulAdd (c1[s][r], y1[s][r], rest));
                const auto y = hn::MulAdd (b0[s][r], v, rest);
                x2[s][r] = x1[s][r];  x1[s][r] = v;
                y2[s][r] = y1[s][r];  y1[s][r] = y;
                v = y;
            }

            hn::StoreU (v, d, io + lanes * i + r * N);
        }
    }

    for (size_t s = 0; s < sections; ++s)
    {
        for (size_t r = 0; r < R; ++r)
        {
            auto* z = state + s * 4 * lanes + r * N;
            hn::StoreU (x1[s][r], d, z);
            hn::StoreU (x2[s][r], d, z + lanes);
            hn::StoreU (y1[s][r], d, z + 2 * lanes);
            hn::StoreU (y2[s][r], d, z + 3 * lanes);
        }
    }
}

void KeyFilterPair (double* io, size_t n, const double* coefficients, double* state)
{
   #if HWY_TARGET == HWY_SCALAR
    keyFilterRun<hn::ScalableTag<double>, 2> (hn::ScalableTag<double>(), io, n, coefficients, state);
   #else
    keyFilterRun<hn::FixedTag<double, 2>, 1> (hn::FixedTag<double, 2>(), io, n, coefficients, state);
   #endif
}

//==============================================================================
// The squares of a published set of 90-degree phase-difference coefficients: the
// first chain's in even lanes, the second's in odd lanes, for two channels.
alignas (64) constexpr double allpassCoefficients[4][4] {
    { 0.16175849836770106, 0.47940086558884,   0.16175849836770106, 0.47940086558884 },
    { 0.7330289323414905,  0.8762184935393101, 0.7330289323414905,  0.8762184935393101 },
    { 0.9453497003291133,  0.9765975895081993, 0.9453497003291133,  0.9765975895081993 },
    { 0.9905991566845292,  0.9974992559355491, 0.9905991566845292,  0.9974992559355491 }
};

template <class D, size_t R>
void allpassRun (D d, const double* in, double* out, size_t n, size_t lanes, double* state)
{
    using V = decltype (hn::Zero (d));
    constexpr size_t sections = 4;
    const size_t N = hn::Lanes (d);

    V c[sections][R], x1[sections][R], x2[sections][R], y1[sections][R], y2[sections][R];

    for (size_t s = 0; s < sections; ++s)
    {
        for (size_t r = 0; r < R; ++r)
        {
            c[s][r] = hn::LoadU (d, allpassCoefficients[s] + r * N);
            const auto* z = state + s * 4 * lanes + r * N;
            x1[s][r] = hn::LoadU (d, z);
            x2[s][r] = hn::LoadU (d, z + lanes);
            y1[s][r] = hn::LoadU (d, z + 2 * lanes);
            y2[s][r] = hn::LoadU (d, z + 3 * lanes);
        }
    }

    for (size_t i = 0; i < n; ++i)
    {
        for (size_t r = 0; r < R; ++r)
        {
            auto v = hn::LoadU (d, in + lanes * i + r * N);

            for (size_t s = 0; s < sections; ++s)
            {
                // y[n] = c (x[n] + y[n-2]) - x[n-2]
                const auto y = hn::MulSub (c[s][r], hn::Add (v, y2[s][r]), x2[s][r]);
                x2[s][r] = x1[s][r];  x1[s][r] = v;
                y2[s][r] = y1[s][r];  y1[s][r] = y;
                v = y;
            }

            hn::StoreU (v, d, out + lanes * i + r * N);
        }
    }

    for (size_t s = 0; s < sections; ++s)
    {
        for (size_t r = 0; r < R; ++r)
        {
            auto* z = state + s * 4 * lanes + r * N;
            hn::StoreU (x1[s][r], d, z);
            hn::StoreU (x2[s][r], d, z + lanes);
            hn::StoreU (y1[s][r], d, z + 2 * lanes);
            hn::StoreU (y2[s][r], d, z + 3 * lanes);
        }
    }
}

void AllpassChains (const double* in, double* out, size_t n, size_t channels, double* state)
{
    const auto lanes = 2 * channels;

   #if HWY_TARGET == HWY_SCALAR
    const hn::ScalableTag<double> d1;
    if (channels == 1)
        allpassRun<decltype (d1), 2> (d1, in, out, n, lanes, state);
    else
        allpassRun<decltype (d1), 4> (d1, in, out, n, lanes, state);
   #else
    const hn::FixedTag<double, 2> d2;
    if (channels == 1)
    {
        allpassRun<decltype (d2), 1> (d2, in, out, n, lanes, state);
    }
    else
    {
     #if HWY_MAX_BYTES >= 32 && ! HWY_HAVE_SCALABLE
        // Both channels' chains in one register.
        const hn::FixedTag<double, 4> d4;
        allpassRun<decltype (d4), 1> (d4, in, out, n, lanes, state);
     #else
        allpassRun<decltype (d2), 2> (d2, in, out, n, lanes, state);
     #endif
    }
   #endif
}

//==============================================================================
template <class D, class V>
HWY_INLINE V smoothStep (D d, V u)
{
    // 6u^5 - 15u^4 + 10u^3
    const auto inner = hn::MulAdd (u, hn::MulAdd (u, hn::Set (d, 6.0), hn::Set (d, -15.0)), hn::Set (d, 10.0));
    return hn::Mul (hn::Mul (hn::Mul (u, u), u), inner);
}

template <class D, class V>
HWY_INLINE V clamp01 (D d, V x)
{
    return hn::Min (hn::Set (d, 1.0), hn::Max (hn::Zero (d), x));
}

template <class D, class V>
HWY_INLINE V kneeCurve (D d, V level, double thresholdMinusKnee, double knee)
{
    const auto k = hn::Set (d, knee);
    const auto o = hn::Sub (hn::Sub (level, hn::Set (d, thresholdMinusKnee)), k);
    // The quadratic lane is computed for every lane but chosen only inside the knee,
    // so a zero knee never uses its division.
    const auto quadratic = hn::Add (hn::Add (hn::Div (hn::Mul (o, o), hn::Set (d, 4.0 * knee)), hn::Mul (o, hn::Set (d, 0.5))),
                                    hn::Set (d, knee * 0.25));
    return hn::IfThenElse (o < hn::Neg (k), hn::Zero (d), hn::IfThenElse (o < k, quadratic, o));
}

template <class D, class V>
HWY_INLINE V toDecibels (D d, V magnitude)
{
    const auto floorMagnitude = hn::Set (d, 1.0e-8);
    const auto db = hn::Mul (hn::Set (d, 8.685889638065037), hn::Log (d, hn::Max (magnitude, floorMagnitude)));
    return hn::IfThenElse (magnitude < floorMagnitude, hn::Set (d, -160.0), db);
}

void LevelPass (const LevelPassSettings& s, const double* peak, const double* power,
                double* peakLevel, double* rmsLevel, double* peakTarget, double* peakRelease,
                double* rmsTarget, size_t n)
{
    const hn::ScalableTag<double> d;
    const size_t N = hn::Lanes (d);

    const auto peakOffset = hn::Set (d, s.crestDb >= 0.0 ? s.crestDb : 0.0);
    const auto rmsOffset = hn::Set (d, s.crestDb >= 0.0 ? 0.0 : s.crestDb);
    const auto slope = hn::Set (d, s.slope);
    const auto half = hn::Set (d, 0.5);
    const auto releaseTau = hn::Set (d, s.releasePeakTau);
    const auto releaseSpan = hn::Set (d, 10.0 - s.releasePeakTau);
    const auto rate = hn::Set (d, s.detectorRate);

    // Arrays are padded to whole vectors.
    for (size_t i = 0; i < n; i += N)
    {
        const auto c = toDecibels (d, hn::LoadU (d, peak + i));
        const auto r = hn::Mul (half, toDecibels (d, hn::LoadU (d, power + i)));
        const auto pl = hn::Sub (c, peakOffset);
        const auto rl = hn::Add (r, rmsOffset);
        const auto crestFactor = hn::Sub (c, r);

        hn::StoreU (pl, d, peakLevel + i);
        hn::StoreU (rl, d, rmsLevel + i);
        hn::StoreU (hn::Mul (slope, kneeCurve (d, pl, s.thresholdMinusKnee, s.knee)), d, peakTarget + i);
        hn::StoreU (hn::Mul (slope, kneeCurve (d, rl, s.thresholdMinusKnee, s.knee)), d, rmsTarget + i);

        // Transient material (crest factor 6 dB or more) releases with 10 ms.
        const auto q = clamp01 (d, hn::Add (hn::Mul (hn::Sub (crestFactor, hn::Set (d, 5.0)), half), half));
        const auto release = hn::MulAdd (releaseSpan, smoothStep (d, q), releaseTau);

        if (s.filterMode)
        {
            const auto cut = hn::Div (hn::Set (d, 1.0),
                                      hn::Mul (hn::Mul (hn::Div (release, hn::Set (d, 1000.0)), rate), hn::Set (d, 6.283185307179586)));
            hn::StoreU (cut, d, peakRelease + i);
        }
        else
        {
            const auto y = hn::Div (hn::Set (d, 1000.0), hn::Mul (rate, release));
            hn::StoreU (hn::Sub (hn::Set (d, 1.0), hn::Mul (y, hn::NegMulAdd (y, half, hn::Set (d, 1.0)))), d, peakRelease + i);
        }
    }
}

//==============================================================================
void GainPass (const double* peakGain, const double* rmsGain, int mode, double* gainMinusOne, size_t n)
{
    const hn::ScalableTag<double> d;
    const size_t N = hn::Lanes (d);
    const auto nepersPerDecibel = hn::Set (d, 0.11512925464970228);
    const auto one = hn::Set (d, 1.0);

    for (size_t i = 0; i < n; i += N)
    {
        const auto p = hn::LoadU (d, peakGain + i);
        const auto r = hn::LoadU (d, rmsGain + i);
        auto h = mode == 1 ? p : r;

        if (mode == 0)
        {
            // Soft minimum: the smaller gain once they differ by 1/8 dB, the mean when equal.
            const auto difference = hn::Sub (p, r);
            const auto half = hn::Set (d, 0.5);
            const auto rmsAbove = hn::Add (p, hn::Mul (hn::Sub (r, p), smoothStep (d, clamp01 (d, hn::MulAdd (difference, hn::Set (d, 4.0), half)))));
            const auto rmsBelow = hn::Add (r, hn::Mul (difference, smoothStep (d, clamp01 (d, hn::MulAdd (difference, hn::Set (d, -4.0), half)))));
            h = hn::IfThenElse (r > p, rmsAbove, rmsBelow);
        }

        hn::StoreU (hn::Sub (hn::Exp (d, hn::Mul (h, nepersPerDecibel)), one), d, gainMinusOne + i);
    }
}

//==============================================================================
void LogBlock (const double* x, double* y, size_t n)
{
    const hn::ScalableTag<double> d;

    for (size_t i = 0; i < n; i += hn::Lanes (d))
        hn::StoreU (hn::Log (d, hn::LoadU (d, x + i)), d, y + i);
}

void ExpBlock (const double* x, double* y, size_t n)
{
    const hn::ScalableTag<double> d;

    for (size_t i = 0; i < n; i += hn::Lanes (d))
        hn::StoreU (hn::Exp (d, hn::LoadU (d, x + i)), d, y + i);
}

} // namespace quelmont::dsp::kernels::HWY_NAMESPACE

HWY_AFTER_NAMESPACE();

//==============================================================================
#if HWY_ONCE

namespace quelmont::dsp::kernels
{

HWY_EXPORT (FirBlock);
HWY_EXPORT (InterpolatePhases);
HWY_EXPORT (DecimateGains);
HWY_EXPORT (KeyFilterPair);
HWY_EXPORT (AllpassChains);
HWY_EXPORT (LevelPass);
HWY_EXPORT (GainPass);
HWY_EXPORT (LogBlock);
HWY_EXPORT (ExpBlock);

void firBlock (const double* x, const double* reversedTaps, size_t taps, double* y, size_t n) noexcept
{
    HWY_DYNAMIC_DISPATCH (FirBlock) (x, reversedTaps, taps, y, n);
}

void interpolatePhases (const double* x, const double* table, size_t phases, double* out, size_t n) noexcept
{
    HWY_DYNAMIC_DISPATCH (InterpolatePhases) (x, table, phases, out, n);
}

void decimateGains (const double* g, const double* reversedTaps, size_t taps, size_t stride, double* y, size_t n) noexcept
{
    HWY_DYNAMIC_DISPATCH (DecimateGains) (g, reversedTaps, taps, stride, y, n);
}

void keyFilterPair (double* io, size_t n, const double* coefficients, double* state) noexcept
{
    HWY_DYNAMIC_DISPATCH (KeyFilterPair) (io, n, coefficients, state);
}

void allpassChains (const double* in, double* out, size_t n, size_t channels, double* state) noexcept
{
    HWY_DYNAMIC_DISPATCH (AllpassChains) (in, out, n, channels, state);
}

void levelPass (const LevelPassSettings& s, const double* peak, const double* power,
                double* peakLevel, double* rmsLevel, double* peakTarget, double* peakRelease,
                double* rmsTarget, size_t n) noexcept
{
    HWY_DYNAMIC_DISPATCH (LevelPass) (s, peak, power, peakLevel, rmsLevel, peakTarget, peakRelease, rmsTarget, n);
}

void gainPass (const double* peakGain, const double* rmsGain, int mode, double* gainMinusOne, size_t n) noexcept
{
    HWY_DYNAMIC_DISPATCH (GainPass) (peakGain, rmsGain, mode, gainMinusOne, n);
}

void logBlock (const double* x, double* y, size_t n) noexcept
{
    HWY_DYNAMIC_DISPATCH (LogBlock) (x, y, n);
}

void expBlock (const double* x, double* y, size_t n) noexcept
{
    HWY_DYNAMIC_DISPATCH (ExpBlock) (x, y, n);
}

} // namespace quelmont::dsp::kernels

#endif
