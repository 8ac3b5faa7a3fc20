/*
 * Drives an XY pad, its stereo-sensitivity variant and a sidechain curve display with synthetic
 * mouse events. It checks the values, listener events, repaint areas, painted images and plot
 * layout that result. The Pad fixture gives each test a 100 by 80 pad with a PadRecorder attached,
 * so event order can be compared as strings. Values set with a second argument of false are
 * expected to send no notification, which is why the recorded events begin only with the mouse.
 */
#include "ControlTestSupport.h"
#include "RecordingContext.h"

#include "controls/SidechainDisplays.h"
#include "controls/BetterSlider.h"
#include "params/ProductParameters.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

using namespace quelmont::testing;
using quelmont::XYSlider;
namespace qp = quelmont::params;

namespace
{
    /** Records what a pad reports, as "value", "start" and "end" with the values. */
    struct PadRecorder : XYSlider::Listener
    {
        // Copies both values at notification time, so last holds what the pad reported in its
        // final change rather than what it holds later.
        void xySliderValueChanged (XYSlider* pad) override     { events.push_back ("value"); last = { pad->getValueX(), pad->getValueY() }; }
        void xySliderDragStarted (XYSlider*) override          { events.push_back ("start"); }
        void xySliderDragEnded (XYSlider*) override            { events.push_back ("end"); }

        std::vector<std::string> events;
        juce::Point<float> last;
    };

    class Pad : public ::testing::Test
    {
    protected:
        Pad()
        {
            pad.setBounds (0, 0, 100, 80);
            pad.addListener (&recorder);
        }

        // Declared first so the JUCE GUI environment exists before the pad is built and outlives
        // it, since members are destroyed in reverse order.
        const juce::ScopedJuceInitialiser_GUI gui;
        XYSlider pad;
        PadRecorder recorder;
        // Declared after pad because it is initialised with a reference to it.
        SyntheticMouse mouse { pad };
    };
}

// Drag distance is measured from the mouse-down point. 100 px up lifts Y by 0.5 (0.2 to 0.7) and
// 20 px right moves X by 0.1 (0.5 to 0.6), so 200 px spans the whole range. The second drag is
// (-300, -400) from the press, giving X 0.5 - 1.5 and Y 0.2 + 2.0, which clamp to 0 and 1. A press
// without a modifier sends no value event.
TEST_F (Pad, DragOfTwoHundredPixelsCoversTheRangeAndUpRaisesY)
{
    pad.setValueX (0.5f, false);
    pad.setValueY (0.2f, false);
    mouse.down ({ 50, 60 });
    mouse.drag ({ 50 + 20, 60 - 100 });
    EXPECT_FLOAT_EQ (pad.getValueY(), 0.7f);
    EXPECT_FLOAT_EQ (pad.getValueX(), 0.6f);
    EXPECT_TRUE (pad.isBeingDragged());
    mouse.drag ({ 50 - 300, 60 - 400 });
    EXPECT_FLOAT_EQ (pad.getValueY(), 1.0f);
    EXPECT_FLOAT_EQ (pad.getValueX(), 0.0f);
    // Released at the last drag point, so no further value change is expected before "end".
    mouse.up ({ -250, -340 });
    EXPECT_FALSE (pad.isBeingDragged());

    const std::vector<std::string> expected { "start", "value", "value", "end" };
    EXPECT_EQ (recorder.events, expected);
    EXPECT_EQ (recorder.last, juce::Point<float> (0.0f, 1.0f));
}

// Alt on the press jumps to the defaults and notifies before the drag starts, giving "value" ahead
// of "start".
TEST_F (Pad, AltClickResetsNotifiesAndStillStartsADrag)
{
    pad.setDefaults (0.25f, 0.75f);
    pad.setValueX (0.9f, false);
    pad.setValueY (0.1f, false);
    mouse.down ({ 10, 10 }, altLeft);
    EXPECT_FLOAT_EQ (pad.getValueX(), 0.25f);
    EXPECT_FLOAT_EQ (pad.getValueY(), 0.75f);
    mouse.up ({ 10, 10 });

    const std::vector<std::string> expected { "value", "start", "end" };
    EXPECT_EQ (recorder.events, expected);
}

// Only one "value" event, with no start or end, is expected from the double click.
TEST_F (Pad, DoubleClickResetsAndNotifies)
{
    pad.setDefaults (0.5f, 0.6f);
    pad.setValueY (0.0f, false);
    mouse.doubleClick ({ 10, 10 });
    EXPECT_FLOAT_EQ (pad.getValueX(), 0.5f);
    EXPECT_FLOAT_EQ (pad.getValueY(), 0.6f);
    EXPECT_EQ (recorder.events, std::vector<std::string> { "value" });
}

// Listeners added a, b, a are expected to be called b then a. The most recently added runs first,
// and a repeated add neither duplicates nor moves an entry.
TEST_F (Pad, ListenersAreCalledLastFirstAndOnlyOnce)
{
    // These recorders serve as identity tokens for the tracers. Adding one twice and adding null
    // must be tolerated, and both registrations are removed before the click.
    PadRecorder first, second;
    pad.addListener (&first);
    pad.addListener (&second);
    pad.addListener (&first);
    pad.addListener (nullptr);

    std::vector<const PadRecorder*> order;
    struct Tracer : XYSlider::Listener
    {
        Tracer (std::vector<const PadRecorder*>& o, const PadRecorder& r) : out (o), me (r) {}
        void xySliderValueChanged (XYSlider*) override     { out.push_back (&me); }
        std::vector<const PadRecorder*>& out;
        const PadRecorder& me;
    };

    Tracer a (order, first), b (order, second);
    // Removing the fixture's recorder and both registrations leaves only the tracers to fire.
    pad.removeListener (&recorder);
    pad.removeListener (&first);
    pad.removeListener (&second);
    pad.addListener (&a);
    pad.addListener (&b);
    pad.addListener (&a);
    mouse.doubleClick ({ 5, 5 });
    const std::vector<const PadRecorder*> expected { &second, &first };
    EXPECT_EQ (order, expected);
}

// Relies on the last-added-first order: the deleter runs first and destroys the pad, and the
// earlier listener must then not be called.
TEST (PadDeletion, AListenerThatDeletesThePadEndsTheCalls)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    auto pad = std::make_unique<XYSlider>();

    struct Deleter : XYSlider::Listener
    {
        explicit Deleter (std::unique_ptr<XYSlider>& p) : owned (p) {}
        void xySliderValueChanged (XYSlider*) override     { owned.reset(); }
        std::unique_ptr<XYSlider>& owned;
    };

    PadRecorder earlier;
    Deleter deleter (pad);
    pad->addListener (&earlier);
    pad->addListener (&deleter);     // called first
    // The temporary mouse refers to a pad that is destroyed during its own double click.
    SyntheticMouse (*pad).doubleClick ({ 1, 1 });
    EXPECT_EQ (pad, nullptr);
    EXPECT_TRUE (earlier.events.empty());
}

//==============================================================================
namespace
{
    // A 100 by 50 stereo display whose Y default is read from the parameter manager's default for
    // the stereo difference parameter, with both the X default and the X value at 0.5.
    class StereoPad : public ::testing::Test
    {
    protected:
        StereoPad()
        {
            pad.setBounds (0, 0, 100, 50);
            pad.setDefaults (0.5f, (float) quelmont::BetterSlider::getDefaultNormalisedAt (*manager, qp::keyStereoDiffIndex));
            pad.setValueX (0.5f, false);
        }

        const juce::ScopedJuceInitialiser_GUI gui;
        // Declared after gui and before pad; the constructor body reads it once all members exist.
        std::unique_ptr<qp::ParamManager> manager = qp::createParamManager();
        quelmont::StereoSensitivityDisplay pad;
    };
}

// Horizontal movement is ignored: 100 px right leaves both values unchanged. Moving 20 px up from
// the press lifts Y by 0.1, the same 200 px per full range as the plain pad. The double click
// restores X to 0.5 even though it was set to 0.9.
TEST_F (StereoPad, OnlyYFollowsTheMouseAndDoubleClickResetsToTheDefaults)
{
    pad.setValueY (0.3f, false);
    SyntheticMouse mouse (pad);
    mouse.down ({ 50, 25 });
    mouse.drag ({ 150, 25 });
    EXPECT_FLOAT_EQ (pad.getValueX(), 0.5f);
    EXPECT_FLOAT_EQ (pad.getValueY(), 0.3f);
    mouse.drag ({ 0, 5 });
    EXPECT_FLOAT_EQ (pad.getValueY(), 0.4f);
    mouse.up ({ 0, 5 });

    pad.setValueX (0.9f, false);
    mouse.doubleClick ({ 10, 10 });
    EXPECT_FLOAT_EQ (pad.getValueX(), 0.5f);
    EXPECT_FLOAT_EQ (pad.getValueY(), 0.6f);     // 60 % of 0..100 %
}

TEST_F (StereoPad, ValuesRepaintOnlyTheInnerArea)
{
    RepaintProbe probe (pad);
    // Cleared after the probe is attached, so only the repaint caused by the value change is
    // counted.
    probe.areas.clear();
    pad.setValueY (0.8f, false);
    ASSERT_EQ (probe.areas.size(), 1u);
    // A 15 px margin left and right and a 5 px margin top and bottom inside the 100 by 50 bounds.
    EXPECT_EQ (probe.areas[0], juce::Rectangle<int> (15, 5, 70, 40));
}

namespace
{
    // Expected opacities a, b and c of the three parts for a pad value x, y. Values above 1 are
    // allowed, as in 1.25.
    struct OpacityCase { float x, y, a, b, c; };
    class StereoOpacities : public ::testing::TestWithParam<OpacityCase> {};
}

TEST_P (StereoOpacities, FollowXAndY)
{
    const auto& c = GetParam();
    const auto o = quelmont::StereoSensitivityDisplay::opacitiesFor (c.x, c.y);
    EXPECT_NEAR (o.a, c.a, 1e-6);
    EXPECT_NEAR (o.b, c.b, 1e-6);
    EXPECT_NEAR (o.c, c.c, 1e-6);
}

// Moving x from 0.75 to 0.25 swaps a and c. At y 0 both a and c are 0, while b stays 1 when x is
// centred.
INSTANTIATE_TEST_SUITE_P (StereoPad, StereoOpacities, ::testing::Values (
    OpacityCase { 0.5f, 0.3f, 0.3f, 1.0f, 0.3f },
    OpacityCase { 0.75f, 1.0f, 0.5f, 0.5f, 1.25f },
    OpacityCase { 0.25f, 1.0f, 1.25f, 0.5f, 0.5f },
    OpacityCase { 0.5f, 0.0f, 0.0f, 1.0f, 0.0f }));

namespace
{
    struct PartsCase { float scale; int partWidth; juce::Point<float> a, b, c; };
    // GoogleTest prints parameters through PrintTo; only the scale is shown, to name a failing
    // case.
    void PrintTo (const PartsCase& c, std::ostream* os)    { *os << c.scale; }
    class StereoParts : public ::testing::TestWithParam<PartsCase> {};
}

// At x 0.75 and y 1 the opacity table gives 0.5, 0.5 and 1.25, and the three image draws must come
// in that part order.
TEST_P (StereoParts, AreDrawnAtTheirPositionsWithTheirOpacities)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    const auto& c = GetParam();
    quelmont::StereoSensitivityDisplay pad;
    pad.setBounds (0, 0, 140, 80);
    pad.setScale (c.scale);
    pad.setValueX (0.75f, false);
    pad.setValueY (1.0f, false);

    RecordingContext context (140, 80);
    juce::Graphics g (context);
    pad.paint (g);
    const auto images = context.callsOf (DrawCall::Kind::image);
    ASSERT_EQ (images.size(), 3u);

    const juce::Point<float> at[] = { c.a, c.b, c.c };
    const float opacity[] = { 0.5f, 0.5f, 1.0f };     // 1.25 draws fully opaque

    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ (images[i].bounds().getPosition(), at[i]) << i;
        EXPECT_EQ (images[i].image.getWidth(), c.partWidth) << i;
        EXPECT_NEAR (images[i].fill.getOpacity(), opacity[i], 1.0f / 255.0f) << i;   // kept as 8-bit alpha
    }
}

// Part width grows with scale, 56, 70 and 84 px for 1, 1.25 and 1.5, while 1.1 is expected to be
// drawn exactly as 1.
INSTANTIATE_TEST_SUITE_P (Scales, StereoParts, ::testing::Values (
    PartsCase { 1.0f, 56, { 18.0f, 6.0f }, { 21.0f, 6.5f }, { 24.0f, 6.0f } },
    PartsCase { 1.25f, 70, { 22.0f, 8.0f }, { 26.0f, 8.5f }, { 30.0f, 8.0f } },
    PartsCase { 1.5f, 84, { 27.0f, 8.0f }, { 32.0f, 11.0f }, { 36.0f, 10.0f } },
    PartsCase { 1.1f, 56, { 18.0f, 6.0f }, { 21.0f, 6.5f }, { 24.0f, 6.0f } }));

//==============================================================================
namespace
{
    // Ninety curve values, all equal to v.
    std::array<double, 90> flat (double v)
    {
        std::array<double, 90> d {};
        d.fill (v);
        return d;
    }

    class SidechainCurve : public ::testing::TestWithParam<float> {};
}

// Size and margins round half up at each scale. At 1.5 the pad is 180 by 105 and n gives 8, 2, 14
// and 24, so the plot is (8, 2, 166, 81).
TEST_P (SidechainCurve, LaysOutThePlotAndKeepsTheLastValidCurve)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    const auto s = GetParam();
    quelmont::LowRelaxDisplay pad;
    pad.setScale (s);
    pad.setSize ((int) (120 * s + 0.5f), (int) (70 * s + 0.5f));

    auto n = [s] (float v) { return (float) (int) (v * s + 0.5f); };
    EXPECT_EQ (pad.getPlotArea(), juce::Rectangle<float> (n (5), n (1), pad.getWidth() - n (9), pad.getHeight() - n (16)));

    // The curve layer stays hidden until a curve arrives, and it fills the plot area in its own
    // coordinates.
    const auto& layer = pad.getCurveLayer();
    EXPECT_FALSE (layer.isVisible());
    EXPECT_EQ (layer.getBounds(), pad.getPlotArea().toNearestInt().withZeroOrigin());

    pad.setCurve (flat (0.0).data());
    ASSERT_TRUE (layer.isVisible());
    // 0 dB at -(offset + 1) with the offset (int) (0.5 - 9 s).
    const auto zeroRow = -((float) (int) (0.5f - 9.0f * s) + 1.0f);
    // The cast truncates toward zero. At scale 1 the offset is (int) -8.5 = -8 and the 0 dB row is
    // 7; at 1.5 the offset is -13 and the row is 12.
    EXPECT_FLOAT_EQ (layer.getColumns().front(), zeroRow);

    auto broken = flat (-12.0);
    // A single NaN must reject the whole curve, so the columns still show the flat 0 dB curve
    // rather than -12 dB.
    broken[40] = std::numeric_limits<double>::quiet_NaN();
    pad.setCurve (broken.data());
    EXPECT_FLOAT_EQ (layer.getColumns().front(), zeroRow);
    EXPECT_FLOAT_EQ (layer.getColumns().back(), zeroRow);
}

INSTANTIATE_TEST_SUITE_P (Scales, SidechainCurve, ::testing::Values (1.0f, 1.25f, 1.5f));

// A new scale raises the layout flag until the editor has a curve for the new size.
TEST (SidechainPad, ScaleChangeRaisesTheLayoutFlag)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    quelmont::LowRelaxDisplay pad;
    // Setting 1.0 on a fresh pad leaves the flag clear.
    pad.setScale (1.0f);
    EXPECT_FALSE (pad.isLayoutPending());

    pad.setScale (1.5f);
    EXPECT_TRUE (pad.isLayoutPending());
    pad.clearLayoutPending();
    // Repeating the current scale after clearing does not raise the flag again.
    pad.setScale (1.5f);
    EXPECT_FALSE (pad.isLayoutPending());

    // NaN compares unequal to every scale, so it counts as a change.
    pad.setScale (std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE (pad.isLayoutPending());
}

TEST (SidechainPad, DragsReachThePadThroughThePlot)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    quelmont::LowRelaxDisplay pad;
    pad.setSize (120, 70);
    pad.setVisible (true);
    // A hit inside the plot returns the pad itself, not the curve layer, so drags on the plot
    // reach the pad.
    EXPECT_EQ (pad.getComponentAt (60, 30), &pad);
}
