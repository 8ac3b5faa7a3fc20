/*
 * Runs the reference compressor one host sample at a time. The key-filtered input drives
 * CompressorDetector, and its gain is applied to the input delayed by detectorDelayRing. The
 * result comes back as a delta (gained minus delayed input) that writeOutput combines with a
 * delayed dry signal. The double-rate kernels upsample by two through halfband interpolators,
 * detect twice, decimate the delta, and delay the dry through dryRing. A float layer and a double
 * layer serve economy and precise; setQuality hands their histories across before prepare
 * recomputes the rates and filters. The meters read the detector's last values once per host
 * sample.
 */
#include "CompressorEngine.h"

namespace quelmont::reference
{

namespace
{
    // Every time setter divides by this, e.g. a 10 ms attack becomes 8.686.
    constexpr double millisecondsPerTau = 1.151292546497023;   // ln(10) / 2
}

//==============================================================================
template <typename T>
void CompressorEngine::EngineLayer<T>::reset() noexcept
{
    for (auto& i : interpolators)
        i.reset();

    for (auto& d : decimators)
        d.reset();
}

template <typename T>
template <typename Other>
void CompressorEngine::EngineLayer<T>::takeStateFrom (const EngineLayer<Other>& other) noexcept
{
    for (size_t ch = 0; ch < interpolators.size(); ++ch)
    {
        interpolators[ch].takeStateFrom (other.interpolators[ch]);
        decimators[ch].takeStateFrom (other.decimators[ch]);
    }
}

//==============================================================================
CompressorEngine::CompressorEngine() noexcept
{
    // Meters start at the default host rate; prepare re-prepares them.
    peakGainMeter.prepare (hostRate);
    rmsGainMeter.prepare (hostRate);
    peakLevelMeter.prepare (hostRate);
    rmsLevelMeter.prepare (hostRate);

    // No compression (slope 0) until the owner pushes its parameters.
    setRatio (0.0, 1.1);
    reset();
}

void CompressorEngine::prepare (double hostSampleRate) noexcept
{
    hostRate = hostSampleRate;
    // E.g. 44100 Hz runs at 88200, while 96000 stays 96000.
    engineRate = hostRate < doubleRateLimitHz ? 2.0 * hostRate : hostRate;
    // E.g. 88200 Hz precise gives a detector rate of 352800.
    detector.setSampleRate (engineRate * (settings.quality == 1 ? 4.0 : 2.0));
    designKeyFilters();

    for (auto* meter : { &peakGainMeter, &rmsGainMeter, &peakLevelMeter, &rmsLevelMeter })
        meter->prepare (hostRate);
}

void CompressorEngine::reset() noexcept
{
    dryRing.reset();
    detectorDelayRing.reset();
    keyFilterMid.reset();
    keyFilterSide.reset();
    ecoLayer.reset();
    preciseLayer.reset();
    detector.resetDetector();

    for (auto* meter : { &peakGainMeter, &rmsGainMeter, &peakLevelMeter, &rmsLevelMeter })
        meter->reset();
}

int CompressorEngine::getLatencySamples() const noexcept
{
    // Uses the same limit as engineRate in prepare.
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

void CompressorEngine::setRatio (double slope, double ratioValue) noexcept
{
    // Stored only; the curve uses the slope.
    settings.ratio = ratioValue;
    settings.ratioSlope = slope;
    updateCurve();
}

void CompressorEngine::setPeakCrest (double db) noexcept
{
    // The crest is not kept in settings and goes straight to the detector.
    detector.setCrest (db);
}

void CompressorEngine::setAttack (double ms) noexcept
{
    settings.attackMs = ms;
    detector.setAttackTau (ms / millisecondsPerTau);
}

void CompressorEngine::setReleasePeak (double ms) noexcept
{
    settings.releasePeakMs = ms;
    detector.setReleasePeakTau (ms / millisecondsPerTau);
}

void CompressorEngine::setReleaseRms (double ms) noexcept
{
    settings.releaseRmsMs = ms;
    detector.setReleaseRmsTau (ms / millisecondsPerTau);
}

void CompressorEngine::setKeyFilter (double frequencyHz, double slopeFactor) noexcept
{
    settings.keyFrequencyHz = frequencyHz;
    settings.keySlopeFactor = slopeFactor;
    designKeyFilters();
}

void CompressorEngine::setQuality (int newQuality) noexcept
{
    // Histories move only on an actual change, but prepare always runs because the detector rate
    // depends on quality.
    if (newQuality != settings.quality)
    {
        // Carry the oversampling histories across so the new path does not replay
        // whatever it last held.
        if (newQuality == 1)
            preciseLayer.takeStateFrom (ecoLayer);
        else
            ecoLayer.takeStateFrom (preciseLayer);

        detector.setQuality (newQuality);
    }

    settings.quality = newQuality;
    prepare (hostRate);
}

void CompressorEngine::updateCurve() noexcept
{
    // Threshold -20 with knee 6 gives a start of -26. ratioSlope 0.5 becomes slope -0.5, so
    // reductions are negative dB.
    detector.setCurve (settings.thresholdDb - settings.kneeDb, settings.kneeDb, -settings.ratioSlope);
}

void CompressorEngine::designKeyFilters() noexcept
{
    // Normalised to the engine rate, e.g. 30 Hz at 88200 gives 3.4e-4; the side filter gets twice
    // that.
    keyFilterMid.design (settings.keyFrequencyHz / engineRate, settings.keySlopeFactor);
    keyFilterSide.design (2.0 * settings.keyFrequencyHz / engineRate, settings.keySlopeFactor);
}

//==============================================================================
std::pair<double, double> CompressorEngine::interpolate (Channel ch, double x) noexcept
{
    // Quality picks the float or the double layer.
    return settings.quality == 1 ? preciseLayer.interpolators[ch].process (x)
                                 : ecoLayer.interpolators[ch].process (x);
}

double CompressorEngine::decimate (Channel ch, double first, double second) noexcept
{
    return settings.quality == 1 ? preciseLayer.decimators[ch].process (first, second)
                                 : ecoLayer.decimators[ch].process (first, second);
}

double CompressorEngine::detectMono (double s) noexcept
{
    const auto gain = detector.processKey (keyFilterMid.filterSample (s));
    // Mono uses only the left slot; the right is fed 0.
    const auto delayed = detectorDelayRing.push (s, 0.0).first;
    // Equals delayed·(gain - 1), e.g. gain 0.5 on 0.8 gives -0.4, and gain 1 gives 0.
    return delayed * gain - delayed;
}

std::pair<double, double> CompressorEngine::detectStereo (double left, double right) noexcept
{
    const auto mid = keyFilterMid.filterSample ((left + right) * 0.5);
    // With stereoDiffAmount 0 both keys are the mid; larger amounts spread them by the filtered
    // side.
    const auto side = keyFilterSide.filterSample ((left - right) * 0.5) * settings.stereoDiffAmount;
    const auto gain = detector.processKeyPair (mid + side, mid - side);
    const auto [l, r] = detectorDelayRing.push (left, right);
    return { l * gain - l, r * gain - r };
}

//==============================================================================
double CompressorEngine::mixOutput (double dry, double delta) const noexcept
{
    const auto wet = dry + delta;

    // Mode 0 adds dryMixGain of dry to the made-up wet signal.
    if (settings.dryMixMode == 0)
        return settings.outGain * (settings.makeupGain * wet + settings.dryMixGain * dry);

    const auto w = settings.dryWetAmount;
    // Mode 1 crossfades, and only the wet part gets makeup.
    return settings.outGain * (settings.makeupGain * (1.0 - w) * wet + w * dry);
}

void CompressorEngine::writeOutput (double& out, double dry, double delta) const noexcept
{
    if (settings.bypassOn)
        out = dry;
    else if (settings.deltaOn)
        out = delta * settings.outGain * settings.makeupGain;
    else
        out = mixOutput (dry, delta);
}

void CompressorEngine::updateMeters() noexcept
{
    peakGainMeter.process (detector.getPeakGain());
    rmsGainMeter.process (detector.getRmsGain());
    peakLevelMeter.process (detector.getPeakLevel());
    rmsLevelMeter.process (detector.getRmsLevel());
}

//==============================================================================
void CompressorEngine::processSample (double& main, double& companion) noexcept
{
    const auto delta = detectMono (main);

    // The ring is pushed twice per sample, so this is main from 8 samples earlier.
    const auto [dry, delayedCompanion] = detectorDelayRing.push (main, companion);
    // Delta mode silences the companion unless bypass is on.
    companion = settings.deltaOn && ! settings.bypassOn ? 0.0 : delayedCompanion;

    writeOutput (main, dry, delta);
    updateMeters();
}

void CompressorEngine::processSampleDoubleRate (double& main, double& companion) noexcept
{
    const auto [u1, u2] = interpolate (monoChannel, main);
    const auto e1 = detectMono (u1);
    const auto e2 = detectMono (u2);
    const auto delta = decimate (monoChannel, e1, e2);

    // dryRing's size sets the double-rate dry delay.
    const auto [dry, delayedCompanion] = dryRing.push (main, companion);
    companion = settings.deltaOn && ! settings.bypassOn ? 0.0 : delayedCompanion;

    writeOutput (main, dry, delta);
    updateMeters();
}

void CompressorEngine::processSampleStereo (double& left, double& right) noexcept
{
    const auto [deltaL, deltaR] = detectStereo (left, right);
    // This second push per host sample pairs the dry with the delta.
    const auto [dryL, dryR] = detectorDelayRing.push (left, right);

    writeOutput (left, dryL, deltaL);
    writeOutput (right, dryR, deltaR);
    updateMeters();
}

void CompressorEngine::processSampleStereoDoubleRate (double& left, double& right) noexcept
{
    const auto [l1, l2] = interpolate (leftChannel, left);
    const auto [r1, r2] = interpolate (rightChannel, right);
    // Detects both oversampled samples before each channel is decimated.
    const auto [eL1, eR1] = detectStereo (l1, r1);
    const auto [eL2, eR2] = detectStereo (l2, r2);
    const auto deltaL = decimate (leftChannel, eL1, eL2);
    const auto deltaR = decimate (rightChannel, eR1, eR2);

    const auto [dryL, dryR] = dryRing.push (left, right);

    writeOutput (left, dryL, deltaL);
    writeOutput (right, dryR, deltaR);
    updateMeters();
}

//==============================================================================
std::pair<double, double> CompressorEngine::bypassSampleDoubleRate (double a, double b, bool stereo) noexcept
{
    // Two pushes per host sample, matching the two detections of the active double-rate kernels.
    // The first carries twice the input and the second zeros, and b is used only in stereo.
    detectorDelayRing.push (2.0 * a, stereo ? 2.0 * b : 0.0);
    detectorDelayRing.push (0.0, 0.0);
    return dryRing.push (a, b);
}

std::pair<double, double> CompressorEngine::bypassSample (double a, double b) noexcept
{
    // The active single-rate kernels push the ring twice per sample; so does this.
    detectorDelayRing.push (a, b);
    // The second push returns the pair after the same delay as the active single-rate kernels.
    return detectorDelayRing.push (a, b);
}

} // namespace quelmont::reference
