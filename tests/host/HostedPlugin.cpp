/*
 * Helpers for tests that host the built VST3 bundle through JUCE. createPlugin loads the one
 * plug-in the bundle describes, prepare and openEditorWindow set it up, and pumpMessages and
 * pumpUntil drive JUCE's Linux message loop by hand so that editor frames and plug-in messages
 * arrive. The audio helpers build tones and impulses, feed buffers in blocks and measure peaks.
 * The state helpers unwrap JUCE's VST3 host state: base64 text under an "IComponent" child, from
 * which the processor part is cut by its length field; setProcessorState wraps bytes the same way.
 */
#include "HostedPlugin.h"

#include <cstdlib>

namespace juce
{
    // JUCE's own Linux message loop step; its modal loops are switched off here.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace quelmont::host
{

juce::File getBundle()
{
    return juce::File (QUELMONT_VST3_BUNDLE_PATH);
}

std::unique_ptr<juce::AudioPluginInstance> createPlugin (double sampleRate, int blockSize)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> descriptions;
    format.findAllTypesForFile (descriptions, getBundle().getFullPathName());

    // Zero descriptions and more than one both fail, reported through ADD_FAILURE with an empty
    // pointer, so a caller asserting non-null stops there.
    if (descriptions.size() != 1)
    {
        ADD_FAILURE() << "the bundle describes " << descriptions.size() << " plug-ins: " << getBundle().getFullPathName();
        return {};
    }

    juce::String error;
    auto plugin = format.createInstanceFromDescription (*descriptions[0], sampleRate, blockSize, error);

    if (plugin == nullptr)
        ADD_FAILURE() << "cannot create the plug-in: " << error;

    return plugin;
}

juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    // Names are compared in full up to 1024 characters and the first match wins, so with duplicate
    // names the earlier parameter is returned.
    for (auto* p : plugin.getParameters())
        if (p->getName (1024) == name)
            return p;

    ADD_FAILURE() << "no parameter named " << name;
    return nullptr;
}

void setParameterText (juce::AudioPluginInstance& plugin, const juce::String& name, const juce::String& text)
{
    if (auto* p = findParameter (plugin, name))
        p->setValueNotifyingHost (p->getValueForText (text));
}

void prepare (juce::AudioPluginInstance& plugin, double sampleRate, int blockSize)
{
    plugin.prepareToPlay (sampleRate, blockSize);
    // Pumps so that messages the plug-in posts while preparing are handled before the caller goes
    // on.
    pumpMessages();
}

std::unique_ptr<juce::AudioProcessorEditor> openEditorWindow (juce::AudioPluginInstance& plugin, juce::Point<int> topLeft)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.createEditorIfNeeded());

    if (editor != nullptr)
    {
        editor->setTopLeftPosition (topLeft);
        // With no parent handle the editor gets a top-level window of its own.
        editor->addToDesktop (0);
        editor->setVisible (true);
    }

    return editor;
}

void pumpMessages()
{
    // The plug-in's messages reach this loop through the run loop that JUCE's host
    // lends it, so a few rounds are needed until everything has arrived.
    for (int round = 0; round < 5; ++round)
    {
        // Drains until nothing is pending; the 2 ms sleep between the five rounds gives the lent
        // run loop time to post more.
        while (juce::dispatchNextMessageOnSystemQueue (true))
        {
        }

        juce::Thread::sleep (2);
    }
}

bool pumpUntil (const std::function<bool()>& condition, int maxRounds)
{
    // The condition is checked before each pump and once after the last, so it runs up to
    // maxRounds + 1 times, and one true at entry pumps nothing.
    for (int round = 0; round < maxRounds; ++round)
    {
        if (condition())
            return true;

        pumpMessages();
    }

    return condition();
}

void flushParameters (juce::AudioPluginInstance& plugin)
{
    // A block of zero samples carries queued parameter changes to the plug-in without any audio.
    juce::AudioBuffer<float> empty (plugin.getTotalNumOutputChannels(), 0);
    juce::MidiBuffer midi;
    plugin.processBlock (empty, midi);
}

template <typename Sample>
void processInBlocks (juce::AudioPluginInstance& plugin, juce::AudioBuffer<Sample>& buffer, int blockSize)
{
    juce::MidiBuffer midi;

    for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
    {
        const auto length = juce::jmin (blockSize, buffer.getNumSamples() - start);
        // The block refers to the caller's channel data from start, so the plug-in's output lands
        // in buffer in place; 1000 samples at 512 give blocks of 512 and 488.
        juce::AudioBuffer<Sample> block (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, length);
        plugin.processBlock (block, midi);
    }
}

// Explicit instantiations let other files link against these definitions for float and double.
template void processInBlocks<float> (juce::AudioPluginInstance&, juce::AudioBuffer<float>&, int);
template void processInBlocks<double> (juce::AudioPluginInstance&, juce::AudioBuffer<double>&, int);

Tone::Tone (double frequency, double sampleRate, double amp)
    : increment (juce::MathConstants<double>::twoPi * frequency / sampleRate), amplitude (amp)
{
}

void Tone::fill (juce::AudioBuffer<float>& block)
{
    for (int i = 0; i < block.getNumSamples(); ++i)
    {
        // Every channel gets the same sample; the phase keeps growing without a wrap.
        const auto sample = (float) (amplitude * std::sin (phase));
        phase += increment;

        for (int ch = 0; ch < block.getNumChannels(); ++ch)
            block.setSample (ch, i, sample);
    }
}

juce::AudioBuffer<float> makeImpulse (int numChannels, int length, float left, float right)
{
    juce::AudioBuffer<float> buffer (numChannels, length);
    buffer.clear();
    // Only the first sample is non-zero, and the right value is written only when a second channel
    // exists.
    buffer.setSample (0, 0, left);

    if (numChannels > 1)
        buffer.setSample (1, 0, right);

    return buffer;
}

int peakIndex (const juce::AudioBuffer<float>& buffer, int channel)
{
    const auto* x = buffer.getReadPointer (channel);
    // Magnitudes are compared so negative peaks count; on a tie the earliest index is returned.
    return (int) (std::max_element (x, x + buffer.getNumSamples(),
                                    [] (float a, float b) { return std::abs (a) < std::abs (b); }) - x);
}

double peakDb (const float* samples, int numSamples)
{
    float peak = 0.0f;

    for (int i = 0; i < numSamples; ++i)
        peak = juce::jmax (peak, std::abs (samples[i]));

    // Silence gives a peak of 0, reported as the -200 dB floor rather than minus infinity.
    return juce::Decibels::gainToDecibels ((double) peak, -200.0);
}

//==============================================================================
juce::MemoryBlock getComponentState (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock hostState;
    plugin.getStateInformation (hostState);

    juce::MemoryBlock component;

    // An empty block comes back when the state is not JUCE binary XML or has no IComponent child.
    if (auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
        if (auto* child = xml->getChildByName ("IComponent"))
            component.fromBase64Encoding (child->getAllSubText());

    return component;
}

juce::MemoryBlock getProcessorState (juce::AudioPluginInstance& plugin)
{
    const auto component = getComponentState (plugin);

    // Under 9 bytes there is no room for the little-endian length read at offset 4; otherwise
    // length + 9 bytes are kept, capped at the size, so a length of 100 keeps 109.
    if (component.getSize() < 9)
        return {};

    const auto length = juce::ByteOrder::littleEndianInt (static_cast<const char*> (component.getData()) + 4);
    return { component.getData(), juce::jmin ((size_t) length + 9, component.getSize()) };
}

void setProcessorState (juce::AudioPluginInstance& plugin, const void* data, size_t size)
{
    juce::XmlElement hostState ("VST3PluginState");
    hostState.createNewChildElement ("IComponent")->addTextElement (juce::MemoryBlock (data, size).toBase64Encoding());

    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (hostState, block);
    plugin.setStateInformation (block.getData(), (int) block.getSize());
}

std::unique_ptr<juce::XmlElement> getStateXml (juce::AudioPluginInstance& plugin)
{
    // Null when the processor part does not parse as JUCE binary XML.
    const auto state = getProcessorState (plugin);
    return juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
}

} // namespace quelmont::host
