/*
 * Checks how BetterSlider binds to the product's parameters and reacts to input: its range,
 * interval and text box per parameter, reset to the default, wheel steps and stops, drag settings
 * and snapping, typed text, and the rotary ruler it carries. KnobFixture builds a fresh parameter
 * manager and gives parameters their default value stops. Its knobFor then configures and attaches
 * the fixture's single knob. SyntheticMouse calls the knob's handlers directly, and
 * GestureRecorder logs the start, change and end reports. The parameterised suites run one body
 * over a table of cases. MachineSettings writes a "global.conf" under a fresh home and feeds the
 * values read back into the knob's drag settings.
 */
#include "ControlTestSupport.h"
#include "RecordingContext.h"

#include "controls/BetterSlider.h"
#include "params/GlobalParamList.h"
#include "params/ProductParameters.h"

#include "../common/FreshHome.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quelmont::testing;
using quelmont::BetterSlider;
namespace qp = quelmont::params;

namespace
{
    /** Knobs on the product's own parameters, with the value stops the processor gives them. */
    class KnobFixture : public ::testing::Test
    {
    protected:
        // Gives each product parameter its default stop specification, and skips those whose
        // specification is empty. The ratio wheel and snapping tests depend on the stops set here.
        void SetUp() override
        {
            for (int i = 0; i < qp::productParameterCount; ++i)
            {
                const auto spec = qp::getDefaultStopSpecification (i);

                if (spec.isNotEmpty())
                    manager->getAt (i).setIncrements (spec);
            }
        }

        // Every call reconfigures and re-attaches the same fixture knob, so a second call within
        // one test affects the knob returned earlier. With 80x100 bounds and a 20-pixel text box
        // below, 80x80 is left above the box, which the ruler test checks.
        BetterSlider& knobFor (int index, juce::Slider::SliderStyle style = juce::Slider::RotaryVerticalDrag)
        {
            knob.setSliderStyle (style);
            // The true here asks for a read-only box, yet the tests expect an editable box for a
            // continuous parameter, so attaching sets editability from the parameter.
            knob.setTextBoxStyle (juce::Slider::TextBoxBelow, true, 50, 20);
            knob.attachParameterFromList (*manager, index);
            knob.setBounds (0, 0, 80, 100);
            knob.updateRulerVisibility();
            return knob;
        }

        qp::Parameter& param (int index)         { return manager->getAt (index); }
        // Converts a parameter value to its normalised 0..1 position, which is the unit the knob's
        // own value is held in.
        double position (int index, double v)    { return param (index).valueToNormalised (v); }

        // Declared before the manager and the knob, so the JUCE GUI environment is constructed
        // first and destroyed last.
        const juce::ScopedJuceInitialiser_GUI gui;
        std::unique_ptr<qp::ParamManager> manager = qp::createParamManager();
        BetterSlider knob;
    };
}

//==============================================================================
TEST_F (KnobFixture, SteppedParameterGetsItsIntervalAndAFixedTextBox)
{
    // Four items give three equal gaps, so the stepped positions are 0, 1/3, 2/3 and 1.
    auto& k = knobFor (qp::keyHPSlopeIndex);                  // four items
    EXPECT_DOUBLE_EQ (k.getInterval(), 1.0 / 3.0);
    EXPECT_FALSE (k.isTextBoxEditable());
    EXPECT_EQ (k.getParameterIndex(), (int) qp::keyHPSlopeIndex);
    EXPECT_EQ (k.getTextFromValue (1.0), "12dB/Oct");
}

TEST_F (KnobFixture, ContinuousParameterIsContinuousWithAnEditableTextBox)
{
    auto& k = knobFor (qp::softKneeIndex);
    EXPECT_EQ (k.getInterval(), 0.0);
    EXPECT_TRUE (k.isTextBoxEditable());
    // The wheel step is expected to equal the parameter's normalised step size as returned with
    // true.
    EXPECT_DOUBLE_EQ (k.getWheelStep(), (double) param (qp::softKneeIndex).getNormalisedStepSize (true));
}

TEST_F (KnobFixture, RangeRunsUpwardsOverTheUsableLimits)
{
    // Threshold maps the other way (flag 0x20): full limits still give 0..1.
    auto& k = knobFor (qp::thresholdIndex);
    EXPECT_EQ (param (qp::thresholdIndex).getFlags() & 0x20, 0x20u);
    EXPECT_DOUBLE_EQ (k.getMinimum(), 0.0);
    EXPECT_DOUBLE_EQ (k.getMaximum(), 1.0);

    // Narrowed limits: -40..-10 dB of -50..0 on the inverted linear map are 0.2..0.8.
    param (qp::thresholdIndex).setLimits (-40.0, -10.0, -20.0, 1);
    // Re-attaching is what makes the knob take the narrowed limits. The test reads them only after
    // this call.
    k.attachParameterFromList (*manager, qp::thresholdIndex);
    EXPECT_NEAR (k.getMinimum(), 0.2, 1e-6);
    EXPECT_NEAR (k.getMaximum(), 0.8, 1e-6);
}

TEST_F (KnobFixture, AnIndexOutOfRangeBindsTheFallbackParameter)
{
    // The index is out of range, so the knob binds the shared invalid parameter while still
    // reporting the index it was given.
    auto& k = knobFor (99);
    EXPECT_EQ (k.getParameter(), &qp::ParamList::getInvalidParameter());
    EXPECT_EQ (k.getParameterIndex(), 99);
}

//==============================================================================
TEST_F (KnobFixture, AltClickAndDoubleClickResetToTheRangeDefaultAsOneGesture)
{
    // Out Gain: -20..20 dB, default 0 dB, in the middle of its linear-in-dB map.
    auto& k = knobFor (qp::outGainIndex);
    SyntheticMouse mouse (k);

    // Pass 0 resets with an alt-click and pass 1 with a double-click. A new recorder is made after
    // the value is set without notification, so each pass records only its own reset.
    for (int way = 0; way < 2; ++way)
    {
        k.setValue (0.9, juce::dontSendNotification);
        GestureRecorder gestures (k);

        if (way == 0)
            mouse.click ({ 40, 40 }, altLeft);
        else
            mouse.doubleClick ({ 40, 40 });

        // 0.5 is 0 dB, halfway along the linear -20..20 dB map.
        EXPECT_NEAR (k.getValue(), 0.5, 1e-6) << way;
        EXPECT_EQ (gestures.events, oneGesture) << way;
    }
}

TEST_F (KnobFixture, ResetValueStaysTheRangeDefaultWhenAPresetMovesTheDefault)
{
    // Moving the default to 10 dB would put it at (10 + 20) / 40 = 0.75. The knob must still reset
    // to the range default, 0.5.
    param (qp::outGainIndex).setDefaultValue (10.0);
    auto& k = knobFor (qp::outGainIndex);
    k.attachParameterFromList (*manager, qp::outGainIndex);
    EXPECT_NEAR (k.getDoubleClickReturnValue(), 0.5, 1e-6);
    EXPECT_NEAR (BetterSlider::getDefaultNormalisedAt (*manager, qp::outGainIndex), 0.5, 1e-6);
}

//==============================================================================
namespace
{
    // One wheel event, and the multiple of one notch's continuous step it is expected to move the
    // value by.
    struct WheelCase
    {
        const char* name;
        float deltaY;
        juce::ModifierKeys mods;
        bool smooth, reversed;
        double factor;     // of one notch's continuous step, 2 * 256 / 120 * wheelStep
    };

    void PrintTo (const WheelCase& c, std::ostream* os)   { *os << c.name; }
    class ContinuousWheel : public KnobFixture, public ::testing::WithParamInterface<WheelCase> {};
}

TEST_P (ContinuousWheel, EachNotchIsOneGestureOfTheComputedStep)
{
    const auto& c = GetParam();
    auto& k = knobFor (qp::softKneeIndex);
    // Increment mode 0 leaves the knob continuous, so a notch moves by a computed amount rather
    // than to a stop.
    k.applyDragSettings (0, 100, 0);
    k.setValue (0.5, juce::dontSendNotification);
    GestureRecorder gestures (k);
    SyntheticMouse (k).wheel (c.deltaY, c.mods, c.smooth, c.reversed);

    // Because each case's factor equals its deltaY, a 0.1171875 notch moves 0.1171875 * 2 * 256 /
    // 120 = 0.5 wheel steps.
    const auto notch = 2.0 * 256.0 / 120.0 * k.getWheelStep();
    EXPECT_NEAR (k.getValue(), 0.5 + c.factor * notch, 1e-9);
    EXPECT_EQ (gestures.events, oneGesture);
}

// Shift scales the move to a tenth, reversed flips its sign, and a smooth event moves by its own
// delta times the step.
INSTANTIATE_TEST_SUITE_P (Knob, ContinuousWheel, ::testing::Values (
    WheelCase { "up", 0.1171875f, {}, false, false, 0.1171875 },
    WheelCase { "down", -0.1171875f, {}, false, false, -0.1171875 },
    WheelCase { "shiftIsATenth", 0.1171875f, shift, false, false, 0.01171875 },
    WheelCase { "reversed", 0.1171875f, {}, false, true, -0.1171875 },
    WheelCase { "smoothMovesByItsDelta", 0.05f, {}, true, false, 0.05 },
    // Alt held changes nothing: the wheel never goes through the mouse-down reset.
    WheelCase { "altDoesNotReset", 0.1171875f, alt, false, false, 0.1171875 }));

// For example, 0.5 wheel steps of 0.02 give the expected 0.01 per notch.
TEST_F (KnobFixture, WheelStepOfOneHundredthMovesHalfAPercentPerNotch)
{
    // Dry Wet 0..100 % at 1 decimal: the 1-2-5 step is 2 %, a wheel step of 0.02.
    auto& k = knobFor (qp::dryWetIndex);
    EXPECT_NEAR (k.getWheelStep(), 0.02, 1e-7);
    k.setValue (0.5, juce::dontSendNotification);
    SyntheticMouse (k).wheel (0.1171875f);
    EXPECT_NEAR (k.getValue(), 0.5 + 0.01, 1e-7);
}

namespace
{
    // One wheel event on the ratio knob: the starting ratio, the wheel and modifier inputs, the
    // increment mode, and the ratio the value should land on.
    struct StopCase
    {
        const char* name;
        double fromRatio;
        float deltaY;
        juce::ModifierKeys mods;
        int incrementMode;
        bool smooth;
        double toRatio;
    };

    void PrintTo (const StopCase& c, std::ostream* os)   { *os << c.name; }
    class StopWheel : public KnobFixture, public ::testing::WithParamInterface<StopCase> {};
}

TEST_P (StopWheel, NotchMovesToTheNeighbouringStop)
{
    // Ratio stops: ... 1.7, 2.0, 2.5, 3.0, 4.0, 5.0, 7.0.
    const auto& c = GetParam();
    auto& k = knobFor (qp::ratioIndex);
    // Increment mode 1 makes the knob stepped, so a notch moves from 2.2, between the 2.0 and 2.5
    // stops, to one of them.
    k.applyDragSettings (1, 100, c.incrementMode);
    k.setValue (position (qp::ratioIndex, c.fromRatio), juce::dontSendNotification);
    GestureRecorder gestures (k);
    SyntheticMouse (k).wheel (c.deltaY, c.mods, c.smooth);

    EXPECT_NEAR (k.getValue(), position (qp::ratioIndex, c.toRatio), 1e-6);
    // Only the first and last events are checked. Where the value does not move, as at the last
    // stop, there may be no "change" between them.
    EXPECT_EQ (gestures.events.front(), "start");
    EXPECT_EQ (gestures.events.back(), "end");
}

// Ctrl held with a continuous increment mode still steps to the next stop, and adding shift does
// not undo that. A smooth event never moves a stepped value.
INSTANTIATE_TEST_SUITE_P (Ratio, StopWheel, ::testing::Values (
    StopCase { "upFromBetweenStops", 2.2, 0.1171875f, {}, 1, false, 2.5 },
    StopCase { "downFromBetweenStops", 2.2, -0.1171875f, {}, 1, false, 2.0 },
    StopCase { "upFromAStop", 2.0, 0.1171875f, {}, 1, false, 2.5 },
    StopCase { "lastStopStays", 7.0, 0.1171875f, {}, 1, false, 7.0 },
    StopCase { "smoothMovesNothing", 3.0, 0.1171875f, {}, 1, true, 3.0 },
    StopCase { "ctrlSelectsStopsWhenContinuous", 2.2, 0.1171875f, ctrl, 0, false, 2.5 },
    StopCase { "shiftCtrlStillStops", 2.2, 0.1171875f, shift.withFlags (juce::ModifierKeys::ctrlModifier), 0, false, 2.5 }));

TEST_F (KnobFixture, SmoothWheelOnASteppedParameterMovesNothing)
{
    auto& k = knobFor (qp::keyHPSlopeIndex);
    k.setValue (1.0 / 3.0, juce::dontSendNotification);
    // A smooth event leaves the item unchanged, while one notch down moves from 1/3 to the item
    // below, 0.
    SyntheticMouse (k).wheel (0.3f, {}, true);
    EXPECT_DOUBLE_EQ (k.getValue(), 1.0 / 3.0);
    SyntheticMouse (k).wheel (-0.1171875f);
    EXPECT_DOUBLE_EQ (k.getValue(), 0.0);
}

TEST_F (KnobFixture, HorizontalWheelDoesNothing)
{
    auto& k = knobFor (qp::softKneeIndex);
    k.setValue (0.5, juce::dontSendNotification);
    GestureRecorder gestures (k);
    // A purely horizontal event, with deltaY 0 and deltaX 0.5, must neither move the value nor
    // open a gesture.
    SyntheticMouse (k).wheel (0.0f, {}, false, false, nullptr, 0.5f);
    EXPECT_DOUBLE_EQ (k.getValue(), 0.5);
    EXPECT_TRUE (gestures.events.empty());
}

TEST_F (KnobFixture, ValueBarTakesTheWheelFromItsTextBoxWithoutJumpingToThePointer)
{
    // JUCE's mouse-down on a vertical bar with a fixed text box puts the value at the
    // pointer (the centre row here); a faked one would move the bar there first.
    auto& bar = knobFor (qp::keyHPSlopeIndex, juce::Slider::LinearBarVertical);
    ASSERT_FALSE (bar.isTextBoxEditable());
    bar.setValue (0.0, juce::dontSendNotification);
    // Child 0 of a vertical bar with a fixed box is taken to be its text box. The assertion stops
    // the test if it is absent.
    auto* textBox = bar.getChildComponent (0);
    ASSERT_NE (textBox, nullptr);

    GestureRecorder gestures (bar);
    SyntheticMouse mouse (bar);
    mouse.wheel (0.1171875f);                               // straight onto the bar: ignored
    EXPECT_DOUBLE_EQ (bar.getValue(), 0.0);
    EXPECT_TRUE (gestures.events.empty());

    // The same notch, reported as coming up from the text box, moves the bar one item, from 0 to
    // 1/3, as a single gesture.
    mouse.wheel (0.1171875f, {}, false, false, textBox);
    EXPECT_DOUBLE_EQ (bar.getValue(), 1.0 / 3.0);
    EXPECT_EQ (gestures.events, oneGesture);
}

TEST_F (KnobFixture, DisabledKnobIgnoresTheWheel)
{
    auto& k = knobFor (qp::softKneeIndex);
    k.setValue (0.5, juce::dontSendNotification);
    // The knob is disabled after its value is set, so the following notch must leave 0.5
    // unchanged.
    k.setEnabled (false);
    SyntheticMouse (k).wheel (0.1171875f);
    EXPECT_DOUBLE_EQ (k.getValue(), 0.5);
}

//==============================================================================
namespace
{
    // Inputs to applyDragSettings and the velocity mode, drag pixels, velocity sensitivity and
    // stepped mode expected to result from them.
    struct DragSettingsCase { int sliderMode, sensitivity, incrementMode; bool velocity; int pixels; double velocitySensitivity; bool stepped; };
    class DragSettings : public KnobFixture, public ::testing::WithParamInterface<DragSettingsCase> {};
}

TEST_P (DragSettings, AreTakenFromTheSettingsAsComputed)
{
    const auto& c = GetParam();
    auto& k = knobFor (qp::softKneeIndex);
    k.applyDragSettings (c.sliderMode, c.sensitivity, c.incrementMode);
    EXPECT_EQ (k.getVelocityBasedMode(), c.velocity);
    EXPECT_EQ (k.getMouseDragSensitivity(), c.pixels);
    EXPECT_NEAR (k.getVelocitySensitivity(), c.velocitySensitivity, 1e-12);
    EXPECT_EQ (k.getVelocityThreshold(), 1);
    EXPECT_DOUBLE_EQ (k.getVelocityOffset(), 0.02);
    EXPECT_EQ (k.isSteppedMode(), c.stepped);
}

// Slider mode 0 gives velocity drag only while the increment mode is 0; increment mode 1 turns
// velocity off and makes the knob stepped. Sensitivity 100 gives 550 pixels and 1.35, 200 gives
// 150 and 2.1, and 1 gives 946 and 0.6075. Threshold 1 and offset 0.02 stay fixed in every case.
INSTANTIATE_TEST_SUITE_P (Knob, DragSettings, ::testing::Values (
    DragSettingsCase { 0, 100, 0, true, 550, 1.35, false },
    DragSettingsCase { 0, 100, 1, false, 550, 1.35, true },
    DragSettingsCase { 1, 100, 0, false, 550, 1.35, false },
    DragSettingsCase { 1, 200, 0, false, 150, 2.1, false },
    DragSettingsCase { 0, 1, 0, true, 946, 0.6075, false }));

namespace
{
    /** Knobs driven by the settings a fresh "global.conf" holds. */
    class MachineSettings : public FreshHome
    {
    protected:
        // Writes the two settings into "global.conf" and reads them back through GlobalParamList.
        // It then drags a fresh knob 30 pixels up and returns the pixels a full 0..1 range would
        // take. For example, a move of 30 / 550 ≈ 0.0545 gives back 550.
        int linearDragPixels (const char* sliderMode, const char* sensitivity)
        {
            const auto file = juce::File (qp::getMakerFolderPath ("global.conf"));
            EXPECT_TRUE (file.getParentDirectory().createDirectory());
            EXPECT_TRUE (file.replaceWithText (juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Corvanel><sliderMode>")
                                               + sliderMode + "</sliderMode><mouseSensitivity>" + sensitivity
                                               + "</mouseSensitivity></Corvanel>\r\n"));
            qp::GlobalParamList globals;
            globals.setFileName ("global.conf");

            // Scoped to this call, because MachineSettings has no GUI environment of its own.
            const juce::ScopedJuceInitialiser_GUI gui;
            auto manager = qp::createParamManager();
            BetterSlider k;
            k.setSliderStyle (juce::Slider::RotaryVerticalDrag);
            k.attachParameterFromList (*manager, qp::softKneeIndex);
            k.setBounds (0, 0, 80, 80);
            k.applyDragSettings (globals.getIntValue (qp::GlobalParamList::sliderMode),
                                 globals.getIntValue (qp::GlobalParamList::mouseSensitivity), 0);
            // Starting at 0.2 keeps the largest expected move, 30 / 150 = 0.2, well below 1.0, so
            // the result is not clipped.
            k.setValue (0.2, juce::dontSendNotification);

            SyntheticMouse mouse (k);
            mouse.down ({ 40, 40 });
            mouse.drag ({ 40, 40 - 30 });
            mouse.up ({ 40, 10 });
            // Rounding absorbs floating error in the quotient, and the setting must yield exactly
            // the listed pixel count.
            return juce::roundToInt (30.0 / (k.getValue() - 0.2));
        }
    };
}

TEST_F (MachineSettings, LinearDragCoversTheFullRangeInTheComputedPixels)
{
    EXPECT_EQ (linearDragPixels ("linear", "100"), 550);
    EXPECT_EQ (linearDragPixels ("linear", "200"), 150);
    EXPECT_EQ (linearDragPixels ("linear", "1"), 946);
}

TEST_F (KnobFixture, VelocityDragFollowsTheFrameworkCurveWithTheComputedSensitivity)
{
    auto& k = knobFor (qp::softKneeIndex);
    k.applyDragSettings (0, 100, 0);
    k.setValue (0.2, juce::dontSendNotification);
    SyntheticMouse mouse (k);
    mouse.down ({ 40, 40 });
    mouse.drag ({ 40, 30 });     // 10 pixels up in one move
    mouse.up ({ 40, 30 });

    // 0.2 * sensitivity * (1 + sin (pi * (1.5 + offset + (10 - threshold) / 200)))
    const auto expected = 0.2 * 1.35 * (1.0 + std::sin (juce::MathConstants<double>::pi * (1.5 + 0.02 + 9.0 / 200.0)));
    EXPECT_NEAR (k.getValue() - 0.2, expected, 1e-9);
}

namespace
{
    // The increment mode, the button and modifiers pressed, and whether the drag is expected to
    // snap to a stop.
    struct SnapCase { const char* name; int incrementMode; juce::ModifierKeys button; bool snaps; };
    void PrintTo (const SnapCase& c, std::ostream* os)   { *os << c.name; }
    class DragSnapping : public KnobFixture, public ::testing::WithParamInterface<SnapCase> {};
}

TEST_P (DragSnapping, StepsToStopsWhenSteppedModeDiffersFromCtrlOrRightButton)
{
    const auto& c = GetParam();
    auto& k = knobFor (qp::ratioIndex);
    // From the ratio stop 2.0, a 33-pixel linear drag over 550 pixels adds 0.06 before any
    // snapping.
    k.applyDragSettings (1, 100, c.incrementMode);      // linear, 550 pixels
    const auto from = position (qp::ratioIndex, 2.0);
    k.setValue (from, juce::dontSendNotification);
    GestureRecorder gestures (k);

    SyntheticMouse mouse (k);
    mouse.down ({ 40, 40 }, c.button);
    mouse.drag ({ 40, 40 - 33 });
    mouse.up ({ 40, 7 });

    const auto unsnapped = from + 33.0 / 550.0;
    // When snapping applies, the expected value is the parameter's own snap of the unsnapped
    // position. Otherwise the raw position is expected.
    const auto expected = c.snaps ? (double) param (qp::ratioIndex).snapNormalised ((float) unsnapped) : unsnapped;
    EXPECT_NEAR (k.getValue(), expected, 1e-6);
    EXPECT_EQ (gestures.events.front(), "start");
    EXPECT_EQ (gestures.events.back(), "end");

    if (c.snaps)
    {
        // Also requires the value to fall on the same stop index as the expected snap, not merely
        // near it.
        EXPECT_EQ (param (qp::ratioIndex).getStopIndexForNormalised ((float) k.getValue()),
                   param (qp::ratioIndex).getStopIndexForNormalised ((float) expected));
    }
}

// Stepped mode snaps a plain left drag and stops snapping when ctrl or the right button is used.
// Continuous mode does the reverse.
INSTANTIATE_TEST_SUITE_P (Ratio, DragSnapping, ::testing::Values (
    SnapCase { "steppedPlain", 1, leftButton, true },
    SnapCase { "steppedCtrl", 1, ctrlLeft, false },
    SnapCase { "steppedRightButton", 1, rightButton, false },
    SnapCase { "continuousPlain", 0, leftButton, false },
    SnapCase { "continuousCtrl", 0, ctrlLeft, true },
    SnapCase { "continuousRightButton", 0, rightButton, true }));

TEST_F (KnobFixture, SnappedDragLandsOnAStopValue)
{
    auto& k = knobFor (qp::ratioIndex);
    k.applyDragSettings (1, 100, 1);
    k.setValue (position (qp::ratioIndex, 2.0), juce::dontSendNotification);
    SyntheticMouse mouse (k);
    mouse.down ({ 40, 40 });
    // 110 pixels up over 550 is a 0.2 move, enough to pass 2.0 before snapping picks a stop.
    mouse.drag ({ 40, -70 });
    mouse.up ({ 40, -70 });

    const auto ratio = param (qp::ratioIndex).normalisedToValue ((float) k.getValue());
    const auto& stops = param (qp::ratioIndex).getStops();
    // The ratio reached must match one of the parameter's stops to within 1e-6, and the next check
    // requires it to lie above 2.0.
    EXPECT_NE (std::find_if (stops.begin(), stops.end(), [&] (double s) { return std::abs (s - ratio) < 1e-6; }), stops.end())
        << ratio;
    EXPECT_GT (ratio, 2.0);
}

TEST_F (KnobFixture, DisabledKnobIgnoresDrags)
{
    auto& k = knobFor (qp::softKneeIndex);
    k.applyDragSettings (1, 100, 0);
    k.setValue (0.2, juce::dontSendNotification);
    SyntheticMouse mouse (k);
    mouse.down ({ 40, 40 });
    // Disabling between press and drag must stop the drag from moving the value, although the
    // press was accepted.
    k.setEnabled (false);
    mouse.drag ({ 40, 0 });
    mouse.up ({ 40, 0 });
    EXPECT_DOUBLE_EQ (k.getValue(), 0.2);
}

//==============================================================================
namespace
{
    // Returns the first Label among the slider's children, or null when it has none.
    juce::Label* textBoxOf (juce::Slider& s)
    {
        for (auto* c : s.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (c))
                return label;

        return nullptr;
    }
}

TEST_F (KnobFixture, TypedTextGoesThroughTheLenientParserAsOneGesture)
{
    // Release RMS runs 20..2000 ms; a bare 1.5 reads as seconds only when lenient.
    auto& k = knobFor (qp::releaseRMSIndex);
    auto* box = textBoxOf (k);
    ASSERT_NE (box, nullptr);
    GestureRecorder gestures (k);

    // With the 20..2000 ms range, the lenient parser reads 1.5 as 1.5 s, which is 1500 ms. The box
    // then shows the parameter's own text with unit for the new value.
    box->setText ("1.5", juce::sendNotificationSync);
    EXPECT_NEAR (k.getValue(), position (qp::releaseRMSIndex, 1500.0), 1e-6);
    EXPECT_EQ (gestures.events, oneGesture);
    EXPECT_EQ (box->getText(), param (qp::releaseRMSIndex).getTextWithUnitForNormalised ((float) k.getValue()));
}

TEST_F (KnobFixture, TextThatDoesNotParseLeavesTheValue)
{
    auto& k = knobFor (qp::softKneeIndex);
    k.setValue (0.25, juce::dontSendNotification);
    GestureRecorder gestures (k);
    // An unparsable entry leaves the value at 0.25 and raises no gesture at all.
    textBoxOf (k)->setText ("loud", juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ (k.getValue(), 0.25);
    EXPECT_TRUE (gestures.events.empty());
}

//==============================================================================
TEST_F (KnobFixture, RulerIsAChildOfRotaryKnobsOnlyAndCoversTheKnobAboveItsTextBox)
{
    auto& k = knobFor (qp::softKneeIndex);
    EXPECT_EQ (k.getRuler().getParentComponent(), &k);
    // The 80x100 knob minus its 20-pixel text box leaves the 80x80 area the ruler covers.
    EXPECT_EQ (k.getRuler().getBounds(), juce::Rectangle<int> (0, 0, 80, 80));
    // 80 wide, 80 high: the square fills it.
    EXPECT_EQ (k.getRuler().getTickArea(), juce::Rectangle<float> (0.0f, 0.0f, 80.0f, 80.0f));

    BetterSlider bar;
    bar.setSliderStyle (juce::Slider::LinearBarVertical);
    bar.updateRulerVisibility();
    // A linear bar keeps the ruler out of its children even after updateRulerVisibility.
    EXPECT_EQ (bar.getRuler().getParentComponent(), nullptr);
}

TEST (RotaryRuler, TickSquareIsCentredInAWideArea)
{
    quelmont::RotaryRuler ruler;
    ruler.setBounds (0, 0, 100, 60);
    // (100 + 0.5 - 60) / 2
    EXPECT_EQ (ruler.getTickArea(), juce::Rectangle<float> (20.25f, 0.0f, 60.0f, 60.0f));
}

namespace
{
    /** The number of separate pieces a path holds: one per tick or mark. */
    int pieces (const juce::Path& p)
    {
        // Counts the subpaths that are started. Every tick and mark is drawn as its own subpath.
        int n = 0;

        for (juce::Path::Iterator i (p); i.next();)
            if (i.elementType == juce::Path::Iterator::startNewSubPath)
                ++n;

        return n;
    }
}

TEST (RotaryRuler, DrawsNumTicksPlusOneTicksAndADefaultMarkOnlyAboveZero)
{
    const juce::ScopedJuceInitialiser_GUI gui;

    // Default position 0 must draw no default mark, while 0.5 must add one.
    for (auto defaultPosition : { 0.0f, 0.5f })
    {
        quelmont::RotaryRuler ruler;
        ruler.setBounds (0, 0, 70, 70);
        ruler.setNumTicks (42);
        ruler.setDefaultPosition (defaultPosition);
        RecordingContext context (70, 70);
        juce::Graphics g (context);
        ruler.paint (g);

        const auto paths = context.callsOf (DrawCall::Kind::path);
        // The expected order is tick shadow, ticks, mark shadow, marks. The shadow is offset by
        // one pixel on each axis, and the marks are checked against a fixed colour.
        ASSERT_EQ (paths.size(), 4u);   // ticks and marks, each shadow first
        // 42 ticks divide the arc into 42 gaps, which needs 43 tick pieces.
        EXPECT_EQ (pieces (paths[0].path), 43);
        EXPECT_EQ (pieces (paths[1].path), 43);
        EXPECT_EQ (pieces (paths[2].path), defaultPosition > 0.0f ? 3 : 2);
        EXPECT_EQ (paths[0].transform, juce::AffineTransform::translation (1.0f, 1.0f));
        EXPECT_TRUE (paths[1].transform.isIdentity());
        EXPECT_EQ (paths[3].colour(), juce::Colour (0xddffffff));
    }
}

TEST_F (KnobFixture, ScaleReachesTheRulerAndLaysTheKnobOut)
{
    auto& k = knobFor (qp::softKneeIndex);
    // A 25-pixel text box below a 90x115 knob leaves a 90x90 area for the ruler, whatever the 1.5
    // scale.
    k.setTextBoxStyle (juce::Slider::TextBoxBelow, true, 50, 25);
    k.setSize (90, 115);
    k.setScale (1.5f);
    EXPECT_EQ (k.getScale(), 1.5f);
    EXPECT_EQ (k.getRuler().getBounds(), juce::Rectangle<int> (0, 0, 90, 90));
}
