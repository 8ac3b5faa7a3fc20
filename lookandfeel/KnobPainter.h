#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quelmont
{

/** Paints the product's metallic rotary knob into the square at the top of the given
    area, sized from that square and the UI scale s, turned by the slider's value
    (linear over its range: minimum at -132 degrees, maximum at +132). Message thread.

    The square is as high as the area; an area wider than high centres it
    horizontally from the graphics origin, not from x.
*/
void paintRotaryKnob (juce::Graphics&, int x, int y, int width, int height, const juce::Slider&, float s);

/** The same for a value and range given directly. A value outside the range, a NaN
    or an empty range turns the knob to the nearer end (the minimum for the last two). */
void paintRotaryKnob (juce::Graphics&, int x, int y, int width, int height,
                      double value, double minimum, double maximum, float s);

} // namespace quelmont
