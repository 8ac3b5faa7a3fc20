/*
 * Loads the built VST2 library through JUCE's own VST2 hosting and checks what a host sees of it:
 * the parameter names and texts, the latency it reports against the delay of an impulse, the
 * compression of a loud sine, and state carried into a new instance. The fixture's load asks the
 * format for the library's plug-in types, requires exactly one, and instantiates it at the given
 * rate and block size. prepare then passes the rate and block size on before playback, and run
 * feeds a buffer through in host-sized slices. The tests find parameters by their host index.
 */
#include "../common/FreshHome.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace quelmont::testing
{
namespace
{

//==============================================================================
/** The built VST2 library loaded through JUCE's own VST2 hosting. */
class HostedVst2 : public FreshHome
{
protected:
    // Returns null when the library yields other than exactly one type, or when instantiation
    // fails; the failure is recorded, but callers still need ASSERT_NE before they use the result.
    std::unique_ptr<juce::AudioPluginInstance> load (double rate = 44100.0, int block = 512)
    {
        juce::OwnedArray<juce::PluginDescription> types;
        format.findAllTypesForFile (types, QUELMONT_VST2_LIBRARY);

        // Zero or several descriptions fail here rather than silently picking the first.
        if (types.size() != 1)
        {
            ADD_FAILURE() << "expected one plug-in in " << QUELMONT_VST2_LIBRARY << ", found " << types.size();
            return {};
        }

        juce::String error;
        auto instance = format.createInstanceFromDescription (*types[0], rate, block, error);
        // EXPECT rather than ASSERT, because a gtest ASSERT cannot return a value from this
        // function; the error text JUCE filled in is attached.
        EXPECT_NE (instance, nullptr) << error;
        return instance;
    }

    static void prepare (juce::AudioPluginInstance& plugin, double rate, int block)
    {
        // Stores the rate and block size on the processor first, so what it reports matches what
        // prepareToPlay is told.
        plugin.setRateAndBufferSizeDetails (rate, block);
        plugin.prepareToPlay (rate, block);
    }

    /** Runs a stereo buffer through the plug-in in host-sized blocks. */
    static void run (juce::AudioPluginInstance& plugin, juce::AudioBuffer<float>& buffer, int block)
    {
        // One empty MIDI buffer serves every block.
        juce::MidiBuffer midi;

        // The last slice may be short: 44100 samples in blocks of 512 give 86 full blocks (44032
        // samples) and one of 68.
        for (int start = 0; start < buffer.getNumSamples(); start += block)
        {
            const auto length = juce::jmin (block, buffer.getNumSamples() - start);
            // This view points into the buffer's own channel memory from start for length samples,
            // so processBlock writes its output back into buffer in place.
            juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, length);
            plugin.processBlock (view, midi);
        }
    }

    static juce::AudioProcessorParameter& parameter (juce::AudioPluginInstance& plugin, int index)
    {
        // There is no bounds check, so index must be below the parameter count.
        return *plugin.getParameters()[index];
    }

    // Declared before format, so the JUCE message manager exists before the format is built and
    // outlives it.
    juce::ScopedJuceInitialiser_GUI messageManager;
    juce::VSTPluginFormat format;
};

// The product's parameters in host order.
const char* const parameterNames[] {
    "Threshold", "Peak Crest", "Soft Knee", "Ratio", "Attack", "Release Peak", "Release RMS",
    "Makeup", "Dry Mix", "Dry Wet", "Dry Mix Mode", "Out Gain", "SC HP Freq", "SC HP Slope",
    "SC Stereo Diff", "Delta", "Bypass", "Quality", "Mode", "GR Disp Scale", "GR Disp Mode"
};

// Positions in parameterNames: 0 is "Threshold", 18 is "Mode".
constexpr int thresholdIndex = 0, modeIndex = 18;

// Threshold runs linearly from 0 dB at the bottom to -50 dB at the top: -30 dB sits at
// 1 - (-30 + 50) / 50.
constexpr float thresholdMinus30 = 0.6f;
// Mode has six steps, Mono to Right: "Sum" is step 2 of 5.
constexpr float modeSum = 0.4f;

//==============================================================================
TEST_F (HostedVst2, ShowsTheProductParametersWithTheirNamesAndTexts)
{
    // Uses the default 44100 Hz and 512 samples.
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);

    EXPECT_EQ (plugin->getName(), "NVQ Quelmont");
    // Asserted, so the loop below cannot index past the plug-in's parameters.
    ASSERT_EQ (plugin->getParameters().size(), (int) std::size (parameterNames));

    for (int i = 0; i < (int) std::size (parameterNames); ++i)
        EXPECT_EQ (parameter (*plugin, i).getName (64), parameterNames[i]) << "parameter " << i;

    // The "Default" preset: threshold 0 dB, mode "Stereo", quality "Precise".
    EXPECT_TRUE (parameter (*plugin, thresholdIndex).getCurrentValueAsText().startsWith ("0.0"));
    // No value has been set yet, so these texts come from the freshly created instance.
    EXPECT_EQ (parameter (*plugin, modeIndex).getCurrentValueAsText(), "Stereo");
    // Index 17 is "Quality".
    EXPECT_EQ (parameter (*plugin, 17).getCurrentValueAsText(), "Precise");

    // setValue takes the normalised 0 to 1 value, not dB or a step number.
    parameter (*plugin, thresholdIndex).setValue (thresholdMinus30);
    parameter (*plugin, modeIndex).setValue (modeSum);
    EXPECT_TRUE (parameter (*plugin, thresholdIndex).getCurrentValueAsText().startsWith ("-30.0"));
    EXPECT_EQ (parameter (*plugin, modeIndex).getCurrentValueAsText(), "Sum");
}

//==============================================================================
struct LatencyCase { double rate; int latency; int channels; };

class HostedVst2Latency : public HostedVst2,
                          public ::testing::WithParamInterface<LatencyCase> {};

TEST_P (HostedVst2Latency, ReportsItAndDelaysAnImpulseByIt)
{
    // Each case gives the rate, the latency expected at that rate, and the channel count used on
    // both buses.
    const auto [rate, latency, channels] = GetParam();
    constexpr int block = 256;

    auto plugin = load (rate, block);
    ASSERT_NE (plugin, nullptr);

    // The host hands the layout over as speaker arrangements when it prepares.
    const auto set = juce::AudioChannelSet::canonicalChannelSet (channels);
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    // The layout has to be accepted before prepare, so the latency is read for this channel count:
    // 1 gives mono, 2 gives stereo.
    ASSERT_TRUE (plugin->setBusesLayout (layout));
    prepare (*plugin, rate, block);
    // The latency is read only after prepare, once the rate is known.
    EXPECT_EQ (plugin->getLatencySamples(), latency);

    // A quiet impulse stays below the threshold, so it comes out whole, only late.
    juce::AudioBuffer<float> buffer (channels, 4 * block);
    buffer.clear();

    for (int ch = 0; ch < channels; ++ch)
        buffer.setSample (ch, 0, 0.25f);

    run (*plugin, buffer, block);

    for (int ch = 0; ch < channels; ++ch)
    {
        const auto* out = buffer.getReadPointer (ch);
        // Finds the first sample with the largest magnitude in the whole channel.
        const auto peak = std::max_element (out, out + buffer.getNumSamples(),
                                            [] (float a, float b) { return std::abs (a) < std::abs (b); });
        // The peak's offset from the start must equal the reported latency: 184 samples at 44100
        // Hz, 8 at 96000 Hz.
        EXPECT_EQ (peak - out, latency) << "channel " << ch;
        // Above 0.1 against the 0.25 put in, so the impulse was delayed and not lost.
        EXPECT_GT (std::abs (*peak), 0.1f);
    }

    plugin->releaseResources();
}

// Five cases: stereo at three rates, and mono at the lowest and highest of them.
INSTANTIATE_TEST_SUITE_P (Vst2, HostedVst2Latency,
                          ::testing::Values (LatencyCase { 44100.0, 184, 2 }, LatencyCase { 48000.0, 184, 2 },
                                             LatencyCase { 96000.0, 8, 2 }, LatencyCase { 44100.0, 184, 1 },
                                             LatencyCase { 96000.0, 8, 1 }));

//==============================================================================
TEST_F (HostedVst2, CompressesALoudSine)
{
    constexpr double rate = 44100.0;
    constexpr int block = 512;

    auto plugin = load (rate, block);
    ASSERT_NE (plugin, nullptr);
    parameter (*plugin, thresholdIndex).setValue (thresholdMinus30);
    prepare (*plugin, rate, block);

    // One second of stereo audio: 44100 samples per channel.
    juce::AudioBuffer<float> buffer (2, (int) rate);

    for (int ch = 0; ch < 2; ++ch)
        for (int n = 0; n < buffer.getNumSamples(); ++n)
            buffer.setSample (ch, n, (float) std::sin (juce::MathConstants<double>::twoPi * 1000.0 * n / rate));

    // Only the second half is measured (22050 samples from sample 22050), which leaves the
    // compressor's attack out of the figures.
    const auto half = buffer.getNumSamples() / 2;
    // Taken before run, because run overwrites the buffer in place.
    const auto inputRms = buffer.getRMSLevel (0, half, half);
    run (*plugin, buffer, block);

    // Some 27 dB over a -30 dB threshold at ratio 2: more than 6 dB come off, and
    // the signal still passes.
    for (int ch = 0; ch < 2; ++ch)
    {
        const auto outputRms = buffer.getRMSLevel (ch, half, half);
        // Half the RMS is about 6 dB down.
        EXPECT_LT (outputRms, inputRms * 0.5f) << "channel " << ch;
        // One hundredth is 40 dB down; anything quieter counts as silenced.
        EXPECT_GT (outputRms, inputRms * 0.01f) << "channel " << ch;
    }

    plugin->releaseResources();
}

//==============================================================================
TEST_F (HostedVst2, StateCarriesIntoANewInstance)
{
    juce::MemoryBlock state;

    {
        auto plugin = load();
        ASSERT_NE (plugin, nullptr);
        parameter (*plugin, thresholdIndex).setValue (thresholdMinus30);
        parameter (*plugin, modeIndex).setValue (modeSum);
        // The first instance is destroyed at the end of this scope, so the second one starts from
        // the library alone plus this state.
        plugin->getStateInformation (state);
    }

    ASSERT_GT (state.getSize(), 8u);

    auto restored = load();
    ASSERT_NE (restored, nullptr);
    // The state goes straight into a fresh instance with no prepare call in between.
    restored->setStateInformation (state.getData(), (int) state.getSize());

    // The normalised values must come back within 1e-6, not just to the nearest display step.
    EXPECT_NEAR (parameter (*restored, thresholdIndex).getValue(), thresholdMinus30, 1.0e-6f);
    EXPECT_NEAR (parameter (*restored, modeIndex).getValue(), modeSum, 1.0e-6f);
    EXPECT_EQ (parameter (*restored, modeIndex).getCurrentValueAsText(), "Sum");
}

// The chunk gives back a value between display steps exactly: -50 dB x 0.4123 is
// -20.615 dB, shown as "-20.6".
TEST_F (HostedVst2, ValueBetweenDisplayStepsComesBackExactly)
{
    // Lies between display steps, so a state that stored the shown text would restore -20.6 dB
    // rather than -20.615 dB.
    constexpr float betweenSteps = 0.4123f;
    juce::MemoryBlock state;

    {
        auto plugin = load();
        ASSERT_NE (plugin, nullptr);
        parameter (*plugin, thresholdIndex).setValue (betweenSteps);
        // The text is rounded to one decimal even though the value is not.
        EXPECT_EQ (parameter (*plugin, thresholdIndex).getCurrentValueAsText(), "-20.6");
        plugin->getStateInformation (state);
    }

    auto restored = load();
    ASSERT_NE (restored, nullptr);
    restored->setStateInformation (state.getData(), (int) state.getSize());

    EXPECT_NEAR (parameter (*restored, thresholdIndex).getValue(), betweenSteps, 1.0e-6f);
    EXPECT_EQ (parameter (*restored, thresholdIndex).getCurrentValueAsText(), "-20.6");

    juce::MemoryBlock again;
    restored->getStateInformation (again);
    // Compared byte for byte: saving the restored instance reproduces the first chunk exactly.
    EXPECT_EQ (again, state);
}

} // namespace
} // namespace quelmont::testing
