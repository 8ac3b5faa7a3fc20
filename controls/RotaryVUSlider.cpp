/*
 * Keeps a pie-segment band between two normalised knob positions in the square above the text box.
 * The band is rebuilt when its ends or the component size change and is filled over the slider in
 * paintOverChildren.
 */
#include "RotaryVUSlider.h"

namespace quelmont
{

namespace
{
    // Maps 0..1 across the 264-degree sweep in radians: 0.5 gives 0 and 1 gives 132 degrees.
    float angleOf (float level) noexcept    { return (level * 264.0f - 132.0f) * 0.017453292f; }
}

RotaryVUSlider::RotaryVUSlider()
    : BetterSlider (juce::String())
{
}

void RotaryVUSlider::setLevelRange (float a, float b)
{
    a = juce::jlimit (0.0f, 1.0f, a);
    b = juce::jlimit (0.0f, 1.0f, b);
    const auto lower = juce::jmin (a, b), upper = juce::jmax (a, b);

    if (lower == lowerLevel && upper == upperLevel)
        return;

    lowerLevel = lower;
    upperLevel = upper;
    rebuildBand();
}

void RotaryVUSlider::setBandColour (juce::Colour c)
{
    if (c == bandColour)
        return;

    bandColour = c;
    repaint();
}

void RotaryVUSlider::setBandThickness (float thickness)
{
    bandThickness = thickness;
    repaint();
}

juce::Rectangle<float> RotaryVUSlider::bandSquare() const
{
    const auto w = (float) getWidth();
    const auto h = (float) (getHeight() - getTextBoxHeight());
    const auto x = w > h ? (w + 0.5f - h) * 0.5f : 0.0f;
    const auto side = juce::jmax (0.0f, juce::jmin (w, h));
    return { x, 0.0f, side, side };
}

void RotaryVUSlider::rebuildBand()
{
    const auto square = bandSquare();
    bandPath.clear();
    // A thickness of 1 gives an inner proportion of 1 - 0.12 = 0.88.
    bandPath.addPieSegment (square, angleOf (lowerLevel), angleOf (upperLevel), innerProportion());

    auto repaintSwept = [&] (float from, float to)
    {
        const auto a = angleOf (from), b = angleOf (to);

        if (a == b)
            return;

        juce::Path swept;
        swept.addPieSegment (square, juce::jmin (a, b), juce::jmax (a, b), innerProportion());
        repaint (swept.getBounds().getSmallestIntegerContainer());
    };

    // Only the arcs each end swept since the last rebuild are repainted; the last levels start at
    // 0 and the ends at 1, so the first rebuild repaints the whole sweep.
    repaintSwept (lastLowerLevel, lowerLevel);
    repaintSwept (lastUpperLevel, upperLevel);
    lastLowerLevel = lowerLevel;
    lastUpperLevel = upperLevel;
}

void RotaryVUSlider::paint (juce::Graphics&) {}

void RotaryVUSlider::paintOverChildren (juce::Graphics& g)
{
    BetterSlider::paintOverChildren (g);

    // Equal ends draw no band.
    if (lowerLevel != upperLevel)
    {
        g.setColour (bandColour);
        g.fillPath (bandPath);
        g.setOpacity (1.0f);
    }
}

void RotaryVUSlider::resized()
{
    BetterSlider::resized();
    rebuildBand();
    repaint();
}

} // namespace quelmont
