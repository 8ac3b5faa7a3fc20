/*
 * Checks four variants of the overlay look: a symbol look that draws icon-font glyphs on toggles
 * and text buttons, a check box look built on the plate, and two text editor looks for fields and
 * bubbles. glyphs builds strings from code points so icon characters can be given by number.
 * record, fillsOf and textRunsOf read back what was drawn. The colour checks compare the variants
 * with each other and with a value the overlay look keeps.
 */
#include "RecordingContext.h"
#include "TextRuns.h"

#include "lookandfeel/IconFont.h"
#include "lookandfeel/LookAndFeelOverlayVariants.h"
#include "lookandfeel/SharedFonts.h"

#include <gtest/gtest.h>

using quelmont::LfBubbleTextEditor;
using quelmont::LfTextEditor;
using quelmont::LookAndFeelOverlayCheckbox;
using quelmont::LookAndFeelOverlaySymbol;
using quelmont::SharedFonts;
using quelmont::testing::DrawCall;
using quelmont::testing::fillsOf;
using quelmont::testing::record;
using quelmont::testing::textRunsOf;

namespace
{
    class OverlayVariants : public ::testing::Test
    {
    protected:
        const juce::ScopedJuceInitialiser_GUI juce;
        LookAndFeelOverlaySymbol symbol;
        LookAndFeelOverlayCheckbox checkbox;
        LfTextEditor fields;
        LfBubbleTextEditor bubble;
    };

    // Appends each code point as one character, in order.
    juce::String glyphs (std::initializer_list<int> codePoints)
    {
        juce::String text;

        for (auto c : codePoints)
            text += juce::String::charToString ((juce::juce_wchar) c);

        return text;
    }

    struct GlyphCase { float scale; juce::String text; float height; };
}

// The first group of single glyphs draws at 10 x scale and the second at 11 x scale, so 1.25 gives
// 12.5 and 13.75 respectively.
TEST_F (OverlayVariants, SymbolToggleGlyphSizes)
{
    const GlyphCase cases[] =
    {
        { 1.0f, glyphs ({ 0xf060 }), 10.0f }, { 1.25f, glyphs ({ 0xf060 }), 12.5f }, { 1.5f, glyphs ({ 0xf060 }), 15.0f },
        { 1.0f, glyphs ({ 0xf061 }), 10.0f }, { 1.0f, glyphs ({ 0xf062 }), 10.0f }, { 1.5f, glyphs ({ 0xf063 }), 15.0f },
        { 1.25f, glyphs ({ 0xf0d8 }), 12.5f },
        { 1.0f, glyphs ({ 0xf013 }), 11.0f }, { 1.25f, glyphs ({ 0xf013 }), 13.75f }, { 1.5f, glyphs ({ 0xf0d7 }), 16.5f },
        // two glyphs, even starting with an arrow, take the regular size
        { 1.0f, glyphs ({ 0xf060, 0xf061 }), 11.0f },
    };

    for (const auto& c : cases)
    {
        symbol.scale = c.scale;
        juce::ToggleButton toggle (c.text);
        toggle.setSize (30, 24);
        // Drawn highlighted and pressed, yet the glyph comes out as a single run in the icon
        // typeface.
        const auto runs = textRunsOf (record (40, 30, [&] (juce::Graphics& g) { symbol.drawToggleButton (g, toggle, true, true); }));
        ASSERT_EQ (runs.size(), 1u) << c.scale;   // the glyph alone: no copy, no plate
        // On failure the first code point is printed in hex.
        EXPECT_FLOAT_EQ (runs[0].font.getHeight(), c.height) << c.scale << " " << std::hex << (int) c.text[0];
        EXPECT_EQ (runs[0].font.getTypefacePtr(), quelmont::getIconTypeface());
    }
}

// The parent is disabled only after the enabled recording, and disabling it halves the text
// colour's alpha from 0xff to about 0x80.
TEST_F (OverlayVariants, DisabledSymbolToggleHalvesItsTextAlpha)
{
    juce::Component parent;
    juce::ToggleButton toggle (glyphs ({ 0xf013 }));
    parent.addAndMakeVisible (toggle);
    toggle.setSize (30, 24);
    toggle.setColour (juce::TextButton::textColourOffId, juce::Colour (0xff3060a0));

    const auto enabled = record (30, 24, [&] (juce::Graphics& g) { symbol.drawToggleButton (g, toggle, false, false); });
    parent.setEnabled (false);
    const auto disabled = record (30, 24, [&] (juce::Graphics& g) { symbol.drawToggleButton (g, toggle, false, false); });

    ASSERT_EQ (textRunsOf (disabled).size(), 1u);
    EXPECT_EQ (textRunsOf (enabled)[0].colour, juce::Colour (0xff3060a0));
    EXPECT_EQ (textRunsOf (disabled)[0].colour, juce::Colour (0xff3060a0).withMultipliedAlpha (0.5f));

    // and the button's opacity of one half comes on top
    int darkest = 0;

    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 30; ++x)
            darkest = juce::jmax (darkest, (int) disabled.canvas.getPixelAt (x, y).getAlpha());

    // 255 x 0.5 x 0.5 = 63.75, so the strongest pixel sits near 64.
    EXPECT_NEAR (darkest, 64, 2);
}

// At 1.5 the glyph is 11 x 1.5 = 16.5, engraved with a white copy one pixel below, over the four
// fills of a raised plate.
TEST_F (OverlayVariants, SymbolTextButtonEngravesTheGlyphOnItsPlate)
{
    symbol.scale = 1.5f;
    juce::TextButton button (glyphs ({ 0xf00d }));
    button.setSize (30, 30);
    button.setLookAndFeel (&symbol);

    const auto drawn = record (40, 40, [&] (juce::Graphics& g)
    {
        symbol.drawButtonBackground (g, button, {}, false, false);
        symbol.drawButtonText (g, button, false, false);
    });
    button.setLookAndFeel (nullptr);
    const auto runs = textRunsOf (drawn);
    ASSERT_EQ (runs.size(), 2u);
    EXPECT_EQ (runs[0].colour, juce::Colours::white);
    EXPECT_EQ (runs[1].colour, juce::Colour (0xff111111));
    EXPECT_FLOAT_EQ (runs[1].font.getHeight(), 16.5f);
    EXPECT_EQ (runs[0].origins[0], runs[1].origins[0].translated (0.0f, 1.0f));
    EXPECT_EQ (fillsOf (drawn).size(), 4u);   // the plate
}

//==============================================================================
TEST_F (OverlayVariants, CheckBoxIsAPlateWithAShadowedCheckMark)
{
    // The plate is 15 x s wide at y 5. Ticking adds two icon-font runs before the label's text: a
    // 0x22000000 shadow one pixel right of and below the black mark, both 13 x s high.
    for (const auto s : { 1.0f, 1.5f })
    {
        checkbox.scale = s;
        juce::ToggleButton toggle ("Check for updates");
        toggle.setSize (200, 24);

        const auto off = record (220, 40, [&] (juce::Graphics& g) { checkbox.drawToggleButton (g, toggle, false, false); });
        toggle.setToggleState (true, juce::dontSendNotification);
        const auto on = record (220, 40, [&] (juce::Graphics& g) { checkbox.drawToggleButton (g, toggle, false, false); });

        // the base toggle puts a 15 x s box at (0, 2): the plate starts at y 5
        const auto plate = fillsOf (off);
        ASSERT_EQ (plate.size(), 4u);
        EXPECT_FLOAT_EQ (plate[0].bounds().getY(), 5.0f);
        EXPECT_FLOAT_EQ (plate[0].bounds().getWidth(), 15.0f * s);

        // unticked: only the label's text; ticked: two check marks first
        const auto offRuns = textRunsOf (off);
        const auto onRuns = textRunsOf (on);
        ASSERT_EQ (onRuns.size(), offRuns.size() + 2) << s;
        EXPECT_EQ (onRuns[0].colour, juce::Colour (0x22000000));
        EXPECT_EQ (onRuns[1].colour, juce::Colours::black);
        EXPECT_FLOAT_EQ (onRuns[1].font.getHeight(), 13.0f * s);
        EXPECT_EQ (onRuns[0].font.getTypefacePtr(), quelmont::getIconTypeface());
        EXPECT_EQ (onRuns[0].origins[0], onRuns[1].origins[0].translated (1.0f, 1.0f));
    }
}

// drawTickBox is told the button is enabled, yet with the parent disabled it must match, pixel for
// pixel, a disabled plate drawn directly at y 5, three below the box's y of 2.
TEST_F (OverlayVariants, CheckBoxFollowsTheComponentsEnabledStateNotTheArgument)
{
    juce::Component parent;
    juce::ToggleButton toggle ("Snap");
    parent.addAndMakeVisible (toggle);
    toggle.setSize (100, 20);
    parent.setEnabled (false);

    const auto told = record (30, 30, [&] (juce::Graphics& g) { checkbox.drawTickBox (g, toggle, 0, 2, 15, 15, false, true, false, false); });
    const auto plain = record (30, 30, [&] (juce::Graphics& g) { checkbox.drawPlate (g, 0, 5, 15, 15, false, false, false); });

    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
            ASSERT_EQ (told.canvas.getPixelAt (x, y), plain.canvas.getPixelAt (x, y)) << x << "," << y;
}

// The plate's middle, (7, 12), is fully opaque when enabled and about 128 when disabled, so the
// half opacity is applied once rather than twice, which would give about 64.
TEST_F (OverlayVariants, DisabledCheckBoxIsAtHalfOpacityNotAQuarter)
{
    juce::Component parent;
    juce::ToggleButton toggle ("Snap");
    parent.addAndMakeVisible (toggle);
    toggle.setSize (100, 24);

    auto plateAlpha = [&]
    {
        const auto drawn = record (100, 24, [&] (juce::Graphics& g) { checkbox.drawToggleButton (g, toggle, false, false); });
        return (int) drawn.canvas.getPixelAt (7, 12).getAlpha();   // the middle of the plate
    };

    const auto enabled = plateAlpha();
    parent.setEnabled (false);
    EXPECT_EQ (enabled, 255);
    EXPECT_NEAR (plateAlpha(), 128, 2);
}

//==============================================================================
TEST_F (OverlayVariants, ColourRowsThatDiffer)
{
    struct Row { int id; juce::uint32 fields, bubble; };
    const Row rows[] = { { 0x1000100, 0xffffffff, 0xffffffff }, { 0x1000200, 0xffe3e3e3, 0xffe3e3e3 },
                         { 0x1000201, 0xff111111, 0xff000000 }, { 0x1000207, 0x50000000, 0x50000000 },
                         { 0x1000281, 0xff111111, 0xff000000 }, { 0x1001310, 0x7fffffff, 0x7fffffff },
                         { 0x1001820, 0xff666666, 0xff666666 } };

    for (const auto& row : rows)
    {
        EXPECT_EQ (checkbox.findColour (row.id).getARGB(), row.fields) << std::hex << row.id;
        EXPECT_EQ (fields.findColour (row.id).getARGB(), row.fields) << std::hex << row.id;
        EXPECT_EQ (bubble.findColour (row.id).getARGB(), row.bubble) << std::hex << row.id;
    }

    // rows not in the tables keep the overlay look's
    EXPECT_EQ (symbol.findColour (0x1000700).getARGB(), 0xff383838u);
    EXPECT_EQ (bubble.findColour (0x1000700).getARGB(), 0xff383838u);
}

// Neither editor look issues any draw call for the outline; the fields look fills its background
// 0xffeeeeee and the bubble look fills white.
TEST_F (OverlayVariants, TextFieldsShowNoOutlineFocusedOrNot)
{
    juce::TextEditor editor;
    editor.setSize (120, 24);

    for (auto* look : std::initializer_list<juce::LookAndFeel*> { &fields, &bubble })
    {
        const auto drawn = record (120, 24, [&] (juce::Graphics& g) { look->drawTextEditorOutline (g, 120, 24, editor); });
        EXPECT_TRUE (drawn.calls.empty());
    }

    const auto ground = record (120, 24, [&] (juce::Graphics& g) { fields.fillTextEditorBackground (g, 120, 24, editor); });
    EXPECT_EQ (ground.canvas.getPixelAt (60, 12), juce::Colour (0xffeeeeee));
    const auto white = record (120, 24, [&] (juce::Graphics& g) { bubble.fillTextEditorBackground (g, 120, 24, editor); });
    EXPECT_EQ (white.canvas.getPixelAt (60, 12), juce::Colours::white);
}

// Field labels draw one run at 15 x 1.25 = 18.75 with no white copy, keeping the label's text
// colour and filling its background; getLabelFont reports the same height.
TEST_F (OverlayVariants, LabelsInRegularFifteen)
{
    fields.scale = bubble.scale = 1.25f;
    juce::Label label ({}, "Frame rate");
    label.setSize (120, 24);
    label.setColour (juce::Label::textColourId, juce::Colour (0xff2040a0));
    label.setColour (juce::Label::backgroundColourId, juce::Colour (0xffffe0e0));

    const auto field = record (130, 30, [&] (juce::Graphics& g) { fields.drawLabel (g, label); });
    const auto runs = textRunsOf (field);
    ASSERT_EQ (runs.size(), 1u);
    EXPECT_FLOAT_EQ (runs[0].font.getHeight(), 18.75f);
    EXPECT_EQ (runs[0].colour, juce::Colour (0xff2040a0));
    EXPECT_EQ (field.canvas.getPixelAt (60, 12), juce::Colour (0xffffe0e0));   // background filled
    EXPECT_FLOAT_EQ (fields.getLabelFont (label).getHeight(), 18.75f);
}

// The bubble look draws label text black at 15 regardless of the label's red colour or its
// parent's state, and skips the green background, leaving the canvas transparent at (60, 12).
TEST_F (OverlayVariants, BubbleLabelsAreBlackWhateverTheirColourOrState)
{
    juce::Component parent;
    juce::Label label ({}, "Threshold");
    parent.addAndMakeVisible (label);
    label.setSize (120, 24);
    label.setColour (juce::Label::textColourId, juce::Colour (0xffff0000));
    label.setColour (juce::Label::backgroundColourId, juce::Colour (0xff00ff00));

    for (const bool enabled : { true, false })
    {
        parent.setEnabled (enabled);
        const auto drawn = record (130, 30, [&] (juce::Graphics& g) { bubble.drawLabel (g, label); });
        const auto runs = textRunsOf (drawn);
        ASSERT_EQ (runs.size(), 1u);
        EXPECT_EQ (runs[0].colour, juce::Colours::black) << enabled;
        EXPECT_FLOAT_EQ (runs[0].font.getHeight(), 15.0f);
        EXPECT_TRUE (drawn.canvas.getPixelAt (60, 12).isTransparent());   // no background
    }
}
