/*
 * Tests the shared overlay behaviour through TestOverlay: the owner protocol, where an action
 * comes before a close request and the owner rather than the overlay deletes it. It also covers
 * presses on and off the panel, metrics derived from the scale and when layout reruns, and what
 * the drawing helpers paint. Painting is captured by recording a Graphics context and reading back
 * its text runs and fills. Owner resets its unique_ptr on the close request, and tests wait for
 * that with pumpMessagesUntil.
 */
#include "TestOverlay.h"
#include "../common/MessagePump.h"
#include "../lookandfeel/RecordingContext.h"
#include "../lookandfeel/TextRuns.h"

#include "lookandfeel/SharedFonts.h"

#include <gtest/gtest.h>

using quelmont::SharedFonts;
using quelmont::testing::DrawCall;
using quelmont::testing::TestOverlay;
using quelmont::testing::fillsOf;
using quelmont::testing::pumpMessagesUntil;
using quelmont::testing::pumpPendingMessages;
using quelmont::testing::record;
using quelmont::testing::textRunsOf;

namespace
{
    class Overlays : public ::testing::Test
    {
    protected:
        // Overlays are JUCE components, so each test runs inside a GUI initialiser.
        const juce::ScopedJuceInitialiser_GUI juce;
    };

    /** The owner's side of the protocol: it handles commands and deletes the overlay
        when asked to close it. */
    struct Owner : public juce::ActionListener, public juce::ChangeListener
    {
        explicit Owner (std::unique_ptr<TestOverlay> o) : overlay (std::move (o))
        {
            // Both listeners are registered at construction, so no command or close request the
            // overlay sends is missed.
            overlay->addActionListener (this);
            overlay->addChangeListener (this);
        }

        void actionListenerCallback (const juce::String& message) override
        {
            // the overlay still exists: its input can be read
            events.push_back ("action " + message + " " + (overlay != nullptr ? overlay->typedName : "gone"));
        }

        void changeListenerCallback (juce::ChangeBroadcaster*) override
        {
            events.push_back ("close");
            // Deleting the overlay here is how closing becomes visible: the tests wait until
            // overlay is null.
            overlay.reset();
        }

        std::unique_ptr<TestOverlay> overlay;
        std::vector<juce::String> events;
    };
}

TEST_F (Overlays, ActionArrivesBeforeTheCloseRequestAndCancelSendsOnlyTheCloseRequest)
{
    struct Case { bool pressOk; std::vector<juce::String> events; };

    // Ok must give the action, carrying the overlay's typed name, and then close; cancel must give
    // close only.
    for (const auto& c : { Case { true, { "action testOverlay_ok Drums bus", "close" } }, Case { false, { "close" } } })
    {
        Owner owner (std::make_unique<TestOverlay>());
        (c.pressOk ? owner.overlay->ok : owner.overlay->cancel).triggerClick();

        ASSERT_TRUE (pumpMessagesUntil ([&] { return owner.overlay == nullptr; }));
        // One more pump after the deletion, so any message queued behind the close would still
        // show up in events.
        pumpPendingMessages();
        EXPECT_EQ (owner.events, c.events);
    }
}

TEST_F (Overlays, AnOverlayNeverDeletesItself)
{
    Owner owner (std::make_unique<TestOverlay>());
    owner.overlay->removeChangeListener (&owner);   // an owner that ignores the close request
    owner.overlay->ok.triggerClick();
    pumpPendingMessages();
    // With no one handling the close request, the overlay stays owned and alive after its ok
    // action.
    ASSERT_NE (owner.overlay, nullptr);
    EXPECT_EQ (owner.events, std::vector<juce::String> { "action testOverlay_ok Drums bus" });
}

TEST_F (Overlays, APressOnTheOverlayNeverClosesItAPressOutsideDoes)
{
    Owner owner (std::make_unique<TestOverlay>());
    auto& overlay = *owner.overlay;
    auto pressAt = [&] (juce::Point<float> p)
    {
        // A synthetic mouse-down with the overlay as both event and originating component, so p is
        // in the overlay's local coordinates.
        overlay.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, {}, juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                                             &overlay, &overlay, juce::Time::getCurrentTime(), p,
                                             juce::Time::getCurrentTime(), 1, false));
    };

    // The origin, centre and far corner of the 420 by 200 panel at scale 1.0; these presses must
    // not close it.
    for (const auto p : { juce::Point<float> (0, 0), juce::Point<float> (210, 100), juce::Point<float> (420, 200) })
        pressAt (p);

    pumpPendingMessages();
    EXPECT_TRUE (owner.events.empty());
    EXPECT_EQ (overlay.clickInsetX, 0);

    // 421 lies one pixel right of the 420-wide panel, so this press is outside and brings only a
    // close request.
    pressAt ({ 421, 10 });
    ASSERT_TRUE (pumpMessagesUntil ([&] { return owner.overlay == nullptr; }));
    EXPECT_EQ (owner.events, std::vector<juce::String> { "close" });
}

//==============================================================================
TEST_F (Overlays, LayoutMetricsFollowTheScale)
{
    struct Case { float scale; int panelWidth, panelHeight, shadow, margin; };

    // Each value is (int) (scale × (n + 0.5)). For example, margin at 1.25 is (int) (1.25 × 14.5)
    // = 18, shadow at 1.5 is (int) (1.5 × 2.5) = 3, and width at 1.5 is (int) (1.5 × 420.5) = 630.
    for (const auto c : { Case { 1.0f, 420, 200, 2, 14 }, Case { 1.25f, 525, 250, 3, 18 }, Case { 1.5f, 630, 300, 3, 21 } })
    {
        TestOverlay overlay;
        overlay.setScale (c.scale);
        EXPECT_EQ (overlay.panelWidth, c.panelWidth) << c.scale;
        EXPECT_EQ (overlay.panelHeight, c.panelHeight) << c.scale;
        EXPECT_EQ (overlay.shadowSize, c.shadow) << c.scale;
        EXPECT_EQ (overlay.margin, c.margin) << c.scale;
        EXPECT_EQ (overlay.contentWidth, c.panelWidth - 2 * c.margin) << c.scale;
        // Negative inputs also get +0.5 before scaling and truncate toward zero: at 1.25, (int)
        // (1.25 × −4.5) = −5.
        EXPECT_EQ (overlay.scaled (-5), (int) (c.scale * -4.5f)) << c.scale;
    }
}

TEST_F (Overlays, TheSameScaleLaysNothingOutButStillReachesTheButtonLooks)
{
    TestOverlay overlay;
    // layouts is compared before and after each call, as a count of layout passes.
    const auto layouts = overlay.layouts;

    overlay.setScale (1.0f);
    EXPECT_EQ (overlay.layouts, layouts);

    // someone set the looks' scale behind the overlay's back
    overlay.buttonLookAndFeel.scale = overlay.symbolLookAndFeel.scale = 2.0f;
    // Setting the current scale again must skip layout yet still push the scale to both looks,
    // bringing them back to 1.0.
    overlay.setScale (1.0f);
    EXPECT_EQ (overlay.layouts, layouts);
    EXPECT_FLOAT_EQ (overlay.buttonLookAndFeel.scale, 1.0f);
    EXPECT_FLOAT_EQ (overlay.symbolLookAndFeel.scale, 1.0f);

    overlay.setScale (1.25f);
    EXPECT_GT (overlay.layouts, layouts);
    EXPECT_FLOAT_EQ (overlay.buttonLookAndFeel.scale, 1.25f);
    EXPECT_FLOAT_EQ (overlay.getScale(), 1.25f);
}

TEST_F (Overlays, OverlaysAreBufferedAndNameless)
{
    TestOverlay overlay;
    // A non-null cached image means the overlay paints into a buffer.
    EXPECT_NE (overlay.getCachedComponentImage(), nullptr);
    EXPECT_TRUE (overlay.getName().isEmpty());
    EXPECT_EQ (overlay.getTitle(), "Rename instance");
}

//==============================================================================
TEST_F (Overlays, TextLinesAreEngravedInGreyUnlessGivenAColour)
{
    TestOverlay overlay;

    for (const bool useColour : { false, true })
        for (const bool bold : { false, true })
        {
            // Each call is recorded into a 300 by 40 image and split into text runs by colour.
            const auto runs = textRunsOf (record (300, 40, [&] (juce::Graphics& g)
            {
                overlay.drawTextLine (g, "Instance name", 10, 5, 280, 24, bold, juce::Justification::centredLeft,
                                      useColour, juce::Colour (0xff204080), 14.0f);
            }));

            ASSERT_EQ (runs.size(), 2u);
            EXPECT_EQ (runs[0].colour, juce::Colour (0x7fffffff));
            EXPECT_EQ (runs[1].colour, useColour ? juce::Colour (0xff204080) : juce::Colour (0x55000000));
            // The light copy is drawn first, one pixel below the text itself.
            EXPECT_EQ (runs[0].origins[0], runs[1].origins[0].translated (0.0f, 1.0f));
            // bold selects the semi-bold typeface, otherwise the regular one.
            EXPECT_EQ (runs[1].font.getTypefacePtr(), bold ? SharedFonts::getSemiBoldTypeface() : SharedFonts::getRegularTypeface());
            EXPECT_NEAR (runs[1].origins[0].x, 10.0f, 0.01f);
        }
}

TEST_F (Overlays, TextBlocksWrapAndStartNewLinesAtLineBreaks)
{
    TestOverlay overlay;
    // At 1.5 the block's font is 21 px, as checked below.
    overlay.setScale (1.5f);
    const auto runs = textRunsOf (record (300, 200, [&] (juce::Graphics& g)
    {
        overlay.drawTextBlock (g, "One\nTwo", 20, 40, 250, juce::Colour (0xff111111));
    }));

    ASSERT_EQ (runs.size(), 2u);
    EXPECT_EQ (runs[0].colour, juce::Colour (0x99ffffff));
    EXPECT_EQ (runs[1].colour, juce::Colour (0xff111111));
    EXPECT_FLOAT_EQ (runs[1].font.getHeight(), 21.0f);

    // "One" on the baseline, "Two" a line lower; the light copy one pixel below
    const auto& text = runs[1].origins;
    // Six origins, one per glyph of "One" and "Two"; the line break yields none, so index 3 is the
    // first glyph of the second line.
    ASSERT_EQ (text.size(), 6u);
    EXPECT_FLOAT_EQ (text[0].y, 40.0f);
    EXPECT_FLOAT_EQ (text[3].y, 40.0f + SharedFonts::getRegularFont (21.0f).getHeight());
    EXPECT_FLOAT_EQ (text[3].x, 20.0f);
    EXPECT_EQ (runs[0].origins[0], text[0].translated (0.0f, 1.0f));
}

TEST_F (Overlays, FrameShadowLinesPerScale)
{
    struct Case { float scale; float left; std::vector<juce::uint32> lines; };
    // One fill per shadow row from the top; at 1.25 and above the shadow has five rows and starts
    // one pixel in from the left.
    const Case cases[] =
    {
        { 1.0f, 0.0f, { 0x99000000, 0x55000000, 0x22000000, 0x11000000 } },
        { 1.25f, 1.0f, { 0x99000000, 0x50000000, 0x20000000, 0x10000000, 0x09000000 } },
        { 1.5f, 1.0f, { 0x99000000, 0x50000000, 0x20000000, 0x10000000, 0x09000000 } },
    };

    for (const auto& c : cases)
    {
        TestOverlay overlay;
        overlay.setScale (c.scale);
        overlay.setSize (300, 120);

        const auto drawn = record (300, 120, [&] (juce::Graphics& g) { overlay.paintFrame (g, overlay.getTitle()); });
        const auto lines = fillsOf (drawn);
        // One fill per shadow row, plus the highlight.
        ASSERT_EQ (lines.size(), c.lines.size() + 1) << c.scale;

        for (size_t i = 0; i < c.lines.size(); ++i)
        {
            EXPECT_EQ (lines[i].colour().getARGB(), c.lines[i]) << c.scale << " line " << i;
            EXPECT_FLOAT_EQ (lines[i].bounds().getX(), c.left) << c.scale;
            EXPECT_FLOAT_EQ (lines[i].bounds().getRight(), 299.5f) << c.scale;
            // Row i is a 1 px strip centred at i + 0.5, so the rows stack downward from the top
            // edge.
            EXPECT_FLOAT_EQ (lines[i].bounds().getCentreY(), 0.5f + (float) i) << c.scale;
        }

        // the highlight over the first line, across the whole width, drawn last
        EXPECT_EQ (lines.back().colour(), juce::Colour (0xeeffffff));
        EXPECT_EQ (lines.back().bounds(), juce::Rectangle<float> (0.0f, 0.0f, 300.0f, 1.0f));

        // and the panel fills the component
        EXPECT_EQ (drawn.canvas.getPixelAt (150, 100), juce::Colour (0xffeeeeee));
    }
}
