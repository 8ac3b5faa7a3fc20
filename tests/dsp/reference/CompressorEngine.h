#pragma once

#include "CompressorDetector.h"
#include "Oversampling.h"

#include "dsp/DelayRing.h"
#include "dsp/MeterFollower.h"
#include "dsp/SidechainFilter.h"

#include <array>

namespace quelmont::reference
{

using dsp::DelayRing;
using dsp::MeterFollower;
using dsp::SidechainFilter;

/** Every input of the engine as the setters received it. */
struct CompressorSettings
{
    double thresholdDb = 0.0;
    double kneeDb = 0.0;               // half-width of the soft knee
    double ratio = 1.1;                // kept for display; the signal path uses ratioSlope
    double ratioSlope = 0.0;           // 0..1, 1 removes every dB above the threshold
    double attackMs = 10.0, releasePeakMs = 100.0, releaseRmsMs = 300.0;
    double makeupGain = 1.0;
    double dryMixGain = 0.0;           // 0 when the dry mix is off
    double dryWetAmount = 0.0;         // 0..1
    int dryMixMode = 0;                // 0 dry mix, 1 dry/wet
    double outGain = 1.0;
    double keyFrequencyHz = 30.0;
    double keySlopeFactor = 3.0;
    double stereoDiffAmount = 0.0;     // 0..1
    bool deltaOn = false, bypassOn = false;
    int quality = 1;                   // 0 economy, 1 precise
};

//==============================================================================
/** The compressor's whole signal processor, one host sample at a time: every stage
    runs in the order its arithmetic is defined, so this is the model that the block
    engine of dsp/ is checked against (same setters, same results within the
    tolerances of the block engine tests).

    Below a host rate of 70 kHz the signal path runs at twice the host rate (the
    double-rate kernels) and the dry path is delayed by 184 host samples to match;
    at 70 kHz and above it runs at the host rate with a reported latency of 8.
*/
class CompressorEngine
{
public:
    static constexpr double doubleRateLimitHz = 70000.0;
    static constexpr int doubleRateLatency = 184;
    static constexpr int singleRateLatency = 8;

    CompressorEngine() noexcept;

    //==============================================================================
    /** Sets the rates and re-designs what depends on them; signal states stay. */
    void prepare (double hostSampleRate) noexcept;

    /** Clears every signal state. */
    void reset() noexcept;

    int getLatencySamples() const noexcept;

    /** True when the engine runs at twice the host rate: use the double-rate kernels. */
    bool usesDoubleRate() const noexcept             { return engineRate == 2.0 * hostRate; }

    double getHostRate() const noexcept              { return hostRate; }
    double getEngineRate() const noexcept            { return engineRate; }

    //==============================================================================
    void setThreshold (double db) noexcept;
    void setKnee (double db) noexcept;
    /** slope: the ratio's normalised position on a 1..7 ratio scale, in single precision. */
    void setRatio (double slope, double ratioValue) noexcept;
    void setPeakCrest (double db) noexcept;
    void setAttack (double ms) noexcept;
    void setReleasePeak (double ms) noexcept;
    void setReleaseRms (double ms) noexcept;
    void setMakeup (double gain) noexcept             { settings.makeupGain = gain; }
    void setDryMix (double gain) noexcept             { settings.dryMixGain = gain; }
    void setDryWet (double amount) noexcept           { settings.dryWetAmount = amount; }
    void setDryMixMode (int mode) noexcept            { settings.dryMixMode = mode; }
    void setOutGain (double gain) noexcept            { settings.outGain = gain; }
    void setKeyFilter (double frequencyHz, double slopeFactor) noexcept;
    void setStereoDiff (double amount) noexcept       { settings.stereoDiffAmount = amount; }
    void setDelta (bool on) noexcept                  { settings.deltaOn = on; }
    void setBypass (bool on) noexcept                 { settings.bypassOn = on; }
    /** 0 economy, 1 precise. The oversampling histories move over to the new form. */
    void setQuality (int newQuality) noexcept;

    const CompressorSettings& getSettings() const noexcept   { return settings; }

    //==============================================================================
    /** One processed channel and a companion carried through the same delay. */
    void processSample (double& main, double& companion) noexcept;
    void processSampleDoubleRate (double& main, double& companion) noexcept;

    /** Left and right with one linked gain. */
    void processSampleStereo (double& left, double& right) noexcept;
    void processSampleStereoDoubleRate (double& left, double& right) noexcept;

    /** The bypassed path: the pair passes the same delay as the active kernels (184
        host samples at double rate, 8 at single rate), so bypass keeps the latency.
        At double rate the detector ring is fed as the active path would feed it. */
    std::pair<double, double> bypassSampleDoubleRate (double a, double b, bool stereo) noexcept;
    std::pair<double, double> bypassSample (double a, double b) noexcept;

    //==============================================================================
    /** Meter values in dB: gains (0 = no reduction) and levels after the crest offset. */
    double getPeakGainMeter() const noexcept          { return peakGainMeter.getValue(); }
    double getRmsGainMeter() const noexcept           { return rmsGainMeter.getValue(); }
    double getPeakLevelMeter() const noexcept         { return peakLevelMeter.getValue(); }
    double getRmsLevelMeter() const noexcept          { return rmsLevelMeter.getValue(); }

    /** The mono (mid) key filter, whose response the editor draws. */
    SidechainFilter& getKeyFilter() noexcept                 { return keyFilterMid; }
    const SidechainFilter& getKeyFilter() const noexcept     { return keyFilterMid; }
    const SidechainFilter& getSideKeyFilter() const noexcept { return keyFilterSide; }

    const CompressorDetector& getDetector() const noexcept   { return detector; }

private:
    template <typename T>
    struct EngineLayer
    {
        // Index 0 serves the mono kernels, 1 and 2 the left and right of the stereo ones.
        std::array<HalfbandInterpolator<T>, 3> interpolators;
        std::array<HalfbandDecimator<T>, 3> decimators;

        void reset() noexcept;
        template <typename Other> void takeStateFrom (const EngineLayer<Other>&) noexcept;
    };

    enum Channel : size_t { monoChannel = 0, leftChannel = 1, rightChannel = 2 };

    std::pair<double, double> interpolate (Channel, double x) noexcept;
    double decimate (Channel, double first, double second) noexcept;

    double detectMono (double s) noexcept;
    std::pair<double, double> detectStereo (double left, double right) noexcept;

    double mixOutput (double dry, double delta) const noexcept;
    void writeOutput (double& out, double dry, double delta) const noexcept;
    void updateMeters() noexcept;

    void updateCurve() noexcept;
    void designKeyFilters() noexcept;

    CompressorSettings settings;
    double hostRate = 44100.0, engineRate = 88200.0;

    CompressorDetector detector;
    SidechainFilter keyFilterMid, keyFilterSide;
    EngineLayer<float> ecoLayer;
    EngineLayer<double> preciseLayer;

    DelayRing<doubleRateLatency> dryRing;
    DelayRing<16> detectorDelayRing;

    MeterFollower peakGainMeter  { MeterFollower::FastDirection::falling, 0.0 };
    MeterFollower rmsGainMeter   { MeterFollower::FastDirection::falling, 0.0 };
    MeterFollower peakLevelMeter { MeterFollower::FastDirection::rising, -70.0 };
    MeterFollower rmsLevelMeter  { MeterFollower::FastDirection::rising, -70.0 };
};

} // namespace quelmont::reference
