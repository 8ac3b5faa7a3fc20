#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quelmont
{

//==============================================================================
/**
    The two-state switch that shows which mouse button drags a knob continuously and
    which one steps it: a mouse outline between the two labels, the left label for the
    left button. On: the left button drags continuously, the right one steps.
*/
class MouseToggleButton : public juce::ToggleButton
{
public:
    MouseToggleButton();

    void paintButton (juce::Graphics&, bool isHighlighted, bool isDown) override;

private:
    juce::Path mouseShape;
};

//==============================================================================
/** A round blue notice marker with an exclamation mark, shown beside a tab that wants
    the user's attention. */
class MenuMarker : public juce::Component
{
public:
    MenuMarker();

    void paint (juce::Graphics&) override;
};

} // namespace quelmont
