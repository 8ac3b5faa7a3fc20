/*
 * LookAndFeelContextMenu is checked by drawing through it into a recording context and reading
 * back the calls it made: rectangle and path fills with their bounds and colours, glyph runs with
 * their fonts and origins, and canvas pixels. The item helper always paints the menu background
 * before the item, so the first recorded fill belongs to the background. Tests that step through
 * the scales 1, 1.25 and 1.5 show which sizes scale and which stay fixed. Combo boxes, labels,
 * button bodies and tick boxes are checked to record no calls at all, and tooltips are checked for
 * wrapping and placement.
 */
#include "RecordingContext.h"
#include "TextRuns.h"

#include "lookandfeel/LookAndFeelContextMenu.h"
#include "lookandfeel/SharedFonts.h"

#include <gtest/gtest.h>

using quelmont::LookAndFeelContextMenu;
using quelmont::SharedFonts;
using quelmont::testing::DrawCall;
using quelmont::testing::Recording;
using quelmont::testing::fillsOf;
using quelmont::testing::record;
using quelmont::testing::scaledSize;
using quelmont::testing::textRunsOf;

namespace
{
    class ContextMenuLook : public ::testing::Test
    {
    protected:
        // The GUI initialiser is declared before the look, so it is constructed first and
        // destroyed last, around the look's whole lifetime.
        const juce::ScopedJuceInitialiser_GUI juce;
        LookAndFeelContextMenu look;

        // The canvas is the item's area plus 2 px to the right and below. The background fill
        // covers all of it, so pixels outside the item's inner area read as the background colour.
        Recording item (juce::Rectangle<int> area, bool separator, bool active, bool highlighted, bool ticked,
                        bool subMenu, const juce::String& text, const juce::String& shortcut = {})
        {
            return record (area.getRight() + 2, area.getBottom() + 2, [&] (juce::Graphics& g)
            {
                look.drawPopupMenuBackground (g, area.getRight() + 2, area.getBottom() + 2);
                look.drawPopupMenuItem (g, area, separator, active, highlighted, ticked, subMenu, text, shortcut, nullptr, nullptr);
            });
        }
    };

    const float scales[] = { 1.0f, 1.25f, 1.5f };
}

// Each colour id the look sets is checked against its exact ARGB value. The id is printed in hex
// when a check fails.
TEST_F (ContextMenuLook, TellingColourRows)
{
    struct Row { int id; juce::uint32 argb; };
    const Row rows[] = { { juce::PopupMenu::backgroundColourId, 0xffffffff }, { juce::PopupMenu::textColourId, 0xff000000 },
                         { juce::PopupMenu::headerTextColourId, 0xff000000 }, { juce::PopupMenu::highlightedTextColourId, 0xff000000 },
                         { juce::PopupMenu::highlightedBackgroundColourId, 0xffe0e0e0 }, { juce::ComboBox::outlineColourId, 0xb2808080 },
                         { juce::TextEditor::highlightColourId, 0xffaaaaaa }, { juce::TooltipWindow::outlineColourId, 0x4c000000 } };

    for (const auto& row : rows)
        EXPECT_EQ (look.findColour (row.id).getARGB(), row.argb) << std::hex << row.id;
}

TEST_F (ContextMenuLook, HighlightedItemIsLightGreyWithBlackText)
{
    // A 200 by 22 item is drawn active and highlighted. At (190, 11), inside the item, the
    // highlight grey must show.
    const auto drawn = item ({ 0, 0, 200, 22 }, false, true, true, false, false, "Copy state");
    EXPECT_EQ (drawn.canvas.getPixelAt (0, 0), juce::Colours::white);          // outside the item's inner area
    EXPECT_EQ (drawn.canvas.getPixelAt (190, 11), juce::Colour (0xffe0e0e0));
    const auto runs = textRunsOf (drawn);
    ASSERT_EQ (runs.size(), 1u);
    EXPECT_EQ (runs[0].colour, juce::Colours::black);
}

TEST_F (ContextMenuLook, SeparatorsAreInsetFourPixelsAtEveryScale)
{
    for (const auto s : scales)
    {
        look.scale = s;
        // Only rectangle fills are taken: one for the background, then the two separator lines.
        const auto fills = item ({ 0, 0, 200, 10 }, true, true, false, false, false, {}).callsOf (DrawCall::Kind::rectangle);
        // background, then the dark and the light line from x 4 to 196, in the middle
        ASSERT_EQ (fills.size(), 3u) << s;
        // For a 200 by 10 item the lines run from x 4 to 196, 192 wide, at y 4 and 5. These
        // numbers are the same at every scale, so neither the inset nor the line thickness scales.
        EXPECT_EQ (fills[1].bounds(), juce::Rectangle<float> (4.0f, 4.0f, 192.0f, 1.0f)) << s;
        EXPECT_EQ (fills[1].colour(), juce::Colour (0x20000000));
        EXPECT_EQ (fills[2].bounds(), juce::Rectangle<float> (4.0f, 5.0f, 192.0f, 1.0f)) << s;
        EXPECT_EQ (fills[2].colour(), juce::Colour (0x10ffffff));
    }
}

// A ticked item's only fill is the tick. It must lie inside the icon area and be centred on it,
// and it must span that area's full height or full width, so it is fitted to the area keeping its
// shape.
TEST_F (ContextMenuLook, TickFillsTheIconAreaInsetByTheScaledFour)
{
    for (const auto s : scales)
    {
        look.scale = s;
        const auto fills = fillsOf (item ({ 0, 0, 200, 24 }, false, true, false, true, false, "Link A and B"));
        ASSERT_EQ (fills.size(), 1u) << s;

        // r = (1, 1, 198, 22); icon strip 27 wide; reduced by 4, 5 or 6 on every side
        const auto inset = (float) scaledSize (4, s);
        // At 1.25 the inset is 5, so the icon area is (6, 6, 17, 12), and the tick must touch
        // either its 12 px height or its 17 px width.
        const juce::Rectangle<float> iconArea (1.0f + inset, 1.0f + inset, 27.0f - 2 * inset, 22.0f - 2 * inset);
        const auto tick = fills[0].bounds();
        EXPECT_TRUE (iconArea.expanded (0.01f).contains (tick)) << s << " " << tick.toString();
        EXPECT_NEAR (tick.getCentreX(), iconArea.getCentreX(), 0.01f);
        EXPECT_NEAR (tick.getCentreY(), iconArea.getCentreY(), 0.01f);
        EXPECT_TRUE (juce::approximatelyEqual (tick.getHeight(), iconArea.getHeight())
                     || juce::approximatelyEqual (tick.getWidth(), iconArea.getWidth())) << s;
    }
}

TEST_F (ContextMenuLook, ItemSizesFollowTheStandardHeightAndScale)
{
    // Each row gives the scale, the standard height passed in, whether the item is a separator,
    // the height expected back, and the font height the width is built from.
    struct Case { float scale; int standard; bool separator; int height; float fontHeight; };
    const Case cases[] =
    {
        { 1.0f, 0, true, 10, 0 }, { 1.5f, 0, true, 10, 0 }, { 1.25f, 22, true, 11, 0 },
        { 1.0f, 0, false, 21, 14.0f }, { 1.25f, 0, false, 26, 17.5f }, { 1.5f, 0, false, 32, 21.0f },
        // a standard height of 20 at 1.25 limits the font to 20 / 1.3: 23 high instead of 26
        { 1.25f, 20, false, 23, 20.0f / 1.3f }, { 1.0f, 30, false, 21, 14.0f },
    };

    for (const auto& c : cases)
    {
        look.scale = c.scale;
        int w = 0, h = 0;
        // A text item's width is the rounded-up width of its text in the regular font, plus twice
        // the item height. At 1.0 that is ceil(text width at 14) + 42. A separator's width is
        // always 50.
        look.getIdealPopupMenuItemSize ("Paste state", c.separator, c.standard, w, h);
        EXPECT_EQ (h, c.height) << c.scale << " " << c.standard;

        if (c.separator)
            EXPECT_EQ (w, 50);
        else
            EXPECT_EQ (w, (int) std::ceil (SharedFonts::getRegularFont (c.fontHeight).getStringWidthFloat ("Paste state")) + 2 * c.height);
    }
}

// The item is 20 high at 1.5. The text font is capped at 20 / 1.3, about 15.38, instead of
// following the scale. The shortcut is 0.75 of that, about 11.54, and squeezed horizontally to
// 0.95.
TEST_F (ContextMenuLook, ItemTextFontIsLimitedByTheItemHeightAndTheShortcutIsSmaller)
{
    look.scale = 1.5f;
    const auto runs = textRunsOf (item ({ 0, 0, 300, 20 }, false, true, false, false, false, "Undo", "Ctrl+Z"));
    ASSERT_EQ (runs.size(), 2u);
    EXPECT_FLOAT_EQ (runs[0].font.getHeight(), 20.0f / 1.3f);
    EXPECT_FLOAT_EQ (runs[1].font.getHeight(), 0.75f * 20.0f / 1.3f);
    EXPECT_FLOAT_EQ (runs[1].font.getHorizontalScale(), 0.95f);
    // text after the icon strip (1 + min (298, 18 * 5 / 4) = 23); the shortcut ends 3 + 1 before the right edge
    EXPECT_NEAR (runs[0].origins[0].x, 23.0f, 0.01f);
    EXPECT_LT (runs[1].origins.back().x, 296.0f);
    EXPECT_GT (runs[1].origins[0].x, 200.0f);
}

// An inactive item with a sub-menu is checked. Its only fill is the arrow, and both the arrow and
// every glyph are drawn at opacity 0.3.
TEST_F (ContextMenuLook, SubMenuTriangleAndInactiveOpacity)
{
    const auto drawn = item ({ 0, 0, 200, 24 }, false, false, false, false, true, "Presets");
    const auto fills = fillsOf (drawn);
    ASSERT_EQ (fills.size(), 1u);
    // arrow height 0.6 x the ascent of Regular 14, at the right edge of r (1..199), centred on 12
    const auto arrowH = 0.6f * SharedFonts::getRegularFont (14.0f).getAscent();
    const auto triangle = fills[0].bounds();
    EXPECT_NEAR (triangle.getX(), (float) (199 - (int) arrowH), 0.01f);
    EXPECT_NEAR (triangle.getWidth(), 0.6f * arrowH, 0.01f);
    EXPECT_NEAR (triangle.getHeight(), arrowH, 0.01f);
    EXPECT_NEAR (triangle.getCentreY(), 12.0f, 0.01f);
    EXPECT_NEAR (fills[0].fill.getOpacity(), 0.3f, 0.005f);

    for (auto& glyph : drawn.callsOf (DrawCall::Kind::glyph))
        EXPECT_NEAR (glyph.fill.getOpacity(), 0.3f, 0.005f);   // the glyph cache keeps it in 8 bits
}

// Each of these methods must leave the recording empty, with not even a state save.
TEST_F (ContextMenuLook, ComboBoxesLabelsAndButtonBodiesShowNothing)
{
    juce::ComboBox box;
    box.setSize (100, 20);
    juce::Label label ({}, "Name");
    label.setSize (100, 20);
    juce::TextButton button ("OK");
    button.setSize (60, 20);

    const auto drawn = record (100, 20, [&] (juce::Graphics& g)
    {
        look.drawComboBox (g, 100, 20, false, 80, 0, 20, 20, box);
        look.drawLabel (g, label);
        look.drawButtonBackground (g, button, juce::Colours::red, true, true);
        look.drawTickBox (g, button, 0, 0, 15, 15, true, true, true, true);
    });
    EXPECT_TRUE (drawn.calls.empty());
}

TEST_F (ContextMenuLook, ButtonTextMovesWithTheConnectedEdges)
{
    juce::TextButton button ("OK");
    button.setSize (100, 30);
    // Two runs come back: the offset copy first, then the text itself. The x of the text's first
    // glyph is returned.
    auto firstGlyphX = [&] (int connected)
    {
        button.setConnectedEdges (connected);
        const auto runs = textRunsOf (record (110, 40, [&] (juce::Graphics& g) { look.drawButtonText (g, button, false, false); }));
        EXPECT_EQ (runs.size(), 2u);
        EXPECT_EQ (runs[0].origins[0], runs[1].origins[0].translated (1.0f, 1.0f));   // engraved right and down
        return runs.back().origins[0].x;
    };

    // font 14: fontH 8, corner 15; free edges inset 8, connected ones 2 + 15 / 4 = 5
    const auto free = firstGlyphX (0);
    // A connected edge is inset 5 instead of 8, so the text area grows 3 px on that side. The
    // centred text then moves half of that: 1.5 px left for a left connection, 1.5 px right for a
    // right one.
    EXPECT_NEAR (firstGlyphX (juce::Button::ConnectedOnLeft) - free, -1.5f, 0.01f);
    EXPECT_NEAR (firstGlyphX (juce::Button::ConnectedOnRight) - free, 1.5f, 0.01f);
}

// The long tip must wrap to at most 200 px wide, on two or more lines.
TEST_F (ContextMenuLook, TooltipIsCentredWithinTwoHundredAndPlacedBesideThePosition)
{
    const juce::String tip ("Copies the whole state of this instance to the clipboard as text");
    const auto layout = look.layoutTooltipText (tip, juce::Colours::black);
    EXPECT_LE (layout.getWidth(), 200.0f);
    EXPECT_GE (layout.getNumLines(), 2);

    look.scale = 1.25f;
    // At 1.25 the box starts 12 px right of and below the position, (100, 100) becoming (112,
    // 112). It is the layout's size plus 6, truncated.
    const auto bounds = look.getTooltipBounds (tip, { 100, 100 }, { 0, 0, 1000, 800 });
    EXPECT_EQ (bounds, juce::Rectangle<int> (112, 112, (int) (layout.getWidth() + 6.0f), (int) (layout.getHeight() + 6.0f)));
    const juce::Rectangle<int> small (0, 0, 150, 60);
    // Near the lower-right corner of a 150 by 60 parent, the box must be moved back inside it.
    EXPECT_TRUE (small.contains (look.getTooltipBounds (tip, { 140, 50 }, small)));
}
