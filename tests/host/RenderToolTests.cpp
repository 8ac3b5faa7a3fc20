/*
 * Runs the command-line render tool as a child process against the built bundle and checks both
 * what it renders and what it refuses. Each test writes its input WAV into the fresh HOME given by
 * HostTest. It then passes the bundle, the input path, the output path and name=value settings as
 * arguments, and runTool hands back the exit code and the printed output. The first test checks
 * the rendered file's format and levels. The second checks exit codes 1 and 2, their messages, and
 * that no output file is left behind.
 */
#include "HostedPlugin.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace quelmont::host
{
namespace
{

class RenderTool : public HostTest
{
protected:
    /** Runs the tool in the test's HOME; returns its exit code. */
    int runTool (juce::StringArray args)
    {
        // The tool's own path goes first, as argv[0]; the build supplies this path.
        args.insert (0, QUELMONT_RENDER_TOOL_PATH);
        juce::ChildProcess tool;

        if (! tool.start (args))
            return -1;

        // All output is read before waiting, and the exit code is taken after a wait of up to 30
        // seconds.
        output = tool.readAllProcessOutput();
        tool.waitForProcessToFinish (30000);
        return (int) tool.getExitCode();
    }

    juce::String output;
};

TEST_F (RenderTool, RendersAWavFileThroughThePlugin)
{
    // Half a second of a -6 dBFS sine in 32-bit float, then the same length of silence.
    constexpr double rate = 44100.0;
    // 44100 samples at 44100 Hz is one second. The first half holds the sine, and the second half
    // stays silent from clear().
    constexpr int length = 44100;
    juce::AudioBuffer<float> sine (2, length);
    sine.clear();

    for (int n = 0; n < length / 2; ++n)
        for (int ch = 0; ch < 2; ++ch)
            sine.setSample (ch, n, 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 1000.0 * n / rate));

    const auto input = home.getChildFile ("in.wav"), rendered = home.getChildFile ("out.wav");
    juce::WavAudioFormat wav;

    {
        auto stream = input.createOutputStream();
        ASSERT_NE (stream, nullptr);
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), rate, 2, 32, {}, 0));
        ASSERT_NE (writer, nullptr);
        // The writer now owns the stream and deletes it, so the unique_ptr gives it up here. The
        // writer is destroyed at the closing brace, which finishes the file before the tool reads
        // it.
        stream.release();
        ASSERT_TRUE (writer->writeFromAudioSampleBuffer (sine, 0, length));
    }

    // Settings are given by id (thresholdParam), by display name (Ratio, Peak Crest) and by a
    // short lower-case name (attack). Peak is a value given as text. When the exit code is not
    // zero, the tool's output is printed.
    ASSERT_EQ (runTool ({ getBundle().getFullPathName(), input.getFullPathName(), rendered.getFullPathName(),
                          "thresholdParam=-20", "Ratio=7", "Peak Crest=Peak", "softKneeParam=0", "attack=1" }), 0)
        << output;

    // The second argument lets the reader delete the stream it is given.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (rendered.createInputStream().release(), true));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->numChannels, 2u);
    EXPECT_EQ (reader->sampleRate, rate);
    EXPECT_EQ (reader->bitsPerSample, 32u);
    ASSERT_EQ (reader->lengthInSamples, (juce::int64) length);

    // Both channels are read in full; a shorter file has already failed the length check above.
    juce::AudioBuffer<float> out (2, length);
    reader->read (&out, 0, length, 0, true, true);

    for (int ch = 0; ch < 2; ++ch)
    {
        // The latency is taken out: the sine ends where it ended in the input, and
        // what passes the threshold is pulled down to it.
        EXPECT_NEAR (peakDb (out.getReadPointer (ch, length / 4), length / 4 - 200), -20.0, 1.0);
        // The span from 200 samples past the midpoint to the end must stay below -100 dB. Sine
        // left over from an uncorrected delay would fall in this span.
        EXPECT_LT (peakDb (out.getReadPointer (ch, length / 2 + 200), length / 2 - 200), -100.0);
    }
}

TEST_F (RenderTool, MissingInputAndUnknownParametersAreRefused)
{
    // Exit code 1 for an input that cannot be read, and no output file is created.
    EXPECT_EQ (runTool ({ getBundle().getFullPathName(), "missing.wav", home.getChildFile ("out.wav").getFullPathName() }), 1);
    EXPECT_TRUE (output.contains ("cannot read")) << output;
    EXPECT_FALSE (home.getChildFile ("out.wav").exists());

    juce::WavAudioFormat wav;
    const auto input = home.getChildFile ("in.wav");

    {
        auto stream = input.createOutputStream();
        // A short 16-bit mono file at 48 kHz is a valid input, so the later refusal can come only
        // from the setting.
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), 48000.0, 1, 16, {}, 0));
        ASSERT_NE (writer, nullptr);
        stream.release();
        juce::AudioBuffer<float> silence (1, 100);
        silence.clear();
        ASSERT_TRUE (writer->writeFromAudioSampleBuffer (silence, 0, 100));
    }

    // Exit code 2 for an unknown setting. The message then lists the known parameters by display
    // name and id, as the Threshold entry shows.
    EXPECT_EQ (runTool ({ getBundle().getFullPathName(), input.getFullPathName(),
                          home.getChildFile ("out.wav").getFullPathName(), "loudness=11" }), 2);
    EXPECT_TRUE (output.contains ("unknown parameter setting: loudness=11")) << output;
    EXPECT_TRUE (output.contains ("Threshold (thresholdParam)")) << output;
    EXPECT_FALSE (home.getChildFile ("out.wav").exists());
}

} // namespace
} // namespace quelmont::host
