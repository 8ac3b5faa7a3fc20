/*
 * Holds the pad's two values and turns mouse drags into value changes measured from the mouse-down
 * point. Listeners are told through one helper that copes with a listener deleting the pad or
 * shrinking the list mid-call. A press starts a drag, each drag move updates the enabled axes and
 * notifies, and release ends it. Alt-click and double-click restore the defaults.
 */
#include "XYSlider.h"

namespace quelmont
{

XYSlider::XYSlider()
{
    setBufferedToImage (true);
}

void XYSlider::addListener (Listener* listener)
{
    if (listener != nullptr)
        listeners.addIfNotAlreadyThere (listener);
}

void XYSlider::removeListener (Listener* listener)
{
    listeners.removeFirstMatchingValue (listener);
}

void XYSlider::setValueX (float value, bool)
{
    valueX = value;
    repaint();
}

void XYSlider::setValueY (float value, bool)
{
    valueY = value;
    repaint();
}

void XYSlider::setDefaults (float x, float y)
{
    defaultX = x;
    defaultY = y;
}

template <typename Call>
void XYSlider::callListeners (Call call)
{
    const SafePointer<XYSlider> alive (this);

    // The loop counts down from the end. The size check skips an index left past the end when a
    // listener removed others, and the SafePointer stops the loop once the pad is deleted.
    for (int i = listeners.size(); --i >= 0;)
    {
        if (i >= listeners.size())
            continue;

        call (*listeners.getUnchecked (i));

        if (alive == nullptr)
            return;
    }
}

void XYSlider::resetToDefaults()
{
    setValueX ((float) defaultX, true);
    setValueY ((float) defaultY, true);
    // The setters never notify, so listeners hear a single value change after both axes are reset.
    callListeners ([this] (Listener& l) { l.xySliderValueChanged (this); });
}

void XYSlider::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isAltDown())
    {
        const SafePointer<XYSlider> alive (this);
        // Alt-click resets the values and then still starts a drag, unless a listener deleted the
        // pad during the reset.
        resetToDefaults();

        if (alive == nullptr)
            return;
    }

    isDragging = true;
    mouseDownPosition = lastMousePosition = e.getPosition();
    valueXAtDown = valueX;
    valueYAtDown = valueY;
    callListeners ([this] (Listener& l) { l.xySliderDragStarted (this); });
}

void XYSlider::mouseDrag (const juce::MouseEvent& e)
{
    // Offsets are measured from the mouse-down point against the values held then. For example,
    // 100 px right from x = 0.3 gives 0.3 + 100 / 200 = 0.8; results clamp to 0..1.
    const auto dx = e.getPosition().x - mouseDownPosition.x;
    const auto dy = e.getPosition().y - mouseDownPosition.y;

    if (xEnabled)
        setValueX ((float) juce::jlimit (0.0, 1.0, valueXAtDown + dx / (double) pixelsPerRange), false);

    if (yEnabled)
        setValueY ((float) juce::jlimit (0.0, 1.0, valueYAtDown - dy / (double) pixelsPerRange), false);

    lastMousePosition = e.getPosition();
    callListeners ([this] (Listener& l) { l.xySliderValueChanged (this); });
}

void XYSlider::mouseUp (const juce::MouseEvent&)
{
    isDragging = false;

    // Any source left in unbounded movement is released, and its cursor is put back at the pad's
    // centre.
    for (auto source : juce::Desktop::getInstance().getMouseSources())
    {
        if (source.isUnboundedMouseMovementEnabled())
        {
            source.enableUnboundedMouseMovement (false);
            source.setScreenPosition (localPointToGlobal (juce::Point<float> (getWidth() * 0.5f, getHeight() * 0.5f)));
        }
    }

    callListeners ([this] (Listener& l) { l.xySliderDragEnded (this); });
}

void XYSlider::mouseDoubleClick (const juce::MouseEvent&)
{
    resetToDefaults();
}

} // namespace quelmont
