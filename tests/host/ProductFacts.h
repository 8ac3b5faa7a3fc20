#pragma once

#include <array>

namespace quelmont::host
{

/** The product's parameters in host order, as their ids name them in the saved state. */
inline constexpr std::array<const char*, 21> parameterIds {
    "thresholdParam", "peakCrestParam", "softKneeParam", "ratioParam", "attackParam", "releasePeakParam",
    "releaseRMSParam", "makeUpParam", "dryMixParam", "dryWetParam", "dryMixModeParam", "outGainParam",
    "keyHPFrequencyParam", "keyHPSlopeParam", "keyStereoDiffParam", "deltaParam", "bypassParam",
    "qualityParam", "modeParam", "grDispScaleParam", "grDispModeParam" };

/** A factory preset and three of its values, as the host shows them. */
struct FactoryProgram
{
    int index;
    const char* name;
    const char* threshold;
    const char* ratio;
    const char* outGain;
};

/** Factory presets (resources/text/presets.xml) in an order in which each one changes
    the values of the one before, ending with "Default". */
inline constexpr std::array<FactoryProgram, 4> factoryPrograms { {
    { 6, "Drum Bus - Smasher", "-25.0", "4.0", "6.0" },
    { 3, "Mastering - Warm", "-25.0", "2.0", "2.0" },
    { 8, "Vocal Bus - Tight", "-25.0", "2.5", "3.0" },
    { 0, "Default", "0.0", "2.0", "0.0" } } };

} // namespace quelmont::host
