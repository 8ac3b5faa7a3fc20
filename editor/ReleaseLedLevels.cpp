#include "ReleaseLedLevels.h"

#include <cmath>

namespace quelmont
{

float ReleaseLedLevels::decayed (float level) noexcept
{
    return level > 0.01f ? level * 0.5f : 0.0f;
}

void ReleaseLedLevels::update (float p, float r, double peakCrest) noexcept
{
    // A NaN would fail every comparison below and end up as a brightness.
    p = std::isfinite (p) ? p : 0.0f;
    r = std::isfinite (r) ? r : 0.0f;

    if (p < 0.01f && r < 0.01f)
    {
        rms = decayed (rms);
        peak = decayed (peak);
    }
    else if (p > r)
    {
        peak = 1.0f;
        rms = (p - r > 0.25f || peakCrest == 0.0) ? decayed (rms) : 1.0f - 4.0f * (p - r);
    }
    else
    {
        rms = 1.0f;
        peak = (r - p > 0.25f || peakCrest == 1.0) ? decayed (peak) : 1.0f - 4.0f * (r - p);
    }
}

} // namespace quelmont
