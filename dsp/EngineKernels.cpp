// Compiled once per instruction set: the SIMD library includes this file again for
// every target it builds and dispatches each exported function at run time.
#undef HWY_TARGET_INCLUDE
// foreach_target.h includes the file named here again once per enabled target, each pass with its
// own HWY_NAMESPACE; the #undef above lets the name be set afresh.
#define HWY_TARGET_INCLUDE "dsp/EngineKernels.cpp"
#include <hwy/foreach_target.h>

#include <hwy/highway.h>
#include <hwy/contrib/math/math-inl.h>

#include "dsp/EngineKernels.h"

// Marks the per-target code that follows for compilation with that target's instruction set;
// HWY_AFTER_NAMESPACE at the end closes the region.
HWY_BEFORE_NAMESPACE();

namespace quelmont::dsp::kernels::HWY_NAMESPACE
{

namespace hn = hwy::HWY_NAMESPACE;

//==============================================================================
// Taps broadcast, consecutive outputs in the lanes, four accumulators in flight. The
// taps are symmetric, so each multiply-add takes the sum of the two inputs that share a tap.
void SymmetricFirBlock (const double* x, const double* taps, size_t length, double* y, size_t n)
{
    // y[j] sums taps[k] * (x[j+k] + x[j+last-k]) for k below length/2. So x must hold n + length -
    // 1 readable samples, and only the first half of taps is read: a 176-tap branch costs 88
    // multiply-adds per output.
    const hn::ScalableTag<double> d;
    const size_t N = hn::Lanes (d);
    const size_t half = length / 2, last = length - 1;
    size_t j = 0;

    // Main loop: 4N outputs a pass. Each tap is broadcast once and feeds four independent
    // accumulators, so their multiply-add latencies overlap; with two-lane doubles that is eight
    // outputs a pass.
    for (; j + 4 * N <= n; j += 4 * N)
    {
        auto a0 = hn::Zero (d), a1 = hn::Zero (d), a2 = hn::Zero (d), a3 = hn::Zero (d);

        for (size_t k = 0; k < half; ++k)
        {
            const auto t = hn::Set (d, taps[k]);
            const auto* p = x + j + k;
            // q walks down from the far end as p walks up; for j = 0 and k = 0 the pair is x[0]
            // and x[last].
            const auto* q = x + j + last - k;
            a0 = hn::MulAdd (t, hn::Add (hn::LoadU (d, p), hn::LoadU (d, q)), a0);
            a1 = hn::MulAdd (t, hn::Add (hn::LoadU (d, p + N), hn::LoadU (d, q + N)), a1);
            a2 = hn::MulAdd (t, hn::Add (hn::LoadU (d, p + 2 * N), hn::LoadU (d, q + 2 * N)), a2);
            a3 = hn::MulAdd (t, hn::Add (hn::LoadU (d, p + 3 * N), hn::LoadU (d, q + 3 * N)), a3);
        }

        hn::StoreU (a0, d, y + j);
        hn::StoreU (a1, d, y + j + N);
        hn::StoreU (a2, d, y + j + 2 * N);
        hn::StoreU (a3, d, y + j + 3 * N);
    }

    // Leftover whole vectors use two accumulators, over even and odd k, summed on the store. The k
    // loop below picks up the last k when half is odd.
    for (; j + N <= n; j += N)
    {
        auto a0 = hn::Zero (d), a1 = hn::Zero (d);
        size_t k = 0;

        for (; k + 2 <= half; k += 2)
        {
            a0 = hn::MulAdd (hn::Set (d, taps[k]), hn::Add (hn::LoadU (d, x + j + k), hn::LoadU (d, x + j + last - k)), a0);
            a1 = hn::MulAdd (hn::Set (d, taps[k + 1]), hn::Add (hn::LoadU (d, x + j + k + 1), hn::LoadU (d, x + j + last - k - 1)), a1);
        }

        for (; k < half; ++k)
            a0 = hn::MulAdd (hn::Set (d, taps[k]), hn::Add (hn::LoadU (d, x + j + k), hn::LoadU (d, x + j + last - k)), a0);

        hn::StoreU (hn::Add (a0, a1), d, y + j);
    }

    // Scalar tail for the final n mod N outputs, with the same folded sum.
    for (; j < n; ++j)
    {
        double sum = 0.0;

        for (size_t k = 0; k < half; ++k)
            sum += taps[k] * (x[j + k] + x[j + last - k]);

        y[j] = sum;
    }
}

//==============================================================================
// Consecutive key samples in the lanes, one accumulator per phase: each input vector is
// loaded once for all phases, and the phases are interleaved into time order on the store.
template <size_t P>
void interpolatePhasesOf (const double* x, const double* table, double* out, size_t n)
{
    // table holds 16 taps per phase, phase-fastest (table[P*q + i]). out[P*m + i] is phase i over
    // the window x[m..m+15], so x needs n + 15 readable samples and out receives P*n values in
    // time order; for P = 4 and m = 0, out[0..3] come from x[0..15].
    const hn::ScalableTag<double> d;
    const size_t N = hn::Lanes (d);
    size_t m = 0;

    // Two vectors of outputs a step share every broadcast tap.
    for (; m + 2 * N <= n; m += 2 * N)
    {
        auto a0 = hn::Zero (d), a1 = hn::Zero (d), a2 = hn::Zero (d), a3 = hn::Zero (d);
        auto b0 = hn::Zero (d), b1 = hn::Zero (d), b2 = hn::Zero (d), b3 = hn::Zero (d);

        // Each input vector is loaded once and multiplied by every phase's tap, one accumulator
        // per phase.
        for (size_t q = 0; q < 16; ++q)
        {
            const auto u = hn::LoadU (d, x + m + q), v = hn::LoadU (d, x + m + N + q);
            const auto* t = table + P * q;
            const auto t0 = hn::Set (d, t[0]), t1 = hn::Set (d, t[1]);
            a0 = hn::MulAdd (t0, u, a0);
            a1 = hn::MulAdd (t1, u, a1);
            b0 = hn::MulAdd (t0, v, b0);
            b1 = hn::MulAdd (t1, v, b1);

            if constexpr (P == 4)
            {
                const auto t2 = hn::Set (d, t[2]), t3 = hn::Set (d, t[3]);
                a2 = hn::MulAdd (t2, u, a2);
                a3 = hn::MulAdd (t3, u, a3);
                b2 = hn::MulAdd (t2, v, b2);
                b3 = hn::MulAdd (t3, v, b3);
            }
        }

        // The interleaved store puts lane l of accumulator i at out[P*(m+l) + i], which turns the
        // per-phase sums into time order.
        if constexpr (P == 4)
        {
            hn::StoreInterleaved4 (a0, a1, a2, a3, d, out + P * m);
            hn::StoreInterleaved4 (b0, b1, b2, b3, d, out + P * (m + N));
        }
        else
        {
            hn::StoreInterleaved2 (a0, a1, d, out + P * m);
            hn::StoreInterleaved2 (b0, b1, d, out + P * (m + N));
        }
    }

    // One vector at a time for what is left; a2 and a3 stay zero and unstored when P is 2.
    for (; m + N <= n; m += N)
    {
        auto a0 = hn::Zero (d), a1 = hn::Zero (d), a2 = hn::Zero (d), a3 = hn::Zero (d);

        for (size_t q = 0; q < 16; ++q)
        {
            const auto u = hn::LoadU (d, x + m + q);
            const auto* t = table + P * q;
            a0 = hn::MulAdd (hn::Set (d, t[0]), u, a0);
            a1 = hn::MulAdd (hn::Set (d, t[1]), u, a1);

            if constexpr (P == 4)
            {
                a2 = hn::MulAdd (hn::Set (d, t[2]), u, a2);
                a3 = hn::MulAdd (hn::Set (d, t[3]), u, a3);
            }
        }

        if constexpr (P == 4)
            hn::StoreInterleaved4 (a0, a1, a2, a3, d, out + P * m);
        else
            hn::StoreInterleaved2 (a0, a1, d, out + P * m);
    }

    // Scalar tail: the same sum written straight into the time-ordered layout.
    for (; m < n; ++m)
    {
        for (size_t i = 0; i < P; ++i)
        {
            double sum = 0.0;

            for (size_t q = 0; q < 16; ++q)
                sum += table[P * q + i] * x[m + q];

            out[P * m + i] = sum;
        }
    }
}

void InterpolatePhases (const double* x, const double* table, size_t phases, double* out, size_t n)
{
    // Any phase count other than 4 runs the two-phase form.
    if (phases == 4)
        interpolatePhasesOf<4> (x, table, out, n);
    else
        interpolatePhasesOf<2> (x, table, out, n);
}

//==============================================================================
void DecimateGains (const double* g, const double* reversedTaps, size_t taps, size_t stride, double* y, size_t n)
{
    // Output m is 1 plus the dot product of reversedTaps with g[stride*m .. stride*m + taps - 1].
    // The inputs are gains minus one and the 1 restores the gain, so g needs stride*(n-1) + taps
    // readable values.
    const hn::ScalableTag<double> d;
    const size_t N = hn::Lanes (d);
    size_t m = 0;

    // Two outputs a step share every load of the taps.
    for (; m + 2 <= n; m += 2)
    {
        const auto* first = g + stride * m;
        const auto* second = first + stride;
        auto a0 = hn::Zero (d), a1 = hn::Zero (d), b0 = hn::Zero (d), b1 = hn::Zero (d);
        size_t j = 0;

        // Vector part of the dot product. Taps left after the last 2N go to the scalar loop below,
        // which starts from the lane sums.
        for (; j + 2 * N <= taps; j += 2 * N)
        {
            const auto t0 = hn::LoadU (d, reversedTaps + j), t1 = hn::LoadU (d, reversedTaps + j + N);
            a0 = hn::MulAdd (t0, hn::LoadU (d, first + j), a0);
            a1 = hn::MulAdd (t1, hn::LoadU (d, first + j + N), a1);
            b0 = hn::MulAdd (t0, hn::LoadU (d, second + j), b0);
            b1 = hn::MulAdd (t1, hn::LoadU (d, second + j + N), b1);
        }

        double sumA = hn::GetLane (hn::SumOfLanes (d, hn::Add (a0, a1)));
        double sumB = hn::GetLane (hn::SumOfLanes (d, hn::Add (b0, b1)));

        for (; j < taps; ++j)
        {
            sumA += reversedTaps[j] * first[j];
            sumB += reversedTaps[j] * second[j];
        }

        y[m] = 1.0 + sumA;
        y[m + 1] = 1.0 + sumB;
    }

    // An odd n leaves one output for this plain loop.
    for (; m < n; ++m)
    {
        const auto* window = g + stride * m;
        double sum = 0.0;

        for (size_t j = 0; j < taps; ++j)
            sum += reversedTaps[j] * window[j];

        y[m] = 1.0 + sum;
    }
}

//==============================================================================
// The five sections pipelined across samples, one register of lanes. Each section's
// states are named locals, so they stay in registers; the coefficients are read from
// memory at each step, off the recursion's path.
template <class D>
void keyFilterRun (D d, double* io, size_t n, const double* coefficients, double* state, size_t lane)
{
    using V = decltype (hn::Zero (d));
    // The two lanes are two channels; io holds them interleaved, with sample i at io[2i] and io[2i
    // + 1].
    constexpr size_t lanes = 2;

    // State layout per section: four rows of two lanes, in the order x1, x2, y1, y2, so section s
    // starts at state[8s].
    struct Section { V x1, x2, y1, y2; };

    auto load = [&] (size_t s) -> Section
    {
        const auto* z = state + s * 4 * lanes + lane;
        return { hn::LoadU (d, z), hn::LoadU (d, z + lanes), hn::LoadU (d, z + 2 * lanes), hn::LoadU (d, z + 3 * lanes) };
    };

    auto store = [&] (size_t s, const Section& section)
    {
        auto* z = state + s * 4 * lanes + lane;
        hn::StoreU (section.x1, d, z);
        hn::StoreU (section.x2, d, z + lanes);
        hn::StoreU (section.y1, d, z + 2 * lanes);
        hn::StoreU (section.y2, d, z + 3 * lanes);
    };

    // What the older samples give first: the new input and the last output then wait
    // on one multiply-add each.
    auto step = [&] (size_t s, Section& z, V x) HWY_ATTR
    {
        // Coefficients per section are five rows of two lanes, with section s at
        // coefficients[10s]. Rows 0, 1 and 2 multiply x, x1 and x2; rows 3 and 4 multiply y1 and
        // y2. All five products are added, so the feedback signs live in the stored values.
        const auto* c = coefficients + s * 5 * lanes + lane;
        auto rest = hn::MulAdd (hn::LoadU (d, c + 2 * lanes), z.x2, hn::Mul (hn::LoadU (d, c + lanes), z.x1));
        rest = hn::MulAdd (hn::LoadU (d, c + 4 * lanes), z.y2, rest);
        const auto y = hn::MulAdd (hn::LoadU (d, c + 3 * lanes), z.y1, hn::MulAdd (hn::LoadU (d, c), x, rest));
        z.x2 = z.x1;  z.x1 = x;
        z.y2 = z.y1;  z.y1 = y;
        return y;
    };

    // The states are loaded once, kept in registers for the whole run and written back at the end,
    // so the filter carries on across calls.
    auto s0 = load (0), s1 = load (1), s2 = load (2), s3 = load (3), s4 = load (4);

    // Each sample passes the five sections in series. The recursion runs across the two channels
    // in parallel, never across time.
    for (size_t i = 0; i < n; ++i)
    {
        auto v = hn::LoadU (d, io + lanes * i + lane);
        v = step (0, s0, v);
        v = step (1, s1, v);
        v = step (2, s2, v);
        v = step (3, s3, v);
        v = step (4, s4, v);
        hn::StoreU (v, d, io + lanes * i + lane);
    }

    store (0, s0);
    store (1, s1);
    store (2, s2);
    store (3, s3);
    store (4, s4);
}

void KeyFilterPair (double* io, size_t n, const double* coefficients, double* state)
{
   #if HWY_TARGET == HWY_SCALAR
    // One-lane build: each channel runs on its own, with lane choosing the column of io,
    // coefficients and state.
    const hn::ScalableTag<double> d1;
    keyFilterRun (d1, io, n, coefficients, state, 0);
    keyFilterRun (d1, io, n, coefficients, state, 1);
   #else
    // Both channels share one two-lane register.
    keyFilterRun (hn::FixedTag<double, 2>(), io, n, coefficients, state, 0);
   #endif
}

//==============================================================================
// The squares of a published set of 90-degree phase-difference coefficients: the
// second chain's (fed x[n-1]) in even lanes, the first chain's (fed x[n]) in odd lanes,
// for two channels; so each channel's two inputs are one contiguous load.
alignas (64) constexpr double allpassCoefficients[4][4] {
    { 0.47940086558884,   0.16175849836770106, 0.47940086558884,   0.16175849836770106 },
    { 0.8762184935393101, 0.7330289323414905,  0.8762184935393101, 0.7330289323414905 },
    { 0.9765975895081993, 0.9453497003291133,  0.9765975895081993, 0.9453497003291133 },
    { 0.9974992559355491, 0.9905991566845292,  0.9974992559355491, 0.9905991566845292 }
};

// One register of lanes. Each section reaches back two samples, so a pair of samples
// runs side by side and every state is simply overwritten: after a pair, x1 and y1
// hold its second sample and x2 and y2 its first, as after two single steps.
template <class D, class Input>
void allpassRun (D d, Input input, double* out, size_t n, size_t lanes, size_t lane, double* state)
{
    constexpr size_t sections = 4;
    // Rows are loaded at the lane offset, so register lane l takes allpassCoefficients[s][lane +
    // l].
    const auto c0 = hn::LoadU (d, allpassCoefficients[0] + lane), c1 = hn::LoadU (d, allpassCoefficients[1] + lane);
    const auto c2 = hn::LoadU (d, allpassCoefficients[2] + lane), c3 = hn::LoadU (d, allpassCoefficients[3] + lane);

    // x[n-1], x[n-2], y[n-1], y[n-2] of each section
    auto load = [&] (size_t s, size_t k) { return hn::LoadU (d, state + (s * 4 + k) * lanes + lane); };
    // Slot k of section s sits at state[(s*4 + k)*lanes + lane]. lanes is 2 for one channel and 4
    // for two.
    auto x1a = load (0, 0), x2a = load (0, 1), y1a = load (0, 2), y2a = load (0, 3);
    auto x1b = load (1, 0), x2b = load (1, 1), y1b = load (1, 2), y2b = load (1, 3);
    auto x1c = load (2, 0), x2c = load (2, 1), y1c = load (2, 2), y2c = load (2, 3);
    auto x1d = load (3, 0), x2d = load (3, 1), y1d = load (3, 2), y2d = load (3, 3);

    // y[n] = c (x[n] + y[n-2]) - x[n-2]
    size_t i = 0;

    // v0's two-back values are the held x2 and y2. v1's are the held x1 and y1, so both samples of
    // a pair need only the state held before the pair.
    for (; i + 2 <= n; i += 2)
    {
        const auto v0 = input (i);
        const auto v1 = input (i + 1);

        const auto a0 = hn::MulSub (c0, hn::Add (v0, y2a), x2a);
        const auto a1 = hn::MulSub (c0, hn::Add (v1, y1a), x1a);
        x2a = v0;  x1a = v1;  y2a = a0;  y1a = a1;

        const auto b0 = hn::MulSub (c1, hn::Add (a0, y2b), x2b);
        const auto b1 = hn::MulSub (c1, hn::Add (a1, y1b), x1b);
        x2b = a0;  x1b = a1;  y2b = b0;  y1b = b1;

        const auto e0 = hn::MulSub (c2, hn::Add (b0, y2c), x2c);
        const auto e1 = hn::MulSub (c2, hn::Add (b1, y1c), x1c);
        x2c = b0;  x1c = b1;  y2c = e0;  y1c = e1;

        const auto f0 = hn::MulSub (c3, hn::Add (e0, y2d), x2d);
        const auto f1 = hn::MulSub (c3, hn::Add (e1, y1d), x1d);
        x2d = e0;  x1d = e1;  y2d = f0;  y1d = f1;

        hn::StoreU (f0, d, out + lanes * i + lane);
        hn::StoreU (f1, d, out + lanes * (i + 1) + lane);
    }

    // An odd n ends with one ordinary step, which shifts each state down a slot.
    if (i < n)
    {
        const auto v0 = input (i);
        const auto a0 = hn::MulSub (c0, hn::Add (v0, y2a), x2a);
        x2a = x1a;  x1a = v0;  y2a = y1a;  y1a = a0;
        const auto b0 = hn::MulSub (c1, hn::Add (a0, y2b), x2b);
        x2b = x1b;  x1b = a0;  y2b = y1b;  y1b = b0;
        const auto e0 = hn::MulSub (c2, hn::Add (b0, y2c), x2c);
        x2c = x1c;  x1c = b0;  y2c = y1c;  y1c = e0;
        const auto f0 = hn::MulSub (c3, hn::Add (e0, y2d), x2d);
        x2d = x1d;  x1d = e0;  y2d = y1d;  y1d = f0;
        hn::StoreU (f0, d, out + lanes * i + lane);
    }

    // States are written back in the order they were loaded, so the next call resumes the
    // recursion.
    auto store = [&] (size_t s, size_t k, decltype (c0) v) { hn::StoreU (v, d, state + (s * 4 + k) * lanes + lane); };
    store (0, 0, x1a);  store (0, 1, x2a);  store (0, 2, y1a);  store (0, 3, y2a);
    store (1, 0, x1b);  store (1, 1, x2b);  store (1, 2, y1b);  store (1, 3, y2b);
    store (2, 0, x1c);  store (2, 1, x2c);  store (2, 2, y1c);  store (2, 3, y2c);
    store (3, 0, x1d);  store (3, 1, x2d);  store (3, 2, y1d);  store (3, 3, y2d);
    static_assert (sections == 4);
}

// out receives 2·channels values per sample: for channel c, lane 2c is the chain fed x[n-1] and
// lane 2c + 1 the chain fed x[n]. Each key is read at index -1, so the element before keyA[0] and
// keyB[0] must hold the previous run's last sample.
void AllpassChains (const double* keyA, const double* keyB, double* out, size_t n, size_t channels, double* state)
{
    const auto lanes = 2 * channels;

   #if HWY_TARGET == HWY_SCALAR
    const hn::ScalableTag<double> d1;
    for (size_t lane = 0; lane < lanes; ++lane)
    {
        // Lane 2c + k of channel c takes x[n - 1 + k].
        const auto* x = (lane < 2 ? keyA : keyB) + lane % 2 - 1;
        allpassRun (d1, [&] (size_t i) { return hn::Set (d1, x[i]); }, out, n, lanes, lane, state);
    }
   #else
    const hn::FixedTag<double, 2> d2;
    // Loads x[i-1] into lane 0 and x[i] into lane 1, the order the coefficient rows use.
    auto pairOf = [d2] (const double* key) { return [d2, key] (size_t i) { return hn::LoadU (d2, key + i - 1); }; };

    if (channels == 1)
    {
        allpassRun (d2, pairOf (keyA), out, n, lanes, 0, state);
    }
    else
    {
     #if HWY_MAX_BYTES >= 32 && ! HWY_HAVE_SCALABLE
        // Both channels' chains in one register.
        const hn::FixedTag<double, 4> d4;
        // Combine puts its first argument in the upper half, so lanes 0 and 1 are channel A and
        // lanes 2 and 3 are channel B, matching the four-lane rows.
        allpassRun (d4, [=] (size_t i) { return hn::Combine (d4, hn::LoadU (d2, keyB + i - 1), hn::LoadU (d2, keyA + i - 1)); },
                    out, n, lanes, 0, state);
     #else
        // The same result with two two-lane runs; channel B uses lane offset 2 of every row.
        allpassRun (d2, pairOf (keyA), out, n, lanes, 0, state);
        allpassRun (d2, pairOf (keyB), out, n, lanes, 2, state);
     #endif
    }
   #endif
}

//==============================================================================
void EnvelopePass (const double* keyA, const double* keyB, const double* allpassOut, size_t channels,
                   double* peak, double* power, size_t n)
{
    // peak is |key| per sample, and power is 0.354 times the sum of squares of the two chain
    // outputs; with two channels each value is the larger of the channels'. The loop writes whole
    // vectors, so n is effectively rounded up to a multiple of the lane count.
    const hn::ScalableTag<double> d;
    const size_t N = hn::Lanes (d);
    const auto scale = hn::Set (d, 0.354);

    // Arrays are padded to whole vectors.
    for (size_t i = 0; i < n; i += N)
    {
        if (channels == 1)
        {
            decltype (hn::Zero (d)) a, b;
            // Splits each sample pair: a takes the chain fed x[n-1], b the chain fed x[n].
            hn::LoadInterleaved2 (d, allpassOut + 2 * i, a, b);
            hn::StoreU (hn::Abs (hn::LoadU (d, keyA + i)), d, peak + i);
            hn::StoreU (hn::Mul (hn::MulAdd (a, a, hn::Mul (b, b)), scale), d, power + i);
        }
        else
        {
            decltype (hn::Zero (d)) a0, a1, b0, b1;
            // Four values per sample: a0 and a1 are channel A's chains, b0 and b1 are channel B's.
            hn::LoadInterleaved4 (d, allpassOut + 4 * i, a0, a1, b0, b1);
            hn::StoreU (hn::Max (hn::Abs (hn::LoadU (d, keyA + i)), hn::Abs (hn::LoadU (d, keyB + i))), d, peak + i);
            hn::StoreU (hn::Max (hn::Mul (hn::MulAdd (a0, a0, hn::Mul (a1, a1)), scale),
                                 hn::Mul (hn::MulAdd (b0, b0, hn::Mul (b1, b1)), scale)), d, power + i);
        }
    }
}

//==============================================================================
template <class D, class V>
HWY_INLINE V smoothStep (D d, V u)
{
    // 6u^5 - 15u^4 + 10u^3
    const auto inner = hn::MulAdd (u, hn::MulAdd (u, hn::Set (d, 6.0), hn::Set (d, -15.0)), hn::Set (d, 10.0));
    // Horner form of u^3 (10 + u(6u - 15)). It maps 0, 0.5 and 1 to themselves, with first and
    // second derivatives zero at both ends; callers clamp u first.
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
    // o is the level above threshold: (level - (threshold - knee)) - knee. Below -knee the curve
    // is 0 and above +knee it is o; in between it is (o + knee)^2 / (4·knee), which meets both
    // lines with matching slope. For example, a 6 dB knee at the threshold gives 1.5 dB.
    const auto o = hn::Sub (hn::Sub (level, hn::Set (d, thresholdMinusKnee)), k);
    // The quadratic is computed for every lane but chosen only inside the knee, so a
    // zero knee never uses its infinite reciprocal.
    const auto quadratic = hn::Add (hn::Add (hn::Mul (hn::Mul (o, o), hn::Set (d, 1.0 / (4.0 * knee))), hn::Mul (o, hn::Set (d, 0.5))),
                                    hn::Set (d, knee * 0.25));
    return hn::IfThenElse (o < hn::Neg (k), hn::Zero (d), hn::IfThenElse (o < k, quadratic, o));
}

template <class D, class V>
HWY_INLINE V toDecibels (D d, V magnitude)
{
    const auto floorMagnitude = hn::Set (d, 1.0e-8);
    // The factor turns the natural log into 20·log10, that is, dB of magnitude.
    const auto db = hn::Mul (hn::Set (d, 8.685889638065037), hn::Log (d, hn::Max (magnitude, floorMagnitude)));
    // The 1e-8 floor is itself -160 dB, so inputs below it get the same value the clamped log
    // gives at the floor.
    return hn::IfThenElse (magnitude < floorMagnitude, hn::Set (d, -160.0), db);
}

void LevelPass (const LevelPassSettings& s, const double* peak, const double* power,
                double* peakLevel, double* rmsLevel, double* peakTarget, double* peakRelease,
                double* rmsTarget, size_t n)
{
    const hn::ScalableTag<double> d;
    const size_t N = hn::Lanes (d);

    // A positive crest lowers only the peak level, by crestDb; a negative one lowers only the RMS
    // level. For example, crestDb 4 shifts peak levels down 4 dB, and -3 shifts RMS levels down 3
    // dB.
    const auto peakOffset = hn::Set (d, s.crestDb >= 0.0 ? s.crestDb : 0.0);
    const auto rmsOffset = hn::Set (d, s.crestDb >= 0.0 ? 0.0 : s.crestDb);
    const auto slope = hn::Set (d, s.slope);
    const auto half = hn::Set (d, 0.5);
    const auto releaseTau = hn::Set (d, s.releasePeakTau);
    const auto releaseSpan = hn::Set (d, 10.0 - s.releasePeakTau);
    const auto rate = hn::Set (d, s.detectorRate);

    // The release coefficient (or cutoff) of a release time, as the per-sample lanes form it.
    auto releaseFor = [&] (double q)
    {
        // The same smooth step and coefficient formulas as the lanes below, evaluated at q = 0 and
        // q = 1 for the fast paths.
        const auto u = q * q * q * (q * (q * 6.0 - 15.0) + 10.0);
        const auto release = (10.0 - s.releasePeakTau) * u + s.releasePeakTau;

        if (s.filterMode)
            return 1.0 / (release / 1000.0 * s.detectorRate * 6.283185307179586);

        // y is one over the release length in samples, and 1 - y(1 - y/2) is exp(-y) to its square
        // term. For example, 100 ms at 176400 Hz gives y ≈ 5.67e-5 and a coefficient ≈ 0.9999433.
        const auto y = 1000.0 / (s.detectorRate * release);
        return 1.0 - y * (1.0 - y * 0.5);
    };

    const auto userRelease = hn::Set (d, releaseFor (0.0));
    const auto transientRelease = hn::Set (d, releaseFor (1.0));

    // Arrays are padded to whole vectors.
    for (size_t i = 0; i < n; i += N)
    {
        // c is the peak in dB and r the RMS in dB (half the power's dB); the crest factor c - r is
        // taken before the offsets.
        const auto c = toDecibels (d, hn::LoadU (d, peak + i));
        const auto r = hn::Mul (half, toDecibels (d, hn::LoadU (d, power + i)));
        const auto pl = hn::Sub (c, peakOffset);
        const auto rl = hn::Add (r, rmsOffset);
        const auto crestFactor = hn::Sub (c, r);

        hn::StoreU (pl, d, peakLevel + i);
        hn::StoreU (rl, d, rmsLevel + i);
        // The targets are the knee curve times slope, which holds minus the ratio slope, so a
        // ratio slope in 0..1 makes them zero or negative dB.
        hn::StoreU (hn::Mul (slope, kneeCurve (d, pl, s.thresholdMinusKnee, s.knee)), d, peakTarget + i);
        hn::StoreU (hn::Mul (slope, kneeCurve (d, rl, s.thresholdMinusKnee, s.knee)), d, rmsTarget + i);

        // Transient material (crest factor 6 dB or more) releases with 10 ms, dense
        // material with the set time; only in between does the time move per sample.
        const auto q = clamp01 (d, hn::Add (hn::Mul (hn::Sub (crestFactor, hn::Set (d, 5.0)), half), half));

        // q is (crest - 5)/2 + 0.5, clamped: 4 dB or less gives 0, 5 dB gives 0.5 and 6 dB or more
        // gives 1. When all lanes agree, the precomputed value is stored and the divides are
        // skipped.
        if (hn::AllTrue (d, q == hn::Zero (d)))
        {
            hn::StoreU (userRelease, d, peakRelease + i);
            continue;
        }

        if (hn::AllTrue (d, q == hn::Set (d, 1.0)))
        {
            hn::StoreU (transientRelease, d, peakRelease + i);
            continue;
        }

        // In ms, release = set time + (10 - set time)·smoothStep(q); for example, q = 0.5 with a
        // 100 ms set time gives 55 ms.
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
    // Mode 1 takes the peak gain, mode 0 a soft minimum of peak and RMS, and any other mode the
    // RMS gain. Inputs are dB, and the output is the linear gain minus one.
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
            // With difference = p - r and r above p, the blend position is 4·difference + 0.5: it
            // is 0 (giving p) once p is 1/8 dB below r, and 0.5 (the mean) when they are equal.
            // The branch below mirrors it; for example, p = -3 and r = -3.05 give about -3.042.
            const auto rmsAbove = hn::Add (p, hn::Mul (hn::Sub (r, p), smoothStep (d, clamp01 (d, hn::MulAdd (difference, hn::Set (d, 4.0), half)))));
            const auto rmsBelow = hn::Add (r, hn::Mul (difference, smoothStep (d, clamp01 (d, hn::MulAdd (difference, hn::Set (d, -4.0), half)))));
            h = hn::IfThenElse (r > p, rmsAbove, rmsBelow);
        }

        // nepersPerDecibel is ln 10 / 20, so Exp gives the linear gain. For example, -6 dB becomes
        // about 0.501 and is stored as -0.499.
        hn::StoreU (hn::Sub (hn::Exp (d, hn::Mul (h, nepersPerDecibel)), one), d, gainMinusOne + i);
    }
}

//==============================================================================
void LogBlock (const double* x, double* y, size_t n)
{
    const hn::ScalableTag<double> d;

    // Whole vectors only, like the passes above, so the arrays need padding past n.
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

// Refreshes the dispatch state from the targets this processor supports; the dispatched calls
// below choose from it.
void choosePath() noexcept
{
    hwy::GetChosenTarget().Update (hwy::SupportedTargets());
}

// Each export builds the table of per-target versions of one kernel; HWY_ONCE keeps this section
// to a single compilation.
HWY_EXPORT (SymmetricFirBlock);
HWY_EXPORT (InterpolatePhases);
HWY_EXPORT (DecimateGains);
HWY_EXPORT (KeyFilterPair);
HWY_EXPORT (AllpassChains);
HWY_EXPORT (EnvelopePass);
HWY_EXPORT (LevelPass);
HWY_EXPORT (GainPass);
HWY_EXPORT (LogBlock);
HWY_EXPORT (ExpBlock);

// This and the wrappers below forward to the version the dispatcher chose and add no work of their
// own.
void symmetricFirBlock (const double* x, const double* taps, size_t length, double* y, size_t n) noexcept
{
    HWY_DYNAMIC_DISPATCH (SymmetricFirBlock) (x, taps, length, y, n);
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

void allpassChains (const double* keyA, const double* keyB, double* out, size_t n, size_t channels, double* state) noexcept
{
    HWY_DYNAMIC_DISPATCH (AllpassChains) (keyA, keyB, out, n, channels, state);
}

void envelopePass (const double* keyA, const double* keyB, const double* allpassOut, size_t channels,
                   double* peak, double* power, size_t n) noexcept
{
    HWY_DYNAMIC_DISPATCH (EnvelopePass) (keyA, keyB, allpassOut, channels, peak, power, n);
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
