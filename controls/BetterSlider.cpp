/*
 * A knob control whose slider value is a parameter's normalised position. attachParameter builds
 * the range, interval, wheel step and Alt/double-click default from the parameter. Mouse handlers
 * record isDragging and the raw modifier flags, which snapValue reads to decide whether a drag
 * snaps to the parameter's stops. Wheel moves go through newWheelValue, which steps between stops,
 * by the interval, or by a scaled continuous amount, and each is sent inside its own drag gesture.
 * The ruler child is laid out above the text box, and the slider itself is drawn over it.
 */
#include "BetterSlider.h"

namespace quelmont
{

namespace
{
    // Either Ctrl or the right mouse button flips the stepped behaviour during a drag.
    constexpr int ctrlOrRightButton = juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::rightButtonModifier;

    bool isRotaryStyle (juce::Slider::SliderStyle style)
    {
        return style == juce::Slider::Rotary || style == juce::Slider::RotaryHorizontalDrag
            || style == juce::Slider::RotaryVerticalDrag || style == juce::Slider::RotaryHorizontalVerticalDrag;
    }
}

BetterSlider::BetterSlider (const juce::String& name)
    : juce::Slider (name)
{
    // Hovering causes no repaint, and the look is cached as an image.
    setRepaintsOnMouseActivity (false);
    setOpaque (false);
    setBufferedToImage (true);
}

//==============================================================================
void BetterSlider::attachParameter (params::Parameter& p, int index)
{
    parameter = &p;
    parameterIndex = index;

    // The range spans the normalised positions of the parameter's limits. Inverted parameters swap
    // them, so the range runs from the higher position to the lower.
    auto start = (double) p.valueToNormalised (p.getLowerLimit());
    auto end = (double) p.valueToNormalised (p.getUpperLimit());

    if ((p.getFlags() & params::ParameterFlags::inverted) != 0)
        std::swap (start, end);

    const auto steps = p.getNumSteps();
    // Stepped parameters get an interval of one step: 5 steps give 1/4 = 0.25. A count of 0 or 1
    // leaves the slider continuous.
    setRange (start, end, steps > 1 ? 1.0 / (steps - 1) : 0.0);
    // isDragging is false here, so the parameter's current value is set without snapping.
    setValue (snapValue (p.getNormalisedValue(), notDragging), juce::dontSendNotification);

    wheelStep = p.getNormalisedStepSize (true);
    setDoubleClickReturnValue (true, p.valueToNormalised (p.getRangeDefault()), juce::ModifierKeys::altModifier);

    // Only a parameter with no step count gets an editable text box.
    if (steps == 0)
        setTextBoxIsEditable (true);
}

void BetterSlider::attachParameterFromList (params::ParamList& list, int index)
{
    attachParameter (list.getAt (index), index);
}

double BetterSlider::getDefaultNormalisedAt (params::ParamList& list, int index)
{
    auto& p = list.getAt (index);
    return p.valueToNormalised (p.getRangeDefault());
}

//==============================================================================
void BetterSlider::updateRulerVisibility()
{
    // Only the rotary styles add the ruler; calling this for a bar style does nothing.
    if (isRotaryStyle (getSliderStyle()))
        addAndMakeVisible (ruler);
}

void BetterSlider::setScale (float factor)
{
    // An exact comparison, so the ruler and layout are only redone for a real change of scale.
    if (std::equal_to<float>() (factor, scale))
        return;

    scale = factor;
    ruler.setScale (factor);
    resized();
}

void BetterSlider::applyDragSettings (int sliderMode, int mouseSensitivity, int incrementMode)
{
    // Sensitivity 100 gives a drag sensitivity of 150 + 400 = 550 and a velocity sensitivity of
    // 0.5 × 1.5 + 0.6 = 1.35. Sensitivity 200 gives 150 and 2.1.
    const auto s = (float) mouseSensitivity;
    // Velocity mode is used only for sliderMode 0, and never while stepped.
    setVelocityBasedMode (sliderMode == 0 && incrementMode != 1);
    setMouseDragSensitivity (150 - (int) ((1.0f - s / 200.0f) * -800.0f));
    setVelocityModeParameters ((1.0 - (1.0 - s / 200.0)) * 1.5 + 0.6, 1, 0.02, false,
                               (juce::ModifierKeys::Flags) (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier));
    steppedMode = incrementMode == 1;
}

//==============================================================================
void BetterSlider::mouseEnter (const juce::MouseEvent&) {}
void BetterSlider::mouseExit (const juce::MouseEvent&) {}

void BetterSlider::mouseDown (const juce::MouseEvent& e)
{
    isDragging = true;
    // The flags are stored before the base handles the press, so any snapping done during it
    // already sees the modifiers.
    lastModifiers = e.mods.getRawFlags();
    juce::Slider::mouseDown (e);
}

void BetterSlider::mouseDrag (const juce::MouseEvent& e)
{
    isDragging = true;
    lastModifiers = e.mods.getRawFlags();

    // A disabled slider still records the drag state and flags but does not move.
    if (! isEnabled())
        return;

    juce::Slider::mouseDrag (e);
}

void BetterSlider::mouseUp (const juce::MouseEvent& e)
{
    // The base finishes the release while isDragging is still true, so its last value can still be
    // snapped.
    juce::Slider::mouseUp (e);
    isDragging = false;
}

void BetterSlider::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Scrolls with no vertical component are ignored.
    if (wheel.deltaY == 0.0f || ! isEnabled())
        return;

    // A value bar takes the wheel only from its text box.
    if (getSliderStyle() == LinearBarVertical && e.eventComponent == e.originalComponent)
        return;

    // Clamped to the range, so a wheel step past either end lands exactly on the limit.
    const auto target = juce::jlimit (getMinimum(), getMaximum(), newWheelValue (e, wheel));

    // A gesture of its own rather than a faked mouse-down: the framework's mouse-down
    // would first move a bar to the pointer, or reset the value with Alt held.
    const ScopedDragNotification gesture (*this);
    // Wrapping the change in a drag notification makes each notch one complete gesture for the
    // listener.
    setValue (snapValue (target, notDragging), juce::sendNotificationSync);
}

double BetterSlider::newWheelValue (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) const
{
    const auto current = getValue();
    // Ctrl inverts the stepped mode for the wheel, just as Ctrl or the right button do for drags.
    const auto useStops = steppedMode != e.mods.isCtrlDown();

    if (useStops && parameter != nullptr && ! parameter->getStops().empty())
    {
        const auto& stops = parameter->getStops();
        const auto last = (int) stops.size() - 1;
        auto i = parameter->getStopIndexForNormalised ((float) current);
        // s is the normalised position of the stop found for the current value, or 0 when that
        // index falls outside the list.
        const auto s = juce::isPositiveAndNotGreaterThan (i, last) ? (double) parameter->valueToNormalised (stops[(size_t) i]) : 0.0;

        auto direction = wheel.isSmooth ? 0 : (wheel.deltaY > 0.0f ? 1 : -1);

        if (wheel.isReversed)
            direction = -direction;

        // The index only advances if the value already sits at or past stop i in the wheel's
        // direction. Otherwise the first notch lands on stop i itself. A smooth wheel has
        // direction 0, so it just snaps to stop i.
        if (direction > 0 && current >= s)
            ++i;
        else if (direction < 0 && s >= current)
            --i;

        i = juce::jlimit (0, last, i);
        return parameter->valueToNormalised (stops[(size_t) i]);
    }

    auto delta = 0.0;
    const auto interval = getInterval();

    if (interval == 0.0)
    {
        // Continuous moves scale by deltaY: a deltaY of 0.5 with wheelStep 0.05 moves 0.5 × 4.267
        // × 0.05 ≈ 0.107. Shift alone cuts that to about 0.011.
        delta = (double) wheel.deltaY * 2.0 * 256.0 / 120.0 * wheelStep;

        if (e.mods.isShiftDown() && ! e.mods.isCtrlDown())
            delta *= 0.1;
    }
    else if (! wheel.isSmooth)
    {
        // A stepped slider moves one interval per notch. Smooth scrolling leaves it unchanged.
        delta = wheel.deltaY > 0.0f ? interval : -interval;
    }

    if (wheel.isReversed)
        delta = -delta;

    return current + delta;
}

// The slider is painted in paintOverChildren instead, so the ruler child lies beneath the slider's
// own drawing.
void BetterSlider::paint (juce::Graphics&) {}

void BetterSlider::paintOverChildren (juce::Graphics& g)
{
    juce::Slider::paint (g);
}

void BetterSlider::modifierKeysChanged (const juce::ModifierKeys&) {}

void BetterSlider::resized()
{
    juce::Slider::resized();
    // The ruler fills the full width and the height above the text box, never going below zero.
    ruler.setBounds (0, 0, getWidth(), juce::jmax (0, getHeight() - getTextBoxHeight()));
}

//==============================================================================
double BetterSlider::getValueFromText (const juce::String& text)
{
    auto position = 0.0f;

    // Text that cannot be parsed returns the current value, so a bad entry changes nothing.
    if (parameter != nullptr && parameter->getNormalisedForTextLenient (text, position))
        return position;

    return getValue();
}

juce::String BetterSlider::getTextFromValue (double value)
{
    if (parameter == nullptr)
        return juce::String (value, 2);

    return parameter->getTextWithUnitForNormalised ((float) value);
}

double BetterSlider::snapValue (double attemptedValue, DragMode)
{
    // Snapping needs stops, an active drag, and stepped mode differing from whether Ctrl or the
    // right button is held. Wheel changes pass notDragging but are governed by isDragging, which
    // is false outside a drag.
    if (parameter != nullptr && ! parameter->getStops().empty() && isDragging
        && steppedMode != ((lastModifiers & ctrlOrRightButton) != 0))
        return parameter->snapNormalised ((float) attemptedValue);

    return attemptedValue;
}

} // namespace quelmont
