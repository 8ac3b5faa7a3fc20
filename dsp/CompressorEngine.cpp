/*
 * Runs a compressor over host buffers in runs of at most maxRun samples. When the host rate is
 * below doubleRateLimitHz, each run is doubled in rate by a halfband interpolator. A key is
 * filtered from the signal: the signal itself for mono, mid and side for stereo. The key is raised
 * to two or four detector samples per engine sample and passed through allpass, envelope,
 * power-smoothing, level, smoothing and gain stages, then its gains are decimated back to one per
 * engine sample. Those gains turn a delayed copy of the input into a delta, which is decimated and
 * mixed with the delayed dry signal. Setters store settings and rederive detector coefficients.
 */
#include "CompressorEngine.h"

#include "EngineKernels.h"
#include "Oversampling.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace quelmont::dsp
{

namespace
{
    // Millisecond settings are divided by this to get a tau, so a 10 ms attack gives tau ≈ 8.69.
    constexpr double millisecondsPerTau = 1.151292546497023;   // ln(10) / 2
    constexpr double twoPi = 6.283185307179586;
    constexpr double powerSmootherOmega = 1570.7963267948965;  // 2 pi 250 Hz

    // Rounds through float; the economy quality keeps every sample and coefficient at single
    // precision this way.
    double toSingle (double x) noexcept                { return static_cast<double> (static_cast<float> (x)); }

    /** 6u^5 - 15u^4 + 10u^3: a smooth step from 0 to 1. */
    double smoothStep (double u) noexcept              { return u * u * u * (u * (u * 6.0 - 15.0) + 10.0); }

    /** Keeps the last count values of a run's buffer as the history of the next. */
    void keepHistory (double* buffer, size_t count, size_t consumed) noexcept
    {
        // The ranges overlap, hence memmove; the buffer must hold count history values plus the
        // consumed new ones.
        std::memmove (buffer, buffer + consumed, count * sizeof (double));
    }

    /** One step of a smoothing recursion outside the filter mode. The branches skip the
        smooth step when the blend weight sits at either end, which shortens the chain. */
    inline double smoothStepTowards (double state, double target, double slewScale, double attackCoef, double releaseCoef) noexcept
    {
        // With slewScale 0.1 and target 2 above state, u = 0.7. A target well below the state (u ≤
        // 0) uses attackCoef, well above (u ≥ 1) uses releaseCoef, and gaps in between blend the
        // two.
        const auto u = 0.5 + slewScale * (target - state);
        double coef;

        if (u <= 0.0)
            coef = attackCoef;
        else if (u >= 1.0)
            coef = attackCoef + (releaseCoef - attackCoef);
        else
            coef = attackCoef + (releaseCoef - attackCoef) * smoothStep (u);

        // A coefficient of 0 jumps straight to the target; one near 1 barely moves the state.
        return target + (state - target) * coef;
    }
}

//==============================================================================
CompressorEngine::CompressorEngine() noexcept
{
    // Tables and time constants are derived here from the default hostRate, so an engine is usable
    // before prepare is first called.
    kernels::choosePath();
    loadTables();
    updateTimeConstants();

    peakGainMeter.prepare (hostRate);
    rmsGainMeter.prepare (hostRate);
    peakLevelMeter.prepare (hostRate);
    rmsLevelMeter.prepare (hostRate);

    // No compression (slope 0) until the owner pushes its parameters.
    setRatio (0.0, 1.1);
    reset();
}

void CompressorEngine::loadTables() noexcept
{
    const auto& h = halfbandTaps();
    const auto& t2 = keyTaps2();
    const auto& t4 = keyTaps4();

    // Index 0 economy (single-precision values), 1 precise.
    for (int q = 0; q < 2; ++q)
    {
        // Index 0 (economy) stores single-precision values, index 1 (precise) stores full ones.
        const auto round = [q] (double v) { return q == 1 ? v : toSingle (v); };

        for (size_t j = 0; j < halfbandLength; ++j)
        {
            // Only even-indexed taps and the centre at 175 are read, in reverse. The
            // interpolator's copy is doubled to restore the level lost when every other sample is
            // zero.
            interpolatorTaps[q][j] = round (2.0 * h[2 * (halfbandLength - 1 - j)]);
            decimatorTaps[q][j] = round (h[2 * (halfbandLength - 1 - j)]);
        }

        interpolatorCentre[q] = round (2.0 * h[175]);
        decimatorCentre[q] = round (h[175]);
    }

    // Phase i of the key interpolator holds gain x table[i + L j]; newest input last.
    for (size_t q = 0; q < 16; ++q)
    {
        for (size_t i = 0; i < 4; ++i)
            keyPhases4[4 * q + i] = 4.0 * t4[i + 4 * (15 - q)];

        for (size_t i = 0; i < 2; ++i)
            keyPhases2[2 * q + i] = toSingle (2.0 * t2[i + 2 * (15 - q)]);
    }

    // Reversed, like the other tap tables, for decimateGains.
    for (size_t j = 0; j < gainTaps4.size(); ++j)
        gainTaps4[j] = t4[gainTaps4.size() - 1 - j];

    for (size_t j = 0; j < gainTaps2.size(); ++j)
        gainTaps2[j] = t2[gainTaps2.size() - 1 - j];
}

void CompressorEngine::prepare (double hostSampleRate) noexcept
{
    hostRate = hostSampleRate;
    // Assuming 48000 lies below the limit, a 48000 host runs the engine at 96000, and precise
    // quality then detects at 384000.
    engineRate = hostRate < doubleRateLimitHz ? 2.0 * hostRate : hostRate;
    setDetectorRate (engineRate * (settings.quality == 1 ? 4.0 : 2.0));
    // The key filters are normalised by engineRate, so they are designed after it is set; the
    // meters run at host rate.
    designKeyFilters();

    for (auto* meter : { &peakGainMeter, &rmsGainMeter, &peakLevelMeter, &rmsLevelMeter })
        meter->prepare (hostRate);
}

void CompressorEngine::reset() noexcept
{
    // Clears the delay rings, key filters, every channel's halfband histories, the detector state
    // and the meters.
    dryRing.reset();
    detectorDelayRing.reset();
    keyFilterMid.reset();
    keyFilterSide.reset();

    for (auto& channel : engineLayer)
        channel = {};

    resetDetector();

    for (auto* meter : { &peakGainMeter, &rmsGainMeter, &peakLevelMeter, &rmsLevelMeter })
        meter->reset();
}

void CompressorEngine::resetDetector() noexcept
{
    peakPath = {};
    rmsPath = {};
    peakGain = -60.0;
    rmsGain = 0.0;
    powerIn1 = powerOut1 = 0.0;
    previousKeyMono = previousKeyA = previousKeyB = 0.0;
    keyMono.fill (0.0);
    keyA.fill (0.0);
    keyB.fill (0.0);
    allpassMono.fill (0.0);
    allpassPair.fill (0.0);
    gainsMinusOne.fill (0.0);   // unity gains: a reset never produces a gain of 0
}

int CompressorEngine::getLatencySamples() const noexcept
{
    // Latency uses the same host-rate test as prepare, so it changes only with the host rate.
    return hostRate < doubleRateLimitHz ? doubleRateLatency : singleRateLatency;
}

//==============================================================================
void CompressorEngine::setThreshold (double db) noexcept
{
    settings.thresholdDb = db;
    updateCurve();
}

void CompressorEngine::setKnee (double db) noexcept
{
    settings.kneeDb = db;
    updateCurve();
}

// Only the slope reaches the detector, negated in updateCurve; ratioValue is kept in settings.
void CompressorEngine::setRatio (double slope, double ratioValue) noexcept
{
    settings.ratio = ratioValue;
    settings.ratioSlope = slope;
    updateCurve();
}

void CompressorEngine::setPeakCrest (double db) noexcept
{
    // No derived value depends on the crest; detect and smooth read it each run, treating -6 and
    // 16 exactly as the peak-only and RMS-only ends.
    detector.crestDb = db;
}

void CompressorEngine::setAttack (double ms) noexcept
{
    settings.attackMs = ms;
    // The attack also decides filterMode and the RMS attack, hence the full update.
    detector.attackTau = ms / millisecondsPerTau;
    updateTimeConstants();
}

void CompressorEngine::setReleasePeak (double ms) noexcept
{
    // The peak release enters per sample; nothing to derive.
    settings.releasePeakMs = ms;
    detector.releasePeakTau = ms / millisecondsPerTau;
}

void CompressorEngine::setReleaseRms (double ms) noexcept
{
    settings.releaseRmsMs = ms;
    detector.releaseRmsTau = ms / millisecondsPerTau;
    updateTimeConstants();
}

void CompressorEngine::setKeyFilter (double frequencyHz, double slopeFactor) noexcept
{
    // The design uses the current engineRate, so a later prepare redesigns the filters at the new
    // rate.
    settings.keyFrequencyHz = frequencyHz;
    settings.keySlopeFactor = slopeFactor;
    designKeyFilters();
}

void CompressorEngine::setQuality (int newQuality) noexcept
{
    // Histories are converted only when the quality changes; prepare runs in either case and
    // rederives the detector rate.
    if (newQuality != settings.quality)
    {
        // The histories move over to the new form, so the new path does not replay
        // whatever it last held: economy keeps them in single precision, and the gain
        // history is resampled to the new detector rate.
        if (newQuality != 1)
            roundHistoriesToSinglePrecision();

        // This must read the old quality before the assignment below.
        resampleGainHistory (settings.quality == 1 ? 4 : 2, newQuality == 1 ? 4 : 2);
    }

    settings.quality = newQuality;
    prepare (hostRate);
}

void CompressorEngine::roundHistoriesToSinglePrecision() noexcept
{
    // The gain history and allpass states keep their values; only the halfband and key histories
    // are rounded.
    auto roundAll = [] (auto& values)
    {
        for (auto& v : values)
            v = toSingle (v);
    };

    for (auto& channel : engineLayer)
    {
        roundAll (channel.input);
        roundAll (channel.firstDeltas);
        roundAll (channel.secondDeltas);
    }

    roundAll (keyMono);
    roundAll (keyA);
    roundAll (keyB);
}

void CompressorEngine::resampleGainHistory (size_t fromPhases, size_t toPhases) noexcept
{
    // Newest first: repeat or drop gains to fill the new rate's window.
    std::array<double, gainHistory> newestFirst;

    for (size_t k = 0; k < gainHistory; ++k)
        newestFirst[k] = gainsMinusOne[gainHistory - 1 - k];

    // From 2 phases to 4, length is 64 and new slot k takes old slot k / 2, so each gain repeats
    // twice. From 4 to 2, length is 32 and slot k takes 2k, keeping every other gain. Slots older
    // than length keep their values.
    const auto length = 16 * toPhases;

    for (size_t k = 0; k < length; ++k)
        gainsMinusOne[gainHistory - 1 - k] = newestFirst[k * fromPhases / toPhases];
}

void CompressorEngine::updateCurve() noexcept
{
    // Threshold -20 dB with knee 6 dB gives a lower knee edge of -26 dB.
    detector.thresholdMinusKnee = settings.thresholdDb - settings.kneeDb;
    detector.knee = settings.kneeDb;
    detector.slope = -settings.ratioSlope;
}

void CompressorEngine::setDetectorRate (double rate) noexcept
{
    detector.detectorRate = rate;
    // The power smoother and both slew scales depend on the rate, so the coefficients are
    // rederived afterwards.
    detector.powerSmoother = onePoleBilinear (powerSmootherOmega, rate);
    // At a detector rate of 192000 these are 29.4 and 14.7; a faster detector blends over a wider
    // level gap.
    detector.peakSlewScale = 5644800.0 / rate;
    detector.rmsSlewScale = 2822400.0 / rate;
    updateTimeConstants();
}

double CompressorEngine::coefficientFor (double tau) const noexcept
{
    // Filter mode gives a normalised cutoff: tau 0.5 at rate 192000 yields 1 / 603.2 ≈ 0.00166.
    if (detector.filterMode)
        return 1.0 / (tau / 1000.0 * detector.detectorRate * twoPi);

    // Otherwise this is a one-pole decay: tau 8.69 at 192000 gives about 0.9994. Taus of 0.01 or
    // less return 0, an instant step.
    return tau > 0.01 ? std::exp (-1000.0 / (tau * detector.detectorRate)) : 0.0;
}

void CompressorEngine::updateTimeConstants() noexcept
{
    // Attack taus below 1 (under about 1.15 ms) switch smoothing to filter mode. The RMS attack
    // tau is 1.3 × attack + 6, so an attack tau of 10 gives 19. The peak release comes per sample
    // from levelPass.
    detector.filterMode = detector.attackTau < 1.0;
    detector.peakAttackCoef = coefficientFor (detector.attackTau);
    detector.rmsAttackCoef = coefficientFor (1.3 * detector.attackTau + 6.0);
    detector.rmsReleaseCoef = coefficientFor (detector.releaseRmsTau);
}

void CompressorEngine::designKeyFilters() noexcept
{
    keyFilterMid.design (settings.keyFrequencyHz / engineRate, settings.keySlopeFactor);
    // The side filter is designed at twice the key frequency.
    keyFilterSide.design (2.0 * settings.keyFrequencyHz / engineRate, settings.keySlopeFactor);
}

//==============================================================================
void CompressorEngine::interpolate (Channel ch, const double* x, double* out, size_t n) noexcept
{
    const auto q = settings.quality == 1 ? 1 : 0;
    auto* history = engineLayer[ch].input.data();
    // history holds halfbandLength - 1 older inputs followed by the n new ones.
    auto* newest = history + halfbandLength - 1;

    for (size_t m = 0; m < n; ++m)
        newest[m] = q == 1 ? x[m] : toSingle (x[m]);

    kernels::symmetricFirBlock (history, interpolatorTaps[q].data(), halfbandLength, firOut.data(), n);

    // The centre branch is a pure delay of 88 host samples.
    for (size_t m = 0; m < n; ++m)
    {
        // Even outputs are the centre tap times the input centreDelay samples back; odd outputs
        // are the FIR over the other taps. Together they give 2n engine samples.
        out[2 * m] = interpolatorCentre[q] * history[halfbandLength - 1 - centreDelay + m];
        out[2 * m + 1] = firOut[m];
    }

    keepHistory (history, halfbandLength - 1, n);
}

void CompressorEngine::decimate (Channel ch, const double* in, double* y, size_t n) noexcept
{
    const auto q = settings.quality == 1 ? 1 : 0;
    auto& channel = engineLayer[ch];
    auto* first = channel.firstDeltas.data();
    auto* second = channel.secondDeltas.data();

    for (size_t m = 0; m < n; ++m)
    {
        // first keeps centreDelay older even samples ahead of the new ones, so first[m] is the
        // even sample from centreDelay host samples earlier; second keeps halfbandLength older odd
        // ones.
        first[centreDelay + m] = q == 1 ? in[2 * m] : toSingle (in[2 * m]);
        second[halfbandLength + m] = q == 1 ? in[2 * m + 1] : toSingle (in[2 * m + 1]);
    }

    // y[n] = h[175] a[n - 88] + sum over k of h[2k] b[n - 1 - k]
    kernels::symmetricFirBlock (second, decimatorTaps[q].data(), halfbandLength, firOut.data(), n);

    for (size_t m = 0; m < n; ++m)
        y[m] = decimatorCentre[q] * first[m] + firOut[m];

    keepHistory (first, centreDelay, n);
    keepHistory (second, halfbandLength, n);
}

//==============================================================================
void CompressorEngine::detect (const double* inA, const double* inB, size_t channels, double* gains, size_t n) noexcept
{
    const bool precise = settings.quality == 1;
    // count is the number of detector samples: four or two per engine sample.
    const size_t phases = precise ? 4 : 2;
    const auto count = phases * n;
    const auto* phaseTable = precise ? keyPhases4.data() : keyPhases2.data();

    // Key interpolator: every phase of one key sample in one register.
    auto upsample = [&] (const double* in, std::array<double, keyHistory + maxEngineRun + padding>& history, double* out)
    {
        for (size_t m = 0; m < n; ++m)
            history[keyHistory + m] = precise ? in[m] : toSingle (in[m]);

        kernels::interpolatePhases (history.data(), phaseTable, phases, out, n);
        keepHistory (history.data(), keyHistory, n);
    };

    // The allpass chains read each channel's (x[n-1], x[n]) as one pair: the key
    // arrays keep the last sample of the previous run in front.
    auto* keysA = upA.data() + 1;
    auto* keysB = upB.data() + 1;

    if (channels == 1)
    {
        upA[0] = previousKeyMono;
        upsample (inA, keyMono, keysA);
        previousKeyMono = keysA[count - 1];
        // Mono and stereo keep separate allpass states, so a change of channel count starts from
        // the state that count last left.
        kernels::allpassChains (keysA, nullptr, allpassOut.data(), count, 1, allpassMono.data());
    }
    else
    {
        upA[0] = previousKeyA;
        upB[0] = previousKeyB;
        upsample (inA, keyA, keysA);
        upsample (inB, keyB, keysB);
        previousKeyA = keysA[count - 1];
        previousKeyB = keysB[count - 1];
        kernels::allpassChains (keysA, keysB, allpassOut.data(), count, 2, allpassPair.data());
    }

    kernels::envelopePass (keysA, keysB, allpassOut.data(), channels, peak.data(), power.data(), count);

    // The 250 Hz power smoother, y[n] = f[n] + c1 y[n-1] with f[n] = b0 p[n] + b1 p[n-1],
    // four samples a step: each output is its share of the four new inputs plus c1^k
    // times the last output, so the recursion waits on one multiply-add per four samples.
    {
        const auto& c = detector.powerSmoother;
        const auto c1 = c.c1, c2 = c1 * c1, c3 = c2 * c1, c4 = c3 * c1;
        auto in1 = powerIn1, out1 = powerOut1;
        size_t i = 0;

        for (; i + 4 <= count; i += 4)
        {
            const auto f0 = c.b0 * power[i] + c.b1 * in1;
            const auto f1 = c.b0 * power[i + 1] + c.b1 * power[i];
            const auto f2 = c.b0 * power[i + 2] + c.b1 * power[i + 1];
            const auto f3 = c.b0 * power[i + 3] + c.b1 * power[i + 2];
            in1 = power[i + 3];

            const auto g1 = f1 + c1 * f0;
            const auto g2 = f2 + c1 * g1;
            const auto g3 = f3 + c1 * g2;

            power[i] = f0 + c1 * out1;
            power[i + 1] = g1 + c2 * out1;
            power[i + 2] = g2 + c3 * out1;
            power[i + 3] = out1 = g3 + c4 * out1;
        }

        // count is phases × n: with four phases it is a multiple of 4 and this never runs; with
        // two phases and an odd n it finishes the last 2 samples.
        for (; i < count; ++i)
        {
            const auto p = power[i];
            out1 = c.b0 * p + c.b1 * in1 + c.c1 * out1;
            in1 = p;
            power[i] = out1;
        }

        powerIn1 = in1;
        powerOut1 = out1;
    }

    const kernels::LevelPassSettings levels { detector.crestDb, detector.thresholdMinusKnee, detector.knee, detector.slope,
                                              detector.releasePeakTau, detector.detectorRate, detector.filterMode };
    kernels::levelPass (levels, peak.data(), power.data(), peakLevel.data(), rmsLevel.data(),
                        peakTarget.data(), peakRelease.data(), rmsTarget.data(), count);

    smooth (count);

    // Modes: 1 is peak only (crest exactly -6 dB), 2 is RMS only (exactly 16 dB), 0 uses both.
    const auto mode = detector.crestDb == -6.0 ? 1 : detector.crestDb == 16.0 ? 2 : 0;
    // New gains are written after gainHistory older ones, which the decimator reads from 63 or 31
    // samples back.
    auto* newGains = gainsMinusOne.data() + gainHistory;
    kernels::gainPass (peakGains.data(), rmsGains.data(), mode, newGains, count);

    // The decimator's output follows the first of each engine sample's gains.
    if (precise)
        kernels::decimateGains (newGains - 63, gainTaps4.data(), gainTaps4.size(), 4, gains, n);
    else
        kernels::decimateGains (newGains - 31, gainTaps2.data(), gainTaps2.size(), 2, gains, n);

    // The newest gainHistory gains become the next run's history.
    keepHistory (gainsMinusOne.data(), gainHistory, count);
}

void CompressorEngine::smooth (size_t count) noexcept
{
    // For a crest below -6 dB the RMS path is off but not zeroed, so rg repeats the stored
    // rmsGain.
    const bool peakOn = detector.crestDb < 16.0, rmsOn = detector.crestDb > -6.0;
    const bool peakOnly = detector.crestDb == -6.0, rmsOnly = detector.crestDb == 16.0;
    auto pg = peakGain, rg = rmsGain;

    if (! detector.filterMode)
    {
        const auto peakScale = detector.peakSlewScale, rmsScale = detector.rmsSlewScale;
        const auto peakAttack = detector.peakAttackCoef;
        const auto rmsAttack = detector.rmsAttackCoef, rmsRelease = detector.rmsReleaseCoef;
        // States live in locals for the loop and are written back after it.
        auto peakState = peakPath.state, rmsState = rmsPath.state;

        for (size_t i = 0; i < count; ++i)
        {
            if (peakOn)
                pg = peakState = smoothStepTowards (peakState, peakTarget[i], peakScale, peakAttack, peakRelease[i]);

            if (rmsOn)
                rg = rmsState = smoothStepTowards (rmsState, rmsTarget[i], rmsScale, rmsAttack, rmsRelease);

            if (peakOnly)
                rg = 0.0;
            else if (rmsOnly)
                pg = 0.0;

            peakGains[i] = pg;
            rmsGains[i] = rg;
        }

        peakPath.state = peakState;
        rmsPath.state = rmsState;
    }
    else
    {
        // The blend gives a cutoff; the one-pole is re-designed whenever it moves.
        auto filterStep = [] (SmoothingPath& path, double target, double cut)
        {
            // The cutoff is compared exactly, so the one-pole is redesigned only on a change.
            if (cut != path.lastCut)
            {
                path.lastCut = cut;
                path.onePole = onePoleTangent (cut);
            }

            path.state = path.onePole.b0 * target + path.onePole.b1 * path.previousTarget + path.onePole.c1 * path.state;
            path.previousTarget = target;
            return path.state;
        };

        auto blend = [] (double state, double target, double scale, double attack, double release)
        {
            // u is clamped to 0..1 and smoothed, then picks a cutoff between the attack and
            // release values.
            const auto w = smoothStep (std::min (1.0, std::max (0.0, 0.5 + scale * (target - state))));
            return attack + (release - attack) * w;
        };

        for (size_t i = 0; i < count; ++i)
        {
            if (peakOn)
                pg = filterStep (peakPath, peakTarget[i],
                                 blend (peakPath.state, peakTarget[i], detector.peakSlewScale, detector.peakAttackCoef, peakRelease[i]));

            if (rmsOn)
                rg = filterStep (rmsPath, rmsTarget[i],
                                 blend (rmsPath.state, rmsTarget[i], detector.rmsSlewScale, detector.rmsAttackCoef, detector.rmsReleaseCoef));

            if (peakOnly)
                rg = 0.0;
            else if (rmsOnly)
                pg = 0.0;

            peakGains[i] = pg;
            rmsGains[i] = rg;
        }
    }

    // The last gains carry over as the starting values of the next run.
    peakGain = pg;
    rmsGain = rg;
}

//==============================================================================
double CompressorEngine::mixOutput (double dry, double delta) const noexcept
{
    const auto wet = dry + delta;

    if (settings.dryMixMode == 0)
        return settings.outGain * (settings.makeupGain * wet + settings.dryMixGain * dry);

    const auto w = settings.dryWetAmount;
    // With w = 0.25 and makeup 2, the output is outGain × (1.5 wet + 0.25 dry).
    return settings.outGain * (settings.makeupGain * (1.0 - w) * wet + w * dry);
}

double CompressorEngine::output (double dry, double delta) const noexcept
{
    // dry here has already passed the delay rings, so bypass keeps the same latency.
    if (settings.bypassOn)
        return dry;

    if (settings.deltaOn)
        return delta * settings.outGain * settings.makeupGain;

    return mixOutput (dry, delta);
}

void CompressorEngine::updateMeters (size_t perHostSample, size_t n) noexcept
{
    // Each host sample's meters follow what its last detector sample left.
    const auto last = perHostSample - 1;
    // With stride perHostSample from index last: precise double-rate reads 8 per host sample, at
    // indexes 7, 15, and so on.
    peakGainMeter.processRun (peakGains.data() + last, perHostSample, n);
    rmsGainMeter.processRun (rmsGains.data() + last, perHostSample, n);
    peakLevelMeter.processRun (peakLevel.data() + last, perHostSample, n);
    rmsLevelMeter.processRun (rmsLevel.data() + last, perHostSample, n);
}

//==============================================================================
void CompressorEngine::processMono (double* main, double* companion, int numSamples) noexcept
{
    for (int done = 0; done < numSamples;)
    {
        // Each run fits the fixed work arrays; numSamples ≤ 0 skips the loop.
        const auto n = std::min (maxRun, numSamples - done);
        processMonoRun (main + done, companion + done, (size_t) n);
        done += n;
    }
}

void CompressorEngine::processStereo (double* left, double* right, int numSamples) noexcept
{
    for (int done = 0; done < numSamples;)
    {
        const auto n = std::min (maxRun, numSamples - done);
        processStereoRun (left + done, right + done, (size_t) n);
        done += n;
    }
}

void CompressorEngine::processMonoRun (double* main, double* companion, size_t n) noexcept
{
    const bool doubleRate = usesDoubleRate();
    const size_t engineCount = doubleRate ? 2 * n : n;
    // Detector samples per host sample: 2 or 4 per engine sample, times 2 when oversampling.
    const size_t perHostSample = (settings.quality == 1 ? 4u : 2u) * (doubleRate ? 2u : 1u);
    // In delta mode the companion is silenced, unless bypass is on.
    const bool silenceCompanion = settings.deltaOn && ! settings.bypassOn;

    if (doubleRate)
        interpolate (monoChannel, main, engineMain.data(), n);
    else
        std::copy (main, main + n, engineMain.data());

    // The key is the signal itself.
    for (size_t m = 0; m < engineCount; ++m)
        keyInA[m] = keyFilterMid.filterSample (engineMain[m]);

    detect (keyInA.data(), nullptr, 1, engineGains.data(), engineCount);

    if (doubleRate)
    {
        for (size_t m = 0; m < engineCount; ++m)
        {
            // The mono path fills the ring's second lane with 0, one push per engine sample.
            const auto delayed = detectorDelayRing.push (engineMain[m], 0.0).first;
            deltaMain[m] = delayed * engineGains[m] - delayed;
        }

        decimate (monoChannel, deltaMain.data(), hostDeltaMain.data(), n);

        for (size_t i = 0; i < n; ++i)
        {
            // The companion passes through the dry ring with main, so it stays aligned with the
            // delayed dry signal.
            const auto [dry, delayedCompanion] = dryRing.push (main[i], companion[i]);
            companion[i] = silenceCompanion ? 0.0 : delayedCompanion;
            main[i] = output (dry, hostDeltaMain[i]);
        }
    }
    else
    {
        for (size_t i = 0; i < n; ++i)
        {
            // The ring is pushed twice per sample, so the dry value is main from 8 samples earlier.
            const auto delayed = detectorDelayRing.push (main[i], 0.0).first;
            const auto delta = delayed * engineGains[i] - delayed;
            const auto [dry, delayedCompanion] = detectorDelayRing.push (main[i], companion[i]);
            companion[i] = silenceCompanion ? 0.0 : delayedCompanion;
            main[i] = output (dry, delta);
        }
    }

    updateMeters (perHostSample, n);
}

void CompressorEngine::processStereoRun (double* left, double* right, size_t n) noexcept
{
    const bool doubleRate = usesDoubleRate();
    const size_t engineCount = doubleRate ? 2 * n : n;
    const size_t perHostSample = (settings.quality == 1 ? 4u : 2u) * (doubleRate ? 2u : 1u);

    if (doubleRate)
    {
        interpolate (leftChannel, left, engineMain.data(), n);
        interpolate (rightChannel, right, engineSecond.data(), n);
    }
    else
    {
        std::copy (left, left + n, engineMain.data());
        std::copy (right, right + n, engineSecond.data());
    }

    // Mid and side keys through their filters side by side.
    {
        for (size_t m = 0; m < engineCount; ++m)
        {
            // Mid and side are interleaved so the paired kernel filters both lanes together.
            keyPairs[2 * m] = (engineMain[m] + engineSecond[m]) * 0.5;
            keyPairs[2 * m + 1] = (engineMain[m] - engineSecond[m]) * 0.5;
        }

        auto& mid = keyFilterMid.getSections();
        auto& side = keyFilterSide.getSections();
        // Sections are packed lane-interleaved: section 2, c1 (k = 3), side lane gives index (2 ×
        // 5 + 3) × 2 + 1 = 27.
        double coefficients[5 * 5 * 2], state[5 * 4 * 2];

        for (size_t s = 0; s < 5; ++s)
        {
            const BiquadSection* pair[2] { &mid[s], &side[s] };

            for (size_t lane = 0; lane < 2; ++lane)
            {
                const auto& b = *pair[lane];
                const double c[5] { b.b0, b.b1, b.b2, b.c1, b.c2 };
                const double z[4] { b.x1, b.x2, b.y1, b.y2 };

                for (size_t k = 0; k < 5; ++k)
                    coefficients[(s * 5 + k) * 2 + lane] = c[k];

                for (size_t k = 0; k < 4; ++k)
                    state[(s * 4 + k) * 2 + lane] = z[k];
            }
        }

        kernels::keyFilterPair (keyPairs.data(), engineCount, coefficients, state);

        for (size_t s = 0; s < 5; ++s)
        {
            BiquadSection* pair[2] { &mid[s], &side[s] };

            for (size_t lane = 0; lane < 2; ++lane)
            {
                auto& b = *pair[lane];
                // The state goes back into the sections, so the next run and the mono path's
                // filterSample continue from it.
                b.x1 = state[(s * 4 + 0) * 2 + lane];
                b.x2 = state[(s * 4 + 1) * 2 + lane];
                b.y1 = state[(s * 4 + 2) * 2 + lane];
                b.y2 = state[(s * 4 + 3) * 2 + lane];
            }
        }

        const auto diff = settings.stereoDiffAmount;

        for (size_t m = 0; m < engineCount; ++m)
        {
            // With diff = 1 the keys are the filtered left and right, since mid ± side = L, R;
            // with diff = 0 both keys are mid.
            const auto sideKey = keyPairs[2 * m + 1] * diff;
            keyInA[m] = keyPairs[2 * m] + sideKey;
            keyInB[m] = keyPairs[2 * m] - sideKey;
        }
    }

    detect (keyInA.data(), keyInB.data(), 2, engineGains.data(), engineCount);

    if (doubleRate)
    {
        for (size_t m = 0; m < engineCount; ++m)
        {
            const auto [l, r] = detectorDelayRing.push (engineMain[m], engineSecond[m]);
            // One gain per engine sample scales both channels, so the gain reduction is linked.
            deltaMain[m] = l * engineGains[m] - l;
            deltaSecond[m] = r * engineGains[m] - r;
        }

        decimate (leftChannel, deltaMain.data(), hostDeltaMain.data(), n);
        decimate (rightChannel, deltaSecond.data(), hostDeltaSecond.data(), n);

        for (size_t i = 0; i < n; ++i)
        {
            const auto [dryL, dryR] = dryRing.push (left[i], right[i]);
            left[i] = output (dryL, hostDeltaMain[i]);
            right[i] = output (dryR, hostDeltaSecond[i]);
        }
    }
    else
    {
        for (size_t i = 0; i < n; ++i)
        {
            const auto [l, r] = detectorDelayRing.push (left[i], right[i]);
            const auto deltaL = l * engineGains[i] - l, deltaR = r * engineGains[i] - r;
            const auto [dryL, dryR] = detectorDelayRing.push (left[i], right[i]);
            left[i] = output (dryL, deltaL);
            right[i] = output (dryR, deltaR);
        }
    }

    updateMeters (perHostSample, n);
}

//==============================================================================
std::pair<double, double> CompressorEngine::bypassSampleDoubleRate (double a, double b, bool stereo) noexcept
{
    // The sample is pushed zero-stuffed (2a then 0), so the ring advances two slots per host
    // sample, as in the active double-rate path.
    detectorDelayRing.push (2.0 * a, stereo ? 2.0 * b : 0.0);
    detectorDelayRing.push (0.0, 0.0);
    return dryRing.push (a, b);
}

std::pair<double, double> CompressorEngine::bypassSample (double a, double b) noexcept
{
    // The active single-rate kernels push the ring twice per sample; so does this.
    detectorDelayRing.push (a, b);
    return detectorDelayRing.push (a, b);
}

} // namespace quelmont::dsp
