#pragma once

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <memory>
#include <thread>

namespace quelmont
{

//==============================================================================
/**
    Fetches one URL as text on a thread of its own ("url") and tells its listeners
    the outcome on that thread while it holds the message-manager lock, so they may
    touch components directly. One fetch at a time: a request while one runs is
    dropped. Made, used and destroyed on the message thread.

    Destroying it returns at once, whatever the fetch is doing, and a cancelled fetch
    tells nobody anything: its thread is let go, touches nothing of the fetcher any
    more and ends by itself soon, as a transfer is woken and ends at once. A name
    lookup cannot be cut short: libcurl leaves it to a thread of its own, which ends
    when the lookup does and runs only in libcurl and the C library, kept loaded. So
    unloading this code, or ending the process, waits for no lookup; it joins only
    fetch threads about to end. Anything thrown on the fetch thread (memory run out,
    say) ends the fetch as a failed one.

    The transfer goes through libcurl. Only HTTPS addresses are fetched, and plain
    HTTP to the loopback address. Redirects, at most `maxRedirects` of them, are
    followed here one at a time, each target checked first: HTTPS anywhere, plain
    HTTP only from a loopback HTTP address back to the loopback. A redirect's body is
    not read: its transfer ends with its header. A fetch gives up after its time-out
    without a connection, or when its data come slower than `slowestBytesPerSecond`
    for that long; a reply counts only when its transfer ended well, so a cut reply
    is a failure. At most the first `maxTextBytes` bytes of the body are kept
    (reaching them ends the transfer on purpose), which is why any reply must be
    checked before it is shown or stored.
*/
class AsyncUrl
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** A fetch succeeded: a status below 400 and a body that is not empty. */
        virtual void textLoaded (AsyncUrl&, const juce::String& text);
        /** A fetch failed; `status` is the decimal HTTP status, "0" without a response. */
        virtual void loadFailed (AsyncUrl&, const juce::String& status) = 0;
    };

    struct Options
    {
        int timeoutMs = 10000;              // for the connection, and for slow data
        int slowestBytesPerSecond = 100;    // 0: data may come as slowly as they like
        int maxTextBytes = 64;
        int maxRedirects = 5;
        int longestSocketWaitMs = 1000;     // libcurl's own timers and a cancel end a wait sooner
    };

    AsyncUrl();
    explicit AsyncUrl (Options);
    /** Cancels the fetch in progress and returns at once. */
    ~AsyncUrl();

    //==== message thread =======================================================
    void addListener (Listener*);
    void removeListener (Listener*);

    /** Starts fetching the URL unless a fetch is running. */
    void startTextRequest (const juce::URL&);
    bool isFetching() const;

    /** True for HTTPS, and for HTTP to 127.0.0.1, ::1 or "localhost"; never with a
        user part. Read by libcurl's own parser, the one the transfer uses. */
    static bool isAllowedAddress (const juce::URL&);
    /** Whether a fetch of `original` may follow a redirect to `target`: an allowed
        HTTPS address, or plain HTTP on the loopback when `original` was too. */
    static bool isAllowedRedirect (const juce::URL& original, const juce::URL& target);

    //==== results, read by listeners =========================================
    const juce::String& getText() const noexcept    { return text; }
    int getStatus() const noexcept                  { return status; }

private:
    class Transfer;
    class Request;
    class LetGoThreads;

    /** The fetch thread: `owner` is touched only under the message-manager lock and
        while the request is not cancelled, which its destructor does first. A fetch
        that throws fails; a listener that throws ends the telling. */
    static void run (Request&, AsyncUrl& owner) noexcept;
    /** The body's first bytes of a transfer that ended well after every allowed
        redirect, or nothing; sets `status`. */
    static juce::String fetch (Request&, int& status);
    void notifyListeners();

    const Options options;
    juce::Array<Listener*> listeners;
    juce::String text;
    int status = 0;

    std::shared_ptr<Request> request;       // the current or last one
    std::thread thread;                     // the current or last one's

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AsyncUrl)
};

} // namespace quelmont
