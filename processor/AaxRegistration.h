#pragma once

#include "AaxOptions.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace quelmont::aax
{

//==============================================================================
/** The four-character codes the AAX plug-in identifiers count from. */
constexpr juce::int32 nativeIdBase = 0x6a636161;       // 'jcaa'
constexpr juce::int32 audioSuiteIdBase = 0x6a796161;   // 'jyaa'

//==============================================================================
enum class ParameterType { discrete, continuous };

/** How one parameter registers with an AAX host. */
struct ParameterRegistration
{
    ParameterType type;
    int numSteps;
};

/** JUCE's registration (steps limited to 2048; discrete when the parameter says so),
    except that the force-continuous option makes every parameter continuous. */
ParameterRegistration describeParameter (const juce::AudioProcessorParameter&,
                                         bool forceContinuous = AaxOptions::steppedForceOldBehavior);

//==============================================================================
/** The identifiers of one component descriptor. */
struct PluginIds
{
    juce::int32 native, audioSuite;

    bool operator== (const PluginIds& other) const noexcept
    {
        return native == other.native && audioSuite == other.audioSuite;
    }
};

/** The descriptors registered for one main-bus layout, in order: with the legacy option
    first the processor's own identifiers when they differ from JUCE's default for the
    layout, then always JUCE's default. */
std::vector<PluginIds> descriptorIds (const juce::AudioProcessor&,
                                      const juce::AudioChannelSet& mainInput,
                                      const juce::AudioChannelSet& mainOutput,
                                      bool useLegacyIds = AaxOptions::useLegacyPluginId);

} // namespace quelmont::aax
