// How long closing an editor waits for its version query: the fetcher destroyed while
// the server has sent the first byte of its reply and then falls silent. Reported as
// real time per close.
#include "overlays/AsyncUrl.h"
#include "common/LocalHttpServer.h"

#include <benchmark/benchmark.h>

#include <optional>

using namespace quelmont;

namespace
{
    void cancelDuringASlowReply (benchmark::State& state)
    {
        testing::LocalHttpServer server ([] (auto&)
        {
            return testing::HttpAnswer::stall ("9", 64);
        });

        AsyncUrl::Options patient;
        patient.timeoutMs = 60000;

        for (auto _ : state)
        {
            state.PauseTiming();
            const auto sent = server.getBodyBytesSent();
            std::optional<AsyncUrl> url (std::in_place, patient);
            url->startTextRequest (juce::URL (server.address ("/v")));

            while (server.getBodyBytesSent() == sent)
                juce::Thread::sleep (1);

            state.ResumeTiming();
            url.reset();
        }
    }
}

BENCHMARK (cancelDuringASlowReply)->Unit (benchmark::kMillisecond)->Iterations (20)->UseRealTime();

BENCHMARK_MAIN();
