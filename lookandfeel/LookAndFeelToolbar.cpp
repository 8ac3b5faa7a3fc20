/*
 * Paints the toolbar look: button bodies, toggle buttons, combo boxes, text editors, labels, popup
 * menus and tooltips, with most sizes multiplied by the inherited `scale` field so a change of UI
 * scale resizes fonts, insets and corners. Button-like controls share one path: drawButtonShape
 * paints the layered body and drawEngravedText draws the label twice for a sunken look. Toggle
 * buttons are wrapped in a ScopedDimming, so a disabled one is also drawn through a half-opacity
 * layer. Popup items go to drawMenuItem with a MenuItemStyle built on each call. Tooltips are
 * sized and painted from the same layoutTooltipText result, so the window fits the text it draws.
 * The symbol and A/B subclasses replace only drawToggleButton.
 */
#include "LookAndFeelToolbar.h"
#include "IconFont.h"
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
        { 0x1000100, 0xff666666 }, { 0x1000101, 0xffffffff }, { 0x1000103, 0xffffffff }, { 0x1000102, 0xffffffff },
        { 0x1006501, 0xffffffff }, { 0x1000200, 0xffffffff }, { 0x1000201, 0xff000000 }, { 0x1000202, 0xff000000 },
        { 0x1000203, 0xffffffff }, { 0x1000205, 0x00000000 }, { 0x1000206, 0xff666666 }, { 0x1000207, 0x38000000 },
        { 0x1000280, 0x00000000 }, { 0x1000281, 0xffffffff }, { 0x1000282, 0x00000000 }, { 0x1000700, 0xff323232 },
        { 0x1000600, 0xffffffff }, { 0x1000601, 0x66ffffff }, { 0x1000800, 0xffffffff }, { 0x1000900, 0x99222222 },
        { 0x1000c00, 0x99808080 }, { 0x1000a00, 0xffffffff }, { 0x1000b00, 0xff000000 }, { 0x1000e00, 0x99000000 },
        { 0x1001b00, 0xffffffff }, { 0x1001c00, 0xff000000 }, { 0x1001c10, 0x4c000000 },
    };

    // Shadow colour drawn behind most button and label text; the symbol buttons pass their own,
    // more opaque shadow instead.
    const juce::Colour engraving { 0x55000000 };

    juce::Font iconFont (float height)
    {
        // The font carries its typeface explicitly, so icon glyphs come from the icon typeface
        // rather than the regular one.
        juce::Font font (getIconTypeface());
        font.setHeight (height);
        return font;
    }

    /** The toolbar's glyph heights at scale 1: the arrows, the upward caret and the heart
        one step smaller, the wide comment glyph larger. */
    float glyphHeight (const juce::String& text)
    {
        // Only a one-character text can get a special height; an empty text or a longer one falls
        // through to 12.4.
        if (text.length() == 1)
        {
            switch ((int) text[0])
            {
                case 0xf060: case 0xf061: case 0xf062: case 0xf063: case 0xf0d8: case 0xf004:
                    return 10.0f;
                case 0xf27e:
                    return 13.0f;
                default:
                    break;
            }
        }

        return 12.4f;
    }
}

//==============================================================================
LookAndFeelToolbar::LookAndFeelToolbar()
{
    setColours (colourTable);
}

juce::Font LookAndFeelToolbar::getBaseFont()
{
    return SharedFonts::getRegularFont (14.0f);
}

juce::Typeface::Ptr LookAndFeelToolbar::getTypefaceForFont (const juce::Font&)
{
    return SharedFonts::getRegularTypeface();
}

void LookAndFeelToolbar::drawButtonShape (juce::Graphics& g, float x, float y, float w, float h,
                                          bool isDown, bool isEnabled, juce::Colour colour) const
{
    // Three pairs of colours, each pair the top and bottom of one layer's vertical gradient: rim
    // (0, 1), face (2, 3), inner (4, 5). At full brightness 1, for example, the rim runs from 0.52
    // down to 0.24.
    juce::Colour shades[] = { colour.withMultipliedBrightness (0.52f), colour.withMultipliedBrightness (0.24f),
                              colour, colour.withMultipliedBrightness (0.70f),
                              colour.withMultipliedBrightness (0.64f), colour.withMultipliedBrightness (0.32f) };

    // A pressed body darkens every shade by another 30 %, so the rim top at brightness 1 becomes
    // 0.52 × 0.7 = 0.364.
    if (isDown)
        for (auto& shade : shades)
            shade = shade.withMultipliedBrightness (0.7f);

    // The disabled adjustment runs after the pressed one, so a disabled pressed body gets both.
    if (! isEnabled)
    {
        shades[0] = shades[0].withMultipliedAlpha (0.5f);

        for (int i = 1; i < 6; ++i)
            shades[i] = shades[i].withMultipliedBrightness (0.5f);
    }

    // The corner radius follows the UI scale: 2 px at 1.0, 3 px at 1.5.
    const auto corner = 2.0f * scale;

    auto layer = [&] (juce::Rectangle<float> area, int shade, float top, float bottom)
    {
        // The gradient's y values are absolute, not relative to `area`; each caller shown passes x
        // = y = 0, so they line up with the layer.
        g.setGradientFill (juce::ColourGradient (shades[shade], 0.0f, top, shades[shade + 1], 0.0f, bottom, false));
        g.fillRoundedRectangle (area, corner);
    };

    // Layers are painted rim first, each smaller one over the last, so only the outer pixels of
    // the rim stay visible. nonNegative keeps a very small button valid: at w = 3 the face and
    // inner widths become 0 instead of -1.
    layer (nonNegative (x + 1.0f, y + 1.0f, w - 2.0f, h - 1.0f), 0, 1.0f, h - 1.0f);   // rim
    layer (nonNegative (x + 1.0f, y + 1.0f, w - 4.0f, h - 2.0f), 2, 1.0f, h - 3.0f);   // face
    layer (nonNegative (x + 2.0f, y + 2.0f, w - 4.0f, h - 3.0f), 4, 2.0f, h - 3.0f);   // inner
}

void LookAndFeelToolbar::drawEngravedText (juce::Graphics& g, const juce::String& text, int width, int height,
                                           juce::Colour shadow, juce::Colour colour, int offsetX)
{
    // Worked inset: a 24 px button gives round (7.2) = 7, capped to 4, leaving a text area 16 px
    // high.
    const auto inset = buttonTextInset (height);
    g.setColour (shadow);
    // The shadow pass sits one pixel right of and below the main pass, and both wrap to at most
    // two lines.
    g.drawFittedText (text, 2 + offsetX, inset + 1, width - 2, height - 2 * inset, juce::Justification::centred, 2, 0.0f);
    g.setColour (colour);
    g.drawFittedText (text, 1 + offsetX, inset, width - 2, height - 2 * inset, juce::Justification::centred, 2, 0.0f);
}

//==============================================================================
void LookAndFeelToolbar::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                               bool, bool isDown)
{
    // The colour and highlight arguments are ignored; the body colour always comes from the
    // button's buttonColourId.
    drawButtonShape (g, 0.0f, 0.0f, (float) button.getWidth(), (float) button.getHeight(), isDown,
                     button.isEnabled(), button.findColour (juce::TextButton::buttonColourId));
}

void LookAndFeelToolbar::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    g.setFont (SharedFonts::getRegularFont (14.0f * scale));
    drawEngravedText (g, button.getButtonText(), button.getWidth(), button.getHeight(), engraving, buttonTextColour (button));
}

void LookAndFeelToolbar::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool isDown)
{
    // The layer lasts until the end of the method, so both the body and the text are dimmed
    // together.
    const ScopedDimming dimming (g, ! button.isEnabled());
    // A toggled-on button is drawn as if held down, which is how the toolbar shows its on state.
    drawButtonShape (g, 0.0f, 0.0f, (float) button.getWidth(), (float) button.getHeight(),
                     isDown || button.getToggleState(), button.isEnabled(),
                     button.findColour (juce::TextButton::buttonColourId));
    g.setFont (SharedFonts::getRegularFont (14.0f * scale));
    drawEngravedText (g, button.getButtonText(), button.getWidth(), button.getHeight(), engraving, buttonTextColour (button));
}

void LookAndFeelToolbar::changeToggleButtonWidthToFitText (juce::ToggleButton& button)
{
    const auto h = button.getHeight();
    // The measuring font is a plain font of min (13, 0.6 × h) px: a 20 px button measures at 12 px
    // and gets 20 + 8 = 28 px of padding; from 24 px high on, the padding is a fixed 32.
    const juce::Font font (juce::jmin (13.0f, 0.6f * (float) h));
    button.setSize (font.getStringWidth (button.getButtonText()) + (h < 24 ? h + 8 : 32), h);
}

// Left empty, so nothing is drawn for a tick box.
void LookAndFeelToolbar::drawTickBox (juce::Graphics&, juce::Component&, float, float, float, float,
                                      bool, bool, bool, bool) {}

//==============================================================================
void LookAndFeelToolbar::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    g.setColour (editor.findColour (juce::TextEditor::backgroundColourId));
    // The corner radius here is a fixed 2 px and does not follow the UI scale.
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, 2.0f);
}

void LookAndFeelToolbar::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    // A disabled editor gets neither outline nor bevel.
    if (! editor.isEnabled())
        return;

    const auto shadow = editor.findColour (juce::TextEditor::shadowColourId);

    // The thicker focus outline only appears when the editor can be typed into; a focused
    // read-only editor takes the plain branch.
    if (editor.hasKeyboardFocus (true) && ! editor.isReadOnly())
    {
        g.setColour (editor.findColour (juce::TextEditor::focusedOutlineColourId));
        g.drawRect (0, 0, width, height, 2);
        g.setOpacity (1.0f);
        const auto faded = shadow.withMultipliedAlpha (0.75f);
        // The bevel rectangle is 2 px taller than the editor, which pushes its bottom edge below
        // the editor's bounds.
        juce::LookAndFeel_V2::drawBevel (g, 0, 0, width, height + 2, 4, faded, faded);
        return;
    }

    g.setColour (editor.findColour (juce::TextEditor::outlineColourId));
    g.drawRect (0, 0, width, height, 1);
    g.setOpacity (1.0f);
    juce::LookAndFeel_V2::drawBevel (g, 0, 0, width, height + 2, 3, shadow, shadow);
}

//==============================================================================
void LookAndFeelToolbar::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.fillAll (findColour (juce::PopupMenu::backgroundColourId));
    // A dark 1 px frame, then light lines over its top and left edges, so the menu reads as
    // raised.
    g.setColour (juce::Colour (0x33000000));
    g.drawRect (0, 0, width, height, 1);
    g.setColour (juce::Colour (0x33ffffff));
    g.drawLine (0.0f, 0.0f, (float) width, 0.0f, 1.0f);
    g.drawLine (0.0f, 1.0f, 0.0f, (float) height - 1.0f, 1.0f);
}

void LookAndFeelToolbar::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                            bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                                            bool hasSubMenu, const juce::String& text,
                                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                                            const juce::Colour* textColour)
{
    const auto font = SharedFonts::getRegularFont (14.0f * scale);
    // Aggregate initialisation: the values must stay in MenuItemStyle's field order (separator
    // inset, separator colours, text colours, font, icon inset, tick, arrow height, text right
    // inset, shortcut font).
    const MenuItemStyle style
    {
        scaled (15), juce::Colour (0x33000000), juce::Colour (0x22ffffff),
        findColour (juce::PopupMenu::textColourId), findColour (juce::PopupMenu::highlightedBackgroundColourId),
        findColour (juce::PopupMenu::highlightedTextColourId),
        font, scaled (4), LookAndFeel_V4::getTickShape (1.0f),
        0.6f * font.getAscent(), scaled (3), SharedFonts::getRegularFont (11.0f * scale)
    };

    drawMenuItem (g, area, isSeparator, isActive, isHighlighted, isTicked, hasSubMenu, text, shortcutKeyText,
                  icon, textColour, style);
}

juce::Font LookAndFeelToolbar::getPopupMenuFont()
{
    return SharedFonts::getRegularFont (14.0f * scale);
}

void LookAndFeelToolbar::drawPopupMenuUpDownArrow (juce::Graphics& g, int width, int height, bool isScrollUpArrow)
{
    // The arrow is the menu's text colour at about half alpha over a fade of the menu background.
    drawMenuScrollArrow (g, width, height, isScrollUpArrow, findColour (juce::PopupMenu::backgroundColourId),
                         findColour (juce::PopupMenu::textColourId).withAlpha ((juce::uint8) 0x7f));
}

void LookAndFeelToolbar::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                                    int& idealWidth, int& idealHeight)
{
    if (isSeparator)
    {
        idealWidth = 50;
        // A separator is half the standard item height, for example 12 px for 24; a standard
        // height below 1 falls back to 10.
        idealHeight = standardMenuItemHeight < 1 ? 10 : standardMenuItemHeight / 2;
        return;
    }

    const auto font = SharedFonts::getRegularFont (14.0f * scale);
    // At scale 1 the font is 14 px high, so an item is round (21.0) = 21 px high and its text
    // width plus 42 px wide.
    idealHeight = juce::roundToInt (1.5f * font.getHeight());
    idealWidth = font.getStringWidth (text) + 2 * idealHeight;
}

//==============================================================================
void LookAndFeelToolbar::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                       juce::ComboBox& box)
{
    // Passes false for isDown, so the box body never looks pressed.
    drawButtonShape (g, 0.0f, 0.0f, (float) width, (float) height, false, box.isEnabled(),
                     box.findColour (juce::TextButton::buttonColourId));
    // This changes the colour on the look itself, which may be shared by several boxes; whichever
    // box painted last decides the colour that drawPopupMenuBackground finds.
    setColour (juce::PopupMenu::backgroundColourId, box.findColour (juce::PopupMenu::backgroundColourId));
}

juce::Font LookAndFeelToolbar::getComboBoxFont (juce::ComboBox&)
{
    return SharedFonts::getRegularFont (14.0f * scale);
}

juce::Label* LookAndFeelToolbar::createComboBoxTextBox (juce::ComboBox&)
{
    // The ComboBox takes ownership of the returned label.
    return new juce::Label();
}

void LookAndFeelToolbar::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // Leaves 6 × scale px at each side and 1 px at the top and bottom.
    label.setBounds (scaled (6), 1, box.getWidth() - scaled (12), box.getHeight() - 2);
    label.setFont (SharedFonts::getRegularFont (14.0f * scale));
}

//==============================================================================
void LookAndFeelToolbar::drawLabel (juce::Graphics& g, juce::Label& label)
{
    g.fillAll (label.findColour (juce::Label::backgroundColourId));

    // While the label is being edited its text is not painted here, leaving that to the editor;
    // only the outline is drawn.
    if (! label.isBeingEdited())
    {
        const auto alpha = label.isEnabled() ? 1.0f : 0.5f;
        const auto font = SharedFonts::getRegularFont (14.0f * scale);
        // Allows as many lines as whole font heights fit, at least one: a 30 px label at 14 px
        // allows 2.
        const auto lines = juce::jmax (1, (int) ((float) label.getHeight() / font.getHeight()));

        g.setFont (font);

        // The engraving and then the text colour are drawn at the same position, so the engraving
        // shows only through translucent text; drawEngravedText, by contrast, offsets its shadow.
        for (const auto colour : { engraving, label.findColour (juce::Label::textColourId) })
        {
            g.setColour (colour.withMultipliedAlpha (alpha));
            g.drawFittedText (label.getText(), 0, 0, label.getWidth(), label.getHeight(), label.getJustificationType(),
                              lines, label.getMinimumHorizontalScale());
        }

        g.setColour (label.findColour (juce::Label::outlineColourId).withMultipliedAlpha (alpha));
    }
    else if (label.isEnabled())
    {
        // While editing, the outline is drawn at full alpha, without the disabled halving.
        g.setColour (label.findColour (juce::Label::outlineColourId));
    }

    g.drawRect (0, 0, label.getWidth(), label.getHeight(), 1);
}

juce::Font LookAndFeelToolbar::getLabelFont (juce::Label&)
{
    return SharedFonts::getRegularFont (14.0f * scale);
}

//==============================================================================
juce::TextLayout LookAndFeelToolbar::layoutTooltipText (const juce::String& text, juce::Colour colour) const
{
    juce::AttributedString string;
    string.setJustification (juce::Justification::centred);
    string.append (text, SharedFonts::getRegularFont (13.0f * scale), colour);

    juce::TextLayout layout;
    // The width is truncated to whole pixels before layout: at scale 1.5, 540.75 becomes 540.
    layout.createLayoutWithBalancedLineLengths (string, (float) (int) (360.5f * scale));
    return layout;
}

juce::Rectangle<int> LookAndFeelToolbar::getTooltipBounds (const juce::String& tipText, juce::Point<int> position,
                                                           juce::Rectangle<int> parentArea)
{
    // The colour has no effect on the size, so black is used for measuring.
    const auto layout = layoutTooltipText (tipText, juce::Colours::black);
    // Adds 8 × scale px of padding on each side and 4 × scale px above and below, truncating the
    // layout's size first: at scale 1 a 200.7 × 30.2 layout gives a 216 × 38 tip placed 10 px
    // right of and below the mouse.
    return placeTooltip (position, (int) (10.0f * scale),
                         (int) (16.0f * scale + (float) (int) layout.getWidth()),
                         (int) (8.0f * scale + (float) (int) layout.getHeight()), parentArea);
}

void LookAndFeelToolbar::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    g.fillAll (findColour (juce::TooltipWindow::backgroundColourId));
    g.setColour (findColour (juce::TooltipWindow::outlineColourId));
    g.drawRect (0, 0, width, height, 1);
    // The layout is drawn over the whole window; its centred justification puts the text inside
    // the padding that getTooltipBounds added.
    layoutTooltipText (text, findColour (juce::TooltipWindow::textColourId))
        .draw (g, { 0.0f, 0.0f, (float) width, (float) height });
}

//==============================================================================
void LookAndFeelToolbarSymbol::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool isDown)
{
    const ScopedDimming dimming (g, ! button.isEnabled());
    // Unlike the base toggle button, the toggle state is not passed, so the body looks pressed
    // only while held.
    drawButtonShape (g, 0.0f, 0.0f, (float) button.getWidth(), (float) button.getHeight(), isDown,
                     button.isEnabled(), button.findColour (juce::TextButton::buttonColourId));
    // The glyph height scales with the UI: a one-character text that glyphHeight shrinks to 10
    // becomes 15 px at scale 1.5.
    g.setFont (iconFont (glyphHeight (button.getButtonText()) * scale));
    drawEngravedText (g, button.getButtonText(), button.getWidth(), button.getHeight(),
                      juce::Colour (0x99000000), buttonTextColour (button));
}

void LookAndFeelToolbar::drawStateLetters (juce::Graphics& g, juce::ToggleButton& button, bool isDown, bool emphasiseA)
{
    const ScopedDimming dimming (g, ! button.isEnabled());
    const auto w = button.getWidth(), h = button.getHeight();
    drawButtonShape (g, 0.0f, 0.0f, (float) w, (float) h, isDown, button.isEnabled(),
                     button.findColour (juce::TextButton::buttonColourId));

    // A disabled button halves the letters' alpha in addition to the dimming layer.
    const auto dim = button.isEnabled() ? 1.0f : 0.5f;
    const auto bright = juce::Colours::white.withMultipliedAlpha (dim);
    const auto faint = juce::Colours::white.withAlpha ((juce::uint8) 0x7f).withMultipliedAlpha (dim);
    // Half the distance between the two letters' centres: (int) (5.5 × 1.25) = 6 px at scale 1.25.
    const auto k = (int) (5.5f * scale);

    g.setFont (SharedFonts::getRegularFont (14.0f * scale));
    // A is moved left by k and B right by k; the emphasised one is full white.
    drawEngravedText (g, "A", w, h, engraving, emphasiseA ? bright : faint, -k);
    drawEngravedText (g, "B", w, h, engraving, emphasiseA ? faint : bright, k);
}

void LookAndFeelToolbarAB::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool isDown)
{
    drawStateLetters (g, button, isDown, true);
}

void LookAndFeelToolbarBA::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool isDown)
{
    drawStateLetters (g, button, isDown, false);
}

} // namespace quelmont
