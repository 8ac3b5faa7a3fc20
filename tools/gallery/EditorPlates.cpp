/*
 * Renders the whole compressor editor on a real processor, with HOME pointed at a temporary folder
 * while it runs. render prepares the processor, sets its parameters through the host-facing
 * parameter objects and builds the editor at the requested scale. It then runs thirty rounds of
 * two audio blocks followed by one editor timer tick, so the meters and LEDs have readings, and
 * finally paints the editor into an image of its size.
 */
#include "EditorPlates.h"

#include "editor/CorvanelTemplateAudioProcessorEditor.h"
#include "params/ProductParameters.h"
#include "processor/CorvanelTemplateAudioProcessor.h"

#include <cstdlib>

namespace quelmont::gallery
{

namespace
{
    /** HOME pointed at a fresh temporary folder for as long as it lives. */
    class TemporaryHome
    {
    public:
        // getenv gives null when HOME is unset, leaving previous empty.
        TemporaryHome()
        {
            if (const auto* home = std::getenv ("HOME"))
                previous = home;

            folder.createDirectory();
            ::setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
        }

        // An empty previous value unsets HOME instead of setting it to an empty string, so an
        // unset HOME ends up unset again.
        ~TemporaryHome()
        {
            if (previous.isNotEmpty())
                ::setenv ("HOME", previous.toRawUTF8(), 1);
            else
                ::unsetenv ("HOME");

            folder.deleteRecursively();
        }

    private:
        juce::String previous;
        // Member initialisers run before the constructor body, so this path already exists when
        // the constructor creates the directory.
        juce::File folder { juce::File::createTempFile ("quelmont-gallery-home") };
    };

    constexpr double sampleRate = 44100.0;
    constexpr int blockSize = 512;

    /** Two blocks of a 1 kHz sine at full scale whose level swells and falls every
        half second, so the peak and RMS paths take turns. */
    void processSignal (CorvanelTemplateAudioProcessor& processor, int& sampleCount)
    {
        // One buffer is rewritten in full for each block. sampleCount is passed by reference, so
        // the signal carries on from one call to the next without a jump in phase.
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;

        for (int block = 0; block < 2; ++block)
        {
            for (int i = 0; i < blockSize; ++i, ++sampleCount)
            {
                const auto t = sampleCount / sampleRate;
                // The swell moves between 0.2 and 1.0 at 2 Hz. At t = 0.125 s its sine is 1,
                // giving 1.0; at t = 0.375 s it is −1, giving 0.2.
                const auto swell = 0.6 + 0.4 * std::sin (2.0 * juce::MathConstants<double>::pi * 2.0 * t);
                const auto x = (float) (swell * std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * t));
                buffer.setSample (0, i, x);
                buffer.setSample (1, i, x);
            }

            processor.processBlock (buffer, midi);
        }
    }

    juce::Image render (float scale, bool wetDry)
    {
        const TemporaryHome home;
        CorvanelTemplateAudioProcessor processor;
        processor.prepareToPlay (sampleRate, blockSize);

        // Converts a plain value to its normalised form through the parameter manager's entry,
        // then sets the host-facing parameter at the same index. Both lists are indexed the same
        // way.
        const auto setFromHost = [&processor] (int index, double value)
        {
            auto& p = processor.getStateController().getParamManager().getAt (index);
            processor.getParameters()[index]->setValue (p.valueToNormalised (value));
        };

        setFromHost (params::thresholdIndex, -18.0);
        setFromHost (params::ratioIndex, 3.0);
        setFromHost (params::makeUpIndex, 6.0);

        if (wetDry)
        {
            setFromHost (params::dryMixModeIndex, 1.0);
            setFromHost (params::dryWetIndex, 70.0);
            setFromHost (params::deltaIndex, 1.0);
            setFromHost (params::qualityIndex, 0.0);
        }

        CorvanelTemplateAudioProcessorEditor editor (processor);
        editor.setUiScale (scale);
        editor.setVisible (true);

        // Frames as the frame thread paces them, with audio between them.
        int sampleCount = 0;

        // Thirty frames of two 512-sample blocks is 30720 samples, about 0.7 s at 44.1 kHz. That
        // is a little over one full swell of the test signal.
        for (int frame = 0; frame < 30; ++frame)
        {
            processSignal (processor, sampleCount);
            editor.timerTick();
        }

        // The editor's size already reflects the UI scale set above, so the image matches it pixel
        // for pixel.
        juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
        juce::Graphics g (image);
        editor.paintEntireComponent (g, true);
        return image;
    }
}

juce::Image compressorEditor (float scale)          { return render (scale, false); }
juce::Image compressorEditorWetDry (float scale)    { return render (scale, true); }

} // namespace quelmont::gallery
