#include "HostedPlugin.h"
#include "HostedValues.h"
#include "XScreen.h"

namespace quelmont::host
{
namespace
{

//==============================================================================
// Presets chosen while the VST3's editor is open in the host: by the host, or by the
// user in the editor's toolbar. The host must hold the plug-in's values, have heard
// each change and show the current preset as its program.

// Toolbar buttons of the editor at 100 %.
const juce::Point<int> undoButton (15, 14);
const juce::Point<int> presetUpButton (293, 8);
const juce::Point<int> presetDownButton (293, 19);
const juce::Point<int> switchABButton (337, 14);
const juce::Point<int> copyAToBButton (374, 14);

class EditorOpenInHost : public HostTest
{
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        plugin = createPlugin();
        ASSERT_NE (plugin, nullptr);
        prepare (*plugin, 44100.0, 512);

        editor = openEditorWindow (*plugin);
        ASSERT_NE (editor, nullptr);
        ASSERT_TRUE (waitUntilStill (editor->getScreenBounds()));

        heard = std::make_unique<HeardValues> (*plugin);
    }

    void TearDown() override
    {
        heard.reset();
        editor.reset();
        plugin.reset();
        HostTest::TearDown();
    }

    /** Clicks a toolbar button once the editor has shown the last change (its frames
        enable the buttons), then runs the host's loop until the host holds what the
        condition asks for. */
    bool clickUntil (juce::Point<int> button, const std::function<bool()>& condition)
    {
        return waitUntilStill (editor->getScreenBounds())
            && clickAt (editor->getScreenPosition() + button)
            && pumpUntil (condition);
    }

    bool hostIsAt (const FactoryProgram& program)   { return hostShowsProgram (*plugin, program); }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::unique_ptr<HeardValues> heard;
};

const FactoryProgram defaultProgram { 0, "Default", "0.0", "2.0", "0.0" };
const FactoryProgram masteringTight { 1, "Mastering - Tight", "-25.0", "2.0", "2.0" };

// With an editor open the host's thread is the plug-in's message thread: the host
// holds the values once the host's loop has run once.
TEST_F (EditorOpenInHost, ProgramTheHostChoosesIsToldBackWithinOnePass)
{
    for (const auto& program : factoryPrograms)
    {
        SCOPED_TRACE (program.name);
        const auto before = hostValues (*plugin);
        heard->clear();

        chooseProgramFromHost (*plugin, program.index);
        pumpMessages();

        EXPECT_TRUE (hostShowsProgram (*plugin, program));
        EXPECT_TRUE (hostShowsOwnValues (*plugin));
        EXPECT_TRUE (heard->heardEveryChangeSince (before));
    }
}

TEST_F (EditorOpenInHost, PresetArrowsChooseWhatTheHostShows)
{
    auto before = hostValues (*plugin);
    ASSERT_TRUE (clickUntil (presetDownButton, [&] { return hostIsAt (masteringTight); }));
    EXPECT_TRUE (hostShowsOwnValues (*plugin));
    EXPECT_TRUE (heard->heardEveryChangeSince (before));

    before = hostValues (*plugin);
    heard->clear();
    ASSERT_TRUE (clickUntil (presetUpButton, [&] { return hostIsAt (defaultProgram); }));
    EXPECT_TRUE (hostShowsOwnValues (*plugin));
    EXPECT_TRUE (heard->heardEveryChangeSince (before));
}

TEST_F (EditorOpenInHost, UndoOfAPresetChoiceIsToldToTheHost)
{
    ASSERT_TRUE (clickUntil (presetDownButton, [&] { return hostIsAt (masteringTight); }));

    const auto before = hostValues (*plugin);
    heard->clear();
    ASSERT_TRUE (clickUntil (undoButton, [&] { return hostIsAt (defaultProgram); }));
    EXPECT_TRUE (hostShowsOwnValues (*plugin));
    EXPECT_TRUE (heard->heardEveryChangeSince (before));
}

TEST_F (EditorOpenInHost, ABSwitchIsToldToTheHost)
{
    const auto* threshold = findParameter (*plugin, "Threshold");
    ASSERT_NE (threshold, nullptr);

    // B takes A's values (the copy buttons go off as A and B are the same); then A is
    // moved by the host.
    ASSERT_TRUE (clickAt (editor->getScreenPosition() + copyAToBButton));
    ASSERT_TRUE (waitUntilStill (editor->getScreenBounds()));
    setParameterText (*plugin, "Threshold", "-40.0");
    pumpMessages();

    for (const auto* expected : { "0.0", "-40.0" })
    {
        SCOPED_TRACE (expected);
        const auto before = hostValues (*plugin);
        heard->clear();
        ASSERT_TRUE (clickUntil (switchABButton, [&] { return threshold->getCurrentValueAsText() == expected; }));
        EXPECT_TRUE (hostShowsOwnValues (*plugin));
        EXPECT_TRUE (heard->heardEveryChangeSince (before));
        EXPECT_EQ (findParameter (*plugin, "Program")->getCurrentValueAsText(), "Default");
    }
}

} // namespace
} // namespace quelmont::host
