/*
 * Paints the metallic knob in layers: shadows, shaded body, grip teeth and pointer, a serrated
 * cap, the face, a highlight image clipped to the face, and a noise image clipped to the body. The
 * value becomes one angle. That angle turns the teeth, the pointer, the cap stars and the noise,
 * while every gradient stays fixed in place, so the lighting does not move as the knob turns. The
 * knob's unscaled width picks a size class, which sets the tooth count, pointer width, star points
 * and face proportions. The slider overload only forwards the slider's value and range.
 */
#include "KnobPainter.h"
#include "ScalableLookAndFeel.h"

#include <BinaryData.h>

#include <cmath>

namespace quelmont
{

namespace
{
    /** What changes between the knob sizes. */
    struct SizeClass
    {
        int teeth;                 // grip teeth around the rim
        float pointerHalfWidth;    // radians
        int starPoints;            // serrations of the cap edge
        // Both factors are the fraction of the body diameter d taken off each side. For example,
        // 0.25439408 leaves a face of about 0.49 d across.
        float faceFactor, innerDiscFactor;
    };

    // Ordered by growing unscaled width. The index is chosen only by sizeClassFor.
    constexpr SizeClass sizeClasses[] =
    {
        { 43, 0.042f, 13, 0.25439408f, 0.26746574f },
        { 63, 0.028f, 17, 0.23913044f, 0.2514178f },
        { 71, 0.028f, 21, 0.22774328f, 0.23944552f },
        { 83, 0.028f, 17, 0.22774328f, 0.23944552f },
    };

    /** Chosen from the knob's width at UI scale 1.0, with strict comparisons. */
    const SizeClass& sizeClassFor (int width, float s)
    {
        const auto u = (float) width / s;
        // Example: a width of 150 at s = 2 gives u = 75, which picks row 1 (63 teeth). A width of
        // exactly 67 at s = 1 also picks row 1, because the comparison is strict.
        return sizeClasses[u < 67.0f ? 0 : u < 77.0f ? 1 : u < 88.0f ? 2 : 3];
    }

    /** Position 0..1 of the value in its range. An empty or invalid range and a NaN
        value sit at the minimum, so no geometry ever becomes NaN. */
    float positionInRange (double value, double minimum, double maximum)
    {
        const auto span = maximum - minimum;

        // A NaN span fails the comparison, so it lands here too. An infinite span is turned away
        // as well.
        if (! (span > 0.0) || ! std::isfinite (span))
            return 0.0f;

        const auto p = (value - minimum) / span;
        // With a finite span, an infinite value gives an infinite p, which jlimit clamps to 0 or
        // 1. Only NaN falls back to 0.
        return std::isnan (p) ? 0.0f : (float) juce::jlimit (0.0, 1.0, p);
    }

    juce::ColourGradient linear (juce::uint32 from, juce::Point<float> p1, juce::uint32 to, juce::Point<float> p2)
    {
        // The final false makes the gradient linear rather than radial.
        return { juce::Colour (from), p1, juce::Colour (to), p2, false };
    }

    void fillEllipse (juce::Graphics& g, juce::Rectangle<float> r)
    {
        juce::Path p;
        p.addEllipse (r);
        g.fillPath (p);
    }

    juce::Path star (int points, float inner, float outer)
    {
        juce::Path p;
        // The star is centred on the origin. Callers move it into place with a transform.
        p.addStar ({}, points, inner, outer, 0.0f);
        return p;
    }
}

void paintRotaryKnob (juce::Graphics& g, int x, int y, int width, int height, const juce::Slider& slider, float s)
{
    paintRotaryKnob (g, x, y, width, height, slider.getValue(), slider.getMinimum(), slider.getMaximum(), s);
}

void paintRotaryKnob (juce::Graphics& g, int x, int y, int width, int height,
                      double value, double minimum, double maximum, float s)
{
    const auto p = positionInRange (value, minimum, maximum);
    // Maps 0..1 onto -132..+132 degrees in radians, with 0 pointing straight up. For example, p =
    // 0.5 gives 0, and p = 0.25 gives -66 degrees, about -1.152 rad.
    const auto angle = ((p * 264.0f - 132.0f) / 360.0f) * 3.1415927f * 2.0f;
    const auto& size = sizeClassFor (width, s);

    if (width > height)
    {
        // The incoming x is discarded. Width 100 and height 60 give x = (int) (40.5 * 0.5) = 20.
        x = (int) (((float) width + 0.5f - (float) height) * 0.5f);
        width = height;
    }

    const auto t = (float) juce::jmin (width, height);
    // The margin around the body. At t = 66 and s = 1, k0 = 5, so the body is 66 - 2 - 10 = 54
    // across.
    const auto k0 = t / 13.2f;
    const auto body = juce::Rectangle<float> ((float) x, (float) y, t, t).reduced (s).reduced (k0);
    const auto left = body.getX(), top = body.getY(), d = body.getWidth();
    const auto r = d / 2.0f;
    const juce::Point<float> centre (left + r, top + r);

    // Returns before anything is drawn when the body is empty or its size is NaN.
    if (! (d > 0.0f))
        return;

    // halo and shadow
    g.setColour (juce::Colour (0x10000000));
    fillEllipse (g, body.expanded (s));
    g.setColour (juce::Colour (0x25000000));
    // The shadow copies are offset by 2s or s down and to the right.
    fillEllipse (g, body.reduced (s).translated (2.0f * s, 2.0f * s));
    fillEllipse (g, body.expanded (s).translated (2.0f * s, 2.0f * s));
    fillEllipse (g, body.translated (s, s));

    // body shading
    const juce::Point<float> topLeft (left, top);
    g.setGradientFill (linear (0xffa0a0a0, topLeft, 0xff080808, topLeft + juce::Point<float> (0.6f * d, 0.6f * d)));
    fillEllipse (g, body);
    g.setGradientFill (linear (0xffcacaca, topLeft, 0xff1e1e1e, centre));
    fillEllipse (g, body.reduced (0.5f * s));
    auto rim = linear (0xff7e7e7e, topLeft, 0xff262626, topLeft + juce::Point<float> (d, d));
    rim.addColour (0.5, juce::Colour (0xff262626));
    rim.addColour (0.8, juce::Colour (0xff060606));
    g.setGradientFill (rim);
    fillEllipse (g, body.reduced (1.2f * s));

    {
        // Scoped so that the face clip set further down is undone before the noise is drawn over
        // the whole body.
        const juce::Graphics::ScopedSaveState saved (g);

        // grip teeth, turned with the value
        const auto grip = body.reduced (1.5f * s);
        const auto pitch = 6.2831855f / (float) size.teeth;
        juce::Path teeth;

        // Each tooth runs from 0.24 to 0.6 of its pitch, so it is 0.36 pitch wide. With 43 teeth
        // that is about 0.053 rad per tooth.
        for (int i = 0; i < size.teeth; ++i)
            teeth.addPieSegment (grip, angle + (float) i * pitch + 0.64f * pitch - 0.4f * pitch,
                                 angle + (float) (i + 1) * pitch - 0.4f * pitch, 0.4f);

        g.setGradientFill (linear (0x84101010, grip.getTopLeft(), 0x84000000, grip.getBottomRight()));
        g.fillPath (teeth);

        juce::Path pointer;
        // The pointer is twice the half width: 0.084 rad for the smallest class and 0.056 rad for
        // the rest.
        pointer.addPieSegment (grip, angle - size.pointerHalfWidth, angle + size.pointerHalfWidth, 0.4f);
        g.setColour (juce::Colours::white);
        g.fillPath (pointer);

        // serrated cap edge: only the stars turn, the light on them stays
        const auto turn = juce::AffineTransform::rotation (angle).translated (centre);
        // The cap is inset 0.189 d on each side.
        const auto cap = body.reduced (d * 0.36f * 1.05f * 0.5f);
        const auto cl = cap.getX(), ct = cap.getY(), dc = cap.getWidth();
        const auto edge = star (size.starPoints, 0.605f * r, 0.64f * r);

        g.setColour (juce::Colour (0x25000000));
        // Two offset dark copies act as the cap's shadow.
        g.fillPath (edge, turn.translated (s, s));
        g.fillPath (edge, turn.translated (3.0f * s, 3.0f * s));
        g.setGradientFill (linear (0xff999999, { cl, ct }, 0xff101010, { 0.8f * (cl + dc), 0.8f * (ct + dc) }));
        g.fillPath (edge, turn);
        g.setGradientFill (linear (0xffffffff, { cl, ct }, 0x00ffffff, { 0.5f * (cl + dc), 0.5f * (ct + dc) }));
        g.fillPath (edge, turn);
        g.setGradientFill (linear (0xffdddddd, { cl, ct }, 0xff222222, { 0.9f * (cl + dc / 2.0f), 0.9f * (ct + dc / 2.0f) }));
        g.fillPath (star (size.starPoints, 0.605f * r * 0.99f, 0.64f * r * 0.94f), turn);
        g.setGradientFill (linear (0xff303030, { cl + 0.45f * dc, ct + 0.45f * dc }, 0xff292929, { cl + dc, ct + dc }));
        g.fillPath (star (size.starPoints, 0.605f * r * 0.92f * 1.02f, 0.64f * r * 0.92f), turn);
        g.setGradientFill (linear (0x99141414, { cl + 0.6f * dc, ct + 0.65f * dc }, 0x99ffffff, { cl + dc, ct + dc }));
        g.fillPath (star (size.starPoints, 0.605f * r * 0.92f * 1.01f * 0.935f, 0.64f * r * 0.92f * 0.935f), turn);

        // face and inner disc
        g.setGradientFill (linear (0xff000000, { cl, ct }, 0xffb3b3b3, { cl + dc, ct + dc }));
        fillEllipse (g, body.reduced (size.faceFactor * d));
        const auto face = body.reduced (size.innerDiscFactor * d);
        const auto df = face.getWidth();
        g.setColour (juce::Colour (0xff808080));
        fillEllipse (g, face);

        // highlight: the middle of the 200-pixel texture, the size of the disc,
        // stretched over the disc grown by 3s
        juce::Path faceOutline;
        faceOutline.addEllipse (face);
        g.reduceClipRegion (faceOutline);
        const auto highlight = juce::ScalableLookAndFeel::loadEmbeddedImage (BinaryData::Knob_Metallic_Highlight_png,
                                                                             BinaryData::Knob_Metallic_Highlight_pngSize);
        // Takes a df-sized square from the middle of the texture. For example, df = 50 gives
        // source 75 and side 50, drawn 56 wide at s = 1.
        const auto source = (int) ((200.0f - df) * 0.5f);
        const auto sourceSide = (int) df;
        const auto destSide = (int) juce::jmax (0.0f, df + 6.0f * s);

        // Nothing is drawn when the disc has collapsed to zero size.
        if (sourceSide > 0 && destSide > 0)
            g.drawImage (highlight, (int) (face.getX() - 3.0f * s), (int) (face.getY() - 3.0f * s), destSide, destSide,
                         source, source, sourceSide, sourceSide);
    }

    // brushed-metal noise over the body, turned with the value
    const juce::Graphics::ScopedSaveState saved (g);
    juce::Path bodyOutline;
    bodyOutline.addEllipse (body);
    g.reduceClipRegion (bodyOutline);
    g.setOpacity (0.14f);
    const auto noise = juce::ScalableLookAndFeel::loadEmbeddedImage (BinaryData::Knob_Noise_png, BinaryData::Knob_Noise_pngSize);
    // The top-left n-by-n square of the noise texture is drawn from the graphics origin and
    // rotated about the knob's centre, then clipped to the body.
    const auto n = (int) (10.0f * s + d);
    g.drawImageTransformed (noise.getClippedImage ({ 0, 0, n, n }),
                            juce::AffineTransform::rotation (angle, centre.x, centre.y));
}

} // namespace quelmont
