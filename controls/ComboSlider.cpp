/*
 * A combo box that also changes its selection by vertical drag and by wheel. mouseDown only
 * records the press, and an Alt press selects the default item. mouseDrag moves one item each time
 * the pointer passes the threshold from the last anchor. mouseUp opens the item list only if the
 * press neither dragged nor reset. Every selection goes through select, which notifies
 * asynchronously.
 */
#include "ComboSlider.h"

namespace quelmont
{

ComboSlider::ComboSlider()
    : juce::ComboBox (juce::String())
{
    setRepaintsOnMouseActivity (false);
    setPaintingIsUnclipped (true);
}

void ComboSlider::select (int index)
{
    setSelectedItemIndex (index, juce::sendNotificationAsync);
}

void ComboSlider::mouseDown (const juce::MouseEvent& e)
{
    // The Alt reset happens on the press. The flag makes the release skip opening the list, and
    // the base mouseDown is never called here.
    if (e.mods.isAltDown())
    {
        select (defaultItemIndex);
        altResetDone = true;
    }

    draggedSinceDown = false;
    mouseIsDown = true;
    dragAnchor = lastMousePosition = e.getPosition();
}

void ComboSlider::mouseDrag (const juce::MouseEvent& e)
{
    if (isEnabled())
    {
        // dy is measured from the anchor, which moves to the pointer after each change. A downward
        // drag of 120 pixels steps twice: at 51 and at 102.
        const auto dy = e.getPosition().y - dragAnchor.y;
        const auto index = getSelectedItemIndex();
        auto changed = false;

        if (dy > dragThreshold && index + 1 < getNumItems())
        {
            select (index + 1);
            changed = true;
        }
        else if (dy < -dragThreshold && index > 0)
        {
            select (index - 1);
            changed = true;
        }

        if (changed)
        {
            dragAnchor = e.getPosition();
            draggedSinceDown = true;
        }
    }

    lastMousePosition = e.getPosition();
}

void ComboSlider::mouseUp (const juce::MouseEvent& e)
{
    mouseIsDown = false;

    // A drag or Alt reset consumes the release and clears the reset flag for the next press.
    if (draggedSinceDown || altResetDone)
    {
        altResetDone = false;
        return;
    }

    // The box's own press handling, deferred to the release: it opens the list.
    juce::ComboBox::mouseDown (e);
}

// Double-clicks do nothing, so they neither open the list nor change the selection.
void ComboSlider::mouseDoubleClick (const juce::MouseEvent&) {}

void ComboSlider::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Wheel events that the box receives directly are ignored; only those bubbling up from a child
    // are used.
    if (! isEnabled() || wheel.deltaY == 0.0f || e.eventComponent == e.originalComponent)
        return;

    const auto direction = wheel.isSmooth ? 0 : (wheel.deltaY > 0.0f ? 1 : -1);
    // Without reversal, a wheel-up notch (positive deltaY) selects the previous item. Smooth
    // scrolling gives step 0 and changes nothing.
    const auto step = wheel.isReversed ? direction : -direction;
    const auto index = getSelectedItemIndex();

    if (step > 0 && index + 1 < getNumItems())
        select (index + 1);
    else if (step < 0 && index > 0)
        select (index - 1);
}

} // namespace quelmont
