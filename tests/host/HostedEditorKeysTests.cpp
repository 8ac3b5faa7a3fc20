#include "HostedPlugin.h"
#include "XScreen.h"

#include "../common/EditorMouseSteps.h"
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

using testing::thresholdBox;
using testing::thresholdDigit;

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

//==============================================================================
// Five values typed into the threshold's box in a row, each opened with a click and
// ended with Return, after one of the things a user does in the editor; the host's
// window takes the keys back after that, as one that keeps them does, just as the
// user's first click lands. Then, with a box left open there, the user goes to a second
// editor, of another instance in a window of its own: its clicks and entries take
// effect there. Nothing the first editor leaves behind takes the keys or the clicks of
// either.

const juce::Point<int> bypassButton (684, 266);     // the BYPASS switch at 100 %

/** An instance with its editor open inside a host's window of its own that keeps the
    keys, in a row of the screen, worked as a user does. */
class EditorInKeepingWindow : public testing::EditorOnScreen
{
public:
    explicit EditorInKeepingWindow (int row)
        : position (0, row * 330),
          hostWindow (734, 308, position.x, position.y),
          plugin (createPlugin())
    {
        if (plugin == nullptr)
            return;

        prepare (*plugin, 44100.0, 512);
        editor.reset (plugin->createEditorIfNeeded());

        if (editor != nullptr)
        {
            editor->setTopLeftPosition (0, 0);
            editor->addToDesktop (0, hostWindow.getNativeHandle());
            editor->setVisible (true);
        }
    }

    bool isOpen() const noexcept    { return editor != nullptr; }

    /** Waits until the editor has drawn and stays the same. */
    bool waitUntilStill()
    {
        return host::waitUntilStill (editor->getLocalBounds() + position);
    }

    bool isBypassed() const
    {
        const auto* bypass = plugin->getBypassParameter();
        return bypass != nullptr && bypass->getValue() >= 0.5f;
    }

    /** Opens the threshold's box with a click and waits until it shows open. */
    bool openThresholdBox()
    {
        const auto box = thresholdBox + position;
        const auto closed = grabScreen (box);
        return clickAt (position + thresholdDigit) && pumpUntil ([&] { return grabScreen (box) != closed; });
    }

    /** Five values, each typed into the threshold's box that a click opened, and Return;
        whether the host heard each one. The host's window takes the keys back just as
        the first click comes. */
    ::testing::AssertionResult typeFiveEntries()
    {
        const auto* threshold = findParameter (*plugin, "Threshold");
        hostWindow.takeFocus();

        for (int entry = 1; entry <= 5; ++entry)
        {
            const auto value = juce::String (-20 - entry);

            if (threshold == nullptr || ! openThresholdBox())
                return ::testing::AssertionFailure() << "entry " << entry << ": no box opened";

            hostWindow.type ((value + "\n").toStdString());

            if (! pumpUntil ([&] { return threshold->getCurrentValueAsText() == value + ".0"; }))
                return ::testing::AssertionFailure() << "entry " << entry << ": " << threshold->getCurrentValueAsText();
        }

        return ::testing::AssertionSuccess();
    }

    // At the host window's top left. JUCE's own idea of where an editor inside another
    // program's window lies follows the window it last looked at, which may be the other
    // editor's host window.
    juce::Point<int> getEditorPosition() override       { return position; }

    void clickOnScreen (juce::Point<int> at, int button) override
    {
        if (button == 3)
            rightClickAt (at);
        else
            clickAt (at);
    }

    bool runUntil (const std::function<bool()>& condition) override     { return pumpUntil (condition); }

    const juce::Point<int> position;
    testing::ForeignFocusedWindow hostWindow;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

class HostedValueBoxKeys : public HostTest,
                           public ::testing::WithParamInterface<testing::EditorActions>
{
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        first = std::make_unique<EditorInKeepingWindow> (0);
        ASSERT_TRUE (first->isOpen());
        ASSERT_TRUE (first->waitUntilStill());
        second = std::make_unique<EditorInKeepingWindow> (1);
        ASSERT_TRUE (second->isOpen());
        ASSERT_TRUE (second->waitUntilStill());
    }

    void TearDown() override
    {
        second.reset();
        first.reset();
        HostTest::TearDown();
    }

    std::unique_ptr<EditorInKeepingWindow> first, second;
};

TEST_P (HostedValueBoxKeys, TakeFiveEntriesInARowAfterwardsAndSoDoesASecondEditor)
{
    for (const auto& step : GetParam().steps)
        ASSERT_TRUE (first->perform (step));

    ASSERT_TRUE (first->waitUntilStill());
    EXPECT_TRUE (first->typeFiveEntries());

    ASSERT_TRUE (first->openThresholdBox());
    ASSERT_TRUE (clickAt (second->position + bypassButton));
    EXPECT_TRUE (pumpUntil ([this] { return second->isBypassed(); }));
    EXPECT_FALSE (first->isBypassed());

    EXPECT_TRUE (second->typeFiveEntries());
    EXPECT_EQ (first->hostWindow.countKeyPresses() + second->hostWindow.countKeyPresses(), 0);
}

INSTANTIATE_TEST_SUITE_P (Vst3, HostedValueBoxKeys, ::testing::ValuesIn (testing::actionsBeforeTyping()),
                          [] (const auto& test) { return std::string (test.param.name); });

} // namespace
} // namespace quelmont::host
