/*
 * Supplies variants of the overlay look: symbol buttons drawn with the icon font, a check box that
 * puts a check-mark glyph on the overlay's plate, and two text-field looks. Each variant overrides
 * only a few drawing calls and inherits the rest from LookAndFeelOverlay. The check box and
 * LfTextEditor load fieldColours, the bubble field loads bubbleColours; the two tables differ only
 * in two rows, 0xff111111 in one against 0xff000000 in the other. Glyphs are drawn with iconFont,
 * which wraps the icon typeface at a requested height.
 */
#include "LookAndFeelOverlayVariants.h"
#include "IconFont.h"
#include "LookHelpers.h"
#include "SharedFonts.h"

namespace quelmont
{

namespace
{
    using ColourRow = juce::ScalableLookAndFeel::ColourRow;

    // The rows where the check box and the text fields differ from the overlay look.
    const ColourRow fieldColours[] =
    {
        { 0x1000100, 0xffffffff }, { 0x1000101, 0xffffffff }, { 0x1000200, 0xffe3e3e3 }, { 0x1000201, 0xff111111 },
        { 0x1000203, 0xff111111 }, { 0x1000207, 0x50000000 }, { 0x1000204, 0xff111111 }, { 0x1000281, 0xff111111 },
        { 0x1001300, 0xffffffff }, { 0x1001310, 0x7fffffff }, { 0x1001312, 0x66000000 }, { 0x1001600, 0x20000000 },
        { 0x1001810, 0xff000000 }, { 0x1001820, 0xff666666 },
    };

    // The help bubble's: black text.
    const ColourRow bubbleColours[] =
    {
        { 0x1000100, 0xffffffff }, { 0x1000101, 0xffffffff }, { 0x1000200, 0xffe3e3e3 }, { 0x1000201, 0xff000000 },
        { 0x1000203, 0xff111111 }, { 0x1000207, 0x50000000 }, { 0x1000204, 0xff111111 }, { 0x1000281, 0xff000000 },
        { 0x1001300, 0xffffffff }, { 0x1001310, 0x7fffffff }, { 0x1001312, 0x66000000 }, { 0x1001600, 0x20000000 },
        { 0x1001810, 0xff000000 }, { 0x1001820, 0xff666666 },
    };

    juce::Font iconFont (float height)
    {
        juce::Font font (getIconTypeface());
        font.setHeight (height);
        return font;
    }

    /** The arrows and the upward caret, drawn one step smaller than other glyphs. */
    bool isSmallGlyph (const juce::String& text)
    {
        // Only single-character text can be a small glyph; empty or longer text keeps the normal
        // size.
        if (text.length() != 1)
            return false;

        const auto c = (int) text[0];
        return c == 0xf063 || c == 0xf062 || c == 0xf060 || c == 0xf061 || c == 0xf0d8;
    }
}

//==============================================================================
void LookAndFeelOverlaySymbol::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool isDown)
{
    const auto inset = buttonTextInset (button.getHeight());
    // A pressed button moves its glyph one pixel down.
    const auto y = inset + (isDown ? 1 : 0);
    const auto width = button.getWidth() - 2, height = button.getHeight() - 2 * inset;

    g.setFont (iconFont (11.0f * scale));
    g.setColour (juce::Colours::white);
    // The white copy sits at y and the coloured glyph at y − 1, so the highlight stays one pixel
    // below the glyph whether pressed or not.
    g.drawFittedText (button.getButtonText(), 1, y, width, height, juce::Justification::centred, 2);
    g.setColour (buttonTextColour (button));
    g.drawFittedText (button.getButtonText(), 1, y - 1, width, height, juce::Justification::centred, 2);
}

void LookAndFeelOverlaySymbol::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    // The dimming object lives until the method returns, so it spans the glyph drawing; it is
    // passed true only for a disabled button.
    const ScopedDimming dimming (g, ! button.isEnabled());
    const auto inset = buttonTextInset (button.getHeight());

    // Unlike the text button, the glyph is drawn once, with no white copy and no press offset.
    g.setFont (iconFont ((isSmallGlyph (button.getButtonText()) ? 10.0f : 11.0f) * scale));
    g.setColour (buttonTextColour (button));
    g.drawFittedText (button.getButtonText(), 1, inset, button.getWidth() - 2, button.getHeight() - 2 * inset,
                      juce::Justification::centred, 2);
}

//==============================================================================
LookAndFeelOverlayCheckbox::LookAndFeelOverlayCheckbox()
{
    setColours (fieldColours);
}

void LookAndFeelOverlayCheckbox::drawTickBox (juce::Graphics& g, juce::Component& component, float x, float y,
                                              float w, float h, bool ticked, bool, bool isHighlighted, bool isDown)
{
    // The plate sits 3 pixels below the given box, and its enabled state comes from the component.
    drawPlate (g, x, y + 3.0f, w, h, isHighlighted, isDown, component.isEnabled());

    if (! ticked)
        return;

    // The glyph may reach past the plate: its area is 10 x scale larger on every side.
    const auto m = 10.0f * scale;
    // At scale 1 a 20 × 20 box at (0, 0) gives the plate (0, 3, 20, 20) and the glyph area (−10,
    // −7, 40, 40), centred on the plate.
    const auto area = juce::Rectangle<float> (x - m, y + 3.0f - m, w + 2.0f * m, h + 2.0f * m);
    // A faint copy first, then the black glyph one pixel left of and one pixel above it, so the
    // shadow shows to the lower right.
    g.setColour (juce::Colour (0x22000000));
    drawIconGlyph (g, 0xf00c, 13.0f * scale, area.translated (2.0f, -1.0f));
    g.setColour (juce::Colours::black);
    drawIconGlyph (g, 0xf00c, 13.0f * scale, area.translated (1.0f, -2.0f));
}

//==============================================================================
LfTextEditor::LfTextEditor()
{
    setColours (fieldColours);
}

void LfTextEditor::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor&)
{
    // The whole area is filled; with the outline method left empty, nothing borders the field.
    g.setColour (juce::Colour (0xffeeeeee));
    g.fillRect (0, 0, width, height);
}

void LfTextEditor::drawTextEditorOutline (juce::Graphics&, int, int, juce::TextEditor&) {}

void LfTextEditor::drawLabel (juce::Graphics& g, juce::Label& label)
{
    // Passes this class's own label font, so every label gets Regular 15 × scale whatever font it
    // was given, while its minimum horizontal scale still applies.
    drawLabelWithFont (g, label, getLabelFont (label), label.getMinimumHorizontalScale());
}

juce::Font LfTextEditor::getLabelFont (juce::Label&)
{
    return SharedFonts::getRegularFont (15.0f * scale);
}

//==============================================================================
LfBubbleTextEditor::LfBubbleTextEditor()
{
    setColours (bubbleColours);
}

void LfBubbleTextEditor::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor&)
{
    g.setColour (juce::Colours::white);
    g.fillRect (0, 0, width, height);
}

void LfBubbleTextEditor::drawTextEditorOutline (juce::Graphics&, int, int, juce::TextEditor&) {}

void LfBubbleTextEditor::drawLabel (juce::Graphics& g, juce::Label& label)
{
    if (! label.isBeingEdited())
    {
        const auto font = getLabelFont (label);
        // Black whatever the label's text colour or enabled state.
        g.setColour (juce::Colours::black);
        g.setFont (font);
        // Lines allowed are the label height over the font height, at least one: a 50 px label
        // with a 15 px font gets 3, a 10 px label still 1.
        g.drawFittedText (label.getText(), 0, 0, label.getWidth(), label.getHeight(), label.getJustificationType(),
                          juce::jmax (1, (int) ((float) label.getHeight() / font.getHeight())),
                          label.getMinimumHorizontalScale());
    }
    else if (label.isEnabled())
    {
        g.setColour (label.findColour (juce::Label::outlineColourId));
    }

    // The border uses the current colour: black after the text, or the outline colour while an
    // enabled label is being edited.
    g.drawRect (0, 0, label.getWidth(), label.getHeight(), 1);
}

juce::Font LfBubbleTextEditor::getLabelFont (juce::Label&)
{
    return SharedFonts::getRegularFont (15.0f * scale);
}

} // namespace quelmont
