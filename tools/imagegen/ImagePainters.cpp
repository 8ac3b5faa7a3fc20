/*
 * Paints the plug-in's bitmaps procedurally: the background with its section panels and engraving,
 * button and text-field plates, LED and stereo-link strips, and the layers of a knob. The
 * anonymous namespace holds shared helpers. A raised panel, a display well, engraved text and a
 * plate body are drawn with gradients and one-pixel lines whose width is passed as hair. The
 * background is drawn in fixed design units, scaled to the target size, with hair set to one
 * device pixel. The plate and strip painters draw directly in pixels, with hair fixed at 1 and
 * radii multiplied by scale. Every random texture uses a fixed seed, so each run produces the same
 * images.
 */
#include "ImagePainters.h"
#include "Palette.h"

#include <cmath>

namespace ImagePainters
{
namespace
{
    using Rect = juce::Rectangle<float>;

    // Only used to place the knob's light direction.
    constexpr float pi = juce::MathConstants<float>::pi;

    // Size of the background's design at scale 1.0; every area below is in these units.
    constexpr float designWidth  = 734.0f;
    // The background's transform maps these units onto the requested image size.
    constexpr float designHeight = 280.0f;

    // Hermite ease between two edges, clamped to 0..1. For example, with edges 0 and 4 and x = 2,
    // t = 0.5 and the result is 0.25 × 2 = 0.5. The two edges must differ, since their difference
    // is a divisor.
    float smoothStep (float edge0, float edge1, float x) noexcept
    {
        const auto t = juce::jlimit (0.0f, 1.0f, (x - edge0) / (edge1 - edge0));
        return t * t * (3.0f - 2.0f * t);
    }

    juce::ColourGradient verticalGradient (juce::Colour top, juce::Colour bottom, Rect r)
    {
        // Both points share x = 0, so the colour changes only with y. The gradient is linear, not
        // radial.
        return { top, 0.0f, r.getY(), bottom, 0.0f, r.getBottom(), false };
    }

    //==============================================================================
    // A raised panel: soft shadow, vertical gradient, light top edge, dark outline.
    void paintRaisedPanel (juce::Graphics& g, Rect r, float radius, float hair)
    {
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        // The shadow is shifted two pixels down and grown by one. Its radius grows by the same
        // amount, so its corners stay concentric with the panel.
        g.fillRoundedRectangle (r.translated (0.0f, 2.0f * hair).expanded (hair), radius + hair);

        g.setGradientFill (verticalGradient (Palette::sectionTop, Palette::sectionBottom, r));
        g.fillRoundedRectangle (r, radius);

        // light catching the upper edge, fading out along the sides
        g.setGradientFill (juce::ColourGradient (Palette::bevelLight, 0.0f, r.getY(),
                                                 Palette::bevelLight.withAlpha (0.0f), 0.0f, r.getY() + 4.0f * radius, false));
        // The gradient fades out over four radii, which is 20 units for the background's radius of
        // 5, so only the top and the upper sides catch light. This stroke is inset 1.5 pixels, so
        // it sits just inside the dark outline drawn next and the two one-pixel lines do not
        // overlap.
        g.drawRoundedRectangle (r.reduced (1.5f * hair), radius - hair, hair);

        g.setColour (Palette::bevelDark);
        // A half-pixel inset centres the one-pixel stroke inside r, so it lands on whole pixels
        // rather than straddling the edge.
        g.drawRoundedRectangle (r.reduced (0.5f * hair), radius, hair);
    }

    // A recessed display well: light lower lip outside, near-black inside with a shadow
    // falling from the top edge.
    void paintWell (juce::Graphics& g, Rect r, float radius, float hair)
    {
        g.setColour (juce::Colours::white.withAlpha (0.07f));
        // Grown by one pixel and shifted one pixel down, so the faint light shows mainly below and
        // beside the well, as a lower lip.
        g.fillRoundedRectangle (r.expanded (hair).translated (0.0f, hair), radius + hair);

        g.setGradientFill (verticalGradient (Palette::wellTop, Palette::wellBottom, r));
        g.fillRoundedRectangle (r, radius);

        // The shadow is capped at 40% of the height, so shallow wells are not darkened all the way
        // down. The background's 48-unit wells get min(6, 19.2) = 6, and a 10-pixel-high text
        // field would get 4.
        const auto shadowDepth = juce::jmin (6.0f * hair, r.getHeight() * 0.4f);
        g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.7f), 0.0f, r.getY(),
                                                 juce::Colours::transparentBlack, 0.0f, r.getY() + shadowDepth, false));
        // The fill is taller than the shadow by one radius, so the rounded top corners are
        // covered. Below shadowDepth the gradient is already transparent.
        g.fillRoundedRectangle (r.withHeight (shadowDepth + radius), radius);

        g.setColour (Palette::wellEdge);
        g.drawRoundedRectangle (r.reduced (0.5f * hair), radius, hair);
    }

    // Text drawn twice: a dark copy one pixel lower, then the text itself.
    void drawEngravedText (juce::Graphics& g, const juce::String& text, Rect area, const juce::Font& font,
                           juce::Colour colour, float hair,
                           juce::Justification justification = juce::Justification::centred)
    {
        g.setFont (font);
        g.setColour (juce::Colours::black.withAlpha (0.7f));
        // The offset is one device pixel: hair is one pixel in design units for the background,
        // and 1 in the plate painters.
        g.drawText (text, area.translated (0.0f, hair), justification, false);
        g.setColour (colour);
        g.drawText (text, area, justification, false);
    }

    // Interleaves each character with U+200A, a hair space, to widen the lettering. trimEnd then
    // runs on the result to drop the trailing separator.
    juce::String spacedOut (const juce::String& text)
    {
        juce::String result;

        for (auto c : text)
            result << juce::String::charToString (c) << juce::String::charToString (0x200a);   // hair space

        return result.trimEnd();
    }

    // Fine horizontal grain over an opaque image, like a brushed aluminium front.
    void addBrushedGrain (juce::Image& image, juce::int64 seed, float strength)
    {
        // A fixed seed makes the grain identical on each run.
        juce::Random random (seed);
        juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);
        // One buffer of per-column deltas, refilled for each row.
        std::vector<float> row (static_cast<size_t> (pixels.width));

        for (int y = 0; y < pixels.height; ++y)
        {
            // Each row gets its own uniform shift. Along the row, level is a one-pole low-pass
            // (0.93 / 0.07) of white noise, so values drift slowly and form streaks rather than
            // speckle.
            const auto rowOffset = (random.nextFloat() - 0.5f) * strength;
            auto level = 0.0f;

            for (auto& v : row)
            {
                level = 0.93f * level + 0.07f * (random.nextFloat() - 0.5f);
                // level stays within ±0.5, since it starts at 0 and only mixes itself with values
                // in that range. With strength 0.035 the offset is within ±0.0175, and |v| within
                // 0.0175 + 0.5 × 0.105 = 0.07.
                v = rowOffset + level * strength * 3.0f;
            }

            for (int x = 0; x < pixels.width; ++x)
            {
                const auto c = pixels.getPixelColour (x, y);
                const auto delta = row[static_cast<size_t> (x)];
                // A positive delta blends towards white by delta, a negative one towards black by
                // −delta. The blend keeps the alpha of the opaque source pixel.
                pixels.setPixelColour (x, y, delta >= 0.0f ? c.interpolatedWith (juce::Colours::white, delta)
                                                           : c.interpolatedWith (juce::Colours::black, -delta));
            }
        }
    }

    //==============================================================================
    // Body of a button plate inside r; a pressed plate is darker, shadowed under its upper edge.
    void paintPlateBody (juce::Graphics& g, Rect r, float radius, float hair, bool down)
    {
        // drop shadow and outline
        g.setColour (juce::Colours::black.withAlpha (down ? 0.25f : 0.45f));
        // The drop shadow sits one pixel lower than the plate. Callers pass a body one pixel
        // shorter than the image, so the shadow still fits.
        g.fillRoundedRectangle (r.translated (0.0f, hair), radius);
        g.setColour (Palette::plateOutline);
        // The whole plate is filled with the outline colour, then the face is inset by one pixel,
        // leaving a one-pixel outline ring.
        g.fillRoundedRectangle (r, radius);

        const auto face = r.reduced (hair);
        g.setGradientFill (down ? verticalGradient (Palette::platePressedTop, Palette::platePressedBottom, face)
                                : verticalGradient (Palette::plateTop, Palette::plateBottom, face));
        // The face's corner radius shrinks by half a pixel, so its curve follows the outline
        // ring's.
        g.fillRoundedRectangle (face, radius - hair * 0.5f);

        if (down)
        {
            // shadow cast by the upper edge into the pressed plate
            const auto depth = 4.0f * hair;
            g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.55f), 0.0f, face.getY(),
                                                     juce::Colours::transparentBlack, 0.0f, face.getY() + depth, false));
            // A pressed plate gets an inner shadow four pixels deep under its top edge. The fill
            // again extends one radius further, so the corners are covered.
            g.fillRoundedRectangle (face.withHeight (depth + radius), radius - hair * 0.5f);
        }
        else
        {
            g.setColour (juce::Colours::white.withAlpha (0.16f));
            // A top highlight, pulled in by 0.8 radius at each end so it stays off the rounded
            // corners. A fainter line one pixel lower is pulled in less.
            g.fillRect (face.withHeight (hair).reduced (radius * 0.8f, 0.0f));
            g.setColour (juce::Colours::white.withAlpha (0.05f));
            g.fillRect (face.withHeight (hair).translated (0.0f, hair).reduced (radius * 0.6f, 0.0f));
        }
    }

    juce::Image newImage (juce::Point<int> size)
    {
        // Cleared, so whatever is not painted stays transparent. A software image keeps the pixels
        // in memory, where BitmapData reads and writes them.
        return { juce::Image::ARGB, size.x, size.y, true, juce::SoftwareImageType() };
    }
}

//==============================================================================
juce::Image paintBackground (juce::Point<int> size, float scale, const juce::Font& titleFont)
{
    // Opaque and cleared. addBrushedGrain later blends each pixel towards white or black, which
    // assumes a solid colour underneath.
    juce::Image image (juce::Image::RGB, size.x, size.y, true, juce::SoftwareImageType());

    {
        juce::Graphics g (image);
        // The scale factors for x and y are separate, so a size whose aspect differs from 734:280
        // stretches the design.
        g.addTransform (juce::AffineTransform::scale ((float) size.x / designWidth, (float) size.y / designHeight));
        // This assumes size equals the design size times scale. For example, at scale 2 one design
        // unit covers two pixels, so hair is 0.5 units.
        const auto hair = 1.0f / scale;   // one device pixel in design units

        const Rect all { 0.0f, 0.0f, designWidth, designHeight };
        g.setGradientFill (verticalGradient (Palette::panelTop, Palette::panelBottom, all));
        g.fillRect (all);

        // separation from the toolbar above and a lower lip
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        g.fillRect (all.withHeight (hair));
        g.setColour (juce::Colours::white.withAlpha (0.06f));
        // A dark line at the very top, with a faint light line one pixel below it.
        g.fillRect (all.withY (hair).withHeight (hair));

        // sections: sidechain, dynamics, gain-reduction meter, output
        const Rect sidechain { 4.0f, 4.0f, 122.0f, 272.0f };
        const Rect dynamics { 132.0f, 4.0f, 320.0f, 272.0f };
        const Rect meter { 458.0f, 4.0f, 94.0f, 272.0f };
        const Rect output { 558.0f, 4.0f, 172.0f, 272.0f };

        // All four panels share a 5-unit corner radius.
        for (auto r : { sidechain, dynamics, meter, output })
            paintRaisedPanel (g, r, 5.0f, hair);

        // display wells of the two sidechain pads and of the meter
        paintWell (g, { 14.0f, 67.0f, 99.0f, 48.0f }, 3.0f, hair);
        paintWell (g, { 14.0f, 191.0f, 99.0f, 48.0f }, 3.0f, hair);
        paintWell (g, { 464.0f, 20.0f, 82.0f, 238.0f }, 3.0f, hair);

        // engraved rule between the level row and the time row of the dynamics section
        const Rect rule { 146.0f, 139.0f, 292.0f, hair };
        g.setColour (juce::Colours::black.withAlpha (0.55f));
        g.fillRect (rule);
        g.setColour (juce::Colours::white.withAlpha (0.07f));
        g.fillRect (rule.translated (0.0f, hair));

        // the product name and the name of the sidechain section above its displays
        const auto brandFont = titleFont.withHeight (14.0f);
        const auto maker = spacedOut ("NVQ"), product = spacedOut ("QUELMONT");
        // The maker's width includes a trailing space, which gives the gap between the two words.
        // The words are then placed side by side and centred as one group.
        const auto makerWidth = brandFont.getStringWidthFloat (maker + " ");
        const auto brandWidth = makerWidth + brandFont.getStringWidthFloat (product);
        // The group is centred on the sidechain panel, whose centre is at x = 65. A group 100
        // units wide would start at x = 15.
        const auto brandX = sidechain.getCentreX() - brandWidth * 0.5f;
        drawEngravedText (g, maker, { brandX, 10.0f, makerWidth, 16.0f }, brandFont, Palette::accent, hair,
                          juce::Justification::centredLeft);
        drawEngravedText (g, product, { brandX + makerWidth, 10.0f, brandWidth - makerWidth, 16.0f },
                          brandFont, Palette::white.withAlpha (0.85f), hair, juce::Justification::centredLeft);

        const auto sectionFont = titleFont.withHeight (8.5f);
        drawEngravedText (g, spacedOut ("SIDECHAIN"), { 4.0f, 30.0f, 122.0f, 10.0f }, sectionFont, Palette::engraving, hair);
        drawEngravedText (g, spacedOut ("DYNAMICS"), { 132.0f, 264.0f, 320.0f, 10.0f }, sectionFont, Palette::engraving, hair);
        drawEngravedText (g, spacedOut ("GAIN REDUCTION"), { 458.0f, 264.0f, 94.0f, 10.0f }, sectionFont, Palette::engraving, hair);
        drawEngravedText (g, spacedOut ("OUTPUT"), { 558.0f, 264.0f, 172.0f, 10.0f }, sectionFont, Palette::engraving, hair);
    }

    // Runs after the block above has destroyed the Graphics context, so the painting is complete
    // before the pixels are rewritten directly.
    addBrushedGrain (image, 0x5157a7e1, 0.035f);
    return image;
}

juce::Image paintButtonPlate (juce::Point<int> size, float scale, bool down)
{
    auto image = newImage (size);
    juce::Graphics g (image);
    // The plates are drawn in pixels: hair is one pixel, and only the radii and insets follow
    // scale.
    const auto hair = 1.0f;
    const Rect body { 0.0f, 0.0f, (float) size.x, (float) size.y - hair };
    paintPlateBody (g, body, 3.0f * scale, hair, down);

    if (down)
    {
        // a thin lit line along the lower edge marks the active state
        g.setColour (Palette::accent.withAlpha (0.85f));
        // The lit line is inset 4 × scale at each end and is one pixel tall, with its top two
        // pixels above the body's bottom edge.
        g.fillRect (body.reduced (4.0f * scale, 0.0f).withTop (body.getBottom() - 2.0f * hair).withHeight (hair));
    }

    return image;
}

juce::Image paintBigButtonPlate (juce::Point<int> size, float scale, bool down)
{
    auto image = newImage (size);
    juce::Graphics g (image);
    const auto hair = 1.0f;
    const Rect body { 0.0f, 0.0f, (float) size.x, (float) size.y - hair };
    paintPlateBody (g, body, 4.0f * scale, hair, down);

    // indicator slot across the top; it ends inside the caps so it stretches cleanly
    const auto slot = Rect (7.0f * scale, 6.0f * scale, (float) size.x - 14.0f * scale, 3.0f * scale)
                          .translated (0.0f, down ? hair : 0.0f);
    g.setColour (juce::Colours::black.withAlpha (0.75f));
    // Radius is half the slot's height, so the ends are round. It is grown by half a pixel, giving
    // a dark rim around the slot.
    g.fillRoundedRectangle (slot.expanded (hair * 0.5f), slot.getHeight() * 0.5f);

    if (down)
    {
        // halo: a few widening, fading layers around the lit slot
        for (int layer = 3; layer > 0; --layer)
        {
            // Spreads of 3.6, 2.4 and 1.2 × scale are drawn widest first. Each layer adds 0.12
            // alpha, so near the slot three layers stack and the halo brightens towards it.
            const auto spread = (float) layer * 1.2f * scale;
            g.setColour (Palette::accent.withAlpha (0.12f));
            g.fillRoundedRectangle (slot.expanded (spread), slot.getHeight() * 0.5f + spread);
        }

        g.setGradientFill (verticalGradient (Palette::accent.brighter (0.6f), Palette::accent, slot));
        g.fillRoundedRectangle (slot, slot.getHeight() * 0.5f);
    }
    else
    {
        g.setColour (juce::Colour (0xff1a2433));
        // Reduced by half a pixel, so the black rim stays visible around the unlit fill.
        g.fillRoundedRectangle (slot.reduced (hair * 0.5f), slot.getHeight() * 0.5f);
    }

    return image;
}

juce::Image paintTextFieldPlate (juce::Point<int> size, float scale)
{
    auto image = newImage (size);
    juce::Graphics g (image);
    const auto hair = 1.0f;
    // The well is inset one pixel at the sides and one pixel short at the bottom. This leaves room
    // for paintWell's lip, which is one pixel wider on each side and shifted one pixel down.
    paintWell (g, { hair, 0.0f, (float) size.x - 2.0f * hair, (float) size.y - hair }, 3.0f * scale, hair);
    return image;
}

//==============================================================================
juce::Image paintLedStrip (int cellSize, float scale, int numCells)
{
    // A vertical strip with one square cell per state. Cell 0 is the unlit lamp, and later cells
    // take colours from lights.
    auto image = newImage ({ cellSize, cellSize * numCells });
    juce::Graphics g (image);

    const juce::Colour lights[] = { Palette::amber, Palette::accent, Palette::green, Palette::red, Palette::white };
    const auto lampRadius = 3.6f * scale;

    for (int cell = 0; cell < numCells; ++cell)
    {
        const auto centre = juce::Point<float> ((float) cellSize * 0.5f, (float) cellSize * ((float) cell + 0.5f));
        // The lamp is 7.2 × scale across, centred in its cell.
        const auto lamp = Rect().withSizeKeepingCentre (2.0f * lampRadius, 2.0f * lampRadius).withCentre (centre);

        if (cell == 0)
        {
            // bezel and the dark lens
            g.setColour (juce::Colours::white.withAlpha (0.08f));
            // The bezel's faint ring is shifted 0.6 pixels down and sits under a black ring 1.2 ×
            // scale wider than the lens.
            g.fillEllipse (lamp.expanded (1.6f * scale).translated (0.0f, 0.6f));
            g.setColour (juce::Colours::black);
            g.fillEllipse (lamp.expanded (1.2f * scale));
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3a3d42), lamp.getX(), lamp.getY(),
                                                     juce::Colour (0xff141517), lamp.getRight(), lamp.getBottom(), false));
            g.fillEllipse (lamp);
            g.setColour (juce::Colours::white.withAlpha (0.25f));
            // A specular spot, up and to the left of centre, which matches the light direction
            // used for the knob.
            g.fillEllipse (lamp.withSizeKeepingCentre (lampRadius * 0.7f, lampRadius * 0.5f)
                               .translated (-lampRadius * 0.3f, -lampRadius * 0.45f));
            continue;
        }

        // Cell 1 is amber, cell 5 is white, and the modulo wraps cell 6 back to amber.
        const auto light = lights[(cell - 1) % juce::numElementsInArray (lights)];
        const auto glowRadius = (float) cellSize * 0.48f;

        juce::ColourGradient glow (light.withAlpha (0.55f), centre.x, centre.y,
                                   light.withAlpha (0.0f), centre.x + glowRadius, centre.y, true);
        // The glow is radial, reaching 0.48 of the cell. An extra stop at 35% of the radius makes
        // it fall off quickly, then trail out.
        glow.addColour (0.35, light.withAlpha (0.18f));
        g.setGradientFill (glow);
        g.fillEllipse (Rect().withSizeKeepingCentre (2.0f * glowRadius, 2.0f * glowRadius).withCentre (centre));

        // The lens gradient is radial from a point above and left of centre, brighter there and
        // darker towards the rim.
        juce::ColourGradient lens (light.brighter (0.9f), centre.x - lampRadius * 0.25f, centre.y - lampRadius * 0.3f,
                                   light.darker (0.2f), centre.x + lampRadius, centre.y, true);
        g.setGradientFill (lens);
        g.fillEllipse (lamp);
        g.setColour (juce::Colours::white.withAlpha (0.8f));
        g.fillEllipse (lamp.withSizeKeepingCentre (lampRadius * 0.7f, lampRadius * 0.5f)
                           .translated (-lampRadius * 0.3f, -lampRadius * 0.45f));
    }

    return image;
}

juce::Image paintStereoLink (juce::Point<int> size, float scale, const std::array<juce::Range<int>, 3>& partRows)
{
    auto image = newImage (size);
    juce::Graphics g (image);

    const auto ringRadius = 10.5f * scale;
    const auto spacing = 7.0f * scale;
    const auto stroke = 1.5f * scale;

    for (size_t part = 0; part < partRows.size(); ++part)
    {
        // centre the picture in the rows of the part that lie inside the strip
        const auto rows = partRows[part].getIntersectionWith ({ 0, size.y });
        // Each part's picture is centred in its row range clipped to the strip. For example, rows
        // 40..80 give a centre at y = 60.
        const auto centre = juce::Point<float> ((float) size.x * 0.5f, (float) rows.getStart() + (float) rows.getLength() * 0.5f);
        // The centres are 14 × scale apart, less than the 21 × scale ring diameter, so the two
        // rings overlap.
        const juce::Point<float> left { centre.x - spacing, centre.y }, right { centre.x + spacing, centre.y };

        auto ring = [&] (juce::Point<float> c) { return Rect().withSizeKeepingCentre (2.0f * ringRadius, 2.0f * ringRadius).withCentre (c); };

        if (part == 1)
        {
            // the neutral picture: two linked rings and their shared lens
            juce::Path lens;
            lens.addEllipse (ring (left));
            juce::Path rightDisc;
            rightDisc.addEllipse (ring (right));

            g.saveState();
            // Clipping to the right disc while filling the left one tints only their overlap, the
            // lens shape.
            g.reduceClipRegion (rightDisc);
            g.setColour (Palette::accent.withAlpha (0.22f));
            g.fillPath (lens);
            g.restoreState();

            g.setColour (juce::Colour (0xff9aa3ae));
            g.drawEllipse (ring (left), stroke);
            g.drawEllipse (ring (right), stroke);
            continue;
        }

        // parts A and C light the left or the right ring
        const auto c = part == 0 ? left : right;
        juce::ColourGradient glow (Palette::accent.withAlpha (0.35f), c.x, c.y,
                                   Palette::accent.withAlpha (0.0f), c.x + ringRadius * 1.5f, c.y, true);
        g.setGradientFill (glow);
        // The glow disc reaches half a radius beyond the ring, which is exactly where the
        // gradient's 1.5-radius fade ends.
        g.fillEllipse (ring (c).expanded (ringRadius * 0.5f));
        g.setColour (Palette::accent.brighter (0.4f));
        g.drawEllipse (ring (c), stroke);
    }

    return image;
}

//==============================================================================
juce::Image paintKnobHighlight (int side)
{
    auto image = newImage ({ side, side });
    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

    // The angle is −135°. With y pointing down in screen coordinates, atan2 gives this for points
    // up and to the left.
    const auto lightAngle = -0.75f * pi;   // the light comes from the top left
    const auto centre = (float) side * 0.5f;

    // concentric turning marks: one random depth per ring of half a pixel
    juce::Random random (0x6b6e6f62);
    // Holds one random depth per half-pixel ring. Radii reach about 0.71 × side at the corners, so
    // indices exceed the table and wrap. For side 100, a corner gives index 140 % 102 = 38.
    std::vector<float> rings (static_cast<size_t> (side) + 2);
    for (auto& r : rings)
        r = random.nextFloat() - 0.5f;

    for (int y = 0; y < side; ++y)
    {
        for (int x = 0; x < side; ++x)
        {
            const auto dx = (float) x + 0.5f - centre;
            const auto dy = (float) y + 0.5f - centre;
            const auto radius = std::sqrt (dx * dx + dy * dy);
            const auto angle = std::atan2 (dy, dx) - lightAngle;

            // bright bow tie along the light's axis, stronger towards the light,
            // darker across it
            const auto along = std::pow (std::abs (std::cos (angle)), 5.0f) * (0.8f + 0.2f * std::cos (angle));
            const auto across = std::pow (std::abs (std::sin (angle)), 6.0f);
            const auto marks = rings[static_cast<size_t> (radius * 2.0f) % rings.size()] * 0.08f;

            // fade to neutral at the very centre, where the angle has no meaning
            const auto v = (0.62f * along - 0.3f * across + marks) * smoothStep (0.0f, 4.0f, radius);

            // Positive values become white and negative values black, each with alpha capped at 1,
            // so the highlight can both lighten and darken what lies under it.
            pixels.setPixelColour (x, y, v >= 0.0f ? juce::Colours::white.withAlpha (juce::jmin (1.0f, v))
                                                   : juce::Colours::black.withAlpha (juce::jmin (1.0f, -v)));
        }
    }

    return image;
}

juce::Image paintKnobNoise (int side, juce::int64 seed)
{
    // Opaque and not cleared, since every pixel is written below.
    juce::Image image (juce::Image::RGB, side, side, false, juce::SoftwareImageType());
    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
    juce::Random random (seed);

    const auto n = static_cast<size_t> (side);
    std::vector<float> grain (n);
    auto rowLevel = 0.0f;

    for (int y = 0; y < side; ++y)
    {
        // each row is one scratch: a level of its own plus grain that changes slowly along it
        rowLevel = 0.55f * rowLevel + 0.45f * (random.nextFloat() - 0.5f);

        auto level = random.nextFloat() - 0.5f;
        for (auto& v : grain)
        {
            // A slow drift along the row: each step moves about 4% towards a new random target up
            // to ±3.
            level = 0.96f * level + 0.04f * (random.nextFloat() - 0.5f) * 6.0f;
            v = level;
        }

        for (int x = 0; x < side; ++x)
        {
            const auto v = 0.5f + 0.42f * rowLevel + 0.25f * grain[static_cast<size_t> (x)];
            // The value is rounded and clamped to 0..255. For example, rowLevel 0.2 and grain 0.4
            // give 0.5 + 0.084 + 0.1 = 0.684, which becomes 174.
            const auto grey = (juce::uint8) juce::jlimit (0, 255, juce::roundToInt (v * 255.0f));
            pixels.setPixelColour (x, y, juce::Colour (grey, grey, grey));
        }
    }

    return image;
}

juce::Image paintSoftMask (int side)
{
    auto image = newImage ({ side, side });
    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
    const auto centre = (float) side * 0.5f;

    for (int y = 0; y < side; ++y)
    {
        for (int x = 0; x < side; ++x)
        {
            const auto dx = ((float) x + 0.5f - centre) / centre;
            const auto dy = ((float) y + 0.5f - centre) / centre;
            // The distance is normalised so the edge midpoints are at 1. Alpha is 1 out to 0.45
            // and falls to 0 at 1, so the corners are fully transparent. At a distance of 0.725, t
            // = 0.5 and alpha is 0.5.
            const auto alpha = 1.0f - smoothStep (0.45f, 1.0f, std::sqrt (dx * dx + dy * dy));
            pixels.setPixelColour (x, y, juce::Colours::white.withAlpha (alpha));
        }
    }

    return image;
}

} // namespace ImagePainters
