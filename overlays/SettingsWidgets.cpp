/*
 * Draws two small settings widgets: a toggle showing a mouse icon between two mode labels whose
 * order swaps with its state, and a click-through round marker holding an icon glyph. The mouse
 * icon is built once as a path in the constructor and only scaled at paint time.
 */
#include "SettingsWidgets.h"

#include "lookandfeel/IconFont.h"
#include "lookandfeel/SharedFonts.h"

namespace quelmont
{

namespace
{
    /** A rectangle wound against the body's direction, so the non-zero rule leaves it open. */
    void addHole (juce::Path& p, float x, float y, float w, float h)
    {
        p.startNewSubPath (x, y);
        p.lineTo (x, y + h);
        p.lineTo (x + w, y + h);
        p.lineTo (x + w, y);
        p.closeSubPath();
    }

    /** A computer mouse seen from above, symmetric about its vertical axis: the body,
        the split between its two buttons and the wheel's slot. */
    juce::Path makeMouseShape()
    {
        juce::Path shape;
        shape.addRoundedRectangle (0.0f, 0.0f, 60.0f, 100.0f, 28.0f);
        // Every hole is centred on x = 30, the middle of the 60-wide body: 29 + 2/2, 26 + 8/2 and
        // 3 + 54/2 all give 30. From top to bottom they are the upper slot piece, the wheel, the
        // lower slot piece and the split across the body at y 39.
        addHole (shape, 29.0f, 3.0f, 2.0f, 9.0f);
        addHole (shape, 26.0f, 13.0f, 8.0f, 16.0f);
        addHole (shape, 29.0f, 30.0f, 2.0f, 9.0f);
        addHole (shape, 3.0f, 39.0f, 54.0f, 2.0f);
        shape.setUsingNonZeroWinding (true);
        return shape;
    }
}

//==============================================================================
MouseToggleButton::MouseToggleButton()
    : mouseShape (makeMouseShape())
{
    setRepaintsOnMouseActivity (true);
}

void MouseToggleButton::paintButton (juce::Graphics& g, bool, bool)
{
    const auto w = getWidth(), h = getHeight();
    // The left label ends at 30% of the width and the right one starts at 70%; at a width of 200
    // that is 60 and 140.
    const auto leftEdge = (int) ((float) w * 0.3f), rightEdge = (int) ((float) w * 0.7f);
    const auto on = getToggleState();
    const juce::String leftText (on ? "Continuous" : "Stepped"), rightText (on ? "Stepped" : "Continuous");

    // The font height uses integer division, so a height of 40 gives 10 and the black baseline h /
    // 3 gives 13.
    const auto font = SharedFonts::getRegularFont ((float) (h / 4));
    g.setFont (font);

    const auto drawLabels = [&] (juce::Colour colour, int baseline)
    {
        g.setColour (colour);
        g.drawSingleLineText (leftText, leftEdge, baseline, juce::Justification::right);
        g.drawSingleLineText (rightText, rightEdge, baseline, juce::Justification::left);
    };

    // Engraved: a white copy one pixel higher, then the text.
    drawLabels (juce::Colour (0xffffffff), h / 3 - 1);
    drawLabels (juce::Colour (0xff000000), h / 3);

    // The mouse is fitted into the middle 60% with its proportions kept, so the height sets its
    // size: at 200 x 40 it is 24 wide and spans 88 to 112, clear of both labels.
    const juce::Rectangle<float> area ((float) (int) ((float) w * 0.2f), 0.0f, (float) (int) ((float) w * 0.6f), (float) h);
    g.setColour (juce::Colour (0xff202020));
    g.fillPath (mouseShape, mouseShape.getTransformToScaleToFit (area, true, juce::Justification::centred));
}

//==============================================================================
MenuMarker::MenuMarker()
{
    // Clicks fall through to whatever lies beneath, so the marker never takes a press from the tab
    // it sits on.
    setInterceptsMouseClicks (false, false);
}

void MenuMarker::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    g.setColour (juce::Colour (0xff0084f2));
    g.fillEllipse (bounds);
    g.setColour (juce::Colour (0xffffffff));
    // The glyph is sized to the marker's height and drawn white inside the same bounds as the
    // ellipse.
    drawIconGlyph (g, 0xf12a, bounds.getHeight(), bounds);
}

} // namespace quelmont
