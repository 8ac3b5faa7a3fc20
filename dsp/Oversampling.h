#pragma once

#include <array>
#include <cstddef>

namespace quelmont::dsp
{

//==============================================================================
/** The 351-tap half-band low-pass of the engine layer (Kaiser window, beta 3.8 pi,
    normalised to sum 1), designed once per process. Index 175 is the centre. */
const std::array<double, 351>& halfbandTaps() noexcept;

/** Linear-phase key filters of the detector layer, each summing to 1:
    32 taps for the x2 (economy) path, 64 for the x4 (precise) path. */
const std::array<double, 32>& keyTaps2() noexcept;
const std::array<double, 64>& keyTaps4() noexcept;

} // namespace quelmont::dsp
