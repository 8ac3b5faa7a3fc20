#pragma once

#include "../common/FreshHome.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

namespace quelmont::host
{

//==============================================================================
/** The built bundle, loaded through JUCE's VST3 hosting. */
juce::File getBundle();

/** A new instance of the bundle's plug-in, created from its description as a host
    does; fails the test and returns null when it cannot be created. */
std::unique_ptr<juce::AudioPluginInstance> createPlugin (double sampleRate = 44100.0, int blockSize = 512);

/** The hosted parameter whose name is this, or null. */
juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance&, const juce::String& name);

/** Sets a hosted parameter from its display text, as a host's text field does. */
void setParameterText (juce::AudioPluginInstance&, const juce::String& name, const juce::String& text);

/** Prepares the plug-in and lets the messages it posts while preparing (its latency
    among them) reach the host, as a host's message loop would. */
void prepare (juce::AudioPluginInstance&, double sampleRate, int blockSize);

/** Opens the plug-in's editor on the desktop as a host window of its own, its top left
    at the position; null without an editor. */
std::unique_ptr<juce::AudioProcessorEditor> openEditorWindow (juce::AudioPluginInstance&,
                                                             juce::Point<int> topLeft = {});

/** Dispatches the host's pending messages. */
void pumpMessages();

/** Dispatches the host's messages until the condition holds, at most the given number
    of rounds of pumpMessages; whether it came to hold. For what the plug-in does on a
    message thread of its own, which runs beside the host's. */
bool pumpUntil (const std::function<bool()>& condition, int maxRounds = 400);

/** Hands every pending host change to the plug-in through a block without samples. */
void flushParameters (juce::AudioPluginInstance&);

/** Runs the buffer through the plug-in in blocks of at most blockSize samples. */
template <typename Sample>
void processInBlocks (juce::AudioPluginInstance&, juce::AudioBuffer<Sample>&, int blockSize);

/** Stereo (or mono) buffer of length samples with an impulse of the given heights at index 0. */
juce::AudioBuffer<float> makeImpulse (int numChannels, int length, float left, float right);

/** A sine of one frequency and amplitude on every channel, block after block without a break. */
class Tone
{
public:
    Tone (double frequency, double sampleRate, double amplitude);
    void fill (juce::AudioBuffer<float>&);

private:
    double phase = 0.0, increment, amplitude;
};

/** Index of the largest magnitude in one channel. */
int peakIndex (const juce::AudioBuffer<float>&, int channel);

double peakDb (const float* samples, int numSamples);

//==============================================================================
// The plug-in's own state inside the host's: JUCE's host keeps the block the
// processor wrote base64-encoded in the "IComponent" child of its state, and the
// plug-in's wrapper appends its private data to that block.

/** The component's block as the host stores it, wrapper data included. */
juce::MemoryBlock getComponentState (juce::AudioPluginInstance&);

/** The block the processor wrote, without what the wrapper appended. */
juce::MemoryBlock getProcessorState (juce::AudioPluginInstance&);

/** Hands the plug-in a block as the processor's state, the way the host restores one. */
void setProcessorState (juce::AudioPluginInstance&, const void* data, size_t size);

/** The processor's state as XML. */
std::unique_ptr<juce::XmlElement> getStateXml (juce::AudioPluginInstance&);

//==============================================================================
/** Every test gets a fresh, empty HOME before any plug-in code runs, since the
    plug-in keeps its settings in the maker folder below HOME. */
class HostTest : public quelmont::testing::FreshHome
{
protected:
    juce::File makerFolder() const      { return home.getChildFile (".config/Corvanel"); }
};

} // namespace quelmont::host
