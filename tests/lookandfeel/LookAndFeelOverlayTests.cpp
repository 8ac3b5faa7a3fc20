/*
 * Checks LookAndFeelOverlay by drawing through record(), which returns a Recording of the draw
 * calls together with a rendered canvas. fillsOf and textRunsOf reduce that recording to its fill
 * calls and to runs of same-coloured glyphs. The fixture keeps one look per test. Tests that
 * depend on size set look.scale before drawing, because the geometry and font heights they expect
 * are multiples of it. The cases cover the colour table, the layered plate that buttons and tick
 * boxes are built from, engraved button text, popup and toggle sizing, tooltip layout, the title
 * bar, labels, fonts, and the lifetime of the shared default look.
 */
#include "RecordingContext.h"
#include "TextRuns.h"

#include "lookandfeel/LookAndFeelOverlay.h"
#include "lookandfeel/SharedFonts.h"
#include "lookandfeel/SharedOverlayLook.h"

#include <gtest/gtest.h>

using quelmont::LookAndFeelOverlay;
using quelmont::SharedFonts;
using quelmont::SharedOverlayLook;
using quelmont::testing::DrawCall;
using quelmont::testing::Recording;
using quelmont::testing::fillsOf;
using quelmont::testing::record;
using quelmont::testing::scaledSize;
using quelmont::testing::textRunsOf;

namespace
{
    class OverlayLookAndFeel : public ::testing::Test
    {
    protected:
        // Declared before look so JUCE's GUI support is set up before the look is constructed and
        // shut down only after it is destroyed; members are built in declaration order.
        const juce::ScopedJuceInitialiser_GUI juce;
        LookAndFeelOverlay look;

        // Draws one plate on a canvas just large enough for it plus a 4-pixel margin, truncating
        // the far edge first: a plate at (10, 30) of 50 x 22 gets a 64 x 56 canvas.
        Recording plate (float x, float y, float w, float h, bool highlighted, bool down, bool enabled)
        {
            return record ((int) (x + w) + 4, (int) (y + h) + 4, [&] (juce::Graphics& g)
            {
                look.drawPlate (g, x, y, w, h, highlighted, down, enabled);
            });
        }
    };

    // Scales looped over by the sizing and tooltip tests; each iteration sets look.scale itself,
    // so no state carries from one scale to the next.
    const float scales[] = { 1.0f, 1.25f, 1.5f };
}

// Each row pairs a colour id with the exact ARGB the look must return for it; the id is printed in
// hex on failure to name the failing row.
TEST_F (OverlayLookAndFeel, TellingColourRows)
{
    struct Row { int id; juce::uint32 argb; };
    const Row rows[] = { { 0x1000100, 0xff111111 }, { 0x1000102, 0xff111111 }, { 0x1000200, 0xfff2f2f2 },
                         { 0x1000207, 0x30000000 }, { 0x1000700, 0xff383838 }, { 0x1000900, 0x99222222 },
                         { 0x1001800, 0xffededed }, { 0x1001820, 0xffffffff }, { 0x1001c10, 0x4c000000 } };

    for (const auto& row : rows)
        EXPECT_EQ (look.findColour (row.id).getARGB(), row.argb) << std::hex << row.id;
}

//==============================================================================
TEST_F (OverlayLookAndFeel, PressedPlateIsOnePixelTallerWithoutTheSecondShadow)
{
    // The pressed plate differs from the raised one only by dropping the offset shadow and by each
    // remaining layer being one pixel taller.
    look.scale = 1.25f;
    const auto up = fillsOf (plate (0, 0, 60, 24, false, false, true));
    const auto down = fillsOf (plate (0, 0, 60, 24, false, true, true));

    // up: shadow, offset shadow, white rim, face; down: shadow, rim, face
    ASSERT_EQ (up.size(), 4u);
    ASSERT_EQ (down.size(), 3u);
    // Raised layers are shadow 23, rim 21 and face 19, each two pixels shorter than the one below
    // from the rim on; pressed layers are 24, 22 and 20.
    EXPECT_FLOAT_EQ (up[0].bounds().getHeight(), 23.0f);
    EXPECT_FLOAT_EQ (down[0].bounds().getHeight(), 24.0f);
    EXPECT_FLOAT_EQ (up[1].bounds().getY(), 0.5f);
    EXPECT_FLOAT_EQ (up[2].bounds().getHeight(), 21.0f);
    EXPECT_FLOAT_EQ (down[1].bounds().getHeight(), 22.0f);
    EXPECT_FLOAT_EQ (up.back().bounds().getHeight(), 19.0f);
    EXPECT_FLOAT_EQ (down.back().bounds().getHeight(), 20.0f);

    // The two vectors differ in length, so the white rim is found by counting back from the face,
    // which is last in both.
    for (auto* fills : { &up, &down })
    {
        EXPECT_EQ ((*fills)[0].colour(), juce::Colour (0x33000000));
        EXPECT_EQ ((*fills)[fills->size() - 2].colour(), juce::Colours::white);
    }
}

// Pressed wins over highlighted: both pressed rows expect the same pair of colours.
TEST_F (OverlayLookAndFeel, PlateFaceGradientByStateInContextCoordinates)
{
    struct Case { bool highlighted, down; juce::uint32 top, bottom; };

    for (const auto c : { Case { false, false, 0xffeaeaea, 0xffdddddd }, Case { true, false, 0xfff9f9f9, 0xffebebeb },
                          Case { false, true, 0xffe7e7e7, 0xffd9d9d9 }, Case { true, true, 0xffe7e7e7, 0xffd9d9d9 } })
    {
        // a plate at (10, 30): the gradient still runs from y 2 to y height - 4
        const auto face = fillsOf (plate (10, 30, 50, 22, c.highlighted, c.down, true)).back();
        ASSERT_TRUE (face.fill.isGradient());
        const auto& gradient = *face.fill.gradient;
        EXPECT_EQ (gradient.getColourAtPosition (0.0).getARGB(), c.top);
        EXPECT_EQ (gradient.getColourAtPosition (1.0).getARGB(), c.bottom);
        // The gradient ends stay at y 2 and 22 - 4 = 18 although the plate is drawn at y 30, while
        // the face's bounds move by the plate's origin plus its 2-pixel inset, (10 + 2, 30 + 2).
        EXPECT_FLOAT_EQ (gradient.point1.y, 2.0f);
        EXPECT_FLOAT_EQ (gradient.point2.y, 18.0f);
        EXPECT_FLOAT_EQ (face.bounds().getX(), 12.0f);
        EXPECT_FLOAT_EQ (face.bounds().getY(), 32.0f);
    }
}

// Compares every pixel of the same highlighted plate drawn enabled and disabled. The disabled
// alpha must be half the enabled one within one step, and where the enabled pixel is fully opaque
// its red must stay within 2, so only opacity changes.
TEST_F (OverlayLookAndFeel, DisabledPlateIsDrawnAtHalfOpacity)
{
    const auto enabled = plate (0, 0, 40, 20, true, false, true).canvas;
    const auto disabled = plate (0, 0, 40, 20, true, false, false).canvas;
    // The canvas is 44 x 24, 1056 pixels, and more than 500 of them must be fully opaque for the
    // colour comparison to count.
    int opaque = 0;

    for (int y = 0; y < enabled.getHeight(); ++y)
        for (int x = 0; x < enabled.getWidth(); ++x)
        {
            const auto a = enabled.getPixelAt (x, y), b = disabled.getPixelAt (x, y);
            ASSERT_NEAR ((int) b.getAlpha(), (int) a.getAlpha() / 2.0, 1.0) << x << "," << y;

            if (a.getAlpha() == 255)
            {
                ++opaque;
                EXPECT_NEAR (b.getRed(), a.getRed(), 2) << x << "," << y;
            }
        }

    EXPECT_GT (opaque, 500);   // the face itself, not only its edges
}

// For plates too small for their insets, each drawn part must start no further left or up than the
// origin (5, 5) plus its inset: raised parts 0, 0.5, 1 and 2, pressed parts 0, 1 and 2. A 1 x 1
// raised face must start at 7 or later, or be empty. Parts with empty bounds and empty path are
// skipped, and the index stops at the shorter list, since a tiny plate may emit fewer fills.
TEST_F (OverlayLookAndFeel, TinyPlatesShrinkToNothingInsteadOfTurningInside)
{
    struct Size { float w, h; };

    for (const auto s : { Size { 3, 4 }, Size { 1, 1 }, Size { 0, 0 }, Size { 4, 5 } })
        for (const bool down : { false, true })
        {
            const auto fills = fillsOf (plate (5, 5, s.w, s.h, false, down, true));
            // every part starts at its own inset corner and extends right and down from it
            const std::vector<float> insets = down ? std::vector<float> { 0, 1, 2 } : std::vector<float> { 0, 0.5f, 1, 2 };

            for (size_t i = 0; i < fills.size() && i < insets.size(); ++i)
            {
                const auto bounds = fills[i].bounds();

                if (bounds.isEmpty() && fills[i].path.isEmpty())
                    continue;

                // The 1e-4 slack absorbs float round-off on the half-pixel inset.
                EXPECT_GE (bounds.getX(), 5.0f + insets[i] - 1.0e-4f) << s.w << "x" << s.h << " part " << i;
                EXPECT_GE (bounds.getY(), 5.0f + insets[i] - 1.0e-4f) << s.w << "x" << s.h << " part " << i;
            }
        }
}

//==============================================================================
TEST_F (OverlayLookAndFeel, ButtonTextIsEngravedAndHalfAlphaWhenDisabled)
{
    // The button sits in a parent so that disabling the parent disables it too; JUCE's isEnabled
    // also consults parents.
    juce::Component parent;
    juce::TextButton button ("Save");
    parent.addAndMakeVisible (button);
    button.setSize (80, 26);
    button.setColour (juce::TextButton::textColourOffId, juce::Colour (0xff204060));

    for (const bool enabled : { true, false })
    {
        parent.setEnabled (enabled);
        // Each call draws two runs: a white copy one pixel below, then the text in its own colour.
        // Drawing pressed moves the text down one pixel, and a disabled button halves the text
        // alpha while the white copy stays full white.
        const auto up = textRunsOf (record (90, 30, [&] (juce::Graphics& g) { look.drawButtonText (g, button, false, false); }));
        const auto down = textRunsOf (record (90, 30, [&] (juce::Graphics& g) { look.drawButtonText (g, button, false, true); }));
        ASSERT_EQ (up.size(), 2u);
        ASSERT_EQ (down.size(), 2u);
        EXPECT_EQ (up[0].colour, juce::Colours::white);
        EXPECT_EQ (up[1].colour, enabled ? juce::Colour (0xff204060) : juce::Colour (0xff204060).withMultipliedAlpha (0.5f));
        EXPECT_EQ (up[0].origins[0], up[1].origins[0].translated (0.0f, 1.0f));
        EXPECT_EQ (down[1].origins[0], up[1].origins[0].translated (0.0f, 1.0f));
        // The text font height is 14 here; this test sets no scale.
        EXPECT_FLOAT_EQ (up[1].font.getHeight(), 14.0f);
    }
}

// Even with highlighted passed as false, the tick box face takes the highlighted top colour
// 0xfff9f9f9, or 0xffe7e7e7 when pressed; these are the same colours the plate table above
// expects.
TEST_F (OverlayLookAndFeel, ToggleTickBoxShowsTheHighlightedFaceUnlessPressed)
{
    juce::ToggleButton toggle ("Check for updates");
    toggle.setSize (180, 22);

    for (const bool down : { false, true })
    {
        const auto drawn = record (200, 30, [&] (juce::Graphics& g) { look.drawToggleButton (g, toggle, false, down); });
        const auto fills = fillsOf (drawn);
        ASSERT_EQ (fills.size(), 4u);   // two shadows, white ring, face; not ticked
        ASSERT_TRUE (fills[3].fill.isGradient());
        EXPECT_EQ (fills[3].fill.gradient->getColourAtPosition (0.0).getARGB(), down ? 0xffe7e7e7 : 0xfff9f9f9);
    }

    // Ticking adds two fills after the plate's four, the last being the black dot.
    toggle.setToggleState (true, juce::dontSendNotification);
    const auto ticked = fillsOf (record (200, 30, [&] (juce::Graphics& g) { look.drawToggleButton (g, toggle, false, false); }));
    ASSERT_EQ (ticked.size(), 6u);
    EXPECT_EQ (ticked[5].colour(), juce::Colours::black);
    // box 15: W = H = 17, the dot is 5 across at (6, 9)
    EXPECT_EQ (ticked[5].bounds(), juce::Rectangle<float> (6.0f, 9.0f, 5.0f, 5.0f));
}

// For s = 1.25 the margins are int (30.625) = 30 and int (10.625) = 10; for 1.5 they are 36 and
// 12. Only the width may change, so x, y and height keep the bounds set before the call.
TEST_F (OverlayLookAndFeel, ToggleWidthFitsTextBoxAndMargin)
{
    for (const auto s : scales)
    {
        look.scale = s;
        juce::ToggleButton toggle ("Snap");
        toggle.setLookAndFeel (&look);
        toggle.setBounds (7, 9, 10, 30);
        look.changeToggleButtonWidthToFitText (toggle);
        toggle.setLookAndFeel (nullptr);

        // text in a plain font of height 13, then int ((24 + 0.5) * s) and int (8.5 * s)
        const auto text = juce::Font (13.0f).getStringWidth ("Snap");
        EXPECT_EQ (toggle.getWidth(), text + (int) (24.5f * s) + (int) (8.5f * s)) << s;
        EXPECT_EQ (toggle.getBounds().withWidth (10), juce::Rectangle<int> (7, 9, 10, 30));
    }
}

//==============================================================================
TEST_F (OverlayLookAndFeel, PopupMenuItemSizes)
{
    // Separators are 50 x scale wide, with 62.5 rounding to 63, and 10 high unless a standard
    // height is given, which is halved and truncated: 24 gives 12, 17 gives 8. Text items are 18 x
    // scale high rounded, with 22.5 giving 23, or exactly the standard height when one is given.
    struct Case { float scale; int standard; bool separator; int width, height; };
    // width -1: the text's width in the item font + 2 x height
    const Case cases[] =
    {
        { 1.0f, 0, true, 50, 10 }, { 1.25f, 0, true, 63, 10 }, { 1.5f, 0, true, 75, 10 },
        { 1.0f, 24, true, 50, 12 }, { 1.5f, 17, true, 75, 8 },
        { 1.0f, 0, false, -1, 18 }, { 1.25f, 0, false, -1, 23 }, { 1.5f, 0, false, -1, 27 },
        { 1.25f, 20, false, -1, 20 }, { 1.0f, 30, false, -1, 30 },
    };

    for (const auto& c : cases)
    {
        look.scale = c.scale;
        int w = 0, h = 0;
        // With empty text the width is 2 x height alone, checked before the real text is measured.
        look.getIdealPopupMenuItemSize ({}, c.separator, c.standard, w, h);
        EXPECT_EQ (h, c.height) << c.scale << " " << c.standard;

        if (c.width >= 0)
        {
            EXPECT_EQ (w, c.width) << c.scale;
            continue;
        }

        EXPECT_EQ (w, 2 * c.height) << c.scale << " " << c.standard;

        // the item font: 14 x scale, but no taller than standard / 1.3
        const auto fontHeight = c.standard > 0 ? juce::jmin (14.0f * c.scale, (float) c.standard / 1.3f) : 14.0f * c.scale;
        look.getIdealPopupMenuItemSize ("Copy state to clipboard", false, c.standard, w, h);
        // The expected width is the text width rounded up plus 2 x height; at scale 1.25 with
        // standard 20 the font is min (17.5, 15.38) = 15.38.
        const auto text = (int) std::ceil (SharedFonts::getRegularFont (fontHeight).getStringWidthFloat ("Copy state to clipboard"));
        EXPECT_EQ (w, text + 2 * c.height) << c.scale << " " << c.standard;
    }
}

//==============================================================================
TEST_F (OverlayLookAndFeel, TooltipsWrapBalancedAndStayBesideThePositionInsideTheArea)
{
    // Wraps a long tip at each scale, then places it inside an area.
    const juce::String longTip ("When this is on, the plug-in asks the maker's server once a day whether a newer "
                                "version is out and shows a notice in the editor when there is one.");

    for (const auto s : scales)
    {
        look.scale = s;
        const auto layout = look.layoutTooltipText (longTip, juce::Colours::black);
        // The wrap limit is int (300.5 x s): 300, 375 and 450 for the three scales.
        EXPECT_LE (layout.getWidth(), (float) (int) (300.5f * s)) << s;
        EXPECT_GE (layout.getNumLines(), 2) << s;
        EXPECT_NEAR (layout.getLine (0).getLineBoundsX().getStart(), 0.0f, 0.5f);   // left-justified

        const auto size = juce::Point<int> ((int) layout.getWidth(), (int) layout.getHeight());
        const juce::Rectangle<int> area (0, 0, 800, 600);

        // beside the position when there is room
        const auto free = look.getTooltipBounds (longTip, { 40, 50 }, area);
        // With room, the tip sits int (10 x s) right of and below the position, that is 10, 12 or
        // 15 pixels.
        EXPECT_EQ (free, juce::Rectangle<int> (40 + (int) (10 * s), 50 + (int) (10 * s), size.x, size.y)) << s;

        // moved back inside near the area's far corner, at its full size
        const auto corner = look.getTooltipBounds (longTip, { 790, 590 }, area);
        EXPECT_TRUE (area.contains (corner)) << corner.toString();
        EXPECT_EQ (corner.getWidth(), size.x);
        EXPECT_EQ (corner.getBottomRight(), area.getBottomRight());

        // an area that does not start at 0 (a second screen)
        const juce::Rectangle<int> second (1920, 100, 1280, 1024);
        // Position (1900, 80) lies above and to the left of an area starting at (1920, 100); the
        // result must still land inside, which holds only if the area's own origin is respected.
        EXPECT_TRUE (second.contains (look.getTooltipBounds (longTip, { 1900, 80 }, second)));
    }
}

// The white fill reaches row 28 of the 30-pixel-high tooltip, while row 29 and column 0 carry the
// outline: an alpha of 0x4c (76) of black over white leaves 255 - 76 = 179 in each channel.
TEST_F (OverlayLookAndFeel, TooltipDrawsItsFrameAndTextColours)
{
    const auto drawn = record (120, 30, [&] (juce::Graphics& g) { look.drawTooltip (g, "Undo", 120, 30); });
    EXPECT_EQ (drawn.canvas.getPixelAt (60, 28), juce::Colours::white);
    // the outline: 0x4c000000 over white, about 0xb3 grey
    EXPECT_NEAR (drawn.canvas.getPixelAt (60, 29).getRed(), 255 - 0x4c, 1);
    EXPECT_NEAR (drawn.canvas.getPixelAt (0, 15).getRed(), 255 - 0x4c, 1);
    const auto runs = textRunsOf (drawn);
    // The tip text is a single black run with no engraved copy.
    ASSERT_EQ (runs.size(), 1u);
    EXPECT_EQ (runs[0].colour, juce::Colours::black);
}

//==============================================================================
TEST_F (OverlayLookAndFeel, TitleBarHasOnlyACloseButton)
{
    // Minimise and maximise must yield nothing; wrapping the result in unique_ptr deletes any
    // button that does come back.
    for (const int type : { juce::DocumentWindow::minimiseButton, juce::DocumentWindow::maximiseButton })
        EXPECT_EQ (std::unique_ptr<juce::Button> (look.createDocumentWindowButton (type)), nullptr) << type;

    const std::unique_ptr<juce::Button> close (look.createDocumentWindowButton (juce::DocumentWindow::closeButton));
    ASSERT_NE (dynamic_cast<juce::ShapeButton*> (close.get()), nullptr);
    EXPECT_EQ (close->getName(), "close");

    struct Case { float scale; int titleHeight; juce::Rectangle<int> bounds; };
    // e = h - h / 8; x = 400 - e - e / 4 - int (3.5 s); y = int (h / 2.6) - 1; size e x int (h / 2.6)
    const Case cases[] = { { 1.0f, 30, { 400 - 27 - 6 - 3, 10, 27, 11 } },
                           { 1.25f, 38, { 400 - 34 - 8 - 4, 13, 34, 14 } },
                           { 1.5f, 45, { 400 - 40 - 10 - 5, 16, 40, 17 } } };

    // The window's own close button is not used; the separately created close button is the one
    // positioned at each scale.
    juce::DocumentWindow window ("Dialog", juce::Colours::grey, juce::DocumentWindow::closeButton, false);

    for (const auto& c : cases)
    {
        look.scale = c.scale;
        look.positionDocumentWindowButtons (window, 0, 0, 400, c.titleHeight, nullptr, nullptr, close.get(), false);
        EXPECT_EQ (close->getBounds(), c.bounds) << c.scale;
    }
}

// When shown, the label draws its text and a frame. Once its editor is open it draws no text, and
// the top edge at (60, 0) shows the outline colour only while the label is enabled.
TEST_F (OverlayLookAndFeel, LabelBeingEditedDrawsNoTextAndItsOutlineOnlyWhenEnabled)
{
    juce::Label label ({}, "Preset name");
    label.setSize (120, 24);
    label.setColour (juce::Label::outlineColourId, juce::Colour (0xff00ff00));

    const auto shown = record (130, 30, [&] (juce::Graphics& g) { look.drawLabel (g, label); });
    EXPECT_FALSE (shown.callsOf (DrawCall::Kind::glyph).empty());
    EXPECT_EQ (shown.canvas.getPixelAt (60, 0), juce::Colours::black);   // black frame after the text

    label.showEditor();
    ASSERT_TRUE (label.isBeingEdited());

    for (const bool enabled : { true, false })
    {
        label.setEnabled (enabled);
        const auto editing = record (130, 30, [&] (juce::Graphics& g)
        {
            // The context is set to red first, so when the label is disabled a red top edge shows
            // that drawLabel drew there without choosing the outline colour.
            g.setColour (juce::Colour (0xffff0000));
            look.drawLabel (g, label);
        });
        EXPECT_TRUE (editing.callsOf (DrawCall::Kind::glyph).empty());
        EXPECT_EQ (editing.canvas.getPixelAt (60, 0), enabled ? juce::Colour (0xff00ff00) : juce::Colour (0xffff0000));
    }

    // Closes the editor, discarding its text, before the label is destroyed.
    label.hideEditor (true);
}

// Any requested font, here bold Arial, resolves to the shared regular typeface; the base, popup
// and alert fonts are 14 x 1.5 = 21.
TEST_F (OverlayLookAndFeel, FontsComeFromTheSharedRegularTypeface)
{
    look.scale = 1.5f;
    EXPECT_EQ (look.getTypefaceForFont (juce::Font ("Arial", 12.0f, juce::Font::bold)), SharedFonts::getRegularTypeface());
    EXPECT_FLOAT_EQ (look.getBaseFont().getHeight(), 21.0f);
    EXPECT_FLOAT_EQ (look.getPopupMenuFont().getHeight(), 21.0f);
    EXPECT_FLOAT_EQ (look.getAlertWindowMessageFont().getHeight(), 21.0f);

    juce::ComboBox box;
    box.setSize (100, 30);
    // The combo font is 0.85 x the box height capped at 15: a height of 30 gives 25.5, capped to
    // 15, and a height of 12 gives 10.2.
    EXPECT_FLOAT_EQ (look.getComboBoxFont (box).getHeight(), 15.0f);   // not scaled, at most 15
    box.setSize (100, 12);
    EXPECT_FLOAT_EQ (look.getComboBoxFont (box).getHeight(), 10.2f);
}

//==============================================================================
TEST_F (OverlayLookAndFeel, OneSharedLookIsTheDefaultWhileAnyoneHoldsIt)
{
    ASSERT_FALSE (SharedOverlayLook::isAlive());
    auto first = SharedOverlayLook::acquire();
    auto second = SharedOverlayLook::acquire();
    EXPECT_EQ (first, second);
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), first.get());

    // the first holder (an editor) goes: the other keeps the look as the default
    first.reset();
    EXPECT_TRUE (SharedOverlayLook::isAlive());
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), second.get());

    {
        // a window made now is still drawn by it
        juce::DocumentWindow window ("Dialog", juce::Colours::grey, juce::DocumentWindow::closeButton, false);
        EXPECT_EQ (&window.getLookAndFeel(), second.get());
    }

    second.reset();
    EXPECT_FALSE (SharedOverlayLook::isAlive());
    EXPECT_EQ (dynamic_cast<LookAndFeelOverlay*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);

    // and the next holder gets a fresh default
    const auto third = SharedOverlayLook::acquire();
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), third.get());
}
