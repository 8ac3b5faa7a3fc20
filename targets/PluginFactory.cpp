#include "editor/CorvanelTemplateAudioProcessorEditor.h"
#include "processor/CorvanelTemplateAudioProcessor.h"

namespace
{
    /** The compressor's editor at the stored UI scale, toolbar included. */
    juce::AudioProcessorEditor* createEditor (quelmont::CorvanelTemplateAudioProcessor& processor)
    {
        return std::make_unique<quelmont::CorvanelTemplateAudioProcessorEditor> (processor).release();
    }
}

// The entry that every format wrapper calls to create one plug-in instance; the
// wrapper owns and deletes it.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    quelmont::CorvanelTemplateAudioProcessor::setEditorFactory (createEditor);
    return new quelmont::CorvanelTemplateAudioProcessor();
}
