#pragma once

#include "dsp/Oversampling.h"

#include <array>
#include <cstddef>
#include <utility>

namespace quelmont::reference
{

//==============================================================================
/** The last N values, mirrored into a buffer of 2N so that the newest N always lie
    contiguously, newest first, ready for a dot product. */
template <typename T, size_t N>
class MirroredHistory
{
public:
    void push (T x) noexcept
    {
        pos = (pos == 0 ? N : pos) - 1;
        buffer[pos] = buffer[pos + N] = x;
    }

    /** The newest N values: [0] is the newest, [N - 1] the oldest. */
    const T* newestFirst() const noexcept     { return buffer.data() + pos; }

    void fill (T x) noexcept
    {
        buffer.fill (x);
        pos = 0;
    }

    /** Takes over another history's values, oldest first, converting the type. */
    template <typename Other>
    void assignFrom (const MirroredHistory<Other, N>& other) noexcept
    {
        const auto* src = other.newestFirst();

        for (size_t i = N; i-- > 0;)
            push (static_cast<T> (src[i]));
    }

private:
    std::array<T, 2 * N> buffer {};
    size_t pos = 0;
};

using dsp::halfbandTaps;
using dsp::keyTaps2;
using dsp::keyTaps4;

//==============================================================================
/** Sum of products accumulated in four two-wide lanes over blocks of eight, the lanes
    added at the end, in that order: a unity-sum table applied to unity gains then
    comes out as exactly 1.0. count must be a multiple of 8. */
inline double dotProduct (const double* a, const double* b, std::size_t count) noexcept
{
    double lane[8] {};

    for (std::size_t i = 0; i < count; i += 8)
        for (std::size_t j = 0; j < 8; ++j)
            lane[j] += a[i + j] * b[i + j];

    return ((lane[0] + lane[2]) + (lane[4] + lane[6])) + ((lane[1] + lane[3]) + (lane[5] + lane[7]));
}

/** Single-precision counterpart: four four-wide lanes over blocks of sixteen. */
inline float dotProduct (const float* a, const float* b, std::size_t count) noexcept
{
    float lane[16] {};

    for (std::size_t i = 0; i < count; i += 16)
        for (std::size_t j = 0; j < 16; ++j)
            lane[j] += a[i + j] * b[i + j];

    float sum[4];
    for (std::size_t j = 0; j < 4; ++j)
        sum[j] = (lane[j] + lane[j + 4]) + (lane[j + 8] + lane[j + 12]);

    return (sum[0] + sum[2]) + (sum[1] + sum[3]);
}

//==============================================================================
/** Doubles the rate of one channel. T is the arithmetic precision (float for economy,
    double for precise); both give the same values within single precision. */
template <typename T>
class HalfbandInterpolator
{
public:
    static constexpr size_t branchLength = 176;
    static constexpr size_t centreDelay = 88;

    HalfbandInterpolator() noexcept;

    /** Two engine-rate samples for one host sample, in time order. */
    std::pair<double, double> process (double x) noexcept
    {
        history.push (static_cast<T> (x));
        const auto* w = history.newestFirst();
        return { static_cast<double> (centreTap * w[centreDelay]),
                 static_cast<double> (dotProduct (taps.data(), w, branchLength)) };
    }

    void reset() noexcept                          { history.fill (T()); }

    template <typename Other>
    void takeStateFrom (const HalfbandInterpolator<Other>& other) noexcept  { history.assignFrom (other.history); }

private:
    template <typename> friend class HalfbandInterpolator;

    std::array<T, branchLength> taps {};   // 2 h[2k]: the odd branch
    T centreTap {};                        // 2 h[175]: the centre branch, a pure delay
    MirroredHistory<T, branchLength> history;
};

//==============================================================================
/** Halves the rate of one channel, the counterpart of HalfbandInterpolator. */
template <typename T>
class HalfbandDecimator
{
public:
    static constexpr size_t branchLength = 176;
    static constexpr size_t centreDelay = 88;

    HalfbandDecimator() noexcept;

    /** One host-rate sample from the pair of engine-rate samples (first, second). */
    double process (double first, double second) noexcept
    {
        const auto delayedFirst = firstDelay[firstPos];
        firstDelay[firstPos] = static_cast<T> (first);
        firstPos = firstPos + 1 == centreDelay ? 0 : firstPos + 1;

        const auto y = centreTap * delayedFirst + dotProduct (taps.data(), history.newestFirst(), branchLength);
        history.push (static_cast<T> (second));
        return static_cast<double> (y);
    }

    void reset() noexcept;

    template <typename Other>
    void takeStateFrom (const HalfbandDecimator<Other>& other) noexcept;

private:
    template <typename> friend class HalfbandDecimator;

    std::array<T, branchLength> taps {};   // h[2k]
    T centreTap {};                        // h[175]
    MirroredHistory<T, branchLength> history;
    std::array<T, centreDelay> firstDelay {};
    size_t firstPos = 0;
};

//==============================================================================
/** Raises the key's rate by L in the detector layer, for C channels at once.
    Branch i holds gain x table[i + L j]; each output is one branch's dot product
    with the newest 16 inputs. */
template <typename T, size_t L, size_t C>
class PolyphaseInterpolator
{
public:
    static constexpr size_t branchLength = 16;

    PolyphaseInterpolator() noexcept;

    /** out[i][c] is output i (in time order) of channel c. */
    void process (const std::array<double, C>& in, std::array<std::array<double, C>, L>& out) noexcept
    {
        for (size_t c = 0; c < C; ++c)
            history[c].push (static_cast<T> (in[c]));

        for (size_t i = 0; i < L; ++i)
            for (size_t c = 0; c < C; ++c)
                out[i][c] = static_cast<double> (dotProduct (branches[i].data(), history[c].newestFirst(), branchLength));
    }

    void reset() noexcept
    {
        for (auto& h : history)
            h.fill (T());
    }

    template <typename Other, size_t OtherL>
    void takeStateFrom (const PolyphaseInterpolator<Other, OtherL, C>& other) noexcept
    {
        for (size_t c = 0; c < C; ++c)
            history[c].assignFrom (other.history[c]);
    }

private:
    template <typename, size_t, size_t> friend class PolyphaseInterpolator;

    std::array<std::array<T, branchLength>, L> branches {};
    std::array<MirroredHistory<T, branchLength>, C> history;
};

using EcoKeyInterpolator      = PolyphaseInterpolator<float, 2, 1>;
using EcoKeyInterpolatorPair  = PolyphaseInterpolator<float, 2, 2>;
using PreciseKeyInterpolator     = PolyphaseInterpolator<double, 4, 1>;
using PreciseKeyInterpolatorPair = PolyphaseInterpolator<double, 4, 2>;

//==============================================================================
/** Brings the detector's gains back to the engine rate (double precision).
    The output is formed right after the first of the L new gains, with the newest
    gain at the table's first tap: the key path through interpolator and decimator
    then delays by exactly 16 engine samples for L = 2 and L = 4 alike. */
template <size_t L>
class PolyphaseDecimator
{
public:
    static constexpr size_t length = 16 * L;

    PolyphaseDecimator() noexcept;

    double process (const std::array<double, L>& gains) noexcept
    {
        history.push (gains[0]);
        const auto y = dotProduct (table.data(), history.newestFirst(), length);

        for (size_t i = 1; i < L; ++i)
            history.push (gains[i]);

        return y;
    }

    /** Unity gain, so that a reset never produces a gain of 0. */
    void reset() noexcept     { history.fill (1.0); }

    /** Takes over the gain history of the other rate, resampled by repetition or by
        dropping, so a quality switch does not replay stale gains. */
    template <size_t OtherL>
    void takeStateFrom (const PolyphaseDecimator<OtherL>& other) noexcept
    {
        const auto* src = other.history.newestFirst();

        for (size_t k = length; k-- > 0;)
            history.push (src[k * OtherL / L]);
    }

private:
    template <size_t> friend class PolyphaseDecimator;

    std::array<double, length> table {};
    MirroredHistory<double, length> history;
};

} // namespace quelmont::reference
