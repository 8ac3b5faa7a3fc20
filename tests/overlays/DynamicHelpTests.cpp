// The help layer: when its bubble shows and hides as the mouse moves, rests and
// clicks, what it shows for every key the editors register, and where the bubble
// goes on the screen.

#include "overlays/DynamicHelpOverlay.h"

#include <gtest/gtest.h>

#include <cmath>

using quelmont::DynamicHelpOverlay;
using quelmont::DynamicHelpTip;

namespace
{
    /** A help layer whose mouse and window the test moves. */
    class ScriptedHelpLayer : public DynamicHelpOverlay
    {
    public:
        // Starts focused, with no click, wheel move or held button, at (700, 300), which lies
        // right of every zone the fixture adds, so the layer begins with nothing hovered.
        Pointer pointer { true, 0, 0, { 700, 300 }, false };

        /** Runs ticks with the pointer as it is; true when the bubble is up after them. */
        bool tick (int count = 1)
        {
            // The timer is stopped in SetUp, so each call here stands for one timer period and is
            // the only thing that moves the layer's state on.
            for (int i = 0; i < count; ++i)
                timerCallback();

            // Only the state after the last tick is reported; a bubble that showed and hid again
            // within the run goes unseen.
            return getTip().isVisible();
        }

        void moveTo (juce::Point<int> p)    { pointer.position = p; }

    protected:
        // The layer takes its mouse, focus and button state from here instead of the real desktop,
        // so the tests decide what it sees.
        Pointer readPointer() const override    { return pointer; }
    };

    class HelpLayer : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The same 734 x 308 size as editorWindow in the placement cases and the first sizing
            // case.
            window.setBounds (100, 100, 734, 308);
            window.addChildComponent (layer);
            layer.setBounds (window.getLocalBounds());
            // Without this the real timer could tick between the test's own calls and shift every
            // count below.
            layer.stopTimer();      // the test ticks it

            // Zones are indexed in the order they are added: threshold 0, ratio 1, knee 2,
            // noSuchKey 3, as the getShownZone checks show.
            layer.addHelpZone ({ 10, 40, 100, 100 }, "threshold", -1, 0);
            layer.addHelpZone ({ 200, 40, 100, 100 }, "ratio", -1, 0);
            layer.addHelpZone ({ 250, 40, 100, 100 }, "knee", -1, 0);      // under "ratio" on its left half
            layer.addHelpZone ({ 400, 40, 100, 100 }, "noSuchKey", -1, 0);

            // Away from every zone long enough for the full dwell to apply.
            layer.tick (4);
        }

        // Declared first, so JUCE is set up before the components are made and torn down after
        // they are gone.
        const juce::ScopedJuceInitialiser_GUI gui;
        juce::Component window;
        ScriptedHelpLayer layer;
    };

    // Each point against the zones: (50, 80) lies in threshold only, (220, 80) in ratio only,
    // (260, 80) in both ratio and knee, (320, 80) in knee only, (450, 80) in noSuchKey, and (600,
    // 250) in none.
    constexpr juce::Point<int> inThreshold { 50, 80 }, inRatio { 220, 80 }, inRatioAndKnee { 260, 80 },
                               inKneeOnly { 320, 80 }, inNoHelp { 450, 80 }, nowhere { 600, 250 };
}

//==============================================================================
TEST_F (HelpLayer, BubbleShowsAfterTheMouseRestsOverAZone)
{
    layer.moveTo (inThreshold);

    // From rest, the first six ticks over the zone keep the bubble hidden and the seventh shows
    // it, so seven ticks is the dwell the later tests use.
    for (int i = 0; i < 6; ++i)
        EXPECT_FALSE (layer.tick()) << "tick " << i;

    EXPECT_TRUE (layer.tick());
    EXPECT_EQ (layer.getShownZone(), 0);
    // The title and text come from the help table for the zone's key, not from the key itself.
    EXPECT_EQ (layer.getTip().getTitle(), "Threshold");
    EXPECT_TRUE (layer.getTip().getText().contains ("RMS"));
}

TEST_F (HelpLayer, MovingToAnotherZoneSwitchesAtOnceAndOverlapsGoToTheEarlierZone)
{
    layer.moveTo (inThreshold);
    ASSERT_TRUE (layer.tick (7));

    // (260, 80) lies in both ratio and knee; ratio was added first, so its help shows, on the
    // first tick, because a bubble is already up.
    layer.moveTo (inRatioAndKnee);
    EXPECT_TRUE (layer.tick());
    EXPECT_EQ (layer.getTip().getTitle(), "Ratio");

    layer.moveTo (inKneeOnly);
    EXPECT_TRUE (layer.tick());
    EXPECT_EQ (layer.getTip().getTitle(), "Soft Knee");
}

TEST_F (HelpLayer, ZoneWithoutHelpShowsNothing)
{
    layer.moveTo (inNoHelp);
    // Twenty ticks is far past the seven-tick dwell, so the missing entry, not the timing, keeps
    // the bubble down.
    EXPECT_FALSE (layer.tick (20));
    EXPECT_TRUE (layer.findHelp ("noSuchKey").title.isEmpty());
}

TEST_F (HelpLayer, ClickOrWheelHidesTheBubbleUntilTheMouseMovesOn)
{
    // Each round raises one counter by one, standing for a click or a wheel move; the counters
    // keep their values across rounds.
    for (auto* counter : { &layer.pointer.clickCount, &layer.pointer.wheelCount })
    {
        layer.moveTo (inThreshold);
        layer.tick (7);
        ASSERT_TRUE (layer.getTip().isVisible());

        ++*counter;
        EXPECT_FALSE (layer.tick());
        EXPECT_FALSE (layer.tick (20));     // the mouse stays in the zone

        // Leaving and coming back brings it back after the usual rest.
        layer.moveTo (nowhere);
        // Four ticks away, as in SetUp, bring back the full dwell.
        layer.tick (4);
        layer.moveTo (inThreshold);
        EXPECT_FALSE (layer.tick (6));
        EXPECT_TRUE (layer.tick());

        // Back to rest, so the second round starts as the first did.
        layer.moveTo (nowhere);
        layer.tick (4);
    }
}

TEST_F (HelpLayer, DraggingIntoAZoneHidesTheBubbleUntilTheButtonIsLetGo)
{
    layer.moveTo (inThreshold);
    ASSERT_TRUE (layer.tick (7));

    // The button goes down while the bubble is up, and the pointer then moves into another zone.
    layer.pointer.buttonDown = true;
    layer.moveTo (inRatio);
    EXPECT_FALSE (layer.tick());
    // While the button is held, no zone counts as hovered, and the shown zone is cleared as well.
    EXPECT_EQ (layer.getHoveredZone(), -1);
    EXPECT_EQ (layer.getShownZone(), -1);

    layer.pointer.buttonDown = false;
    layer.moveTo (inRatio + juce::Point<int> (1, 0));
    EXPECT_TRUE (layer.tick());     // right after a bubble went away, at once
    EXPECT_EQ (layer.getTip().getTitle(), "Ratio");
}

TEST_F (HelpLayer, LosingTheFocusHidesTheBubble)
{
    layer.moveTo (inThreshold);
    ASSERT_TRUE (layer.tick (7));

    // Losing the focus alone is enough, with the pointer still in the zone.
    layer.pointer.windowHasFocus = false;
    EXPECT_FALSE (layer.tick());
    EXPECT_EQ (layer.getHoveredZone(), -1);
    EXPECT_EQ (layer.getShownZone(), -1);
}

TEST_F (HelpLayer, ZonesRebuiltFewerForgetTheVanishedZone)
{
    layer.moveTo (inRatio);
    ASSERT_TRUE (layer.tick (7));
    ASSERT_EQ (layer.getShownZone(), 1);

    // Once the zones are rebuilt with threshold only, index 1 no longer exists, and the pointer
    // still rests at (220, 80), which now lies in no zone.
    layer.clearHelpZones();
    layer.addHelpZone ({ 10, 40, 100, 100 }, "threshold", -1, 0);
    layer.showHelpFor();

    EXPECT_FALSE (layer.tick());
    EXPECT_EQ (layer.getHoveredZone(), -1);
    EXPECT_EQ (layer.getShownZone(), -1);

    layer.moveTo (inThreshold);
    EXPECT_TRUE (layer.tick (7));
    EXPECT_EQ (layer.getTip().getTitle(), "Threshold");
}

//==============================================================================
TEST_F (HelpLayer, EveryKeyTheEditorsRegisterHasATitleAndAText)
{
    const char* const keys[] =
    {
        // the toolbar's
        "undoRedo", "presetManagement", "abStates", "settings", "veEdition", "help",
        // the compressor's
        "releaseState", "threshold", "ratio", "peakCrest", "knee", "makeup", "dryMix", "dryWet",
        "outGain", "attack", "releasePeak", "releaseRMS", "scHPSlope", "scHPFreq", "scStereoDiff",
        "bypass", "delta", "quality", "gainReduction", "lowRelaxDisplay", "stereoSensitivityDisplay",
        "stereoMode",
        // shown by no zone, but there
        "fullEdition",
    };

    for (const auto* key : keys)
    {
        const auto entry = layer.findHelp (key);
        EXPECT_FALSE (entry.title.isEmpty()) << key;
        // Forty characters after trimming rules out empty or near-empty texts.
        EXPECT_GE (entry.text.trim().length(), 40) << key;
        EXPECT_NE (entry.title, "Warning: Missing headline") << key;
    }

    EXPECT_EQ (layer.findHelp ("releaseState").title, "Release state indicators");
    EXPECT_EQ (layer.findHelp ("veEdition").title, "Velloran's Edition");
    // An empty key finds no entry, as the unknown key did.
    EXPECT_TRUE (layer.findHelp ("").title.isEmpty());
}

//==============================================================================
TEST_F (HelpLayer, BubbleIsSizedFromTheLayerWidthAndTheScale)
{
    // Worked from the numbers: fieldX is margin plus pad (14 + 9 = 23, 21 + 14 = 35) and
    // fieldWidth is bodyWidth less two pads (305 - 18 = 287, 540 - 27 = 513); the layer at 1.5 is
    // 734 x 1.5 = 1101 wide.
    struct Case { float scale; int layerWidth, maxWidth, fieldX, fieldY, fieldWidth, bodyWidth, margin, fontHeight; };

    for (const auto& c : { Case { 1.0f, 734, 305, 23, 52, 287, 305, 14, 14 },
                           Case { 1.5f, 1101, 360, 35, 78, 513, 540, 21, 21 } })
    {
        // 462 is 308 x 1.5; the height stays the same in both rounds.
        window.setSize (c.layerWidth, 462);
        layer.setBounds (window.getLocalBounds());
        layer.setScale (c.scale);
        EXPECT_EQ (layer.getTip().getMaxWidth(), c.maxWidth);

        layer.moveTo (inThreshold + juce::Point<int> ((int) c.scale, 0));
        ASSERT_TRUE (layer.tick (7));

        auto& tip = layer.getTip();
        const auto& field = tip.getTextField();
        EXPECT_EQ (field.getPosition(), juce::Point<int> (c.fieldX, c.fieldY)) << c.scale;
        EXPECT_EQ (field.getWidth(), c.fieldWidth) << c.scale;
        EXPECT_EQ (field.getHeight(), field.getTextHeight() + 2) << c.scale;
        EXPECT_FLOAT_EQ (field.getFont().getHeight(), (float) c.fontHeight) << c.scale;

        // Rounded half up: 9 at 1.0, and 13.5 becomes 14 at 1.5.
        const auto pad = (int) std::floor (9.0f * c.scale + 0.5f);
        // The title row, the text field and three pads; at 1.0 that is 20 + the field height + 27.
        const auto bodyHeight = (int) std::floor (20.0f * c.scale + 0.5f) + field.getHeight() + 3 * pad;
        EXPECT_EQ (tip.getWidth(), c.bodyWidth + 2 * c.margin) << c.scale;
        EXPECT_EQ (tip.getHeight(), bodyHeight + 2 * c.margin) << c.scale;

        // Back to rest, so the next round's seven ticks start from the full dwell.
        layer.moveTo (nowhere);
        layer.tick (4);
    }
}

//==============================================================================
namespace
{
    // One placement: the zone in layer coordinates, the side code, the scale, where the layer sits
    // on the screen, the bounds expected back in layer coordinates, and the expected shift.
    struct PlaceCase
    {
        const char* name;
        juce::Rectangle<int> zone;
        // The cases use 0 for below, 1 for left, 2 for above, 3 for right, 4 for below the centre
        // line, and -1 to let place choose.
        int side;
        float scale;
        juce::Point<int> layerOnScreen;
        juce::Rectangle<int> expected;
        // Empty when the first choice fits; in every case here it equals how far that first choice
        // ran off the screen.
        juce::Point<int> shift;
    };

    // Lets gtest print a case by its name.
    void PrintTo (const PlaceCase& c, std::ostream* os)     { *os << c.name; }

    class Placement : public ::testing::TestWithParam<PlaceCase> {};

    const juce::Rectangle<int> editorWindow { 0, 0, 734, 308 };
    const juce::Rectangle<int> zone { 300, 100, 40, 20 };      // a 200 x 80 bubble in each case
}

TEST_P (Placement, FollowsTheSideRulesAndStaysOnTheScreen)
{
    const auto& c = GetParam();
    // Side by side, with the second one shorter; together they span x 0 to 3200.
    const juce::Array<juce::Rectangle<int>> displays { juce::Rectangle<int> (0, 0, 1920, 1080),
                                                       juce::Rectangle<int> (1920, 0, 1280, 1024) };
    // The bubble's 200 x 80 size is passed in directly, so no tip component is involved.
    const auto placed = DynamicHelpTip::place (c.zone, c.side, 200, 80, c.scale, c.layerOnScreen, editorWindow, displays);

    EXPECT_EQ (placed.bounds, c.expected);
    EXPECT_EQ (placed.shift, c.shift);
}

// Worked at gap 14: below is the zone's bottom 120 + 14 = 134 and left is 300 - 14 - 200 = 86,
// both centred on the zone (320 - 100 = 220, 110 - 40 = 70). At 1.5 the gap is 21, giving 141.
// belowFlipsUp would reach 900 + 134 + 80 = 1114 on the screen, 34 past 1080, hence its shift.
// leftFlipsRight would start at -200 + 86 = -114, hence 114. acrossDisplays spans 1854 to 2054,
// inside the two displays together.
INSTANTIATE_TEST_SUITE_P (Sides, Placement, ::testing::Values (
    // gap 14 at 1.0: below, left, above, right and below the centre line
    PlaceCase { "below",          zone, 0, 1.0f, { 100, 100 }, { 220, 134, 200, 80 }, {} },
    PlaceCase { "left",           zone, 1, 1.0f, { 100, 100 }, { 86, 70, 200, 80 }, {} },
    PlaceCase { "above",          zone, 2, 1.0f, { 100, 100 }, { 220, 7, 200, 80 }, {} },
    PlaceCase { "right",          zone, 3, 1.0f, { 100, 100 }, { 354, 70, 200, 80 }, {} },
    PlaceCase { "belowCentre",    zone, 4, 1.0f, { 100, 100 }, { 220, 124, 200, 80 }, {} },
    PlaceCase { "belowAt150",     zone, 0, 1.5f, { 100, 100 }, { 220, 141, 200, 80 }, {} },
    // automatic: the outer side near the window's left and right edges, else by half
    PlaceCase { "autoLeftEdge",   { 100, 100, 40, 20 }, -1, 1.0f, { 500, 100 }, { -114, 70, 200, 80 }, {} },
    PlaceCase { "autoRightEdge",  { 610, 100, 40, 20 }, -1, 1.0f, { 100, 100 }, { 664, 70, 200, 80 }, {} },
    PlaceCase { "autoUpperHalf",  { 300, 100, 40, 20 }, -1, 1.0f, { 100, 100 }, { 220, 7, 200, 80 }, {} },
    PlaceCase { "autoLowerHalf",  { 300, 200, 40, 20 }, -1, 1.0f, { 100, 100 }, { 220, 234, 200, 80 }, {} },
    // off the screen: right flips to left, below flips above, above moves along
    PlaceCase { "rightFlipsLeft", { 610, 100, 40, 20 }, 3, 1.0f, { 2500, 100 }, { 396, 70, 200, 80 }, { -164, 0 } },
    PlaceCase { "leftFlipsRight", zone, 1, 1.0f, { -200, 100 }, { 354, 70, 200, 80 }, { 114, 0 } },
    PlaceCase { "belowFlipsUp",   zone, 0, 1.0f, { 100, 900 }, { 220, 7, 200, 80 }, { 0, -34 } },
    PlaceCase { "aboveMovesRight",zone, 2, 1.0f, { -250, 300 }, { 250, 7, 200, 80 }, { 30, 0 } },
    // across the two displays it needs no move
    PlaceCase { "acrossDisplays", zone, 3, 1.0f, { 1500, 100 }, { 354, 70, 200, 80 }, {} }),
    [] (const auto& caseInfo) { return std::string (caseInfo.param.name); });
