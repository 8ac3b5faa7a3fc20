#include "HostedPlugin.h"

using namespace quelmont::host;

//==============================================================================
// The editor the VST3 shows a host: the editor base at 400 x 300 times the stored
// UI scale, with a toolbar of 28, 35 or 42 pixels above it.
TEST_F (HostTest, HostOpensTheEditorBaseAtTheStoredScale)
{
    auto plugin = createPlugin();
    ASSERT_NE (plugin, nullptr);

    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (editor->getWidth(), 400);
        EXPECT_EQ (editor->getHeight(), 328);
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
    EXPECT_EQ (editor->getWidth(), 600);
    EXPECT_EQ (editor->getHeight(), 492);
}
