#pragma once

namespace quelmont
{

/** The gain computer's slope for a ratio: its position on a 1..7 ratio scale
    (1 - 1/r below 2, then linear in 1/r up to 1 at 7), in single precision.
    A pure function: the audio thread may call it. */
inline float ratioToSlope (double ratio) noexcept
{
    const auto r = ratio < 1.0 ? 1.0 : (ratio > 7.0 ? 7.0 : ratio);

    if (r >= 2.0)
        return (float) (1.0 - ((1.0 / r - 0.5) / ((0.5 - 1.0 / 7.0) * 2.0) + 0.5));

    return (float) (1.0 - 1.0 / r);
}

} // namespace quelmont
