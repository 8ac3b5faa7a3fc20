/*
 * Tells an AAX host how the processor's parameters and main-bus layouts register. Each parameter
 * gets a type and a step count, and each layout gets the list of identifier pairs to describe. The
 * process-wide options are used unless the caller passes its own flags.
 */
#include "AaxRegistration.h"

namespace quelmont::aax
{

ParameterRegistration describeParameter (const juce::AudioProcessorParameter& parameter, bool forceContinuous)
{
    // Some Pro Tools control surfaces cannot cope with more steps.
    const auto numSteps = juce::jmin (parameter.getNumSteps(), 2048);
    const auto discrete = parameter.isDiscrete() && ! forceContinuous;
    return { discrete ? ParameterType::discrete : ParameterType::continuous, numSteps };
}

std::vector<PluginIds> descriptorIds (const juce::AudioProcessor& processor,
                                      const juce::AudioChannelSet& mainInput,
                                      const juce::AudioChannelSet& mainOutput,
                                      bool useLegacyIds)
{
    // The qualified calls reach JUCE's own implementation even when the processor overrides it,
    // which is what lets juceDefault and own differ.
    const PluginIds juceDefault { processor.juce::AudioProcessor::getAAXPluginIDForMainBusConfig (mainInput, mainOutput, false),
                                  processor.juce::AudioProcessor::getAAXPluginIDForMainBusConfig (mainInput, mainOutput, true) };
    const PluginIds own { processor.getAAXPluginIDForMainBusConfig (mainInput, mainOutput, false),
                          processor.getAAXPluginIDForMainBusConfig (mainInput, mainOutput, true) };

    if (useLegacyIds && own.native != juceDefault.native)
        return { own, juceDefault };

    return { juceDefault };
}

} // namespace quelmont::aax
