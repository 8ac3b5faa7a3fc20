#pragma once

#include <juce_graphics/juce_graphics.h>

namespace quelmont
{

/** The icon font (FontAwesome 4.4.0) as one typeface for the whole process, made from
    the font data compiled into the build on the first call and kept until exit.
    Returns a new reference. Any thread. */
juce::Typeface::Ptr getIconTypeface();

/** Draws the glyph of one code point of the icon font, centred in the area both ways,
    in the current colour. A glyph larger than the area is still drawn, overhanging it
    evenly. The icon font is left set in g. Message thread. */
void drawIconGlyph (juce::Graphics& g, int codePoint, float height, juce::Rectangle<float> area);

} // namespace quelmont
