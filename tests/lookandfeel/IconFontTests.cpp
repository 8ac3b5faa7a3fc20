#include "RecordingContext.h"

#include "lookandfeel/IconFont.h"

#include <IconFontData.h>

#include <gtest/gtest.h>

using quelmont::drawIconGlyph;
using quelmont::getIconTypeface;
using quelmont::testing::DrawCall;
using quelmont::testing::record;

namespace
{
    // The pictograms the interface draws: undo, redo, help, settings, paid edition,
    // preset up and down, check mark, close cross, notice marker; the other arrows and
    // the toolbar's second heart.
    const int codePoints[] = { 0xf060, 0xf061, 0xf128, 0xf013, 0xf004, 0xf0d8, 0xf0d7, 0xf00c, 0xf00d, 0xf12a,
                               0xf062, 0xf063, 0xf27e };

    int glyphNumberOf (juce::Typeface& typeface, int codePoint)
    {
        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        typeface.getGlyphPositions (juce::String::charToString ((juce::juce_wchar) codePoint), glyphs, offsets);
        return glyphs.size() == 1 ? glyphs[0] : -1;
    }

    /** The rows and columns that hold ink. */
    juce::Rectangle<int> inkBounds (const juce::Image& image)
    {
        juce::Rectangle<int> ink;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() > 64)
                    ink = ink.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : ink.getUnion ({ x, y, 1, 1 });

        return ink;
    }

    class IconFont : public ::testing::TestWithParam<int>
    {
    protected:
        const juce::ScopedJuceInitialiser_GUI juce;
    };
}

TEST (IconTypeface, IsOneSharedFontAwesomeFromTheCompiledData)
{
    const auto first = getIconTypeface();
    const auto second = getIconTypeface();

    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first, second);
    EXPECT_EQ (first->getName(), "FontAwesome");

    // the metrics of the compiled-in 4.4.0 data, not of any installed font
    const auto fromData = juce::Typeface::createSystemTypefaceFor (IconFontData::FontAwesome_otf,
                                                                   (size_t) IconFontData::FontAwesome_otfSize);

    for (const auto c : codePoints)
    {
        const auto text = juce::String::charToString ((juce::juce_wchar) c);
        EXPECT_GT (first->getStringWidth (text), 0.0f) << std::hex << c;
        EXPECT_FLOAT_EQ (first->getStringWidth (text), fromData->getStringWidth (text)) << std::hex << c;
        EXPECT_EQ (glyphNumberOf (*first, c), glyphNumberOf (*fromData, c)) << std::hex << c;
    }

    // U+F27E arrived in 4.4.0; 4.3.0 and earlier have no glyph there
    juce::Path outline;
    EXPECT_TRUE (first->getOutlineForGlyph (glyphNumberOf (*first, 0xf27e), outline));
    EXPECT_FALSE (outline.isEmpty());
}

TEST_P (IconFont, GlyphIsDrawnOnceCentredAtTheAskedHeight)
{
    const auto codePoint = GetParam();
    const auto typeface = getIconTypeface();

    for (const auto& [height, area] : { std::pair (16.25f, juce::Rectangle<float> (10.0f, 10.0f, 40.0f, 30.0f)),
                                        std::pair (24.0f, juce::Rectangle<float> (30.0f, 30.0f, 4.0f, 4.0f)) })
    {
        const auto recording = record (80, 80, [&] (juce::Graphics& g)
        {
            g.setColour (juce::Colours::black);
            drawIconGlyph (g, codePoint, height, area);
        });

        const auto glyphs = recording.callsOf (DrawCall::Kind::glyph);
        ASSERT_EQ (glyphs.size(), 1u);
        EXPECT_EQ (glyphs[0].glyph, glyphNumberOf (*typeface, codePoint));
        EXPECT_EQ (glyphs[0].font.getTypefacePtr(), typeface);
        EXPECT_FLOAT_EQ (glyphs[0].font.getHeight(), height);

        // The glyph's advance box (advance x ascent + descent) is centred on the area,
        // even when the area is smaller than the glyph.
        const auto advance = typeface->getStringWidth (juce::String::charToString ((juce::juce_wchar) codePoint)) * height;
        const auto ascent = typeface->getAscent() * height;
        const auto descent = typeface->getDescent() * height;
        const auto origin = juce::Point<float>().transformedBy (glyphs[0].transform);
        EXPECT_NEAR (origin.x + advance / 2.0f, area.getCentreX(), 0.01f);
        EXPECT_NEAR (origin.y - ascent + (ascent + descent) / 2.0f, area.getCentreY(), 0.01f);

        // ink: not more than the height asked, and around the area's centre
        const auto ink = inkBounds (recording.canvas);
        ASSERT_FALSE (ink.isEmpty()) << std::hex << codePoint;
        EXPECT_LE (ink.getHeight(), (int) std::ceil (height) + 1);
        EXPECT_GT (ink.getHeight(), (int) (height * 0.2f));   // the carets are the flattest
        EXPECT_NEAR (ink.toFloat().getCentreX(), area.getCentreX(), height * 0.2f);
    }
}

INSTANTIATE_TEST_SUITE_P (ProductGlyphs, IconFont, ::testing::ValuesIn (codePoints),
                          [] (const auto& p) { return "U" + juce::String::toHexString (p.param).toUpperCase().toStdString(); });

TEST (IconGlyph, DrawsInTheCallersColourAndLeavesItsFontSet)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const juce::Rectangle<float> box (2.0f, 2.0f, 16.0f, 16.0f);

    // the check box's shadowed check mark: a light copy lower, then the mark itself
    const auto recording = record (40, 40, [&] (juce::Graphics& g)
    {
        g.setColour (juce::Colour (0x80ffffff));
        drawIconGlyph (g, 0xf00c, 13.0f, box.translated (0.0f, 1.0f));
        g.setColour (juce::Colour (0xff111111));
        drawIconGlyph (g, 0xf00c, 13.0f, box);
        EXPECT_EQ (g.getCurrentFont().getTypefacePtr(), getIconTypeface());
        EXPECT_FLOAT_EQ (g.getCurrentFont().getHeight(), 13.0f);
    });

    const auto glyphs = recording.callsOf (DrawCall::Kind::glyph);
    ASSERT_EQ (glyphs.size(), 2u);
    EXPECT_EQ (glyphs[0].colour().getARGB(), 0x80ffffffu);
    EXPECT_EQ (glyphs[1].colour().getARGB(), 0xff111111u);
    EXPECT_NEAR (juce::Point<float>().transformedBy (glyphs[0].transform).y
                     - juce::Point<float>().transformedBy (glyphs[1].transform).y, 1.0f, 1.0e-4f);
}
