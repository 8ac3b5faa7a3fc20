/*
 * Shared engine-test helpers: a selector between the mono and stereo kernels, a driver that feeds
 * whole buffers through the engine in chunks, and generators for a sine and for repeatable noise.
 */
#pragma once

#include "dsp/CompressorEngine.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace quelmont::dsptest
{

enum class Kernel { mono, stereo };

/** Runs whole buffers through the mono or the stereo kernel, in runs of at most runLength samples. */
inline void process (quelmont::dsp::CompressorEngine& engine, Kernel kernel, std::vector<double>& first, std::vector<double>& second,
                     size_t runLength = 32)
{
    for (size_t n = 0; n < first.size(); n += runLength)
    {
        // The last run takes whatever remains: 100 samples in runs of 32 go as 32, 32, 32 and 4.
        const auto count = (int) std::min (runLength, first.size() - n);

        if (kernel == Kernel::mono)
            engine.processMono (first.data() + n, second.data() + n, count);
        else
            engine.processStereo (first.data() + n, second.data() + n, count);
    }
}

inline std::vector<double> sine (double amplitude, double frequency, double rate, size_t length, double phase = 0.0)
{
    std::vector<double> x (length);
    for (size_t n = 0; n < length; ++n)
        x[n] = amplitude * std::sin (2.0 * M_PI * frequency * (double) n / rate + phase);
    return x;
}

/** Deterministic noise in [-amplitude, amplitude]. */
inline std::vector<double> noise (double amplitude, size_t length, unsigned seed = 1)
{
    std::vector<double> x (length);
    for (auto& v : x)
    {
        seed = seed * 1664525u + 1013904223u;
        // The top 24 bits divided by 2^23 fall in [0, 2), so values lie in [-1, 1 - 2^-23] before
        // scaling. Unsigned wrap-around is defined, so a given seed always yields the same
        // sequence.
        v = amplitude * ((double) (seed >> 8) / (double) (1u << 23) - 1.0);
    }
    return x;
}

} // namespace quelmont::dsptest
