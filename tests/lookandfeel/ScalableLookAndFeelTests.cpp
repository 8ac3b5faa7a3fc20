/*
 * Checks three behaviours of ScalableLookAndFeel: forScale picks a variant by scale,
 * loadEmbeddedImage decodes embedded PNG data through JUCE's ImageCache under the data's address,
 * and drawThreeSliceImage stretches only the middle of an image between two fixed-width caps. The
 * drawing tests render into a RecordingContext and compare its recorded calls, or its canvas
 * pixels, with worked-out slice rectangles. sourceAreaWithin maps each drawn image back to the
 * area of the decoded image it was cut from.
 */
#include "RecordingContext.h"

#include "lookandfeel/ScalableLookAndFeel.h"

#include <BinaryData.h>

#include <gtest/gtest.h>

using juce::ScalableLookAndFeel;
using quelmont::testing::DrawCall;
using quelmont::testing::RecordingContext;
using quelmont::testing::sourceAreaWithin;

namespace
{
    // One row of the table: the scale to set and the value that forScale (100, 125, 150) is
    // expected to return for it.
    struct ScaleCase { float scale; int variant; };
    // gtest uses this to print a case in failure messages, and it shows only the scale.
    void PrintTo (const ScaleCase& c, std::ostream* os)    { *os << c.scale; }

    class VariantByScale : public ::testing::TestWithParam<ScaleCase> {};
}

TEST_P (VariantByScale, OnlyExactly125And150PickTheirOwn)
{
    ScalableLookAndFeel lf;
    lf.scale = GetParam().scale;
    // Only an exact match picks 125 or 150. Values one float step either side of 1.25, values just
    // above 1.5, 0.75 and 2.0 all fall back to the first argument, 100.
    EXPECT_EQ (lf.forScale (100, 125, 150), GetParam().variant);
}

// Float scales cannot appear in gtest names, so each name is built from the row index and the
// expected variant; the third row, for example, becomes Scale2Picks125.
INSTANTIATE_TEST_SUITE_P (Scales, VariantByScale,
    ::testing::Values (ScaleCase { 1.0f, 100 }, ScaleCase { 1.1f, 100 }, ScaleCase { 1.25f, 125 },
                       ScaleCase { 1.2499999f, 100 }, ScaleCase { 1.2500001f, 100 }, ScaleCase { 1.5f, 150 },
                       ScaleCase { 1.5000001f, 100 }, ScaleCase { 0.75f, 100 }, ScaleCase { 2.0f, 100 }),
    [] (const auto& p) { return "Scale" + std::to_string (p.index) + "Picks" + std::to_string (p.param.variant); });

//==============================================================================
TEST (EmbeddedImages, AreDecodedOnceAndOutliveTheImageCachesSweep)
{
    // The 1.25 button image decodes to 70 x 33 pixels.
    const auto first = ScalableLookAndFeel::loadEmbeddedImage (BinaryData::button_up_125_png, BinaryData::button_up_125_pngSize);
    ASSERT_TRUE (first.isValid());
    EXPECT_EQ (first.getBounds(), juce::Rectangle<int> (70, 33));

    // The cache's timer would drop an image nobody else holds; the sweep does the same now.
    juce::ImageCache::releaseUnusedImages();

    // Getting the same pixel data back means this second load found the earlier decode instead of
    // decoding the bytes again.
    const auto again = ScalableLookAndFeel::loadEmbeddedImage (BinaryData::button_up_125_png, BinaryData::button_up_125_pngSize);
    EXPECT_EQ (again.getPixelData(), first.getPixelData());

    // and it is in JUCE's cache under the address of its data
    const auto cached = juce::ImageCache::getFromHashCode ((juce::int64) (juce::pointer_sized_int) BinaryData::button_up_125_png);
    EXPECT_EQ (cached.getPixelData(), first.getPixelData());
}

TEST (EmbeddedImages, DataThatDoesNotDecodeDrawsNothing)
{
    // Plain text with no PNG header. sizeof also counts the terminating zero.
    static const char notAnImage[] = "not a PNG at all";
    EXPECT_FALSE (ScalableLookAndFeel::loadEmbeddedImage (notAnImage, (int) sizeof (notAnImage)).isValid());
    // A null pointer with a non-zero size must also give an invalid image.
    EXPECT_FALSE (ScalableLookAndFeel::loadEmbeddedImage (nullptr, 10).isValid());

    RecordingContext context (50, 50);
    juce::Graphics g (context);
    // When the data cannot be decoded, the draw must record no call of any kind.
    ScalableLookAndFeel::drawThreeSliceImage (g, notAnImage, (int) sizeof (notAnImage), 0, 0, 50, 20, 10, 10);
    EXPECT_TRUE (context.calls.empty());
}

//==============================================================================
namespace
{
    // Where one slice was cut from in the source image, and where it landed on the destination.
    struct Slice { juce::Rectangle<int> source; juce::Rectangle<int> destination; };

    struct ThreeSliceCase
    {
        const char* name;
        // Destination x, y and width. caps is passed as both the left and the right cap width.
        int x, y, width, caps;
        std::vector<Slice> slices;   // in drawing order
    };

    void PrintTo (const ThreeSliceCase& c, std::ostream* os)    { *os << c.name; }

    class ThreeSlice : public ::testing::TestWithParam<ThreeSliceCase> {};
}

// The 1.25 text field: 68 x 26 pixels, 13-pixel caps.
TEST_P (ThreeSlice, CapsKeepTheirWidthAndTheMiddleFillsTheRest)
{
    const auto& c = GetParam();
    const auto image = ScalableLookAndFeel::loadEmbeddedImage (BinaryData::touch_display_background_125_png,
                                                               BinaryData::touch_display_background_125_pngSize);
    // The expected slices below are worked out against this size: caps of 13 leave a 42-pixel
    // middle (68 - 2 x 13). The destination height passed is 60, yet every expected destination
    // keeps the image's 26 rows.
    ASSERT_EQ (image.getBounds(), juce::Rectangle<int> (68, 26));

    RecordingContext context (200, 100);
    juce::Graphics g (context);
    ScalableLookAndFeel::drawThreeSliceImage (g, BinaryData::touch_display_background_125_png,
                                              BinaryData::touch_display_background_125_pngSize,
                                              c.x, c.y, c.width, 60, c.caps, c.caps);

    const auto images = context.callsOf (DrawCall::Kind::image);
    // Slices are compared in drawing order, so the counts must match first. An empty list means
    // nothing is drawn.
    ASSERT_EQ (images.size(), c.slices.size());

    for (size_t i = 0; i < images.size(); ++i)
    {
        EXPECT_EQ (sourceAreaWithin (images[i].image, image), c.slices[i].source) << "slice " << i;
        EXPECT_EQ (images[i].bounds(), c.slices[i].destination.toFloat()) << "slice " << i;
    }
}

// Stretched: 100 minus two 13-pixel caps leaves 74 for the middle, filled from the 42-pixel source
// middle. ShrunkAndMoved: 40 - 26 = 14 starting at 7 + 13 = 20, with the right cap at 34. At
// exactly 26 no middle is drawn. At 20, the caps shrink to 10 each, and the right cap is cut from
// the image's outer edge (58 = 68 - 10). A single pixel keeps only the rightmost source column.
// Zero and negative widths draw nothing.
INSTANTIATE_TEST_SUITE_P (Widths, ThreeSlice, ::testing::Values (
    ThreeSliceCase { "Stretched", 0, 0, 100, 13,
                     { { { 0, 0, 13, 26 }, { 0, 0, 13, 26 } },
                       { { 13, 0, 42, 26 }, { 13, 0, 74, 26 } },
                       { { 55, 0, 13, 26 }, { 87, 0, 13, 26 } } } },
    ThreeSliceCase { "ShrunkAndMoved", 7, 5, 40, 13,
                     { { { 0, 0, 13, 26 }, { 7, 5, 13, 26 } },
                       { { 13, 0, 42, 26 }, { 20, 5, 14, 26 } },
                       { { 55, 0, 13, 26 }, { 34, 5, 13, 26 } } } },
    ThreeSliceCase { "ExactlyTheCaps", 0, 0, 26, 13,
                     { { { 0, 0, 13, 26 }, { 0, 0, 13, 26 } },
                       { { 55, 0, 13, 26 }, { 13, 0, 13, 26 } } } },
    ThreeSliceCase { "NarrowerThanTheCaps", 3, 0, 20, 13,
                     { { { 0, 0, 10, 26 }, { 3, 0, 10, 26 } },
                       { { 58, 0, 10, 26 }, { 13, 0, 10, 26 } } } },
    ThreeSliceCase { "OnePixel", 0, 0, 1, 13,
                     { { { 67, 0, 1, 26 }, { 0, 0, 1, 26 } } } },
    ThreeSliceCase { "ZeroWidth", 0, 0, 0, 13, {} },
    ThreeSliceCase { "NegativeWidth", 10, 0, -30, 13, {} }),
    [] (const auto& p) { return std::string (p.param.name); });

// Sweeps widths from -5 to 30 around the 15-pixel caps of the 1.5 down-button image and checks
// real pixels. Any cap that bleeds past a narrow destination shows up as ink outside it.
TEST (ThreeSlice, NarrowDestinationsNeverPaintOutsideThemselves)
{
    for (int width = -5; width <= 30; ++width)
    {
        RecordingContext context (100, 40);
        juce::Graphics g (context);
        ScalableLookAndFeel::drawThreeSliceImage (g, BinaryData::button_down_150_png, BinaryData::button_down_150_pngSize,
                                                  10, 0, width, 39, 15, 15);

        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 100; ++x)
            {
                // Negative widths count as empty, so for them every pixel outside x 10 must stay
                // transparent.
                const auto outside = x < 10 || x >= 10 + juce::jmax (0, width);
                ASSERT_FALSE (outside && context.canvas.getPixelAt (x, y).getAlpha() > 0)
                    << "width " << width << " at " << x << ", " << y;
            }
    }
}
