#pragma once

#include <juce_core/juce_core.h>

namespace quelmont
{

//==============================================================================
/**
    Fetches one URL as text for its listeners. For now it makes no connection: a
    request is only counted, and no listener is ever called.
*/
class AsyncUrl
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void textLoaded (AsyncUrl&, const juce::String&) {}
        virtual void loadFailed (AsyncUrl&, const juce::String& status) = 0;
        virtual void progress (AsyncUrl&, float) {}
    };

    void addListener (Listener* l)              { listeners.addIfNotAlreadyThere (l); }
    void removeListener (Listener* l)           { listeners.removeFirstMatchingValue (l); }

    void request (const juce::URL& url)
    {
        // Kept as text: JUCE's URL assignment copies an empty post-data block from null.
        lastRequest = url.toString (true);
        ++requestCount;
    }

    int getRequestCount() const noexcept            { return requestCount; }
    const juce::String& getLastRequest() const      { return lastRequest; }

private:
    juce::Array<Listener*> listeners;
    juce::String lastRequest;
    int requestCount = 0;
};

} // namespace quelmont
