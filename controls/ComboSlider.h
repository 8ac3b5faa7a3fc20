#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quelmont
{

//==============================================================================
/** A combo box whose selection also follows vertical drags (one item per 51 pixels)
    and the wheel, and that selects its default item on Alt-click. A plain click opens
    the item list on release; a drag or an Alt-click never opens it.
    Selection changes are notified asynchronously. Message thread only. */
class ComboSlider : public juce::ComboBox
{
public:
    ComboSlider();

    void setDefaultItemIndex (int index) noexcept   { defaultItemIndex = index; }
    int getDefaultItemIndex() const noexcept        { return defaultItemIndex; }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    /** Only wheel events that come up from a child (the box's text) are used. */
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    /** Pixels of vertical drag beyond which the next or previous item is selected. */
    static constexpr int dragThreshold = 50;

private:
    void select (int index);

    int defaultItemIndex = 0;
    juce::Point<int> dragAnchor, lastMousePosition;
    bool mouseIsDown = false, draggedSinceDown = false, altResetDone = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ComboSlider)
};

} // namespace quelmont
