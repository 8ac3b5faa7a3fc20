#pragma once

#include "FilterDesign.h"

#include <cstddef>

namespace quelmont::dsp
{

/** Meter ballistics: a one-pole low-pass that follows fast in one direction (more
    gain reduction, or a rising level) and slowly in the other. */
class MeterFollower
{
public:
    enum class FastDirection { falling, rising };

    MeterFollower (FastDirection fastWhen, double resetValue) noexcept
        : fastDirection (fastWhen), restValue (resetValue)
    {
        reset();
    }

    /** Time parameter T = 1 ms: fast cutoff 1000 / (pi T) Hz, slow 1 / (0.6 pi T) Hz. */
    void prepare (double sampleRate, double timeMs = 1.0) noexcept
    {
        fast = onePoleTangent (1000.0 / (3.141592653589793 * timeMs) / sampleRate);
        slow = onePoleTangent (1.0 / (1.8849555921538759 * timeMs) / sampleRate);
    }

    void reset() noexcept                  { x1 = y1 = restValue; }

    double process (double x) noexcept
    {
        const bool fastNow = fastDirection == FastDirection::falling ? x < y1 : x > y1;
        const auto& c = fastNow ? fast : slow;
        y1 = c.b0 * x + c.b1 * x1 + c.c1 * y1;
        x1 = x;
        return y1;
    }

    /** Follows every stride-th value of a run, its state in locals; both coefficient
        sets are applied and the direction picks one, so no branch waits on the state. */
    void processRun (const double* x, size_t stride, size_t count) noexcept
    {
        auto px = x1, py = y1;
        const bool fastFalling = fastDirection == FastDirection::falling;

        for (size_t i = 0; i < count; ++i)
        {
            const auto v = x[i * stride];
            const auto yFast = fast.b0 * v + fast.b1 * px + fast.c1 * py;
            const auto ySlow = slow.b0 * v + slow.b1 * px + slow.c1 * py;
            py = (fastFalling ? v < py : v > py) ? yFast : ySlow;
            px = v;
        }

        x1 = px;
        y1 = py;
    }

    double getValue() const noexcept       { return y1; }

private:
    FastDirection fastDirection;
    double restValue;
    OnePoleCoefficients fast, slow;
    double x1 = 0.0, y1 = 0.0;
};

} // namespace quelmont::dsp
