/*
 * Paints the editor's controls from embedded PNG plates, with text laid over them in SharedFonts
 * faces sized by scale. For each button, toggle, combo box and editable label, forScale picks one
 * of the 100, 125 or 150 variants of a plate, which is then three-sliced across the component.
 * isDisabled looks at the component and its direct parent. A disabled plate is dimmed through the
 * context's opacity, and disabled text through its colour's alpha. The subclasses reuse drawPlate,
 * labelTextColour and drawToggleOnPlates and change only which plate is used or where the text
 * sits.
 */
#include "LookAndFeelCustom.h"
#include "KnobPainter.h"
#include "SharedFonts.h"

#include <BinaryData.h>

namespace quelmont
{

namespace
{
    using ColourRow = juce::ScalableLookAndFeel::ColourRow;

    // One row per standard colour id, in the framework's order.
    const ColourRow colourTable[] =
    {
        { 0x1000100, 0xffffffff }, { 0x1000101, 0xffffffff }, { 0x1000103, 0xffffffff }, { 0x1000102, 0xffffffff },
        { 0x1006501, 0xffffffff }, { 0x1000200, 0xffe0e0e0 }, { 0x1000201, 0xff000000 }, { 0x1000202, 0xffaaaaaa },
        { 0x1000203, 0xff000000 }, { 0x1000205, 0x00000000 }, { 0x1000206, 0x00000000 }, { 0x1000207, 0x38000000 },
        { 0x1000204, 0xff000000 }, { 0x1000280, 0x00000000 }, { 0x1000281, 0xffffffff }, { 0x1000282, 0x00000000 },
        { 0x1000300, 0x00000000 }, { 0x1000400, 0xffffffff }, { 0x1000501, 0x4c000000 }, { 0x1000500, 0x00000000 },
        { 0x1000502, 0x80ff0000 }, { 0x1000700, 0xff151515 }, { 0x1000600, 0xffffffff }, { 0x1000601, 0x66ffffff },
        { 0x1000800, 0xffffffff }, { 0x1000900, 0xff323232 }, { 0x1000d00, 0xffbbbbff }, { 0x1000c00, 0xb2808080 },
        { 0x1000a00, 0xffffffff }, { 0x1000b00, 0xff000000 }, { 0x1000e00, 0x99000000 }, { 0x100e401, 0xffffffff },
        { 0x100e402, 0xff000000 }, { 0x100e403, 0xb2808080 }, { 0x1002800, 0xffffffff }, { 0x1002810, 0xb2808080 },
        { 0x1002820, 0xff000000 }, { 0x1001200, 0x00000000 }, { 0x1001300, 0xffffffff }, { 0x1001310, 0x7fffffff },
        { 0x1001311, 0x7f0000ff }, { 0x1001312, 0x66000000 }, { 0x1001400, 0xff000000 }, { 0x1001500, 0xffffffff },
        { 0x1001600, 0xffaaaaaa }, { 0x1001700, 0xb2808080 }, { 0x1005700, 0xff777777 }, { 0x1001800, 0xffededed },
        { 0x1001810, 0xff000000 }, { 0x1001820, 0xff666666 }, { 0x1001900, 0xffeeeeee }, { 0x1001a00, 0xffaaaaee },
        { 0x1001b00, 0xffffffff }, { 0x1001c00, 0xff000000 }, { 0x1001c10, 0x4c000000 }, { 0x1005800, 0x00000000 },
        { 0x1005801, 0xff777777 }, { 0x1005812, 0x80000000 }, { 0x1005814, 0x90000000 }, { 0x1003200, 0xfff6f8f9 },
        { 0x1003210, 0x4c000000 }, { 0x1003220, 0x4c0000ff }, { 0x1003230, 0x800000ff }, { 0x1003240, 0xff000000 },
        { 0x1003250, 0xffff0000 }, { 0x1004010, 0xff000000 }, { 0x1004013, 0xff000000 }, { 0x1004011, 0x00000000 },
        { 0x1004012, 0xaabbbbff }, { 0x1001f00, 0xcc1111ee }, { 0x1005400, 0x66000000 }, { 0x1005410, 0xff000000 },
        { 0x1000af0, 0xeeeeeebb }, { 0x1000af1, 0x77000000 }, { 0x1000540, 0xffaaaaaa }, { 0x1000541, 0xff000000 },
        { 0x1000284, 0xff000000 }, { 0x1000440, 0x66dddddd }, { 0x1000441, 0x99111111 }, { 0x1005000, 0xffffffff },
        { 0x1005001, 0xff000000 }, { 0x1005002, 0x66000000 }, { 0x1005003, 0x80ffff00 }, { 0x1005004, 0xffb6b600 },
        { 0x1005005, 0xff000000 }, { 0x1005006, 0xffd3d3d3 }, { 0x1005007, 0xff000000 }, { 0x1004500, 0xffffffff },
        { 0x1004502, 0xffaaaaaa }, { 0x1004503, 0xff000000 }, { 0x1004504, 0x44999999 }, { 0x1004505, 0x44000000 },
        { 0x1007000, 0xffe5e5e5 }, { 0x1007001, 0xffffffff }, { 0x100ad00, 0x00000000 }, { 0x100ad01, 0xff000000 },
        { 0x1004100, 0xffffffff }, { 0x1000850, 0xff000000 },
    };

    // Alpha factor for disabled buttons and toggles: plates apply it to the context, text applies
    // it to its colour.
    constexpr float disabledOpacity = 0.3f;
    // Text alpha for a button that is not pressed or a toggle that is off: 0x99 is 153 of 255, so
    // this text is 60 % opaque.
    constexpr juce::uint8 unlitTextAlpha = 0x99;

    // Pairs an embedded image's bytes with their length, so the three scaled variants of one plate
    // can be handed to forScale together.
    struct EmbeddedPng { const char* data; int size; };

    // True when the component or its immediate parent is disabled; a disabled grandparent alone
    // does not count.
    bool isDisabled (const juce::Component& c)
    {
        auto* parent = c.getParentComponent();
        return ! c.isEnabled() || (parent != nullptr && ! parent->isEnabled());
    }

    // Either editing mode, single or double click, makes drawLabel put the label on the text-field
    // plate.
    bool isEditable (const juce::Label& label)
    {
        return label.isEditableOnSingleClick() || label.isEditableOnDoubleClick();
    }

    /** The vertical inset of text-only buttons: 30 % of the height, at most 4. */
    int textInset (int height)
    {
        // For a height of 10 this gives 3; for a height of 24, 0.3 × 24 = 7.2 rounds to 7 and the
        // cap lowers it to 4.
        return juce::jmin (4, juce::roundToInt ((float) height * 0.3f));
    }
}

//==============================================================================
LookAndFeelCustom::LookAndFeelCustom()
{
    // Installs colourTable through setColours when the look is built.
    setColours (colourTable);
}

// Ignores the requested font and returns the shared regular typeface for every request.
juce::Typeface::Ptr LookAndFeelCustom::getTypefaceForFont (const juce::Font&)
{
    return SharedFonts::getRegularTypeface();
}

// An empty pointer, so components using this look get no drop shadower.
std::unique_ptr<juce::DropShadower> LookAndFeelCustom::createDropShadowerForComponent (juce::Component&)
{
    return {};
}

void LookAndFeelCustom::drawPlate (juce::Graphics& g, Plate plate, int width, int height) const
{
    using namespace BinaryData;
    // End-cap width for the four button plates, one value per asset scale; the text-field plate
    // uses a scaled 10.5 instead.
    const auto buttonCap = forScale (10, 13, 15);

    // Picks the variant for the current scale and three-slices it from (0, 0) to width × height,
    // passing cap as both end sizes.
    auto draw = [&] (EmbeddedPng at100, EmbeddedPng at125, EmbeddedPng at150, int cap)
    {
        const auto& png = forScale (at100, at125, at150);
        drawThreeSliceImage (g, png.data, png.size, 0, 0, width, height, cap, cap);
    };

    // Each case returns from the switch, so a Plate value with no case here draws nothing.
    switch (plate)
    {
        case Plate::buttonUp:
            return draw ({ button_up_100_png, button_up_100_pngSize }, { button_up_125_png, button_up_125_pngSize },
                         { button_up_150_png, button_up_150_pngSize }, buttonCap);
        case Plate::buttonDown:
            return draw ({ button_down_100_png, button_down_100_pngSize }, { button_down_125_png, button_down_125_pngSize },
                         { button_down_150_png, button_down_150_pngSize }, buttonCap);
        case Plate::bigButtonUp:
            return draw ({ big_button_up_100_png, big_button_up_100_pngSize }, { big_button_up_125_png, big_button_up_125_pngSize },
                         { big_button_up_150_png, big_button_up_150_pngSize }, buttonCap);
        case Plate::bigButtonDown:
            return draw ({ big_button_down_100_png, big_button_down_100_pngSize }, { big_button_down_125_png, big_button_down_125_pngSize },
                         { big_button_down_150_png, big_button_down_150_pngSize }, buttonCap);
        case Plate::textField:
            return draw ({ touch_display_background_png, touch_display_background_pngSize },
                         { touch_display_background_125_png, touch_display_background_125_pngSize },
                         { touch_display_background_150_png, touch_display_background_150_pngSize },
                         truncatedToScale (10.5f));
    }
}

//==============================================================================
void LookAndFeelCustom::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                              bool, bool isButtonDown)
{
    // Saving the state confines the opacity change to this call, so the text drawn afterwards by
    // drawButtonText is not dimmed a second time.
    const juce::Graphics::ScopedSaveState saved (g);

    if (isDisabled (button))
        g.setOpacity (disabledOpacity);

    // Mouse-over is ignored; only the pressed flag chooses between the two plates.
    drawPlate (g, isButtonDown ? Plate::buttonDown : Plate::buttonUp, button.getWidth(), button.getHeight());
}

void LookAndFeelCustom::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool isButtonDown)
{
    // Text buttons also take their colour from the toggle button's text colour id.
    auto colour = button.findColour (juce::ToggleButton::textColourId);

    // withAlpha replaces the alpha, so unpressed text is always 0x99 and pressed text keeps the
    // colour's own alpha.
    if (! isButtonDown)
        colour = colour.withAlpha (unlitTextAlpha);

    // The colour replaces the context's opacity, so a disabled look dims the colour itself.
    if (isDisabled (button))
        colour = colour.withMultipliedAlpha (disabledOpacity);

    g.setColour (colour);
    // SemiBold at a scaled 12.5, fitted in up to three lines inside scaled insets of 5.5 left and
    // 4.5 top, with 10.5 taken off the width and 8.5 off the height.
    g.setFont (SharedFonts::getSemiBoldFont (12.5f * scale));
    g.drawFittedText (button.getButtonText(), truncatedToScale (5.5f), truncatedToScale (4.5f),
                      button.getWidth() - truncatedToScale (10.5f), button.getHeight() - truncatedToScale (8.5f),
                      juce::Justification::centred, 3);
}

void LookAndFeelCustom::drawToggleOnPlates (juce::Graphics& g, juce::ToggleButton& button, Plate off, Plate on) const
{
    // Read once, so the plate and the text agree on both states.
    const auto disabled = isDisabled (button);
    const auto isOn = button.getToggleState();

    {
        // The inner scope ends the opacity change before the text is drawn, so the text's own
        // alpha dimming is not multiplied by it.
        const juce::Graphics::ScopedSaveState saved (g);

        if (disabled)
            g.setOpacity (disabledOpacity);

        drawPlate (g, isOn ? on : off, button.getWidth(), button.getHeight());
    }

    auto colour = button.findColour (juce::ToggleButton::textColourId);

    // Brightness follows the toggle state rather than the press, unlike drawButtonText.
    if (! isOn)
        colour = colour.withAlpha (unlitTextAlpha);

    if (disabled)
        colour = colour.withMultipliedAlpha (disabledOpacity);

    g.setColour (colour);
    g.setFont (SharedFonts::getSemiBoldFont (12.5f * scale));
    // Smaller vertical insets (1.5 top, 3.5 in total) than drawButtonText uses leave more room for
    // wrapped text on the plate.
    g.drawFittedText (button.getButtonText(), truncatedToScale (5.5f), truncatedToScale (1.5f),
                      button.getWidth() - truncatedToScale (10.5f), button.getHeight() - truncatedToScale (3.5f),
                      juce::Justification::centred, 3);
}

void LookAndFeelCustom::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    // Off uses the raised plate, on uses the pressed one.
    drawToggleOnPlates (g, button, Plate::buttonUp, Plate::buttonDown);
}

// Empty, so this look draws no tick box and a toggle shows only its plate and text.
void LookAndFeelCustom::drawTickBox (juce::Graphics&, juce::Component&, float, float, float, float, bool, bool, bool, bool) {}
// Empty, so text editors get no outline from this look.
void LookAndFeelCustom::drawTextEditorOutline (juce::Graphics&, int, int, juce::TextEditor&) {}

//==============================================================================
void LookAndFeelCustom::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    // Fills with the popup background, frames it with a one-pixel black outline at 0x33 alpha,
    // then draws faint white lines over the top and left edges.
    g.fillAll (findColour (juce::PopupMenu::backgroundColourId));
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x33));
    g.drawRect (0, 0, width, height, 1);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x19));
    // The white lines cover the outline's top and left edges and leave the darker bottom and right
    // edges showing.
    g.drawLine (0.0f, 0.0f, (float) width, 0.0f, 1.0f);
    g.drawLine (0.0f, 1.0f, 0.0f, (float) height - 1.0f, 1.0f);
}

juce::Font LookAndFeelCustom::getPopupMenuFont()
{
    return SharedFonts::getRegularFont (12.5f * scale);
}

void LookAndFeelCustom::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                                   int& idealWidth, int& idealHeight)
{
    // Separators get a fixed, unscaled width of 50 and half the standard item height, or 10 when
    // the standard height is 0 or less.
    if (isSeparator)
    {
        idealWidth = 50;
        idealHeight = standardMenuItemHeight > 0 ? standardMenuItemHeight / 2 : 10;
        return;
    }

    // Measured with a scaled 14 point font, larger than the 12.5 that getPopupMenuFont returns.
    const auto font = SharedFonts::getRegularFont (14.0f * scale);
    // Height is 1.5 font heights and the width adds one height of margin on each side: with a
    // 14-pixel font the height is 21, so a 60-pixel text gives 60 + 42 = 102.
    idealHeight = juce::roundToInt (font.getHeight() * 1.5f);
    idealWidth = (int) std::ceil (font.getStringWidthFloat (text)) + 2 * idealHeight;
}

void LookAndFeelCustom::drawMenuBarBackground (juce::Graphics& g, int, int, bool, juce::MenuBarComponent& menuBar)
{
    // Uses the popup menu's background colour, looked up on the menu bar, so the bar and its menus
    // match.
    g.fillAll (menuBar.findColour (juce::PopupMenu::backgroundColourId));
}

//==============================================================================
void LookAndFeelCustom::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox&)
{
    // Every combo box, pressed or not, sits on the text-field plate, and no arrow is drawn.
    drawPlate (g, Plate::textField, width, height);
}

juce::Font LookAndFeelCustom::getComboBoxFont (juce::ComboBox&)
{
    return SharedFonts::getRegularFont (12.5f * scale);
}

void LookAndFeelCustom::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The label covers the whole box except its bottom row, and gets the same scaled 12.5 font
    // that getComboBoxFont returns.
    label.setBounds (0, 0, box.getWidth(), box.getHeight() - 1);
    label.setFont (SharedFonts::getRegularFont (12.5f * scale));
}

//==============================================================================
float LookAndFeelCustom::disabledLabelAlpha (const juce::Component& c)
{
    // Half alpha when the component or its parent is disabled, full otherwise; it scales both
    // label text and label shadow.
    return isDisabled (c) ? 0.5f : 1.0f;
}

juce::Colour LookAndFeelCustom::labelTextColour (const juce::Label& label)
{
    return label.findColour (juce::Label::textColourId).withMultipliedAlpha (disabledLabelAlpha (label));
}

void LookAndFeelCustom::drawLabel (juce::Graphics& g, juce::Label& label)
{
    const auto width = label.getWidth(), height = label.getHeight();
    const auto justification = label.getJustificationType();

    // Editable labels sit on the text-field plate with a 14 point font and no shadow.
    if (isEditable (label))
    {
        drawPlate (g, Plate::textField, width, height);
        g.setColour (labelTextColour (label));
        g.setFont (SharedFonts::getRegularFont (14.0f * scale));
        // One line, with a minimum horizontal scale of 1.0, so the text is never squeezed
        // sideways.
        g.drawFittedText (label.getText(), 0, 0, width, height, justification, 1, 1.0f);
        return;
    }

    // Static labels are engraved: a half-alpha black copy is drawn one pixel lower, then the text
    // colour is drawn over it.
    g.setFont (SharedFonts::getRegularFont (12.5f * scale));
    g.setColour (juce::Colours::black.withAlpha (0.5f * disabledLabelAlpha (label)));
    g.drawFittedText (label.getText(), 0, 1, width, height - truncatedToScale (3.5f) - 1, justification, 1, 1.0f);
    g.setColour (labelTextColour (label));
    g.drawFittedText (label.getText(), 0, 0, width, height - 1, justification, 1, 1.0f);
}

//==============================================================================
void LookAndFeelCustom::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                          float sliderPos, float minSliderPos, float maxSliderPos,
                                          juce::Slider::SliderStyle style, juce::Slider& slider)
{
    // Every style first fills its whole area with the slider's background colour.
    g.setColour (slider.findColour (juce::Slider::backgroundColourId));
    g.fillRect (x, y, width, height);

    // Both bar styles stop after the fill, with no track or thumb.
    if (style == juce::Slider::LinearBar || style == juce::Slider::LinearBarVertical)
        return;

    // Other styles use the inherited track and thumb drawing, thumb second so it lies on top.
    drawLinearSliderBackground (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
    drawLinearSliderThumb (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
}

int LookAndFeelCustom::getSliderThumbRadius (juce::Slider&)
{
    // A fixed 8 pixels, not multiplied by scale.
    return 8;
}

void LookAndFeelCustom::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                          float, float, float, juce::Slider& slider)
{
    // Position and angles are ignored here; paintRotaryKnob works from the slider and the scale.
    paintRotaryKnob (g, x, y, width, height, slider, scale);
}

juce::Label* LookAndFeelCustom::createSliderTextBox (juce::Slider& slider)
{
    // Only the horizontal LinearBar counts; LinearBarVertical gets the opaque box colours.
    const auto isBar = slider.getSliderStyle() == juce::Slider::LinearBar;
    auto label = std::make_unique<juce::Label>();

    label->setFont (SharedFonts::getRegularFont (14.0f * scale));
    label->setJustificationType (juce::Justification::centred);
    label->setColour (juce::Label::textColourId, slider.findColour (juce::Label::textColourId));
    label->setColour (juce::Label::backgroundColourId, isBar ? juce::Colours::transparentBlack
                                                             : slider.findColour (juce::Slider::textBoxBackgroundColourId));
    label->setColour (juce::Label::outlineColourId, slider.findColour (juce::Slider::textBoxOutlineColourId));
    label->setColour (juce::TextEditor::textColourId, slider.findColour (juce::Slider::textBoxTextColourId));
    const auto editorBackground = slider.findColour (juce::Slider::textBoxBackgroundColourId);
    // For a bar the editor background is the box colour at 70 % of its own alpha.
    label->setColour (juce::TextEditor::backgroundColourId, isBar ? editorBackground.withMultipliedAlpha (0.7f)
                                                                  : editorBackground);
    label->setColour (juce::TextEditor::outlineColourId, slider.findColour (juce::Slider::textBoxOutlineColourId));
    // Size is a scaled 50.5 × 20.5, each side truncated.
    label->setSize (truncatedToScale (50.5f), truncatedToScale (20.5f));
    // The caller owns the label once the pointer is released.
    return label.release();
}

//==============================================================================
void LookAndFeelCustom3::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool, bool)
{
    // The button's state is ignored: it always shows the text-field plate, outlined in the on-text
    // colour with a scaled corner radius of 3 and line thickness of 1.5.
    drawPlate (g, Plate::textField, button.getWidth(), button.getHeight());
    g.setColour (button.findColour (juce::TextButton::textColourOnId));
    g.drawRoundedRectangle (button.getLocalBounds().toFloat(), 3.0f * scale, 1.5f * scale);
}

void LookAndFeelCustom3::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    // Text sits textInset in from the top and bottom and one pixel in from each side, in up to two
    // lines.
    const auto inset = textInset (button.getHeight());
    g.setColour (button.findColour (juce::TextButton::textColourOnId));
    g.setFont (SharedFonts::getRegularFont (14.0f * scale));
    g.drawFittedText (button.getButtonText(), 1, inset, button.getWidth() - 2, button.getHeight() - 2 * inset,
                      juce::Justification::centred, 2);
}

void LookAndFeelCustom3::drawLabel (juce::Graphics& g, juce::Label& label)
{
    // Text is shifted right by the border's left edge and shrunk by both border totals, but its
    // top stays at 1.
    const auto border = label.getBorderSize();
    drawPlate (g, Plate::textField, label.getWidth(), label.getHeight());
    g.setColour (labelTextColour (label));
    g.setFont (SharedFonts::getRegularFont (14.0f * scale));
    g.drawFittedText (label.getText(), border.getLeft(), 1, label.getWidth() - border.getLeftAndRight(),
                      label.getHeight() - border.getTopAndBottom(), label.getJustificationType(), 1);
}

//==============================================================================
void LookAndFeelNakedButton::drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool) {}

void LookAndFeelNakedButton::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    // Same layout as LookAndFeelCustom3's button text, but right-aligned and with the unscaled
    // font.
    const auto inset = textInset (button.getHeight());
    g.setColour (button.findColour (juce::TextButton::textColourOnId));
    g.setFont (SharedFonts::getRegularFont (14.0f));   // not scaled
    g.drawFittedText (button.getButtonText(), 1, inset, button.getWidth() - 2, button.getHeight() - 2 * inset,
                      juce::Justification::centredRight, 2);
}

void LookAndFeelNakedButton::drawLabel (juce::Graphics& g, juce::Label& label)
{
    // The text area is the label minus its border on each axis.
    const auto border = label.getBorderSize();
    const auto width = label.getWidth() - border.getLeftAndRight();
    const auto height = label.getHeight() - border.getTopAndBottom();

    // The half-alpha black copy is one pixel right of and one pixel below the coloured text,
    // unlike the base drawLabel, which only shifts it down.
    g.setFont (SharedFonts::getSemiBoldFont (12.5f * scale));
    g.setColour (juce::Colours::black.withAlpha (0.5f * disabledLabelAlpha (label)));
    g.drawFittedText (label.getText(), border.getLeft() + 1, 2, width, height, label.getJustificationType(), 1);
    g.setColour (labelTextColour (label));
    g.drawFittedText (label.getText(), border.getLeft(), 1, width, height, label.getJustificationType(), 1);
}

//==============================================================================
void LookAndFeelBigButton::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    // Same toggle painting as the base class, but on the big-button plates.
    drawToggleOnPlates (g, button, Plate::bigButtonUp, Plate::bigButtonDown);
}

} // namespace quelmont
