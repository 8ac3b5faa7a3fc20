/*
 * Paints a light, vector-drawn look for overlay windows: gradient plates for buttons and combo
 * boxes, round tick boxes, an alert box and title bar with a shaded title band, and tooltips with
 * balanced line widths. All text uses SharedFonts faces sized by scale. Plates and tick boxes are
 * built from stacked shapes, outside in: a shade, a white rim, then a gradient face from
 * faceColours. Much of the text gets an engraved look from a white copy drawn one pixel off the
 * coloured one. Alert windows are built by the version-2 look and painted here as non-opaque, and
 * tooltip sizing and painting share layoutTooltipText so the measured text and the drawn text
 * match.
 */
#include "LookAndFeelOverlay.h"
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
        { 0x1000100, 0xff111111 }, { 0x1000101, 0xff111111 }, { 0x1000103, 0xff111111 }, { 0x1000102, 0xff111111 },
        { 0x1006501, 0xff000000 }, { 0x1000200, 0xfff2f2f2 }, { 0x1000201, 0xff222222 }, { 0x1000202, 0x20000000 },
        { 0x1000203, 0xff000000 }, { 0x1000205, 0x00000000 }, { 0x1000206, 0x00000000 }, { 0x1000207, 0x30000000 },
        { 0x1000204, 0xff000000 }, { 0x1000280, 0x00000000 }, { 0x1000281, 0xff000000 }, { 0x1000282, 0x00000000 },
        { 0x1000400, 0xaa222222 }, { 0x1000700, 0xff383838 }, { 0x1000600, 0xffffffff }, { 0x1000601, 0x66ffffff },
        { 0x1000800, 0xffffffff }, { 0x1000900, 0x99222222 }, { 0x1001300, 0x00000000 }, { 0x1001310, 0x00ffffff },
        { 0x1001312, 0x00000000 }, { 0x1001400, 0xff000000 }, { 0x1001500, 0xffffffff }, { 0x1001600, 0x00000000 },
        { 0x1001800, 0xffededed }, { 0x1001810, 0xff111111 }, { 0x1001820, 0xffffffff }, { 0x1001b00, 0xffffffff },
        { 0x1001c00, 0xff000000 }, { 0x1001c10, 0x4c000000 },
    };

    // Shared colours: shade goes under plates; tickShade under tick boxes, tick dots and the alert
    // frame; panel fills the alert and title-bar bodies; titleBottom is the lower stop of the
    // title gradients.
    const juce::Colour shade { 0x33000000 };
    const juce::Colour tickShade { 0x22000000 };
    const juce::Colour white { 0xffffffff };
    const juce::Colour black { 0xff000000 };
    const juce::Colour panel { 0xffeeeeee };
    const juce::Colour titleBottom { 0xffd1d1d1 };

    /** The top and bottom colours of a plate's face. */
    std::pair<juce::Colour, juce::Colour> faceColours (bool isHighlighted, bool isDown)
    {
        // Pressed wins over highlighted, so a plate that is both hovered and pressed gets the
        // darker pressed face.
        if (isDown)
            return { juce::Colour (0xffe7e7e7), juce::Colour (0xffd9d9d9) };

        if (isHighlighted)
            return { juce::Colour (0xfff9f9f9), juce::Colour (0xffebebeb) };

        return { juce::Colour (0xffeaeaea), juce::Colour (0xffdddddd) };
    }

    void fillEllipse (juce::Graphics& g, float x, float y, float w, float h)
    {
        // Every ellipse passes through nonNegative before filling, as the plate rectangles do.
        g.fillEllipse (nonNegative (x, y, w, h));
    }
}

//==============================================================================
LookAndFeelOverlay::LookAndFeelOverlay()
{
    // Installs colourTable through setColours when the look is built.
    setColours (colourTable);
}

// Base font is the regular face at a scaled 14.
juce::Font LookAndFeelOverlay::getBaseFont()
{
    return SharedFonts::getRegularFont (14.0f * scale);
}

juce::Typeface::Ptr LookAndFeelOverlay::getTypefaceForFont (const juce::Font&)
{
    return SharedFonts::getRegularTypeface();
}

std::unique_ptr<juce::DropShadower> LookAndFeelOverlay::createDropShadowerForComponent (juce::Component&)
{
    // Black shadow with no offset and a radius of 1.5 × scale truncated: 1 at scale 1, 3 at scale
    // 2.
    return std::make_unique<juce::DropShadower> (juce::DropShadow (black, (int) (1.5f * scale), {}));
}

//==============================================================================
void LookAndFeelOverlay::drawPlate (juce::Graphics& g, float x, float y, float width, float height,
                                    bool isHighlighted, bool isDown, bool isEnabled)
{
    // For a disabled plate the dimming covers every layer drawn below it until the function
    // returns.
    const ScopedDimming dimming (g, ! isEnabled);
    // A raised plate is one pixel shorter so its offset shadow shows underneath; a pressed plate
    // fills the full height and skips that second shadow.
    const auto hh = isDown ? height : height - 1.0f;

    g.setColour (shade);
    g.fillRoundedRectangle (nonNegative (x, y, width, hh), 3.0f * scale);

    if (! isDown)
        g.fillRoundedRectangle (nonNegative (x + 0.5f, y + 0.5f, width, hh), 4.0f * scale);

    g.setColour (white);
    // White rim inset by 1 on each side; the face below is inset by 2.
    g.fillRoundedRectangle (nonNegative (x + 1.0f, y + 1.0f, width - 2.0f, hh - 2.0f), 3.0f * scale);

    // The face gradient runs in the context's coordinates, whatever the plate's origin.
    const auto [top, bottom] = faceColours (isHighlighted, isDown);
    // For a raised 24-pixel plate at y 0 the gradient runs from y 2 to y 20, while the face spans
    // y 2 to 21.
    g.setGradientFill (juce::ColourGradient (top, 0.0f, 2.0f, bottom, 0.0f, height - 4.0f, false));
    g.fillRoundedRectangle (nonNegative (x + 2.0f, y + 2.0f, width - 4.0f, hh - 4.0f), 3.0f * scale);
}

void LookAndFeelOverlay::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                               bool isHighlighted, bool isDown)
{
    // Buttons fill their whole bounds; the enabled state comes from the button alone, not from its
    // parent.
    drawPlate (g, 0.0f, 0.0f, (float) button.getWidth(), (float) button.getHeight(),
               isHighlighted, isDown, button.isEnabled());
}

void LookAndFeelOverlay::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool isDown)
{
    // buttonTextInset sets the top and bottom margins; text is one pixel in from each side, in up
    // to two lines.
    const auto inset = buttonTextInset (button.getHeight());
    const auto down = isDown ? 1 : 0;
    const auto width = button.getWidth() - 2;
    const auto height = button.getHeight() - 2 * inset;

    g.setFont (SharedFonts::getRegularFont (14.0f * scale));
    g.setColour (white);
    // The white copy sits one pixel below the coloured text; pressing moves both copies down by
    // one pixel.
    g.drawFittedText (button.getButtonText(), 1, inset + down - 1, width, height, juce::Justification::centred, 2);
    g.setColour (buttonTextColour (button));
    g.drawFittedText (button.getButtonText(), 1, inset + down - 2, width, height, juce::Justification::centred, 2);
}

void LookAndFeelOverlay::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool isDown)
{
    // Dims the tick box and both text passes when the toggle is disabled.
    const ScopedDimming dimming (g, ! button.isEnabled());
    const auto box = 15.0f * scale;
    // The box is 15 × scale square at y 2 and is always passed as highlighted, so its face shows
    // pressed only while the mouse is down.
    drawTickBox (g, button, 0.0f, 2.0f, box, box, button.getToggleState(), button.isEnabled(), true, isDown);

    // Each part is truncated separately: at scale 1 the indent is 15 + 3 = 18, the text starts at
    // 22, and the text width is the button width minus 18.
    const auto indent = (int) (15.0f * scale) + (int) (3.5f * scale);
    const auto textX = indent + (int) (4.5f * scale);
    const auto width = button.getWidth() - indent;

    g.setFont (SharedFonts::getRegularFont (14.0f * scale));
    g.setColour (white);
    // A white copy at y 0 and the coloured text one pixel lower, each in up to ten lines.
    g.drawFittedText (button.getButtonText(), textX, 0, width, button.getHeight(), juce::Justification::centredLeft, 10);
    g.setColour (button.findColour (juce::ToggleButton::textColourId));
    g.drawFittedText (button.getButtonText(), textX, 1, width, button.getHeight(), juce::Justification::centredLeft, 10);
}

void LookAndFeelOverlay::changeToggleButtonWidthToFitText (juce::ToggleButton& button)
{
    const auto height = button.getHeight();
    // Font height follows the button: for a height of 20 it is min(13, 12) = 12; this is a
    // default-face font, not the SharedFonts face that drawToggleButton uses.
    const juce::Font font (juce::jmin (13.0f, 0.6f * (float) height));
    // The box allowance uses the height capped at 24: height 20 at scale 1 gives 20, so the width
    // is text width + 20 + 8.
    const auto box = (int) (((float) juce::jmin (height, 24) + 0.5f) * scale);
    button.setSize (font.getStringWidth (button.getButtonText()) + box + (int) (8.5f * scale), height);
}

void LookAndFeelOverlay::drawTickBox (juce::Graphics& g, juce::Component&, float x, float y, float w, float h,
                                      bool ticked, bool, bool isHighlighted, bool isDown)
{
    const auto s = scale;
    // The drawn box is 2 × scale larger than requested on each axis and moved down by scale.
    const auto boxW = w + 2.0f * s, boxH = h + 2.0f * s, boxY = y + s;

    g.setColour (tickShade);
    // Two shade ellipses offset down and right make a soft shadow; a white ring and then the
    // gradient face, inset by 3.5, are drawn over them.
    fillEllipse (g, x + 1.5f, boxY + 2.0f, boxW - 2.0f, boxH - 2.0f);
    fillEllipse (g, x + 2.5f, boxY + 3.0f, boxW - 4.0f, boxH - 4.0f);
    g.setColour (white);
    fillEllipse (g, x + 2.0f, boxY + 2.0f, boxW - 4.0f, boxH - 4.0f);

    // Unlike the plate, a box that is not highlighted has the pressed face.
    const auto [top, bottom] = faceColours (isHighlighted && ! isDown, ! isHighlighted || isDown);
    // The gradient runs in context coordinates from y 2 to h − 4, as in drawPlate.
    g.setGradientFill (juce::ColourGradient (top, 0.0f, 2.0f, bottom, 0.0f, h - 4.0f, false));
    fillEllipse (g, x + 3.5f, boxY + 3.5f, boxW - 7.0f, boxH - 7.0f);

    // A tick is a dot inset by 6 × scale, with its own shade one pixel down and right: for a
    // 15-pixel box at scale 1, boxW is 17 and the dot is 17 − 12 = 5 pixels wide.
    if (ticked)
    {
        const auto inset = 6.0f * s, dotW = boxW - 12.0f * s, dotH = boxH - 12.0f * s;
        g.setColour (tickShade);
        fillEllipse (g, x + inset + 1.0f, boxY + inset + 1.0f, dotW, dotH);
        g.setColour (black);
        fillEllipse (g, x + inset, boxY + inset, dotW, dotH);
    }
}

//==============================================================================
void LookAndFeelOverlay::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor&)
{
    // A flat light grey fill, whatever colours the editor has.
    g.setColour (juce::Colour (0xffe0e0e0));
    g.fillRect (0, 0, width, height);
}

void LookAndFeelOverlay::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    // Disabled editors get neither outline nor bevel.
    if (! editor.isEnabled())
        return;

    // The focused outline colour is used only for an editor that is not read-only and holds focus
    // itself or in a child; any other editor gets its outline colour at 75 % alpha.
    const auto focused = editor.hasKeyboardFocus (true) && ! editor.isReadOnly();
    g.setColour (focused ? editor.findColour (juce::TextEditor::focusedOutlineColourId)
                         : editor.findColour (juce::TextEditor::outlineColourId).withMultipliedAlpha (0.75f));
    g.drawRect (0, 0, width, height, 1);

    g.setOpacity (1.0f);
    const auto shadow = editor.findColour (juce::TextEditor::shadowColourId);
    // A two-pixel bevel in the shadow colour on both sides; height + 1 puts its lower edge one
    // pixel past the editor's bottom.
    juce::LookAndFeel_V2::drawBevel (g, 0, 0, width, height + 1, 2, shadow, shadow);
}

//==============================================================================
juce::AlertWindow* LookAndFeelOverlay::createAlertWindow (const juce::String& title, const juce::String& message,
                                                          const juce::String& button1, const juce::String& button2,
                                                          const juce::String& button3, juce::MessageBoxIconType iconType,
                                                          int numButtons, juce::Component* associatedComponent)
{
    // The version-2 look adds the buttons with the results and keys this look wants,
    // without the version-4 look's extra margins.
    auto* window = juce::LookAndFeel_V2::createAlertWindow (title, message, button1, button2, button3,
                                                            iconType, numButtons, associatedComponent);
    // Not opaque, so the area outside the rounded corners that drawAlertBox paints shows what lies
    // behind the window.
    window->setOpaque (false);
    return window;
}

void LookAndFeelOverlay::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert,
                                       const juce::Rectangle<int>& textArea, juce::TextLayout& textLayout)
{
    const auto s = scale;
    // Three nested rounded rectangles form the frame: a tickShade shadow, a white rim and the
    // panel body, with the corner radius shrinking from 6 to 4 × scale.
    const auto w = (float) alert.getWidth(), h = (float) alert.getHeight();

    g.setColour (tickShade);
    g.fillRoundedRectangle (1.0f, 2.0f, w - 2.0f, h - 2.0f, 6.0f * s);
    g.setColour (white);
    g.fillRoundedRectangle (2.0f, 2.0f, w - 4.0f, h - 4.0f, 5.0f * s);
    g.setColour (panel);
    g.fillRoundedRectangle (3.0f, 3.0f, w - 6.0f, h - 6.0f, 4.0f * s);

    // The title band is a gradient from panel to titleBottom between (int)(6.5 s) + 2 and
    // (int)(32.5 s) + 2, that is 8 to 34 at scale 1, over the top (int)(40.5 s) pixels; the panel
    // rectangle from 33 s + 2 then covers the lower part of the band.
    g.setGradientFill (juce::ColourGradient (panel, 0.0f, (float) ((int) (6.5f * s) + 2),
                                             titleBottom, 0.0f, (float) ((int) (32.5f * s) + 2), false));
    g.fillRoundedRectangle (3.0f, 3.0f, w - 6.0f, (float) (int) (40.5f * s), 4.0f * s);
    g.setColour (panel);
    g.fillRect (3.5f, 33.0f * s + 2.0f, w - 6.0f, 40.0f * s);

    // The shadow under the title band fades over four lines at 1.0 and five above it.
    const juce::uint32 atOne[] = { 0x99000000, 0x55000000, 0x22000000, 0x11000000 };
    const juce::uint32 above[] = { 0x99000000, 0x55000000, 0x22000000, 0x15000000, 0x10000000 };
    // An exact float comparison, so any other scale, even one a hair above 1, takes the five-line
    // table.
    const auto exactlyOne = std::equal_to<float>() (s, 1.0f);
    const auto* shadowLines = exactlyOne ? atOne : above;
    const auto lineCount = exactlyOne ? 4 : 5;
    // Shadow lines start at 32 s + 2.5, which is 34.5 at scale 1, and step down one pixel per
    // line.
    const auto c = 32.0f * s + 2.5f;

    for (int i = 0; i < lineCount; ++i)
    {
        g.setColour (juce::Colour (shadowLines[i]));
        g.drawLine (3.0f, c + (float) i, w - 3.5f, c + (float) i, 1.0f);
    }

    // A white line over the first shadow line brightens the band's lower edge.
    g.setColour (white);
    g.drawLine (2.5f, c, w - 2.5f, c, 1.0f);

    g.setColour (black);
    // Message text moves down by (int)(0.5 s): 0 at scale 1, 1 at scale 2.
    textLayout.draw (g, textArea.toFloat().translated (0.0f, (float) (int) (0.5f * s)));
}

// Alert windows get no native window style flags.
int LookAndFeelOverlay::getAlertBoxWindowFlags()          { return 0; }
// Button height is 22 at scale 1 and 33 at 1.5.
int LookAndFeelOverlay::getAlertWindowButtonHeight()      { return (int) (22.5f * scale); }
juce::Font LookAndFeelOverlay::getAlertWindowMessageFont() { return SharedFonts::getRegularFont (14.0f * scale); }
juce::Font LookAndFeelOverlay::getAlertWindowFont()       { return SharedFonts::getRegularFont (14.0f * scale); }

//==============================================================================
void LookAndFeelOverlay::drawPopupMenuBackground (juce::Graphics& g, int, int)
{
    g.fillAll (findColour (juce::PopupMenu::backgroundColourId));
}

juce::Font LookAndFeelOverlay::getPopupMenuFont()
{
    return SharedFonts::getRegularFont (14.0f * scale);
}

void LookAndFeelOverlay::drawPopupMenuUpDownArrow (juce::Graphics& g, int width, int height, bool isScrollUpArrow)
{
    // The text colour is made fully opaque, so the arrow shows even when the menu's text colour is
    // translucent.
    drawMenuScrollArrow (g, width, height, isScrollUpArrow, findColour (juce::PopupMenu::backgroundColourId),
                         findColour (juce::PopupMenu::textColourId).withAlpha (1.0f));
}

void LookAndFeelOverlay::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                                    int& idealWidth, int& idealHeight)
{
    if (isSeparator)
    {
        // Separators get a scaled width of 50 and half the standard height, or 10 when the
        // standard height is 0 or less.
        idealWidth = scaled (50);
        idealHeight = standardMenuItemHeight > 0 ? standardMenuItemHeight / 2 : 10;
        return;
    }

    auto font = SharedFonts::getRegularFont (14.0f * scale);

    // With a standard height, the font shrinks to at most height / 1.3: a standard height of 15 at
    // scale 1 cuts 14 to about 11.5, and the item becomes 15 high and text width + 30 wide.
    if (standardMenuItemHeight > 0 && font.getHeight() > (float) standardMenuItemHeight / 1.3f)
        font.setHeight ((float) standardMenuItemHeight / 1.3f);

    // Without a standard height the item is 1.3 font heights tall: 18 for a 14-pixel font.
    idealHeight = standardMenuItemHeight > 0 ? standardMenuItemHeight : juce::roundToInt (1.3f * font.getHeight());
    idealWidth = font.getStringWidth (text) + 2 * idealHeight;
}

//==============================================================================
void LookAndFeelOverlay::drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown,
                                       int, int, int, int, juce::ComboBox& box)
{
    // The whole box sits on the plate, as a button does: the framework's arrow area
    // starts at the text's right edge, where a plate of the box's width would not show.
    drawPlate (g, 0.0f, 0.0f, (float) width, (float) height, false, isButtonDown, box.isEnabled());
}

juce::Font LookAndFeelOverlay::getComboBoxFont (juce::ComboBox& box)
{
    // The font follows the box height and is not scaled: height 20 gives the cap of 15, height 14
    // gives 11.9.
    return SharedFonts::getRegularFont (juce::jmin (15.0f, 0.85f * (float) box.getHeight()));
}

juce::Label* LookAndFeelOverlay::createComboBoxTextBox (juce::ComboBox&)
{
    // A default label, owned by the caller.
    return new juce::Label();
}

void LookAndFeelOverlay::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The label is inset one pixel at the top left and shortened by (int)(2.5 × scale) on each
    // axis: 2 at scale 1, giving (1, 1, w − 2, h − 2).
    const auto cut = (int) (2.5f * scale);
    label.setBounds (1, 1, box.getWidth() - cut, box.getHeight() - cut);
    label.setFont (getComboBoxFont (box));
}

//==============================================================================
void LookAndFeelOverlay::drawLabelWithFont (juce::Graphics& g, juce::Label& label, const juce::Font& font,
                                            float minimumHorizontalScale)
{
    // The background is filled before the transparent-text check, so even a hidden label paints
    // its background colour.
    g.fillAll (label.findColour (juce::Label::backgroundColourId));
    auto colour = label.findColour (juce::Label::textColourId);

    // A label with transparent text is meant to be unseen (a message box keeps one over
    // its text for screen readers): without this it would show the outline as a frame.
    if (colour.isTransparent() && ! label.isBeingEdited())
        return;

    // Outside editing, the text is drawn, at half alpha when the label itself is disabled.
    if (! label.isBeingEdited())
    {

        if (! label.isEnabled())
            colour = colour.withMultipliedAlpha (0.5f);

        g.setColour (colour);
        g.setFont (font);
        g.drawFittedText (label.getText(), 0, 0, label.getWidth(), label.getHeight(), label.getJustificationType(),
                          juce::jmax (1, (int) ((float) label.getHeight() / font.getHeight())), minimumHorizontalScale);
        // After the text, the one-pixel frame is drawn in black.
        g.setColour (black);
    }
    else if (label.isEnabled())
    {
        // While an enabled label is being edited, its frame takes the outline colour.
        g.setColour (label.findColour (juce::Label::outlineColourId));
    }

    g.drawRect (0, 0, label.getWidth(), label.getHeight(), 1);
}

void LookAndFeelOverlay::drawLabel (juce::Graphics& g, juce::Label& label)
{
    // Uses getLabelFont's font with a minimum horizontal scale of 1.0, so text is never squeezed
    // sideways.
    drawLabelWithFont (g, label, getLabelFont (label), 1.0f);
}

juce::Font LookAndFeelOverlay::getLabelFont (juce::Label&)
{
    return SharedFonts::getRegularFont (14.0f * scale);
}

//==============================================================================
void LookAndFeelOverlay::drawLinearSlider (juce::Graphics& g, int, int, int width, int height,
                                           float, float, float, juce::Slider::SliderStyle, juce::Slider& slider)
{
    // Every slider style is drawn the same way: a two-pixel frame in the editor's focused outline
    // colour, then a 4-pixel bevel in the shadow colour at 75 % alpha; position and value are
    // ignored.
    g.setColour (slider.findColour (juce::TextEditor::focusedOutlineColourId));
    g.drawRect (0, 0, width, height, 2);

    g.setOpacity (1.0f);
    const auto shadow = slider.findColour (juce::TextEditor::shadowColourId).withMultipliedAlpha (0.75f);
    juce::LookAndFeel_V2::drawBevel (g, 0, 0, width, height + 2, 4, shadow, shadow);
}

juce::Label* LookAndFeelOverlay::createSliderTextBox (juce::Slider& slider)
{
    // Only the horizontal LinearBar gets a transparent label and an editor background at 0.7
    // alpha; other styles use the box colour at full alpha, because withAlpha replaces the alpha.
    const auto isBar = slider.getSliderStyle() == juce::Slider::LinearBar;
    const auto boxBackground = slider.findColour (juce::Slider::textBoxBackgroundColourId);
    auto label = std::make_unique<juce::Label>();

    // An unscaled 14 point font and a fixed 50 × 20 size, unlike the scaled text box in
    // LookAndFeelCustom.
    label->setFont (SharedFonts::getRegularFont (14.0f));
    label->setJustificationType (juce::Justification::centred);
    label->setColour (juce::Label::textColourId, slider.findColour (juce::Label::textColourId));
    label->setColour (juce::Label::backgroundColourId, isBar ? juce::Colours::transparentBlack : boxBackground);
    label->setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    label->setColour (juce::TextEditor::textColourId, slider.findColour (juce::Slider::textBoxTextColourId));
    label->setColour (juce::TextEditor::backgroundColourId, boxBackground.withAlpha (isBar ? 0.7f : 1.0f));
    label->setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    label->setSize (50, 20);
    return label.release();
}

//==============================================================================
void LookAndFeelOverlay::drawDocumentWindowTitleBar (juce::DocumentWindow& window, juce::Graphics& g, int w, int h,
                                                     int titleSpaceX, int, const juce::Image*, bool)
{
    const auto s = scale;
    // The gradient runs from white to titleBottom between (int)(6.5 s) and (int)(32.5 s), the
    // alert band's stops without their 2-pixel offset; both fills reach down to 2 × h.
    g.setGradientFill (juce::ColourGradient (white, 0.0f, (float) (int) (6.5f * s),
                                             titleBottom, 0.0f, (float) (int) (32.5f * s), false));
    g.fillRect (0, 0, w, 2 * h);
    g.setColour (panel);
    g.fillRect (0.5f, 33.0f * s + 0.5f, (float) w - 2.0f, 2.0f * (float) h);

    // The name starts a scaled 10.5 right of titleSpaceX and is engraved with a white copy one
    // pixel lower.
    const auto x = titleSpaceX + (int) (10.5f * s);
    g.setFont (SharedFonts::getSemiBoldFont (16.0f * s));
    g.setColour (white);
    g.drawText (window.getName(), x, 1, w, h, juce::Justification::centredLeft, true);
    g.setColour (juce::Colour (0xff111111));
    g.drawText (window.getName(), x, 0, w, h, juce::Justification::centredLeft, true);
}

juce::Button* LookAndFeelOverlay::createDocumentWindowButton (int buttonType)
{
    // Only a close button is created; every other button type gets nullptr.
    if (buttonType != juce::DocumentWindow::closeButton)
        return nullptr;

    // The cross lies in a unit square between 0.25 and 0.75 with stroke 0.1; setShape resizes the
    // button to the shape, keeps its proportions and adds no drop shadow.
    juce::Path cross;
    cross.addLineSegment ({ 0.25f, 0.25f, 0.75f, 0.75f }, 0.1f);
    cross.addLineSegment ({ 0.75f, 0.25f, 0.25f, 0.75f }, 0.1f);

    const juce::Colour colour (0xff050505);
    // Normal, over and down colours are the same, so the button does not change colour under the
    // mouse.
    auto button = std::make_unique<juce::ShapeButton> ("close", colour, colour, colour);
    button->setShape (cross, true, true, false);
    return button.release();
}

void LookAndFeelOverlay::positionDocumentWindowButtons (juce::DocumentWindow&, int titleBarX, int titleBarY,
                                                        int titleBarW, int titleBarH,
                                                        juce::Button*, juce::Button*, juce::Button* closeButton, bool)
{
    // Without a close button there is nothing to place.
    if (closeButton == nullptr)
        return;

    // For a 26-pixel title bar e = 23 and buttonH = 10, so at scale 1 the button is 23 × 10 at x =
    // barX + barW − 31 and y = barY + 9.
    const auto e = titleBarH - titleBarH / 8;
    const auto buttonH = (int) (titleBarH / 2.6);
    closeButton->setBounds (titleBarX + titleBarW - e - e / 4 - (int) (3.5f * scale),
                            titleBarY + buttonH - 1, e, buttonH);
}

//==============================================================================
juce::TextLayout LookAndFeelOverlay::layoutTooltipText (const juce::String& text, juce::Colour colour) const
{
    // Regular text at a scaled 14, laid out with balanced lines up to (int)(300.5 × scale) wide:
    // 300 at scale 1, 450 at 1.5.
    juce::AttributedString string;
    string.append (text, SharedFonts::getRegularFont (14.0f * scale), colour);

    juce::TextLayout layout;
    layout.createLayoutWithBalancedLineLengths (string, (float) (int) (300.5f * scale));
    return layout;
}

juce::Rectangle<int> LookAndFeelOverlay::getTooltipBounds (const juce::String& tipText, juce::Point<int> position,
                                                           juce::Rectangle<int> parentArea)
{
    // Uses the same layout that drawTooltip paints, so the bounds fit the drawn text, and the
    // colour has no effect on size; placeTooltip gets the position, a scaled 10 and the layout's
    // size.
    const auto layout = layoutTooltipText (tipText, black);
    return placeTooltip (position, (int) (10.0f * scale), (int) layout.getWidth(), (int) layout.getHeight(), parentArea);
}

void LookAndFeelOverlay::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    // Fills the background, draws a one-pixel outline, then draws the text layout over the whole
    // tooltip area.
    g.fillAll (findColour (juce::TooltipWindow::backgroundColourId));
    g.setColour (findColour (juce::TooltipWindow::outlineColourId));
    g.drawRect (0, 0, width, height, 1);
    layoutTooltipText (text, findColour (juce::TooltipWindow::textColourId))
        .draw (g, { 0.0f, 0.0f, (float) width, (float) height });
}

} // namespace quelmont
