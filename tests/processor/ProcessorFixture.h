/*
 * A test base that builds product processors under a temporary home directory and drives them as a
 * host would: it picks a bus layout and rate, prepares, sets parameters by their display text, and
 * feeds buffers in block-sized pieces under the processor's callback lock. Tests call prepare
 * before run wherever the processor must be set up, and setParameter requires the text to parse
 * for that parameter.
 */
#pragma once

#include "../params/TemporaryHome.h"

#include "processor/CorvanelTemplateAudioProcessor.h"
#include "params/ProductParameters.h"

namespace quelmont::testing
{

/** Product processors in a temporary HOME, driven by direct calls. */
class ProcessorFixture : public TemporaryHome
{
protected:
    using Processor = CorvanelTemplateAudioProcessor;

    // Converts the text to a normalised position through the state controller, then sets it as the
    // editor would. A failing ASSERT returns from this helper only, not from the calling test.
    static void setParameter (Processor& p, int index, const juce::String& text)
    {
        float position = 0.0f;
        ASSERT_TRUE (p.getStateController().getNormalisedForText (index, text, position)) << text;
        p.setParameterFromEditor (index, position);
    }

    // The layout comes first, then the rate and block size, then prepareToPlay. Input and output
    // always share one channel set, the only pairing the processor accepts.
    static void prepare (Processor& p, double rate, int block, bool mono = false)
    {
        const auto set = mono ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (set);
        layout.outputBuses.add (set);
        ASSERT_TRUE (p.setBusesLayout (layout));
        p.setRateAndBufferSizeDetails (rate, block);
        p.prepareToPlay (rate, block);
    }

    /** Runs the buffer through the processor in blocks, as a host would. */
    template <typename T>
    static void run (Processor& p, juce::AudioBuffer<T>& buffer, int block, bool bypassed = false)
    {
        juce::MidiBuffer midi;

        // The last piece may be shorter: 1000 samples in blocks of 256 give 256, 256, 256 and 232.
        for (int start = 0; start < buffer.getNumSamples(); start += block)
        {
            const auto length = juce::jmin (block, buffer.getNumSamples() - start);
            // The view refers to the caller's channel memory at an offset, so processing writes
            // straight back into the buffer being run.
            juce::AudioBuffer<T> view (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, length);
            const juce::ScopedLock sl (p.getCallbackLock());

            if (bypassed)
                p.processBlockBypassed (view, midi);
            else
                p.processBlock (view, midi);
        }
    }

    // Reads the settings the engine currently holds, to see what a parameter change actually
    // delivered.
    static const dsp::CompressorSettings& engineSettings (Processor& p)   { return p.getEngine().getSettings(); }
};

} // namespace quelmont::testing
