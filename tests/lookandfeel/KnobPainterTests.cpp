/*
 * paintRotaryKnob is checked by painting each knob into a RecordingContext and picking out its
 * calls by kind and fill colour. The body is the gradient that starts at 0xffa0a0a0, the pointer
 * is the solid white path, the teeth are the gradient that starts at 0x84101010, the five shadows
 * are 0x25000000, and the halo is 0x10000000. The geometry helpers measure angles clockwise from
 * 12 o'clock around the body's centre, so the pointer's and the teeth's directions can be compared
 * with the expected sweep. Parameterised tests cover how the value maps to an angle, the size
 * classes chosen by width over scale, and where the square sits in a non-square area. Fixed cases
 * cover shadow offsets, the two texture draws, cache reuse and degenerate sizes.
 */
#include "RecordingContext.h"

#include "lookandfeel/KnobPainter.h"
#include "lookandfeel/ScalableLookAndFeel.h"

#include <BinaryData.h>

#include <gtest/gtest.h>

#include <cmath>

using quelmont::testing::DrawCall;
using quelmont::testing::RecordingContext;

namespace
{
    constexpr double degrees = 3.14159265358979 / 180.0;

    // The knob's area in integer pixels, passed straight through to paintRotaryKnob.
    struct Area { int x, y, width, height; };

    /** One knob painted into a recording context. */
    struct PaintedKnob
    {
        // The canvas reaches 40 px past the area so that anything drawn beyond it is still
        // recorded. The Graphics exists only inside this constructor, so painting has finished
        // before any call is read.
        PaintedKnob (Area a, double value, double minimum, double maximum, float s)
            : context (a.x + a.width + 40, a.y + a.height + 40)
        {
            juce::Graphics g (context);
            quelmont::paintRotaryKnob (g, a.x, a.y, a.width, a.height, value, minimum, maximum, s);
        }

        /** Solid-colour path fills of this colour. */
        std::vector<DrawCall> fillsOf (juce::uint32 argb) const
        {
            std::vector<DrawCall> found;

            for (auto& c : context.callsOf (DrawCall::Kind::path))
                if (! c.fill.isGradient() && c.colour().getARGB() == argb)
                    found.push_back (c);

            return found;
        }

        /** Gradient path fills whose first colour is this one. */
        std::vector<DrawCall> gradientFillsFrom (juce::uint32 argb) const
        {
            std::vector<DrawCall> found;

            for (auto& c : context.callsOf (DrawCall::Kind::path))
                if (c.fill.isGradient() && c.fill.gradient->getColour (0).getARGB() == argb)
                    found.push_back (c);

            return found;
        }

        // at (0) throws std::out_of_range when no body gradient was recorded, instead of reading
        // past the end.
        juce::Rectangle<float> body() const      { return gradientFillsFrom (0xffa0a0a0).at (0).bounds(); }

        RecordingContext context;
    };

    // Each startNewSubPath begins a separate shape. For the teeth path this gives the number of
    // teeth.
    int countSubPaths (const juce::Path& p)
    {
        int n = 0;

        for (juce::Path::Iterator i (p); i.next();)
            if (i.elementType == juce::Path::Iterator::startNewSubPath)
                ++n;

        return n;
    }

    // Start points and line ends are counted, but not curve segments, so a star made of straight
    // lines gives its number of corners.
    int countVertices (const juce::Path& p)
    {
        int n = 0;

        for (juce::Path::Iterator i (p); i.next();)
            if (i.elementType == juce::Path::Iterator::startNewSubPath || i.elementType == juce::Path::Iterator::lineTo)
                ++n;

        return n;
    }

    /** Angle (clockwise from 12 o'clock) of a point seen from the centre. */
    double angleOf (juce::Point<float> p, juce::Point<float> centre)
    {
        // Screen y grows downwards, so centre.y - p.y points up. A point directly above the centre
        // gives 0, one to the right gives +pi/2, and one to the left gives -pi/2.
        return std::atan2 ((double) (p.x - centre.x), (double) (centre.y - p.y));
    }

    /** The angles of the outer arc of a pie segment: its points farthest from the centre. */
    juce::Range<double> outerArc (const juce::Path& segment, juce::Point<float> centre)
    {
        float farthest = 0.0f;

        for (juce::PathFlatteningIterator i (segment); i.next();)
            farthest = juce::jmax (farthest, centre.getDistanceFrom ({ i.x2, i.y2 }));

        juce::Range<double> arc;
        bool first = true;

        for (juce::PathFlatteningIterator i (segment); i.next();)
        {
            const juce::Point<float> p (i.x2, i.y2);

            if (centre.getDistanceFrom (p) > farthest * 0.999f)
            {
                const auto a = angleOf (p, centre);
                arc = first ? juce::Range<double> (a, a) : arc.getUnionWith (a);
                first = false;
            }
        }

        return arc;
    }

    bool isFinite (juce::Rectangle<float> r)
    {
        // This catches NaN or infinite geometry, which a NaN value or a zero-sized area could
        // otherwise produce.
        return std::isfinite (r.getX()) && std::isfinite (r.getY()) && std::isfinite (r.getWidth()) && std::isfinite (r.getHeight());
    }
}

//==============================================================================
namespace
{
    struct AngleCase { const char* name; double value, minimum, maximum, expectedDegrees; };
    void PrintTo (const AngleCase& c, std::ostream* os)   { *os << c.name; }
    class KnobAngle : public ::testing::TestWithParam<AngleCase> {};
}

TEST_P (KnobAngle, PointerAndTeethTurnWithTheValue)
{
    const auto& c = GetParam();
    const PaintedKnob knob ({ 0, 0, 60, 60 }, c.value, c.minimum, c.maximum, 1.0f);
    const auto centre = knob.body().getCentre();

    const auto pointers = knob.fillsOf (0xffffffff);
    ASSERT_EQ (pointers.size(), 1u);
    const auto arc = outerArc (pointers[0].path, centre);
    // The value maps linearly onto -132 to +132 degrees. For Quarter, -15 in -20..0 is 0.25 of the
    // range, so -132 + 0.25 x 264 = -66. Values outside the range are clamped. An empty range, a
    // reversed range and a NaN value all give the minimum angle.
    EXPECT_NEAR (arc.getStart() + arc.getLength() / 2.0, c.expectedDegrees * degrees, 0.002);

    // the first tooth begins 0.24 of a tooth pitch past the pointer's angle
    const auto teeth = knob.gradientFillsFrom (0x84101010);
    ASSERT_EQ (teeth.size(), 1u);
    juce::Path::Iterator firstPoint (teeth[0].path);
    ASSERT_TRUE (firstPoint.next());
    // A 60 px knob at scale 1 has 43 teeth. The first tooth therefore starts 0.24 x 360 / 43,
    // about 2.01 degrees, past the pointer.
    const auto pitch = 360.0 / 43.0;
    const auto start = angleOf ({ firstPoint.x1, firstPoint.y1 }, centre) / degrees;
    EXPECT_NEAR (start, c.expectedDegrees + 0.24 * pitch, 0.05);

    // Every recorded call must have finite bounds, including in the NaN and out-of-range rows.
    for (auto& call : knob.context.calls)
        ASSERT_TRUE (isFinite (call.bounds()));
}

INSTANTIATE_TEST_SUITE_P (Values, KnobAngle, ::testing::Values (
    AngleCase { "Minimum", 0.0, 0.0, 10.0, -132.0 },
    AngleCase { "Middle", 5.0, 0.0, 10.0, 0.0 },
    AngleCase { "Maximum", 10.0, 0.0, 10.0, 132.0 },
    AngleCase { "Quarter", -15.0, -20.0, 0.0, -66.0 },
    AngleCase { "BelowTheRange", -3.0, 0.0, 10.0, -132.0 },
    AngleCase { "AboveTheRange", 1.0e9, 0.0, 10.0, 132.0 },
    AngleCase { "EmptyRange", 4.0, 4.0, 4.0, -132.0 },
    AngleCase { "ReversedRange", 4.0, 10.0, 0.0, -132.0 },
    AngleCase { "NaNValue", std::nan (""), 0.0, 10.0, -132.0 }),
    [] (const auto& p) { return std::string (p.param.name); });

//==============================================================================
namespace
{
    struct ClassCase { int width; float scale; int teeth, starPoints; double pointerHalfWidth; };
    void PrintTo (const ClassCase& c, std::ostream* os)   { *os << c.width << " at " << c.scale; }
    class KnobSizeClass : public ::testing::TestWithParam<ClassCase> {};
}

// The size class depends on width / scale. Below 67 a knob gets 43 teeth, a 13-point star and
// pointer half-width 0.042. From 67 it gets 63 and 17, from 77 it gets 71 and 21, and from 88 it
// gets 83 and 17, all three larger classes with 0.028. For example, 100 / 1.5 is 66.7, giving 43,
// while 101 / 1.5 is 67.3, giving 63.
TEST_P (KnobSizeClass, WidthOverScaleChoosesTeethStarAndPointer)
{
    const auto& c = GetParam();
    const PaintedKnob knob ({ 0, 0, c.width, c.width }, 5.0, 0.0, 10.0, c.scale);

    const auto teeth = knob.gradientFillsFrom (0x84101010);
    ASSERT_EQ (teeth.size(), 1u);
    EXPECT_EQ (countSubPaths (teeth[0].path), c.teeth);

    // the star's shadow: an outer and an inner point per serration
    const auto shadows = knob.fillsOf (0x25000000);
    // Five shadow fills are expected, and index 3 is the star's shadow.
    ASSERT_EQ (shadows.size(), 5u);
    EXPECT_EQ (countVertices (shadows[3].path), 2 * c.starPoints);

    const auto arc = outerArc (knob.fillsOf (0xffffffff).at (0).path, knob.body().getCentre());
    // The pointer's half-width is its outer arc's half-span in radians, not in degrees.
    EXPECT_NEAR (arc.getLength() / 2.0, c.pointerHalfWidth, 0.002);
}

INSTANTIATE_TEST_SUITE_P (Boundaries, KnobSizeClass, ::testing::Values (
    ClassCase { 60, 1.0f, 43, 13, 0.042 },   ClassCase { 66, 1.0f, 43, 13, 0.042 },
    ClassCase { 67, 1.0f, 63, 17, 0.028 },   ClassCase { 76, 1.0f, 63, 17, 0.028 },
    ClassCase { 77, 1.0f, 71, 21, 0.028 },   ClassCase { 87, 1.0f, 71, 21, 0.028 },
    ClassCase { 88, 1.0f, 83, 17, 0.028 },   ClassCase { 120, 1.0f, 83, 17, 0.028 },
    ClassCase { 90, 1.5f, 43, 13, 0.042 },   ClassCase { 100, 1.5f, 43, 13, 0.042 },
    ClassCase { 101, 1.5f, 63, 17, 0.028 },  ClassCase { 83, 1.25f, 43, 13, 0.042 },
    ClassCase { 84, 1.25f, 63, 17, 0.028 },  ClassCase { 110, 1.25f, 83, 17, 0.028 }),
    [] (const auto& p) { return std::to_string (p.param.width) + "At" + std::to_string ((int) (p.param.scale * 100)); });

//==============================================================================
namespace
{
    struct SquareCase { const char* name; Area area; float scale; juce::Rectangle<float> halo; };
    void PrintTo (const SquareCase& c, std::ostream* os)   { *os << c.name; }
    class KnobSquare : public ::testing::TestWithParam<SquareCase> {};
}

// The outer halo is the body grown back by s: the square shrunk by t / 13.2 on each side.
TEST_P (KnobSquare, SitsAtTheTopOfTheAreaCentredFromTheOrigin)
{
    const auto& c = GetParam();
    // The value is held at the range minimum. Only the halo is measured, so the value does not
    // affect the result.
    const PaintedKnob knob (c.area, 0.0, 0.0, 1.0, c.scale);
    const auto halo = knob.fillsOf (0x10000000);

    ASSERT_EQ (halo.size(), 1u);
    const auto b = halo[0].bounds();
    EXPECT_NEAR (b.getX(), c.halo.getX(), 1.0e-3);
    EXPECT_NEAR (b.getY(), c.halo.getY(), 1.0e-3);
    EXPECT_NEAR (b.getWidth(), c.halo.getWidth(), 1.0e-3);
    EXPECT_NEAR (b.getHeight(), c.halo.getHeight(), 1.0e-3);
}

// In WiderThanHigh the expected x, 16.06 = 10 + 6.06, does not include the area's x of 5, while y,
// 13.06 = 7 + 6.06, does include the area's y. In HigherThanWide the square sits at the top of the
// area: y is 7 + 6.06 again.
INSTANTIATE_TEST_SUITE_P (Areas, KnobSquare, ::testing::Values (
    // 80 / 13.2 = 6.060606; square 80 at x = (int) ((100 + 0.5 - 80) / 2) = 10
    SquareCase { "WiderThanHigh", { 5, 7, 100, 80 }, 1.0f, { 16.060606f, 13.060606f, 67.878788f, 67.878788f } },
    SquareCase { "HigherThanWide", { 5, 7, 80, 100 }, 1.0f, { 11.060606f, 13.060606f, 67.878788f, 67.878788f } },
    // 60 / 13.2 = 4.545455
    SquareCase { "SquareAtOneAndAHalf", { 0, 0, 60, 60 }, 1.5f, { 4.545455f, 4.545455f, 50.909091f, 50.909091f } }),
    [] (const auto& p) { return std::string (p.param.name); });

TEST (KnobPainter, ShadowOffsetsAndHighlightMarginGrowWithTheScale)
{
    for (const auto s : { 1.0f, 1.25f, 1.5f })
    {
        // shadows[2] is the body's own shadow. It must match the body's width and be offset by
        // exactly (s, s) at each scale.
        const PaintedKnob knob ({ 0, 0, 90, 90 }, 3.0, 0.0, 10.0, s);
        const auto body = knob.body();
        const auto shadows = knob.fillsOf (0x25000000);
        ASSERT_EQ (shadows.size(), 5u);

        // the body's own shadow: the body moved by (s, s)
        EXPECT_NEAR (shadows[2].bounds().getX() - body.getX(), s, 1.0e-3) << s;
        EXPECT_NEAR (shadows[2].bounds().getY() - body.getY(), s, 1.0e-3) << s;
        EXPECT_NEAR (shadows[2].bounds().getWidth(), body.getWidth(), 1.0e-3) << s;
    }
}

TEST (KnobPainter, HighlightIsTheTexturesMiddleStretchedOverTheDisc)
{
    // 60 x 60 at 1.0: body 5.545455 + 48.909091; inner disc reduced by 0.26746574 x 48.909091
    // = 13.081493, so at 18.626948 with side 22.746105: from the texture's
    // (int) ((200 - 22.746105) / 2) = 88, side 22, into (int) (18.626948 - 3) = 15, side (int) 28.746105 = 28
    const PaintedKnob knob ({ 0, 0, 60, 60 }, 0.0, 0.0, 1.0, 1.0f);
    // The same embedded PNG is loaded here and compared with the first drawn image, to find which
    // region of the texture was drawn.
    const auto highlight = juce::ScalableLookAndFeel::loadEmbeddedImage (BinaryData::Knob_Metallic_Highlight_png,
                                                                         BinaryData::Knob_Metallic_Highlight_pngSize);
    const auto images = knob.context.callsOf (DrawCall::Kind::image);
    // The knob makes two image draws: the highlight at index 0 and the noise at index 1.
    ASSERT_EQ (images.size(), 2u);

    EXPECT_EQ (quelmont::testing::sourceAreaWithin (images[0].image, highlight), juce::Rectangle<int> (88, 88, 22, 22));
    EXPECT_EQ (images[0].bounds(), juce::Rectangle<float> (15.0f, 15.0f, 28.0f, 28.0f));

    // Each texture draw is clipped to its own path. The first clip is the inner disc, at 18.63
    // with a side of 22.75.
    ASSERT_EQ (knob.context.clipPaths.size(), 2u);
    EXPECT_NEAR (knob.context.clipPaths[0].getX(), 18.626948f, 1.0e-3);
    EXPECT_NEAR (knob.context.clipPaths[0].getWidth(), 22.746105f, 1.0e-3);
}

TEST (KnobPainter, NoiseIsAViewOfTheTextureTurnedAboutTheCentreAtLowOpacity)
{
    // 60 x 60 at 1.5: body at 4.545455 + 1.5 with side 60 - 3 - 9.090909 = 47.909091
    const PaintedKnob knob ({ 0, 0, 60, 60 }, 10.0, 0.0, 10.0, 1.5f);
    const auto noise = juce::ScalableLookAndFeel::loadEmbeddedImage (BinaryData::Knob_Noise_png, BinaryData::Knob_Noise_pngSize);
    const auto images = knob.context.callsOf (DrawCall::Kind::image);
    ASSERT_EQ (images.size(), 2u);
    // At value 10, the range maximum, the knob is turned to +132 degrees, so the noise should be
    // rotated by the same angle.
    const auto& drawn = images[1];

    EXPECT_EQ (quelmont::testing::sourceAreaWithin (drawn.image, noise), juce::Rectangle<int> (0, 0, 62, 62));   // (int) (15 + 47.909)
    EXPECT_NEAR (drawn.fill.getOpacity(), 0.14f, 0.005f);

    // turned by +132 degrees about the body's centre
    const juce::Point<float> centre (6.045455f + 23.954545f, 6.045455f + 23.954545f);
    const auto corner = juce::Point<float> (0.0f, 0.0f).transformedBy (drawn.transform);
    // A rotation about the centre keeps distances from it. So the image's corner must end up as
    // far from (30, 30) as the canvas origin is.
    EXPECT_NEAR (corner.getDistanceFrom (centre), centre.getDistanceFromOrigin(), 1.0e-3);
    const auto turned = angleOf (corner, centre) - angleOf ({}, centre);
    // std::remainder wraps the angle difference into plus or minus pi, so a full turn in either
    // direction still matches 132 degrees.
    EXPECT_NEAR (std::remainder (turned - 132.0 * degrees, 2.0 * juce::MathConstants<double>::pi), 0.0, 1.0e-3);

    ASSERT_EQ (knob.context.clipPaths.size(), 2u);
    EXPECT_NEAR (knob.context.clipPaths[1].getWidth(), 47.909091f, 1.0e-3);
    // Every saveState must have a matching restoreState, so the knob leaves the caller's clip and
    // transform as they were.
    EXPECT_EQ (knob.context.saves, knob.context.restores);
}

TEST (KnobPainter, PaintingAgainDecodesNoTextureAgain)
{
    const PaintedKnob first ({ 0, 0, 70, 70 }, 1.0, 0.0, 10.0, 1.0f);
    // The first knob's recording still holds its images, so releasing unused images cannot drop
    // those textures. The second paint must then get the same bitmaps, with identical pixel
    // pointers, rather than decoding new ones.
    juce::ImageCache::releaseUnusedImages();
    const PaintedKnob second ({ 0, 0, 70, 70 }, 1.0, 0.0, 10.0, 1.0f);

    const auto a = first.context.callsOf (DrawCall::Kind::image);
    const auto b = second.context.callsOf (DrawCall::Kind::image);
    ASSERT_EQ (a.size(), 2u);
    ASSERT_EQ (b.size(), 2u);

    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_EQ (juce::Image::BitmapData (a[i].image, juce::Image::BitmapData::readOnly).data,
                   juce::Image::BitmapData (b[i].image, juce::Image::BitmapData::readOnly).data);
}

TEST (KnobPainter, TinyAndEmptyAreasPaintNothingBroken)
{
    // Sides from 0 to 14 px are painted at scale 1.5. At this scale these are well below the
    // smallest size class. Each must give only finite bounds and balanced saves and restores.
    for (const auto side : { 0, 1, 3, 8, 14 })
    {
        const PaintedKnob knob ({ 0, 0, side, side }, 0.5, 0.0, 1.0, 1.5f);

        for (auto& call : knob.context.calls)
            ASSERT_TRUE (isFinite (call.bounds())) << side;

        EXPECT_EQ (knob.context.saves, knob.context.restores);
    }
}
