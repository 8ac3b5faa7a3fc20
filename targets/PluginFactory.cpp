#include "editor/CorvanelEditor.h"
#include "processor/CorvanelTemplateAudioProcessor.h"

namespace
{
    /** The editor at its base size times the stored UI scale, toolbar included. */
    juce::AudioProcessorEditor* createEditor (quelmont::CorvanelTemplateAudioProcessor& processor)
    {
        auto editor = std::make_unique<quelmont::CorvanelEditor> (processor);
        editor->reapplyScale();
        return editor.release();
    }
}

// The entry that every format wrapper calls to create one plug-in instance; the
// wrapper owns and deletes it.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    quelmont::CorvanelTemplateAudioProcessor::setEditorFactory (createEditor);
    return new quelmont::CorvanelTemplateAudioProcessor();
}
