#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>

#include <sys/socket.h>

namespace quelmont::testing
{

//==============================================================================
/** One answer of the test server: a status with a body and headers, or none at all
    (the connection stays open and silent until the server stops). The body may go
    out one byte at a time, and may fall short of the length announced for it. */
struct HttpAnswer
{
    int status = 200;
    std::string body;
    std::string location;       // sent as "Location" when not empty
    bool never = false;
    int byteIntervalMs = 0;                 // > 0: each byte of the body waits this long
    std::optional<size_t> announcedLength;  // the Content-Length, when not the body's size
    bool silentAfterBody = false;           // keeps the connection open after the body

    static HttpAnswer text (std::string b, int s = 200)         { return { s, std::move (b), {}, false, 0, {}, false }; }
    static HttpAnswer redirect (std::string to, int s = 302, std::string b = {})
    {
        return { s, std::move (b), std::move (to), false, 0, {}, false };
    }

    static HttpAnswer silence()                                 { return { 0, {}, {}, true, 0, {}, false }; }

    /** The body one byte at a time, `intervalMs` apart, under an announced length;
        when that is longer, the server then waits silently for the client to leave. */
    static HttpAnswer trickle (std::string b, int intervalMs, size_t announced)
    {
        return { 200, std::move (b), {}, false, intervalMs, announced, true };
    }

    /** Announces `announced` bytes, sends the body and then holds the connection open,
        silent, until the client leaves. */
    static HttpAnswer stall (std::string b, size_t announced)
    {
        return { 200, std::move (b), {}, false, 0, announced, true };
    }

    /** Announces `announced` bytes, sends the body and closes the connection. */
    static HttpAnswer cut (std::string b, size_t announced)
    {
        return { 200, std::move (b), {}, false, 0, announced, false };
    }
};

//==============================================================================
/** A small HTTP/1.1 server on 127.0.0.1 at a free port, answering each request by
    the function it is given (which sees the request's path with its query). One
    connection at a time: a silent answer holds the next ones back until the client
    gives up. */
class LocalHttpServer : private juce::Thread
{
public:
    using Answer = std::function<HttpAnswer (const juce::String& pathAndQuery)>;

    explicit LocalHttpServer (Answer a) : juce::Thread ("http test server"), answer (std::move (a))
    {
        if (listener.createListener (0, "127.0.0.1"))
            startThread();
    }

    ~LocalHttpServer() override
    {
        signalThreadShouldExit();
        listener.close();
        stopThread (5000);
    }

    int getPort() const                         { return listener.getBoundPort(); }
    juce::String address (const juce::String& path) const
    {
        return "http://127.0.0.1:" + juce::String (getPort()) + path;
    }

    juce::StringArray getRequests() const
    {
        const std::lock_guard<std::mutex> g (lock);
        return requests;
    }

    int getRequestCount() const                 { return getRequests().size(); }

    /** Body bytes sent so far, over all answers. */
    int getBodyBytesSent() const                { return bodyBytesSent; }

    /** Connections the client closed while the server was still answering or holding
        them open. */
    int getConnectionsClosedByClient() const    { return closedByClient; }

private:
    void run() override
    {
        while (! threadShouldExit())
        {
            std::unique_ptr<juce::StreamingSocket> client (listener.waitForNextConnection());

            if (client == nullptr)
                return;

            serve (*client);
        }
    }

    void serve (juce::StreamingSocket& client)
    {
        juce::String request;
        char buffer[1024];

        while (! request.contains ("\r\n\r\n") && ! threadShouldExit())
        {
            if (client.waitUntilReady (true, 200) <= 0)
                continue;

            const auto got = client.read (buffer, (int) sizeof (buffer), false);

            if (got <= 0)
                return;

            request += juce::String::fromUTF8 (buffer, got);
        }

        const auto target = request.upToFirstOccurrenceOf ("\r\n", false, false)
                                   .fromFirstOccurrenceOf (" ", false, false)
                                   .upToFirstOccurrenceOf (" ", false, false);
        {
            const std::lock_guard<std::mutex> g (lock);
            requests.add (target);
        }

        const auto a = answer (target);

        if (a.never)
        {
            waitUntilClosed (client);
            return;
        }

        const auto length = a.announcedLength.value_or (a.body.size());
        std::string head = "HTTP/1.1 " + std::to_string (a.status) + " Answer\r\n";

        if (! a.location.empty())
            head += "Location: " + a.location + "\r\n";

        head += "Content-Type: text/plain\r\nContent-Length: " + std::to_string (length)
              + "\r\nConnection: close\r\n\r\n";

        if (! send (client, head.data(), head.size()))
            return;

        if (a.byteIntervalMs <= 0)
        {
            if (send (client, a.body.data(), a.body.size()))
                bodyBytesSent += (int) a.body.size();
        }
        else
        {
            for (const auto byte : a.body)
            {
                if (threadShouldExit() || hasLeft (client, a.byteIntervalMs))
                    return;

                if (! send (client, &byte, 1))
                {
                    ++closedByClient;
                    return;
                }

                ++bodyBytesSent;
            }
        }

        if (a.silentAfterBody)
            waitUntilClosed (client);
    }

    /** Writes everything; false when the client has gone. No SIGPIPE: a client that
        gives up early is what several tests are about. */
    static bool send (juce::StreamingSocket& client, const char* data, size_t size)
    {
        while (size > 0)
        {
            const auto sent = ::send (client.getRawSocketHandle(), data, size, MSG_NOSIGNAL);

            if (sent <= 0)
                return false;

            data += sent;
            size -= (size_t) sent;
        }

        return true;
    }

    /** Waits that long for the client, or until the server stops; true when the
        client closed the connection meanwhile. */
    bool hasLeft (juce::StreamingSocket& client, int milliseconds)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
        char byte;

        while (! threadShouldExit() && juce::Time::getMillisecondCounter() < end)
        {
            if (client.waitUntilReady (true, 50) != 0 && client.read (&byte, 1, false) <= 0)
            {
                ++closedByClient;
                return true;
            }
        }

        return false;
    }

    /** Holds a connection open, silent, until the other side or the server ends it. */
    void waitUntilClosed (juce::StreamingSocket& client)
    {
        char byte;

        while (! threadShouldExit())
        {
            if (client.waitUntilReady (true, 50) != 0 && client.read (&byte, 1, false) <= 0)
            {
                ++closedByClient;
                return;
            }
        }
    }

    Answer answer;
    juce::StreamingSocket listener;
    mutable std::mutex lock;
    juce::StringArray requests;
    std::atomic<int> bodyBytesSent { 0 }, closedByClient { 0 };
};

} // namespace quelmont::testing
