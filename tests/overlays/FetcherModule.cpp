// The fetcher in a module of its own, as in the plug-in: FetcherUnloadProgram loads it,
// has it start a fetch and destroy its fetcher, and unloads it.
#include "overlays/AsyncUrl.h"

#include <optional>

namespace
{
    struct Fetch
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        quelmont::AsyncUrl url;
    };

    std::optional<Fetch> fetch;
}

extern "C" __attribute__ ((visibility ("default"))) void quelmontStartFetch (const char* address)
{
    fetch.emplace();
    fetch->url.startTextRequest (juce::URL (address));
}

extern "C" __attribute__ ((visibility ("default"))) void quelmontEndFetch()
{
    fetch.reset();
}
