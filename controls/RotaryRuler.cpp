/*
 * Draws numTicks + 1 wedge-shaped ticks and three longer marks as pie segments inside the square
 * set by resized. Each shape is drawn twice: first in the shadow colour, shifted one scaled pixel
 * down and right, then in the tick colour. Ticks take a left-to-right gradient from a faint copy
 * of their colour.
 */
#include "RotaryRuler.h"

namespace quelmont
{

namespace
{
    constexpr float pi = 3.1415927f;

    float toRadians (float degrees) noexcept    { return degrees / 180.0f * pi; }

    /** Alpha times 0.1, to the nearest whole value: the faint left end of a gradient. */
    juce::Colour faded (juce::Colour c)
    {
        // An alpha of 200 gives roundToInt (20.0) = 20.
        return c.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt (c.getAlpha() * 0.1f)));
    }

    juce::ColourGradient leftToRight (juce::Colour c, juce::Rectangle<float> r)
    {
        return { faded (c), r.getX(), r.getY(), c, r.getRight(), r.getY(), false };
    }
}

RotaryRuler::RotaryRuler()
{
    setBufferedToImage (true);
    setInterceptsMouseClicks (false, false);
}

void RotaryRuler::setNumTicks (int count)
{
    numTicks = count;
    repaint();
}

void RotaryRuler::setDefaultPosition (float position)
{
    defaultPosition = position;
    repaint();
}

void RotaryRuler::setScale (float factor)
{
    scale = factor;
    resized();
}

void RotaryRuler::resized()
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto side = juce::jmin (w, h);
    // The square is as wide as the shorter side, centred horizontally when the component is wider
    // than tall.
    const auto x = w > h ? (w + 0.5f - h) * 0.5f : 0.0f;
    area = { x, 0.0f, side, side };
}

void RotaryRuler::paint (juce::Graphics& g)
{
    if (numTicks <= 0 || area.isEmpty())
        return;

    const auto diameter = area.getWidth() / scale;
    // Wedge width in radians depends on the unscaled diameter: 70 pixels gives c = 0.0552, so each
    // tick spans 0.8 × 0.0552 ≈ 0.044 radians.
    const auto c = diameter < 60.0f ? 0.0644f : (diameter < 80.0f ? 0.0552f : 0.046f);
    const auto shadowOffset = juce::AffineTransform::translation (scale, scale);

    juce::Path ticks;

    for (int i = 0; i <= numTicks; ++i)
    {
        const auto a = toRadians (startAngle + (float) i * angleRange / (float) numTicks);
        ticks.addPieSegment (area, a - 0.4f * c, a + 0.4f * c, 0.904f);
    }

    g.setGradientFill (leftToRight (shadowColour, area));
    g.fillPath (ticks, shadowOffset);
    g.setGradientFill (leftToRight (tickColour, area));
    g.fillPath (ticks);

    juce::Path marks;
    const auto grown = area.expanded (scale / 2.0f);

    auto addMark = [&] (float degrees)
    {
        const auto a = toRadians (degrees);
        // Marks are 1.5 times as wide as ticks and reach further in, drawn over a square grown by
        // half a scaled pixel.
        marks.addPieSegment (grown, a - 0.6f * c, a + 0.6f * c, 0.88f);
    };

    addMark (startAngle);
    addMark (startAngle + angleRange);

    if (defaultPosition > 0.0f)
        addMark (startAngle + defaultPosition * angleRange);

    g.setColour (shadowColour);
    g.fillPath (marks, shadowOffset);
    g.setColour (tickColour);
    g.fillPath (marks);
}

} // namespace quelmont
