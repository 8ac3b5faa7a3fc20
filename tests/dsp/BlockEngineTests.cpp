// The block engine against the per-sample reference it replaced, on every instruction-set
// path of this processor.
#include "EngineTestHelpers.h"

#include "dsp/EngineKernels.h"
#include "dsp/SimdPaths.h"
#include "reference/CompressorEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace quelmont;
using namespace quelmont::dsptest;

namespace
{
    /** Runs the body once on each path the processor has, then returns to the best. */
    void onEveryPath (const std::function<void (const std::string&)>& body)
    {
        for (const auto& path : dsp::availableSimdPaths())
        {
            dsp::restrictSimdPath (path.target);
            body (path.name);
        }

        dsp::restrictSimdPath (0);
    }

    /** A sine bed with drum hits: bursts of a falling tone and noise, 0.5 ms attack,
        a decay of about 25 ms, peaks near full scale, a hit every 90 ms, alternating
        between the channels' balance. */
    std::vector<double> drumAndSine (double rate, size_t length, bool right)
    {
        std::vector<double> x (length);
        const auto hitEvery = (size_t) (0.09 * rate);
        const auto attack = 0.0005 * rate, decay = 0.025 * rate;
        unsigned seed = right ? 99u : 7u;

        for (size_t n = 0; n < length; ++n)
        {
            const auto t = (double) n / rate;
            const auto sinceHit = (double) (n % hitEvery);
            const auto hit = n / hitEvery;
            const auto balance = (hit % 2 == 0) == right ? 0.6 : 1.0;
            const auto envelope = sinceHit < attack ? sinceHit / attack : std::exp (-(sinceHit - attack) / decay);

            seed = seed * 1664525u + 1013904223u;
            const auto noiseSample = (double) (seed >> 8) / (double) (1u << 23) - 1.0;
            const auto tone = std::sin (2.0 * M_PI * (55.0 + 160.0 * std::exp (-sinceHit / (0.01 * rate))) * sinceHit / rate);

            x[n] = 0.25 * std::sin (2.0 * M_PI * (right ? 331.0 : 220.0) * t)
                 + balance * envelope * (0.62 * tone + 0.1 * noiseSample);
        }

        return x;
    }

    /** The settings a run goes through; each takes effect at a block boundary. */
    struct Stage
    {
        double threshold, knee, slope, crest, attack, releasePeak, releaseRms, makeup;
        double dry, dryWet;
        int dryMixMode;
        double keyHz, keySlope, stereoDiff;
        bool switchQuality;
    };

    const Stage stages[] = {
        // Fast attack and release, peak-leaning detection, makeup.
        { -24.0, 3.0, 0.8, 2.0, 1.5, 30.0, 60.0, 2.5, 0.0, 0.0, 0, 60.0, dsp::SidechainFilter::slope6dB, 0.5, false },
        // A sub-millisecond attack (the one-pole smoothing), peak only, dry mix in parallel.
        { -30.0, 0.0, 1.0, -6.0, 0.4, 15.0, 80.0, 3.0, 0.5, 0.0, 0, 120.0, dsp::SidechainFilter::slope12dB, 1.0, false },
        // The other quality, RMS only, dry/wet.
        { -18.0, 6.0, 0.6, 16.0, 5.0, 100.0, 40.0, 1.8, 0.0, 0.3, 1, 30.0, dsp::SidechainFilter::slope3dB, 0.0, true },
        // Both paths blended again.
        { -20.0, 4.0, 0.9, 8.0, 2.0, 50.0, 120.0, 2.0, 0.0, 0.0, 0, 200.0, dsp::SidechainFilter::flatSlope, 0.3, false },
    };

    template <typename Engine>
    void apply (Engine& e, const Stage& s)
    {
        e.setThreshold (s.threshold);
        e.setKnee (s.knee);
        e.setRatio (s.slope, 4.0);
        e.setPeakCrest (s.crest);
        e.setAttack (s.attack);
        e.setReleasePeak (s.releasePeak);
        e.setReleaseRms (s.releaseRms);
        e.setMakeup (s.makeup);
        e.setDryMix (s.dry);
        e.setDryWet (s.dryWet);
        e.setDryMixMode (s.dryMixMode);
        e.setKeyFilter (s.keyHz, s.keySlope);
        e.setStereoDiff (s.stereoDiff);

        if (s.switchQuality)
            e.setQuality (1 - e.getSettings().quality);
    }

    /** Sample indices at which the stages start: even shares, moved to block boundaries. */
    std::vector<size_t> stageStarts (size_t length, size_t blockSize)
    {
        std::vector<size_t> starts;
        const auto count = std::size (stages);

        for (size_t i = 0; i < count; ++i)
            starts.push_back ((i * length / count + blockSize - 1) / blockSize * blockSize);

        return starts;
    }

    struct Output
    {
        std::vector<double> first, second;
        std::vector<int> quality;   // per sample
        double meters[4];
    };

    template <typename Engine, typename RunFunction>
    Output run (Engine& e, double rate, int startQuality, const std::vector<double>& inL, const std::vector<double>& inR,
                size_t blockSize, RunFunction&& process)
    {
        e.prepare (rate);
        e.setQuality (startQuality);
        e.reset();

        Output out { inL, inR, std::vector<int> (inL.size()), {} };
        const auto starts = stageStarts (inL.size(), blockSize);

        for (size_t n = 0; n < inL.size(); n += blockSize)
        {
            for (size_t s = 0; s < starts.size(); ++s)
                if (starts[s] == n)
                    apply (e, stages[s]);

            const auto count = std::min (blockSize, inL.size() - n);
            std::fill_n (out.quality.begin() + (long) n, count, e.getSettings().quality);
            process (out.first.data() + n, out.second.data() + n, count);
        }

        out.meters[0] = e.getPeakGainMeter();
        out.meters[1] = e.getRmsGainMeter();
        out.meters[2] = e.getPeakLevelMeter();
        out.meters[3] = e.getRmsLevelMeter();
        return out;
    }

    struct EquivalenceCase { double rate; int startQuality; Kernel kernel; };

    std::string caseName (const ::testing::TestParamInfo<EquivalenceCase>& info)
    {
        return std::to_string ((int) info.param.rate) + (info.param.startQuality == 1 ? "_Precise" : "_Eco")
             + (info.param.kernel == Kernel::stereo ? "_stereo" : "_mono");
    }
}

//==============================================================================
// Precise agrees within 1e-9 of the output's peak; from the first Eco sample on (its
// single-precision stages are summed in double here, in single precision there) within 5e-7.
class BlockEngine : public ::testing::TestWithParam<EquivalenceCase> {};

TEST_P (BlockEngine, MatchesTheReferenceOnDrumsAndSineInEveryBlockSizeAndPath)
{
    const auto& c = GetParam();
    const auto length = (size_t) (0.4 * c.rate);
    const auto inL = drumAndSine (c.rate, length, false), inR = drumAndSine (c.rate, length, true);

    for (size_t blockSize : { (size_t) 1, (size_t) 37, (size_t) 512 })
    {
        reference::CompressorEngine model;
        const auto expected = run (model, c.rate, c.startQuality, inL, inR, blockSize, [&] (double* a, double* b, size_t count)
        {
            const bool doubleRate = model.usesDoubleRate();

            for (size_t i = 0; i < count; ++i)
            {
                if (c.kernel == Kernel::stereo)
                    doubleRate ? model.processSampleStereoDoubleRate (a[i], b[i]) : model.processSampleStereo (a[i], b[i]);
                else
                    doubleRate ? model.processSampleDoubleRate (a[i], b[i]) : model.processSample (a[i], b[i]);
            }
        });

        double peak = 0.0;
        for (size_t n = 0; n < length; ++n)
            peak = std::max ({ peak, std::abs (expected.first[n]), std::abs (expected.second[n]) });

        ASSERT_GT (peak, 0.9);

        onEveryPath ([&] (const std::string& path)
        {
            SCOPED_TRACE ("path " + path + ", block size " + std::to_string (blockSize));

            auto engine = std::make_unique<dsp::CompressorEngine>();
            const auto actual = run (*engine, c.rate, c.startQuality, inL, inR, blockSize, [&] (double* a, double* b, size_t count)
            {
                c.kernel == Kernel::stereo ? engine->processStereo (a, b, (int) count) : engine->processMono (a, b, (int) count);
            });

            bool ecoSeen = false;
            for (size_t n = 0; n < length; ++n)
            {
                ecoSeen = ecoSeen || expected.quality[n] == 0;
                const auto tolerance = (ecoSeen ? 5.0e-7 : 1.0e-9) * peak;
                ASSERT_NEAR (actual.first[n], expected.first[n], tolerance) << "sample " << n;
                ASSERT_NEAR (actual.second[n], expected.second[n], tolerance) << "sample " << n;
            }

            for (int m = 0; m < 4; ++m)
                EXPECT_NEAR (actual.meters[m], expected.meters[m], 1.0e-6) << "meter " << m;
        });
    }
}

INSTANTIATE_TEST_SUITE_P (RatesQualitiesKernels, BlockEngine, ::testing::Values (
    EquivalenceCase { 44100.0, 1, Kernel::stereo }, EquivalenceCase { 44100.0, 0, Kernel::stereo },
    EquivalenceCase { 48000.0, 1, Kernel::stereo }, EquivalenceCase { 48000.0, 0, Kernel::stereo },
    EquivalenceCase { 96000.0, 1, Kernel::stereo }, EquivalenceCase { 96000.0, 0, Kernel::stereo },
    EquivalenceCase { 44100.0, 1, Kernel::mono },   EquivalenceCase { 44100.0, 0, Kernel::mono },
    EquivalenceCase { 48000.0, 1, Kernel::mono },   EquivalenceCase { 96000.0, 0, Kernel::mono }), caseName);

//==============================================================================
// The gain computer's logarithm and exponential: Highway's vector forms are within 4
// units in the last place (log) and 1 (exp) of the exact values; glibc's within one
// more, so they agree with glibc within 5 and 2 units over the ranges the detector uses.
namespace
{
    double ulpsApart (double a, double b)
    {
        if (a == b)
            return 0.0;

        const auto ulp = std::nextafter (std::abs (b), INFINITY) - std::abs (b);
        return std::abs (a - b) / ulp;
    }
}

TEST (VectorMaths, LogAndExpStayWithinTheirErrorBoundsOnEveryPath)
{
    // Magnitudes and powers from the floor of 1e-8 up to far above full scale.
    std::vector<double> logIn, expIn;
    for (double e = -8.0; e <= 6.0; e += 0.0007)
        logIn.push_back (std::pow (10.0, e) * (1.0 + 0.37 * std::sin (e * 91.0)));

    // Gains in dB times ln(10)/20, from -200 dB to +20 dB.
    for (double h = -200.0; h <= 20.0; h += 0.0013)
        expIn.push_back (h * 0.11512925464970228);

    // The kernels work in whole vectors: room past the end.
    const auto logCount = logIn.size(), expCount = expIn.size();
    logIn.resize (logCount + 16, 1.0);
    expIn.resize (expCount + 16, 0.0);

    onEveryPath ([&] (const std::string& path)
    {
        SCOPED_TRACE (path);
        std::vector<double> logOut (logIn.size()), expOut (expIn.size());
        dsp::kernels::logBlock (logIn.data(), logOut.data(), logCount);
        dsp::kernels::expBlock (expIn.data(), expOut.data(), expCount);

        double worstLog = 0.0, worstExp = 0.0;
        for (size_t i = 0; i < logCount; ++i)
            worstLog = std::max (worstLog, ulpsApart (logOut[i], std::log (logIn[i])));
        for (size_t i = 0; i < expCount; ++i)
            worstExp = std::max (worstExp, ulpsApart (expOut[i], std::exp (expIn[i])));

        RecordProperty ("worst_log_ulps_" + path, std::to_string (worstLog));
        RecordProperty ("worst_exp_ulps_" + path, std::to_string (worstExp));
        EXPECT_LE (worstLog, 5.0);
        EXPECT_LE (worstExp, 2.0);

        // No reduction must mean a gain of exactly 1.
        const double zeros[16] { 0.0, -0.0 };
        double ones[16];
        dsp::kernels::expBlock (zeros, ones, 16);
        EXPECT_EQ (ones[0], 1.0);
        EXPECT_EQ (ones[1], 1.0);
    });
}

//==============================================================================
// The transparent case bit for bit on every path: with the threshold above the signal
// the gain is exactly 1 and the output is the input delayed by the latency.
TEST (BlockEngine, ThresholdAboveTheSignalGivesTheDelayedInputExactlyOnEveryPath)
{
    onEveryPath ([] (const std::string& path)
    {
        for (double rate : { 44100.0, 96000.0 })
            for (int quality : { 0, 1 })
                for (auto kernel : { Kernel::mono, Kernel::stereo })
                {
                    SCOPED_TRACE (path + " " + std::to_string (rate) + " quality " + std::to_string (quality));
                    auto e = std::make_unique<dsp::CompressorEngine>();
                    e->prepare (rate);
                    e->setQuality (quality);
                    e->reset();
                    e->setThreshold (0.0);
                    e->setRatio (1.0, 7.0);

                    const auto inL = noise (0.05, 3000, 3), inR = noise (0.05, 3000, 5);
                    auto l = inL, r = inR;
                    process (*e, kernel, l, r, 29);

                    const auto latency = (size_t) e->getLatencySamples();
                    for (size_t n = 0; n < l.size(); ++n)
                    {
                        ASSERT_EQ (l[n], n < latency ? 0.0 : inL[n - latency]) << n;
                        if (kernel == Kernel::stereo)
                        {
                            ASSERT_EQ (r[n], n < latency ? 0.0 : inR[n - latency]) << n;
                        }
                    }
                }
    });
}
