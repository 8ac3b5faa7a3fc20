/*
 * Tests of the product editor's frame display and controls. ScriptedProcessor overrides the data
 * channel so a test can hand out chosen readings, withhold the curve and count curve requests.
 * ProductFrame builds that processor in a fresh home folder, opens an editor on it and runs frames
 * by calling timerTick directly, so no timer is involved. Tests set parameters as a host does,
 * feed audio or scripted readings, run enough frames for the answers to arrive, then check what
 * the controls show, the host gestures a ParameterLog records and the undo history.
 * ReleaseLedLevels and the help zones are also checked on their own.
 */
#include "ControlTestSupport.h"
#include "EditorTestSupport.h"

#include "editor/CorvanelTemplateAudioProcessorEditor.h"
#include "processor/InstanceRegistry.h"

#include <cmath>
#include <map>
#include <thread>

namespace
{
using namespace quelmont;
using namespace quelmont::params;
using quelmont::testing::HostRecorder;
using quelmont::testing::SyntheticMouse;
using quelmont::testing::pumpMessages;
using Editor = CorvanelTemplateAudioProcessorEditor;
using Rect = juce::Rectangle<int>;

//==============================================================================
/** The product processor whose data channel hands out chosen values for some ids. */
class ScriptedProcessor : public CorvanelTemplateAudioProcessor
{
public:
    // Refuses id 6 while withholdCurve is set; otherwise any scripted id counts as captured,
    // whatever the base class would say.
    bool captureData (int id) override
    {
        if (id == 6 && withholdCurve)
            return false;

        return script.count (id) != 0 || CorvanelTemplateAudioProcessor::captureData (id);
    }

    void setData (int id, const juce::var& value) override
    {
        // Each call with id 0 counts as one curve request; the call is still passed on to the base
        // class.
        curveRequests += id == 0 ? 1 : 0;
        CorvanelTemplateAudioProcessor::setData (id, value);
    }

    juce::var getData (int id) override
    {
        // A scripted id returns its scripted value; any other id comes from the real processor.
        const auto it = script.find (id);
        return it != script.end() ? it->second : CorvanelTemplateAudioProcessor::getData (id);
    }

    // Ids and the values getData hands out for them; tests replace the whole map between frames.
    std::map<int, juce::var> script;
    bool withholdCurve = false;
    int curveRequests = 0;
};

/** Every value change and gesture of the host-facing parameters, in order, as
    "begin 0", "value 0", "end 0". */
class ParameterLog : public juce::AudioProcessorParameter::Listener
{
public:
    // Listens to every parameter for as long as the log lives. It holds the processor by
    // reference, so it must be destroyed before the processor.
    explicit ParameterLog (juce::AudioProcessor& p) : processor (p)
    {
        for (auto* parameter : processor.getParameters())
            parameter->addListener (this);
    }

    ~ParameterLog() override
    {
        for (auto* parameter : processor.getParameters())
            parameter->removeListener (this);
    }

    // The new value is dropped: only the order of events is compared.
    void parameterValueChanged (int index, float) override
    {
        events.push_back ("value " + std::to_string (index));
    }

    void parameterGestureChanged (int index, bool starting) override
    {
        events.push_back ((starting ? "begin " : "end ") + std::to_string (index));
    }

    std::vector<std::string> events;

private:
    juce::AudioProcessor& processor;
};

class ProductFrame : public quelmont::testing::FreshHome
{
protected:
    void SetUp() override
    {
        // The fresh home comes first, so the processor reads its settings from the new folder.
        FreshHome::SetUp();
        processor = std::make_unique<ScriptedProcessor>();
    }

    void TearDown() override
    {
        // The editor refers to the processor, so it is deleted first.
        editor.reset();
        processor.reset();
        FreshHome::TearDown();
    }

    Editor& openEditor()
    {
        // Each call replaces any earlier editor on the same processor.
        editor = std::make_unique<Editor> (*processor);
        return *editor;
    }

    /** Frames as the frame thread runs them: each polls what the one before asked for. */
    void frames (int count)
    {
        // A reading asked for in one frame is shown in the next, which is why most tests run at
        // least two frames.
        for (int i = 0; i < count; ++i)
            editor->timerTick();
    }

    /** A 1 kHz sine at full scale on both channels, in 512-sample blocks. */
    void processLoudSignal (int blocks)
    {
        // Prepared again on each call, at 44100 Hz with 512-sample blocks.
        processor->prepareToPlay (44100.0, 512);
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;

        for (int b = 0; b < blocks; ++b)
        {
            // The sample index b * 512 + i runs on across blocks, so the sine's phase carries over
            // from one block to the next.
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 512; ++i)
                    buffer.setSample (ch, i, (float) std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * (b * 512 + i) / 44100.0));

            processor->processBlock (buffer, midi);
        }
    }

    void setFromHost (int index, float position)
    {
        // setValue takes a normalised position from 0 to 1, so callers convert with
        // valueToNormalised first.
        processor->getParameters()[index]->setValue (position);
    }

    Parameter& parameter (int index)      { return processor->getStateController().getParamManager().getAt (index); }
    StateController& state()               { return processor->getStateController(); }

    // Declared before the processor and editor, so the GUI is torn down only after both.
    const juce::ScopedJuceInitialiser_GUI gui;
    std::unique_ptr<ScriptedProcessor> processor;
    std::unique_ptr<Editor> editor;
};

// Wraps std::isfinite for the float readings the editor hands back.
bool isFinite (float x)    { return std::isfinite (x); }

//==============================================================================
TEST_F (ProductFrame, LoudSignalMovesTheMeterTheLevelBandsAndTheReleaseLeds)
{
    auto& ed = openEditor();
    // Nothing has been processed yet, so the meter and both LEDs read zero.
    frames (2);
    EXPECT_FLOAT_EQ (ed.meterDisplay.getMeter().getLevel(), 0.0f);
    EXPECT_FLOAT_EQ (ed.peakReleaseLed.getBrightness() + ed.rmsReleaseLed.getBrightness(), 0.0f);

    // Threshold -30 dB, makeup +6 dB.
    auto& th = parameter (thresholdIndex);
    auto& mk = parameter (makeUpIndex);
    setFromHost (thresholdIndex, th.valueToNormalised (-30.0));
    setFromHost (makeUpIndex, mk.valueToNormalised (6.0));
    // 40 blocks of 512 samples come to about 0.46 s of full-scale sine.
    processLoudSignal (40);
    frames (2);

    const auto reduction = ed.meterDisplay.getMeter().getLevel();
    // The reduction is positive, here more than 3 dB.
    EXPECT_GT (reduction, 3.0f);
    // At least one LED is fully lit; which one is not checked.
    EXPECT_GT (juce::jmax (ed.peakReleaseLed.getBrightness(), ed.rmsReleaseLed.getBrightness()), 0.99f);

    // A sine at full scale lies about 0 to 3 dB below 0 dB: the band starts near the
    // knob's 0 dB end and runs to its far end.
    EXPECT_LT (ed.threshold.getLowerLevel(), 3.5f / 50.0f);
    EXPECT_FLOAT_EQ (ed.threshold.getUpperLevel(), 1.0f);

    // The makeup band runs from what is left of the makeup gain up to the gain itself.
    EXPECT_FLOAT_EQ (ed.makeup.getUpperLevel(), mk.valueToNormalised (6.0));
    EXPECT_LT (ed.makeup.getLowerLevel(), mk.valueToNormalised (6.0 - 3.0));

    // Silence (cleared before every block, since the output replaces it): the
    // reductions fall back and the LEDs fade out.
    juce::AudioBuffer<float> silence (2, 512);
    silence.clear();
    juce::MidiBuffer midi;

    // 400 blocks come to about 4.6 s of silence.
    for (int b = 0; b < 400; ++b)
    {
        silence.clear();
        processor->processBlock (silence, midi);
    }

    // 40 frames give the LEDs time to fade out. Starting from 1, they halve each frame and are
    // dark after eight.
    frames (40);
    EXPECT_FLOAT_EQ (ed.peakReleaseLed.getBrightness(), 0.0f);
    EXPECT_FLOAT_EQ (ed.rmsReleaseLed.getBrightness(), 0.0f);
    // With no level left, the threshold band closes to a single point.
    EXPECT_FLOAT_EQ (ed.threshold.getLowerLevel(), ed.threshold.getUpperLevel());
}

//==============================================================================
TEST_F (ProductFrame, KeyFilterCurveFollowsSlopeAndFrequency)
{
    // Prepared before the editor opens, so the curve is worked out at a known sample rate.
    processor->prepareToPlay (44100.0, 512);
    auto& ed = openEditor();
    frames (2);
    // The pad's curve layer must be showing before its values can be checked.
    ASSERT_TRUE (ed.lowFreqRelax.getCurveLayer().isVisible());

    // Curve points lie at 10 x 10^(i / 40) Hz: 0 is 10 Hz, 40 is 100 Hz, 89 is 1.68 kHz.
    ed.slope.setSelectedItemIndex (0, juce::sendNotificationSync);
    // Slope index 0 leaves the curve flat, within 0.5 dB at both 10 Hz and 100 Hz.
    frames (2);
    EXPECT_NEAR (ed.curve[0], 0.0, 0.5);
    EXPECT_NEAR (ed.curve[40], 0.0, 0.5);

    ed.slope.setSelectedItemIndex (3, juce::sendNotificationSync);
    ed.freq.setValue (0.0, juce::sendNotificationSync);
    frames (2);
    // Copied, so the curve at the lowest frequency can be compared with the next one.
    const auto low = ed.curve;
    EXPECT_LT (low[0], -10.0);
    EXPECT_NEAR (low[89], 0.0, 1.0);

    ed.freq.setValue (1.0, juce::sendNotificationSync);
    frames (2);
    // Moving the frequency to its top takes at least 10 dB more off at 10 Hz and at 100 Hz.
    EXPECT_LT (ed.curve[0], low[0] - 10.0);
    EXPECT_LT (ed.curve[40], low[40] - 10.0);
    // The pad's x follows the frequency, and its y is at the top for slope index 3.
    EXPECT_FLOAT_EQ (ed.lowFreqRelax.getValueX(), 1.0f);
    EXPECT_FLOAT_EQ (ed.lowFreqRelax.getValueY(), 1.0f);
}

TEST_F (ProductFrame, AfterAScaleChangeTheCurveIsAskedForEveryFrameUntilOneArrives)
{
    auto& ed = openEditor();
    frames (2);
    // From here on, captureData refuses the curve, so none can arrive.
    processor->withholdCurve = true;
    const auto before = processor->curveRequests;

    // A new scale leaves the pad waiting for a layout that needs a curve.
    ed.setUiScale (1.25f);
    ASSERT_TRUE (ed.lowFreqRelax.isLayoutPending());
    frames (3);
    // One request per frame while no curve comes: three frames, three requests.
    EXPECT_EQ (processor->curveRequests, before + 3);
    EXPECT_TRUE (ed.lowFreqRelax.isLayoutPending());

    processor->withholdCurve = false;
    // Two frames: the first asks and the second receives, which ends the wait.
    frames (2);
    EXPECT_FALSE (ed.lowFreqRelax.isLayoutPending());

    const auto settled = processor->curveRequests;
    frames (3);
    // With the layout done, frames ask for no curve at all.
    EXPECT_EQ (processor->curveRequests, settled);

    // The same scale again does not start a new wait.
    ed.setUiScale (1.25f);
    EXPECT_FALSE (ed.lowFreqRelax.isLayoutPending());
}

//==============================================================================
// Host automation sets bits 0x1 and 0x2 but not 0x4: the next frame shows the
// values, without an undo step and without telling the host again.
TEST_F (ProductFrame, HostAutomationMovesTheControlsWithinOneFrame)
{
    auto& ed = openEditor();
    frames (1);
    // Created after the first frame, so it records only what happens from here on.
    HostRecorder host (*processor);

    const auto at = [this] (int index, double value) { return parameter (index).valueToNormalised (value); };
    setFromHost (thresholdIndex, at (thresholdIndex, -20.0));
    setFromHost (ratioIndex, at (ratioIndex, 4.0));
    setFromHost (outGainIndex, at (outGainIndex, -6.0));
    setFromHost (keyHPFrequencyIndex, at (keyHPFrequencyIndex, 200.0));
    setFromHost (keyHPSlopeIndex, at (keyHPSlopeIndex, 3.0));
    setFromHost (keyStereoDiffIndex, at (keyStereoDiffIndex, 20.0));
    // A 0 or 1 for the switch-like parameters: dry-mix mode, delta, quality and display mode.
    setFromHost (dryMixModeIndex, 1.0f);
    setFromHost (deltaIndex, 1.0f);
    setFromHost (qualityIndex, 0.0f);
    setFromHost (modeIndex, at (modeIndex, 2.0));
    setFromHost (grDispScaleIndex, at (grDispScaleIndex, 4.0));
    setFromHost (grDispModeIndex, 1.0f);

    // A single frame must bring every control up to date.
    frames (1);

    // Each knob's value equals its parameter's normalised value, whichever parameter it is bound
    // to.
    for (BetterSlider* knob : { (BetterSlider*) &ed.threshold, &ed.ratio, &ed.outGain, &ed.freq, &ed.diff })
        EXPECT_DOUBLE_EQ (knob->getValue(), parameter (knob->getParameterIndex()).getNormalisedValue()) << knob->getName();

    EXPECT_DOUBLE_EQ (ed.threshold.getValue(), at (thresholdIndex, -20.0));
    EXPECT_FLOAT_EQ (ed.lowFreqRelax.getValueX(), parameter (keyHPFrequencyIndex).getNormalisedValue());
    EXPECT_FLOAT_EQ (ed.lowFreqRelax.getValueY(), 1.0f);
    EXPECT_EQ (ed.slope.getSelectedItemIndex(), 3);
    EXPECT_FLOAT_EQ (ed.stereoSensitivity.getValueY(), parameter (keyStereoDiffIndex).getNormalisedValue());
    // Stereo difference moves the pad's y only, so x stays at 0.5.
    EXPECT_FLOAT_EQ (ed.stereoSensitivity.getValueX(), 0.5f);
    EXPECT_TRUE (ed.wetDry.isVisible());
    EXPECT_FALSE (ed.dryMix.isVisible());
    EXPECT_TRUE (ed.deltaButton.getToggleState());
    EXPECT_FALSE (ed.bypassButton.getToggleState());
    EXPECT_EQ (ed.qualityButton.getButtonText(), "Eco");
    EXPECT_EQ (ed.modeBox.getText(), "Sum");
    EXPECT_EQ (ed.meterDisplay.getRangeIndex(), 4);
    EXPECT_EQ (ed.meterDisplay.getDisplayMode(), 1);

    // Values set by the host leave no undo step and are never reported back to the host.
    EXPECT_FALSE (state().getHistory().canUndo());
    EXPECT_EQ (host.totalChanges(), 0);

    // Bypass is checked on its own, after the others have settled.
    setFromHost (bypassIndex, 1.0f);
    frames (1);
    EXPECT_TRUE (ed.bypassButton.getToggleState());
}

//==============================================================================
TEST_F (ProductFrame, ModeBoxAndSlopeSetTheirParameters)
{
    auto& ed = openEditor();

    // The combo's item index goes straight into the parameter: index 2 gives int value 2, whose
    // text is "Sum".
    ed.modeBox.setSelectedItemIndex (2, juce::sendNotificationSync);
    EXPECT_EQ (parameter (modeIndex).getIntValue(), 2);
    EXPECT_EQ (parameter (modeIndex).getValueText(), "Sum");

    ed.slope.setSelectedItemIndex (0, juce::sendNotificationSync);
    EXPECT_EQ (parameter (keyHPSlopeIndex).getIntValue(), 0);
    ed.slope.setSelectedItemIndex (2, juce::sendNotificationSync);
    EXPECT_EQ (parameter (keyHPSlopeIndex).getIntValue(), 2);
}

TEST_F (ProductFrame, DeltaAndBypassClicksSetTheirParameters)
{
    auto& ed = openEditor();

    // Both buttons go through the same check: the first click turns the parameter on, the second
    // turns it off.
    for (auto [button, index] : { std::pair { &ed.deltaButton, (int) deltaIndex }, std::pair { &ed.bypassButton, (int) bypassIndex } })
    {
        // triggerClick delivers the click asynchronously in JUCE, so the message queue is pumped
        // before the parameter is checked.
        button->triggerClick();
        pumpMessages();
        EXPECT_EQ (parameter (index).getIntValue(), 1);
        button->triggerClick();
        pumpMessages();
        EXPECT_EQ (parameter (index).getIntValue(), 0);
    }
}

//==============================================================================
// Alt-click on BYPASS: threshold, makeup, dry mix, dry wet and output gain to their
// defaults, each in a host gesture of its own, as one undo step; bypass stays.
TEST_F (ProductFrame, AltClickOnBypassResetsTheGainSettingsInHostGestures)
{
    auto& ed = openEditor();
    const std::vector<int> marked { thresholdIndex, makeUpIndex, dryMixIndex, dryWetIndex, outGainIndex };

    for (auto index : marked)
    {
        // Any position other than the default will do; the ASSERT makes sure each parameter really
        // starts away from it.
        setFromHost (index, 0.3f);
        ASSERT_NE (parameter (index).getValue(), parameter (index).getDefaultValue());
    }

    // A frame first, so the editor has caught up with these values before the log starts and the
    // log holds only the reset.
    frames (1);
    ParameterLog log (*processor);

    // The modifier state is global to JUCE, so it is cleared again straight after the click to
    // keep it away from later tests.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::altModifier);
    ed.bypassButton.triggerClick();
    pumpMessages();
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys();

    std::vector<std::string> expected;

    // Each marked parameter adds its own begin, value and end, in the order of marked, so the
    // gestures must not overlap.
    for (auto index : marked)
    {
        EXPECT_DOUBLE_EQ (parameter (index).getValue(), parameter (index).getDefaultValue()) << index;

        for (auto event : { "begin ", "value ", "end " })
            expected.push_back (event + std::to_string (index));
    }

    std::vector<std::string> seen;

    // Events of indices 19 and 20 are left out of the comparison.
    for (auto& event : log.events)
        if (event.find (" 19") == std::string::npos && event.find (" 20") == std::string::npos)
            seen.push_back (event);

    EXPECT_EQ (seen, expected);
    // The alt-click does not switch bypass on.
    EXPECT_FALSE (ed.bypassButton.getToggleState());
    EXPECT_EQ (parameter (bypassIndex).getIntValue(), 0);

    // The five resets form one undo step, and undoing it puts all of them back at 0.3.
    ASSERT_EQ (state().getHistory().size(), 1);
    ASSERT_TRUE (state().undo());

    for (auto index : marked)
        EXPECT_FLOAT_EQ (parameter (index).getNormalisedValue(), 0.3f) << index;
}

//==============================================================================
TEST_F (ProductFrame, DraggingTheLowFreqRelaxPadMovesBothParametersAsOneUndoStep)
{
    auto& ed = openEditor();
    frames (1);
    // Both values are kept so undo can be checked against them.
    const auto before = std::pair (parameter (keyHPFrequencyIndex).getNormalisedValue(),
                                   parameter (keyHPSlopeIndex).getNormalisedValue());
    // Created after the first frame, so the log starts with the drag itself.
    ParameterLog log (*processor);

    // 40 pixels right and 100 up: x + 0.2, y + 0.5.
    SyntheticMouse mouse (ed.lowFreqRelax);
    // Pad coordinates: y falls as the pointer moves up, which is why the drag runs from 40 down to
    // -60.
    mouse.down ({ 50.0f, 40.0f });
    mouse.drag ({ 70.0f, -10.0f });
    mouse.drag ({ 90.0f, -60.0f });
    mouse.up ({ 90.0f, -60.0f });

    EXPECT_NEAR (parameter (keyHPFrequencyIndex).getNormalisedValue(), before.first + 0.2f, 0.01f);
    EXPECT_GT (parameter (keyHPSlopeIndex).getIntValue(), 1);

    // Both gestures open before any value change and close after the last one, so the host sees
    // one drag on both parameters.
    ASSERT_GE (log.events.size(), 4u);
    EXPECT_EQ (log.events[0], "begin 12");
    EXPECT_EQ (log.events[1], "begin 13");
    EXPECT_EQ (log.events[log.events.size() - 2], "end 12");
    EXPECT_EQ (log.events.back(), "end 13");

    // However many drag steps there were, they make a single undo step.
    ASSERT_EQ (state().getHistory().size(), 1);
    ASSERT_TRUE (state().undo());
    EXPECT_FLOAT_EQ (parameter (keyHPFrequencyIndex).getNormalisedValue(), before.first);
    EXPECT_FLOAT_EQ (parameter (keyHPSlopeIndex).getNormalisedValue(), before.second);
}

//==============================================================================
// The caption area of DRY MIX / WET DRY: (L(674), L(46), L(22), L(20)), left and top
// edges inside, right and bottom outside.
struct CaptionCase
{
    // The UI scale the case opens the editor at.
    float scale;
    // Editor coordinates: one point must switch the controls and the other must not.
    juce::Point<float> inside, outside;
};

// gtest prints a case by its scale.
void PrintTo (const CaptionCase& c, std::ostream* os)   { *os << "scale " << c.scale; }

class CaptionDoubleClick : public ProductFrame,
                           public ::testing::WithParamInterface<CaptionCase> {};

TEST_P (CaptionDoubleClick, SwitchesBetweenDryMixAndWetDry)
{
    const auto& c = GetParam();
    auto& ed = openEditor();
    // The scale is set before the first frame, so the caption area is laid out at that scale.
    ed.setUiScale (c.scale);
    frames (1);
    SyntheticMouse mouse (ed);

    const auto shown = [&ed]
    {
        return std::pair (ed.dryMix.isVisible(), ed.wetDry.isVisible());
    };

    // The editor opens with DRY MIX shown and WET DRY hidden.
    ASSERT_EQ (shown(), std::pair (true, false));

    // A double-click just outside changes nothing.
    mouse.doubleClick (c.outside);
    frames (1);
    EXPECT_EQ (shown(), std::pair (true, false));

    mouse.doubleClick (c.inside);
    frames (1);
    // A double-click inside flips the dry-mix mode parameter to 1, and the next frame swaps the
    // controls.
    EXPECT_EQ (parameter (dryMixModeIndex).getIntValue(), 1);
    EXPECT_EQ (shown(), std::pair (false, true));

    // Only the labels of the two swapped controls are checked: each is shown exactly when its
    // control is.
    for (auto* label : ed.labels)
    {
        if (&label->control == &ed.dryMix || &label->control == &ed.wetDry)
        {
            EXPECT_EQ (label->isVisible(), label->control.isVisible()) << label->getText();
        }
    }

    // A second double-click inside switches back.
    mouse.doubleClick (c.inside);
    frames (1);
    EXPECT_EQ (shown(), std::pair (true, false));
}

// Test names come from the scale times 100: scale100, scale125 and scale150.
INSTANTIATE_TEST_SUITE_P (Steps, CaptionDoubleClick, ::testing::Values (
    CaptionCase { 1.0f,  { 674.0f, 46.0f },    { 696.0f, 50.0f } },
    CaptionCase { 1.25f, { 870.9f, 82.9f },    { 850.0f, 83.0f } },
    CaptionCase { 1.5f,  { 1011.0f, 69.0f },   { 1010.9f, 80.0f } }),
    [] (const auto& step) { return "scale" + std::to_string (juce::roundToInt (step.param.scale * 100.0f)); });

//==============================================================================
TEST_F (ProductFrame, QualityMenuTicksTheCurrentQuality)
{
    auto& ed = openEditor();

    // Flattens the menu into strings: "---" for a separator, the header in brackets and "id text",
    // with " *" on the ticked item.
    const auto describe = [&ed]
    {
        std::vector<std::string> items;
        // Built again on each call, so the tick shows the quality as it is now.
        auto menu = ed.createQualityMenu();

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();

            if (item.isSeparator)
                items.push_back ("---");
            else if (item.isSectionHeader)
                items.push_back ("[" + item.text.toStdString() + "]");
            else
                items.push_back (std::to_string (item.itemID) + " " + item.text.toStdString() + (item.isTicked ? " *" : ""));
        }

        return items;
    };

    // Item 1 is Eco, which is int value 0. Item 2 is Precise, int value 1.
    ed.onQualityMenuResult (1);
    EXPECT_EQ (parameter (qualityIndex).getValueText(), "Eco");
    EXPECT_EQ (describe(), (std::vector<std::string> { "[Quality]", "1 Eco *", "2 Precise", "---", "10 Set quality for all instances" }));
    frames (1);
    EXPECT_EQ (ed.qualityButton.getButtonText(), "Eco");

    ed.onQualityMenuResult (2);
    EXPECT_EQ (parameter (qualityIndex).getValueText(), "Precise");
    EXPECT_EQ (describe(), (std::vector<std::string> { "[Quality]", "1 Eco", "2 Precise *", "---", "10 Set quality for all instances" }));

    // Results that match no item leave the quality at Precise, int value 1.
    for (int nothing : { 0, -1, 3, 9, 11 })
    {
        ed.onQualityMenuResult (nothing);
        EXPECT_EQ (parameter (qualityIndex).getIntValue(), 1) << nothing;
    }

    // The button opens the menu (checked at once: JUCE closes menus of a process that
    // is not in front at its next timer); dismissing it changes nothing.
    ed.qualityButton.setToggleState (true, juce::dontSendNotification);
    // Called directly with the toggle already on; opening the menu turns the toggle off.
    ed.buttonClicked (&ed.qualityButton);
    EXPECT_FALSE (ed.qualityButton.getToggleState());
    // Returns true only if a menu was open, so this also shows that the button opened one.
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    pumpMessages();
    // A dismissed menu leaves the quality as it was.
    EXPECT_EQ (parameter (qualityIndex).getIntValue(), 1);
}

// The other instances are set with the registry's lock let go: a host listening to
// one of them can take that lock from another thread while it is told.
TEST_F (ProductFrame, QualityForAllInstancesSetsThreeInstancesOutsideTheRegistryLock)
{
    auto& ed = openEditor();
    // Two more live instances of the product, created after the editor's own.
    CorvanelTemplateAudioProcessor second, third;

    struct LockProbe : public juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override
        {
            // Tries the registry's lock from another thread while the host is being told. The try
            // fails if the thread setting the values still holds the lock.
            std::thread other ([this] { lockWasFree = lockWasFree && juce::ScopedTryLock (InstanceRegistry::getInstance().getLock()).isLocked(); });
            // Joined before counting, so lockWasFree is final when the call returns.
            other.join();
            ++calls;
        }

        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

        // Stays true only if every call found the lock free.
        bool lockWasFree = true;
        int calls = 0;
    };

    LockProbe probe;
    third.addListener (&probe);

    // Sets this instance to Eco, 0, while the ASSERTs show the other two still at Precise, 1.
    ed.onQualityMenuResult (1);
    ASSERT_EQ (second.getStateController().getIntValue (qualityIndex), 1);
    ASSERT_EQ (third.getStateController().getIntValue (qualityIndex), 1);

    // Item 10 copies this instance's quality to all three.
    ed.onQualityMenuResult (10);
    third.removeListener (&probe);

    for (auto* instance : { (CorvanelTemplateAudioProcessor*) processor.get(), &second, &third })
        EXPECT_EQ (instance->getStateController().getIntValue (qualityIndex), 0);

    // The third instance is told exactly once.
    EXPECT_EQ (probe.calls, 1);
    EXPECT_TRUE (probe.lockWasFree);
}

//==============================================================================
TEST_F (ProductFrame, MeterDisplayClicksGoIntoTheDisplayParameters)
{
    auto& ed = openEditor();
    frames (1);

    // A wider range and the other display mode, each moved by one step from where it started.
    ed.meterDisplay.widenRange();
    ed.meterDisplay.toggleDisplayMode();
    pumpMessages();

    EXPECT_EQ (parameter (grDispScaleIndex).getIntValue(), 1);
    EXPECT_EQ (parameter (grDispModeIndex).getIntValue(), 1);
    // Display settings leave no undo step.
    EXPECT_FALSE (state().getHistory().canUndo());
}

//==============================================================================
// Reductions and levels from the data channel in dB: a NaN keeps the last reading,
// an infinity is shown at the far end, so nothing on screen turns NaN or sticks.
TEST_F (ProductFrame, ReleaseLedsFollowTheReductionsAndNonFiniteReadingsStayFinite)
{
    auto& ed = openEditor();
    // The -6 and -5.9 readings for ids 2 and 3 light the LEDs the way the peak6rms5_9 row of the
    // LED table below does: 1 and 0.6.
    processor->script = { { 2, -6.0 }, { 3, -5.9 }, { 4, -12.0 }, { 5, -15.0 } };
    frames (2);

    EXPECT_FLOAT_EQ (ed.peakReleaseLed.getBrightness(), 1.0f);
    EXPECT_NEAR (ed.rmsReleaseLed.getBrightness(), 0.6f, 1e-5f);
    EXPECT_FLOAT_EQ (ed.meterDisplay.getMeter().getLevel(), 6.0f);
    // A -12 reading puts the band's lower end at 12 of the 50 dB range.
    EXPECT_FLOAT_EQ (ed.threshold.getLowerLevel(), 12.0f / 50.0f);

    // True only if every LED, meter and band value is a finite number.
    const auto allFinite = [&ed]
    {
        for (auto value : { ed.peakReleaseLed.getBrightness(), ed.rmsReleaseLed.getBrightness(),
                            ed.meterDisplay.getMeter().getLevel(), ed.threshold.getLowerLevel(), ed.threshold.getUpperLevel(),
                            ed.makeup.getLowerLevel(), ed.makeup.getUpperLevel() })
            if (! isFinite (value))
                return false;

        return true;
    };

    const auto nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    processor->script = { { 2, nan }, { 3, nan }, { 4, nan }, { 5, nan } };
    // All readings NaN: three frames later, every display still shows the previous reading.
    frames (3);
    EXPECT_TRUE (allFinite());
    EXPECT_FLOAT_EQ (ed.meterDisplay.getMeter().getLevel(), 6.0f);
    EXPECT_FLOAT_EQ (ed.peakReleaseLed.getBrightness(), 1.0f);
    EXPECT_FLOAT_EQ (ed.threshold.getLowerLevel(), 12.0f / 50.0f);

    // RMS gain -inf: the largest reduction there is; a level of +inf: the band's far end.
    processor->script = { { 2, -6.0 }, { 3, -inf }, { 4, inf }, { 5, inf } };
    // Eight frames give the range time to widen to its largest step.
    frames (8);
    EXPECT_TRUE (allFinite());
    EXPECT_FLOAT_EQ (ed.meterDisplay.getMeter().getLevel(), (float) Editor::decibelLimit);
    EXPECT_EQ (ed.meterDisplay.getRangeIndex(), ReductionMeterDisplay::maxRangeIndex);
    EXPECT_FLOAT_EQ (ed.rmsReleaseLed.getBrightness(), 1.0f);
    EXPECT_FLOAT_EQ (ed.threshold.getLowerLevel(), 0.0f);

    // Zero reductions for ids 2 and 3 and -60 for id 4: 60 of 50 dB is past the end, so the band's
    // lower end sits at 1.
    processor->script = { { 2, 0.0 }, { 3, 0.0 }, { 4, -60.0 }, { 5, -inf } };
    // Twelve frames are more than the eight halvings a fully lit LED needs to go dark.
    frames (12);
    EXPECT_TRUE (allFinite());
    EXPECT_FLOAT_EQ (ed.peakReleaseLed.getBrightness(), 0.0f);
    EXPECT_FLOAT_EQ (ed.rmsReleaseLed.getBrightness(), 0.0f);
    EXPECT_FLOAT_EQ (ed.threshold.getLowerLevel(), 1.0f);
}

TEST_F (ProductFrame, ResponseIsShownInDecibelsWithZerosClampedToTheFloor)
{
    auto& ed = openEditor();
    juce::Array<juce::var> response;

    // 90 magnitudes, one per curve point, all at 1 (0 dB) apart from the five set below.
    for (int i = 0; i < 90; ++i)
        response.add (1.0);

    response.set (1, 0.5);
    response.set (2, 0.0);
    response.set (3, std::numeric_limits<double>::quiet_NaN());
    response.set (4, std::numeric_limits<double>::infinity());
    processor->script[6] = response;
    frames (2);

    EXPECT_NEAR (ed.curve[0], 0.0, 1e-12);
    // 20 * log10(0.5) = -6.0206 dB.
    EXPECT_NEAR (ed.curve[1], -6.0206, 1e-4);
    // A zero has no finite dB value, so it is held at the floor, as NaN is.
    EXPECT_EQ (ed.curve[2], -Editor::decibelLimit);
    EXPECT_EQ (ed.curve[3], -Editor::decibelLimit);
    // An infinite magnitude goes to the top limit rather than the floor.
    EXPECT_EQ (ed.curve[4], Editor::decibelLimit);
    ASSERT_TRUE (ed.lowFreqRelax.getCurveLayer().isVisible());

    // The display took this curve: a later one replaces it rather than being refused.
    for (int i = 0; i < 90; ++i)
        response.set (i, 0.5);

    // Every point is 0.5 now, so point 2, which was at the floor, reads -6.02 dB.
    processor->script[6] = response;
    frames (1);
    EXPECT_NEAR (ed.curve[2], -6.0206, 1e-4);

    // The columns drawn from the curve are finite too.
    for (auto column : ed.lowFreqRelax.getCurveLayer().getColumns())
        EXPECT_TRUE (isFinite (column));
}

//==============================================================================
struct LedCase
{
    // The row's test name.
    const char* name;
    // The reductions passed to update, as in the ReleaseLedFading test below.
    float peakReduction, rmsReduction;
    // The crest value passed to update. Rows use 0, 0.5 and 1.
    double peakCrest;
    // The expected brightness of each LED after that update.
    float peak, rms;
};

class ReleaseLeds : public ::testing::TestWithParam<LedCase> {};

// Each case starts from both LEDs fully lit.
TEST_P (ReleaseLeds, LightTheStrongerPathAndTheOtherByHowCloseItComes)
{
    const auto& c = GetParam();
    ReleaseLedLevels levels;
    // Equal reductions light both LEDs fully; the ASSERTs make sure of it before the row's own
    // update.
    levels.update (1.0f, 1.0f, 0.5);
    ASSERT_FLOAT_EQ (levels.getPeak(), 1.0f);
    ASSERT_FLOAT_EQ (levels.getRms(), 1.0f);

    levels.update (c.peakReduction, c.rmsReduction, c.peakCrest);
    EXPECT_NEAR (levels.getPeak(), c.peak, 1e-5f);
    EXPECT_NEAR (levels.getRms(), c.rms, 1e-5f);
}

// In every row an LED at 0.5 has fallen by one halving from the starting 1, as in the
// ReleaseLedFading test below. Reductions 0.3 apart, a crest of 0 or 1, reductions of 0.009 and 0,
// or NaN and infinity all give that.
INSTANTIATE_TEST_SUITE_P (Table, ReleaseLeds, ::testing::Values (
    LedCase { "peak6rms5_9",           6.0f, 5.9f, 0.5, 1.0f, 0.6f },
    LedCase { "rms6peak5_9",           5.9f, 6.0f, 0.5, 0.6f, 1.0f },
    LedCase { "equal",                 3.0f, 3.0f, 0.5, 1.0f, 1.0f },
    LedCase { "apartMoreThanQuarter",  6.0f, 5.7f, 0.5, 1.0f, 0.5f },
    LedCase { "peakOnlyCrest",         6.0f, 5.9f, 0.0, 1.0f, 0.5f },
    LedCase { "rmsOnlyCrest",          5.9f, 6.0f, 1.0, 0.5f, 1.0f },
    LedCase { "bothBelowHundredth",    0.009f, 0.0f, 0.5, 0.5f, 0.5f },
    LedCase { "notFinite",             std::numeric_limits<float>::quiet_NaN(),
                                       std::numeric_limits<float>::infinity(), 0.5, 0.5f, 0.5f }),
    [] (const auto& c) { return std::string (c.param.name); });

TEST (ReleaseLedFading, HalvesEachFrameAndGoesDarkAtAHundredth)
{
    ReleaseLedLevels levels;
    // Lights the peak LED fully, as in the peak6rms5_9 row.
    levels.update (6.0f, 5.9f, 0.5);

    // Seven halvings from 1, then 0 from the eighth frame on.
    const float peaks[] = { 0.5f, 0.25f, 0.125f, 0.0625f, 0.03125f, 0.015625f, 0.0078125f, 0.0f, 0.0f };

    for (auto expected : peaks)
    {
        levels.update (0.0f, 0.0f, 0.5);
        EXPECT_FLOAT_EQ (levels.getPeak(), expected);
    }

    // The RMS LED, starting at 0.6, is dark by the end as well.
    EXPECT_FLOAT_EQ (levels.getRms(), 0.0f);
}

//==============================================================================
TEST_F (ProductFrame, HelpZonesFollowTheControlsAfterTheToolbarsZones)
{
    auto& ed = openEditor();
    DynamicHelpOverlay layer;
    // Filled into a layer of its own, outside the editor.
    ed.buildHelpZones (layer);

    // side is compared as the number it is; area is in editor pixels at scale 1.0.
    struct Zone { const char* key; int side; Rect area; };

    // At scale 1.0; the offsets are pixels of the editor.
    const Zone expected[] =
    {
        { "releaseState", 2, { 319, 176, 36, 26 } },
        { "threshold", -1, { 146, 40, 70, 119 } },
        { "ratio", -1, { 361, 40, 70, 119 } },
        { "peakCrest", -1, { 232, 44, 50, 108 } },
        { "knee", -1, { 297, 44, 50, 108 } },
        { "makeup", -1, { 576, 38, 70, 119 } },
        { "dryMix", -1, { 660, 50, 50, 100 } },
        { "dryWet", -1, { 660, 50, 50, 100 } },
        { "outGain", 0, { 576, 179, 70, 119 } },
        { "attack", 0, { 161, 179, 70, 119 } },
        { "releasePeak", 0, { 258, 179, 70, 119 } },
        { "releaseRMS", 0, { 345, 179, 70, 119 } },
        { "scHPSlope", -1, { -10, 148, 125, 23 } },
        { "scHPFreq", -1, { -10, 172, 125, 23 } },
        { "scStereoDiff", -1, { -10, 273, 125, 23 } },
        { "bypass", -1, { 656, 242, 56, 49 } },
        { "delta", -1, { 656, 184, 56, 49 } },
        { "quality", 0, ed.qualityButton.getBounds() },
        { "gainReduction", -1, { 464, 24, 82, 270 } },
        { "lowRelaxDisplay", -1, { 14, 95, 99, 48 } },
        { "stereoSensitivityDisplay", -1, { 14, 219, 99, 48 } },
        { "stereoMode", 0, ed.modeBox.getBounds() },
    };

    const auto& zones = layer.getHelpZones();
    // The toolbar adds six zones, starting with undoRedo; the controls' zones follow in the order
    // listed above.
    const size_t toolbarZones = 6;
    ASSERT_EQ (zones.size(), toolbarZones + std::size (expected));
    EXPECT_EQ (zones.front().key, "undoRedo");

    for (size_t i = 0; i < std::size (expected); ++i)
    {
        const auto& zone = zones[toolbarZones + i];
        EXPECT_EQ (zone.key, expected[i].key);
        EXPECT_EQ (zone.side, expected[i].side) << expected[i].key;
        EXPECT_EQ (zone.bounds, expected[i].area) << expected[i].key;
    }

    // Rebuilding replaces the zones rather than adding to them.
    ed.buildHelpZones (layer);
    // Building again on the same layer leaves the zone count as it was.
    EXPECT_EQ (layer.getHelpZones().size(), zones.size());
}

} // namespace
