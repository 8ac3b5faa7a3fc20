#include "processor/CorvanelTemplateAudioProcessor.h"

// The entry that every format wrapper calls to create one plug-in instance; the
// wrapper owns and deletes it.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new quelmont::CorvanelTemplateAudioProcessor();
}
