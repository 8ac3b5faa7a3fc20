#include "../common/CountingAllocator.h"
#include "../common/HeldNameLookup.h"
#include "../common/LocalHttpServer.h"
#include "../common/MessagePump.h"
#include "../common/ProcessThreads.h"

#include "overlays/AsyncUrl.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <optional>

using quelmont::AsyncUrl;
using quelmont::testing::countThreadsNamed;
using quelmont::testing::FailingAllocation;
using quelmont::testing::HeldNameLookup;
using quelmont::testing::HttpAnswer;
using quelmont::testing::LocalHttpServer;
using quelmont::testing::pumpMessagesUntil;
using quelmont::testing::pumpPendingMessages;

namespace juce
{
    void PrintTo (const StringArray& a, std::ostream* os)     { *os << "{ " << a.joinIntoString (" | ") << " }"; }
}

namespace
{
    /** Every call it gets, in order, as "loaded:<text>" or "failed:<status>", and
        whether each came on the message thread's terms (holding its lock). */
    struct Recorder : public AsyncUrl::Listener
    {
        explicit Recorder (juce::String n = {}) : name (std::move (n)) {}

        void textLoaded (AsyncUrl&, const juce::String& text) override     { record ("loaded:" + text); }
        void loadFailed (AsyncUrl&, const juce::String& status) override   { record ("failed:" + status); }

        void record (const juce::String& call)
        {
            calls.add (call);
            heldLock = heldLock && juce::MessageManager::existsAndIsLockedByCurrentThread();

            if (log != nullptr)
                log->add (name);

            if (onCall)
                onCall();
        }

        juce::String name;
        juce::StringArray calls;
        juce::StringArray* log = nullptr;
        std::function<void()> onCall;
        bool heldLock = true;
    };

    class Fetching : public ::testing::Test
    {
    protected:
        static AsyncUrl::Options quick()
        {
            AsyncUrl::Options o;
            o.timeoutMs = 1000;
            return o;
        }

        /** Waits for the fetcher's thread and the listeners' calls. */
        static bool settle (AsyncUrl& url, Recorder& r)
        {
            return pumpMessagesUntil ([&] { return ! url.isFetching() && ! r.calls.isEmpty(); }, 20000);
        }

        const juce::ScopedJuceInitialiser_GUI juce;
    };

    //==============================================================================
    struct AnswerCase
    {
        const char* name;
        std::function<HttpAnswer (const juce::String& target)> answer;
        const char* expected;
    };

    void PrintTo (const AnswerCase& c, std::ostream* os)     { *os << c.name; }

    class Answers : public Fetching,
                    public ::testing::WithParamInterface<AnswerCase> {};

    //==============================================================================
    using Redirect = HttpAnswer (*) (std::string target);

    HttpAnswer bareRedirect (std::string target)        { return HttpAnswer::redirect (std::move (target)); }
    HttpAnswer redirectWithAWord (std::string target)   { return HttpAnswer::redirect (std::move (target), 302, "Moved"); }

    /** With the page a web server sends along, longer than the bytes a reply keeps. */
    HttpAnswer redirectWithAPage (std::string target)
    {
        const auto page = "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML 2.0//EN\">\n<html><head>\n<title>302 Found</title>\n"
                          "</head><body>\n<h1>Found</h1>\n<p>The document has moved <a href=\"" + target + "\">here</a>.</p>\n"
                          "</body></html>\n";
        return HttpAnswer::redirect (std::move (target), 302, page);
    }

    /** Announces a page and sends none of it. */
    HttpAnswer redirectWhosePageNeverComes (std::string target)
    {
        auto answer = HttpAnswer::redirect (std::move (target));
        answer.announcedLength = 154;
        answer.silentAfterBody = true;
        return answer;
    }

    /** "/hop/n" sends on to "/hop/n+1" until `hops` redirects were made. */
    std::function<HttpAnswer (const juce::String&)> redirects (int hops, const char* finalBody, Redirect redirect = bareRedirect)
    {
        return [=] (const juce::String& target)
        {
            const auto n = target.startsWith ("/hop/") ? target.fromLastOccurrenceOf ("/", false, false).getIntValue() : 0;

            if (n < hops)
                return redirect ("/hop/" + std::to_string (n + 1));

            return HttpAnswer::text (finalBody);
        };
    }

    /** HTTPS, so allowed anywhere: the lookup comes first, and is held. */
    juce::URL heldAddress()
    {
        return juce::URL ("https://" + juce::String (HeldNameLookup::host) + "/api/version.php");
    }
}

//==============================================================================
TEST_P (Answers, ReachTheListenerAsTextOrStatus)
{
    LocalHttpServer server (GetParam().answer);
    AsyncUrl url (quick());
    Recorder r;
    url.addListener (&r);

    url.startTextRequest (juce::URL (server.address ("/api/version.php")).withParameter ("p", "NVQ Quelmont"));
    ASSERT_TRUE (settle (url, r));
    pumpPendingMessages();

    EXPECT_EQ (r.calls, juce::StringArray { GetParam().expected }) << r.calls.joinIntoString (" | ");
    EXPECT_TRUE (r.heldLock);
}

INSTANTIATE_TEST_SUITE_P (Server, Answers, ::testing::Values (
    AnswerCase { "version",            [] (auto&) { return HttpAnswer::text ("1.7.0"); },         "loaded:1.7.0" },
    AnswerCase { "emptyBodyFails",     [] (auto&) { return HttpAnswer::text (""); },              "failed:200" },
    AnswerCase { "notFound",           [] (auto&) { return HttpAnswer::text ("gone", 404); },     "failed:404" },
    AnswerCase { "serverError",        [] (auto&) { return HttpAnswer::text ("oops", 500); },     "failed:500" },
    AnswerCase { "onlyTheFirstBytes",  [] (auto&) { return HttpAnswer::text (std::string (100000, '7')); },
                                                                   "loaded:7777777777777777777777777777777777777777777777777777777777777777" },
    AnswerCase { "upToAZeroByte",      [] (auto&) { return HttpAnswer::text (std::string ("2.0\0tail", 8)); }, "loaded:2.0" },
    AnswerCase { "fiveRedirects",      redirects (5, "1.8"),                                       "loaded:1.8" },
    AnswerCase { "sixRedirects",       redirects (6, "1.8"),                                       "failed:302" },
    // A redirect's body is not the reply: not kept, not waited for, whatever its length.
    AnswerCase { "redirectWithAWord",  redirects (1, "1.8", redirectWithAWord),                    "loaded:1.8" },
    AnswerCase { "redirectWithAPage",  redirects (1, "1.8", redirectWithAPage),                    "loaded:1.8" },
    AnswerCase { "redirectWhosePageNeverComes", redirects (1, "1.8", redirectWhosePageNeverComes), "loaded:1.8" },
    AnswerCase { "fiveRedirectsWithPages", redirects (5, "1.8", redirectWithAPage),                "loaded:1.8" },
    AnswerCase { "sixRedirectsWithPages",  redirects (6, "1.8", redirectWithAPage),                "failed:302" },
    AnswerCase { "redirectToAFile",    [] (auto&) { return HttpAnswer::redirect ("file:///etc/hostname"); }, "failed:302" },
    // Plain HTTP stays on the loopback: the redirect is refused before any connection.
    AnswerCase { "redirectToPlainHttpElsewhere", [] (auto&) { return HttpAnswer::redirect ("http://192.0.2.1/v"); }, "failed:302" },
    // A reply counts only when its transfer ended well: not the bytes that came
    // before a time-out or before the server hung up under a longer length.
    AnswerCase { "cutByTheTimeOut",    [] (auto&) { return HttpAnswer::trickle ("99999", 400, 64); }, "failed:200" },
    AnswerCase { "closedBeforeTheEnd", [] (auto&) { return HttpAnswer::cut ("1.1", 6); },    "failed:200" },
    AnswerCase { "slowButWhole",       [] (auto&) { return HttpAnswer::trickle ("1.7.0", 20, 5); }, "loaded:1.7.0" }),
    [] (const auto& c) { return std::string (c.param.name); });

TEST_F (Fetching, FollowsAnAbsoluteRedirectOnTheLoopback)
{
    std::unique_ptr<LocalHttpServer> server;
    server = std::make_unique<LocalHttpServer> ([&] (const juce::String& target)
    {
        return target == "/moved" ? HttpAnswer::text ("4.2")
                                  : HttpAnswer::redirect (server->address ("/moved").toStdString(), 301);
    });

    AsyncUrl url (quick());
    Recorder r;
    url.addListener (&r);
    url.startTextRequest (juce::URL (server->address ("/v")));
    ASSERT_TRUE (settle (url, r));

    EXPECT_EQ (r.calls, juce::StringArray { "loaded:4.2" });
    EXPECT_EQ (server->getRequests(), (juce::StringArray { "/v", "/moved" }));
}

TEST_F (Fetching, RefusedConnectionFailsWithStatusZero)
{
    int port = 0;
    {
        LocalHttpServer closed ([] (auto&) { return HttpAnswer::text ("x"); });
        port = closed.getPort();
    }

    AsyncUrl url (quick());
    Recorder r;
    url.addListener (&r);
    url.startTextRequest (juce::URL ("http://127.0.0.1:" + juce::String (port) + "/v"));
    ASSERT_TRUE (settle (url, r));

    EXPECT_EQ (r.calls, juce::StringArray { "failed:0" });
    EXPECT_EQ (url.getStatus(), 0);
}

TEST_F (Fetching, OnlyHttpsAndTheLoopbackAreFetched)
{
    struct Case { const char* address; bool allowed; };

    for (const auto& c : { Case { "https://www.corvanel.com/api/version.php", true },
                           Case { "http://127.0.0.1:8080/v", true },
                           Case { "http://localhost/v", true },
                           Case { "http://[::1]:81/v", true },
                           Case { "http://www.corvanel.com/api/version.php", false },
                           Case { "http://10.0.0.1/v", false },
                           Case { "http://127.0.0.1.example.com/v", false },
                           Case { "http://127.0.0.1@example.com/v", false },
                           Case { "http://localhost:80@example.com/v", false },
                           Case { "http://0x7f.1/v", false },      // libcurl would read 127.0.0.1
                           Case { "file:///etc/hostname", false },
                           Case { "ftp://127.0.0.1/v", false },
                           Case { "https:///v", false } })
        EXPECT_EQ (AsyncUrl::isAllowedAddress (juce::URL (c.address)), c.allowed) << c.address;

    AsyncUrl url (quick());
    Recorder r;
    url.addListener (&r);
    url.startTextRequest (juce::URL ("file:///etc/hostname"));
    ASSERT_TRUE (settle (url, r));
    EXPECT_EQ (r.calls, juce::StringArray { "failed:0" });
}

TEST_F (Fetching, RedirectsGoToHttpsOrBackToTheLoopback)
{
    struct Case { const char* from; const char* to; bool allowed; };

    for (const auto& c : { Case { "https://www.corvanel.com/v", "https://cdn.corvanel.com/v", true },
                           Case { "https://www.corvanel.com/v", "http://www.corvanel.com/v", false },
                           Case { "https://www.corvanel.com/v", "http://127.0.0.1:8080/v", false },
                           Case { "http://127.0.0.1:8080/v",   "http://127.0.0.1:9090/w", true },
                           Case { "http://127.0.0.1:8080/v",   "http://localhost/w", true },
                           Case { "http://127.0.0.1:8080/v",   "https://www.corvanel.com/v", true },
                           Case { "http://127.0.0.1:8080/v",   "http://www.corvanel.com/v", false },
                           Case { "http://127.0.0.1:8080/v",   "http://127.0.0.1@192.0.2.1/v", false },
                           Case { "http://127.0.0.1:8080/v",   "https://user@www.corvanel.com/v", false },
                           Case { "http://127.0.0.1:8080/v",   "file:///etc/hostname", false },
                           Case { "https://www.corvanel.com/v", "ftp://www.corvanel.com/v", false } })
        EXPECT_EQ (AsyncUrl::isAllowedRedirect (juce::URL (c.from), juce::URL (c.to)), c.allowed) << c.from << " -> " << c.to;
}

TEST_F (Fetching, ServerThatNeverAnswersFailsAfterTheTimeOut)
{
    LocalHttpServer server ([] (auto&) { return HttpAnswer::silence(); });
    AsyncUrl url (quick());
    Recorder r;
    url.addListener (&r);

    url.startTextRequest (juce::URL (server.address ("/v")));
    ASSERT_TRUE (settle (url, r));
    EXPECT_EQ (r.calls, juce::StringArray { "failed:0" });
}

TEST_F (Fetching, NameLookupThatNeverEndsFailsAfterTheTimeOut)
{
    HeldNameLookup lookup;
    AsyncUrl url (quick());
    Recorder r;
    url.addListener (&r);

    url.startTextRequest (heldAddress());
    ASSERT_TRUE (settle (url, r));
    EXPECT_EQ (r.calls, juce::StringArray { "failed:0" });
    EXPECT_TRUE (lookup.isWaiting());
}

TEST_F (Fetching, DestroyingDuringAFetchCancelsItAndTellsNobody)
{
    LocalHttpServer server ([] (auto&) { return HttpAnswer::silence(); });
    Recorder r;

    // A fetch that would wait a minute for data; the destructor must not.
    AsyncUrl::Options patient;
    patient.timeoutMs = 60000;
    const auto start = juce::Time::getMillisecondCounter();
    {
        AsyncUrl url (patient);
        url.addListener (&r);
        url.startTextRequest (juce::URL (server.address ("/v")));
        ASSERT_TRUE (pumpMessagesUntil ([&] { return server.getRequestCount() == 1; }, 10000));
    }
    EXPECT_LT (juce::Time::getMillisecondCounter() - start, 30000u);

    pumpPendingMessages();
    EXPECT_TRUE (r.calls.isEmpty());
}

TEST_F (Fetching, DestroyingDuringASlowReplyHangsUpAndTellsNobody)
{
    // One byte of 64, half a second after the header (when libcurl's own timers of the
    // connection have run out), then silence: nothing from the server ends the fetch.
    LocalHttpServer server ([] (auto&) { return HttpAnswer::trickle ("9", 500, 64); });
    Recorder r;

    // Nor does anything else end the wait for the sockets but the cancel: no check for
    // slow data (libcurl makes one every second), no shorter wait than the test's.
    AsyncUrl::Options patient;
    patient.timeoutMs = 60000;
    patient.slowestBytesPerSecond = 0;
    patient.longestSocketWaitMs = 60000;
    std::optional<AsyncUrl> url (std::in_place, patient);
    url->addListener (&r);
    url->startTextRequest (juce::URL (server.address ("/v")));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return server.getBodyBytesSent() == 1; }, 10000));
    pumpPendingMessages();      // the fetcher takes the byte in and waits again

    // The cancel ends the transfer itself: the connection is closed by this side, not
    // left open by a killed thread.
    url.reset();
    EXPECT_TRUE (pumpMessagesUntil ([&] { return server.getConnectionsClosedByClient() == 1; }, 10000));
    EXPECT_EQ (server.getBodyBytesSent(), 1);
    pumpPendingMessages();
    EXPECT_TRUE (r.calls.isEmpty());
}

TEST_F (Fetching, DestroyingDuringASlowNameLookupReturnsAtOnceAndTellsNobody)
{
    HeldNameLookup lookup;
    Recorder r;

    AsyncUrl::Options patient;
    patient.timeoutMs = 60000;
    std::optional<AsyncUrl> url (std::in_place, patient);
    url->addListener (&r);
    url->startTextRequest (heldAddress());
    ASSERT_TRUE (lookup.waitForLookup (10000));

    // Back while the lookup still waits: the destructor waited for nothing.
    url.reset();
    EXPECT_TRUE (lookup.isWaiting());

    // The fetch thread ends by itself while the lookup still waits: only libcurl's
    // lookup thread, which takes its name, is left, so nothing need wait for it.
    EXPECT_TRUE (pumpMessagesUntil ([] { return countThreadsNamed ("url") == 1; }, 10000));
    EXPECT_TRUE (lookup.isWaiting());

    // Let go, not killed: libcurl's lookup thread ends by itself once the lookup
    // does, and nobody is told.
    lookup.release();
    EXPECT_TRUE (pumpMessagesUntil ([] { return countThreadsNamed ("url") == 0; }, 10000));
    pumpPendingMessages();
    EXPECT_TRUE (r.calls.isEmpty());

    // libcurl and the process carry on as before.
    LocalHttpServer server ([] (auto&) { return HttpAnswer::text ("1.7.0"); });
    AsyncUrl next (quick());
    Recorder nextRecorder;
    next.addListener (&nextRecorder);
    next.startTextRequest (juce::URL (server.address ("/v")));
    ASSERT_TRUE (settle (next, nextRecorder));
    EXPECT_EQ (nextRecorder.calls, juce::StringArray { "loaded:1.7.0" });
}

TEST_F (Fetching, AnExceptionOnTheFetchThreadEndsAsAFailedFetch)
{
    LocalHttpServer server ([] (auto&) { return HttpAnswer::text ("1.7.0"); });
    AsyncUrl url (quick());
    Recorder r;
    url.addListener (&r);

    // Memory runs out once, at the fetch thread's first allocation of its own.
    const FailingAllocation failing ("url");
    url.startTextRequest (juce::URL (server.address ("/v")));
    ASSERT_TRUE (settle (url, r));
    pumpPendingMessages();

    EXPECT_TRUE (failing.hasFailed());
    EXPECT_EQ (r.calls, juce::StringArray { "failed:0" });
    EXPECT_TRUE (r.heldLock);
}

TEST_F (Fetching, DestroyingRightAfterTheRequestTellsNobody)
{
    LocalHttpServer server ([] (auto&) { return HttpAnswer::text ("1.7.0"); });
    Recorder r;

    for (int round = 0; round < 20; ++round)
    {
        AsyncUrl url (quick());
        url.addListener (&r);
        url.startTextRequest (juce::URL (server.address ("/v")));
    }

    pumpPendingMessages();
    EXPECT_TRUE (r.calls.isEmpty());
}

TEST_F (Fetching, SecondRequestWhileOneRunsIsDropped)
{
    juce::WaitableEvent go { true };
    LocalHttpServer server ([&] (const juce::String& target)
    {
        go.wait (10000);
        return HttpAnswer::text (target.toStdString());
    });

    AsyncUrl url (quick());
    Recorder r;
    url.addListener (&r);
    url.startTextRequest (juce::URL (server.address ("/first")));
    url.startTextRequest (juce::URL (server.address ("/second")));
    go.signal();

    ASSERT_TRUE (settle (url, r));
    pumpPendingMessages();
    EXPECT_EQ (r.calls, juce::StringArray { "loaded:/first" });
    EXPECT_EQ (server.getRequests(), juce::StringArray { "/first" });

    // Once it has ended, the next request goes out.
    url.startTextRequest (juce::URL (server.address ("/third")));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return r.calls.size() == 2 && ! url.isFetching(); }, 20000));
    EXPECT_EQ (r.calls[1], "loaded:/third");
}

TEST_F (Fetching, ListenersAreToldFromTheLastToTheFirstAndMayLeave)
{
    LocalHttpServer server ([] (auto&) { return HttpAnswer::text ("1.7.0"); });
    AsyncUrl url (quick());
    juce::StringArray order;
    Recorder first ("first"), second ("second"), third ("third");

    for (auto* r : { &first, &second, &third })
    {
        r->log = &order;
        url.addListener (r);
    }

    url.addListener (&second);      // present once only

    // The last one, when told, takes itself and the second one off the list.
    third.onCall = [&] { url.removeListener (&third); url.removeListener (&second); };

    url.startTextRequest (juce::URL (server.address ("/v")));
    ASSERT_TRUE (settle (url, first));

    EXPECT_EQ (order, (juce::StringArray { "third", "first" }));
}
