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

    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    editor->setTopLeftPosition (0, 0);
    editor->addToDesktop (0);
    editor->setVisible (true);

    juce::AudioBuffer<float> block (2, blockSize);
    Tone tone (220.0, sampleRate, 0.9);

    // Two seconds of a loud 220 Hz tone, the host's message loop running between blocks.
    for (int round = 0; round < 170; ++round)
    {
        tone.fill (block);
        juce::MidiBuffer midi;
        plugin->processBlock (block, midi);
        pumpMessages();
    }

    const auto screen = editor->getScreenBounds();
    ASSERT_EQ (screen.getWidth(), 734);
    const auto pixels = grabScreen (screen);
    ASSERT_EQ (pixels.size(), (size_t) (734 * 308));

    quelmont::testing::savePictureIfAsked (quelmont::testing::XServerProbe().grabScreen (screen), "hosted_editor.png");

    // The meter display's bar, toolbar included.
    const juce::Rectangle<int> meter (464, 48, 82, 238);
    std::vector<juce::uint32> meterPixels;

    for (int y = meter.getY(); y < meter.getBottom(); ++y)
        for (int x = meter.getX(); x < meter.getRight(); ++x)
            meterPixels.push_back (pixels[(size_t) (y * 734 + x)]);

    EXPECT_GT (countMeterBlue (meterPixels), 30 * 20);

    editor.reset();
    plugin->releaseResources();
}
