#pragma once

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <optional>

namespace quelmont
{

//==============================================================================
/**
    Fetches one URL as text on a thread of its own ("url") and tells its listeners
    the outcome on that thread while it holds the message-manager lock, so they may
    touch components directly. One fetch at a time: a request while one runs is
    dropped. Destroying it cancels the fetch in progress at once; a cancelled fetch
    tells nobody anything.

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
class AsyncUrl : private juce::Thread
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
        /** Upload progress of a request, 0 to 1. */
        virtual void progress (AsyncUrl&, float fraction);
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
    /** Cancels the fetch in progress and waits for the thread, a bounded time. */
    ~AsyncUrl() override;

    //==== message thread =======================================================
    void addListener (Listener*);
    void removeListener (Listener*);

    /** Starts fetching the URL unless a fetch is running. */
    void startTextRequest (const juce::URL&);
    bool isFetching() const             { return isThreadRunning(); }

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

    void run() override;
    /** The body's first bytes of a transfer that ended well after every allowed
        redirect, or nothing; sets `status`. */
    juce::String fetch();
    void notifyListeners();
    void notifyProgress (float fraction);
    void setActiveTransfer (Transfer*);

    const Options options;
    juce::Array<Listener*> listeners;
    // Re-created for each request: JUCE's URL assignment copies an empty post-data
    // block from a null pointer.
    std::optional<juce::URL> url;
    juce::String text;
    std::atomic<int> status { 0 };
    std::atomic<bool> aborted { false };

    juce::CriticalSection transferLock;         // guards activeTransfer against a cancel
    Transfer* activeTransfer = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AsyncUrl)
};

} // namespace quelmont
