/*
 * Drives the settings page through its public controls and checks what it shows, stores and
 * broadcasts. The SettingsPage fixture gives every test a state controller inside a temporary
 * home, a fake update status, recorded dialogs, an action-message log and captured URL and folder
 * openers; open() builds a page over all of them. Tests then act on one control and read back the
 * control's state, the stored setting, the settings generation, the log or the recorded dialogs.
 * Local data import and export run off the message thread, so those tests pump messages until the
 * buttons come back.
 */
#include "LocalDataTestSupport.h"
#include "../common/JoiningThread.h"
#include "../common/MessagePump.h"
#include "../params/TemporaryHome.h"

#include "overlays/BuildDate.h"
#include "overlays/FolderOpener.h"
#include "overlays/SettingsOverlay.h"
#include "overlays/UrlLauncher.h"
#include "params/MakerFolderLock.h"
#include "params/ProductParameters.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <ctime>

using quelmont::SettingsOverlay;
using quelmont::testing::RecordingDialogs;
using quelmont::testing::pumpPendingMessages;
namespace qp = quelmont::params;

namespace
{
    // Tests set available directly; evaluations counts each request for a fresh evaluation, and
    // latest stays at the version most status cases also store.
    struct FakeUpdateStatus : public quelmont::UpdateStatus
    {
        void evaluateLatestVersion() override                       { ++evaluations; }
        bool isUpdateAvailable() const noexcept override            { return available; }
        const juce::String& getLatestVersion() const noexcept override { return latest; }

        bool available = false;
        int evaluations = 0;
        juce::String latest { "1.6.4" };
    };

    // Keeps every action message the page broadcasts, in order, so a test compares the whole
    // sequence as one space-joined string.
    struct MessageLog : public juce::ActionListener
    {
        void actionListenerCallback (const juce::String& m) override     { messages.add (m); }
        juce::StringArray messages;
    };

    class SettingsPage : public quelmont::testing::TemporaryHome
    {
    protected:
        void SetUp() override
        {
            // The base setup runs first, so the state controller, which loads the settings file,
            // is made only once the temporary home is in place.
            TemporaryHome::SetUp();
            state = std::make_unique<qp::StateController> (qp::createParamManager(), "NVQ Quelmont.conf");
        }

        void TearDown() override
        {
            // The page holds a reference to the state controller, so the page must go before it,
            // and the base teardown runs last.
            page.reset();
            state.reset();
            TemporaryHome::TearDown();
        }

        // Each call replaces any earlier page, so a second open builds a fresh page over the same
        // state; the recorded dialogs move into the page and dialogs keeps only a non-owning
        // pointer to them.
        SettingsOverlay& open (int wrapper = juce::AudioProcessor::wrapperType_VST3)
        {
            auto recording = std::make_unique<RecordingDialogs>();
            dialogs = recording.get();
            page = std::make_unique<SettingsOverlay> ("SETTINGS", wrapper, *state, update, std::move (recording));
            // As SetValuesFillsTheControls reads them: velocity mode, sensitivity 100, increment
            // toggle on, update checks on, scale 1.0, 184 samples at 44100 Hz, highest quality
            // off.
            page->setValues (0, 100, 0, true, 1.0f, 184, 44100.0, false);
            // Listening starts only after setValues, which is why EachControl can require an empty
            // log before acting.
            page->addActionListener (&log);
            return *page;
        }

        juce::String setting (const juce::String& section, const juce::String& key)
        {
            // Stays empty when the read fails, because readSetting's result is not checked.
            juce::String value;
            state->readSetting (section, key, value);
            return value;
        }

        /** How far one write moves the settings generation on (it counts loads as well). */
        int generationsPerWrite()
        {
            const auto before = qp::getSettingsGeneration();
            // The probe write moves the generation too, so a caller must take its own before value
            // only after this returns.
            state->writeSetting ("probe", "value", juce::String (before));
            return qp::getSettingsGeneration() - before;
        }

        void click (juce::Button& b)
        {
            // Pumping afterwards delivers whatever the click posted to the message loop before the
            // test looks.
            b.triggerClick();
            pumpPendingMessages();
        }

        // Declared first, so JUCE's GUI is up before any later member component is made and is
        // shut down only after all of them are gone.
        const juce::ScopedJuceInitialiser_GUI juce;
        std::unique_ptr<qp::StateController> state;
        FakeUpdateStatus update;
        MessageLog log;
        std::unique_ptr<SettingsOverlay> page;
        RecordingDialogs* dialogs = nullptr;
        juce::StringArray urls;
        // Collects each URL the page hands to the launcher; returning true reports the open as
        // done.
        quelmont::UrlLauncher::ScopedOpener urlOpener { [this] (const juce::URL& u) { urls.add (u.toString (true)); return true; } };
        std::vector<juce::StringArray> folders;
        // Collects each command handed to the folder opener; tests read element 1 as the folder's
        // path.
        quelmont::FolderOpener::ScopedOpener folderOpener { [this] (const juce::StringArray& c) { folders.push_back (c); return true; } };
    };

    // Lists each visible tab as text@y, hidden tabs left out, so one string shows which tabs a
    // wrapper gets and where they sit.
    juce::StringArray shownTabs (const SettingsOverlay& p)
    {
        juce::StringArray names;

        for (const auto& tab : p.tabButtons)
            if (tab.isVisible())
                names.add (tab.getButtonText() + "@" + juce::String (tab.getY()));

        return names;
    }
}

//==============================================================================
struct WrapperCase { const char* name; int wrapper; const char* tabs; const char* format; };

// Lets gtest name a case by its name in failure output.
void PrintTo (const WrapperCase& c, std::ostream* os)     { *os << c.name; }

class TabsPerFormat : public SettingsPage, public ::testing::WithParamInterface<WrapperCase> {};

TEST_P (TabsPerFormat, ShowsAaxConfigOnlyForAax)
{
    auto& p = open (GetParam().wrapper);

    // Tabs sit 23 pixels apart from y 15; for AAX the extra tab takes y 84 and pushes each later
    // tab down by 23, so About goes from 153 to 176.
    EXPECT_EQ (shownTabs (p).joinIntoString (" "), GetParam().tabs);
    // Each format string starts with a space, so the expected line is "Format:", two spaces, then
    // for example "VST3 64bit".
    EXPECT_TRUE (p.aboutText.getText().contains ("\nFormat: " + juce::String (GetParam().format) + " 64bit\n"));
}

INSTANTIATE_TEST_SUITE_P (Wrappers, TabsPerFormat, ::testing::Values (
    WrapperCase { "vst2", juce::AudioProcessor::wrapperType_VST,
                  "Sliders@15 Graphics@38 Processing@61 Local Data@84 Updates@107 Help@130 About@153", " VST2" },
    WrapperCase { "vst3", juce::AudioProcessor::wrapperType_VST3,
                  "Sliders@15 Graphics@38 Processing@61 Local Data@84 Updates@107 Help@130 About@153", " VST3" },
    WrapperCase { "aax", juce::AudioProcessor::wrapperType_AAX,
                  "Sliders@15 Graphics@38 Processing@61 AAX Config@84 Local Data@107 Updates@130 Help@153 About@176",
                  " AAX" }));

TEST_F (SettingsPage, ReopensOnTheTabSelectedLastAndSkipsAHiddenOne)
{
    click (open().tabButtons[SettingsOverlay::updates]);
    EXPECT_EQ (page->getSelectedTab(), SettingsOverlay::updates);

    // This is a new page, yet it starts on the tab the first page left, so the choice outlives the
    // page.
    auto& again = open();
    EXPECT_EQ (again.getSelectedTab(), SettingsOverlay::updates);
    EXPECT_TRUE (again.tabButtons[SettingsOverlay::updates].getToggleState());
    EXPECT_FALSE (again.tabButtons[SettingsOverlay::sliders].getToggleState());

    // The AAX Config tab is hidden outside AAX, so selecting it falls back to Sliders.
    again.selectTab (SettingsOverlay::aaxConfig);
    EXPECT_EQ (again.getSelectedTab(), SettingsOverlay::sliders);
    // Leaves the remembered tab on Sliders for any page opened afterwards.
    again.selectTab (SettingsOverlay::sliders);
}

//==============================================================================
TEST_F (SettingsPage, LaysOutThePageAtEachScale)
{
    struct Case { float scale; int width, height; juce::Rectangle<int> tab, marker, slider, mouse, about; };
    const Case cases[] = {
        { 1.0f, 460, 360, { 15, 107, 100, 22 }, { 66, 113, 10, 10 }, { 0, 102, 60, 18 }, { 0, 204, 192, 56 },
          { 0, 34, 325, 311 } },
        { 1.5f, 690, 540, { 23, 161, 150, 33 }, { 99, 170, 15, 15 }, { 0, 153, 90, 27 }, { 0, 306, 288, 84 },
          { 0, 51, 487, 467 } },
    };

    auto& p = open();

    for (const auto& c : cases)
    {
        // Most bounds scale from the 1.0 case: the Updates tab at y 107 goes to 161 at 1.5, its
        // height from 22 to 33.
        p.setScale (c.scale);
        EXPECT_EQ (p.getWidth(), c.width);
        EXPECT_EQ (p.getHeight(), c.height);
        EXPECT_EQ (p.tabButtons[SettingsOverlay::updates].getBounds(), c.tab);
        EXPECT_EQ (p.updateMarker.getBounds(), c.marker);
        EXPECT_EQ (p.sensitivitySlider.getBounds(), c.slider);
        EXPECT_EQ (p.mouseToggle.getBounds(), c.mouse);
        EXPECT_EQ (p.aboutText.getBounds(), c.about);
        // The content width is the page width minus a truncated scaled 135.5: 460 − 135 = 325 at
        // 1.0, and 690 − (int) 203.25 = 487 at 1.5, the about text's widths.
        EXPECT_EQ (p.mouseToggle.getParentComponent()->getWidth(), c.width - (int) (c.scale * 135.5f));
    }
}

//==============================================================================
struct ControlCase
{
    const char* name;
    // Works one control through the page's public members, as a click or a synchronous value
    // change.
    std::function<void (SettingsOverlay&)> act;
    // The expected broadcasts joined by spaces; empty means the control must send nothing.
    const char* messages;
};

void PrintTo (const ControlCase& c, std::ostream* os)     { *os << c.name; }

class EachControl : public SettingsPage, public ::testing::WithParamInterface<ControlCase> {};

TEST_P (EachControl, SendsItsMessageOnce)
{
    auto& p = open();
    ASSERT_TRUE (log.messages.isEmpty());   // setValues sends nothing

    GetParam().act (p);
    // Action messages reach listeners through the message loop, so without this pump the log would
    // still be empty.
    pumpPendingMessages();

    EXPECT_EQ (log.messages.joinIntoString (" "), GetParam().messages);
}

// scaleAlreadyOn clicks the 100% button while the scale is already 1.0 and still expects a
// message; switching tabs expects none.
INSTANTIATE_TEST_SUITE_P (Controls, EachControl, ::testing::Values (
    ControlCase { "linear", [] (SettingsOverlay& p) { p.linearButton.triggerClick(); }, "changeSettings_sliderMode" },
    ControlCase { "velocity", [] (SettingsOverlay& p) { p.velocityButton.triggerClick(); }, "changeSettings_sliderMode" },
    ControlCase { "sensitivity", [] (SettingsOverlay& p) { p.sensitivitySlider.setValue (150, juce::sendNotificationSync); },
                  "changeSettings_mouseSensitivity" },
    ControlCase { "invert", [] (SettingsOverlay& p) { p.invertButtonsBox.triggerClick(); }, "changeSettings_sliderIncrementMode" },
    ControlCase { "mouse", [] (SettingsOverlay& p) { p.mouseToggle.triggerClick(); }, "changeSettings_sliderIncrementMode" },
    ControlCase { "scale", [] (SettingsOverlay& p) { p.scale150Button.triggerClick(); }, "changeSettings_scale" },
    ControlCase { "scaleAlreadyOn", [] (SettingsOverlay& p) { p.scale100Button.triggerClick(); }, "changeSettings_scale" },
    ControlCase { "framerate", [] (SettingsOverlay& p) { p.framerateSlider.setValue (60, juce::sendNotificationSync); },
                  "changeSettings_framerate" },
    ControlCase { "highestQuality", [] (SettingsOverlay& p) { p.highestQualityBox.triggerClick(); },
                  "changeSettings_useHighestQualityRendering" },
    ControlCase { "checkForUpdate", [] (SettingsOverlay& p) { p.checkForUpdateBox.triggerClick(); }, "changeSettings_checkForUpdate" },
    ControlCase { "checkNow", [] (SettingsOverlay& p) { p.checkUpdatesButton.triggerClick(); }, "infoOverlay_checkForUpdate" },
    ControlCase { "tab", [] (SettingsOverlay& p) { p.tabButtons[SettingsOverlay::help].triggerClick(); }, "" }));

TEST_F (SettingsPage, ControlsReadBackWhatTheEditorStores)
{
    auto& p = open();

    click (p.linearButton);
    EXPECT_TRUE (p.isLinearMode());
    EXPECT_FALSE (p.velocityButton.getToggleState());

    // The scale buttons act as one group: choosing 150% clears 125%.
    click (p.scale125Button);
    EXPECT_FLOAT_EQ (p.getScale(), 1.25f);
    click (p.scale150Button);
    EXPECT_FLOAT_EQ (p.getScale(), 1.5f);
    EXPECT_FALSE (p.scale125Button.getToggleState());

    // The two mouse controls always disagree; either one switches the other.
    ASSERT_TRUE (p.getIncrementToggle());
    click (p.mouseToggle);
    EXPECT_FALSE (p.getIncrementToggle());
    EXPECT_TRUE (p.invertButtonsBox.getToggleState());
    click (p.invertButtonsBox);
    EXPECT_TRUE (p.getIncrementToggle());
    EXPECT_FALSE (p.invertButtonsBox.getToggleState());

    // One write's delta is measured first, so the slider change below must add exactly that much,
    // that is write once.
    const auto oneWrite = generationsPerWrite();
    const auto writesBefore = qp::getSettingsGeneration();
    p.framerateSlider.setValue (60, juce::sendNotificationSync);
    EXPECT_EQ (qp::getSettingsGeneration(), writesBefore + oneWrite);
    EXPECT_EQ (setting ("refreshRate", "fps"), "60");
    EXPECT_EQ (p.getFramerate(), 60);

    p.sensitivitySlider.setValue (150, juce::sendNotificationSync);
    EXPECT_EQ (p.getSensitivity(), 150);
}

TEST_F (SettingsPage, SetValuesFillsTheControls)
{
    // Written before the page opens, so the AAX page reads both values when it is built.
    state->writeSetting ("refreshRate", "fps", "500");
    state->writeSetting ("on_load", "AAX_useLegacyPluginID", "1");
    auto& p = open (juce::AudioProcessor::wrapperType_AAX);

    p.setValues (1, 42, 1, false, 1.25f, 8, 96000.0, true);

    EXPECT_TRUE (p.isLinearMode());
    EXPECT_EQ (p.getSensitivity(), 42);
    EXPECT_FALSE (p.getIncrementToggle());
    EXPECT_TRUE (p.invertButtonsBox.getToggleState());
    EXPECT_FALSE (p.isCheckForUpdate());
    EXPECT_FLOAT_EQ (p.getScale(), 1.25f);
    EXPECT_TRUE (p.isHighestQuality());
    // With 500 stored the test expects 100 from getFramerate.
    EXPECT_EQ (p.getFramerate(), 100);
    EXPECT_TRUE (p.legacyPluginIdBox.getToggleState());
    // The latency is 8 / 96000 × 1000 = 0.0833 ms, shown to three decimals as 0.083.
    EXPECT_EQ (p.processingText.getText(), "Plugin Latency: 8 samples (0.083 ms)\n\nI/O Sample-Rate: 96000 Hz");

    p.setValues (7, 42, 1, false, 1.1f, 8, 96000.0, true);   // an unknown mode and scale change neither
    EXPECT_TRUE (p.isLinearMode());
    // The test expects 1.0 here, not the 1.25 set before.
    EXPECT_FLOAT_EQ (p.getScale(), 1.0f);
    // Neither setValues call broadcasts anything to the listener added in open.
    EXPECT_TRUE (log.messages.isEmpty());
}

//==============================================================================
TEST_F (SettingsPage, ProcessingTextGivesLatencyInSamplesAndMilliseconds)
{
    struct Case { int latency; double rate; const char* text; };
    // 184 / 44100 × 1000 = 4.1723 ms gives 4.172; zero latency gives "0 ms" with no decimals; a
    // rate of zero or below drops the milliseconds and names the rate unknown.
    const Case cases[] = {
        { 184, 44100.0, "Plugin Latency: 184 samples (4.172 ms)\n\nI/O Sample-Rate: 44100 Hz" },
        { 8, 88200.0, "Plugin Latency: 8 samples (0.091 ms)\n\nI/O Sample-Rate: 88200 Hz" },
        { 0, 48000.0, "Plugin Latency: 0 samples (0 ms)\n\nI/O Sample-Rate: 48000 Hz" },
        { 184, 0.0, "Plugin Latency: 184 samples\n\nI/O Sample-Rate: unknown" },
        { 184, -1.0, "Plugin Latency: 184 samples\n\nI/O Sample-Rate: unknown" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (SettingsOverlay::makeProcessingText (c.latency, c.rate), c.text) << c.rate;
}

TEST_F (SettingsPage, AboutTextNamesTheDateOfThisBuild)
{
    const auto about = open().aboutText.getText();
    // Takes the text between "\nBuild date: " and the next newline.
    const auto date = about.fromFirstOccurrenceOf ("\nBuild date: ", false, false).upToFirstOccurrenceOf ("\n", false, false);

    EXPECT_EQ (date, juce::String (quelmont::getBuildDate()));
    EXPECT_NE (date, "Jul 31 2021, 02:15:57");

    // A real moment, written back the same way: "Mmm dd yyyy, hh:mm:ss".
    std::tm moment {};
    // Parsing must consume the whole string, so trailing text fails the check at the next lines.
    const auto* end = ::strptime (date.toRawUTF8(), "%b %d %Y, %H:%M:%S", &moment);
    ASSERT_NE (end, nullptr) << date;
    EXPECT_EQ (*end, '\0') << date;
    // Letting mktime decide daylight saving keeps it from shifting the hour.
    moment.tm_isdst = -1;
    // mktime normalises out-of-range fields, so an impossible day such as the 32nd comes back as
    // another date and the rewritten string below no longer matches.
    ASSERT_NE (std::mktime (&moment), (std::time_t) -1);

    char written[32] = {};
    std::strftime (written, sizeof (written), "%b %d %Y, %H:%M:%S", &moment);
    EXPECT_EQ (juce::String (written), date);
}

TEST_F (SettingsPage, LinksGoThroughTheLauncher)
{
    // A pointer to a member lets one loop click each link button on the same page.
    struct Case { juce::TextButton SettingsOverlay::* button; const char* url; };
    const Case cases[] = {
        { &SettingsOverlay::manualButton, "https://www.corvanel.com/nvq-quelmont/manual" },
        { &SettingsOverlay::tutorialButton, "https://www.corvanel.com/nvq-quelmont/tutorial" },
        { &SettingsOverlay::reportBugButton, "https://www.corvanel.com/support/report" },
        { &SettingsOverlay::supportButton, "mailto:support@corvanel.com?subject=Technical%20support%20for%20NVQ%20Quelmont" },
        { &SettingsOverlay::downloadButton, "https://www.corvanel.com/nvq-quelmont" },
        { &SettingsOverlay::websiteButton, "https://www.corvanel.com/nvq-quelmont" },
        { &SettingsOverlay::facebookButton, "https://www.facebook.com/corvanel" },
        { &SettingsOverlay::twitterButton, "https://twitter.com/corvanel" },
    };

    auto& p = open();

    for (const auto& c : cases)
    {
        // Cleared per case, so each click must produce exactly its one URL; the button is enabled
        // first because some, such as download, can start disabled.
        urls.clear();
        (p.*c.button).setEnabled (true);
        click (p.*c.button);
        EXPECT_EQ (urls.joinIntoString (" "), c.url);
    }

    // Links reach only the launcher; none broadcasts an action message.
    EXPECT_TRUE (log.messages.isEmpty());
}

//==============================================================================
struct StatusCase
{
    const char* name;
    // Passed to updateStatusText; empty means the check raised no error.
    const char* error;
    // Stored under last_update_check before the page opens; empty leaves it unwritten.
    const char* version;
    juce::int64 ageMs;   // -1: no time stored
    bool available;
    const char* text;
    bool checkEnabled, downloadEnabled;
};

void PrintTo (const StatusCase& c, std::ostream* os)     { *os << c.name; }

class UpdateStatusText : public SettingsPage, public ::testing::WithParamInterface<StatusCase> {};

TEST_P (UpdateStatusText, FollowsTheStoredCheck)
{
    const auto& c = GetParam();

    if (*c.version != 0)
        state->writeSetting ("last_update_check", "version", c.version);

    update.available = c.available;
    auto& p = open();
    // Both are disabled first, so the expectations show only what updateStatusText enables.
    p.checkUpdatesButton.setEnabled (false);
    p.downloadButton.setEnabled (false);

    // Stored only now, so the age the text names does not include the page's opening.
    if (c.ageMs >= 0)
        state->writeSetting ("last_update_check", "time", juce::String (juce::Time::currentTimeMillis() - c.ageMs));

    p.updateStatusText (c.error);

    EXPECT_EQ (p.statusText.getText(), c.text);
    EXPECT_EQ (p.checkUpdatesButton.isEnabled(), c.checkEnabled);
    EXPECT_EQ (p.downloadButton.isEnabled(), c.downloadEnabled);
    // The marker must be visible exactly when the update status reports an update.
    EXPECT_EQ (p.updateMarker.isVisible(), c.available);
}

// newer stores 1.7.0 while the fake's latest stays 1.6.4, and the text names 1.7.0; 58.6 s reads
// 59 seconds, 90 minutes reads 1 hour, an age of 0 reads just a moment ago.
INSTANTIATE_TEST_SUITE_P (States, UpdateStatusText, ::testing::Values (
    StatusCase { "httpError", "http error status: 404", "1.6.4", 1000, false,
                 "Can't check update, http error status: 404\n", true, true },
    StatusCase { "nothingStored", "", "", -1, false, "", false, false },
    StatusCase { "neverSearched", "", "1.6.4", -1, false, "Haven't searched for updates yet", true, false },
    StatusCase { "newer", "", "1.7.0", 1000, true, "A product update is available!\nPlease download version 1.7.0", true, true },
    StatusCase { "seconds", "", "1.6.4", 58600, false, "Product is up to date.\nSearched for updates 59 second(s) ago.", true, false },
    StatusCase { "minutes", "", "1.6.4", 5 * 60000 + 10, false, "Product is up to date.\nSearched for updates 5 minute(s) ago.", true, false },
    StatusCase { "hours", "", "1.6.4", 90 * 60000, false, "Product is up to date.\nSearched for updates 1 hour(s) ago.", true, false },
    StatusCase { "days", "", "1.6.4", 3 * 86400000LL + 5, false, "Product is up to date.\nSearched for updates 3 day(s) ago.", true, false },
    StatusCase { "justNow", "", "1.6.4", 0, false, "Product is up to date.\nSearched for updates just a moment ago.", true, false }));

TEST_F (SettingsPage, CheckForUpdatesShowsSearchingAndTheMarkerFollowsTheEditor)
{
    auto& p = open();
    // Opening the page already asks for an evaluation at least once.
    EXPECT_GE (update.evaluations, 1);
    EXPECT_FALSE (p.updateMarker.isVisible());

    click (p.checkUpdatesButton);
    EXPECT_EQ (p.statusText.getText(), "Searching...");

    update.available = true;
    // The marker follows the status only when asked to re-read it here.
    p.refreshUpdateMarker();
    EXPECT_TRUE (p.updateMarker.isVisible());
}

//==============================================================================
TEST_F (SettingsPage, LegacyPluginIdOptionIsWrittenAndAnnounced)
{
    // The host's cache of installed AAX plug-ins, which the test expects the option to delete.
    const auto cache = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                           .getChildFile ("Avid/Pro Tools/InstalledAAXPlugIns");
    quelmont::testing::writeFile (cache, "cached");
    auto& p = open (juce::AudioProcessor::wrapperType_AAX);

    const auto oneWrite = generationsPerWrite();
    const auto writesBefore = qp::getSettingsGeneration();
    click (p.legacyPluginIdBox);

    EXPECT_EQ (qp::getSettingsGeneration(), writesBefore + oneWrite);
    EXPECT_EQ (setting ("on_load", "AAX_useLegacyPluginID"), "1");
    EXPECT_FALSE (cache.exists());
    // The dialog goes through the recorded dialogs, so the test reads its title and text without
    // any window.
    ASSERT_EQ (dialogs->messages.size(), 1u);
    EXPECT_EQ (dialogs->messages[0].title, "Flag updated");
    EXPECT_EQ (dialogs->messages[0].text,
               "Legacy Plugin ID support is now active. Please restart Pro Tools and reload the affected session.");

    // The second click turns the option off, writes "0" and announces it as inactive.
    click (p.legacyPluginIdBox);
    EXPECT_EQ (setting ("on_load", "AAX_useLegacyPluginID"), "0");
    EXPECT_TRUE (dialogs->messages.back().text.contains ("now inactive."));
}

TEST_F (SettingsPage, LegacyPluginIdOptionThatCannotBeWrittenSaysSo)
{
    auto& p = open (juce::AudioProcessor::wrapperType_AAX);
    // The settings file is spoiled after the page opened, so the option's write must fail.
    ASSERT_TRUE (makerFile ("NVQ Quelmont.conf").replaceWithText ("not a settings document"));

    click (p.legacyPluginIdBox);

    // The toggle springs back, one dialog reports the failure and the file is left exactly as it
    // was.
    EXPECT_FALSE (p.legacyPluginIdBox.getToggleState());
    ASSERT_EQ (dialogs->messages.size(), 1u);
    EXPECT_EQ (dialogs->messages[0].title, "Flag not updated");
    EXPECT_EQ (makerFile ("NVQ Quelmont.conf").loadFileAsString(), "not a settings document");
}

TEST_F (SettingsPage, LocalDataButtonsRunTheirCommands)
{
    auto& p = open();

    click (p.viewDataButton);
    ASSERT_EQ (folders.size(), 1u);
    EXPECT_EQ (folders[0][1], makerFolder().getFullPathName());

    click (p.deleteDataButton);
    // Delete only asks a question and import only opens a chooser; with the recorded dialogs
    // nothing is answered, so nothing is deleted or imported.
    EXPECT_EQ (dialogs->questions.size(), 1u);
    click (p.importButton);
    EXPECT_EQ (dialogs->choosers.size(), 1u);
}

TEST_F (SettingsPage, ImportButtonShowsThatAnImportRunsAndTheDataButtonsWaitForIt)
{
    // An export makes the package first; the import button coming back marks its end, with a
    // 60-second limit.
    quelmont::testing::fillMakerFolder (makerFolder());
    auto& p = open();
    const auto package = home.getChildFile ("backup.zip");
    click (p.exportButton);
    dialogs->choose (package);
    ASSERT_TRUE (quelmont::testing::pumpMessagesUntil ([&p] { return p.importButton.isEnabled(); }, 60000));

    click (p.importButton);
    dialogs->choose (package);

    // Its outcome waits for the message loop; until then the page says it runs.
    EXPECT_EQ (p.importButton.getButtonText(), "Importing...");
    EXPECT_FALSE (p.importButton.isEnabled());
    EXPECT_FALSE (p.exportButton.isEnabled());
    EXPECT_FALSE (p.deleteDataButton.isEnabled());
    // Viewing the folder stays possible while the import runs.
    EXPECT_TRUE (p.viewDataButton.isEnabled());

    ASSERT_TRUE (quelmont::testing::pumpMessagesUntil ([&p] { return p.importButton.isEnabled(); }, 60000));
    EXPECT_EQ (p.importButton.getButtonText(), "Import Zip");
    EXPECT_TRUE (p.exportButton.isEnabled());
    EXPECT_TRUE (p.deleteDataButton.isEnabled());
    EXPECT_EQ (dialogs->lastMessageTitle(), "Local data import complete");
}

TEST_F (SettingsPage, ExportButtonShowsThatAnExportRunsAndTheDataButtonsWaitForIt)
{
    quelmont::testing::fillMakerFolder (makerFolder());
    auto& p = open();

    // The export waits on its own thread while another program holds the lock.
    juce::WaitableEvent holding, released;
    // Another thread takes the maker folder's lock and keeps it until released is signalled or a
    // minute passes.
    const quelmont::testing::JoiningThread other ([&]
    {
        const quelmont::params::MakerFolderLock lock (makerFolder());
        holding.signal();
        released.wait (60000);
    },
    [&released] { released.signal(); });

    // The export starts only once the lock is surely taken, so it has to wait for it.
    ASSERT_TRUE (holding.wait (60000));
    click (p.exportButton);
    dialogs->choose (home.getChildFile ("backup.zip"));

    EXPECT_EQ (p.exportButton.getButtonText(), "Exporting...");
    EXPECT_FALSE (p.exportButton.isEnabled());
    EXPECT_FALSE (p.importButton.isEnabled());
    EXPECT_FALSE (p.deleteDataButton.isEnabled());
    EXPECT_TRUE (p.viewDataButton.isEnabled());

    // Letting the lock go allows the waiting export to finish.
    released.signal();
    ASSERT_TRUE (quelmont::testing::pumpMessagesUntil ([&p] { return p.exportButton.isEnabled(); }, 60000));
    EXPECT_EQ (p.exportButton.getButtonText(), "Export Zip");
    EXPECT_TRUE (p.importButton.isEnabled());
    EXPECT_EQ (dialogs->lastMessageTitle(), "Local data export complete");
}

TEST_F (SettingsPage, UnwritableMakerFolderIsReportedAndShown)
{
    // The maker folder is replaced by a plain file, so the folder can't be written.
    ASSERT_TRUE (makerFolder().deleteRecursively());
    ASSERT_TRUE (makerFolder().getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE (makerFolder().replaceWithText ("a file where the folder belongs"));

    // Opening the page alone must raise the warning.
    open();

    ASSERT_EQ (dialogs->messages.size(), 1u);
    EXPECT_EQ (dialogs->messages[0].icon, juce::MessageBoxIconType::WarningIcon);
    EXPECT_EQ (dialogs->messages[0].title, "NVQ Quelmont");
    EXPECT_EQ (dialogs->messages[0].text, "Can't get write access to config directory: " + makerFolder().getFullPathName()
                                            + "\nPlease verify the access rights for your computer user.");
    // The page also hands the folder's path to the folder opener.
    ASSERT_EQ (folders.size(), 1u);
    EXPECT_EQ (folders[0][1], makerFolder().getFullPathName());
}
