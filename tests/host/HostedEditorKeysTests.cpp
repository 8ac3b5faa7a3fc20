#include "HostedPlugin.h"
#include "XScreen.h"

#include "../common/ForeignFocusedWindow.h"

namespace quelmont::host
{
namespace
{

//==============================================================================
// The VST3's editor in a host that keeps the keys for its own window around the editor
// and hands none on to it, as Ardour does: a value box opened with a double-click takes
// them while it is open, also after the host took them again, and gives them back to
// the host's window once it closes.

// The threshold's value box ("0.0 dB"), toolbar included, at 100 %, and its first digit:
// a double-click there opens the box, the digit selected.
const juce::Rectangle<int> thresholdBox (155, 133, 52, 16);
const juce::Point<int> thresholdDigit (165, 141);

TEST_F (HostTest, ValueBoxTakesTheKeysFromAHostThatKeepsThem)
{
    testing::ForeignFocusedWindow hostWindow (734, 308);
    auto plugin = createPlugin();
    ASSERT_NE (plugin, nullptr);
    prepare (*plugin, 44100.0, 512);
    const auto* threshold = findParameter (*plugin, "Threshold");
    ASSERT_NE (threshold, nullptr);

    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    editor->setTopLeftPosition (0, 0);
    editor->addToDesktop (0, hostWindow.getNativeHandle());
    editor->setVisible (true);
    ASSERT_TRUE (waitUntilStill (editor->getScreenBounds()));
    ASSERT_TRUE (hostWindow.hasFocus());

    const auto box = thresholdBox + editor->getScreenPosition();
    const auto closed = grabScreen (box);
    ASSERT_TRUE (clickAt (editor->getScreenPosition() + thresholdDigit, 2));
    ASSERT_TRUE (pumpUntil ([&] { return grabScreen (box) != closed; }));

    hostWindow.takeFocus();
    EXPECT_TRUE (pumpUntil ([&] { return ! hostWindow.hasFocus(); }));

    hostWindow.type ("-10\n");
    EXPECT_TRUE (pumpUntil ([&] { return threshold->getCurrentValueAsText() == "-10.0"; }))
        << threshold->getCurrentValueAsText();
    EXPECT_TRUE (pumpUntil ([&] { return hostWindow.hasFocus(); }));
    EXPECT_EQ (hostWindow.countKeyPresses(), 0);

    editor.reset();
}

} // namespace
} // namespace quelmont::host
