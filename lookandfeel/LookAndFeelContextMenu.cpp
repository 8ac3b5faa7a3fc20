/*
 * A look-and-feel for the white menus. It installs its colour rows at construction and takes every
 * font from SharedFonts. It scales menu items, headers and arrows by the inherited scale. Menu
 * items are drawn by the shared drawMenuItem helper using a MenuItemStyle built per item. Tooltips
 * are both measured and drawn through layoutTooltipText, so the bounds always fit the drawn text.
 * Backgrounds for buttons, tick boxes, combo boxes and labels are empty overrides, so only the
 * text parts of these controls show.
 */
#include "LookAndFeelContextMenu.h"
#include "LookHelpers.h"
#include "MenuItemPainter.h"
#include "SharedFonts.h"

namespace quelmont
{

namespace
{
    using ColourRow = juce::ScalableLookAndFeel::ColourRow;

    // The rows this look draws with, in the framework's colour-id order; every other
    // id keeps the framework's version-4 colour.
    const ColourRow colourTable[] =
    {
        { 0x1000100, 0xffffffff }, { 0x1000101, 0xffffffff }, { 0x1000103, 0xffffffff }, { 0x1000102, 0xffffffff },
        { 0x1006501, 0xffffffff }, { 0x1000200, 0xffe0e0e0 }, { 0x1000202, 0xffaaaaaa }, { 0x1000207, 0x38000000 },
        { 0x1000281, 0xffffffff }, { 0x1000700, 0xffffffff }, { 0x1000600, 0xff000000 }, { 0x1000601, 0xff000000 },
        { 0x1000800, 0xff000000 }, { 0x1000900, 0xffe0e0e0 }, { 0x1000c00, 0xb2808080 }, { 0x1000a00, 0xffffffff },
        { 0x1000b00, 0xff000000 }, { 0x1001b00, 0xffffffff }, { 0x1001c00, 0xff000000 }, { 0x1001c10, 0x4c000000 },
    };

    // Engraving: each text is drawn first in this translucent black, one pixel down and to the
    // right, and then in its real colour on top.
    const juce::Colour engraving { 0x55000000 };

    juce::Font comboBoxFont (const juce::ComboBox& box)
    {
        // The height is 0.85 of the box height, capped at 15. A 14-pixel box gets 11.9.
        return SharedFonts::getRegularFont (juce::jmin (15.0f, 0.85f * (float) box.getHeight()));
    }
}

//==============================================================================
LookAndFeelContextMenu::LookAndFeelContextMenu()
{
    setColours (colourTable);
}

juce::Font LookAndFeelContextMenu::getBaseFont()
{
    // Not scaled, unlike the menu fonts below.
    return SharedFonts::getRegularFont (14.0f);
}

juce::Typeface::Ptr LookAndFeelContextMenu::getTypefaceForFont (const juce::Font&)
{
    // Every font, whatever its style, resolves to the regular typeface.
    return SharedFonts::getRegularTypeface();
}

//==============================================================================
void LookAndFeelContextMenu::drawPopupMenuBackground (juce::Graphics& g, int, int)
{
    g.fillAll (findColour (juce::PopupMenu::backgroundColourId));
}

void LookAndFeelContextMenu::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                                                bool hasSubMenu, const juce::String& text,
                                                const juce::String& shortcutKeyText, const juce::Drawable* icon,
                                                const juce::Colour* textColour)
{
    auto font = SharedFonts::getRegularFont (14.0f * scale);
    // Keeps the item at least 1.3 times the font height. A 20-pixel item limits the font to about
    // 15.4, so 14 * 1.25 = 17.5 shrinks to that. jlimit keeps a zero-height area at 0.1 rather
    // than 0.
    const auto limit = (float) area.getHeight() / 1.3f;

    if (font.getHeight() > limit)
        font.setHeight (juce::jlimit (0.1f, 10000.0f, limit));

    auto shortcutFont = font;
    // Shortcut text is three quarters of the item font's height, at 95 percent width.
    shortcutFont.setHeight (juce::jlimit (0.1f, 10000.0f, font.getHeight() * 0.75f));
    shortcutFont.setHorizontalScale (0.95f);

    // The last-but-one value uses the ascent of the unclamped scaled font, not the clamped one.
    const MenuItemStyle style
    {
        4, juce::Colour (0x20000000), juce::Colour (0x10ffffff),
        findColour (juce::PopupMenu::textColourId), findColour (juce::PopupMenu::highlightedBackgroundColourId),
        findColour (juce::PopupMenu::highlightedTextColourId),
        font, scaled (4), LookAndFeel_V4::getTickShape (1.0f),
        0.6f * SharedFonts::getRegularFont (14.0f * scale).getAscent(), 3, shortcutFont
    };

    drawMenuItem (g, area, isSeparator, isActive, isHighlighted, isTicked, hasSubMenu, text, shortcutKeyText,
                  icon, textColour, style);
}

void LookAndFeelContextMenu::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                         const juce::String& sectionName)
{
    g.setFont (SharedFonts::getSemiBoldFont (14.0f * scale));
    g.setColour (findColour (juce::PopupMenu::headerTextColourId));
    // Inset by 4 scaled pixels on each side and drawn as a single line, bottom-left, in the upper
    // 80 percent of the area.
    g.drawFittedText (sectionName, area.getX() + scaled (4), area.getY(), area.getWidth() - scaled (8),
                      (int) (0.8f * (float) area.getHeight()), juce::Justification::bottomLeft, 1);
}

juce::Font LookAndFeelContextMenu::getPopupMenuFont()
{
    return SharedFonts::getRegularFont (14.0f * scale);
}

void LookAndFeelContextMenu::drawPopupMenuUpDownArrow (juce::Graphics& g, int width, int height, bool isScrollUpArrow)
{
    // The arrow uses the text colour at alpha 0x7f.
    drawMenuScrollArrow (g, width, height, isScrollUpArrow, findColour (juce::PopupMenu::backgroundColourId),
                         findColour (juce::PopupMenu::textColourId).withAlpha ((juce::uint8) 0x7f));
}

void LookAndFeelContextMenu::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator,
                                                        int standardMenuItemHeight, int& idealWidth, int& idealHeight)
{
    if (isSeparator)
    {
        idealWidth = 50;
        // Half the standard height, or 10 when no standard height is given. For example, 24 gives
        // 12.
        idealHeight = standardMenuItemHeight < 1 ? 10 : standardMenuItemHeight / 2;
        return;
    }

    auto font = SharedFonts::getRegularFont (14.0f * scale);

    // The same 1.3 rule as drawPopupMenuItem, so the measured size matches the drawn one.
    if (standardMenuItemHeight > 0 && font.getHeight() > (float) standardMenuItemHeight / 1.3f)
        font.setHeight ((float) standardMenuItemHeight / 1.3f);

    idealHeight = juce::roundToInt (1.5f * font.getHeight());
    // For example, a 14-high font gives a height of 21 and a width of the text plus 42.
    idealWidth = font.getStringWidth (text) + 2 * idealHeight;
}

//==============================================================================
void LookAndFeelContextMenu::drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool) {}

// The side padding is the smaller of 0.6 of the font height and 2 plus a quarter or half of the
// corner. For example, an 80 by 24 button gives fontH 8 and corner 12, so the left padding is 8,
// or 5 when the button is connected on the left.
void LookAndFeelContextMenu::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto font = SharedFonts::getRegularFont (14.0f);
    const auto w = button.getWidth(), h = button.getHeight();
    const auto inset = buttonTextInset (h);
    const auto fontH = juce::roundToInt (0.6f * font.getHeight());
    const auto corner = juce::jmin (w, h) / 2;
    const auto left = juce::jmin (fontH, 2 + corner / (button.isConnectedOnLeft() ? 4 : 2));
    const auto right = juce::jmin (fontH, 2 + corner / (button.isConnectedOnRight() ? 4 : 2));
    const auto colour = buttonTextColour (button);

    g.setFont (font);
    g.setColour (engraving);
    g.drawFittedText (button.getButtonText(), left + 1, inset + 1, w - left - right, h - 2 * inset,
                      juce::Justification::centred, 2, 0.0f);
    g.setColour (colour);
    g.drawFittedText (button.getButtonText(), left, inset, w - left - right, h - 2 * inset,
                      juce::Justification::centred, 2, 0.0f);
}

void LookAndFeelContextMenu::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    const ScopedDimming dimming (g, ! button.isEnabled());
    // The text starts at x 26. The tick box itself is never drawn, because drawTickBox is empty.
    const auto w = button.getWidth() - 28, h = button.getHeight();

    g.setFont (SharedFonts::getRegularFont (13.0f));
    g.setColour (engraving);
    g.drawFittedText (button.getButtonText(), 27, 1, w, h, juce::Justification::centredLeft, 10, 0.0f);
    g.setColour (button.findColour (juce::ToggleButton::textColourId));
    g.drawFittedText (button.getButtonText(), 26, 0, w, h, juce::Justification::centredLeft, 10, 0.0f);
}

void LookAndFeelContextMenu::changeToggleButtonWidthToFitText (juce::ToggleButton& button)
{
    const auto h = button.getHeight();
    const juce::Font font (juce::jmin (13.0f, 0.6f * (float) h));
    // Measured with a plain font of the smaller of 13 and 0.6 h, not with the shared font. For
    // example, h = 20 gives a 12-high font plus 28 pixels.
    button.setSize (font.getStringWidth (button.getButtonText()) + (h < 24 ? h + 8 : 32), h);
}

void LookAndFeelContextMenu::drawTickBox (juce::Graphics&, juce::Component&, float, float, float, float,
                                          bool, bool, bool, bool) {}

//==============================================================================
void LookAndFeelContextMenu::drawComboBox (juce::Graphics&, int, int, bool, int, int, int, int, juce::ComboBox&) {}

juce::Font LookAndFeelContextMenu::getComboBoxFont (juce::ComboBox& box)
{
    return comboBoxFont (box);
}

juce::Label* LookAndFeelContextMenu::createComboBoxTextBox (juce::ComboBox&)
{
    // A plain label that the combo box takes ownership of.
    return new juce::Label();
}

void LookAndFeelContextMenu::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    label.setBounds (1, 1, box.getWidth() - 2, box.getHeight() - 2);
    // The font is set here on every layout, so it follows the box's current height.
    label.setFont (comboBoxFont (box));
}

void LookAndFeelContextMenu::drawLabel (juce::Graphics&, juce::Label&) {}

juce::Font LookAndFeelContextMenu::getLabelFont (juce::Label&)
{
    return SharedFonts::getRegularFont (14.0f);
}

//==============================================================================
juce::TextLayout LookAndFeelContextMenu::layoutTooltipText (const juce::String& text, juce::Colour colour) const
{
    juce::AttributedString string;
    string.setJustification (juce::Justification::centred);
    string.append (text, SharedFonts::getRegularFont (14.0f), colour);

    juce::TextLayout layout;
    // Lines are balanced in length and never wider than 200.
    layout.createLayoutWithBalancedLineLengths (string, 200.0f);
    return layout;
}

juce::Rectangle<int> LookAndFeelContextMenu::getTooltipBounds (const juce::String& tipText, juce::Point<int> position,
                                                               juce::Rectangle<int> parentArea)
{
    const auto layout = layoutTooltipText (tipText, juce::Colours::black);
    // Black is used only for measuring. The tip gets 6 pixels on top of its text size, and the gap
    // passed on grows with the scale while the font does not.
    return placeTooltip (position, (int) (10.0f * scale), (int) (layout.getWidth() + 6.0f),
                         (int) (layout.getHeight() + 6.0f), parentArea);
}

void LookAndFeelContextMenu::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    g.fillAll (findColour (juce::TooltipWindow::backgroundColourId));
    g.setColour (findColour (juce::TooltipWindow::outlineColourId));
    // A one-pixel outline, then the same centred layout spread over the whole tip.
    g.drawRect (0, 0, width, height, 1);
    layoutTooltipText (text, findColour (juce::TooltipWindow::textColourId))
        .draw (g, { 0.0f, 0.0f, (float) width, (float) height });
}

} // namespace quelmont
