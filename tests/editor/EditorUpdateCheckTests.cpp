/*
 * Tests the editor's update check against a local HTTP server. It covers which replies are stored
 * and compared, how a stored version compares with the running 1.6.4, the once-a-day banner,
 * failures shown only on an open settings page, and closing the editor while a query runs. Each
 * editor queries the fixture's server through versionQuery. A test swaps versionAnswer before
 * starting a check. waitForVersionQuery pumps messages until the request arrived and the fetch
 * ended. Results go to the "last_update_check" section as version, time and last_popup_time.
 */
#include "EditorTestSupport.h"

#include "../common/HeldNameLookup.h"
#include "../common/ProcessThreads.h"

using namespace quelmont::testing;
using quelmont::SettingsOverlay;
namespace qp = quelmont::params;

namespace
{
    // Used to push the stored popup time 25 hours back.
    constexpr juce::int64 hourMs = 3600000;

    // Switches a global toggle by setting its normalised value for 1 or 0.
    void setGlobal (qp::GlobalParamList& global, int index, bool on)
    {
        auto& p = global.getAt (index);
        p.setNormalisedValue (p.valueToNormalised (on ? 1.0 : 0.0), true, qp::ChangeBits::valueChanged);
    }

    /** The error text the settings page was last given: what its status line shows
        between "Can't check update, " and the line end; empty for any other status. */
    juce::String statusErrorOf (const SettingsOverlay& page)
    {
        const auto text = page.statusText.getText();
        const juce::String prefix ("Can't check update, ");
        // For "Can't check update, http error status: 404" followed by a line end, this gives
        // "http error status: 404".
        return text.startsWith (prefix) ? text.fromFirstOccurrenceOf (prefix, false, false).upToLastOccurrenceOf ("\n", false, false)
                                        : juce::String();
    }

    SettingsOverlay& openSettingsPage (TestEditor& ed, qp::StateController& state)
    {
        // The page is made as for a VST3 host, then fetched back from the editor.
        ed.openOverlayDialog (std::make_unique<SettingsOverlay> ("SETTINGS", (int) juce::AudioProcessor::wrapperType_VST3,
                                                                 state, ed));
        auto* page = dynamic_cast<SettingsOverlay*> (ed.getDialogOverlay());
        // Starts the status line from a text that is not an error, so statusErrorOf gives empty
        // until the check writes its own status.
        page->updateStatusText ("(not told)");
        return *page;
    }

    //==============================================================================
    struct ReplyCase
    {
        const char* name;
        HttpAnswer answer;
        const char* storedVersion;      // null: nothing stored
        bool availableAfter;            // the editor starts out with an update announced
        const char* latestAfter;
    };

    void PrintTo (const ReplyCase& c, std::ostream* os)     { *os << c.name; }

    class Replies : public EditorFixture,
                    public ::testing::WithParamInterface<ReplyCase> {};

    //==============================================================================
    struct CompareCase
    {
        const char* stored;
        bool available;
        const char* latest;
    };

    void PrintTo (const CompareCase& c, std::ostream* os)   { *os << '"' << c.stored << '"'; }

    class Comparison : public EditorFixture,
                       public ::testing::WithParamInterface<CompareCase> {};

    //==============================================================================
    struct FailureCase
    {
        const char* name;
        HttpAnswer answer;
        const char* status;
    };

    void PrintTo (const FailureCase& c, std::ostream* os)   { *os << c.name; }

    class Failures : public EditorFixture,
                     public ::testing::WithParamInterface<FailureCase> {};
}

//==============================================================================
TEST_P (Replies, OnlyAPlainVersionIsStoredAndCompared)
{
    const auto& c = GetParam();
    // c refers to the current parameter, which lives for the whole test.
    versionAnswer = [&] (const juce::String&) { return c.answer; };

    auto& ed = openEditor();
    // Announcing 9.9.9 first shows which replies leave the earlier result in place: latest stays
    // 9.9.9.
    ed.announceVersion ("9.9.9");
    // Taken before the check, so the stored time must lie between this and now.
    const auto before = juce::Time::currentTimeMillis();
    const auto versionBefore = setting ("last_update_check", "version");

    ed.startUpdateCheck();
    ASSERT_TRUE (waitForVersionQuery());

    EXPECT_EQ (ed.isUpdateAvailable(), c.availableAfter);
    EXPECT_EQ (ed.getLatestVersion(), c.latestAfter);

    // With nothing to store, neither the version nor the time may change.
    if (c.storedVersion == nullptr)
    {
        EXPECT_EQ (setting ("last_update_check", "version"), versionBefore);
        EXPECT_EQ (setting ("last_update_check", "time"), "");
        return;
    }

    EXPECT_EQ (setting ("last_update_check", "version"), c.storedVersion);
    const auto time = setting ("last_update_check", "time").getLargeIntValue();
    EXPECT_GE (time, before);
    EXPECT_LE (time, juce::Time::currentTimeMillis());
}

// Replies are trimmed, so " 2.0\r\n" is stored as "2.0". A reply with words, markup, an empty part
// or an eleven-digit part still ends the check, turning the announcement off while latest stays
// 9.9.9. Transport failures and an empty body keep the announcement on.
INSTANTIATE_TEST_SUITE_P (Server, Replies, ::testing::Values (
    ReplyCase { "newer",            HttpAnswer::text ("1.7.0"),            "1.7.0", true,  "1.7.0" },
    ReplyCase { "newerWithNewline", HttpAnswer::text (" 2.0\r\n"),         "2.0",   true,  "2.0" },
    ReplyCase { "equal",            HttpAnswer::text ("1.6.4"),            "1.6.4", false, "1.6.4" },
    ReplyCase { "older",            HttpAnswer::text ("1.5.9"),            "1.5.9", false, "1.5.9" },
    ReplyCase { "unknown",          HttpAnswer::text ("Unknown product"),  nullptr, false, "9.9.9" },
    ReplyCase { "blank",            HttpAnswer::text ("   \n"),            nullptr, false, "9.9.9" },
    ReplyCase { "markup",           HttpAnswer::text ("<b>1.7.0</b>"),     nullptr, false, "9.9.9" },
    ReplyCase { "versionAndWords",  HttpAnswer::text ("1.7.0 is out"),     nullptr, false, "9.9.9" },
    ReplyCase { "emptyPart",        HttpAnswer::text ("1..7"),             nullptr, false, "9.9.9" },
    ReplyCase { "hugePart",         HttpAnswer::text ("1.12345678901"),    nullptr, false, "9.9.9" },
    // Failures leave everything as it was.
    ReplyCase { "emptyBody",        HttpAnswer::text (""),                 nullptr, true,  "9.9.9" },
    ReplyCase { "cutByTheTimeOut",  HttpAnswer::trickle ("99999", 400, 64), nullptr, true, "9.9.9" },
    ReplyCase { "closedEarly",      HttpAnswer::cut ("1.1", 6),            nullptr, true,  "9.9.9" },   // "1.10.2" cut short
    ReplyCase { "notFound",         HttpAnswer::text ("1.7.0", 404),       nullptr, true,  "9.9.9" }),
    [] (const auto& caseInfo) { return std::string (caseInfo.param.name); });

//==============================================================================
TEST_P (Comparison, StoredVersionAgainstTheRunningOne)
{
    // The stored version is written directly and evaluated without any network query.
    auto& ed = openEditor();
    state().writeSetting ("last_update_check", "version", GetParam().stored);
    ed.evaluateLatestVersion();

    EXPECT_EQ (ed.isUpdateAvailable(), GetParam().available);
    EXPECT_EQ (ed.getLatestVersion(), GetParam().latest);
}

INSTANTIATE_TEST_SUITE_P (Versions, Comparison, ::testing::Values (
    CompareCase { "1.6.5",   true,  "1.6.5" },
    CompareCase { "1.6.4",   false, "1.6.4" },
    CompareCase { "1.5.9",   false, "1.5.9" },
    CompareCase { "2",       true,  "2" },
    CompareCase { "1.6",     false, "1.6.4" },      // parts beyond the stored ones are not looked at
    CompareCase { "1.6.4.1", true,  "1.6.4.1" },
    CompareCase { "1.10.0",  true,  "1.10.0" },     // as integers, not as text
    CompareCase { "",        false, "1.6.4" },
    CompareCase { "1..7",    false, "1..7" },       // the empty part counts, as 0
    CompareCase { "1.x.9",   false, "1.x.9" },      // so does a part that is no number
    CompareCase { "99999999999999999999999.0", true, "99999999999999999999999.0" }));

//==============================================================================
TEST_F (EditorFixture, NewerVersionAnnouncesItselfOnceADayAcrossEditors)
{
    versionAnswer = [] (const juce::String&) { return HttpAnswer::text ("1.7.0"); };
    // Banners appear only with this global notification setting on.
    setGlobal (processor->getGlobalSettings(), qp::GlobalParamList::showUpdateNotifications, true);

    // Notes the request count first, so waitForVersionQuery waits for this check's own request.
    // Then it runs up to frameCount frames, stopping as soon as a banner appears.
    const auto checkAndRunFrames = [this] (int frameCount)
    {
        const auto before = versionServer.getRequestCount();
        editor->startUpdateCheck();
        EXPECT_TRUE (waitForVersionQuery (before));

        for (int i = 0; i < frameCount && editor->getInfoBanner() == nullptr; ++i)
            editor->timerTick();
    };

    openEditor();
    checkAndRunFrames (200);
    ASSERT_NE (editor->getInfoBanner(), nullptr);
    EXPECT_EQ (editor->getInfoBanner()->getText(), "Version 1.7.0 now available! Click here to open the product page.");
    // Showing the banner records when, and that time gates the next one.
    const auto shownAt = setting ("last_update_check", "last_popup_time");
    EXPECT_FALSE (shownAt.isEmpty());

    // The next editor, of another instance, finds the same newer version but stays
    // quiet: the banner was shown less than a day ago.
    editor.reset();
    auto otherProcessor = std::make_unique<quelmont::CorvanelTemplateAudioProcessor>();
    setGlobal (otherProcessor->getGlobalSettings(), qp::GlobalParamList::showUpdateNotifications, true);
    // Settings are still read through the first processor's state. Both instances share the
    // settings file, so the checks below see what the second editor wrote.
    editor = std::make_unique<TestEditor> (*otherProcessor, frames, versionQuery());
    checkAndRunFrames (400);
    EXPECT_EQ (editor->getInfoBanner(), nullptr);
    EXPECT_TRUE (editor->isUpdateAvailable());
    EXPECT_EQ (setting ("last_update_check", "last_popup_time"), shownAt);

    // A day later it is shown again, by whichever editor looks next.
    state().writeSetting ("last_update_check", "last_popup_time", juce::String (juce::Time::currentTimeMillis() - 25 * hourMs));

    // No new query: the stored newer version is enough once the gap has passed.
    for (int i = 0; i < 200 && editor->getInfoBanner() == nullptr; ++i)
        editor->timerTick();

    EXPECT_NE (editor->getInfoBanner(), nullptr);
    editor.reset();
}

TEST_F (EditorFixture, EqualOrOlderVersionsShowNoBanner)
{
    setGlobal (processor->getGlobalSettings(), qp::GlobalParamList::showUpdateNotifications, true);

    // "1.6" counts as not newer, and "1.5.10" is older because 5 < 6.
    for (const char* reply : { "1.6.4", "1.6", "1.5.10" })
    {
        versionAnswer = [reply] (const juce::String&) { return HttpAnswer::text (reply); };
        auto& ed = openEditor();
        const auto before = versionServer.getRequestCount();
        ed.startUpdateCheck();
        ASSERT_TRUE (waitForVersionQuery (before));

        for (int i = 0; i < 400; ++i)
            ed.timerTick();

        EXPECT_EQ (ed.getInfoBanner(), nullptr) << reply;
        // No banner also means no popup time is recorded.
        EXPECT_EQ (setting ("last_update_check", "last_popup_time"), "") << reply;
        editor.reset();
    }
}

//==============================================================================
TEST_P (Failures, ShowOnTheOpenSettingsPageOnly)
{
    // GetParam is called on each request, so the handler always answers with this case's reply.
    versionAnswer = [this] (const juce::String&) { return GetParam().answer; };
    auto& ed = openEditor();

    // Without the page nothing shows and nothing is kept.
    ed.startUpdateCheck();
    ASSERT_TRUE (waitForVersionQuery());
    // A failed check leaves no time behind.
    EXPECT_EQ (setting ("last_update_check", "time"), "");

    auto& page = openSettingsPage (ed, state());
    ed.startUpdateCheck();
    // Waits for a second request, not for the first one again.
    ASSERT_TRUE (waitForVersionQuery (1));
    // Each failure names its status. An empty body counts as 200, a redirect loop as 302, and a
    // silent server, cut off by the one-second time-out, as 0.
    EXPECT_EQ (statusErrorOf (page), juce::String ("http error status: ") + GetParam().status);
    EXPECT_EQ (setting ("last_update_check", "time"), "");
}

INSTANTIATE_TEST_SUITE_P (Server, Failures, ::testing::Values (
    FailureCase { "notFound",      HttpAnswer::text ("missing", 404),  "404" },
    FailureCase { "serverError",   HttpAnswer::text ("1.7.0", 500),    "500" },
    FailureCase { "emptyBody",     HttpAnswer::text (""),              "200" },
    FailureCase { "redirectLoop",  HttpAnswer::redirect ("/api/version.php"), "302" },
    FailureCase { "neverAnswers",  HttpAnswer::silence(),              "0" }),
    [] (const auto& caseInfo) { return std::string (caseInfo.param.name); });

TEST_F (EditorFixture, RefusedConnectionShowsStatusZeroOnTheSettingsPage)
{
    auto query = versionQuery();
    {
        // The server is destroyed at the end of this block, so its address refuses connections by
        // the time the query runs.
        LocalHttpServer closed ([] (const juce::String&) { return HttpAnswer::text ("1.7.0"); });
        query.address = closed.address ("/api/version.php");
    }

    editor = std::make_unique<TestEditor> (*processor, frames, query);
    auto& page = openSettingsPage (*editor, state());
    editor->startUpdateCheck();

    for (int i = 0; i < 2000 && statusErrorOf (page) == "(not told)"; ++i)
        runMessages (10);

    EXPECT_EQ (statusErrorOf (page), "http error status: 0");
}

TEST_F (EditorFixture, SuccessfulReplyRefreshesTheSettingsPage)
{
    versionAnswer = [] (const juce::String&) { return HttpAnswer::text ("1.7.0"); };
    auto& ed = openEditor();
    auto& page = openSettingsPage (ed, state());

    ed.startUpdateCheck();
    ASSERT_TRUE (waitForVersionQuery());
    EXPECT_EQ (statusErrorOf (page), "");
    EXPECT_TRUE (ed.isUpdateAvailable());
}

//==============================================================================
TEST_F (EditorFixture, ClosingTheEditorDuringAQueryReturnsAndNobodyHears)
{
    versionAnswer = [] (const juce::String&) { return HttpAnswer::silence(); };

    // A query that would wait a minute for an answer; closing must not.
    auto query = versionQuery();
    // The time-out is far longer than the limit checked below.
    query.fetch.timeoutMs = 60000;
    editor = std::make_unique<TestEditor> (*processor, frames, query);
    openSettingsPage (*editor, state());
    editor->startUpdateCheck();
    // Polls for up to about ten seconds until the server has the request.
    for (int i = 0; i < 1000 && versionServer.getRequestCount() == 0; ++i)
        runMessages (10);

    ASSERT_EQ (versionServer.getRequestCount(), 1);

    const auto start = juce::Time::getMillisecondCounter();
    editor.reset();
    // Closing must return well before the 60-second time-out.
    EXPECT_LT (juce::Time::getMillisecondCounter() - start, 30000u);

    runMessages (100);
    // The abandoned query must store nothing, even after its messages have been pumped.
    EXPECT_EQ (setting ("last_update_check", "time"), "");
}

TEST_F (EditorFixture, ClosingTheEditorDuringASlowReplyHangsUp)
{
    // One byte of five, half a second after the header (when libcurl's own timers of
    // the connection have run out), then silence: only the editor's cancel ends the
    // query. No check for slow data (libcurl makes one every second) and no shorter
    // wait for the sockets than the test's end the fetcher's wait either.
    versionAnswer = [] (const juce::String&) { return HttpAnswer::trickle ("1", 500, 5); };

    auto query = versionQuery();
    query.fetch.timeoutMs = 60000;
    query.fetch.slowestBytesPerSecond = 0;
    query.fetch.longestSocketWaitMs = 60000;
    editor = std::make_unique<TestEditor> (*processor, frames, query);
    editor->startUpdateCheck();

    // Waits until the single byte has been sent.
    for (int i = 0; i < 1000 && versionServer.getBodyBytesSent() == 0; ++i)
        runMessages (10);

    ASSERT_EQ (versionServer.getBodyBytesSent(), 1);
    // Gives the query time to read the byte and wait again before the editor closes.
    runMessages (20);       // the query takes the byte in and waits again

    editor.reset();

    for (int i = 0; i < 1000 && versionServer.getConnectionsClosedByClient() == 0; ++i)
        runMessages (10);

    // The client hung up once and got no more than the one byte.
    EXPECT_EQ (versionServer.getConnectionsClosedByClient(), 1);
    EXPECT_EQ (versionServer.getBodyBytesSent(), 1);
    EXPECT_EQ (setting ("last_update_check", "time"), "");
}

TEST_F (EditorFixture, ClosingTheEditorDuringASlowNameLookupReturnsAndNobodyHears)
{
    // Holds name lookups of its host until released, keeping the query inside the lookup.
    HeldNameLookup lookup;
    auto query = versionQuery();
    query.address = "https://" + juce::String (HeldNameLookup::host) + "/api/version.php";
    query.fetch.timeoutMs = 60000;
    editor = std::make_unique<TestEditor> (*processor, frames, query);
    openSettingsPage (*editor, state());
    editor->startUpdateCheck();
    // The editor closes only after the lookup has really started.
    ASSERT_TRUE (lookup.waitForLookup (10000));

    // Back while the lookup still waits: closing waited for nothing.
    editor.reset();
    EXPECT_TRUE (lookup.isWaiting());

    // The query's thread ends by itself without waiting for the lookup, and
    // libcurl's lookup thread, which takes its name, once the lookup ends, with
    // nothing stored.
    lookup.release();

    // Polls until no thread named "url" remains.
    for (int i = 0; i < 1000 && countThreadsNamed ("url") > 0; ++i)
        runMessages (10);

    EXPECT_EQ (countThreadsNamed ("url"), 0);
    EXPECT_EQ (setting ("last_update_check", "time"), "");
}

TEST_F (EditorFixture, SecondQueryWhileOneRunsIsDropped)
{
    // A manual-reset event, so once signalled it stays open. The server's handler blocks on it,
    // keeping the first query running while the later starts arrive.
    juce::WaitableEvent answerNow { true };
    versionAnswer = [&] (const juce::String&)
    {
        answerNow.wait (10000);
        return HttpAnswer::text ("1.7.0");
    };

    auto& ed = openEditor();
    ed.startUpdateCheck();
    // The info overlay's action message starts a check too, and is dropped like a direct start.
    ed.actionListenerCallback ("infoOverlay_checkForUpdate");
    ed.startUpdateCheck();
    answerNow.signal();

    ASSERT_TRUE (waitForVersionQuery());
    runMessages (100);
    // Only the first query reached the server, and it stored its reply.
    EXPECT_EQ (versionServer.getRequestCount(), 1);
    EXPECT_EQ (setting ("last_update_check", "version"), "1.7.0");
}
