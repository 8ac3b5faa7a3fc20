// The block engine beside the per-sample reference it replaced, on every instruction-set
// path this processor has. Reports nanoseconds per host frame (one sample of each channel).
#include "dsp/CompressorEngine.h"
#include "dsp/FlushDenormals.h"
#include "dsp/SimdPaths.h"
#include "reference/CompressorEngine.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace quelmont;

namespace
{
    enum Layout { mono = 0, stereo = 1 };
    constexpr int blockSize = 512;
    constexpr int runLength = 32;   // the processor's control-rate runs

    // Both engines get the same calls in the same order, so reference and block runs start from
    // identical settings and state for a given quality and rate.
    template <typename Engine>
    void configure (Engine& engine, int quality, double rate)
    {
        engine.prepare (rate);
        engine.setQuality (quality);
        engine.reset();
        engine.setThreshold (-24.0);
        engine.setKnee (3.0);
        engine.setRatio (0.75, 4.0);
        engine.setAttack (5.0);
        engine.setKeyFilter (60.0, dsp::SidechainFilter::slope6dB);
        engine.setStereoDiff (0.3);
    }

    void makeSource (std::vector<double>& left, std::vector<double>& right)
    {
        left.resize (blockSize);
        right.resize (blockSize);

        for (int n = 0; n < blockSize; ++n)
        {
            // Each channel gets two sines of its own, with frequencies in radians per sample, so
            // left and right differ for the stereo-difference and key-filter stages.
            left[(size_t) n] = 0.5 * std::sin (0.031 * n) + 0.2 * std::sin (0.47 * n);
            right[(size_t) n] = 0.4 * std::sin (0.027 * n) - 0.2 * std::sin (0.39 * n);
        }
    }

    void report (benchmark::State& state, double rate)
    {
        // Frames count the samples of one channel. ns_per_frame divides frames times 1e-9 by the
        // elapsed seconds and then inverts it. For example, 1000 iterations in 0.01 s are 512000
        // frames, giving 0.0512 inverted to about 19.5 ns per frame.
        const auto frames = (double) state.iterations() * blockSize;
        state.SetItemsProcessed ((int64_t) frames);
        state.counters["ns_per_frame"] = benchmark::Counter (frames * 1.0e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        // Audio seconds processed per second of wall time: 512000 frames at 48000 Hz are 10.67 s
        // of audio, so 0.01 s of processing reports about 1067.
        state.counters["realtime_x"] = benchmark::Counter (frames / rate, benchmark::Counter::kIsRate);
    }

    void referenceEngine (benchmark::State& state, Layout layout, int quality, double rate)
    {
        reference::CompressorEngine engine;
        configure (engine, quality, rate);

        std::vector<double> sourceL, sourceR, l, r;
        makeSource (sourceL, sourceR);
        // Read once after configure; the chosen quality decides which per-sample entry points the
        // loop calls.
        const bool doubleRate = engine.usesDoubleRate();

        for (auto _ : state)
        {
            // Scoped to each iteration, so denormal flushing is on during processing.
            dsp::ScopedFlushDenormals noDenormals;
            // Processing works in place, so each iteration restores the untouched source; both
            // engines pay for the same two copies.
            l = sourceL;
            r = sourceR;

            for (size_t n = 0; n < (size_t) blockSize; ++n)
            {
                if (layout == stereo)
                    doubleRate ? engine.processSampleStereoDoubleRate (l[n], r[n]) : engine.processSampleStereo (l[n], r[n]);
                else
                    doubleRate ? engine.processSampleDoubleRate (l[n], r[n]) : engine.processSample (l[n], r[n]);
            }

            // Keeps the processed buffers observable so the optimiser cannot drop the processing
            // as dead work.
            benchmark::DoNotOptimize (l.data());
            benchmark::DoNotOptimize (r.data());
            benchmark::ClobberMemory();
        }

        report (state, rate);
    }

    void blockEngine (benchmark::State& state, Layout layout, int quality, double rate, int64_t target)
    {
        // The SIMD restriction is applied before the engine is made and configured, and set back
        // to 0 only after the results are reported.
        dsp::restrictSimdPath (target);
        auto engine = std::make_unique<dsp::CompressorEngine>();
        configure (*engine, quality, rate);

        std::vector<double> sourceL, sourceR, l, r;
        makeSource (sourceL, sourceR);

        for (auto _ : state)
        {
            dsp::ScopedFlushDenormals noDenormals;
            l = sourceL;
            r = sourceR;

            // The 512-sample block is fed as 16 runs of 32 samples, the size the processor uses.
            for (int n = 0; n < blockSize; n += runLength)
            {
                if (layout == stereo)
                    engine->processStereo (l.data() + n, r.data() + n, runLength);
                else
                    engine->processMono (l.data() + n, r.data() + n, runLength);
            }

            benchmark::DoNotOptimize (l.data());
            benchmark::DoNotOptimize (r.data());
            benchmark::ClobberMemory();
        }

        report (state, rate);
        dsp::restrictSimdPath (0);
    }
}

int main (int argc, char** argv)
{
    // One block benchmark is registered for each SIMD path the processor offers.
    const auto paths = dsp::availableSimdPaths();

    // This gives 2 layouts × 2 qualities × 3 rates = 12 settings. Each has one reference benchmark
    // and one block benchmark per path, named like "block/<path>/stereo/Eco/48000".
    for (auto layout : { stereo, mono })
        for (int quality : { 1, 0 })
            for (double rate : { 44100.0, 48000.0, 96000.0 })
            {
                const auto name = std::string (layout == stereo ? "stereo" : "mono") + "/" + (quality == 1 ? "Precise" : "Eco")
                                + "/" + std::to_string ((int) rate);

                benchmark::RegisterBenchmark (("reference/" + name).c_str(), referenceEngine, layout, quality, rate)
                    ->Unit (benchmark::kMicrosecond);

                for (const auto& path : paths)
                    benchmark::RegisterBenchmark (("block/" + path.name + "/" + name).c_str(), blockEngine, layout, quality, rate, path.target)
                        ->Unit (benchmark::kMicrosecond);
            }

    // Registration comes first, so that command-line filters passed to Initialize can match every
    // registered name.
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
