#pragma once

#include "DelayRing.h"
#include "FilterDesign.h"
#include "MeterFollower.h"
#include "SidechainFilter.h"

#include <array>

namespace quelmont::dsp
{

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
/** The detector's settings and the coefficients derived from them. */
struct DetectorSettings
{
    double crestDb = 0.0;                            // -6 peak only .. 16 RMS only
    double thresholdMinusKnee = 0.0, knee = 0.0;     // dB
    double slope = 0.0;                              // minus the ratio slope
    double attackTau = 17.37177927613007, releasePeakTau = 17.37177927613007, releaseRmsTau = 34.74355855226014;
    double detectorRate = 176400.0;
    bool filterMode = false;                         // attack below 1 ms: the smoothing is a one-pole
    double peakAttackCoef = 0.0, rmsAttackCoef = 0.0, rmsReleaseCoef = 0.0;
    double peakSlewScale = 2.0, rmsSlewScale = 0.5;
    OnePoleCoefficients powerSmoother;

    double getSampleRate() const noexcept     { return detectorRate; }
    bool isInFilterMode() const noexcept      { return filterMode; }
};

//==============================================================================
/** The compressor's whole signal processor.

    Below a host rate of 70 kHz the signal path runs at twice the host rate (the
    double-rate kernels) and the dry path is delayed by 184 host samples to match;
    at 70 kHz and above it runs at the host rate with a reported latency of 8.

    The owner hands it runs of host samples; each stage runs over the whole run before
    the next (the filters as block FIRs, the gain computer as vector passes around its
    two smoothing recursions), on the best instruction set the processor has.

    Nothing here allocates, locks or does I/O; everything is sized at compile time.
    Kernels, setters, prepare and reset must not run concurrently: the owner calls
    them on the audio thread or under its callback lock.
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
    /** A run of host samples of one processed channel and a companion carried through
        the same delay, in place. Any length; the engine works through it in pieces of
        at most maxRun samples. */
    void processMono (double* main, double* companion, int numSamples) noexcept;

    /** A run of left and right samples with one linked gain, in place. */
    void processStereo (double* left, double* right, int numSamples) noexcept;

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

    const DetectorSettings& getDetector() const noexcept     { return detector; }

    static constexpr int maxRun = 64;

private:
    static constexpr size_t maxEngineRun = 2 * maxRun;
    static constexpr size_t maxDetectorRun = 4 * maxEngineRun;
    static constexpr size_t padding = 16;                     // room for whole vectors at the end
    static constexpr size_t halfbandLength = 176;             // taps of each half-band branch
    static constexpr size_t centreDelay = 88;
    static constexpr size_t keyHistory = 15;                  // inputs before the newest that the key interpolator reads
    static constexpr size_t gainHistory = 64;                 // gains (minus one) the decimators keep

    /** One channel of the engine layer: input history of the interpolator and the
        two branch histories of the decimator, oldest first, the new run after them. */
    struct EngineLayerChannel
    {
        std::array<double, halfbandLength - 1 + maxRun + padding> input {};
        std::array<double, centreDelay + maxRun + padding> firstDeltas {};
        std::array<double, halfbandLength + maxRun + padding> secondDeltas {};
    };

    /** The smoothing recursion of one path of the gain computer. */
    struct SmoothingPath
    {
        double state = 0.0;                              // smoothed gain in dB
        double lastCut = -1.0, previousTarget = 0.0;     // one-pole of the filter mode
        OnePoleCoefficients onePole;
    };

    enum Channel : size_t { monoChannel = 0, leftChannel = 1, rightChannel = 2 };

    void processMonoRun (double* main, double* companion, size_t n) noexcept;
    void processStereoRun (double* left, double* right, size_t n) noexcept;

    void interpolate (Channel, const double* x, double* engineRate, size_t n) noexcept;
    void decimate (Channel, const double* engineRate, double* y, size_t n) noexcept;

    /** Key signals at the engine rate in, gains at the engine rate out; channels 1 or 2. */
    void detect (const double* keyA, const double* keyB, size_t channels, double* gains, size_t n) noexcept;
    void smooth (size_t count) noexcept;

    double mixOutput (double dry, double delta) const noexcept;
    double output (double dry, double delta) const noexcept;
    void updateMeters (size_t perHostSample, size_t n) noexcept;

    void updateCurve() noexcept;
    void updateTimeConstants() noexcept;
    double coefficientFor (double tau) const noexcept;
    void setDetectorRate (double rate) noexcept;
    void resetDetector() noexcept;
    void designKeyFilters() noexcept;
    void loadTables() noexcept;
    void roundHistoriesToSinglePrecision() noexcept;
    void resampleGainHistory (size_t fromPhases, size_t toPhases) noexcept;

    CompressorSettings settings;
    double hostRate = 44100.0, engineRate = 88200.0;

    DetectorSettings detector;
    SmoothingPath peakPath, rmsPath;
    double powerIn1 = 0.0, powerOut1 = 0.0;
    double previousKeyMono = 0.0, previousKeyA = 0.0, previousKeyB = 0.0;   // x[n-1] of the allpass chains
    double peakGain = -60.0, rmsGain = 0.0;          // what the last detector sample left

    SidechainFilter keyFilterMid, keyFilterSide;

    // Filter tables, reversed for the block FIRs; the economy ones rounded to single precision.
    std::array<double, halfbandLength> interpolatorTaps[2] {}, decimatorTaps[2] {};
    double interpolatorCentre[2] {}, decimatorCentre[2] {};
    std::array<double, 16 * 4> keyPhases4 {};
    std::array<double, 16 * 2> keyPhases2 {};
    std::array<double, 64> gainTaps4 {};
    std::array<double, 32> gainTaps2 {};

    // States
    std::array<EngineLayerChannel, 3> engineLayer;
    std::array<double, keyHistory + maxEngineRun + padding> keyMono {}, keyA {}, keyB {};
    std::array<double, 4 * 4 * 2> allpassMono {};
    std::array<double, 4 * 4 * 4> allpassPair {};
    std::array<double, gainHistory + maxDetectorRun + padding> gainsMinusOne {};

    DelayRing<doubleRateLatency> dryRing;
    DelayRing<16> detectorDelayRing;

    // Scratch of one run
    std::array<double, maxEngineRun + padding> engineMain {}, engineSecond {}, engineGains {}, deltaMain {}, deltaSecond {};
    std::array<double, maxEngineRun + padding> keyInA {}, keyInB {};
    std::array<double, maxRun + padding> firOut {}, hostDeltaMain {}, hostDeltaSecond {};
    std::array<double, 2 * maxEngineRun + padding> keyPairs {};
    std::array<double, 1 + maxDetectorRun + padding> upA {}, upB {};   // the previous run's last key first
    std::array<double, maxDetectorRun + padding> peak {}, power {};
    std::array<double, 4 * maxDetectorRun + padding> allpassOut {};
    std::array<double, maxDetectorRun + padding> peakLevel {}, rmsLevel {}, peakTarget {}, peakRelease {}, rmsTarget {};
    std::array<double, maxDetectorRun + padding> peakGains {}, rmsGains {};

    MeterFollower peakGainMeter  { MeterFollower::FastDirection::falling, 0.0 };
    MeterFollower rmsGainMeter   { MeterFollower::FastDirection::falling, 0.0 };
    MeterFollower peakLevelMeter { MeterFollower::FastDirection::rising, -70.0 };
    MeterFollower rmsLevelMeter  { MeterFollower::FastDirection::rising, -70.0 };
};

} // namespace quelmont::dsp
