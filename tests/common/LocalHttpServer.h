#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <mutex>

namespace quelmont::testing
{

//==============================================================================
/** One answer of the test server: a status with a body and headers, or none at all
    (the connection stays open and silent until the server stops). */
struct HttpAnswer
{
    int status = 200;
    std::string body;
    std::string location;       // sent as "Location" when not empty
    bool never = false;

    static HttpAnswer text (std::string b, int s = 200)         { return { s, std::move (b), {}, false }; }
    static HttpAnswer redirect (std::string to, int s = 302)    { return { s, {}, std::move (to), false }; }
    static HttpAnswer silence()                                 { return { 0, {}, {}, true }; }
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

        std::string response = "HTTP/1.1 " + std::to_string (a.status) + " Answer\r\n";

        if (! a.location.empty())
            response += "Location: " + a.location + "\r\n";

        response += "Content-Type: text/plain\r\nContent-Length: " + std::to_string (a.body.size())
                  + "\r\nConnection: close\r\n\r\n" + a.body;
        client.write (response.data(), (int) response.size());
    }

    /** Holds a connection open, silent, until the other side or the server ends it. */
    void waitUntilClosed (juce::StreamingSocket& client)
    {
        char byte;

        while (! threadShouldExit())
            if (client.waitUntilReady (true, 50) != 0 && client.read (&byte, 1, false) <= 0)
                return;
    }

    Answer answer;
    juce::StreamingSocket listener;
    mutable std::mutex lock;
    juce::StringArray requests;
};

} // namespace quelmont::testing
