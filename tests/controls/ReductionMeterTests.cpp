/*
 * Tests the reduction meter display, the bare meter and its scale. MeterFixture sizes a
 * ReductionMeterDisplay so its meter has a given pixel height at a given scale, and it registers a
 * MessageCounter. messages() pumps the message loop and drains what has arrived, so each check
 * sees only the messages sent since the last call. The display is driven through its setters and a
 * SyntheticMouse, and the tests read back the range index, pixels per dB, offsets and marker
 * state. The Holds and ScaleLabels fixtures test ReductionMeter and ReductionMeterScale alone,
 * through repaint probes and recorded draw calls.
 */
#include "ControlTestSupport.h"
#include "RecordingContext.h"

#include "controls/ReductionMeter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace quelmont::testing;
using quelmont::ReductionMeter;
using quelmont::ReductionMeterDisplay;

namespace
{
    // Records each action message string in the order it arrives.
    struct MessageCounter : juce::ActionListener
    {
        void actionListenerCallback (const juce::String& message) override     { messages.add (message); }
        juce::StringArray messages;
    };

    /** A display whose meter is meterHeight pixels high at the given scale. */
    class MeterFixture : public ::testing::Test
    {
    protected:
        // The width and the extra height scale with s and round to the nearest pixel. At s = 1.25
        // the display is 94 x 369 (55 x 1.25 = 68.75, rounded to 69), which leaves 300 pixels for
        // the meter.
        void build (float s, int meterHeight = 300)
        {
            display.setScale (s);
            display.setBounds (0, 0, (int) (75 * s + 0.5f), meterHeight + (int) (55 * s + 0.5f));
            display.setVisible (true);
            display.addActionListener (&counter);
        }

        juce::StringArray messages()
        {
            // Action messages are delivered asynchronously through the message loop, so they are
            // pumped before being read.
            pumpMessages();
            auto m = counter.messages;
            counter.messages.clear();
            return m;
        }

        // Points 5 pixels inside the meter's top and bottom edges on its centre line; title is 10
        // pixels below the display's top, centred across its width.
        juce::Point<float> upperHalf() const    { auto b = display.getMeter().getBounds(); return { (float) b.getCentreX(), (float) b.getY() + 5.0f }; }
        juce::Point<float> lowerHalf() const    { auto b = display.getMeter().getBounds(); return { (float) b.getCentreX(), (float) b.getBottom() - 5.0f }; }
        juce::Point<float> title() const        { return { (float) display.getWidth() / 2.0f, 10.0f }; }

        // Member order matters: the GUI initialiser is built first, and mouse is built after
        // display, which it refers to.
        const juce::ScopedJuceInitialiser_GUI gui;
        ReductionMeterDisplay display;
        MessageCounter counter;
        SyntheticMouse mouse { display };
    };
}

//==============================================================================
namespace
{
    // pixelsPerDb lists the expected value for each of the seven range indices.
    struct RangeCase { float scale; int mode; std::array<int, 7> pixelsPerDb; };
    void PrintTo (const RangeCase& c, std::ostream* os)   { *os << c.scale << " mode " << c.mode; }
    class RangeTable : public MeterFixture, public ::testing::WithParamInterface<RangeCase> {};
}

// Each index is set without notification; the meter and the scale must agree on pixels per dB.
TEST_P (RangeTable, ScaledPixelsPerDbReachMeterAndScale)
{
    const auto& c = GetParam();
    build (c.scale);
    display.setDisplayMode (c.mode, false);

    for (int i = 0; i < 7; ++i)
    {
        display.setRangeIndex (i, false);
        EXPECT_EQ (display.getMeter().getPixelsPerDb(), (float) c.pixelsPerDb[(size_t) i]) << i;
        EXPECT_EQ (display.getMeterScale().getPixelsPerDb(), (float) c.pixelsPerDb[(size_t) i]) << i;
    }
}

// (int) (n x s + 0.5) of the tables, worked out by hand.
INSTANTIATE_TEST_SUITE_P (Meter, RangeTable, ::testing::Values (
    RangeCase { 1.0f, 0, { 58, 29, 21, 14, 11, 8, 5 } },
    RangeCase { 1.0f, 1, { 42, 21, 16, 10, 8, 6, 4 } },
    RangeCase { 1.25f, 0, { 73, 36, 26, 18, 14, 10, 6 } },
    RangeCase { 1.5f, 0, { 87, 44, 32, 21, 17, 12, 8 } },
    RangeCase { 1.5f, 1, { 63, 32, 24, 15, 12, 9, 6 } }));

TEST_F (MeterFixture, LayoutPlacesScaleAndMeterAtScaledSizes)
{
    // At 1.25 the display is 369 high. The meter starts at 69 and so is 300 high, while the scale
    // starts 6 pixels higher and ends one pixel short of the bottom.
    build (1.25f);
    const auto h = display.getHeight();
    EXPECT_EQ (display.getMeterScale().getBounds(), juce::Rectangle<int> (6, 63, 31, h - 64));
    EXPECT_EQ (display.getMeter().getBounds(), juce::Rectangle<int> (48, 69, 38, h - 69));
    EXPECT_EQ (display.getMeter().getScale(), 1.25f);
}

TEST_F (MeterFixture, TotalGainZeroLineFollowsTheGainSettings)
{
    build (1.0f);
    display.setDisplayMode (1, false);
    const auto p = display.getMeter().getPixelsPerDb();
    const auto quarter = (float) display.getMeterScale().getHeight() * 0.25f;
    // In mode 1 the zero line sits a quarter of the scale's height down.
    EXPECT_EQ (display.getMeter().getZeroOffset(), quarter);

    display.setGainSettings (6.0f, -70.0f, -2.0f);      // dry mix off: makeup plus output
    // The scale offset is the gain in dB times pixels per dB, plus that quarter: 6 - 2 = 4 dB
    // here.
    EXPECT_NEAR (display.getMeterScale().getOffset(), 4.0f * p + quarter, 1e-3f);

    display.setGainSettings (0.0f, -6.0f, 0.0f);        // 20 log10 (10^-0.3 + 1)
    EXPECT_NEAR (display.getMeterScale().getOffset(), 3.52867f * p + quarter, 1e-2f);

    // A NaN setting leaves the offset where the previous call put it.
    display.setGainSettings (std::nanf (""), 0.0f, 0.0f);
    EXPECT_NEAR (display.getMeterScale().getOffset(), 3.52867f * p + quarter, 1e-2f);

    display.setDisplayMode (0, false);
    // Mode 0 puts both offsets back at zero.
    EXPECT_EQ (display.getMeterScale().getOffset(), 0.0f);
    EXPECT_EQ (display.getMeter().getZeroOffset(), 0.0f);
}

TEST_F (MeterFixture, OtherDisplayModesAreIgnored)
{
    build (1.0f);
    display.setDisplayMode (1, false);
    // By the range table, index 2 in mode 1 is 16 px/dB; the out-of-range modes must leave both
    // the mode and this value untouched.
    display.setRangeIndex (2, false);

    for (auto mode : { -1, 2, 7 })
    {
        display.setDisplayMode (mode, false);
        EXPECT_EQ (display.getDisplayMode(), 1);
        EXPECT_EQ (display.getMeter().getPixelsPerDb(), 16.0f);
    }
}

//==============================================================================
TEST_F (MeterFixture, LevelBeyondTheRangeWidensOneStepPerFrameUntilItFits)
{
    // 300 pixels at 58, 29 and 21 px/dB show 5.2, 10.3 and 14.3 dB.
    build (1.0f);
    // Each call widens by at most one index and sends one message. 12 dB does not fit index 0 (5.2
    // dB), so the first call moves to index 1, which is still short at 10.3 dB. The second call
    // moves to index 2 (14.3 dB), where it fits, and the third changes nothing, which leaves two
    // messages.
    display.setLevels (12.0f, 3.0f, 30.0f);
    EXPECT_EQ (display.getRangeIndex(), 1);
    display.setLevels (12.0f, 3.0f, 30.0f);
    EXPECT_EQ (display.getRangeIndex(), 2);
    display.setLevels (12.0f, 3.0f, 30.0f);
    EXPECT_EQ (display.getRangeIndex(), 2);
    EXPECT_EQ (messages().size(), 2);
}

TEST_F (MeterFixture, AtTheWidestRangeNothingWidens)
{
    build (1.0f);
    // Index 6 is the widest: neither a 200 dB level, a lower-half click nor a wheel step widens
    // further, and no message is sent.
    display.setRangeIndex (6, false);
    display.setLevels (200.0f, 0.0f, 30.0f);
    mouse.click (lowerHalf());
    mouse.wheel (-0.1171875f);
    EXPECT_EQ (display.getRangeIndex(), 6);
    EXPECT_TRUE (messages().isEmpty());
}

namespace
{
    struct BounceCase { float scale; int mode; };
    void PrintTo (const BounceCase& c, std::ostream* os)   { *os << c.scale << " mode " << c.mode; }
    class NarrowingHolds : public MeterFixture, public ::testing::WithParamInterface<BounceCase> {};
}

TEST_P (NarrowingHolds, AClickNarrowIsNeverUndoneByTheNextFrame)
{
    const auto& c = GetParam();
    build (c.scale);
    display.setDisplayMode (c.mode, false);
    int narrowed = 0;

    // Sweeps every index that has a narrower neighbour, over levels from 0.25 to 79.75 dB in
    // quarter steps.
    for (int index = 1; index <= 6; ++index)
        for (float level = 0.25f; level < 80.0f; level += 0.25f)
        {
            display.setRangeIndex (index, false);
            display.setLevels (level, level, 30.0f);

            // setLevels itself may widen when the level overflows the range; such cases are
            // skipped.
            if (display.getRangeIndex() != index)
                continue;   // did not fit even before the click

            mouse.click (upperHalf());

            // The upper click may refuse to narrow, so only narrowed cases are checked: the same
            // level on the next frame must not widen back.
            if (display.getRangeIndex() == index - 1)
            {
                ++narrowed;
                display.setLevels (level, level, 30.0f);
                ASSERT_EQ (display.getRangeIndex(), index - 1) << "level " << level << " from " << index;
            }
        }

    // Ensures the sweep really reached the narrowing path rather than passing without a single
    // check.
    EXPECT_GT (narrowed, 50);
}

INSTANTIATE_TEST_SUITE_P (Meter, NarrowingHolds, ::testing::Values (
    BounceCase { 1.0f, 0 }, BounceCase { 1.25f, 0 }, BounceCase { 1.5f, 0 },
    BounceCase { 1.0f, 1 }, BounceCase { 1.25f, 1 }, BounceCase { 1.5f, 1 }));

//==============================================================================
TEST_F (MeterFixture, ClicksZoomAndToggleTheModeAndSendOneMessageEach)
{
    build (1.0f);
    // A click in the lower half widens by one step and sends exactly one change message.
    mouse.click (lowerHalf());
    EXPECT_EQ (display.getRangeIndex(), 1);
    EXPECT_EQ (messages(), juce::StringArray ("ReductionMeterDisplay_change"));

    display.setLevels (2.0f, 1.0f, 30.0f);              // fits 300 / 58 dB
    // An upper-half click narrows by one step when the level fits.
    mouse.click (upperHalf());
    EXPECT_EQ (display.getRangeIndex(), 0);
    EXPECT_EQ (messages().size(), 1);

    mouse.click (upperHalf());                          // nothing narrower
    EXPECT_EQ (display.getRangeIndex(), 0);
    EXPECT_TRUE (messages().isEmpty());

    // Clicks on the title toggle the display mode between 0 and 1, with one message each.
    mouse.click (title());
    EXPECT_EQ (display.getDisplayMode(), 1);
    EXPECT_EQ (messages().size(), 1);
    mouse.click (title());
    EXPECT_EQ (display.getDisplayMode(), 0);
    EXPECT_EQ (messages().size(), 1);
}

TEST_F (MeterFixture, UpperClickDoesNotNarrowWhileTheLevelWouldNotFit)
{
    build (1.0f);
    display.setRangeIndex (2, false);
    display.setLevels (11.0f, 0.0f, 30.0f);             // 300 / 29 = 10.3 dB would not show it
    mouse.click (upperHalf());
    EXPECT_EQ (display.getRangeIndex(), 2);
    EXPECT_TRUE (messages().isEmpty());
}

TEST_F (MeterFixture, WheelZoomsWithoutAMessage)
{
    build (1.0f);
    // A negative wheel delta widens; the same delta reversed narrows; a zero delta changes
    // nothing. No wheel step sends a message.
    mouse.wheel (-0.1171875f);
    EXPECT_EQ (display.getRangeIndex(), 1);
    mouse.wheel (-0.1171875f, {}, false, true);         // reversed: narrower
    EXPECT_EQ (display.getRangeIndex(), 0);
    mouse.wheel (0.0f, {}, false, false, nullptr, 1.0f);
    EXPECT_EQ (display.getRangeIndex(), 0);
    EXPECT_TRUE (messages().isEmpty());
}

TEST_F (MeterFixture, MarksFollowThePointer)
{
    build (1.0f);
    display.setRangeIndex (1, false);
    // At index 1 the marker shows -1 over the upper half and 1 over the lower half, and it clears
    // on exit.
    mouse.move (upperHalf());
    EXPECT_EQ (display.getMeter().getMarkerState(), -1);
    mouse.move (lowerHalf());
    EXPECT_EQ (display.getMeter().getMarkerState(), 1);
    mouse.exit (lowerHalf());
    EXPECT_EQ (display.getMeter().getMarkerState(), 0);

    // No marker appears where a click could not act: narrowing at index 0 or widening at index 6.
    display.setRangeIndex (0, false);
    mouse.move (upperHalf());
    EXPECT_EQ (display.getMeter().getMarkerState(), 0);
    display.setRangeIndex (6, false);
    mouse.move (lowerHalf());
    EXPECT_EQ (display.getMeter().getMarkerState(), 0);
}

//==============================================================================
namespace
{
    class Holds : public ::testing::Test
    {
    protected:
        // The meter alone, 30 x 300, without a display around it.
        Holds()     { meter.setBounds (0, 0, 30, 300); }
        const juce::ScopedJuceInitialiser_GUI gui;
        ReductionMeter meter;
    };
}

TEST_F (Holds, HighHoldJumpsToANewMaximumAndFallsAfterAHundredCalls)
{
    // A new maximum sets the high hold at once.
    meter.setLevels (10.0f, 2.0f, 30.0f);
    EXPECT_EQ (meter.getHighHold(), 10.0f);

    for (int i = 0; i < 100; ++i)
        meter.setLevels (4.0f, 0.0f, 30.0f);

    // The hold stays through the next 100 calls, then falls by 0.075 dB per call: 9.925 after the
    // 101st.
    EXPECT_EQ (meter.getHighHold(), 10.0f);
    meter.setLevels (4.0f, 0.0f, 30.0f);
    EXPECT_NEAR (meter.getHighHold(), 10.0f - 0.075f, 1e-5f);

    for (int i = 0; i < 200; ++i)
        meter.setLevels (4.0f, 0.0f, 30.0f);

    // 200 further falls would reach 10 - 0.075 x 201, about -5.1, so the hold stops at the level
    // of 4 instead.
    EXPECT_NEAR (meter.getHighHold(), 4.0f, 1e-5f);     // never below the level
}

TEST_F (Holds, LowHoldFollowsDownAtOnceAndRisesAfterAHundredCalls)
{
    meter.setLevels (-3.0f, -5.0f, 30.0f);
    // The low hold takes a new minimum of -3 at once; after 100 held calls, the 101st call at
    // level 1 lifts it by 0.075.
    EXPECT_EQ (meter.getLowHold(), -3.0f);

    for (int i = 0; i < 101; ++i)
        meter.setLevels (1.0f, 0.0f, 30.0f);

    EXPECT_NEAR (meter.getLowHold(), -3.0f + 0.075f, 1e-5f);
}

TEST_F (Holds, LevelsThatAreNoNumbersKeepThePreviousOnes)
{
    meter.setLevels (6.0f, 2.0f, 30.0f);

    for (auto bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                      -std::numeric_limits<float>::infinity() })
    {
        // Non-finite values in every argument leave both the level and the high hold at 6.
        meter.setLevels (bad, bad, bad);
        EXPECT_EQ (meter.getLevel(), 6.0f);
        EXPECT_EQ (meter.getHighHold(), 6.0f);
    }

    meter.setLevels (std::nanf (""), 8.0f, 30.0f);
    // With only the first argument NaN, the test expects the level to read the second argument, 8.
    EXPECT_EQ (meter.getLevel(), 8.0f);

    RecordingContext context (30, 300);
    juce::Graphics g (context);
    meter.setVisible (true);
    meter.paint (g);

    // Painting after these inputs must leave a finite y and height in every recorded draw call.
    for (auto& call : context.calls)
    {
        const auto b = call.bounds();
        EXPECT_TRUE (std::isfinite (b.getY()) && std::isfinite (b.getHeight()));
    }
}

TEST_F (Holds, BarRepaintsOnlyTheStripsThatMoved)
{
    meter.setPixelsPerDb (10.0f);
    meter.setLevels (5.0f, 0.0f, 30.0f);
    RepaintProbe probe (meter);
    // This second identical call runs before the probe is cleared, so only the repaints from the
    // calls after it are examined.
    meter.setLevels (5.0f, 0.0f, 30.0f);
    probe.areas.clear();

    meter.setLevels (5.0f, 0.0f, 30.0f);
    EXPECT_TRUE (probe.areas.empty());

    // At 10 px/dB, 5 dB is row 50 and 8 dB is row 80. The union must cover both with a pixel to
    // spare but stay under 60 rows, so the whole bar is not repainted.
    meter.setLevels (8.0f, 0.0f, 30.0f);    // bar end and high hold move from row 50 to 80
    ASSERT_FALSE (probe.areas.empty());
    const auto u = probe.unionOfAreas();
    EXPECT_LE (u.getY(), 50 - 1);
    EXPECT_GE (u.getBottom(), 80 + 1);
    EXPECT_LT (u.getHeight(), 60);
}

TEST_F (Holds, MarksLightUpOnePaintAfterTheirStateAndRepaintTheirAreas)
{
    meter.setVisible (true);
    RepaintProbe probe (meter);
    probe.areas.clear();
    // Setting the state repaints two 20 x 10 areas, one near the top and one near the bottom of
    // the 300-pixel meter.
    meter.setMarkerState (-1);
    const std::vector<juce::Rectangle<int>> areas { { 5, 4, 20, 10 }, { 5, 280, 20, 10 } };
    EXPECT_EQ (probe.areas, areas);

    // Paints into a fresh recording context each time and returns only the glyph draws.
    auto glyphs = [&]
    {
        RecordingContext context (30, 300);
        juce::Graphics g (context);
        meter.paint (g);
        return context.callsOf (DrawCall::Kind::glyph);
    };

    const auto minus = glyphs();
    ASSERT_EQ (minus.size(), 1u);
    EXPECT_LT (minus[0].bounds().getY(), 20.0f);      // the top mark
    // State 0 draws no mark glyph.
    meter.setMarkerState (0);
    EXPECT_TRUE (glyphs().empty());
    meter.setMarkerState (1);
    const auto plus = glyphs();
    ASSERT_EQ (plus.size(), 1u);
    EXPECT_GT (plus[0].bounds().getY(), 250.0f);      // the bottom mark
}

//==============================================================================
namespace
{
    struct ScaleCase { int rangeIndex; int mode; std::set<int> baselines; };
    void PrintTo (const ScaleCase& c, std::ostream* os)   { *os << "range " << c.rangeIndex << " mode " << c.mode; }
    class ScaleLabels : public ::testing::TestWithParam<ScaleCase> {};

    // Returns the arithmetic run first, first + step, and so on, with count terms.
    std::set<int> every (int first, int step, int count)
    {
        std::set<int> s;

        for (int i = 0; i < count; ++i)
            s.insert (first + i * step);

        return s;
    }
}

TEST_P (ScaleLabels, StandAtTheirSteps)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    const auto& c = GetParam();
    quelmont::ReductionMeterScale meterScale;
    // Mode 1 gets a 75-pixel offset, which moves its label at index 0 to row 80, as in the cases
    // below.
    meterScale.setBounds (0, 0, 25, 300);
    meterScale.setVisible (true);
    meterScale.setScaleMode (c.mode);
    meterScale.setPixelsPerDb ((float) ReductionMeterDisplay::unscaledPixelsPerDb (c.mode, c.rangeIndex));
    meterScale.setOffset (c.mode == 1 ? 75.0f : 0.0f);

    RecordingContext context (25, 300);
    juce::Graphics g (context);
    meterScale.paint (g);

    std::set<int> baselines;

    for (auto& glyph : context.callsOf (DrawCall::Kind::glyph))
        baselines.insert (juce::roundToInt (glyph.transform.getTranslationY()));

    EXPECT_EQ (baselines, c.baselines);
}

// Mode 0: y_i = 5 + k i, labels while y_i + 4 < 300, baseline y_i + 4. 58 px/dB labels
// every dB; 5 px/dB every third. Mode 1 at 42 px/dB with offset 75 (y_i = 80 + 42 i): from
// i = -2 (the first not above the top) to 5, the last whose label is above the bottom.
INSTANTIATE_TEST_SUITE_P (Meter, ScaleLabels, ::testing::Values (
    ScaleCase { 0, 0, every (9, 58, 6) },
    ScaleCase { 6, 0, every (9, 15, 20) },
    ScaleCase { 0, 1, every (0, 42, 8) }));
