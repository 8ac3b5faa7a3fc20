/*
 * Tests the InfoBanner overlay through a fixture that builds a 300-by-28 banner with a fixed
 * colour, text and chosen action, and wires one Recorder to it as both action and change listener.
 * A release is simulated by building a MouseEvent at a chosen x and calling mouseUp directly.
 * Messages are then pumped, so the banner's queued broadcasts reach the Recorder before its list
 * is compared. Further tests check the time-out, the lightened paint colour both by value and in a
 * snapshot, and the close button's bounds at several scales.
 */
#include "overlays/InfoBanner.h"

#include "../common/MessagePump.h"

#include <gtest/gtest.h>

// The info banner: where a release counts as a click on its text, its close glyph,
// its time-out, its colour and its layout.

namespace q = quelmont;
using quelmont::testing::pumpMessagesUntil;
using quelmont::testing::pumpPendingMessages;

namespace
{
    // Records action broadcasts with their message and change broadcasts as "close", in arrival
    // order, so one comparison checks both the kind and the number of notifications.
    struct Recorder : public juce::ActionListener, public juce::ChangeListener
    {
        void actionListenerCallback (const juce::String& m) override     { events.add ("action " + m); }
        void changeListenerCallback (juce::ChangeBroadcaster*) override   { events.add ("close"); }
        juce::StringArray events;
    };

    class Banner : public ::testing::Test
    {
    protected:
        // The 300-by-28 bounds are what the hit-area cases below assume. A timeoutMs of 0 means no
        // automatic close, as WithoutTimeOutItStays shows.
        std::unique_ptr<q::InfoBanner> make (const juce::String& action, int timeoutMs = 0)
        {
            auto banner = std::make_unique<q::InfoBanner> (0xFF9ACD32, "Version 2.0 now available!", action, timeoutMs);
            banner->setBounds (0, 0, 300, 28);
            banner->addActionListener (&recorder);
            banner->addChangeListener (&recorder);
            return banner;
        }

        // The event and its component are both the banner, so x is already in the banner's own
        // coordinates. y = 10 lies inside the 28-pixel height. Since no press precedes the call,
        // the banner has to act on the release alone.
        static void releaseAt (q::InfoBanner& banner, float x)
        {
            const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), { x, 10.0f },
                                      juce::ModifierKeys(), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &banner, &banner,
                                      juce::Time::getCurrentTime(), { x, 10.0f }, juce::Time::getCurrentTime(), 1, false);
            banner.mouseUp (e);
        }

        const juce::ScopedJuceInitialiser_GUI juce;
        Recorder recorder;
    };
}

//==============================================================================
TEST_F (Banner, ReleaseLeftOfTheCloseAreaIsAClickOnTheText)
{
    // Worked example: the close area starts at 300 − 34 = 266. A release at 265.4 rounds to 265
    // and is a text click, while 265.5 rounds to 266 and gives nothing. With an empty action, a
    // text click sends "close" instead of an action message.
    struct Case { const char* action; float x; juce::StringArray events; };

    // 300 wide: the last 34 pixels are the close area, at every scale; x is rounded
    const Case cases[] = {
        { "updateNotificationBanner_download", 0.0f, { "action updateNotificationBanner_download" } },
        { "updateNotificationBanner_download", 265.0f, { "action updateNotificationBanner_download" } },
        { "updateNotificationBanner_download", 265.4f, { "action updateNotificationBanner_download" } },
        { "updateNotificationBanner_download", 265.5f, {} },
        { "updateNotificationBanner_download", 266.0f, {} },
        { "updateNotificationBanner_download", 299.0f, {} },
        { "", 10.0f, { "close" } },
        { "", 265.0f, { "close" } },
        { "", 266.0f, {} },
    };

    for (const auto& c : cases)
    {
        // The same expected events must hold at both scales, so the text/close boundary stays at
        // 266 whatever the scale.
        for (const auto scale : { 1.0f, 1.5f })
        {
            recorder.events.clear();
            auto banner = make (c.action);
            banner->setScale (scale);
            releaseAt (*banner, c.x);
            // The listeners are reached through the message loop, so nothing shows in the Recorder
            // until the pending messages are pumped.
            pumpPendingMessages();
            EXPECT_EQ (recorder.events, c.events) << "\"" << c.action << "\" at " << c.x << ", scale " << scale;
        }
    }
}

TEST_F (Banner, CloseGlyphAsksToCloseEvenWithAnAction)
{
    auto banner = make ("updateNotificationBanner_download");
    // The button shows the one character with code 0xf00d, and it is a child of the banner itself.
    EXPECT_EQ (banner->closeButton.getButtonText(), juce::String::charToString (0xf00d));
    EXPECT_EQ (banner->closeButton.getParentComponent(), banner.get());

    // The click arrives through the banner's own buttonClicked. Even though an action is set, only
    // "close" is sent.
    banner->buttonClicked (&banner->closeButton);
    pumpPendingMessages();
    EXPECT_EQ (recorder.events, juce::StringArray { "close" });
}

TEST_F (Banner, TimeOutAsksToCloseOnce)
{
    auto banner = make ({}, 20);
    // The first pump stops at the first event. The second pump's predicate is always false, so it
    // runs the full 200 ms, ten times the 20 ms time-out, long enough for a repeating time-out to
    // add a second "close".
    EXPECT_TRUE (pumpMessagesUntil ([&] { return ! recorder.events.isEmpty(); }));

    // ten more time-outs' worth: nothing more comes
    pumpMessagesUntil ([] { return false; }, 200);
    EXPECT_EQ (recorder.events, juce::StringArray { "close" });
}

TEST_F (Banner, WithoutTimeOutItStays)
{
    auto banner = make ({}, 0);
    // With a time-out of 0, 100 ms of pumping must bring no event at all.
    pumpMessagesUntil ([] { return false; }, 100);
    EXPECT_TRUE (recorder.events.isEmpty());
}

//==============================================================================
TEST_F (Banner, PaintsItsColourTwoThirdsTowardsWhite)
{
    struct Case { juce::uint32 given, painted; };

    // Each colour channel moves about two thirds of the way to 255, and alpha is kept. For
    // example, 0x9A = 154 becomes 154 + 101·2/3 ≈ 221 = 0xDD, 0x00 becomes 0xAA, 0xFF stays, and
    // alpha 0x80 stays 0x80.
    for (const auto c : { Case { 0xFF9ACD32, 0xFFDDEEBA }, Case { 0xFF000000, 0xFFAAAAAA },
                          Case { 0xFFFFFFFF, 0xFFFFFFFF }, Case { 0x80336699, 0x80BBCCDD } })
        EXPECT_EQ (q::InfoBanner::lightened (juce::Colour (c.given)).getARGB(), c.painted)
            << juce::String::toHexString ((int) c.given);

    auto banner = make ({});
    // The snapshot is taken at scale 1. Pixels near the top-left and bottom-right corners, away
    // from the text and close glyph, must show the opaque lightened fill.
    const auto image = banner->createComponentSnapshot (banner->getLocalBounds(), true, 1.0f);
    EXPECT_EQ (image.getPixelAt (2, 2).getARGB(), 0xFFDDEEBAu);
    EXPECT_EQ (image.getPixelAt (250, 25).getARGB(), 0xFFDDEEBAu);
}

TEST_F (Banner, CloseGlyphSitsAtTheRightEndAtEachScale)
{
    // Worked example at s = 1.25: (int) 4.375 = 4 and (int) 25.625 = 25, so x = 300 − 4 − 25 =
    // 271, y = 4, width 25 and height 35 − (int) 8.125 = 27. At s = 1.5 the same steps give 265,
    // 5, 30 and 42 − 9 = 33.
    struct Case { float scale; int height; juce::Rectangle<int> close; };

    // x = width − (int) (3.5 s) − (int) (20.5 s), y = (int) (3.5 s), height − (int) (6.5 s) high
    const Case cases[] = {
        { 1.0f,  28, { 277, 3, 20, 22 } },
        { 1.25f, 35, { 271, 4, 25, 27 } },
        { 1.5f,  42, { 265, 5, 30, 33 } },
    };

    for (const auto& c : cases)
    {
        auto banner = make ({});
        banner->setScale (c.scale);
        // The height grows with the scale, and the bounds are read only after setSize, once the
        // scale and the size are both in place.
        banner->setSize (300, c.height);
        EXPECT_EQ (banner->closeButton.getBounds(), c.close) << c.scale;
    }
}
