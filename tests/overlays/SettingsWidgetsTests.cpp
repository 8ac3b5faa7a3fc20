/*
 * Each test paints a settings widget into a recording context at the widget's own size and checks
 * the recorded draw calls. The checks cover the text runs (colour, font height, glyph origins) and
 * the filled shapes (colour, bounds). The mouse switch is painted once per toggle state, and the
 * checks show that each label follows its button when the state flips.
 */
#include "../lookandfeel/RecordingContext.h"
#include "../lookandfeel/TextRuns.h"

#include "overlays/SettingsWidgets.h"

#include <gtest/gtest.h>

using quelmont::MenuMarker;
using quelmont::MouseToggleButton;
using quelmont::testing::DrawCall;
using quelmont::testing::fillsOf;
using quelmont::testing::record;
using quelmont::testing::textRunsOf;

namespace
{
    class SettingsWidgets : public ::testing::Test
    {
    protected:
        // Kept for the whole test, so that components can be built and painted with JUCE's GUI set
        // up.
        const juce::ScopedJuceInitialiser_GUI juce;
    };
}

TEST_F (SettingsWidgets, MouseSwitchPutsEachLabelOnTheSideOfItsButton)
{
    // On: the left button drags continuously; the left label names the left button.
    struct Case { bool on; size_t leftGlyphs, rightGlyphs; };
    // The glyph counts are the label lengths from the trailing comment; switching the state swaps
    // which label is on the left.
    const Case cases[] = { { true, 10, 7 }, { false, 7, 10 } };   // "Continuous", "Stepped"

    MouseToggleButton mouse;
    mouse.setSize (192, 56);

    for (const auto& c : cases)
    {
        mouse.setToggleState (c.on, juce::dontSendNotification);
        // The whole component, children included, is painted into a recording the size of the
        // switch.
        const auto drawing = record (192, 56, [&] (juce::Graphics& g) { mouse.paintEntireComponent (g, true); });
        const auto runs = textRunsOf (drawing);

        // Engraved: all of it in white one pixel higher, then in black.
        ASSERT_EQ (runs.size(), 2u);
        EXPECT_EQ (runs[0].colour, juce::Colour (0xffffffff));
        EXPECT_EQ (runs[1].colour, juce::Colour (0xff000000));
        EXPECT_FLOAT_EQ (runs[1].font.getHeight(), 14.0f);
        // Both labels share one black run: glyphs with an index below leftGlyphs belong to the
        // left label, and the rest belong to the right one.
        ASSERT_EQ (runs[1].origins.size(), c.leftGlyphs + c.rightGlyphs);
        EXPECT_FLOAT_EQ (runs[0].origins[0].y, 17.0f);
        EXPECT_FLOAT_EQ (runs[1].origins[0].y, 18.0f);

        for (size_t i = 0; i < runs[1].origins.size(); ++i)
        {
            if (i < c.leftGlyphs)
            {
                // Left-label glyphs must start before x 57, and right-label glyphs at or after x
                // 134, so the two labels never overlap the middle.
                EXPECT_LT (runs[1].origins[i].x, 57.0f) << i;
            }
            else
            {
                EXPECT_GE (runs[1].origins[i].x, 134.0f) << i;
            }
        }

        const auto fills = fillsOf (drawing);
        ASSERT_EQ (fills.size(), 1u);
        EXPECT_EQ (fills[0].colour(), juce::Colour (0xff202020));
        const auto shape = fills[0].bounds();
        // The single dark fill is centred at 38 + 57.5 = 95.5 px, within half a pixel, and spans
        // the full 56 px height.
        EXPECT_NEAR (shape.getCentreX(), 38.0f + 115.0f / 2.0f, 0.5f);
        EXPECT_NEAR (shape.getHeight(), 56.0f, 0.5f);
    }
}

TEST_F (SettingsWidgets, MarkerIsABlueDotWithAWhiteMark)
{
    MenuMarker marker;
    marker.setSize (10, 10);

    const auto drawing = record (10, 10, [&] (juce::Graphics& g) { marker.paintEntireComponent (g, true); });

    const auto fills = fillsOf (drawing);
    ASSERT_FALSE (fills.empty());
    EXPECT_EQ (fills[0].colour(), juce::Colour (0xff0084f2));
    // The first fill is the dot, covering the whole 10 by 10 component.
    EXPECT_EQ (fills[0].bounds(), juce::Rectangle<float> (0.0f, 0.0f, 10.0f, 10.0f));

    const auto runs = textRunsOf (drawing);
    // The mark is drawn as exactly one white text run over the dot.
    ASSERT_EQ (runs.size(), 1u);
    EXPECT_EQ (runs[0].colour, juce::Colour (0xffffffff));
}
