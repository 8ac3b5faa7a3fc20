/*
 * Checks the hosted plug-in against things a host may do: zero-sample blocks that carry parameter
 * changes, block sizes varying up to the prepared maximum, the accepted bus layouts, and
 * re-preparing at other sample rates. It also covers parameter writes from a second thread while
 * audio runs, and the settings files written when the first instance is created. makeNoise gives
 * reproducible input from a seed, and setCompressing sets a threshold and ratio that the noise
 * crosses. Most comparisons pair a changed instance with an untouched or steadily driven reference
 * and compare them sample by sample.
 */
#include "HostedPlugin.h"

#include <thread>

namespace quelmont::host
{
namespace
{

constexpr double rate = 44100.0;

// The same seed gives the same noise; nextFloat lies in [0, 1), so each sample lies in
// [-amplitude, amplitude).
juce::AudioBuffer<float> makeNoise (int numChannels, int length, float amplitude, int seed)
{
    juce::Random random (seed);
    juce::AudioBuffer<float> buffer (numChannels, length);

    for (int ch = 0; ch < numChannels; ++ch)
        for (int n = 0; n < length; ++n)
            buffer.setSample (ch, n, amplitude * (2.0f * random.nextFloat() - 1.0f));

    return buffer;
}

/** Compresses the noise used below, so every path of the detector is at work. */
void setCompressing (juce::AudioPluginInstance& plugin)
{
    setParameterText (plugin, "Threshold", "-30.0");
    setParameterText (plugin, "Ratio", "4.0");
}

class HostConformance : public HostTest {};

TEST_F (HostConformance, BlockWithoutSamplesDeliversParameterChanges)
{
    // Two instances prepared alike; only `changed` receives the gain change.
    auto changed = createPlugin (rate, 512);
    auto reference = createPlugin (rate, 512);
    ASSERT_NE (changed, nullptr);
    ASSERT_NE (reference, nullptr);
    prepare (*changed, rate, 512);
    prepare (*reference, rate, 512);

    // The change travels in a call with no samples (JUCE's host always passes its
    // buses, so a call without any audio buffers cannot be expressed through it).
    setParameterText (*changed, "Out Gain", "6.0");
    juce::MidiBuffer midi;

    // Two calls, with two channels and then with none, each holding zero samples; the change must
    // get through one of them.
    for (int channels : { 2, 0 })
    {
        juce::AudioBuffer<float> empty (channels, 0);
        changed->processBlock (empty, midi);
    }

    // Amplitude 0.01 (-40 dBFS) lies far under the 0 dB default threshold, so the two outputs
    // should differ only by the gain.
    auto in = makeNoise (2, 2048, 0.01f, 1);
    auto out = in, expected = in;
    processInBlocks (*changed, out, 512);
    processInBlocks (*reference, expected, 512);

    // 10^(6/20) ≈ 1.995.
    const auto gain = (float) std::pow (10.0, 6.0 / 20.0);

    for (int ch = 0; ch < 2; ++ch)
        for (int n = 0; n < in.getNumSamples(); ++n)
            ASSERT_NEAR (out.getSample (ch, n), gain * expected.getSample (ch, n), 1e-6f) << "sample " << n;
}

TEST_F (HostConformance, BlockSizesVaryingUpToTheMaximumGiveTheSameOutput)
{
    auto steady = createPlugin (rate, 512);
    auto varying = createPlugin (rate, 512);
    ASSERT_NE (steady, nullptr);
    ASSERT_NE (varying, nullptr);

    for (auto* p : { steady.get(), varying.get() })
    {
        prepare (*p, rate, 512);
        setCompressing (*p);
        flushParameters (*p);
    }

    auto expected = makeNoise (2, 20000, 0.5f, 2);
    auto out = expected;
    // The reference uses fixed 512-sample blocks, in place on `expected`; `out` was copied from it
    // beforehand.
    processInBlocks (*steady, expected, 512);

    juce::Random random (3);
    juce::MidiBuffer midi;

    for (int start = 0; start < out.getNumSamples();)
    {
        // Sizes from 0 to the announced maximum, the edges included now and then.
        auto size = random.nextInt (6) == 0 ? (random.nextBool() ? 0 : 512) : 1 + random.nextInt (512);
        // Clipped so the last block ends exactly at the buffer's end.
        size = juce::jmin (size, out.getNumSamples() - start);
        // A view into out at start, with no copy.
        juce::AudioBuffer<float> block (out.getArrayOfWritePointers(), 2, start, size);
        varying->processBlock (block, midi);
        start += size;
    }

    for (int ch = 0; ch < 2; ++ch)
        for (int n = 0; n < out.getNumSamples(); ++n)
            ASSERT_EQ (out.getSample (ch, n), expected.getSample (ch, n)) << "sample " << n;
}

TEST_F (HostConformance, MonoAndStereoLayoutsOnly)
{
    using Set = juce::AudioChannelSet;

    // An input set, an output set and whether the plug-in must accept the pair.
    struct LayoutCase { Set in, out; bool accepted; };
    // Only matching mono or stereo pairs are accepted; mixed widths and LCR are refused.
    const LayoutCase cases[] { { Set::mono(), Set::mono(), true }, { Set::stereo(), Set::stereo(), true },
                               { Set::mono(), Set::stereo(), false }, { Set::stereo(), Set::mono(), false },
                               { Set::createLCR(), Set::createLCR(), false } };

    auto plugin = createPlugin (rate, 256);
    ASSERT_NE (plugin, nullptr);

    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (plugin->checkBusesLayoutSupported (layout), c.accepted)
            << c.in.getDescription() << " in, " << c.out.getDescription() << " out";
    }

    // Mono runs through the compressor with the same latency.
    juce::AudioProcessor::BusesLayout mono;
    mono.inputBuses.add (Set::mono());
    mono.outputBuses.add (Set::mono());
    // The layout changes before prepare, so the instance is prepared for one channel.
    ASSERT_TRUE (plugin->setBusesLayout (mono));
    prepare (*plugin, rate, 256);
    ASSERT_EQ (plugin->getTotalNumInputChannels(), 1);

    auto buffer = makeImpulse (1, 600, 0.5f, 0.0f);
    processInBlocks (*plugin, buffer, 256);
    // The same 184-sample delay as stereo at 44.1 kHz.
    EXPECT_EQ (peakIndex (buffer, 0), 184);
}

TEST_F (HostConformance, SuspendAndResumeAtAnotherRateReportsItsLatency)
{
    auto plugin = createPlugin (rate, 256);
    ASSERT_NE (plugin, nullptr);

    // The order 44.1k, 96k, 48k, 192k makes each prepare switch between the two latencies, 184 and
    // 8.
    for (auto [sampleRate, latency] : { std::pair { 44100.0, 184 }, { 96000.0, 8 }, { 48000.0, 184 }, { 192000.0, 8 } })
    {
        SCOPED_TRACE (sampleRate);
        prepare (*plugin, sampleRate, 256);
        EXPECT_EQ (plugin->getLatencySamples(), latency);

        // Room for the delayed impulse plus 400 samples after it.
        auto buffer = makeImpulse (2, latency + 400, 0.5f, 0.25f);
        processInBlocks (*plugin, buffer, 256);
        EXPECT_EQ (peakIndex (buffer, 0), latency);
        EXPECT_EQ (peakIndex (buffer, 1), latency);

        // Resources are released before the next prepare, in the suspend-and-resume order a host
        // uses.
        plugin->releaseResources();
    }
}

TEST_F (HostConformance, ParametersSetFromAnotherThreadArrive)
{
    auto plugin = createPlugin (rate, 256);
    ASSERT_NE (plugin, nullptr);
    prepare (*plugin, rate, 256);

    auto* threshold = findParameter (*plugin, "Threshold");
    auto* outGain = findParameter (*plugin, "Out Gain");
    ASSERT_NE (threshold, nullptr);
    ASSERT_NE (outGain, nullptr);

    std::atomic<bool> stop { false };

    // Processes blocks of silence without pause until stop is set, so the writes below overlap
    // processing.
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> block (2, 256);
        juce::MidiBuffer midi;

        while (! stop)
        {
            block.clear();
            plugin->processBlock (block, midi);
        }
    });

    // 101 steps, i = 0..100: threshold rising to position 1.0 and out gain falling to 0.0.
    std::thread automation ([&]
    {
        for (int i = 0; i <= 100; ++i)
        {
            threshold->setValueNotifyingHost ((float) i / 100.0f);
            outGain->setValueNotifyingHost (1.0f - (float) i / 100.0f);
        }
    });

    // Audio stops only after every write; flushing and pumping then let the last values settle
    // before the state is read.
    automation.join();
    stop = true;
    audio.join();
    flushParameters (*plugin);
    pumpMessages();

    // The last values sent: threshold at position 1 (inverted: -50 dB), out gain at 0.
    juce::MemoryBlock state;
    plugin->getStateInformation (state);
    // The host's state is XML whose IComponent child holds the plug-in's own block as base64; that
    // block is decoded and parsed in turn.
    const auto host = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    ASSERT_NE (host, nullptr);
    juce::MemoryBlock component;
    component.fromBase64Encoding (host->getChildByName ("IComponent")->getAllSubText());
    const auto xml = juce::AudioProcessor::getXmlFromBinary (component.getData(), (int) component.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("thresholdParam"), "-50.0");
    // Out gain is linear over -20..+20 dB, so position 0 shows -20.0.
    EXPECT_EQ (xml->getStringAttribute ("outGainParam"), "-20.0");
}

//==============================================================================
class FirstStart : public HostTest {};

TEST_F (FirstStart, WritesTheDefaultSettings)
{
    // No maker folder exists beforehand, so the files checked below come from creating the first
    // instance.
    ASSERT_FALSE (makerFolder().exists());

    {
        // Scoped so the instance is destroyed before the files are read.
        auto plugin = createPlugin();
        ASSERT_NE (plugin, nullptr);
    }

    EXPECT_TRUE (makerFolder().getChildFile ("global.conf").existsAsFile());

    const auto settings = juce::parseXML (makerFolder().getChildFile ("NVQ Quelmont.conf"));
    ASSERT_NE (settings, nullptr);
    EXPECT_EQ (settings->getTagName(), "Corvanel");

    auto* rendering = settings->getChildByName ("rendering");
    ASSERT_NE (rendering, nullptr);
    EXPECT_EQ (rendering->getStringAttribute ("always_highest_quality"), "no");

    auto* onLoad = settings->getChildByName ("on_load");
    ASSERT_NE (onLoad, nullptr);
    EXPECT_EQ (onLoad->getStringAttribute ("AAX_stepped_force_old_behavior"), "0");
    EXPECT_EQ (onLoad->getStringAttribute ("AAX_useLegacyPluginID"), "0");

    auto* snap = settings->getChildByName ("snap");
    ASSERT_NE (snap, nullptr);

    // Stops are stored as a list of display texts; ranges come out one step at a time.
    auto steps = [] (int from, int to, int step, int decimals)
    {
        juce::StringArray texts;

        for (int v = from; v <= to; v += step)
            texts.add (decimals == 0 ? juce::String (v) : juce::String ((double) v, decimals));

        return texts.joinIntoString (",");
    };

    const std::pair<const char*, juce::String> stops[] {
        { "thresholdParam", steps (-50, 0, 1, 1) },
        { "ratioParam", "1.1,1.2,1.3,1.4,1.5,1.7,2.0,2.5,3.0,4.0,5.0,7.0" },
        // The table's 0.01 lies below the 0.02 ms minimum: stops stay inside the range.
        { "attackParam", "0.02,0.02,0.02,0.05,0.10,0.50,1.0,2.0,3.0,4.0,5.0,6.0,7.0,8.0,10,12,15,18,20,"
                         "25,30,35,40,50,60,80,100,150,180,200,250" },
        { "dryWetParam", steps (0, 100, 2, 1) },
        { "keyHPFrequencyParam", "25,40,80,100,120,150,180,200,250,300,400,500" },
        { "keyStereoDiffParam", steps (0, 100, 5, 0) } };

    for (const auto& [id, list] : stops)
        EXPECT_EQ (snap->getStringAttribute (id), list) << id;
}

} // namespace
} // namespace quelmont::host
