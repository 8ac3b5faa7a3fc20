#pragma once

#include "FilterDesign.h"

#include <array>

namespace quelmont::dsp
{

/** The key (sidechain) high-pass: four low shelves an octave apart, each cutting the
    same number of decibels, give a constant slope over four octaves below the corner;
    a second-order high-pass fitted below them continues that slope.
*/
class SidechainFilter
{
public:
    /** Slope factors as the engine receives them: 3, 6 and 12 dB as amplitude
        ratios held in single precision. */
    static constexpr double flatSlope = 1.0;
    static constexpr double slope3dB  = 1.4125299453735352;
    static constexpr double slope6dB  = 1.9952600002288818;
    static constexpr double slope12dB = 3.9810709953308105;

    //==============================================================================
    /** Designs every section for a corner given as a fraction of the sample rate.
        Only coefficients change; the states carry over. Sets the changed flag. */
    void design (double normalisedCorner, double slopeFactor) noexcept;

    /** Clears the section states. */
    void reset() noexcept;

    //==============================================================================
    double filterSample (double x) noexcept
    {
        for (auto& s : sections)
            x = s.processSample (x);

        return x;
    }

    //==============================================================================
    /** Magnitude of the whole filter at a frequency given as a fraction of the rate. */
    double magnitudeAt (double normalisedFrequency) const noexcept;

    /** True once after every design or curve request. */
    bool testAndClearChanged() noexcept;

    /** Asks for the curve to be sent again on the next poll. */
    void markChanged() noexcept     { changed = true; }

    const BiquadSection& getSection (int index) const noexcept  { return sections[(size_t) index]; }

    /** The sections in order, for block kernels that run them and store their states back. */
    std::array<BiquadSection, 5>& getSections() noexcept         { return sections; }

private:
    std::array<BiquadSection, 5> sections;   // four shelves, then the high-pass
    bool changed = false;
};

//==============================================================================
/** The 90 frequencies of the response curve drawn by the editor: 10 x 10^(i/40) Hz. */
const std::array<double, 90>& keyFilterCurveFrequencies() noexcept;

} // namespace quelmont::dsp
