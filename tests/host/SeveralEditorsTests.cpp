#include "HostedPlugin.h"
#include "XScreen.h"

#include <algorithm>
#include <array>

namespace quelmont::host
{
namespace
{

//==============================================================================
// Several instances of the VST3 with their editors open in one host, which hands every
// editor the same run loop, as JUCE's hosting does on Linux (and Carla and Ardour do).
// Each editor's frames run on the host's message loop through that run loop; closing
// one editor must leave the others running, whatever the order.

constexpr double sampleRate = 44100.0;
constexpr int blockSize = 512;

// Areas of the editor at 100 %, toolbar included.
const juce::Rectangle<int> thresholdKnob (146, 61, 70, 91);   // knob with its value box
const juce::Rectangle<int> meterBar (464, 48, 82, 238);
const juce::Point<int> bypassButton (684, 266);

/** One instance with its editor on the screen. */
struct ShownInstance
{
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    std::unique_ptr<juce::AudioProcessorEditor> editor;

    std::vector<juce::uint32> grab (juce::Rectangle<int> area) const
    {
        return grabScreen (area + editor->getScreenPosition());
    }
};

/** Opens the instance's editor in one of the screen's rows, as a host window. */
void openEditor (ShownInstance& shown, int row)
{
    shown.editor = openEditorWindow (*shown.plugin, { 0, row * 330 });
}

/** A new instance set to compress a loud tone hard, with its editor open in the row. */
ShownInstance show (int row)
{
    ShownInstance shown;
    shown.plugin = createPlugin (sampleRate, blockSize);

    if (shown.plugin == nullptr)
        return shown;

    prepare (*shown.plugin, sampleRate, blockSize);
    setParameterText (*shown.plugin, "Threshold", "-30.0");
    setParameterText (*shown.plugin, "Ratio", "4.0");
    openEditor (shown, row);
    return shown;
}

/** Waits until the editors have drawn their first frames and stay the same. */
bool settle (std::initializer_list<const ShownInstance*> instances)
{
    juce::Rectangle<int> area;

    for (auto* shown : instances)
        area = area.getUnion (shown->editor->getScreenBounds());

    return waitUntilStill (area);
}

/** Whether the editor's threshold knob comes to show a value the host sets, which
    needs its frames to run and its window to be painted. */
bool knobFollowsHost (ShownInstance& shown)
{
    const auto before = shown.grab (thresholdKnob);
    const auto* threshold = findParameter (*shown.plugin, "Threshold");

    if (threshold == nullptr)
        return false;

    setParameterText (*shown.plugin, "Threshold", threshold->getCurrentValueAsText() == "-40.0" ? "-10.0" : "-40.0");
    return pumpUntil ([&] { return shown.grab (thresholdKnob) != before; });
}

/** Whether the editor's meter comes to show the reduction of a loud tone that the host
    plays through the instance. */
bool meterFollowsTone (ShownInstance& shown)
{
    constexpr int fullBar = 30 * 20;

    if (countMeterBlue (shown.grab (meterBar)) >= fullBar)
        return false;   // it would show the tone before it plays

    juce::AudioBuffer<float> block (2, blockSize);
    Tone tone (220.0, sampleRate, 0.9);
    juce::MidiBuffer midi;

    return pumpUntil ([&]
    {
        tone.fill (block);
        shown.plugin->processBlock (block, midi);
        return countMeterBlue (shown.grab (meterBar)) >= fullBar;
    });
}

/** Whether a click on the editor's BYPASS switch reaches the host. */
bool clickReachesHost (ShownInstance& shown)
{
    const auto* bypass = shown.plugin->getBypassParameter();

    if (bypass == nullptr || bypass->getValue() >= 0.5f || ! clickAt (shown.editor->getScreenPosition() + bypassButton))
        return false;

    return pumpUntil ([&] { return bypass->getValue() >= 0.5f; });
}

class SeveralEditors : public HostTest {};

/** Two instances with their editors drawn and still. */
class TwoEditors : public SeveralEditors
{
protected:
    void SetUp() override
    {
        SeveralEditors::SetUp();
        first = show (0);
        second = show (1);
        ASSERT_NE (first.editor, nullptr);
        ASSERT_NE (second.editor, nullptr);
        ASSERT_TRUE (settle ({ &first, &second }));
    }

    void TearDown() override
    {
        // Each editor before its instance, all before the home folder goes.
        for (auto* shown : { &first, &second })
        {
            shown->editor.reset();
            shown->plugin.reset();
        }

        SeveralEditors::TearDown();
    }

    ShownInstance first, second;
};

TEST_F (TwoEditors, ClosingOneLeavesTheOtherRunning)
{
    second.editor.reset();

    EXPECT_TRUE (knobFollowsHost (first));
    EXPECT_TRUE (meterFollowsTone (first));
    EXPECT_TRUE (clickReachesHost (first));
}

TEST_F (SeveralEditors, ClosedInEveryOrderTheRestKeepRunning)
{
    std::array<int, 3> order { 0, 1, 2 };

    do
    {
        SCOPED_TRACE ("closed in the order " + juce::String (order[0]) + juce::String (order[1]) + juce::String (order[2]));

        std::array<ShownInstance, 3> shown { show (0), show (1), show (2) };

        for (auto& s : shown)
            ASSERT_NE (s.editor, nullptr);

        ASSERT_TRUE (settle ({ &shown[0], &shown[1], &shown[2] }));

        for (size_t closed = 0; closed < order.size(); ++closed)
        {
            shown[(size_t) order[closed]].editor.reset();

            for (auto open = closed + 1; open < order.size(); ++open)
                EXPECT_TRUE (knobFollowsHost (shown[(size_t) order[open]]))
                    << "editor " << order[open] << " after closing " << closed + 1;
        }
    }
    while (std::next_permutation (order.begin(), order.end()));
}

TEST_F (TwoEditors, InstanceRemovedWithItsEditorOpenLeavesTheOtherRunning)
{
    // The host removes the instance: its editor first, then the instance, with no
    // message in between.
    second.editor.reset();
    second.plugin.reset();

    EXPECT_TRUE (knobFollowsHost (first));
    EXPECT_TRUE (meterFollowsTone (first));
}

TEST_F (TwoEditors, OpenedAgainAfterAllWereClosedTheyRun)
{
    second.editor.reset();
    first.editor.reset();
    pumpMessages();

    openEditor (second, 1);
    openEditor (first, 0);
    ASSERT_NE (first.editor, nullptr);
    ASSERT_NE (second.editor, nullptr);
    ASSERT_TRUE (settle ({ &first, &second }));

    EXPECT_TRUE (knobFollowsHost (first));
    EXPECT_TRUE (knobFollowsHost (second));
    EXPECT_TRUE (meterFollowsTone (second));
}

} // namespace
} // namespace quelmont::host
