#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quelmont
{

//==============================================================================
/** Draws everything inside its scope at half opacity when `dimmed` is set.

    The framework's Graphics::setOpacity only lasts until the next setColour, so a
    disabled control is drawn into a transparency layer instead: shapes, gradients
    and text all come out at half their alpha, and overlapping parts do not add up.
    Like setting an opacity, and unlike multiplying one, a dimmed part inside a dimmed
    control (the plate of a disabled check box) stays at the same opacity.
    Message thread only.
*/
class ScopedDimming
{
public:
    ScopedDimming (juce::Graphics& graphics, bool dimmed, float opacity = 0.5f)
        : g (graphics), active (dimmed && depth() == 0)
    {
        if (active)
        {
            ++depth();
            g.beginTransparencyLayer (opacity);
        }
    }

    ~ScopedDimming()
    {
        if (active)
        {
            g.endTransparencyLayer();
            --depth();
        }
    }

private:
    static int& depth()
    {
        static int layers = 0;
        return layers;
    }

    juce::Graphics& g;
    const bool active;

    JUCE_DECLARE_NON_COPYABLE (ScopedDimming)
};

//==============================================================================
/** Where a tooltip of the given size goes: `offset` pixels right of and below the
    position, moved back inside the parent area (the screen's or the parent
    component's) where it would reach outside; a tip larger than the area is cut
    to it. An empty area constrains nothing. */
inline juce::Rectangle<int> placeTooltip (juce::Point<int> position, int offset, int width, int height,
                                          juce::Rectangle<int> parentArea)
{
    const juce::Rectangle<int> tip (position.x + offset, position.y + offset, juce::jmax (0, width), juce::jmax (0, height));

    if (parentArea.isEmpty())
        return tip;

    return tip.constrainedWithin (parentArea);
}

/** The vertical inset of a button's text: 30 % of the button's height, at most 4. */
inline int buttonTextInset (int height)
{
    return juce::jmin (4, juce::roundToInt (0.3f * (float) height));
}

/** The button's text colour for its toggle state, at half alpha when disabled. */
inline juce::Colour buttonTextColour (const juce::Button& button)
{
    const auto colour = button.findColour (button.getToggleState() ? juce::TextButton::textColourOnId
                                                                   : juce::TextButton::textColourOffId);
    return button.isEnabled() ? colour : colour.withMultipliedAlpha (0.5f);
}

/** A rectangle of which a negative width or height is taken as 0. */
inline juce::Rectangle<float> nonNegative (float x, float y, float width, float height)
{
    return { x, y, juce::jmax (0.0f, width), juce::jmax (0.0f, height) };
}

} // namespace quelmont
