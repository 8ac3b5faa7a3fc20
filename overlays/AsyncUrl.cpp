#include "AsyncUrl.h"

namespace quelmont
{

namespace
{
    // Enough for a stuck network stack to give up after a cancel; the fetch itself
    // checks for the cancel at least once a second.
    constexpr int stopWaitMs = 4000;

    bool isLoopbackHost (const juce::String& host)
    {
        return host == "localhost" || host == "[::1]"
            || (host.startsWith ("127.") && juce::IPAddress (host).toString() == host);
    }

    /** The host of an address: what lies between "//" and the port, path, query or
        fragment; empty when the address names a user ("user@host"), which hides
        the real host from a simple reading. */
    juce::String hostOf (const juce::URL& address)
    {
        const auto text = address.toString (false);
        const auto start = text.indexOf ("://");

        if (start < 0)
            return {};

        auto authority = text.substring (start + 3);
        const auto end = authority.indexOfAnyOf ("/?#");

        if (end >= 0)
            authority = authority.substring (0, end);

        if (authority.containsChar ('@'))
            return {};

        if (authority.startsWithChar ('['))
            return authority.upToFirstOccurrenceOf ("]", true, false);

        return authority.upToFirstOccurrenceOf (":", false, false);
    }

    class ProgressUntilAborted : public juce::WebInputStream::Listener
    {
    public:
        ProgressUntilAborted (const std::atomic<bool>& abortedFlag, std::function<void (float)> onProgress)
            : aborted (abortedFlag), progress (std::move (onProgress)) {}

        bool postDataSendProgress (juce::WebInputStream&, int sent, int total) override
        {
            if (total > 0)
                progress ((float) sent / (float) total);

            return ! aborted.load();
        }

    private:
        const std::atomic<bool>& aborted;
        std::function<void (float)> progress;
    };
}

//==============================================================================
void AsyncUrl::Listener::textLoaded (AsyncUrl&, const juce::String&) {}
void AsyncUrl::Listener::progress (AsyncUrl&, float) {}

//==============================================================================
AsyncUrl::AsyncUrl() : AsyncUrl (Options {}) {}

AsyncUrl::AsyncUrl (Options o) : juce::Thread ("url"), options (o) {}

AsyncUrl::~AsyncUrl()
{
    aborted = true;
    signalThreadShouldExit();   // also lets a wait for the message-manager lock give up

    {
        const juce::ScopedLock sl (streamLock);

        if (currentStream != nullptr)
            currentStream->cancel();
    }

    stopThread (stopWaitMs);
}

void AsyncUrl::addListener (Listener* l)
{
    listeners.addIfNotAlreadyThere (l);
}

void AsyncUrl::removeListener (Listener* l)
{
    listeners.removeFirstMatchingValue (l);
}

void AsyncUrl::startTextRequest (const juce::URL& address)
{
    if (isThreadRunning())
        return;

    status = -1;
    aborted = false;
    url.emplace (address);
    startThread();
}

bool AsyncUrl::isAllowedAddress (const juce::URL& address)
{
    const auto scheme = address.getScheme().toLowerCase();
    const auto host = hostOf (address).toLowerCase();

    if (scheme == "https")
        return host.isNotEmpty();

    return scheme == "http" && isLoopbackHost (host);
}

//==============================================================================
void AsyncUrl::run()
{
    // `aborted` is left as it is: a cancel that came before the thread got here holds.
    status = 0;
    text = fetch();

    if (aborted || threadShouldExit())
        return;

    const juce::MessageManagerLock mml (this);

    if (! mml.lockWasGained() || aborted)
        return;

    notifyListeners();
}

juce::String AsyncUrl::fetch()
{
    auto stream = open (*url);

    if (stream == nullptr)
        return {};

    auto body = readBody (*stream);
    setCurrentStream (nullptr);
    return body;
}

std::unique_ptr<juce::WebInputStream> AsyncUrl::open (const juce::URL& address)
{
    if (! isAllowedAddress (address))
        return {};

    auto stream = std::make_unique<juce::WebInputStream> (address, false);
    stream->withConnectionTimeout (options.timeoutMs)
           .withNumRedirectsToFollow (options.maxRedirects);

    setCurrentStream (stream.get());

    if (aborted)
    {
        setCurrentStream (nullptr);
        return {};
    }

    ProgressUntilAborted listener (aborted, [this] (float fraction)
    {
        for (int i = listeners.size(); --i >= 0;)
            if (auto* l = listeners[juce::jmin (i, listeners.size() - 1)])
                l->progress (*this, fraction);
    });

    const auto connected = stream->connect (&listener);
    status = stream->getStatusCode();

    // Too many redirects leave the last one's status and no body.
    if (! connected || aborted || status <= 0 || (status >= 300 && status < 400))
    {
        setCurrentStream (nullptr);
        return {};
    }

    return stream;
}

juce::String AsyncUrl::readBody (juce::WebInputStream& stream) const
{
    juce::HeapBlock<char> bytes ((size_t) options.maxTextBytes + 1, true);
    int length = 0;

    while (length < options.maxTextBytes && ! aborted)
    {
        const auto got = stream.read (bytes + length, options.maxTextBytes - length);

        if (got <= 0)
            break;

        length += got;
    }

    // Up to the first zero byte, as UTF-8; a sequence cut at the limit is dropped.
    length = (int) strnlen (bytes, (size_t) length);

    while (length > 0 && ! juce::CharPointer_UTF8::isValidString (bytes, length))
        --length;

    return juce::String::fromUTF8 (bytes, length);
}

void AsyncUrl::notifyListeners()
{
    const auto loaded = text.isNotEmpty() && status < 400;
    const auto statusText = juce::String (status.load());

    // From the last to the first; a listener may remove itself or an earlier one.
    for (int i = listeners.size(); --i >= 0;)
    {
        i = juce::jmin (i, listeners.size() - 1);

        if (i < 0)
            break;

        if (loaded)
            listeners.getUnchecked (i)->textLoaded (*this, text);
        else
            listeners.getUnchecked (i)->loadFailed (*this, statusText);
    }
}

void AsyncUrl::setCurrentStream (juce::WebInputStream* stream)
{
    const juce::ScopedLock sl (streamLock);
    currentStream = stream;
}

} // namespace quelmont
