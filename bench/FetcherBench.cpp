// How long closing an editor waits for its version query: the fetcher destroyed while
// the server has sent the first byte of its reply and then falls silent, and while
// the name lookup of the server waits for a name server that does not answer.
// Reported as real time per close.
#include "overlays/AsyncUrl.h"
#include "common/HeldNameLookup.h"
#include "common/LocalHttpServer.h"
#include "common/ProcessThreads.h"

#include <benchmark/benchmark.h>

#include <optional>

using namespace quelmont;

namespace
{
    AsyncUrl::Options patient()
    {
        AsyncUrl::Options o;
        o.timeoutMs = 60000;
        return o;
    }

    void cancelDuringASlowReply (benchmark::State& state)
    {
        testing::LocalHttpServer server ([] (auto&)
        {
            return testing::HttpAnswer::stall ("9", 64);
        });

        for (auto _ : state)
        {
            state.PauseTiming();
            const auto sent = server.getBodyBytesSent();
            std::optional<AsyncUrl> url (std::in_place, patient());
            url->startTextRequest (juce::URL (server.address ("/v")));

            while (server.getBodyBytesSent() == sent)
                juce::Thread::sleep (1);

            state.ResumeTiming();
            url.reset();
        }
    }

    void cancelDuringASlowNameLookup (benchmark::State& state)
    {
        const juce::URL address ("https://" + juce::String (testing::HeldNameLookup::host) + "/v");

        for (auto _ : state)
        {
            state.PauseTiming();
            std::optional<testing::HeldNameLookup> lookup (std::in_place);
            std::optional<AsyncUrl> url (std::in_place, patient());
            url->startTextRequest (address);

            if (! lookup->waitForLookup (10000))
            {
                state.SkipWithError ("no lookup");
                break;
            }

            state.ResumeTiming();
            url.reset();
            state.PauseTiming();

            // libcurl's lookup thread, which takes the fetch thread's name, ends once
            // the lookup does, before the next round.
            lookup.reset();

            while (testing::countThreadsNamed ("url") > 0)
                juce::Thread::sleep (1);

            state.ResumeTiming();
        }
    }
}

BENCHMARK (cancelDuringASlowReply)->Unit (benchmark::kMillisecond)->Iterations (20)->UseRealTime();
BENCHMARK (cancelDuringASlowNameLookup)->Unit (benchmark::kMillisecond)->Iterations (20)->UseRealTime();

BENCHMARK_MAIN();
