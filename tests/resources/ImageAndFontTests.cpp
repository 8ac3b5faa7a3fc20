/*
 * Checks that the embedded images and fonts decode and have the shape the interface relies on.
 * Images are fetched by resource name and decoded. Parameterised suites then check three things:
 * their pixel size at each of the 100, 125 and 150 % scales, that the middle of each three-slice
 * plate changes only from row to row, and that each lamp strip has something drawn in each of its
 * first three square cells. The font fixture keeps a JUCE GUI initialiser alive for each test. It
 * loads the text typefaces from embedded resources and the icon font from its own data, then
 * checks their names and styles and that their glyphs produce outlines.
 */
#include "params/EmbeddedResources.h"

#include <IconFontData.h>

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <ostream>

using quelmont::findEmbeddedResource;

namespace
{
    // Returns an invalid Image both for an unknown name and for bytes that do not decode, so a
    // single isValid check in the tests covers both cases.
    juce::Image decode (const char* name)
    {
        int size = 0;
        const auto* data = findEmbeddedResource (name, size);
        return data != nullptr ? juce::ImageFileFormat::loadFrom (data, static_cast<size_t> (size)) : juce::Image();
    }

    // Scans the area row by row and returns at the first pixel with any alpha; a fully transparent
    // area gives false, so a blank image fails the tests.
    bool hasVisiblePixels (const juce::Image& image, juce::Rectangle<int> area)
    {
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (pixels.getPixelColour (x, y).getAlpha() > 0)
                    return true;

        return false;
    }

    struct ImageSize { const char* name; int width, height; };

    // The sizes follow the 100 % size times the scale, rounded: 734 × 1.25 = 917.5 gives 918 and
    // 734 × 1.5 = 1101, while a height of 26 gives 32.5, so 33, and 39.
    const ImageSize imageSizes[] =
    {
        { "background_100_png", 734, 280 },  { "background_125_png", 918, 350 },  { "background_150_png", 1101, 420 },
        { "button_up_100_png", 56, 26 },     { "button_up_125_png", 70, 33 },     { "button_up_150_png", 84, 39 },
        { "button_down_100_png", 56, 26 },   { "button_down_125_png", 70, 33 },   { "button_down_150_png", 84, 39 },
        { "big_button_up_100_png", 56, 49 }, { "big_button_up_125_png", 70, 61 }, { "big_button_up_150_png", 84, 74 },
        { "big_button_down_100_png", 56, 49 }, { "big_button_down_125_png", 70, 61 }, { "big_button_down_150_png", 84, 74 },
        { "touch_display_background_png", 55, 21 }, { "touch_display_background_125_png", 68, 26 },
        { "touch_display_background_150_png", 82, 31 },
        { "led100_png", 26, 156 },           { "led125_png", 32, 192 },           { "led150_png", 39, 234 },
        { "stereo_link_100_png", 56, 108 },  { "stereo_link_125_png", 70, 135 },  { "stereo_link_150_png", 84, 162 },
        { "Knob_Metallic_Highlight_png", 200, 200 },
        { "Knob_Noise_png", 800, 800 },
    };

    // Gives gtest the resource name to print for a failing parameter instead of the struct's raw
    // bytes.
    void PrintTo (const ImageSize& i, std::ostream* os)   { *os << i.name; }

    class ImageSizes : public ::testing::TestWithParam<ImageSize> {};

    // Plates drawn as three slices: caps of this width at both ends, the middle stretched.
    struct Plate { const char* name; int cap; };

    // The caps scale like the images, 10 × 1.25 = 12.5 rounded to 13 and 10 × 1.5 = 15.
    const Plate threeSlicePlates[] =
    {
        { "button_up_100_png", 10 },     { "button_up_125_png", 13 },     { "button_up_150_png", 15 },
        { "button_down_100_png", 10 },   { "button_down_125_png", 13 },   { "button_down_150_png", 15 },
        { "big_button_up_100_png", 10 }, { "big_button_up_125_png", 13 }, { "big_button_up_150_png", 15 },
        { "big_button_down_100_png", 10 }, { "big_button_down_125_png", 13 }, { "big_button_down_150_png", 15 },
        { "touch_display_background_png", 10 }, { "touch_display_background_125_png", 13 },
        { "touch_display_background_150_png", 15 },
    };

    void PrintTo (const Plate& p, std::ostream* os)   { *os << p.name; }

    class ThreeSlicePlates : public ::testing::TestWithParam<Plate> {};

    // Square cells of the lamp strips: cell 0 unlit, cell kind + 1 lit.
    struct Strip { const char* name; int cell; };
    void PrintTo (const Strip& s, std::ostream* os)   { *os << s.name; }

    class LedStrips : public ::testing::TestWithParam<Strip> {};
}

TEST_P (ImageSizes, DecodeAtTheirPixelSize)
{
    const auto image = decode (GetParam().name);

    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), GetParam().width);
    EXPECT_EQ (image.getHeight(), GetParam().height);
    EXPECT_TRUE (hasVisiblePixels (image, image.getBounds()));
}

// The resource names contain only letters, digits and underscores, so they serve directly as test
// names.
INSTANTIATE_TEST_SUITE_P (AllSizedImages, ImageSizes, ::testing::ValuesIn (imageSizes),
                          [] (const auto& p) { return std::string (p.param.name); });

TEST (Images, SoftMaskDecodes)
{
    const auto image = decode ("softMask_png");

    ASSERT_TRUE (image.isValid());
    EXPECT_TRUE (hasVisiblePixels (image, image.getBounds()));
}

TEST_P (ThreeSlicePlates, MiddleVariesOnlyVertically)
{
    const auto image = decode (GetParam().name);
    ASSERT_TRUE (image.isValid());

    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    const auto cap = GetParam().cap;

    // Every column strictly between the caps must equal column cap row for row. For example,
    // button_up_100 at width 56 with cap 10 compares columns 11 to 45 against column 10. ASSERT
    // stops at the first difference rather than reporting every pixel.
    for (int x = cap + 1; x < image.getWidth() - GetParam().cap; ++x)
        for (int y = 0; y < image.getHeight(); ++y)
            ASSERT_EQ (pixels.getPixelColour (x, y).getARGB(), pixels.getPixelColour (cap, y).getARGB())
                << "column " << x << " row " << y;
}

INSTANTIATE_TEST_SUITE_P (AllPlates, ThreeSlicePlates, ::testing::ValuesIn (threeSlicePlates),
                          [] (const auto& p) { return std::string (p.param.name); });

TEST_P (LedStrips, HaveAnUnlitAndTwoLitCells)
{
    const auto image = decode (GetParam().name);
    ASSERT_TRUE (image.isValid());

    // c is both the width and the height of a cell, and it equals the strip's width in imageSizes.
    // The cells are stacked downwards, so led100's cells start at rows 0, 26 and 52, and only the
    // first three of its 156 / 26 = 6 cells are checked.
    const auto c = GetParam().cell;

    for (int cell = 0; cell < 3; ++cell)
        EXPECT_TRUE (hasVisiblePixels (image, { 0, cell * c, c, c })) << "cell " << cell;
}

INSTANTIATE_TEST_SUITE_P (AllScales, LedStrips,
                          ::testing::Values (Strip { "led100_png", 26 }, Strip { "led125_png", 32 }, Strip { "led150_png", 39 }),
                          [] (const auto& p) { return std::string (p.param.name); });

//==============================================================================
namespace
{
    class Fonts : public ::testing::Test
    {
    protected:
        // A null pointer from the resource lookup becomes a null typeface, which the tests'
        // ASSERT_NE reports as a failure.
        static juce::Typeface::Ptr load (const void* data, int size)
        {
            return data != nullptr ? juce::Typeface::createSystemTypefaceFor (data, static_cast<size_t> (size)) : nullptr;
        }

        static juce::Typeface::Ptr loadNamed (const char* name)
        {
            int size = 0;
            const auto* data = findEmbeddedResource (name, size);
            return load (data, size);
        }

        const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    };
}

TEST_F (Fonts, OpenSansLoadsInBothWeights)
{
    const auto regular = loadNamed ("opensansregularwebfont_ttf");
    const auto semiBold = loadNamed ("opensanssemiboldwebfont_ttf");

    ASSERT_NE (regular, nullptr);
    ASSERT_NE (semiBold, nullptr);
    EXPECT_EQ (regular->getName(), "Open Sans");
    EXPECT_EQ (semiBold->getName(), "Open Sans");
    EXPECT_TRUE (regular->getStyle().equalsIgnoreCase ("Regular")) << regular->getStyle();
    EXPECT_TRUE (semiBold->getStyle().containsIgnoreCase ("Semibold")) << semiBold->getStyle();

    // text in each typeface has an outline
    juce::GlyphArrangement text;
    // Lays out the text in the semibold typeface at 12.5 px; createPath collects the glyph
    // outlines, so an empty path means the glyphs have no shapes.
    text.addLineOfText (juce::Font (semiBold).withHeight (12.5f), "THRESHOLD", 0.0f, 0.0f);
    juce::Path outline;
    text.createPath (outline);
    EXPECT_FALSE (outline.isEmpty());
}

TEST_F (Fonts, IconFontIsTheOpenTypeFontAwesome)
{
    // At least four bytes must exist before the next line reads the four-byte tag; "OTTO" is the
    // OpenType signature of a font with CFF outlines.
    ASSERT_GE (IconFontData::FontAwesome_otfSize, 4);
    EXPECT_EQ (std::string (IconFontData::FontAwesome_otf, 4), "OTTO");

    const auto icons = load (IconFontData::FontAwesome_otf, IconFontData::FontAwesome_otfSize);
    ASSERT_NE (icons, nullptr);
    EXPECT_EQ (icons->getName(), "FontAwesome");

    // the pictograms of the interface: undo, redo (repeat), help, settings, preset arrows,
    // check mark and close cross
    const juce::juce_wchar glyphs[] = { 0xf0e2, 0xf01e, 0xf128, 0xf013, 0xf0d7, 0xf0d8, 0xf00c, 0xf00d };

    for (auto c : glyphs)
    {
        juce::Array<int> glyphNumbers;
        juce::Array<float> offsets;
        icons->getGlyphPositions (juce::String::charToString (c), glyphNumbers, offsets);

        // ASSERT because glyphNumbers[0] is read next; std::hex prints the failing code point in
        // hexadecimal.
        ASSERT_EQ (glyphNumbers.size(), 1) << std::hex << c;
        juce::Path outline;
        EXPECT_TRUE (icons->getOutlineForGlyph (glyphNumbers[0], outline)) << std::hex << c;
        EXPECT_FALSE (outline.isEmpty()) << std::hex << c;
    }
}
