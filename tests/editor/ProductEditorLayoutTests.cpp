/*
 * Tests of the product editor's layout, captions, selector contents and control dimming. The
 * ProductEditor fixture builds a fresh processor for each test, inside the FreshHome base setup.
 * The editor is created only when a test calls openEditor, so a test can change stored settings or
 * parameters first and then check what the editor shows when it opens. The Layout suite checks
 * every placed control against hand-worked bounds at the scales 1.0, 1.25 and 1.5. The other tests
 * each drive the editor directly.
 */
#include "editor/CorvanelTemplateAudioProcessorEditor.h"
#include "processor/CorvanelTemplateAudioProcessor.h"

#include "../common/FreshHome.h"

#include <gtest/gtest.h>

namespace
{
using quelmont::CorvanelTemplateAudioProcessorEditor;
using Editor = CorvanelTemplateAudioProcessorEditor;
using Rect = juce::Rectangle<int>;

class ProductEditor : public quelmont::testing::FreshHome
{
protected:
    void SetUp() override
    {
        FreshHome::SetUp();
        processor = std::make_unique<quelmont::CorvanelTemplateAudioProcessor>();
    }

    // The editor is released first because it was built from *processor. Base teardown runs last,
    // undoing the base setup that ran first in SetUp.
    void TearDown() override
    {
        editor.reset();
        processor.reset();
        FreshHome::TearDown();
    }

    Editor& openEditor()
    {
        // Replaces any editor already open. Tests that change parameters reset the editor, change
        // the values, then call this again so the new editor reads them while it is built.
        editor = std::make_unique<Editor> (*processor);
        return *editor;
    }

    // Declared as a member, so JUCE's GUI support exists before SetUp makes any component and
    // lasts until after TearDown frees them.
    const juce::ScopedJuceInitialiser_GUI gui;
    std::unique_ptr<quelmont::CorvanelTemplateAudioProcessor> processor;
    std::unique_ptr<Editor> editor;
};

//==============================================================================
// Bounds worked out by hand from the design positions: (int) floor (n x s + 0.5),
// plus the toolbar height (28, 35, 42) for everything below the toolbar.
struct LayoutCase
{
    float scale;
    // The height includes the toolbar. For example, at scale 1.0 the 308 is made of 280 design
    // units plus the 28 toolbar.
    int width, height, toolbar;
    Rect threshold, peakCrest, outGain, slope, freq, diff, delta, bypass, meter, peakLed, rmsLed,
         lowFreqRelax, stereoSensitivity;
    Rect thresholdCaption, peakCrestCaption, slopeCaption;
};

// Lets gtest name a failing case by its scale instead of dumping the struct's raw bytes.
void PrintTo (const LayoutCase& c, std::ostream* os)   { *os << "scale " << c.scale; }

// Combines the fixture with a LayoutCase parameter, so each instantiated case runs the same body.
class Layout : public ProductEditor,
               public ::testing::WithParamInterface<LayoutCase> {};

TEST_P (Layout, ControlsSitAtTheirScaledDesignPlaces)
{
    const auto& c = GetParam();
    auto& ed = openEditor();
    ed.setUiScale (c.scale);

    EXPECT_EQ (ed.getWidth(), c.width);
    EXPECT_EQ (ed.getHeight(), c.height);
    EXPECT_EQ (ed.getToolbarHeight(), c.toolbar);
    // The background covers only the area below the toolbar, at full width.
    EXPECT_EQ (ed.background.getBounds(), Rect (0, c.toolbar, c.width, c.height - c.toolbar));

    EXPECT_EQ (ed.threshold.getBounds(), c.threshold);
    EXPECT_EQ (ed.peakCrest.getBounds(), c.peakCrest);
    EXPECT_EQ (ed.outGain.getBounds(), c.outGain);
    // Dry mix and wet/dry share one place, so they are checked against each other rather than
    // against the table.
    EXPECT_EQ (ed.dryMix.getBounds(), ed.wetDry.getBounds());
    EXPECT_EQ (ed.slope.getBounds(), c.slope);
    EXPECT_EQ (ed.freq.getBounds(), c.freq);
    EXPECT_EQ (ed.diff.getBounds(), c.diff);
    EXPECT_EQ (ed.deltaButton.getBounds(), c.delta);
    EXPECT_EQ (ed.bypassButton.getBounds(), c.bypass);
    EXPECT_EQ (ed.meterDisplay.getBounds(), c.meter);
    EXPECT_EQ (ed.peakReleaseLed.getBounds(), c.peakLed);
    EXPECT_EQ (ed.rmsReleaseLed.getBounds(), c.rmsLed);
    EXPECT_EQ (ed.lowFreqRelax.getBounds(), c.lowFreqRelax);
    EXPECT_EQ (ed.stereoSensitivity.getBounds(), c.stereoSensitivity);

    // Repeats the table's rounding for the toolbar controls, which are placed relative to the help
    // button. At 1.25, l (150) = floor (187.5 + 0.5) = 188, l (55) = floor (68.75 + 0.5) = 69, l
    // (22) = 28 and l (3) = 4.
    const auto l = [s = c.scale] (int n) { return (int) std::floor ((float) n * s + 0.5f); };
    EXPECT_EQ (ed.modeBox.getBounds(), Rect (ed.helpButton.getX() - l (150), l (3), l (55), l (22)));
    // Sits 56 design units left of the mode box but is 55 wide, which leaves a one-unit gap.
    EXPECT_EQ (ed.qualityButton.getBounds(), Rect (ed.modeBox.getX() - l (56), l (3), l (55), l (22)));

    // Finds the label whose control is this component. It returns an empty rectangle when there is
    // none, so a missing caption fails the bounds check.
    auto captionOf = [&ed] (juce::Component& control)
    {
        for (auto* label : ed.labels)
            if (&label->control == &control)
                return label->getBounds();

        return Rect();
    };

    EXPECT_EQ (captionOf (ed.threshold), c.thresholdCaption);
    EXPECT_EQ (captionOf (ed.peakCrest), c.peakCrestCaption);
    EXPECT_EQ (captionOf (ed.slope), c.slopeCaption);
}

// Worked example at 1.25: a width of 734 x 1.25 = 917.5 rounds to 918. The threshold design y of
// 33 (61 - 28) gives 41.25, which rounds to 41, and adding the 35 toolbar gives 76. The case name
// becomes "scale125".
INSTANTIATE_TEST_SUITE_P (Steps, Layout, ::testing::Values (
    LayoutCase { 1.0f, 734, 308, 28,
                 { 146, 61, 70, 91 }, { 232, 71, 50, 72 }, { 576, 200, 70, 91 },
                 { 50, 148, 65, 23 }, { 50, 172, 65, 23 }, { 50, 273, 65, 23 },
                 { 656, 184, 56, 49 }, { 656, 242, 56, 49 }, { 464, 48, 82, 238 },
                 { 319, 176, 26, 26 }, { 329, 176, 26, 26 }, { 14, 95, 99, 48 }, { 14, 219, 99, 48 },
                 { 136, 39, 90, 20 }, { 222, 39, 70, 32 }, { 11, 148, 41, 23 } },
    LayoutCase { 1.25f, 918, 385, 35,
                 { 183, 76, 88, 114 }, { 290, 89, 63, 90 }, { 720, 250, 88, 114 },
                 { 63, 185, 81, 29 }, { 63, 215, 81, 29 }, { 63, 341, 81, 29 },
                 { 820, 230, 70, 61 }, { 820, 303, 70, 61 }, { 580, 60, 103, 298 },
                 { 399, 220, 32, 32 }, { 412, 220, 32, 32 }, { 18, 119, 124, 60 }, { 18, 274, 124, 60 },
                 { 170, 48, 114, 25 }, { 280, 49, 83, 40 }, { 14, 185, 51, 29 } },
    LayoutCase { 1.5f, 1101, 462, 42,
                 { 219, 92, 106, 137 }, { 348, 107, 75, 108 }, { 864, 300, 106, 137 },
                 { 75, 222, 98, 35 }, { 75, 258, 98, 35 }, { 75, 410, 98, 35 },
                 { 984, 276, 84, 74 }, { 984, 363, 84, 74 }, { 696, 72, 123, 357 },
                 { 479, 264, 39, 39 }, { 494, 264, 39, 39 }, { 21, 143, 149, 72 }, { 21, 329, 149, 72 },
                 { 204, 59, 136, 30 }, { 338, 59, 95, 48 }, { 16, 222, 62, 35 } }),
    [] (const auto& step) { return "scale" + std::to_string (juce::roundToInt (step.param.scale * 100.0f)); });

//==============================================================================
TEST_F (ProductEditor, OpensAtTheStoredScaleWithTheToolbarIncluded)
{
    // The scale is stored before the editor exists, so the editor must take its size from the
    // stored setting. It should match the 1.25 row of the layout table.
    processor->getStateController().writeSetting ("ui_scale", "scale", "1.25");
    auto& ed = openEditor();
    EXPECT_EQ (ed.getWidth(), 918);
    EXPECT_EQ (ed.getHeight(), 385);
    EXPECT_EQ (ed.threshold.getBounds(), Rect (183, 76, 88, 114));
}

TEST_F (ProductEditor, EveryNamedControlHasOneCaptionAndTheToolbarControlsNone)
{
    auto& ed = openEditor();

    // The comparison depends on order, so the captions must appear in ed.labels in exactly this
    // order. "\n" splits a caption over two lines.
    const juce::StringArray expected { "THRESHOLD", "PEAK\nCREST", "RATIO", "SOFT\nKNEE", "MAKEUP", "ATTACK",
                                       "RELEASE PEAK", "RELEASE RMS", "DRY\nMIX", "WET\nDRY", "FREQ", "OUT GAIN",
                                       "DIFF", "SLOPE", "STEREO SENSITIVITY", "LOW FREQ RELAX" };
    juce::StringArray texts;

    for (auto* label : ed.labels)
    {
        texts.add (label->getText());
        // The toolbar selectors must not have a caption label.
        EXPECT_NE (&label->control, (juce::Component*) &ed.modeBox);
        EXPECT_NE (&label->control, (juce::Component*) &ed.qualityButton);
        // Every caption uses this exact ARGB text colour.
        EXPECT_EQ (label->findColour (juce::Label::textColourId).getARGB(), 0xF2FFFFFFu);
        // Only the FREQ, SLOPE and DIFF captions sit to the left of their control.
        EXPECT_EQ (label->onTheLeft, label->getText() == "FREQ" || label->getText() == "SLOPE" || label->getText() == "DIFF");
        // Both flags start as true, so the check below passes only if the label reports that
        // neither it nor its children take mouse clicks.
        bool self = true, children = true;
        label->getInterceptsMouseClicks (self, children);
        EXPECT_FALSE (self || children);
    }

    EXPECT_EQ (texts, expected);
}

TEST_F (ProductEditor, SelectorsListTheirParametersChoices)
{
    auto& ed = openEditor();
    auto& pm = processor->getStateController().getParamManager();

    // Slope is parameter 13 and mode is parameter 18 in the manager. JUCE reserves item ID 0 for
    // no selection, so IDs are offset by one. For example, a range of 0..3 gives four items with
    // IDs 1..4.
    for (auto [box, index] : { std::pair<juce::ComboBox*, int> { &ed.slope, 13 }, { &ed.modeBox, 18 } })
    {
        auto& p = pm.getAt (index);
        ASSERT_EQ (box->getNumItems(), p.getMaximumInt() - p.getMinimumInt() + 1);
        EXPECT_EQ (box->getItemId (0), p.getMinimumInt() + 1);
        EXPECT_EQ (box->getItemText (0), p.getTextForValue (p.getMinimumInt()));
    }

    // The second mode entry is "Stereo", which is also what a new processor's mode shows on
    // opening.
    EXPECT_EQ (ed.modeBox.getItemText (1), "Stereo");
}

TEST_F (ProductEditor, SelectorsOpenShowingTheirParametersValues)
{
    auto& pm = processor->getStateController().getParamManager();
    EXPECT_EQ (openEditor().modeBox.getText(), "Stereo");

    // The editor is closed before the parameters change, so the test checks the state read at
    // construction and not live updates.
    editor.reset();
    auto& mode = pm.getAt (18);
    // A mode value of 2 must show "Sum". Slope is pushed to its highest choice, whose text must
    // appear in the box.
    mode.setNormalisedValue (mode.valueToNormalised (2.0), true, quelmont::params::ChangeBits::valueChanged);
    auto& slope = pm.getAt (13);
    slope.setNormalisedValue (slope.valueToNormalised (slope.getMaximumInt()), true,
                              quelmont::params::ChangeBits::valueChanged);

    auto& ed = openEditor();
    EXPECT_EQ (ed.modeBox.getText(), "Sum");
    EXPECT_EQ (ed.slope.getText(), slope.getTextForValue (slope.getMaximumInt()));
}

TEST_F (ProductEditor, ValueBoxesAreEditableAndSizedByControl)
{
    auto& ed = openEditor();
    ed.setUiScale (1.5f);

    EXPECT_TRUE (ed.threshold.isTextBoxEditable());
    EXPECT_EQ (ed.threshold.getTextBoxWidth(), 84);   // 56 x 1.5
    EXPECT_EQ (ed.peakCrest.getTextBoxWidth(), 75);   // 50 x 1.5
    EXPECT_EQ (ed.diff.getTextBoxPosition(), juce::Slider::TextBoxAbove);
    EXPECT_EQ (ed.threshold.getTextBoxHeight(), 32);  // 21 x 1.5 = 31.5, rounded up
}
//==============================================================================
// Which controls are dimmed (alpha 0.3) by the editor's own switches and values.
// Component alpha is kept in 8 bits, so 0.3 comes back to within 1/255.
TEST_F (ProductEditor, ControlsDimByBypassDeltaPeakCrestSlopeAndMode)
{
    auto& ed = openEditor();
    // The 0.01 tolerance absorbs the 8-bit rounding of alpha.
    const auto dimmed = [] (const juce::Component& c) { return std::abs (c.getAlpha() - 0.3f) < 0.01f; };

    // Baseline: mode ID 2, the second slope choice and a peak/crest value of 0.5 leave every
    // captioned control undimmed.
    ed.modeBox.setSelectedId (2, juce::dontSendNotification);
    ed.slope.setSelectedItemIndex (1, juce::dontSendNotification);
    ed.peakCrest.setValue (0.5, juce::dontSendNotification);
    ed.updateControlStates();

    for (auto* label : ed.labels)
        EXPECT_FALSE (dimmed (label->control)) << label->getText();

    // Peak/crest at 0 dims only the RMS release. At 1 it dims only the peak release.
    ed.peakCrest.setValue (0.0, juce::dontSendNotification);
    ed.updateControlStates();
    EXPECT_TRUE (dimmed (ed.releaseRms));
    EXPECT_FALSE (dimmed (ed.releasePeak));

    ed.peakCrest.setValue (1.0, juce::dontSendNotification);
    ed.updateControlStates();
    EXPECT_FALSE (dimmed (ed.releaseRms));
    EXPECT_TRUE (dimmed (ed.releasePeak));

    // Mode ID 1, the first slope choice and delta on together dim these six controls. The mode
    // box, threshold and delta button stay at full alpha.
    ed.peakCrest.setValue (0.5, juce::dontSendNotification);
    ed.modeBox.setSelectedId (1, juce::dontSendNotification);
    ed.slope.setSelectedItemIndex (0, juce::dontSendNotification);
    ed.deltaButton.setToggleState (true, juce::dontSendNotification);
    ed.updateControlStates();

    for (auto* c : { (juce::Component*) &ed.diff, (juce::Component*) &ed.stereoSensitivity, (juce::Component*) &ed.freq,
                     (juce::Component*) &ed.makeup, (juce::Component*) &ed.dryMix, (juce::Component*) &ed.outGain })
        EXPECT_TRUE (dimmed (*c));

    EXPECT_FALSE (dimmed (ed.modeBox));
    EXPECT_FALSE (dimmed (ed.threshold));
    EXPECT_FALSE (dimmed (ed.deltaButton));

    // Bypass dims every captioned control, the meter and the delta button. It leaves the bypass
    // button itself and the mode box usable.
    ed.bypassButton.setToggleState (true, juce::dontSendNotification);
    ed.updateControlStates();

    for (auto* label : ed.labels)
    {
        EXPECT_TRUE (dimmed (label->control)) << label->getText();
        // Each caption takes its control's alpha, so the caption dims along with the control.
        EXPECT_FLOAT_EQ (label->getAlpha(), label->control.getAlpha());
    }

    EXPECT_TRUE (dimmed (ed.meterDisplay.getMeter()));
    EXPECT_TRUE (dimmed (ed.deltaButton));
    EXPECT_FALSE (dimmed (ed.bypassButton));
    EXPECT_FALSE (dimmed (ed.modeBox));
}
} // namespace
