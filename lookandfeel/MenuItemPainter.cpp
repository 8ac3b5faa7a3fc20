/*
 * Paints popup menu items and scroll arrows from colours, fonts and sizes passed in, so a look
 * supplies a MenuItemStyle and the drawing code stays here. drawMenuItem lays an item out by
 * carving pieces off a shrinking rectangle: the icon area from the left, the sub-menu arrow from
 * the right, then a right inset, and the text takes what remains.
 */
#include "MenuItemPainter.h"

namespace quelmont
{

void drawMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                   bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                   const juce::String& shortcutKeyText, const juce::Drawable* icon, const juce::Colour* textColour,
                   const MenuItemStyle& style)
{
    if (isSeparator)
    {
        // The separator's two 1 px lines sit at the middle: for a 10 px area, 4 rows are dropped,
        // so the lines land on rows 4 and 5.
        auto r = area.reduced (style.separatorInset, 0);
        r.removeFromTop (r.getHeight() / 2 - 1);
        g.setColour (style.separatorDark);
        g.fillRect (r.removeFromTop (1));
        g.setColour (style.separatorLight);
        g.fillRect (r.removeFromTop (1));
        return;
    }

    // A colour given with the item wins over the style's, but highlighting overrides both.
    auto colour = textColour != nullptr ? *textColour : style.text;
    auto r = area.reduced (1);

    if (isHighlighted)
    {
        g.setColour (style.highlightedBackground);
        g.fillRect (r);
        colour = style.highlightedText;
    }

    // Nothing below sets a colour again, so the opacity lasts for the whole item.
    g.setColour (colour);

    if (! isActive)
        g.setOpacity (0.3f);

    g.setFont (style.font);

    // The icon area is square-ish, 5/4 of the height wide but never wider than the item: a 20 px
    // row gives 25 px, less the inset on every side.
    const auto iconArea = r.removeFromLeft (juce::jmin (r.getWidth(), r.getHeight() * 5 / 4))
                              .reduced (style.iconInset).toFloat();

    if (icon != nullptr)
    {
        // onlyReduceInSize keeps a small icon at its own size instead of enlarging it.
        icon->drawWithin (g, iconArea, juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
    }
    else if (isTicked)
    {
        g.fillPath (style.tick, style.tick.getTransformToScaleToFit (iconArea, true));
    }

    if (hasSubMenu)
    {
        const auto arrowH = style.arrowHeight;
        // The arrow's strip is taken off the right before the text inset, so the text never runs
        // under it.
        const auto x = (float) r.removeFromRight ((int) arrowH).getX();
        const auto middle = (float) r.getCentreY();
        juce::Path arrow;
        arrow.addTriangle (x, middle - arrowH * 0.5f, x, middle + arrowH * 0.5f, x + arrowH * 0.6f, middle);
        g.fillPath (arrow);
    }

    r.removeFromRight (style.textRightInset);
    g.drawFittedText (text, r, juce::Justification::centredLeft, 1);

    if (shortcutKeyText.isNotEmpty())
    {
        g.setFont (style.shortcutFont);
        // The shortcut is drawn in the same rectangle as the text, right-aligned in the smaller
        // font.
        g.drawText (shortcutKeyText, r, juce::Justification::centredRight, true);
    }
}

void drawMenuScrollArrow (juce::Graphics& g, int width, int height, bool isScrollUpArrow,
                          juce::Colour background, juce::Colour arrow)
{
    const auto w = (float) width, h = (float) height;

    // The fill is opaque at the middle and fades to transparent towards the bottom for the up
    // arrow and towards the top for the down arrow.
    g.setGradientFill (juce::ColourGradient (background, 0.0f, 0.5f * h,
                                             background.withAlpha (0.0f), 0.0f, isScrollUpArrow ? h : 0.0f, false));
    g.fillRect (1, 1, width - 2, height - 2);

    // The up arrow's base is at 0.6 × h and its point at 0.3 × h; the down arrow swaps them. The
    // base is 0.6 × h wide, centred.
    const auto y1 = isScrollUpArrow ? 0.6f * h : 0.3f * h;
    const auto y2 = isScrollUpArrow ? 0.3f * h : 0.6f * h;
    juce::Path triangle;
    triangle.addTriangle (0.5f * w - 0.3f * h, y1, 0.5f * w + 0.3f * h, y1, 0.5f * w, y2);
    g.setColour (arrow);
    g.fillPath (triangle);
}

} // namespace quelmont
