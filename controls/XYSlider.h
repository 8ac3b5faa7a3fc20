#pragma once

#include "lookandfeel/ScalableComp.h"

namespace quelmont
{

//==============================================================================
/**
    A two-axis drag pad holding two normalised values, x and y (0..1). A drag of
    pixelsPerRange pixels moves a value over its whole range (dragging up raises y);
    Alt-click and double-click reset both to their defaults. Listeners are told of
    value changes, drag starts and drag ends, from the last added to the first; the
    calls stop at once when a listener deletes the pad. Message thread only.
*/
class XYSlider : public ScalableComp,
                 public juce::ChangeBroadcaster
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void xySliderValueChanged (XYSlider*) = 0;
        virtual void xySliderDragStarted (XYSlider*) {}
        virtual void xySliderDragEnded (XYSlider*) {}
    };

    XYSlider();

    /** Adds it unless it is null or already there. */
    void addListener (Listener*);
    void removeListener (Listener*);

    /** Store the value and repaint; the pad never notifies for them (callers do). */
    virtual void setValueX (float value, bool notify);
    virtual void setValueY (float value, bool notify);
    float getValueX() const noexcept    { return (float) valueX; }
    float getValueY() const noexcept    { return (float) valueY; }

    void setDefaults (float x, float y);
    float getDefaultX() const noexcept  { return (float) defaultX; }
    float getDefaultY() const noexcept  { return (float) defaultY; }

    bool isBeingDragged() const noexcept    { return isDragging; }

    void paint (juce::Graphics&) override {}
    void resized() override {}
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

    static constexpr int pixelsPerRange = 200;

protected:
    double valueX = 0.0, valueY = 0.0;
    bool xEnabled = true, yEnabled = true;

private:
    void resetToDefaults();
    template <typename Call> void callListeners (Call);

    double defaultX = 0.0, defaultY = 0.0;
    bool isDragging = false;
    juce::Point<int> mouseDownPosition, lastMousePosition;
    double valueXAtDown = 0.0, valueYAtDown = 0.0;
    juce::Array<Listener*> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (XYSlider)
};

} // namespace quelmont
