// The help bubble as the screen shows it. A bare virtual X server has no compositing
// manager, so a window's translucent pixels show black there, as on a desktop without
// one: the bubble is cut to its shape and nothing black shows around it. Where a
// compositing manager runs (the test owns its selection) the bubble keeps its
// see-through corners and soft shadow. With QUELMONT_PICTURE_FOLDER set the tests
// leave their pictures there.

#include "overlays/DynamicHelpOverlay.h"

#include "../common/MessagePump.h"
#include "../common/XServerProbe.h"

#include <gtest/gtest.h>

using quelmont::DynamicHelpOverlay;
using quelmont::testing::XServerProbe;
using quelmont::testing::pumpMessagesUntil;
using quelmont::testing::savePictureIfAsked;

namespace
{
    const juce::Colour backdropColour (0xff2f6f9f);

    /** A desktop window in one flat colour, with the help layer on it. */
    class Backdrop : public juce::Component
    {
    public:
        Backdrop()      { setOpaque (true); }

        void paint (juce::Graphics& g) override     { g.fillAll (backdropColour); }
    };

    /** A help layer whose mouse rests where the test puts it, in a focused window. */
    class PointedHelpLayer : public DynamicHelpOverlay
    {
    public:
        juce::Point<int> at { 700, 300 };

    protected:
        Pointer readPointer() const override    { return { true, 0, 0, at, false }; }
    };

    bool isDark (juce::Colour c)
    {
        return c.getRed() < 80 && c.getGreen() < 80 && c.getBlue() < 80;
    }

    class HelpBubbleOnScreen : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            ASSERT_TRUE (probe.isConnected());

            backdrop.setBounds (0, 0, 900, 700);
            backdrop.addToDesktop (0);
            backdrop.setVisible (true);

            // As the editor makes it: after the window it lies over, so its bubble's
            // window stacks above that one.
            layer = std::make_unique<PointedHelpLayer>();
            layer->stopTimer();      // the test ticks it
            layer->setBounds (80, 100, 734, 308);
            backdrop.addAndMakeVisible (*layer);
            layer->addHelpZone (zone, "threshold", 0, 0);     // the bubble below the zone
        }

        /** Rests the mouse on the zone, or at a point, until the bubble shows. */
        bool showBubble()       { return showBubbleAt (zone.getCentre()); }

        bool showBubbleAt (juce::Point<int> mouse)
        {
            layer->at = mouse;

            for (int tick = 0; tick < 10 && ! tip().isVisible(); ++tick)
                layer->timerCallback();

            return tip().isVisible();
        }

        void hideBubble()
        {
            layer->at = { 700, 300 };
            layer->timerCallback();
        }

        quelmont::DynamicHelpTip& tip()         { return layer->getTip(); }
        void* tipWindow()                       { return tip().getPeer()->getNativeHandle(); }

        /** A point inside the bubble's body, left of its text, in the tip's coordinates. */
        juce::Point<int> inBody()               { return { 18, tip().getHeight() / 2 }; }

        /** The title and the text, where black belongs, in the tip's coordinates. */
        juce::RectangleList<int> lettering()
        {
            juce::RectangleList<int> areas;
            areas.add (tip().getTextField().getBounds());
            areas.add (24, 22, tip().getWidth() - 2 * 23, 20);
            return areas;
        }

        const juce::ScopedJuceInitialiser_GUI gui;
        XServerProbe probe;
        Backdrop backdrop;
        std::unique_ptr<PointedHelpLayer> layer;
        const juce::Rectangle<int> zone { 300, 60, 80, 80 };
    };
}

//==============================================================================
TEST_F (HelpBubbleOnScreen, WithoutACompositorNothingBlackShowsAroundTheBubble)
{
    ASSERT_TRUE (showBubble());
    EXPECT_FALSE (tip().isTranslucent());
    EXPECT_TRUE (probe.isShaped (tipWindow()));

    const auto area = tip().getScreenBounds();
    juce::Image screen;
    const auto painted = pumpMessagesUntil ([&]
    {
        screen = probe.grabScreen (area);
        return screen.getPixelAt (inBody().x, inBody().y) == juce::Colours::white;
    });
    savePictureIfAsked (screen, "help_bubble_without_compositor.png");
    ASSERT_TRUE (painted);

    // The window's corners show what lies behind it, not black.
    for (auto corner : { juce::Point<int> (0, 0), juce::Point<int> (area.getWidth() - 1, 0),
                         juce::Point<int> (0, area.getHeight() - 1), juce::Point<int> (area.getWidth() - 1, area.getHeight() - 1) })
        EXPECT_EQ (screen.getPixelAt (corner.x, corner.y), backdropColour) << corner.toString();

    // Nor does anything dark show where the shadow was, the rounded corners or the
    // pointer: black only in the title and the text.
    const auto letters = lettering();
    int darkPixels = 0;

    for (int y = 0; y < screen.getHeight(); ++y)
        for (int x = 0; x < screen.getWidth(); ++x)
            if (! letters.containsPoint ({ x, y }) && isDark (screen.getPixelAt (x, y)))
                ++darkPixels;

    EXPECT_EQ (darkPixels, 0);
}

TEST_F (HelpBubbleOnScreen, WithACompositorTheBubbleKeepsItsTranslucentShadow)
{
    // Decided each time it shows: first on the bare server, then with a compositor.
    ASSERT_TRUE (showBubble());
    EXPECT_FALSE (tip().isTranslucent());
    hideBubble();
    ASSERT_FALSE (tip().isVisible());

    probe.actAsCompositor();
    ASSERT_TRUE (showBubble());
    EXPECT_TRUE (tip().isTranslucent());
    EXPECT_FALSE (probe.isShaped (tipWindow()));

    juce::Image window;
    ASSERT_TRUE (pumpMessagesUntil ([&]
    {
        window = probe.grabWindow (tipWindow());
        return window.isValid() && window.getPixelAt (inBody().x, inBody().y) == juce::Colours::white;
    }));

    // What a compositing manager would show: the window over the backdrop.
    juce::Image composed (juce::Image::RGB, window.getWidth(), window.getHeight(), true);
    {
        juce::Graphics g (composed);
        g.fillAll (backdropColour);
        g.drawImageAt (window, 0, 0);
    }
    savePictureIfAsked (composed, "help_bubble_with_compositor.png");

    EXPECT_EQ (window.getPixelAt (0, 0).getAlpha(), 0);

    // Below the body's bottom edge, away from the pointer: the soft shadow.
    const auto shadow = window.getPixelAt (window.getWidth() / 2 + 40, window.getHeight() - 14 + 1);
    EXPECT_GT (shadow.getAlpha(), 0);
    EXPECT_LT (shadow.getAlpha(), 255);
}

//==============================================================================
// A control inside a larger zone, both centred on one line and ending at the same
// height: their bubbles of the same size go to the same place. Moving from one to the
// other leaves the bubble's window as it is; its title must be drawn anew all the same.
TEST_F (HelpBubbleOnScreen, NextBubbleInTheSamePlaceShowsItsOwnTitle)
{
    const juce::Rectangle<int> bypassZone (320, 100, 40, 40), ratioZone (300, 20, 80, 120);
    layer->clearHelpZones();
    layer->addHelpZone (bypassZone, "bypass", 0, 0);    // the earlier zone wins where they overlap
    layer->addHelpZone (ratioZone, "ratio", 0, 0);
    const juce::Point<int> inRatioOnly (340, 40), inBypass (340, 120);

    // The title as the screen shows it, and as the bubble draws it now.
    const auto titleArea = [this] { return juce::Rectangle<int> (24, 22, tip().getWidth() - 2 * 23, 20); };
    const auto titleOnScreen = [&] { return probe.grabScreen (titleArea() + tip().getScreenPosition()); };
    const auto titleDrawn = [&] { return tip().createComponentSnapshot (titleArea()); };

    const auto sameImage = [] (const juce::Image& a, const juce::Image& b)
    {
        if (a.getBounds() != b.getBounds())
            return false;

        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y).withAlpha (1.0f) != b.getPixelAt (x, y).withAlpha (1.0f))
                    return false;

        return true;
    };

    ASSERT_TRUE (showBubbleAt (inRatioOnly));
    ASSERT_EQ (tip().getTitle(), "Ratio");
    const auto ratioTitle = titleDrawn();
    const auto ratioBubble = tip().getScreenBounds();
    juce::Image shown;
    ASSERT_TRUE (pumpMessagesUntil ([&] { shown = titleOnScreen(); return sameImage (shown, ratioTitle); }));

    // On to the inner zone: the bubble switches at once, in the same place.
    layer->at = inBypass;
    layer->timerCallback();
    ASSERT_EQ (tip().getTitle(), "Bypass");
    ASSERT_EQ (tip().getScreenBounds(), ratioBubble);
    const auto bypassTitle = titleDrawn();
    ASSERT_FALSE (sameImage (bypassTitle, ratioTitle));

    const auto drawn = pumpMessagesUntil ([&] { shown = titleOnScreen(); return sameImage (shown, bypassTitle); });
    savePictureIfAsked (probe.grabScreen (ratioBubble), "help_bubble_in_the_place_of_another.png");
    EXPECT_TRUE (drawn) << "the bubble still shows the title of the zone before";
}
