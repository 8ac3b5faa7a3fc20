#include "HostedPlugin.h"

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
