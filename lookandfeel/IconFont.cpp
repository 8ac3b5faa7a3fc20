#include "IconFont.h"

#include <IconFontData.h>

namespace quelmont
{

juce::Typeface::Ptr getIconTypeface()
{
    static const juce::Typeface::Ptr typeface = juce::Typeface::createSystemTypefaceFor (
        IconFontData::FontAwesome_otf, static_cast<size_t> (IconFontData::FontAwesome_otfSize));
    return typeface;
}

void drawIconGlyph (juce::Graphics& g, int codePoint, float height, juce::Rectangle<float> area)
{
    juce::Font font (getIconTypeface());
    font.setHeight (height);
    g.setFont (font);

    // Laid out by hand: Graphics::drawText drops a glyph wider than its area, and an
    // icon must still show, centred, when it overhangs a small area.
    juce::GlyphArrangement glyph;
    glyph.addLineOfText (font, juce::String::charToString ((juce::juce_wchar) codePoint), 0.0f, 0.0f);
    glyph.justifyGlyphs (0, glyph.getNumGlyphs(), area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                         juce::Justification::centred);
    glyph.draw (g);
}

} // namespace quelmont
