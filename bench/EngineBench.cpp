#include "dsp/CompressorEngine.h"
#include "dsp/FlushDenormals.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using namespace quelmont::dsp;

namespace
{
    enum Layout { mono = 0, stereo = 1 };
    constexpr int blockSize = 512;

    /** Runs 512-sample blocks through the kernels a block loop would pick; reports
        nanoseconds per host sample and the real-time factor. */
    void engineBlock (benchmark::State& state)
    {
        const auto layout = (Layout) state.range (0);
        const auto quality = (int) state.range (1);
        const auto rate = (double) state.range (2);

        CompressorEngine engine;
        engine.prepare (rate);
        engine.setQuality (quality);
        engine.reset();
        engine.setThreshold (-24.0);
        engine.setKnee (3.0);
        engine.setRatio (0.75, 4.0);
        engine.setAttack (5.0);
        engine.setKeyFilter (60.0, SidechainFilter::slope6dB);
        engine.setStereoDiff (0.3);

        std::vector<double> sourceL (blockSize), sourceR (blockSize), l (blockSize), r (blockSize);
        for (int n = 0; n < blockSize; ++n)
        {
            sourceL[(size_t) n] = 0.5 * std::sin (0.031 * n) + 0.2 * std::sin (0.47 * n);
            sourceR[(size_t) n] = 0.4 * std::sin (0.027 * n) - 0.2 * std::sin (0.39 * n);
        }

        const bool doubleRate = engine.usesDoubleRate();

        for (auto _ : state)
        {
            ScopedFlushDenormals noDenormals;
            l = sourceL;
            r = sourceR;

            for (size_t n = 0; n < (size_t) blockSize; ++n)
            {
                if (layout == stereo)
                    doubleRate ? engine.processSampleStereoDoubleRate (l[n], r[n]) : engine.processSampleStereo (l[n], r[n]);
                else
                    doubleRate ? engine.processSampleDoubleRate (l[n], r[n]) : engine.processSample (l[n], r[n]);
            }

            benchmark::DoNotOptimize (l.data());
            benchmark::DoNotOptimize (r.data());
            benchmark::ClobberMemory();
        }

        const auto samples = (double) state.iterations() * blockSize;
        state.SetItemsProcessed ((int64_t) samples);
        state.counters["ns_per_sample"] = benchmark::Counter (samples * 1.0e9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        state.counters["realtime_x"] = benchmark::Counter (samples / rate, benchmark::Counter::kIsRate);
    }
}

BENCHMARK (engineBlock)
    ->ArgNames ({ "stereo", "precise", "rate" })
    ->ArgsProduct ({ { mono, stereo }, { 0, 1 }, { 44100, 48000, 96000 } })
    ->Unit (benchmark::kMicrosecond);

BENCHMARK_MAIN();
