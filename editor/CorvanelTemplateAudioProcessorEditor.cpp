/*
 * Builds the compressor's editor window and keeps it in step with the processor. The constructor
 * creates the knobs, combo boxes, buttons, X/Y pads, LEDs, gain-reduction meter and one caption
 * label per named control. resized() places them at design coordinates scaled by the UI scale.
 * Each timerTick() polls the processor, pulls changed parameter values into the controls, feeds
 * the meter, LEDs, response curve and level bands, and requests every data id again for the next
 * frame. User input goes the other way through the listener callbacks, which write normalised
 * values back with setParameterFromEditor and open host gestures around drags and resets.
 */
#include "CorvanelTemplateAudioProcessorEditor.h"
#include "overlays/WindowOwner.h"
#include "params/ProductParameters.h"
#include "processor/InstanceRegistry.h"

#include <BinaryData.h>

#include <cmath>

namespace quelmont
{

namespace
{
    // Rounds n times s half up to whole pixels, e.g. L (146, 1.25f) = floor (182.5 + 0.5) = 183
    // and L (21, 1.25f) = floor (26.25 + 0.5) = 26.
    int L (int n, float s)      { return (int) std::floor ((float) n * s + 0.5f); }

    /** Design sizes at the three scale steps, picked by exact comparison. */
    int byScale (float s, int at100, int at125, int at150)
    {
        // Any scale other than exactly 1.25 or 1.5 falls through to the 100% size, so scales
        // between the steps get the smallest design sizes.
        if (std::equal_to<float>() (s, 1.25f))
            return at125;

        return std::equal_to<float>() (s, 1.5f) ? at150 : at100;
    }

    constexpr juce::uint32 bandColour = 0xCCFFFFFF;
    constexpr juce::uint32 captionColour = 0xF2FFFFFF;

    // Data ids of the processor's data channel.
    constexpr int monoInputId = 0, peakGainId = 2, rmsGainId = 3, peakLevelId = 4, rmsLevelId = 5, responseId = 6;

    // Every displayed dB value is clamped to plus or minus this limit.
    constexpr double decibelLimit = CorvanelTemplateAudioProcessorEditor::decibelLimit;

    /** 20 log10 of a linear magnitude, kept finite: a zero (or a broken value) would
        give -inf or NaN, and the display refuses such a curve as a whole. */
    double responseToDecibels (double magnitude)
    {
        // Written as a negated comparison so that NaN, which fails every comparison, also takes
        // this branch.
        if (! (magnitude > 0.0))
            return -decibelLimit;

        // 8.685889638065 is 20 / ln 10, so this is 20 log10 (magnitude) through the natural log;
        // e.g. a magnitude of 0.5 gives about -6.02 dB.
        return juce::jlimit (-decibelLimit, decibelLimit, 8.685889638065 * std::log (magnitude));
    }
}

//==============================================================================
ControlLabel::ControlLabel (juce::Component& captioned)
    : juce::Label ({}, {}), control (captioned)
{
    // The caption text is the control's component name, so a name with a newline gives a two-line
    // caption.
    setText (captioned.getName(), juce::dontSendNotification);
}

// Places the label relative to the control's current bounds, so it must run after the control has
// been positioned and after scale is set.
void ControlLabel::placeBesideControl()
{
    const auto c = control.getBounds();
    const auto s = scale;
    juce::Rectangle<int> r;

    // Three layouts: a strip to the left of the control, a taller strip above it for two-line
    // captions, or a single-line strip above it.
    if (onTheLeft)
        r = { c.getX() - (int) (39.5f * s), c.getY(), (int) (41.5f * s), c.getHeight() };
    else if (getText().containsChar ('\n'))
        r = { c.getX() - 10, c.getY() - (int) (32.5f * s), c.getWidth() + 20, (int) (32.5f * s) };
    else
    {
        // At scale 1 the int casts truncate: e = 10, the label starts 22 px above the control and
        // is 20 px high, and it is 10 px wider on each side.
        const auto e = (int) (10.5f * s);
        r = { c.getX() - e, c.getY() - (int) (22.5f * s), c.getWidth() + 2 * e, (int) (20.5f * s) };
    }

    // widthReduction trims from the right, and both sizes are clamped so a large reduction cannot
    // give a negative width.
    setBounds (r.getX(), r.getY(), juce::jmax (0, r.getWidth() - widthReduction), juce::jmax (0, r.getHeight()));
}

//==============================================================================
Background::Background()
{
    // Marked opaque because paint() always draws a full bitmap and never leaves pixels untouched.
    setOpaque (true);
    // Clicks pass through to the controls drawn on top of the backdrop.
    setInterceptsMouseClicks (false, false);
}

void Background::paint (juce::Graphics& g)
{
    // The 100% bitmap is the fallback for any scale that is not exactly 1.25 or 1.5, matching
    // byScale.
    const auto s = getScale();
    const void* data = BinaryData::background_100_png;
    int size = BinaryData::background_100_pngSize;

    if (std::equal_to<float>() (s, 1.25f))
    {
        data = BinaryData::background_125_png;
        size = BinaryData::background_125_pngSize;
    }
    else if (std::equal_to<float>() (s, 1.5f))
    {
        data = BinaryData::background_150_png;
        size = BinaryData::background_150_pngSize;
    }

    // ImageCache keeps the decoded image, so repaints after the first do not decode the PNG again.
    g.drawImageAt (juce::ImageCache::getFromMemory (data, size), 0, 0);
}

//==============================================================================
CorvanelTemplateAudioProcessorEditor::CorvanelTemplateAudioProcessorEditor (CorvanelAudioProcessor& p)
    : CorvanelEditor (p)
{
    // Added first so it is the lowest child and every later control paints over it.
    addAndMakeVisible (background);

    // The tick count doubles as the style switch in setUpKnob: 0 makes freq and diff linear bars,
    // any other count makes a rotary knob with that many ruler ticks.
    setUpKnob (threshold,   "THRESHOLD",    customLook,      params::thresholdIndex,     42, true);
    setUpKnob (peakCrest,   "PEAK\nCREST",  smallSliderLook, params::peakCrestIndex,     36, true);
    setUpKnob (ratio,       "RATIO",        customLook,      params::ratioIndex,         42, true);
    setUpKnob (softKnee,    "SOFT\nKNEE",   smallSliderLook, params::softKneeIndex,      36, true);
    setUpKnob (makeup,      "MAKEUP",       customLook,      params::makeUpIndex,        42, true);
    setUpKnob (attack,      "ATTACK",       customLook,      params::attackIndex,        42, false);
    setUpKnob (releasePeak, "RELEASE PEAK", customLook,      params::releasePeakIndex,   42, false);
    setUpKnob (releaseRms,  "RELEASE RMS",  customLook,      params::releaseRMSIndex,    42, false);
    setUpKnob (dryMix,      "DRY\nMIX",     smallSliderLook, params::dryMixIndex,        36, false);
    setUpKnob (wetDry,      "WET\nDRY",     smallSliderLook, params::dryWetIndex,        36, false);
    setUpKnob (freq,        "FREQ",         customLook,      params::keyHPFrequencyIndex, 0, false);
    setUpKnob (outGain,     "OUT GAIN",     customLook,      params::outGainIndex,       36, true);
    setUpKnob (diff,        "DIFF",         customLook,      params::keyStereoDiffIndex,  0, false);

    // Only threshold and makeup get a level band, which updateLevelBands moves every frame.
    for (auto* band : { &threshold, &makeup })
    {
        band->setBandColour (juce::Colour (bandColour));
        band->setBandThickness (0.45f);
    }

    slope.setName ("SLOPE");
    slope.setLookAndFeel (&customLook);
    slope.setWantsKeyboardFocus (false);
    slope.setMouseClickGrabsKeyboardFocus (false);
    slope.setJustificationType (juce::Justification::centred);
    // The slope box lists every integer value of its parameter; its changes come back through
    // comboBoxChanged.
    fillFromParameter (slope, params::keyHPSlopeIndex);
    addAndMakeVisible (slope);

    modeBox.setLookAndFeel (&getToolbarLook());
    modeBox.setWantsKeyboardFocus (false);
    modeBox.setMouseClickGrabsKeyboardFocus (false);
    modeBox.setJustificationType (juce::Justification::centred);
    fillFromParameter (modeBox, params::modeIndex);
    addAndMakeVisible (modeBox);

    // Both buttons share the big-button look and report clicks to buttonClicked.
    for (auto [button, text] : { std::pair { &deltaButton, "DELTA" }, std::pair { &bypassButton, "BYPASS" } })
    {
        button->setLookAndFeel (&bigButtonLook);
        button->setWantsKeyboardFocus (false);
        button->setButtonText (text);
        button->addListener (this);
        addAndMakeVisible (*button);
    }

    qualityButton.setButtonText ("Quality");
    qualityButton.addListener (this);
    qualityButton.setRepaintsOnMouseActivity (true);
    qualityButton.setLookAndFeel (&getToolbarLook());
    addAndMakeVisible (qualityButton);

    // The meter reports range and mode changes as action messages, handled in
    // actionListenerCallback.
    meterDisplay.addActionListener (this);
    addAndMakeVisible (meterDisplay);

    auto& pm = stateController.getParamManager();

    stereoSensitivity.setName ("STEREO SENSITIVITY");
    stereoSensitivity.addListener (this);
    // The stereo pad's default point has X at 0.5 and Y at the stereo-difference parameter's
    // default, matching refreshControls, which pins X to 0.5.
    stereoSensitivity.setDefaults (0.5f, (float) BetterSlider::getDefaultNormalisedAt (pm, params::keyStereoDiffIndex));
    addAndMakeVisible (stereoSensitivity);

    lowFreqRelax.setName ("LOW FREQ RELAX");
    lowFreqRelax.addListener (this);
    // The low-frequency pad's X is the key high-pass frequency and its Y is the key high-pass
    // slope, both normalised.
    lowFreqRelax.setDefaults ((float) BetterSlider::getDefaultNormalisedAt (pm, params::keyHPFrequencyIndex),
                              (float) BetterSlider::getDefaultNormalisedAt (pm, params::keyHPSlopeIndex));
    addAndMakeVisible (lowFreqRelax);

    // Kind 0 is the peak-release LED and kind 1 the RMS-release LED; both start dark until the
    // first tick.
    peakReleaseLed.setKind (0);
    rmsReleaseLed.setKind (1);

    for (auto* led : { &peakReleaseLed, &rmsReleaseLed })
    {
        led->setBrightness (0.0f);
        addAndMakeVisible (*led);
    }

    // Asks for the response curve once at start-up; updateCurve fills the pad only when the answer
    // arrives.
    requestResponseCurve();

    // Only children given a name get a caption; the labels themselves are created without a name.
    for (auto* child : getChildren())
    {
        if (child->getName().isEmpty())
            continue;

        // Labels are only collected here and added in the loop below, so the child list is not
        // changed while it is being walked.
        auto* label = labels.add (std::make_unique<ControlLabel> (*child));
        // Caption text changes rarely, so caching it as an image saves redrawing it each repaint.
        label->setBufferedToImage (true);
        label->setInterceptsMouseClicks (false, false);
        label->setJustificationType (juce::Justification::centred);
        label->setLookAndFeel (&nakedButtonLook);
        label->setColour (juce::Label::textColourId, juce::Colour (captionColour));

        // The three sidebar controls get their captions to the left, which placeBesideControl
        // handles through onTheLeft.
        if (child == &freq || child == &slope || child == &diff)
        {
            label->setJustificationType (juce::Justification::centredLeft);
            label->onTheLeft = true;
        }
    }

    for (auto* label : labels)
        addAndMakeVisible (*label);

    // The base adds the toolbar to the height itself; 280 is the controls' area.
    baseWidth = 734;
    // Both base sizes are at scale 1; setUiScale multiplies them.
    baseHeight = 280;

    // Applying the current scale sizes the editor, which runs resized() and lays out every child.
    setUiScale (scale);
    // One tick straight away fills the controls from the parameters before the first timer frame.
    timerTick();
}

// Detaches the look-and-feels from the labels and listed controls before the editor's members are
// destroyed.
CorvanelTemplateAudioProcessorEditor::~CorvanelTemplateAudioProcessorEditor()
{
    for (auto* label : labels)
        label->setLookAndFeel (nullptr);

    for (juce::Component* c : { (juce::Component*) &threshold, (juce::Component*) &peakCrest, (juce::Component*) &softKnee,
                                (juce::Component*) &ratio, (juce::Component*) &attack, (juce::Component*) &releasePeak,
                                (juce::Component*) &releaseRms, (juce::Component*) &makeup, (juce::Component*) &dryMix,
                                (juce::Component*) &wetDry, (juce::Component*) &freq, (juce::Component*) &outGain,
                                (juce::Component*) &diff, (juce::Component*) &slope, (juce::Component*) &qualityButton,
                                (juce::Component*) &modeBox, (juce::Component*) &deltaButton, (juce::Component*) &bypassButton })
        c->setLookAndFeel (nullptr);
}

// Sets up one slider, binds it to a parameter and registers it with the base's slider list, which
// resized() walks to size the text boxes.
void CorvanelTemplateAudioProcessorEditor::setUpKnob (BetterSlider& knob, const char* name, juce::LookAndFeel& look,
                                                      int parameter, int ticks, bool defaultMarker)
{
    // Zero ticks means a linear bar with no ruler; any other value gives a rotary knob with that
    // many ruler ticks.
    const bool isBar = ticks == 0;

    knob.setName (name);
    knob.setLookAndFeel (&look);
    knob.setSliderStyle (isBar ? juce::Slider::LinearBarVertical : juce::Slider::RotaryVerticalDrag);
    knob.addListener (this);

    auto& pm = stateController.getParamManager();
    knob.attachParameterFromList (pm, parameter);

    if (! isBar)
    {
        knob.updateRulerVisibility();
        knob.getRuler().setNumTicks (ticks);

        // The ruler's default marker sits at the parameter's default as a normalised 0..1
        // position.
        if (defaultMarker)
            knob.getRuler().setDefaultPosition ((float) BetterSlider::getDefaultNormalisedAt (pm, parameter));
    }

    addAndMakeVisible (knob);
    addSlider (knob);
}

// Fills a combo box with one item per integer value of a parameter, from its minimum to its
// maximum.
void CorvanelTemplateAudioProcessorEditor::fillFromParameter (juce::ComboBox& box, int parameter)
{
    // The item id is value + 1 because a ComboBox reserves id 0 for no selection; a range of 0 to
    // 3 gives ids 1 to 4.
    auto& p = stateController.getParamManager().getAt (parameter);

    for (int v = p.getMinimumInt(); v <= p.getMaximumInt(); ++v)
        box.addItem (p.getTextForValue (v), v + 1);

    // The box shows the parameter's value from the start, before any frame refreshes it.
    box.setSelectedId (juce::roundToInt (p.getValue()) + 1, juce::dontSendNotification);
    // The listener is added only after the initial selection, so filling the box sends nothing
    // back to the processor.
    box.addListener (this);
}

//==============================================================================
void CorvanelTemplateAudioProcessorEditor::requestResponseCurve()
{
    // An empty control message is what this editor sends as the request for a new response curve.
    corvanelProcessor.sendControl ({});
}

// One editor frame; the order matters because later steps read values that earlier steps fetch.
void CorvanelTemplateAudioProcessorEditor::timerTick()
{
    // Polling first brings in the data answered since the last frame, so everything below reads
    // fresh values.
    corvanelProcessor.poll();
    refreshControls();

    // The gain data is negative dB of gain change, so negating gives a positive reduction, e.g. -4
    // dB gain becomes 4 dB of reduction.
    const auto peakReduction = -meterReading (peakGainId);
    const auto rmsReduction = -meterReading (rmsGainId);
    updateMeter (peakReduction, rmsReduction);

    // The LED levels depend on both reductions and the peak-crest blend.
    ledLevels.update (peakReduction, rmsReduction, peakCrest.getValue());
    peakReleaseLed.setBrightness (ledLevels.getPeak());
    rmsReleaseLed.setBrightness (ledLevels.getRms());

    // After a scale change the curve is asked for every frame until one arrives.
    if (lowFreqRelax.isLayoutPending())
        requestResponseCurve();

    // Runs after the possible re-request, so a curve that has already arrived is applied in this
    // same frame.
    updateCurve();
    // The band uses the larger of the two reductions.
    updateLevelBands (juce::jmax (peakReduction, rmsReduction));
    // Asks for every data id, so the next poll has an answer for each.
    requestAllData();

    // The base tick runs last, after this editor's controls are up to date.
    CorvanelEditor::timerTick();
}

// Test and clear: the editor's change bit for a parameter is consumed, so a second call for the
// same parameter in the same frame returns false.
bool CorvanelTemplateAudioProcessorEditor::refreshed (int parameter)
{
    return stateController.testAndClearChangeFlags (parameter, params::ChangeBits::editor);
}

// Sets the knob from the stored normalised value without notification, so the refresh does not
// send the value back to the processor.
void CorvanelTemplateAudioProcessorEditor::refreshKnob (BetterSlider& knob)
{
    const auto position = stateController.getParamManager().getAt (knob.getParameterIndex()).getNormalisedValue();
    knob.setValue (knob.snapValue (position, juce::Slider::notDragging), juce::dontSendNotification);
}

void CorvanelTemplateAudioProcessorEditor::refreshControls()
{
    using namespace params;
    auto& pm = stateController.getParamManager();
    const auto position = [&pm] (int index) { return pm.getAt (index).getNormalisedValue(); };

    // Only the knobs whose parameter changed since the last frame are touched, so a knob the user
    // is dragging is not reset each frame.
    for (BetterSlider* knob : { (BetterSlider*) &threshold, &peakCrest, &ratio, &softKnee, (BetterSlider*) &makeup,
                                &attack, &releasePeak, &releaseRms, &dryMix, &wetDry })
        if (refreshed (knob->getParameterIndex()))
            refreshKnob (*knob);

    // dryMix and wetDry share the same bounds; only one of them is visible at a time, chosen by
    // the mode flag.
    if (refreshed (dryMixModeIndex))
    {
        const bool wetDryMode = pm.getAt (dryMixModeIndex).getBoolValue();
        dryMix.setVisible (! wetDryMode);
        wetDry.setVisible (wetDryMode);
    }

    // The frequency bar and the pad's X axis show the same parameter, so both follow it.
    if (refreshed (keyHPFrequencyIndex))
    {
        refreshKnob (freq);
        lowFreqRelax.setValueX (position (keyHPFrequencyIndex), false);
    }

    // Items are laid out from the parameter's minimum, so the integer value is used as the item
    // index.
    if (refreshed (keyHPSlopeIndex))
    {
        slope.setSelectedItemIndex (pm.getIntValue (keyHPSlopeIndex), juce::dontSendNotification);
        lowFreqRelax.setValueY (position (keyHPSlopeIndex), false);
    }

    if (refreshed (outGainIndex))
        refreshKnob (outGain);

    // Only the pad's Y axis carries this parameter; X is kept at its centre.
    if (refreshed (keyStereoDiffIndex))
    {
        refreshKnob (diff);
        stereoSensitivity.setValueY (position (keyStereoDiffIndex), false);
        stereoSensitivity.setValueX (0.5f, false);
    }

    if (refreshed (qualityIndex))
        qualityButton.setButtonText (pm.getAt (qualityIndex).getValueText());

    if (refreshed (modeIndex))
        modeBox.setSelectedItemIndex (pm.getIntValue (modeIndex), juce::dontSendNotification);

    if (refreshed (deltaIndex))
        deltaButton.setToggleState (pm.getAt (deltaIndex).getBoolValue(), juce::dontSendNotification);

    if (refreshed (bypassIndex))
        bypassButton.setToggleState (pm.getAt (bypassIndex).getBoolValue(), juce::dontSendNotification);

    // The stored value is clamped to the meter's valid range indices.
    if (refreshed (grDispScaleIndex))
        meterDisplay.setRangeIndex (juce::jlimit (0, ReductionMeterDisplay::maxRangeIndex, pm.getIntValue (grDispScaleIndex)), false);

    if (refreshed (grDispModeIndex))
        meterDisplay.setDisplayMode (pm.getIntValue (grDispModeIndex), false);
}

// Returns the last finite reading for a data id, clamped to plus or minus decibelLimit;
// lastReadings must have a slot for every id passed in.
float CorvanelTemplateAudioProcessorEditor::meterReading (int dataId)
{
    auto& last = lastReadings[(size_t) dataId];
    const auto value = (double) corvanelProcessor.getValue (dataId);

    // Nothing on screen may take a NaN or an infinity: the meter would keep its old
    // level while the bands and LEDs broke.
    if (! std::isnan (value))
        last = (float) juce::jlimit (-decibelLimit, decibelLimit, value);

    return last;
}

void CorvanelTemplateAudioProcessorEditor::updateMeter (float peakReduction, float rmsReduction)
{
    // Widens the display's range while the larger reduction leaves it.
    meterDisplay.setLevels (rmsReduction, peakReduction, 30.0f);

    auto& pm = stateController.getParamManager();
    // The meter also shows where makeup, dry mix and output gain set the level, read as plain
    // values rather than normalised ones.
    meterDisplay.setGainSettings ((float) pm.getValue (params::makeUpIndex), (float) pm.getValue (params::dryMixIndex),
                                  (float) pm.getValue (params::outGainIndex));
}

// Converts a newly arrived response to dB and hands it to the low-frequency pad, then finishes any
// layout left over from a scale change.
void CorvanelTemplateAudioProcessorEditor::updateCurve()
{
    // Nothing happens until the processor marks a new response as updated.
    if (! corvanelProcessor.isUpdated (responseId))
        return;

    const auto* magnitudes = corvanelProcessor.getValue (responseId).getArray();

    // A missing array or one whose size differs from curve is ignored, so the pad keeps its
    // previous curve.
    if (magnitudes == nullptr || magnitudes->size() != (int) curve.size())
        return;

    for (size_t i = 0; i < curve.size(); ++i)
        curve[i] = responseToDecibels ((double) magnitudes->getReference ((int) i));

    lowFreqRelax.setCurve (curve.data());

    const bool laidOutForOldScale = lowFreqRelax.isLayoutPending();
    // Clearing the flag stops timerTick from asking for more curves.
    lowFreqRelax.clearLayoutPending();

    // A layout made while the pad waited for a curve is redone now that the curve matches the
    // current scale.
    if (laidOutForOldScale)
        lowFreqRelax.resized();
}

// Moves the level bands on the threshold and makeup knobs from the current detector levels and
// gain reduction.
void CorvanelTemplateAudioProcessorEditor::updateLevelBands (float reduction)
{
    auto& pm = stateController.getParamManager();

    // The threshold runs inverted (0 dB at the start), so the louder detector level
    // in dB below 0, over the knob's dB span, is its position on the knob.
    const auto& th = pm.getAt (params::thresholdIndex);
    // The louder of the two levels has the smallest distance below 0 dB; with the RMS level at -12
    // and the peak level at -6 this is 6.
    const auto louder = juce::jmin (-meterReading (rmsLevelId), -meterReading (peakLevelId));
    // With a threshold span of 60 dB, 6 dB below 0 gives a band from position 0.1 to the end of
    // the knob.
    threshold.setLevelRange (louder / (float) (th.getMaximum() - th.getMinimum()), 1.0f);

    // The part of the makeup gain that the current reduction takes back.
    const auto& mk = pm.getAt (params::makeUpIndex);
    const auto gain = mk.getValue();
    // With 6 dB of makeup and 4 dB of reduction the band runs from 2 to 6 dB; a reduction larger
    // than the gain is clamped to the parameter's minimum.
    const auto left = juce::jlimit (mk.getMinimum(), mk.getMaximum(), gain - (double) reduction);
    makeup.setLevelRange (mk.valueToNormalised (left), mk.valueToNormalised (gain));
}

// Requests every id from 0 to numDataIds - 1, so each one has a value on the next poll.
void CorvanelTemplateAudioProcessorEditor::requestAllData()
{
    for (int id = 0; id < DataInterface::numDataIds; ++id)
        corvanelProcessor.request (id);
}

//==============================================================================
void CorvanelTemplateAudioProcessorEditor::paint (juce::Graphics& g)
{
    // Fills in black under the toolbar and any area the background bitmap does not cover.
    g.fillAll (juce::Colours::black);
}

void CorvanelTemplateAudioProcessorEditor::setUiScale (float newScale)
{
    CorvanelEditor::setUiScale (newScale);
}

// Pushes the current scale into the background, every custom look-and-feel, the meter, both pads
// and the LEDs.
void CorvanelTemplateAudioProcessorEditor::applyScaleToLookAndFeels()
{
    CorvanelEditor::applyScaleToLookAndFeels();

    // The background's scale picks which bitmap it paints.
    background.setScale (scale);

    for (auto* look : { (juce::ScalableLookAndFeel*) &customLook, (juce::ScalableLookAndFeel*) &smallSliderLook,
                        (juce::ScalableLookAndFeel*) &bigButtonLook, (juce::ScalableLookAndFeel*) &custom3Look,
                        (juce::ScalableLookAndFeel*) &nakedButtonLook })
        look->scale = scale;

    meterDisplay.setScale (scale);
    stereoSensitivity.setScale (scale);
    lowFreqRelax.setScale (scale);

    // The LEDs get a new scale only when it differs from the one they have.
    for (auto* led : { &peakReleaseLed, &rmsReleaseLed })
        if (! std::equal_to<float>() (led->getScale(), scale))
            led->setScale (scale);
}

// Lays out the children at design coordinates; the toolbar row sits at the top and every other
// control is shifted down by its height.
void CorvanelTemplateAudioProcessorEditor::resized()
{
    CorvanelEditor::resized();

    const auto T = toolbarHeight;
    const auto s = scale;
    // Positions and small sizes scale through L; the knob sizes below come from byScale instead.
    const auto l = [s] (int n) { return L (n, s); };

    background.setBounds (0, T, getWidth(), getHeight() - T);

    // Text boxes follow the knob type: bars put their text above, knobs below, and the bars and
    // small knobs get a narrower box.
    for (auto* knob : sliders)
    {
        const bool isBar = knob == &freq || knob == &diff;
        const bool narrow = isBar || knob == &peakCrest || knob == &softKnee;
        knob->setTextBoxStyle (isBar ? juce::Slider::TextBoxAbove : juce::Slider::TextBoxBelow,
                               false, l (narrow ? 50 : 56), l (21));
    }

    // Fixed design sizes for big knobs, small knobs and LEDs at each scale step; at 1.25, for
    // example, a big knob is 88 by 114.
    const auto wb = byScale (s, 70, 88, 106), hb = byScale (s, 91, 114, 137);
    const auto ws = byScale (s, 50, 63, 75), hs = byScale (s, 72, 90, 108);
    const auto led = byScale (s, 26, 32, 39), ledY = byScale (s, 148, 185, 222);

    threshold.setBounds (l (146), l (33) + T, wb, hb);
    peakCrest.setBounds (l (232), l (43) + T, ws, hs);
    softKnee.setBounds (l (297), l (43) + T, ws, hs);
    ratio.setBounds (l (361), l (33) + T, wb, hb);
    makeup.setBounds (l (576), l (33) + T, wb, hb);
    dryMix.setBounds (l (660), l (43) + T, ws, hs);
    wetDry.setBounds (l (660), l (43) + T, ws, hs);
    attack.setBounds (l (161), l (172) + T, wb, hb);
    releasePeak.setBounds (l (258), l (172) + T, wb, hb);
    releaseRms.setBounds (l (345), l (172) + T, wb, hb);
    outGain.setBounds (l (576), l (172) + T, wb, hb);
    slope.setBounds (l (50), l (120) + T, l (65), l (23));
    // The frequency bar hangs under the slope box, so the slope box must be placed first.
    freq.setBounds (l (50), slope.getY() + l (24), l (65), l (23));
    diff.setBounds (l (50), l (245) + T, l (65), l (23));
    // The mode box and quality button sit in the toolbar row to the left of the help button, so
    // the base must have placed helpButton first.
    modeBox.setBounds (helpButton.getX() - l (150), l (3), l (55), l (22));
    qualityButton.setBounds (modeBox.getX() - l (56), l (3), l (55), l (22));
    deltaButton.setBounds (l (656), l (156) + T, l (56), l (49));
    // The bypass button lines up under the delta button, so delta is placed first.
    bypassButton.setBounds (deltaButton.getX(), l (214) + T, l (56), l (49));
    meterDisplay.setBounds (l (464), l (20) + T, l (82), l (238));
    peakReleaseLed.setBounds (l (319), T + ledY, led, led);
    // The RMS LED sits a fixed scaled step to the right of the peak LED.
    rmsReleaseLed.setBounds (peakReleaseLed.getX() + l (10), T + ledY, led, led);
    lowFreqRelax.setBounds (l (14), l (67) + T, l (99), l (48));
    stereoSensitivity.setBounds (l (14), l (191) + T, l (99), l (48));

    for (auto* label : labels)
    {
        // The scale is set before placement because placeBesideControl reads it.
        label->scale = s;
        label->repaint();
        label->placeBesideControl();
    }
}

//==============================================================================
void CorvanelTemplateAudioProcessorEditor::updateControlStates()
{
    // The processor can report a bypass through data id 1 even when the button is off; either one
    // dims the controls.
    const bool bypassed = bypassButton.getToggleState() || (bool) corvanelProcessor.getValue (1);
    const bool monoInput = (bool) corvanelProcessor.getValue (monoInputId);
    const bool deltaOn = deltaButton.getToggleState();

    // Sets the alpha only when it changes, so an unchanged state does not trigger a repaint.
    const auto dim = [] (juce::Component& c, bool dimmed)
    {
        const auto alpha = dimmed ? 0.3f : 1.0f;

        if (! std::equal_to<float>() (c.getAlpha(), alpha))
            c.setAlpha (alpha);
    };

    for (juce::Component* c : { (juce::Component*) &threshold, (juce::Component*) &peakCrest, (juce::Component*) &softKnee,
                                (juce::Component*) &ratio, (juce::Component*) &attack, (juce::Component*) &slope,
                                (juce::Component*) &lowFreqRelax, (juce::Component*) &meterDisplay.getMeter(),
                                (juce::Component*) &meterDisplay.getMeterScale(), (juce::Component*) &peakReleaseLed,
                                (juce::Component*) &rmsReleaseLed, (juce::Component*) &deltaButton })
        dim (*c, bypassed);

    // A peak-crest blend of 0 dims the RMS release and a blend of 1 dims the peak release,
    // matching the two ends of the blend.
    dim (releaseRms, bypassed || std::equal_to<double>() (peakCrest.getValue(), 0.0));
    dim (releasePeak, bypassed || std::equal_to<double>() (peakCrest.getValue(), 1.0));

    // With delta on, the output-level controls are dimmed.
    for (BetterSlider* knob : { (BetterSlider*) &makeup, &dryMix, &wetDry, &outGain })
        dim (*knob, bypassed || deltaOn);

    // Slope item 0 dims the frequency bar.
    dim (freq, bypassed || slope.getSelectedItemIndex() == 0);

    // Item id 2 is the mode parameter's value 1 under fillFromParameter's id = value + 1 rule;
    // only that mode keeps the stereo controls lit.
    const bool notStereo = modeBox.getSelectedId() != 2 || monoInput || bypassed;
    dim (diff, notStereo);
    dim (stereoSensitivity, notStereo);
    dim (modeBox, monoInput);

    // Captions follow their controls, so hiding dryMix or wetDry also hides its caption.
    for (auto* label : labels)
    {
        if (! std::equal_to<float>() (label->getAlpha(), label->control.getAlpha()))
            label->setAlpha (label->control.getAlpha());

        if (label->isVisible() != label->control.isVisible())
            label->setVisible (label->control.isVisible());
    }
}

//==============================================================================
void CorvanelTemplateAudioProcessorEditor::mouseDoubleClick (const juce::MouseEvent& e)
{
    // The base's mouse-down handling runs first for every double click.
    CorvanelEditor::mouseDown (e);

    const auto l = [s = scale] (int n) { return L (n, s); };
    // The caption hot spot is scaled from design pixels like the layout, so a double click there
    // works at every scale.
    const juce::Rectangle<int> captionArea (l (674), l (46), l (22), l (20));

    if (! captionArea.toFloat().contains (e.position))
        return;

    // A double click flips the dry-mix mode: any non-zero value goes to 0 and 0 goes to 1.
    const auto wetDryMode = stateController.getIntValue (params::dryMixModeIndex) != 0;
    corvanelProcessor.setParameterFromEditor (params::dryMixModeIndex, wetDryMode ? 0.0f : 1.0f);
    repaint();
}

void CorvanelTemplateAudioProcessorEditor::buttonClicked (juce::Button* b)
{
    CorvanelEditor::buttonClicked (b);

    // Each button writes its parameter as 0 or 1 from its toggle state.
    if (b == &bypassButton)
    {
        // With Alt held, the bypass button resets the flagged gain settings instead; its toggle
        // state is inverted and no bypass value is sent.
        if (juce::ModifierKeys::getCurrentModifiers().isAltDown())
        {
            resetGainSettings();
            bypassButton.setToggleState (! bypassButton.getToggleState(), juce::dontSendNotification);
        }
        else
        {
            corvanelProcessor.setParameterFromEditor (params::bypassIndex, bypassButton.getToggleState() ? 1.0f : 0.0f);
        }
    }
    else if (b == &deltaButton)
    {
        corvanelProcessor.setParameterFromEditor (params::deltaIndex, deltaButton.getToggleState() ? 1.0f : 0.0f);
    }
    else if (b == &qualityButton)
    {
        // The quality button is never left in the toggled-on state.
        qualityButton.setToggleState (false, juce::dontSendNotification);
        WindowOwner::openFrom (qualityButton, [this]
        {
            // The menu result arrives later, so the callback holds a SafePointer and does nothing
            // if the editor was deleted in the meantime.
            createQualityMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&qualityButton),
                                               [editor = juce::Component::SafePointer<CorvanelTemplateAudioProcessorEditor> (this)] (int result)
                                               {
                                                   if (editor != nullptr)
                                                       editor->onQualityMenuResult (result);
                                               });
        });
    }
}

// Sets every parameter flagged resetWithBypassAlt back to its default, as a normalised value.
void CorvanelTemplateAudioProcessorEditor::resetGainSettings()
{
    auto& pm = stateController.getParamManager();

    for (int i = 0; i < pm.size(); ++i)
    {
        const auto& p = pm.getAt (i);

        if ((p.getFlags() & params::ParameterFlags::resetWithBypassAlt) == 0)
            continue;

        // Each reset is a gesture of its own, so the host takes it as the user's change.
        // The changes follow each other closely enough to form one undo step.
        corvanelProcessor.beginParameterGesture (i);
        corvanelProcessor.setParameterFromEditor (i, p.valueToNormalised (p.getDefaultValue()));
        corvanelProcessor.endParameterGesture (i);
    }
}

// Item ids 1 and 2 stand for quality values 0 and 1, and the current one is ticked; id 10 is the
// all-instances command.
juce::PopupMenu CorvanelTemplateAudioProcessorEditor::createQualityMenu()
{
    const auto quality = stateController.getIntValue (params::qualityIndex);

    juce::PopupMenu menu;
    menu.setLookAndFeel (&getToolbarLook());
    menu.addSectionHeader ("Quality");
    menu.addItem (1, "Eco", true, quality == 0);
    menu.addItem (2, "Precise", true, quality == 1);
    menu.addSeparator();
    menu.addItem (10, "Set quality for all instances");
    return menu;
}

void CorvanelTemplateAudioProcessorEditor::onQualityMenuResult (int result)
{
    const auto& quality = stateController.getParamManager().getAt (params::qualityIndex);

    // A result of 0 means the menu was dismissed; with a maximum of 1, ids 1 and 2 pass and map to
    // values 0 and 1, while id 10 reaches the branch below only while the maximum stays below 9.
    if (result > 0 && result < quality.getMaximumInt() + 2)
        corvanelProcessor.setParameterFromEditor (params::qualityIndex, quality.valueToNormalised (result - 1));
    else if (result == 10)
        setQualityForAllInstances();
}

// Copies this instance's integer quality to every registered instance, normalised through each
// instance's own parameter.
void CorvanelTemplateAudioProcessorEditor::setQualityForAllInstances()
{
    const auto quality = stateController.getIntValue (params::qualityIndex);
    auto& registry = InstanceRegistry::getInstance();

    // The registry's lock is held only while the list is copied: setting a parameter
    // takes the instance's state lock and calls its host. Instances are destroyed on
    // this thread, so one that is still registered here lives through its call.
    for (auto* instance : registry.getInstances())
    {
        // An instance removed from the registry after the list was copied is skipped.
        if (! registry.contains (instance))
            continue;

        const auto& p = instance->getStateController().getParamManager().getAt (params::qualityIndex);
        instance->setParameterFromEditor (params::qualityIndex, p.valueToNormalised (quality));
    }
}

void CorvanelTemplateAudioProcessorEditor::comboBoxChanged (juce::ComboBox* box)
{
    // Only the mode box and the slope box are handled here; others are left to the base.
    CorvanelEditor::comboBoxChanged (box);

    if (box != &modeBox && box != &slope)
        return;

    const auto index = box == &modeBox ? params::modeIndex : params::keyHPSlopeIndex;
    const auto item = box->getSelectedItemIndex();

    // An index below 0 means nothing is selected, so nothing is sent.
    if (item < 0)
        return;

    const auto& p = stateController.getParamManager().getAt (index);
    // Item indices start at the parameter's minimum, so index 2 with a minimum of 0 sends value 2.
    corvanelProcessor.setParameterFromEditor (index, p.valueToNormalised (p.getMinimumInt() + item));
}

void CorvanelTemplateAudioProcessorEditor::actionListenerCallback (const juce::String& message)
{
    CorvanelEditor::actionListenerCallback (message);

    // Any other message is for the base only.
    if (message != ReductionMeterDisplay::changeMessage)
        return;

    auto& pm = stateController.getParamManager();
    // Both the range and the display mode are written back, so they are restored with the plugin
    // state.
    corvanelProcessor.setParameterFromEditor (params::grDispScaleIndex,
                                              pm.getAt (params::grDispScaleIndex).valueToNormalised (meterDisplay.getRangeIndex()));
    corvanelProcessor.setParameterFromEditor (params::grDispModeIndex,
                                              pm.getAt (params::grDispModeIndex).valueToNormalised (meterDisplay.getDisplayMode()));
}

//==============================================================================
void CorvanelTemplateAudioProcessorEditor::buildHelpZones (DynamicHelpOverlay& layer)
{
    // The base's zones are added first; these zones are built from the bounds as laid out now, so
    // this must run after resized().
    CorvanelEditor::buildHelpZones (layer);

    // Offsets in pixels of the editor, at every scale.
    const auto around = [] (juce::Component& c, int above, int extraHeight)
    {
        const auto b = c.getBounds();
        return juce::Rectangle<int> (b.getX(), b.getY() - above, b.getWidth(), juce::jmax (0, b.getHeight() + extraHeight));
    };

    const auto leftOf = [] (juce::Component& c)
    {
        const auto b = c.getBounds();
        return juce::Rectangle<int> (b.getX() - 60, b.getY(), juce::jmax (0, b.getWidth() + 60), b.getHeight());
    };

    // The third argument of addHelpZone takes these named placement codes.
    constexpr int automatic = -1, below = 0, above = 2;

    // One zone covers both LEDs together.
    layer.addHelpZone (peakReleaseLed.getBounds().getUnion (rmsReleaseLed.getBounds()), "releaseState", above, 0);
    layer.addHelpZone (around (threshold, 21, 28), "threshold", automatic, 0);
    layer.addHelpZone (around (ratio, 21, 28), "ratio", automatic, 0);
    layer.addHelpZone (around (peakCrest, 27, 36), "peakCrest", automatic, 0);
    layer.addHelpZone (around (softKnee, 27, 36), "knee", automatic, 0);
    layer.addHelpZone (around (makeup, 23, 28), "makeup", automatic, 0);
    layer.addHelpZone (around (dryMix, 21, 28), "dryMix", automatic, 0);
    layer.addHelpZone (around (wetDry, 21, 28), "dryWet", automatic, 0);
    layer.addHelpZone (around (outGain, 21, 28), "outGain", below, 0);
    layer.addHelpZone (around (attack, 21, 28), "attack", below, 0);
    layer.addHelpZone (around (releasePeak, 21, 28), "releasePeak", below, 0);
    layer.addHelpZone (around (releaseRms, 21, 28), "releaseRMS", below, 0);
    layer.addHelpZone (leftOf (slope), "scHPSlope", automatic, 0);
    layer.addHelpZone (leftOf (freq), "scHPFreq", automatic, 0);
    layer.addHelpZone (leftOf (diff), "scStereoDiff", automatic, 0);
    layer.addHelpZone (bypassButton.getBounds(), "bypass", automatic, 0);
    layer.addHelpZone (deltaButton.getBounds(), "delta", automatic, 0);
    layer.addHelpZone (qualityButton.getBounds(), "quality", below, 0);
    layer.addHelpZone (around (meterDisplay, 24, 32), "gainReduction", automatic, 0);
    layer.addHelpZone (lowFreqRelax.getBounds(), "lowRelaxDisplay", automatic, 0);
    layer.addHelpZone (stereoSensitivity.getBounds(), "stereoSensitivityDisplay", automatic, 0);
    layer.addHelpZone (modeBox.getBounds(), "stereoMode", below, 0);
}

//==============================================================================
void CorvanelTemplateAudioProcessorEditor::xySliderValueChanged (XYSlider* xy)
{
    // The low-frequency pad sets two parameters: X sets the key high-pass frequency and Y the
    // slope, both already normalised.
    if (xy == &lowFreqRelax)
    {
        corvanelProcessor.setParameterFromEditor (params::keyHPFrequencyIndex, xy->getValueX());
        corvanelProcessor.setParameterFromEditor (params::keyHPSlopeIndex, xy->getValueY());
    }
    else if (xy == &stereoSensitivity)
    {
        // The stereo pad uses only its Y axis; X stays at 0.5 from refreshControls.
        corvanelProcessor.setParameterFromEditor (params::keyStereoDiffIndex, xy->getValueY());
    }
}

// Drags are wrapped in gestures so the host and the state each record a drag as one change.
void CorvanelTemplateAudioProcessorEditor::xySliderDragStarted (XYSlider* xy)
{
    gesture (xy, true);
}

void CorvanelTemplateAudioProcessorEditor::xySliderDragEnded (XYSlider* xy)
{
    gesture (xy, false);
}

// Opens or closes the host and state gestures for the parameters a pad moves; ends close in the
// reverse order of begins.
void CorvanelTemplateAudioProcessorEditor::gesture (XYSlider* xy, bool starting)
{
    // Host gestures open before and close after the state's, whose one undo step
    // covers every parameter the pad moves.
    if (xy == &lowFreqRelax)
    {
        if (starting)
        {
            corvanelProcessor.beginParameterGesture (params::keyHPFrequencyIndex);
            corvanelProcessor.beginParameterGesture (params::keyHPSlopeIndex);
            stateController.beginGesture ({ params::keyHPFrequencyIndex, params::keyHPSlopeIndex });
        }
        else
        {
            stateController.endGesture ({ params::keyHPFrequencyIndex, params::keyHPSlopeIndex });
            corvanelProcessor.endParameterGesture (params::keyHPFrequencyIndex);
            corvanelProcessor.endParameterGesture (params::keyHPSlopeIndex);
        }
    }
    else if (xy == &stereoSensitivity)
    {
        if (starting)
        {
            corvanelProcessor.beginParameterGesture (params::keyStereoDiffIndex);
            stateController.beginGesture (params::keyStereoDiffIndex);
        }
        else
        {
            stateController.endGesture (params::keyStereoDiffIndex);
            corvanelProcessor.endParameterGesture (params::keyStereoDiffIndex);
        }
    }
}

} // namespace quelmont
