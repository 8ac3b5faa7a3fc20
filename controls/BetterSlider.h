#pragma once

#include "ParamManagerComponent.h"
#include "RotaryRuler.h"

#include "params/ParamList.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace quelmont
{

//==============================================================================
/**
    The product's knob: a slider whose value is the normalised position (0..1) of one
    parameter, with the parameter's texts, snapping to its value stops, a reset to the
    default by Alt-click or double-click, its own wheel handling and a tick ruler.

    The knob never talks to the processor: value changes and drag starts and ends
    reach the editor through juce::Slider::Listener. Every wheel notch and every reset
    is one complete gesture (drag started, value changed, drag ended).
    Message thread only.
*/
class BetterSlider : public juce::Slider,
                     public ParamManagerComponent
{
public:
    explicit BetterSlider (const juce::String& name = {});

    //==============================================================================
    /** Range over the positions of the parameter's usable limits, value, wheel step,
        reset value (the range default) and an editable text box for a continuous one. */
    void attachParameter (params::Parameter&, int index) override;

    /** Attaches the parameter at index (the fallback parameter "invalid" when the
        index is out of range). */
    void attachParameterFromList (params::ParamList&, int index);

    /** The normalised position of the range default of the parameter at index. */
    static double getDefaultNormalisedAt (params::ParamList&, int index);

    //==============================================================================
    /** Shows the ruler for the rotary styles; the value bars have none. */
    void updateRulerVisibility();
    RotaryRuler& getRuler() noexcept                { return ruler; }

    void setScale (float factor);
    float getScale() const noexcept                 { return scale; }

    /** The machine-wide "sliderMode" (0 velocity, 1 linear) and "mouseSensitivity"
        (1..200), and the product's increment mode (1 stepped). */
    void applyDragSettings (int sliderMode, int mouseSensitivity, int incrementMode);
    bool isSteppedMode() const noexcept             { return steppedMode; }
    double getWheelStep() const noexcept            { return wheelStep; }

    //==============================================================================
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void modifierKeysChanged (const juce::ModifierKeys&) override;
    void resized() override;

    /** The parameter's lenient parse; text it cannot read leaves the value as it is. */
    double getValueFromText (const juce::String&) override;
    juce::String getTextFromValue (double) override;
    /** While dragging, the nearest stop when stepped mode differs from Ctrl or the
        right button being held; otherwise the value unchanged. */
    double snapValue (double attemptedValue, DragMode) override;

protected:
    float scale = 1.0f;

private:
    double newWheelValue (const juce::MouseEvent&, const juce::MouseWheelDetails&) const;

    RotaryRuler ruler;
    double wheelStep = 0.05;
    bool steppedMode = false;
    bool isDragging = false;
    int lastModifiers = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BetterSlider)
};

} // namespace quelmont
