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
    dropped. Destroying it cancels the fetch in progress; a cancelled fetch tells
    nobody anything.

    Only HTTPS addresses are fetched, and plain HTTP to the loopback address; up to
    `maxRedirects` redirects are followed (by libcurl, which checks their targets by
    its own protocol list: JUCE's libcurl stream hides a response's first header, so
    a Location cannot be read reliably here). A fetch gives up after its time-out
    without a connection or without data, and keeps at most the first
    `maxTextBytes` bytes of the body, which is why any reply must be checked before
    it is shown or stored.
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
        /** A fetch failed; `status` is the decimal HTTP status, "0" without a connection. */
        virtual void loadFailed (AsyncUrl&, const juce::String& status) = 0;
        /** Upload progress of a request, 0 to 1. */
        virtual void progress (AsyncUrl&, float fraction);
    };

    struct Options
    {
        int timeoutMs = 10000;      // for the connection, and for each wait for data
        int maxTextBytes = 64;
        int maxRedirects = 5;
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

    /** True for HTTPS, and for HTTP to 127.0.0.1, ::1 or "localhost". */
    static bool isAllowedAddress (const juce::URL&);

    //==== results, read by listeners =========================================
    const juce::String& getText() const noexcept    { return text; }
    int getStatus() const noexcept                  { return status; }

private:
    void run() override;
    /** The body's first bytes, or nothing when the fetch failed; sets `status`. */
    juce::String fetch();
    /** Opens the address and sets `status`; null when cancelled, refused or failed. */
    std::unique_ptr<juce::WebInputStream> open (const juce::URL&);
    juce::String readBody (juce::WebInputStream&) const;
    void notifyListeners();
    void setCurrentStream (juce::WebInputStream*);

    const Options options;
    juce::Array<Listener*> listeners;
    // Re-created for each request: JUCE's URL assignment copies an empty post-data
    // block from a null pointer.
    std::optional<juce::URL> url;
    juce::String text;
    std::atomic<int> status { 0 };
    std::atomic<bool> aborted { false };

    juce::CriticalSection streamLock;           // guards currentStream against a cancel
    juce::WebInputStream* currentStream = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AsyncUrl)
};

} // namespace quelmont
