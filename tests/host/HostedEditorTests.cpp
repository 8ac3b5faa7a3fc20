#include "HostedPlugin.h"
#include "XScreen.h"

#include "../common/XServerProbe.h"

using namespace quelmont::host;

//==============================================================================
// The editor the VST3 shows a host: the compressor's editor at one of its three fixed
// sizes (734 x 308, 918 x 385, 1101 x 462, toolbar included) by the stored UI scale.
TEST_F (HostTest, HostOpensTheProductEditorAtTheStoredScale)
{
    auto plugin = createPlugin();
    ASSERT_NE (plugin, nullptr);

    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (editor->getWidth(), 734);
        EXPECT_EQ (editor->getHeight(), 308);
    }

    const auto settings = juce::parseXML (makerFolder().getChildFile ("NVQ Quelmont.conf"));
    ASSERT_NE (settings, nullptr);
    auto* scale = settings->getChildByName ("ui_scale");
    ASSERT_NE (scale, nullptr);
    scale->setAttribute ("scale", "1.5");
    ASSERT_TRUE (settings->writeTo (makerFolder().getChildFile ("NVQ Quelmont.conf")));

    auto second = createPlugin();
    ASSERT_NE (second, nullptr);
    std::unique_ptr<juce::AudioProcessorEditor> editor (second->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 1101);
    EXPECT_EQ (editor->getHeight(), 462);
}

//==============================================================================
// A host playing a loud signal while the editor is open on the screen: the editor's
// frames, paced by its own thread and run by the host's message loop, show the gain
// reduction. The plug-in draws into a window of its own inside the host's, so the
// picture is taken from the X server.
TEST_F (HostTest, EditorOnTheScreenShowsTheReductionOfWhatTheHostPlays)
{
    constexpr double sampleRate = 44100.0;
    constexpr int blockSize = 512;

    auto plugin = createPlugin (sampleRate, blockSize);
    ASSERT_NE (plugin, nullptr);
    prepare (*plugin, sampleRate, blockSize);
    setParameterText (*plugin, "Threshold", "-30.0");
    setParameterText (*plugin, "Ratio", "4.0");

    auto editor = openEditorWindow (*plugin);
    ASSERT_NE (editor, nullptr);

    const auto screen = editor->getScreenBounds();
    ASSERT_EQ (screen.getWidth(), 734);

    // The meter display's bar, toolbar included.
    const juce::Rectangle<int> meter (464, 48, 82, 238);
    const auto meterBlue = [&] { return countMeterBlue (grabScreen (meter + screen.getPosition())); };

    // A loud 220 Hz tone, the host's message loop running between blocks, for two seconds
    // and then until the editor's picture shows the reduction (ten seconds at the most).
    juce::AudioBuffer<float> block (2, blockSize);
    Tone tone (220.0, sampleRate, 0.9);
    int rounds = 0;

    const auto shown = pumpUntil ([&]
    {
        tone.fill (block);
        juce::MidiBuffer midi;
        plugin->processBlock (block, midi);
        return ++rounds >= 170 && meterBlue() > 30 * 20;
    }, 1000);

    quelmont::testing::savePictureIfAsked (quelmont::testing::XServerProbe().grabScreen (screen), "hosted_editor.png");
    EXPECT_TRUE (shown);
    EXPECT_GT (meterBlue(), 30 * 20);

    editor.reset();
    plugin->releaseResources();
}
