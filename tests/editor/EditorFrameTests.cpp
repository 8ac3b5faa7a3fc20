/*
 * Checks the editor's frame clock and the work each frame does. The interval comes from a clamped
 * rate, frames are posted by a background thread and run on the message thread, and timerTick
 * steps one frame directly. Most tests call timerTick themselves so frame numbers are exact, and
 * use sleeps or message runs only where the thread's own timing is tested. Features are checked at
 * their frame numbers: the opening curtain's fade, the version query at the thirtieth frame and
 * the update banner at the hundredth, which also reads and writes the stored last-popup time.
 */
#include "EditorTestSupport.h"

#include <xmmintrin.h>

#include <thread>

using namespace quelmont::testing;
namespace qp = quelmont::params;

namespace
{
    // The expected interval is 1000 / fps in whole ms after clamping the rate to 5..100: 0 and 5
    // give 200, 30 gives 33, 1000 gives 10.
    struct RateCase { int fps; unsigned int intervalMs; };

    void PrintTo (const RateCase& c, std::ostream* os)      { *os << c.fps << " fps"; }

    class FrameRate : public EditorFixture,
                      public ::testing::WithParamInterface<RateCase> {};

    constexpr unsigned int flushToZeroBits = 0x8040;   // MXCSR: flush-to-zero and denormals-are-zero

    constexpr juce::int64 hourMs = 3600000;

    // Each case sets the notifications switch and the stored last-popup time, and says whether the
    // banner appears.
    struct UpdateBannerCase
    {
        const char* name;
        bool notificationsOn;
        juce::int64 lastPopupAgoMs;     // 0: no "last_popup_time" stored
        const char* lastPopupText;      // stored as it is when not null
        bool shown;
    };

    void PrintTo (const UpdateBannerCase& c, std::ostream* os)     { *os << c.name; }

    class UpdateBanner : public EditorFixture,
                         public ::testing::WithParamInterface<UpdateBannerCase> {};
}

//==============================================================================
TEST_P (FrameRate, ClampedToFiveToOneHundredFramesPerSecond)
{
    auto& ed = openEditor();
    ed.setFrameRate (GetParam().fps);
    EXPECT_EQ (ed.getFrameInterval(), GetParam().intervalMs);
    EXPECT_TRUE (ed.isFrameThreadRunning());
}

// Instances are named "fps0", "fps5" and so on from the requested rate.
INSTANTIATE_TEST_SUITE_P (Rates, FrameRate,
    ::testing::Values (RateCase { 0, 200 }, RateCase { 5, 200 }, RateCase { 25, 40 },
                       RateCase { 30, 33 }, RateCase { 100, 10 }, RateCase { 1000, 10 }),
    [] (const auto& c) { return "fps" + std::to_string (c.param.fps); });

TEST_F (EditorFixture, FirstOpeningRunsAtTheStoredDefaultRate)
{
    auto& ed = openEditor();
    // The rate setting reads "25", and 1000 / 25 gives the 40 ms interval.
    EXPECT_EQ (setting ("refreshRate", "fps"), "25");
    EXPECT_EQ (ed.getFrameInterval(), 40u);

    // Frames come from the thread and run on the message thread.
    runMessages (400);
    // At 40 ms per frame, 400 ms of messages gives the thread's frames time to run on the message
    // thread.
    EXPECT_GT (frames->load(), 0);
}

//==============================================================================
TEST_F (EditorFixture, CurtainIsHalfTransparentAtTheThirdFrameAndGoneFromTheFourth)
{
    auto& ed = openEditor();
    ed.setFrameRate (5);

    // The first two frames keep the curtain fully opaque over the editor.
    ed.timerTick();
    ed.timerTick();
    EXPECT_EQ (ed.curtain.getParentComponent(), &ed);
    EXPECT_FLOAT_EQ (ed.curtain.getAlpha(), 1.0f);

    ed.timerTick();
    EXPECT_EQ (ed.curtain.getParentComponent(), &ed);
    // The third frame sets half alpha; stored in eight bits it is about 127 or 128 out of 255,
    // hence the tolerance.
    EXPECT_NEAR (ed.curtain.getAlpha(), 0.5f, 1.0f / 255.0f);   // kept in eight bits

    ed.timerTick();
    EXPECT_EQ (ed.curtain.getParentComponent(), nullptr);

    for (int i = 0; i < 60; ++i)
        ed.timerTick();

    EXPECT_EQ (ed.getFrameCount(), 50);
}

//==============================================================================
TEST_F (EditorFixture, DestroyedEditorRunsNoFrameThatWasStillQueued)
{
    // At 100 fps the thread posts a frame about every 10 ms, while the sleep keeps the message
    // thread from running any.
    openEditor().setFrameRate (100);

    // The message thread stalls, so frame messages wait in the queue.
    std::this_thread::sleep_for (std::chrono::milliseconds (700));
    const auto before = frames->load();

    // The editor goes away with frames still queued; running those messages afterwards must not
    // reach it, so the counter stays put.
    editor.reset();
    runMessages (200);

    EXPECT_EQ (frames->load(), before);
}

TEST_F (EditorFixture, StalledMessageThreadDoesNotHoldTheFrameThread)
{
    auto& ed = openEditor();
    ed.setFrameRate (100);
    runMessages (50);

    // A frame thread that waited for its message without end would post one message
    // during the stall; one that gives up after 500 ms posts one per half second.
    std::this_thread::sleep_for (std::chrono::milliseconds (1300));
    // Dropping to 5 fps before counting lets few new frames arrive in the next 100 ms. Two or more
    // then show the thread kept posting during the 1300 ms stall, as one posting every 500 ms
    // does.
    ed.setFrameRate (5);
    const auto before = frames->load();
    runMessages (100);

    EXPECT_GE (frames->load() - before, 2);
    EXPECT_TRUE (ed.isFrameThreadRunning());
}

//==============================================================================
TEST_F (EditorFixture, PendingChangesReachTheEngineWithoutLeavingFlushToZeroOn)
{
    auto& ed = openEditor();
    ed.setFrameRate (5);
    // Masking MXCSR with both bits checks that neither mode is on before the frame.
    ASSERT_EQ (_mm_getcsr() & flushToZeroBits, 0u);

    // Setting a value flags the parameter for the engine; one frame passes the change on, clears
    // the flag and must leave both modes as they were.
    state().setParameterNormalised (qp::thresholdIndex, 0.25f);
    ASSERT_TRUE (manager().getAt (qp::thresholdIndex).hasChangeFlags (qp::ChangeBits::dsp));

    ed.timerTick();

    EXPECT_FALSE (manager().getAt (qp::thresholdIndex).hasChangeFlags (qp::ChangeBits::dsp));
    EXPECT_EQ (_mm_getcsr() & flushToZeroBits, 0u);
}

//==============================================================================
TEST_F (EditorFixture, ToolbarFollowsTheHistoryAndTheActiveSlot)
{
    auto& ed = openEditor();
    ed.setFrameRate (5);
    ed.timerTick();
    // With an empty history both history buttons are disabled, and only slot A's button is shown.
    EXPECT_FALSE (ed.undoButton.isEnabled());
    EXPECT_FALSE (ed.redoButton.isEnabled());
    EXPECT_TRUE (ed.stateAButton.isVisible());
    EXPECT_FALSE (ed.stateBButton.isVisible());

    processor->setParameterFromEditor (qp::thresholdIndex, 0.3f);
    ed.timerTick();
    EXPECT_TRUE (ed.undoButton.isEnabled());
    EXPECT_FALSE (ed.redoButton.isEnabled());
    // The undo tooltip mirrors the history's undo text.
    EXPECT_EQ (ed.undoButton.getTooltip(), state().getUndoText());
    EXPECT_TRUE (ed.undoButton.getTooltip().isNotEmpty());

    // After the A button is clicked, only B's button and the B-to-A copy button are visible.
    ed.buttonClicked (&ed.stateAButton);
    ed.timerTick();
    EXPECT_FALSE (ed.stateAButton.isVisible());
    EXPECT_FALSE (ed.copyAToBButton.isVisible());
    EXPECT_TRUE (ed.stateBButton.isVisible());
    EXPECT_TRUE (ed.copyBToAButton.isVisible());
}

TEST_F (EditorFixture, PresetBoxHoldsFactoryPresetsThenDisabledEmptyUserSlots)
{
    auto& ed = openEditor();
    auto& pm = manager();

    // Item ids are preset index + 1; the first user slot, right after the factory presets, starts
    // empty and disabled.
    EXPECT_EQ (ed.presetBox.getNumItems(), pm.getNumPresets());
    EXPECT_EQ (ed.presetBox.getItemText (0), "Default");
    EXPECT_TRUE (ed.presetBox.isItemEnabled (1));
    EXPECT_FALSE (ed.presetBox.isItemEnabled (pm.getFactoryPresetCount() + 1));
    EXPECT_EQ (ed.presetBox.getSelectedId(), pm.currentPreset + 1);
}

TEST_F (EditorFixture, ChangedDefaultIsReadAgainByTheKnob)
{
    auto& ed = openEditor();
    auto& threshold = manager().getAt (qp::thresholdIndex);

    // The next frame clears the changed-default flag, and the knob stays bound to the threshold.
    threshold.setChangeFlags (qp::ChangeBits::defaultChanged);
    ed.timerTick();

    EXPECT_FALSE (threshold.hasChangeFlags (qp::ChangeBits::defaultChanged));
    EXPECT_EQ (ed.knob.getParameterIndex(), (int) qp::thresholdIndex);
}

TEST_F (EditorFixture, StoredUserPresetAppearsInThePresetBoxAtTheNextFrame)
{
    auto& ed = openEditor();
    // The third user slot, whose item id is slot + 1.
    const auto slot = manager().getFactoryPresetCount() + 2;
    ASSERT_FALSE (ed.presetBox.isItemEnabled (slot + 1));

    state().storeUserPreset (slot, "Gentle Bus");
    ed.timerTick();

    EXPECT_EQ (ed.presetBox.getItemText (ed.presetBox.indexOfItemId (slot + 1)), "Gentle Bus");
    EXPECT_TRUE (ed.presetBox.isItemEnabled (slot + 1));
    // The box's text shows the new name, so the stored preset is also the current one.
    EXPECT_EQ (ed.presetBox.getText(), "Gentle Bus");
}

TEST_F (EditorFixture, KnobsTakeTheDragSettingsAtTheFirstFrameAndWhenTheyChange)
{
    // The setting is written before opening, yet the knob takes it only at the first frame, not
    // when it is built.
    state().writeSetting ("sliderIncrement", "mode", "1");
    auto& ed = openEditor();
    EXPECT_FALSE (ed.knob.isSteppedMode());

    ed.timerTick();
    EXPECT_TRUE (ed.knob.isSteppedMode());

    // Read again only when a machine-wide mouse setting changes.
    state().writeSetting ("sliderIncrement", "mode", "0");
    ed.timerTick();
    EXPECT_TRUE (ed.knob.isSteppedMode());

    auto& global = processor->getGlobalSettings();
    // Flagging the mouse sensitivity parameter for the editor makes the next frame read the "0"
    // written above.
    global.getAt (qp::GlobalParamList::mouseSensitivity).setChangeFlags (qp::ChangeBits::editor);
    ed.timerTick();
    EXPECT_FALSE (ed.knob.isSteppedMode());
}

//==============================================================================
TEST_F (EditorFixture, VersionIsQueriedOnceAtTheThirtiethFrameWhenAllowed)
{
    for (const bool allowed : { true, false })
    {
        auto& global = processor->getGlobalSettings();
        auto& check = global.getAt (qp::GlobalParamList::checkForUpdate);
        // Each pass sets the switch before opening, and resets the editor at the end so the second
        // pass starts from a new editor.
        check.setNormalisedValue (check.valueToNormalised (allowed ? 1.0 : 0.0), true, qp::ChangeBits::valueChanged);
        const auto requestsBefore = versionServer.getRequestCount();

        auto& ed = openEditor();
        ed.setFrameRate (5);

        // The restarted frame thread may post a frame at once; it counts too. The
        // next one is 200 ms away.
        runMessages (50);

        // Frames up to the 29th, including any posted by the thread, send no request; the 60 ticks
        // after that pass the 30th.
        while (ed.getFrameCount() < 29)
            ed.timerTick();

        runMessages (50);
        EXPECT_EQ (versionServer.getRequestCount(), requestsBefore);

        for (int i = 0; i < 60; ++i)
            ed.timerTick();

        if (allowed)
        {
            ASSERT_TRUE (waitForVersionQuery (requestsBefore));
            // The query path carries the product name URL-encoded.
            EXPECT_EQ (versionServer.getRequests()[requestsBefore], "/api/version.php?p=NVQ%20Quelmont");
        }

        runMessages (50);
        // One request when allowed and none otherwise, even after more messages.
        EXPECT_EQ (versionServer.getRequestCount(), requestsBefore + (allowed ? 1 : 0));
        editor.reset();
    }
}

//==============================================================================
TEST_P (UpdateBanner, ShownAtTheHundredthFrameAtMostOnceADay)
{
    const auto& c = GetParam();
    auto& global = processor->getGlobalSettings();
    auto& notifications = global.getAt (qp::GlobalParamList::showUpdateNotifications);
    notifications.setNormalisedValue (notifications.valueToNormalised (c.notificationsOn ? 1.0 : 0.0), true,
                                      qp::ChangeBits::valueChanged);

    // Taken before anything is written, so a time the banner writes must lie between this and now.
    const auto before = juce::Time::currentTimeMillis();

    if (c.lastPopupText != nullptr)
        state().writeSetting ("last_update_check", "last_popup_time", c.lastPopupText);
    else if (c.lastPopupAgoMs != 0)
        state().writeSetting ("last_update_check", "last_popup_time", juce::String (before - c.lastPopupAgoMs));

    const auto storedBefore = setting ("last_update_check", "last_popup_time");

    auto& ed = openEditor();
    // The announced version marks an update as available; 99 ticks still show no banner, and the
    // 100th decides.
    ed.announceVersion ("2.0.1");

    for (int i = 0; i < 99; ++i)
        ed.timerTick();

    EXPECT_EQ (ed.getInfoBanner(), nullptr);

    ed.timerTick();

    // When it is not shown, 300 more frames bring no banner and leave the stored time untouched.
    if (! c.shown)
    {
        for (int i = 0; i < 300; ++i)
            ed.timerTick();

        EXPECT_EQ (ed.getInfoBanner(), nullptr);
        EXPECT_EQ (setting ("last_update_check", "last_popup_time"), storedBefore);
        return;
    }

    ASSERT_NE (ed.getInfoBanner(), nullptr);
    EXPECT_EQ (ed.getInfoBanner()->getText(), "Version 2.0.1 now available! Click here to open the product page.");
    EXPECT_EQ (ed.getInfoBanner()->getAction(), "updateNotificationBanner_download");
    EXPECT_EQ (ed.getInfoBanner()->getColour(), juce::Colour (0xFF9ACD32));
    EXPECT_EQ (ed.getInfoBanner()->getTimeout(), 0);
    // Showing the banner clears the update-available flag and stores the current time.
    EXPECT_FALSE (ed.isUpdateAvailable());

    const auto written = setting ("last_update_check", "last_popup_time").getLargeIntValue();
    EXPECT_GE (written, before);
    EXPECT_LE (written, juce::Time::currentTimeMillis());
}

INSTANTIATE_TEST_SUITE_P (Cases, UpdateBanner, ::testing::Values (
    UpdateBannerCase { "neverShownBefore",         true,  0,           nullptr, true },
    UpdateBannerCase { "shownADayAndAnHourAgo",    true,  25 * hourMs, nullptr, true },
    UpdateBannerCase { "shownAnHourAgo",           true,  hourMs,      nullptr, false },
    UpdateBannerCase { "notificationsOff",         false, 0,           nullptr, false },
    UpdateBannerCase { "unreadableTimeIsNever",    true,  0,           "soon",  true },
    UpdateBannerCase { "timeFarInTheFuture",       true,  0,           "99999999999999999999999999", false }),
    [] (const auto& caseInfo) { return std::string (caseInfo.param.name); });

TEST_F (EditorFixture, UpdateBannerWaitsWhileAnotherBannerIsShown)
{
    auto& global = processor->getGlobalSettings();
    auto& notifications = global.getAt (qp::GlobalParamList::showUpdateNotifications);
    notifications.setNormalisedValue (notifications.valueToNormalised (1.0), true, qp::ChangeBits::valueChanged);

    auto& ed = openEditor();
    ed.announceVersion ("2.0.1");
    // Another banner holds the place, so the update stays pending and appears within 200 frames
    // once that banner is closed.
    ed.showInfoBanner (0xff000000, "Something else", {}, 0, false);

    for (int i = 0; i < 100; ++i)
        ed.timerTick();

    ASSERT_NE (ed.getInfoBanner(), nullptr);
    EXPECT_EQ (ed.getInfoBanner()->getText(), "Something else");
    EXPECT_TRUE (ed.isUpdateAvailable());

    ed.closeInfoBanner();

    for (int i = 0; i < 200; ++i)
        ed.timerTick();

    ASSERT_NE (ed.getInfoBanner(), nullptr);
    EXPECT_TRUE (ed.getInfoBanner()->getText().startsWith ("Version 2.0.1"));
}
