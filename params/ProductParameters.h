#pragma once

#include "ParamManager.h"

namespace quelmont::params
{

//==============================================================================
/** The product's parameters in host order; the index is used everywhere (engine
    mapping, host index, presets, undo). */
enum ProductParameter
{
    thresholdIndex = 0,
    peakCrestIndex,
    softKneeIndex,
    ratioIndex,
    attackIndex,
    releasePeakIndex,
    releaseRMSIndex,
    makeUpIndex,
    dryMixIndex,
    dryWetIndex,
    dryMixModeIndex,
    outGainIndex,
    keyHPFrequencyIndex,
    keyHPSlopeIndex,
    keyStereoDiffIndex,
    deltaIndex,
    bypassIndex,
    qualityIndex,
    modeIndex,
    grDispScaleIndex,
    grDispModeIndex,

    productParameterCount
};

/** Creates the product's parameters and stores each at its index of the list,
    which must have room for productParameterCount entries. */
void buildProductParameters (ParamList& list);

/** The value-stop specification a knob starts with (before any stored "snap"
    setting), or an empty text for parameters that keep their default stops. */
juce::String getDefaultStopSpecification (int index);

/** The product's parameters with the preset bank named and the factory presets of
    the embedded "presets_xml" read in: what the processor hands to its state controller. */
std::unique_ptr<ParamManager> createParamManager();

} // namespace quelmont::params
