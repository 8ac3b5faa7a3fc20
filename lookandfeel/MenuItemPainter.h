#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quelmont
{

//==============================================================================
/** How the toolbar's and the context menu's popup menus draw their items; the two
    differ only in these values. */
struct MenuItemStyle
{
    int separatorInset;                 // left and right
    juce::Colour separatorDark, separatorLight;
    juce::Colour text, highlightedBackground, highlightedText;
    juce::Font font;                    // the item text's font
    int iconInset;                      // on every side of the icon area
    juce::Path tick;                    // scaled into the icon area of a ticked item
    float arrowHeight;                  // the sub-menu triangle's height
    int textRightInset;
    juce::Font shortcutFont;
};

/** Draws one item of a popup menu, or a separator: a dark and a light line across
    the middle. An item: highlighted background, then an icon or a tick in a square
    area at the left, a triangle at the right when it opens a sub-menu, the text
    left-aligned and the shortcut right-aligned. Inactive items at 0.3 opacity. */
void drawMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                   bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                   const juce::String& shortcutKeyText, const juce::Drawable* icon, const juce::Colour* textColour,
                   const MenuItemStyle&);

/** A popup menu's scroll arrow: the menu's colour fading out towards the edge, and a
    triangle pointing up or down. */
void drawMenuScrollArrow (juce::Graphics&, int width, int height, bool isScrollUpArrow,
                          juce::Colour background, juce::Colour arrow);

} // namespace quelmont
