#include "AsyncUrl.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <optional>
#include <system_error>
#include <vector>

namespace quelmont
{

namespace
{
    bool isLoopbackHost (const juce::String& host)
    {
        return host == "localhost" || host == "[::1]"
            || (host.startsWith ("127.") && juce::IPAddress (host).toString() == host);
    }

    /** The host of an address by a simple reading: what lies between "//" and the
        port, path, query or fragment; empty when the address names a user
        ("user@host"), which hides the real host from a simple reading. */
    juce::String hostOf (const juce::String& address)
    {
        const auto start = address.indexOf ("://");

        if (start < 0)
            return {};

        auto authority = address.substring (start + 3);
        const auto end = authority.indexOfAnyOf ("/?#");

        if (end >= 0)
            authority = authority.substring (0, end);

        if (authority.containsChar ('@'))
            return {};

        if (authority.startsWithChar ('['))
            return authority.upToFirstOccurrenceOf ("]", true, false);

        return authority.upToFirstOccurrenceOf (":", false, false);
    }

    //==============================================================================
    /** An address as libcurl reads it, so the check and the transfer agree on the
        scheme and the host. */
    struct CurlAddress
    {
        juce::String scheme, host;
        juce::String text;          // the whole address, as libcurl writes it back

        bool isAllowed() const
        {
            return scheme == "https" || (scheme == "http" && isLoopbackHost (host));
        }
    };

    using UrlHandle = std::unique_ptr<CURLU, decltype (&curl_url_cleanup)>;
    /** Text libcurl made, freed also when taking a copy of it throws. */
    using CurlText = std::unique_ptr<char, decltype (&curl_free)>;

    /** Nothing when libcurl cannot read the address, or finds another host in it
        than a simple reading does: libcurl is lenient ("https:///v" names host "v"),
        and a user part leaves the simple reading no host at all. */
    std::optional<CurlAddress> readAddress (const juce::String& address)
    {
        const UrlHandle handle (curl_url(), curl_url_cleanup);

        if (handle == nullptr || curl_url_set (handle.get(), CURLUPART_URL, address.toRawUTF8(), 0) != CURLUE_OK)
            return {};

        const auto get = [&handle] (CURLUPart part, juce::String& value)
        {
            char* text = nullptr;
            const auto code = curl_url_get (handle.get(), part, &text, 0);
            const CurlText made (text, curl_free);

            if (code == CURLUE_OK)
                value = juce::String::fromUTF8 (text);

            return code;
        };

        CurlAddress a;

        if (get (CURLUPART_SCHEME, a.scheme) != CURLUE_OK
            || get (CURLUPART_HOST, a.host) != CURLUE_OK
            || get (CURLUPART_URL, a.text) != CURLUE_OK)
            return {};

        a.scheme = a.scheme.toLowerCase();
        a.host = a.host.toLowerCase();

        if (a.host != hostOf (address).toLowerCase())
            return {};

        return a;
    }

    std::optional<CurlAddress> readAddress (const juce::URL& address)
    {
        return readAddress (address.toString (true));
    }

    /** The address libcurl makes of a redirect's `location` read against `base`, as
        it does for a redirect it follows itself; empty when it cannot read them. */
    juce::String resolve (const juce::String& base, const juce::String& location)
    {
        const UrlHandle handle (curl_url(), curl_url_cleanup);
        char* text = nullptr;

        if (handle == nullptr
            || curl_url_set (handle.get(), CURLUPART_URL, base.toRawUTF8(), 0) != CURLUE_OK
            || curl_url_set (handle.get(), CURLUPART_URL, location.toRawUTF8(), CURLU_URLENCODE | CURLU_ALLOW_SPACE) != CURLUE_OK
            || curl_url_get (handle.get(), CURLUPART_URL, &text, 0) != CURLUE_OK)
            return {};

        const CurlText whole (text, curl_free);
        return juce::String::fromUTF8 (whole.get());
    }

    bool isRedirect (long status)
    {
        return status >= 300 && status < 400;
    }

    bool mayFollow (const CurlAddress& original, const CurlAddress& target)
    {
        if (! target.isAllowed())
            return false;

        return target.scheme == "https" || (original.scheme == "http" && original.isAllowed());
    }

    /** The body up to its first zero byte, as UTF-8; a sequence cut at the limit is
        dropped. */
    juce::String textOf (const std::string& body)
    {
        auto length = (int) strnlen (body.data(), body.size());

        while (length > 0 && ! juce::CharPointer_UTF8::isValidString (body.data(), length))
            --length;

        return juce::String::fromUTF8 (body.data(), length);
    }

    /** Keeps libcurl loaded for the rest of the process: a lookup thread it let go
        of runs on in it (and in the libraries under it) after this code, and the
        module holding it, may have been unloaded. */
    bool keepCurlLoaded()
    {
        Dl_info library {};

        // Data of libcurl's own, so the address lies in libcurl however it was linked.
        if (dladdr (curl_version_info (CURLVERSION_NOW), &library) == 0 || library.dli_fname == nullptr)
            return false;

        // The handle is never closed: libcurl stays.
        return dlopen (library.dli_fname, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE) != nullptr;
    }

    /** libcurl's process-wide set-up, once, on the message thread before any fetch
        thread starts; it is never undone, as other code in the host may use libcurl
        too. */
    bool isCurlReady()
    {
        static const auto ready = keepCurlLoaded() && curl_global_init (CURL_GLOBAL_DEFAULT) == CURLE_OK;
        return ready;
    }

    CURL* createEasyHandle()
    {
        return isCurlReady() ? curl_easy_init() : nullptr;
    }
}

//==============================================================================
/** One fetch, shared by the fetcher and its thread: all a thread that outlives its
    fetcher touches. */
class AsyncUrl::Request
{
public:
    Request (const Options& o, const juce::String& a) : options (o), address (a) {}

    const Options options;
    const juce::String address;

    //==== any thread ==========================================================
    /** Ends a wait for the message-manager lock, and a transfer's wait for its
        sockets, at once. */
    void cancel();

    bool isCancelled() const noexcept   { return cancelled; }
    /** Its thread touches nothing of its fetcher any more and is about to end. */
    bool hasEnded() const noexcept      { return ended; }

    //==== its thread ==========================================================
    /** False when cancelled before or while waiting for the lock, or when no message
        thread takes the request for it any more. */
    bool lockMessageThread()
    {
        // Once cancelled, the message manager may be gone: it is not touched. A cancel
        // after this look still ends the wait, as the lock keeps an abort until then.
        if (cancelled || ! messageLock.tryEnter())
            return false;

        // Cancelled while the message thread let the lock go to this thread.
        if (! cancelled)
            return true;

        messageLock.exit();
        return false;
    }

    void unlockMessageThread()          { messageLock.exit(); }
    void setTransfer (Transfer* t)
    {
        const std::lock_guard<std::mutex> g (transferLock);
        transfer = t;
    }

    void end() noexcept                 { ended = true; }

private:
    std::atomic<bool> cancelled { false }, ended { false };
    juce::MessageManager::Lock messageLock;
    std::mutex transferLock;            // guards `transfer` against a cancel
    Transfer* transfer = nullptr;

    JUCE_DECLARE_NON_COPYABLE (Request)
};

//==============================================================================
/** The threads of fetches whose fetcher has gone while they ran. Each ends by itself
    soon after its cancel, whatever its name lookup does (libcurl lets go of its own
    lookup thread, see Transfer); one still running when this code is unloaded (or
    the process ends, which destroys this) is joined then, so none runs on in code
    that is gone, and no join waits for a lookup. */
class AsyncUrl::LetGoThreads
{
public:
    static LetGoThreads& get()
    {
        static LetGoThreads threads;
        return threads;
    }

    /** Takes a cancelled request's thread; those that have ended are joined. */
    void adopt (std::thread thread, std::shared_ptr<const Request> request)
    {
        const std::lock_guard<std::mutex> g (lock);
        threads.push_back ({ std::move (thread), std::move (request) });

        for (auto i = threads.begin(); i != threads.end();)
        {
            if (! i->request->hasEnded())
            {
                ++i;
                continue;
            }

            i->thread.join();
            i = threads.erase (i);
        }
    }

    ~LetGoThreads()
    {
        for (auto& t : threads)
            t.thread.join();
    }

private:
    LetGoThreads() = default;

    struct LetGo
    {
        std::thread thread;
        std::shared_ptr<const Request> request;
    };

    std::mutex lock;
    std::vector<LetGo> threads;
};

//==============================================================================
/** One libcurl transfer at a time on the fetch thread, through the multi interface so
    a cancel from another thread can wake it at once. It follows no redirect itself
    and speaks only the protocol of the address it is given. */
class AsyncUrl::Transfer
{
public:
    struct Reply
    {
        bool complete = false;      // ended well, or stopped on purpose at the byte limit or a redirect's header
        long status = 0;            // 0 without a response
        juce::String redirect;      // the target of a redirect, resolved against its address
    };

    explicit Transfer (Request& r) : request (r)
    {
        body.reserve ((size_t) request.options.maxTextBytes);
        ready = easy != nullptr && multi != nullptr && setCommonOptions();
        request.setTransfer (this);
    }

    ~Transfer()
    {
        request.setTransfer (nullptr);
    }

    bool isReady() const noexcept     { return ready; }

    /** Any thread: ends the current wait for the sockets. */
    void wake()                        { curl_multi_wakeup (multi.get()); }

    /** One GET of an allowed address; returns early when the fetch is cancelled. */
    Reply get (const CurlAddress& address)
    {
        body.clear();
        stopped = false;

        Reply reply;

        if (curl_easy_setopt (easy.get(), CURLOPT_URL, address.text.toRawUTF8()) != CURLE_OK
            || curl_easy_setopt (easy.get(), CURLOPT_PROTOCOLS_STR, address.scheme.toRawUTF8()) != CURLE_OK
            || curl_multi_add_handle (multi.get(), easy.get()) != CURLM_OK)
            return reply;

        const auto result = perform();
        curl_multi_remove_handle (multi.get(), easy.get());

        curl_easy_getinfo (easy.get(), CURLINFO_RESPONSE_CODE, &reply.status);
        reply.complete = stopped || result == CURLE_OK;

        curl_header* location = nullptr;

        if (isRedirect (reply.status)
            && curl_easy_header (easy.get(), "Location", 0, CURLH_HEADER, -1, &location) == CURLHE_OK)
            reply.redirect = resolve (address.text, juce::String::fromUTF8 (location->value));

        return reply;
    }

    juce::String getText() const       { return textOf (body); }

private:
    /** False when libcurl cannot let go of a name lookup, which a cancel would then
        wait for. */
    bool setCommonOptions()
    {
        auto* e = easy.get();
        const auto& options = request.options;
        const auto timeoutSeconds = (long) (options.timeoutMs + 999) / 1000;
        const auto userAgent = std::string ("curl/") + curl_version_info (CURLVERSION_NOW)->version;

        curl_easy_setopt (e, CURLOPT_NOSIGNAL, 1L);     // a plug-in's host owns the signals
        curl_easy_setopt (e, CURLOPT_FOLLOWLOCATION, 0L); // each target is checked first, by the fetcher
        curl_easy_setopt (e, CURLOPT_CONNECTTIMEOUT_MS, (long) options.timeoutMs);
        curl_easy_setopt (e, CURLOPT_LOW_SPEED_LIMIT, (long) options.slowestBytesPerSecond);
        curl_easy_setopt (e, CURLOPT_LOW_SPEED_TIME, timeoutSeconds);
        curl_easy_setopt (e, CURLOPT_USERAGENT, userAgent.c_str());        // copied by libcurl
        curl_easy_setopt (e, CURLOPT_HEADERFUNCTION, endRedirect);
        curl_easy_setopt (e, CURLOPT_HEADERDATA, this);
        curl_easy_setopt (e, CURLOPT_WRITEFUNCTION, keepBody);
        curl_easy_setopt (e, CURLOPT_WRITEDATA, this);

        // A transfer that ends during its name lookup (cancelled, or timed out) lets go
        // of libcurl's lookup thread instead of waiting for it: that thread ends by
        // itself in libcurl, which stays loaded (keepCurlLoaded).
        return curl_easy_setopt (e, CURLOPT_QUICK_EXIT, 1L) == CURLE_OK;
    }

    /** The transfer's own result, CURLE_OK when it ended well; CURLE_ABORTED_BY_CALLBACK
        when cancelled. */
    CURLcode perform()
    {
        for (;;)
        {
            int running = 0;

            if (request.isCancelled() || curl_multi_perform (multi.get(), &running) != CURLM_OK)
                return CURLE_ABORTED_BY_CALLBACK;

            if (running == 0)
                break;

            if (curl_multi_poll (multi.get(), nullptr, 0, request.options.longestSocketWaitMs, nullptr) != CURLM_OK)
                return CURLE_ABORTED_BY_CALLBACK;
        }

        int queued = 0;

        while (auto* message = curl_multi_info_read (multi.get(), &queued))
            if (message->msg == CURLMSG_DONE)
                return message->data.result;

        return CURLE_RECV_ERROR;
    }

    /** A redirect's body is not the reply, whatever its length: its transfer ends
        with the empty line that ends its header, status and target known. */
    static size_t endRedirect (char* line, size_t size, size_t count, void* context)
    {
        auto& t = *static_cast<Transfer*> (context);
        const auto bytes = size * count;
        const auto isLastLine = bytes <= 2 && (bytes == 0 || line[0] == '\r' || line[0] == '\n');
        long status = 0;

        if (! isLastLine || curl_easy_getinfo (t.easy.get(), CURLINFO_RESPONSE_CODE, &status) != CURLE_OK
            || ! isRedirect (status))
            return bytes;

        t.stopped = true;
        return CURL_WRITEFUNC_ERROR;
    }

    /** Keeps the first bytes; once it holds all it may, it ends the transfer. */
    static size_t keepBody (char* data, size_t size, size_t count, void* context)
    {
        auto& t = *static_cast<Transfer*> (context);
        const auto bytes = size * count;
        const auto limit = (size_t) t.request.options.maxTextBytes;

        t.body.append (data, juce::jmin (bytes, limit - t.body.size()));

        if (t.body.size() < limit)
            return bytes;

        t.stopped = true;
        return CURL_WRITEFUNC_ERROR;
    }

    Request& request;
    std::unique_ptr<CURL, decltype (&curl_easy_cleanup)> easy { createEasyHandle(), curl_easy_cleanup };
    std::unique_ptr<CURLM, decltype (&curl_multi_cleanup)> multi { curl_multi_init(), curl_multi_cleanup };
    std::string body;
    bool ready = false;
    bool stopped = false;           // ended on purpose by a callback
};

//==============================================================================
void AsyncUrl::Request::cancel()
{
    cancelled = true;
    messageLock.abort();

    const std::lock_guard<std::mutex> g (transferLock);

    if (transfer != nullptr)
        transfer->wake();
}

//==============================================================================
void AsyncUrl::Listener::textLoaded (AsyncUrl&, const juce::String&) {}

//==============================================================================
AsyncUrl::AsyncUrl() : AsyncUrl (Options {}) {}

AsyncUrl::AsyncUrl (Options o) : options (o) {}

AsyncUrl::~AsyncUrl()
{
    if (request == nullptr)
        return;

    // The cancelled thread ends soon, a name lookup left to libcurl's own thread, but
    // not at once: it is let go rather than waited for.
    request->cancel();
    LetGoThreads::get().adopt (std::move (thread), std::move (request));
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
    if (isFetching())
        return;

    if (thread.joinable())
        thread.join();      // the last fetch's, which has ended

    // libcurl's set-up (and that of the libraries under it, which clean up when the
    // process ends), then the keeper of let-go threads: made in this order before
    // any fetch thread starts, they are undone in the other, the threads joined first.
    isCurlReady();
    LetGoThreads::get();

    status = -1;
    auto next = std::make_shared<Request> (options, address.toString (true));

    try
    {
        thread = std::thread ([next, this] { run (*next, *this); });
        request = std::move (next);
    }
    catch (const std::system_error&)
    {
        // No thread to be had: no fetch, and nobody is told.
        request.reset();
    }
}

bool AsyncUrl::isFetching() const
{
    return request != nullptr && ! request->hasEnded();
}

bool AsyncUrl::isAllowedAddress (const juce::URL& address)
{
    const auto a = readAddress (address);
    return a.has_value() && a->isAllowed();
}

bool AsyncUrl::isAllowedRedirect (const juce::URL& original, const juce::URL& target)
{
    const auto from = readAddress (original);
    const auto to = readAddress (target);
    return from.has_value() && to.has_value() && mayFollow (*from, *to);
}

//==============================================================================
void AsyncUrl::run (Request& request, AsyncUrl& owner) noexcept
{
    const juce::ScopeGuard ending { [&request] { request.end(); } };

    try
    {
        juce::Thread::setCurrentThreadName ("url");

        int status = 0;
        juce::String text;

        try
        {
            text = fetch (request, status);
        }
        catch (...)
        {
            // Memory ran out, say: a failed fetch, with the status it got so far.
        }

        // With the lock held the message thread waits, so the owner, destroyed there
        // after its cancel, is still whole.
        if (! request.lockMessageThread())
            return;

        const juce::ScopeGuard unlocking { [&request] { request.unlockMessageThread(); } };
        owner.text = text;
        owner.status = status;
        owner.notifyListeners();
    }
    catch (...)
    {
        // From a listener, or while nobody could be told yet: the thread ends all the
        // same, rather than ending the host.
    }
}

juce::String AsyncUrl::fetch (Request& request, int& status)
{
    const auto original = readAddress (request.address);

    if (! original.has_value() || ! original->isAllowed())
        return {};

    Transfer transfer (request);

    if (! transfer.isReady())
        return {};

    auto address = *original;

    for (int redirects = 0;; ++redirects)
    {
        const auto reply = transfer.get (address);
        status = (int) reply.status;

        // A cut reply is no reply: only the transfer's own result says it is whole.
        if (request.isCancelled() || ! reply.complete)
            return {};

        if (! isRedirect (reply.status))
            return transfer.getText();

        // Too many redirects, or one that may not be followed, leave its status and no body.
        const auto target = readAddress (reply.redirect);

        if (redirects == request.options.maxRedirects || ! target.has_value() || ! mayFollow (*original, *target))
            return {};

        address = *target;
    }
}

void AsyncUrl::notifyListeners()
{
    const auto loaded = text.isNotEmpty() && status < 400;
    const auto statusText = juce::String (status);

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

} // namespace quelmont
