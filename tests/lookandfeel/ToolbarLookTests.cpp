/*
 * Tests the toolbar look-and-feels (plain, Symbol, AB and BA) by recording what they draw and
 * checking the path fills, glyph runs and canvas pixels. A button body is three gradient fills
 * (rim, face, inner) whose brightness is derived from the base colour. Text is drawn twice: a dark
 * engraving one pixel down and to the right, then the label itself. textRunsOf groups glyphs by
 * colour and height, which separates those two passes. Further tests cover icon glyph heights, the
 * AB/BA letter offsets, popup menu separators and item sizes that grow with scale, and tooltip
 * placement.
 */
#include "RecordingContext.h"
#include "TextRuns.h"

#include "lookandfeel/IconFont.h"
#include "lookandfeel/LookAndFeelToolbar.h"
#include "lookandfeel/SharedFonts.h"

#include <gtest/gtest.h>

using quelmont::LookAndFeelToolbar;
using quelmont::LookAndFeelToolbarAB;
using quelmont::LookAndFeelToolbarBA;
using quelmont::LookAndFeelToolbarSymbol;
using quelmont::SharedFonts;
using quelmont::testing::DrawCall;
using quelmont::testing::Recording;
using quelmont::testing::fillsOf;
using quelmont::testing::record;
using quelmont::testing::scaledSize;
using quelmont::testing::textRunsOf;

namespace
{
    // Holds one instance of each look per test, with JUCE's GUI subsystem live for fonts and
    // components.
    class ToolbarLook : public ::testing::Test
    {
    protected:
        const juce::ScopedJuceInitialiser_GUI juce;
        LookAndFeelToolbar toolbar;
        LookAndFeelToolbarSymbol symbol;
        LookAndFeelToolbarAB ab;
        LookAndFeelToolbarBA ba;

        /** A toggle drawn by a look that is also its own look, so its colours come from it. */
        static Recording toggle (LookAndFeelToolbar& look, juce::ToggleButton& button, bool down)
        {
            // The button must use the same look so that findColour on it returns this look's
            // colours. It is set back to null afterwards so the button no longer points at the
            // look.
            button.setLookAndFeel (&look);
            // The canvas is 4 pixels larger than the button in each dimension.
            auto drawn = record (button.getWidth() + 4, button.getHeight() + 4, [&] (juce::Graphics& g)
            {
                look.drawToggleButton (g, button, false, down);
            });
            button.setLookAndFeel (nullptr);
            return drawn;
        }

        /** The top colour of the face gradient: the second of the body's three layers. */
        static juce::Colour faceTop (const Recording& r)
        {
            const auto fills = fillsOf (r);
            EXPECT_GE (fills.size(), 3u);
            // If the second fill is missing or is not a gradient, this returns a default
            // transparent colour. The brightness checks then fail instead of crashing.
            return fills.size() >= 3 && fills[1].fill.isGradient() ? fills[1].fill.gradient->getColourAtPosition (0.0)
                                                                   : juce::Colour();
        }
    };

    // Turns a code point such as 0xf128 into a one-character button label.
    juce::String glyph (int c)     { return juce::String::charToString ((juce::juce_wchar) c); }
}

TEST_F (ToolbarLook, TellingColourRows)
{
    struct Row { int id; juce::uint32 argb; };
    const Row rows[] = { { juce::TextButton::buttonColourId, 0xff666666 }, { juce::TextButton::textColourOffId, 0xffffffff },
                         { juce::TextEditor::focusedOutlineColourId, 0xff666666 }, { juce::PopupMenu::backgroundColourId, 0xff323232 },
                         { juce::PopupMenu::highlightedBackgroundColourId, 0x99222222 }, { juce::ComboBox::arrowColourId, 0x99000000 },
                         { juce::TooltipWindow::outlineColourId, 0x4c000000 } };

    for (const auto& row : rows)
        EXPECT_EQ (toolbar.findColour (row.id).getARGB(), row.argb) << std::hex << row.id;
}

//==============================================================================
TEST_F (ToolbarLook, ButtonBodyShadesAndLayers)
{
    const juce::Colour grey (0xff666666);
    // A 60 x 24 body in a grey whose brightness is 0.4 (0x66 / 0xff).
    const auto drawn = record (64, 28, [&] (juce::Graphics& g) { toolbar.drawButtonShape (g, 0, 0, 60, 24, false, true, grey); });
    const auto fills = fillsOf (drawn);
    ASSERT_EQ (fills.size(), 3u);

    // Each layer's gradient runs top to bottom. Its end colours have the base brightness 0.4
    // multiplied by from and to, so the face goes from 0.4 down to 0.28.
    struct Layer { juce::Rectangle<float> area; float top, bottom, from, to; };
    // rim, face, inner: areas, gradient ends and brightness factors
    const Layer layers[] = { { { 1, 1, 58, 23 }, 1, 23, 0.52f, 0.24f },
                             { { 1, 1, 56, 22 }, 1, 21, 1.0f, 0.70f },
                             { { 2, 2, 56, 21 }, 2, 21, 0.64f, 0.32f } };

    for (size_t i = 0; i < 3; ++i)
    {
        ASSERT_TRUE (fills[i].fill.isGradient());
        const auto& gradient = *fills[i].fill.gradient;
        EXPECT_EQ (fills[i].bounds(), layers[i].area) << i;
        EXPECT_FLOAT_EQ (gradient.point1.y, layers[i].top) << i;
        EXPECT_FLOAT_EQ (gradient.point2.y, layers[i].bottom) << i;
        EXPECT_NEAR (gradient.getColourAtPosition (0.0).getBrightness(), 0.4f * layers[i].from, 0.01f) << i;
        EXPECT_NEAR (gradient.getColourAtPosition (1.0).getBrightness(), 0.4f * layers[i].to, 0.01f) << i;
    }
}

TEST_F (ToolbarLook, ToggledOnLooksPressedOnlyForThePlainToolbarLook)
{
    const auto released = 0.4f, pressed = 0.4f * 0.7f;   // face-top brightness of 0xff666666

    struct Case { LookAndFeelToolbar* look; const char* name; bool on, down; float face; };
    // Only the plain toolbar look shows a toggled-on, not-held button as pressed. Symbol, AB and
    // BA draw it released unless the mouse is down.
    const Case cases[] =
    {
        { &toolbar, "toolbar", false, false, released }, { &toolbar, "toolbar", true, false, pressed },
        { &toolbar, "toolbar", false, true, pressed },
        { &symbol, "symbol", true, false, released }, { &symbol, "symbol", false, true, pressed },
        { &ab, "AB", true, false, released }, { &ab, "AB", false, true, pressed },
        { &ba, "BA", true, false, released },
    };

    for (const auto& c : cases)
    {
        // The Symbol look gets an icon code point as its label; the others get plain text.
        juce::ToggleButton button (c.look == &symbol ? glyph (0xf128) : juce::String ("Bypass"));
        button.setSize (40, 24);
        button.setToggleState (c.on, juce::dontSendNotification);
        EXPECT_NEAR (faceTop (toggle (*c.look, button, c.down)).getBrightness(), c.face, 0.01f) << c.name << c.on << c.down;
    }
}

TEST_F (ToolbarLook, DisabledToggleIsDimmedThreeTimes)
{
    juce::Component parent;
    juce::ToggleButton button ("Bypass");
    parent.addAndMakeVisible (button);
    button.setSize (60, 24);

    const auto enabled = toggle (toolbar, button, false);
    // Disabling the parent also disables the child button, which is what the look reads as
    // disabled.
    parent.setEnabled (false);
    const auto disabled = toggle (toolbar, button, false);

    // the body: half as bright, the rim's top at half alpha
    const auto rimOn = fillsOf (enabled)[0].fill.gradient->getColourAtPosition (0.0);
    const auto rimOff = fillsOf (disabled)[0].fill.gradient->getColourAtPosition (0.0);
    // The rim keeps its brightness but its top colour drops to alpha 128. The face, by contrast,
    // halves in brightness.
    EXPECT_EQ (rimOff.getAlpha(), 128);
    EXPECT_NEAR (rimOff.getBrightness(), rimOn.getBrightness(), 0.01f);
    EXPECT_NEAR (faceTop (disabled).getBrightness(), 0.5f * faceTop (enabled).getBrightness(), 0.01f);

    // the text: half its alpha
    const auto runs = textRunsOf (disabled);
    // Shadow run, then label run. The shadow keeps its usual colour, and the white label halves
    // its alpha.
    ASSERT_EQ (runs.size(), 2u);
    EXPECT_EQ (runs[0].colour, juce::Colour (0x55000000));
    EXPECT_EQ (runs[1].colour, juce::Colours::white.withMultipliedAlpha (0.5f));

    // and the whole button at half opacity: the opaque face comes out half transparent
    EXPECT_EQ (enabled.canvas.getPixelAt (30, 20).getAlpha(), 255);
    // Pixel (30, 20) lies inside the opaque face. Drawn at half opacity, the whole button comes
    // out near alpha 128, which is the third dimming after body colours and text alpha.
    EXPECT_NEAR (disabled.canvas.getPixelAt (30, 20).getAlpha(), 128, 1);
}

TEST_F (ToolbarLook, EngravedTextIsOnePixelRightAndBelow)
{
    juce::TextButton button ("Presets");
    button.setSize (80, 24);
    button.setLookAndFeel (&toolbar);
    const auto runs = textRunsOf (record (84, 28, [&] (juce::Graphics& g) { toolbar.drawButtonText (g, button, false, false); }));
    button.setLookAndFeel (nullptr);

    ASSERT_EQ (runs.size(), 2u);
    EXPECT_EQ (runs[0].colour, juce::Colour (0x55000000));
    EXPECT_EQ (runs[1].colour, juce::Colours::white);
    // The engraving run is drawn first and sits exactly one pixel right of and below the white
    // text.
    EXPECT_EQ (runs[0].origins[0], runs[1].origins[0].translated (1.0f, 1.0f));
}

//==============================================================================
TEST_F (ToolbarLook, SymbolGlyphSizes)
{
    struct Case { int codePoint; float height; };
    // Icon heights at scale 1. Each is multiplied by the look's scale, so 12.4 at 1.25 gives 15.5.
    const Case cases[] = { { 0xf060, 10.0f }, { 0xf061, 10.0f }, { 0xf0d8, 10.0f }, { 0xf004, 10.0f },
                           { 0xf27e, 13.0f }, { 0xf128, 12.4f }, { 0xf013, 12.4f }, { 0xf0d7, 12.4f } };

    for (const auto s : { 1.0f, 1.25f, 1.5f })
        for (const auto& c : cases)
        {
            symbol.scale = s;
            juce::ToggleButton button (glyph (c.codePoint));
            button.setSize (30, 24);
            const auto runs = textRunsOf (toggle (symbol, button, false));
            ASSERT_EQ (runs.size(), 2u);
            // The first run is the icon's shadow in its own colour. The second is the glyph
            // itself, in the icon typeface.
            EXPECT_EQ (runs[0].colour, juce::Colour (0x99000000));
            EXPECT_FLOAT_EQ (runs[1].font.getHeight(), c.height * s) << std::hex << c.codePoint << " at " << s;
            EXPECT_EQ (runs[1].font.getTypefacePtr(), quelmont::getIconTypeface());
        }
}

TEST_F (ToolbarLook, StateLettersStandEitherSideOfTheCentre)
{
    // k is how far each letter is moved from its centred position: 5, 6 and 8 pixels at scales 1,
    // 1.25 and 1.5.
    struct Case { float scale; int k; };

    for (const auto c : { Case { 1.0f, 5 }, Case { 1.25f, 6 }, Case { 1.5f, 8 } })
    {
        ab.scale = ba.scale = c.scale;
        juce::ToggleButton button ("State A");
        button.setSize (50, 24);
        const auto inset = 4;   // min (4, roundToInt (0.3 x 24))

        // where JUCE centres each letter in the button's text area, unshifted
        const auto font = SharedFonts::getRegularFont (14.0f * c.scale);
        auto centred = [&] (const juce::String& letter)
        {
            juce::GlyphArrangement glyphs;
            // The reference text area starts at x 1, y 4 and measures 48 x 16. That is the 50 x 24
            // button less 1 pixel each side and the 4-pixel inset top and bottom.
            glyphs.addFittedText (font, letter, 1.0f, (float) inset, 48.0f, 16.0f, juce::Justification::centred, 2, 0.0f);
            return glyphs.getGlyph (0).getLeft();
        };

        for (auto* look : { static_cast<LookAndFeelToolbar*> (&ab), static_cast<LookAndFeelToolbar*> (&ba) })
        {
            const auto runs = textRunsOf (toggle (*look, button, false));
            ASSERT_EQ (runs.size(), 4u);   // shadow A, A, shadow B, B
            // A moves left by k, and B moves right by k, from where plain centring would place
            // them.
            EXPECT_NEAR (runs[1].origins[0].x, centred ("A") - (float) c.k, 0.01f) << c.scale;
            EXPECT_NEAR (runs[3].origins[0].x, centred ("B") + (float) c.k, 0.01f) << c.scale;
            EXPECT_EQ (runs[0].origins[0], runs[1].origins[0].translated (1.0f, 1.0f));

            // With the button off, the emphasised letter is fully opaque and the other has alpha
            // 0x7f. AB emphasises A, and BA emphasises B.
            const auto emphasisedA = look == &ab;
            EXPECT_EQ (runs[1].colour.getAlpha(), emphasisedA ? 0xff : 0x7f);
            EXPECT_EQ (runs[3].colour.getAlpha(), emphasisedA ? 0x7f : 0xff);
        }
    }
}

//==============================================================================
TEST_F (ToolbarLook, PopupMenuSeparatorsInsetByTheScaledFifteen)
{
    for (const auto s : { 1.0f, 1.25f, 1.5f })
    {
        toolbar.scale = s;
        const auto fills = record (200, 12, [&] (juce::Graphics& g)
        {
            toolbar.drawPopupMenuItem (g, { 0, 0, 200, 10 }, true, true, false, false, false, {}, {}, nullptr, nullptr);
        }).callsOf (DrawCall::Kind::rectangle);

        // scaledSize truncates (15 + 0.5) x s, so 15.5, 19.375 and 23.25 become 15, 19 and 23.
        const auto inset = (float) scaledSize (15, s);   // 15, 19, 23
        ASSERT_EQ (fills.size(), 2u);
        // The separator is two one-pixel rectangles: a dark line at y 4, inset on both sides, then
        // a light one whose colour alone is checked.
        EXPECT_EQ (fills[0].bounds(), juce::Rectangle<float> (inset, 4.0f, 200.0f - 2 * inset, 1.0f)) << s;
        EXPECT_EQ (fills[0].colour(), juce::Colour (0x33000000));
        EXPECT_EQ (fills[1].colour(), juce::Colour (0x22ffffff));
    }
}

TEST_F (ToolbarLook, PopupItemsSizesAndInactiveOpacity)
{
    for (const auto s : { 1.0f, 1.25f, 1.5f })
    {
        toolbar.scale = s;
        int w = 0, h = 0;
        toolbar.getIdealPopupMenuItemSize ({}, false, 17, w, h);   // the standard height is ignored
        // Items are 21 x s high, rounded, and twice as wide as they are high, whatever standard
        // height is passed; at 1.25 that gives 52 x 26. Separators are a fixed 50 x 10.
        EXPECT_EQ (h, juce::roundToInt (21.0f * s));
        EXPECT_EQ (w, 2 * h);
        toolbar.getIdealPopupMenuItemSize ({}, true, 0, w, h);
        EXPECT_EQ (w, 50);
        EXPECT_EQ (h, 10);
    }

    // The scale is still 1.5 from the loop above, so the shortcut's font height is 11 x 1.5 =
    // 16.5.
    const auto drawn = record (200, 24, [&] (juce::Graphics& g)
    {
        toolbar.drawPopupMenuItem (g, { 0, 0, 200, 24 }, false, false, false, false, false, "Factory", "F1", nullptr, nullptr);
    });

    const auto runs = textRunsOf (drawn);
    ASSERT_EQ (runs.size(), 2u);
    EXPECT_FLOAT_EQ (runs[1].font.getHeight(), 11.0f * 1.5f);   // shortcut in Regular 11 x s

    // An inactive item draws every one of its glyphs at opacity 0.3.
    for (auto& g : drawn.callsOf (DrawCall::Kind::glyph))
        EXPECT_NEAR (g.fill.getOpacity(), 0.3f, 0.005f);
}

TEST_F (ToolbarLook, ComboBoxHandsItsMenuColourToTheLook)
{
    juce::ComboBox box;
    box.setSize (120, 22);
    box.setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff102030));
    // Drawing the box copies its popup background colour into the look's own colour table.
    record (120, 22, [&] (juce::Graphics& g) { toolbar.drawComboBox (g, 120, 22, false, 100, 0, 20, 22, box); });
    EXPECT_EQ (toolbar.findColour (juce::PopupMenu::backgroundColourId), juce::Colour (0xff102030));
}

//==============================================================================
TEST_F (ToolbarLook, TooltipBesideTheMouseAndInsideTheArea)
{
    toolbar.scale = 1.25f;
    const juce::String tip ("Undo the last change");
    const auto layout = toolbar.layoutTooltipText (tip, juce::Colours::black);
    const juce::Rectangle<int> area (0, 0, 734, 308);

    // 12 right of and below the mouse; 20 wider and 10 higher than the text
    const auto bounds = toolbar.getTooltipBounds (tip, { 100, 50 }, area);
    EXPECT_EQ (bounds, juce::Rectangle<int> (112, 62, 20 + (int) layout.getWidth(), 10 + (int) layout.getHeight()));

    // near the editor's right and bottom edges it moves back in
    for (const auto position : { juce::Point<int> (730, 40), juce::Point<int> (300, 305), juce::Point<int> (733, 307) })
    {
        // Positions near the right edge, the bottom edge and the corner of the 734 x 308 area must
        // be pulled back inside without shrinking the tip.
        const auto clamped = toolbar.getTooltipBounds (tip, position, area);
        EXPECT_TRUE (area.contains (clamped)) << clamped.toString();
        EXPECT_EQ (clamped.getWidth(), bounds.getWidth());
    }

    // long tips wrap within 360.5 x s
    const auto longLayout = toolbar.layoutTooltipText (juce::String::repeatedString ("Wraps ", 40), juce::Colours::black);
    // 360.5 x 1.25 is about 450.6, so a wrapped layout stays within 450.
    EXPECT_LE (longLayout.getWidth(), 450.0f);
    EXPECT_GT (longLayout.getNumLines(), 1);
}
