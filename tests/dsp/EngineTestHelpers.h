#pragma once

#include "dsp/CompressorEngine.h"

#include <cmath>
#include <vector>

namespace quelmont::dsptest
{

enum class Kernel { mono, stereo };

/** Runs whole buffers through the kernel a block loop would choose for the engine's rate. */
inline void process (quelmont::dsp::CompressorEngine& engine, Kernel kernel, std::vector<double>& first, std::vector<double>& second)
{
    const bool doubleRate = engine.usesDoubleRate();

    for (size_t n = 0; n < first.size(); ++n)
    {
        if (kernel == Kernel::mono)
            doubleRate ? engine.processSampleDoubleRate (first[n], second[n]) : engine.processSample (first[n], second[n]);
        else
            doubleRate ? engine.processSampleStereoDoubleRate (first[n], second[n]) : engine.processSampleStereo (first[n], second[n]);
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
        v = amplitude * ((double) (seed >> 8) / (double) (1u << 23) - 1.0);
    }
    return x;
}

} // namespace quelmont::dsptest
