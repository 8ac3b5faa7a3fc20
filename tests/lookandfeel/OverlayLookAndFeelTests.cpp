/*
 * Checks two looks, one for buttons and labels and one for big headlines, by recording what they
 * draw. runsOf splits the glyph calls into runs of one colour. The buttons and labels drawn here
 * come out engraved, with a white copy one pixel below the text, so the usual checks are two runs,
 * white first, and the offset between their first origins. The fixture keeps one instance of each
 * look, and tests set a scale before drawing.
 */
#include "RecordingContext.h"

#include "lookandfeel/LookAndFeelOverlayButton.h"
#include "lookandfeel/SharedFonts.h"

#include <gtest/gtest.h>

using quelmont::LookAndFeelBigLabel;
using quelmont::LookAndFeelOverlayButton;
using quelmont::SharedFonts;
using quelmont::testing::DrawCall;
using quelmont::testing::Recording;
using quelmont::testing::record;

namespace
{
    /** One drawn run of text: the colour and font of its glyphs and where its first glyph sits. */
    struct TextRun
    {
        juce::Colour colour;
        juce::Font font;
        // Where each glyph's origin lands, one point per glyph in drawing order.
        std::vector<juce::Point<float>> origins;
    };

    /** Splits the glyphs into runs of one colour, in drawing order. */
    std::vector<TextRun> runsOf (const Recording& r)
    {
        std::vector<TextRun> runs;

        for (auto& glyph : r.callsOf (DrawCall::Kind::glyph))
        {
            // A new run starts whenever the colour changes, so adjacent draws in one colour merge
            // into one run, and a run's font is that of its first glyph.
            if (runs.empty() || runs.back().colour != glyph.colour())
                runs.push_back ({ glyph.colour(), glyph.font, {} });

            // A default point is (0, 0), so transforming it gives the glyph's placed origin.
            runs.back().origins.push_back (juce::Point<float>().transformedBy (glyph.transform));
        }

        return runs;
    }

    class OverlayLook : public ::testing::Test
    {
    protected:
        // Declared first so JUCE's GUI support outlives both looks.
        const juce::ScopedJuceInitialiser_GUI juce;
        LookAndFeelOverlayButton buttons;
        LookAndFeelBigLabel headlines;
    };
}

// Expected ARGB per colour id for the button look; the hex id names a failing row.
TEST_F (OverlayLook, ColourRows)
{
    struct Row { int id; juce::uint32 argb; };
    const Row rows[] = { { 0x1000100, 0xffffffff }, { 0x1000103, 0xffffffff }, { 0x1006501, 0xff000000 },
                         { 0x1000281, 0xff000000 }, { 0x1000202, 0xff000000 }, { 0x1000203, 0xffffffff },
                         { 0x1000c00, 0x99808080 }, { 0x1002810, 0x99808080 }, { 0x1001820, 0xff666666 } };

    for (const auto& row : rows)
        EXPECT_EQ (buttons.findColour (row.id).getARGB(), row.argb) << std::hex << row.id;
}

// Five states (plain, highlighted, pressed, toggled and disabled) must render identical pixels, so
// text buttons show no hover, press, toggle or disabled change; at scale 1.25 the font is 14 x
// 1.25 = 17.5.
TEST_F (OverlayLook, TextButtonLooksTheSameInEveryState)
{
    buttons.scale = 1.25f;
    std::vector<Recording> looks;

    struct State { bool highlighted, down, toggled, enabled; };

    for (const auto state : { State { false, false, false, true }, State { true, false, false, true },
                              State { false, true, false, true }, State { false, false, true, true },
                              State { false, false, false, false } })
    {
        juce::TextButton button ("Save");
        button.setSize (80, 30);
        button.setToggleState (state.toggled, juce::dontSendNotification);
        button.setEnabled (state.enabled);

        looks.push_back (record (100, 40, [&] (juce::Graphics& g)
        {
            buttons.drawButtonBackground (g, button, button.findColour (juce::TextButton::buttonColourId),
                                          state.highlighted, state.down);
            buttons.drawButtonText (g, button, state.highlighted, state.down);
        }));
    }

    // engraved: white one pixel lower, then 0xff111111; SemiBold 14 x 1.25; no plate
    const auto runs = runsOf (looks[0]);
    ASSERT_EQ (runs.size(), 2u);
    EXPECT_EQ (runs[0].colour, juce::Colours::white);
    EXPECT_EQ (runs[1].colour, juce::Colour (0xff111111));
    EXPECT_EQ (runs[0].font.getTypefacePtr(), SharedFonts::getSemiBoldTypeface());
    EXPECT_FLOAT_EQ (runs[0].font.getHeight(), 17.5f);
    EXPECT_EQ (runs[0].origins[0], runs[1].origins[0].translated (0.0f, 1.0f));
    EXPECT_TRUE (looks[0].callsOf (DrawCall::Kind::image).empty());
    EXPECT_TRUE (looks[0].callsOf (DrawCall::Kind::rectangle).empty());

    // Every later state is compared pixel for pixel with the first over the whole 100 x 40 canvas.
    for (size_t i = 1; i < looks.size(); ++i)
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 100; ++x)
                ASSERT_EQ (looks[i].canvas.getPixelAt (x, y), looks[0].canvas.getPixelAt (x, y)) << "state " << i;
}

// The text is grey 0xff999999 only when the toggle is off and not hovered; when on or hovered it
// is black. In every case the white copy comes first and no tick box precedes the text.
TEST_F (OverlayLook, ToggleDarkensWhenOnOrHovered)
{
    struct Case { bool on, highlighted; juce::uint32 text; };

    for (const auto c : { Case { false, false, 0xff999999 }, Case { false, true, 0xff000000 },
                          Case { true, false, 0xff000000 }, Case { true, true, 0xff000000 } })
    {
        juce::ToggleButton toggle ("Check for updates");
        toggle.setSize (200, 24);
        toggle.setToggleState (c.on, juce::dontSendNotification);

        const auto runs = runsOf (record (220, 30, [&] (juce::Graphics& g) { buttons.drawToggleButton (g, toggle, c.highlighted, false); }));

        ASSERT_EQ (runs.size(), 2u);
        EXPECT_EQ (runs[0].colour, juce::Colours::white);
        EXPECT_EQ (runs[1].colour.getARGB(), c.text) << c.on << c.highlighted;
        EXPECT_FLOAT_EQ (runs[1].font.getHeight(), 16.0f);
        EXPECT_NEAR (runs[1].origins[0].x, 0.0f, 1.5f);   // left-justified, no tick box
    }
}

TEST_F (OverlayLook, LabelTextKeepsItsFullSizeMovedByTheBorder)
{
    juce::Label label ({}, "Mouse sensitivity");
    label.setSize (100, 20);
    // BorderSize takes top, left, bottom, right, so the text area starts at (6, 4).
    label.setBorderSize ({ 4, 6, 0, 0 });
    label.setJustificationType (juce::Justification::topLeft);
    label.setColour (juce::Label::backgroundColourId, juce::Colour (0xffffe0e0));
    label.setLookAndFeel (&buttons);

    const auto drawn = record (200, 40, [&] (juce::Graphics& g) { buttons.drawLabel (g, label); });
    label.setLookAndFeel (nullptr);
    const auto runs = runsOf (drawn);
    ASSERT_EQ (runs.size(), 2u);
    EXPECT_EQ (runs[1].colour, juce::Colours::black);

    // top-left in (6, 4, 100, 20): the first glyph starts at x 6, its baseline an ascent below 4
    const auto font = SharedFonts::getSemiBoldFont (16.0f);
    EXPECT_NEAR (runs[1].origins[0].x, 6.0f, 1.0e-3f);
    EXPECT_NEAR (runs[1].origins[0].y, 4.0f + font.getAscent(), 1.0e-3f);
    EXPECT_EQ (runs[0].origins[0], runs[1].origins[0].translated (0.0f, 1.0f));

    // never squeezed: the text is as wide as the font makes it, even past the label's end
    const auto& last = runs[1].origins.back();
    // The last glyph starts past the width of every character before it, so the text keeps its
    // natural width rather than being fitted into the 94 pixels left after the border.
    EXPECT_GT (last.x, 6.0f + font.getStringWidthFloat ("Mouse sensitivit") - 0.5f);

    // the background fills the label
    EXPECT_EQ (drawn.canvas.getPixelAt (99, 0), juce::Colour (0xffffe0e0));
}

// The parent disables both labels. The plain label's text alpha halves, while the headline look
// ignores both the disabled state and the label's own green, drawing 0xff111111 at 24 x 1.5 = 36.
TEST_F (OverlayLook, DisabledLabelsAtHalfAlphaButTheHeadlineStaysFull)
{
    juce::Component parent;
    juce::Label label ({}, "Frame rate"), headline ({}, "Settings");
    parent.addAndMakeVisible (label);
    parent.addAndMakeVisible (headline);
    label.setSize (100, 20);
    headline.setSize (200, 40);
    label.setColour (juce::Label::textColourId, juce::Colour (0xff204080));
    headline.setColour (juce::Label::textColourId, juce::Colour (0xff00ff00));
    parent.setEnabled (false);
    headlines.scale = 1.5f;

    const auto labelRuns = runsOf (record (120, 30, [&] (juce::Graphics& g) { buttons.drawLabel (g, label); }));
    ASSERT_EQ (labelRuns.size(), 2u);
    EXPECT_EQ (labelRuns[1].colour, juce::Colour (0xff204080).withMultipliedAlpha (0.5f));

    const auto headlineRuns = runsOf (record (220, 50, [&] (juce::Graphics& g) { headlines.drawLabel (g, headline); }));
    ASSERT_EQ (headlineRuns.size(), 2u);
    EXPECT_EQ (headlineRuns[0].colour, juce::Colours::white);
    EXPECT_EQ (headlineRuns[1].colour, juce::Colour (0xff111111));
    EXPECT_FLOAT_EQ (headlineRuns[1].font.getHeight(), 36.0f);
    EXPECT_EQ (headlineRuns[1].font.getTypefacePtr(), SharedFonts::getSemiBoldTypeface());
}

TEST_F (OverlayLook, BaseFontFollowsTheScale)
{
    buttons.scale = 1.5f;
    // 14 x 1.5 = 21.
    EXPECT_FLOAT_EQ (buttons.getBaseFont().getHeight(), 21.0f);
    EXPECT_EQ (buttons.getBaseFont().getTypefacePtr(), SharedFonts::getSemiBoldTypeface());
}
