#pragma once

#include "Oversampling.h"

#include "dsp/FilterDesign.h"

#include <array>

namespace quelmont::reference
{

//==============================================================================
/** The gain computer's soft knee: dB above the curve's start for a level in dB, with
    a knee of total width 2 x knee centred on the threshold. Zero below the knee,
    quadratic inside it, the level above the threshold beyond it. The reduction is
    minus the ratio slope times this. */
double kneeCurve (double levelDb, double thresholdMinusKneeDb, double kneeDb) noexcept;

//==============================================================================
/** Two chains of four second-order allpasses whose outputs a and b differ by 90
    degrees over the audio band, so a^2 + b^2 follows the squared envelope. The first
    chain takes x[n], the second x[n-1].
*/
class HilbertEnvelope
{
public:
    HilbertEnvelope() noexcept;

    /** The envelope power (a^2 + b^2) x 0.354 of the next input sample. */
    double power (double x) noexcept
    {
        double a = x, b = previousInput;
        previousInput = x;

        for (auto& s : sections)
        {
            a = s.first.process (a);
            b = s.second.process (b);
        }

        return (a * a + b * b) * 0.354;
    }

    void reset() noexcept;

private:
    struct Allpass
    {
        double c = 0.0, x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;

        /** y[n] = c (x[n] + y[n-2]) - x[n-2] */
        double process (double x) noexcept
        {
            const auto y = c * (x + y2) - x2;
            x2 = x1;  x1 = x;
            y2 = y1;  y1 = y;
            return y;
        }
    };

    struct Section { Allpass first, second; };

    std::array<Section, 4> sections;
    double previousInput = 0.0;
};

//==============================================================================
/** Level detector and gain computer. Measures peak and RMS levels of an oversampled
    key, applies threshold, soft knee and ratio, smooths each gain in dB with
    program-dependent attack and release, blends the two by the peak crest and
    returns a linear gain per engine sample.
*/
class CompressorDetector
{
public:
    CompressorDetector() noexcept;

    //==============================================================================
    /** Rate of the oversampled key in Hz: the engine rate times 2 (economy) or 4 (precise). */
    void setSampleRate (double detectorRateHz) noexcept;

    /** 0 economy (key x2), 1 precise (key x4). The key path's histories move over to
        the new form, so a switch does not replay stale key or gain history. */
    void setQuality (int newQuality) noexcept;

    /** Peak crest in dB: -6 peak detection only, 16 RMS detection only. */
    void setCrest (double crest) noexcept                       { crestDb = crest; }

    /** Threshold minus knee and knee half-width in dB; slope is minus the ratio slope (0 to -1). */
    void setCurve (double thresholdMinusKneeDb, double kneeDb, double slopeValue) noexcept;

    /** Time constants in ms: the user's milliseconds divided by ln(10)/2. */
    void setAttackTau (double tau) noexcept;
    void setReleasePeakTau (double tau) noexcept;
    void setReleaseRmsTau (double tau) noexcept;

    void resetDetector() noexcept;

    //==============================================================================
    /** The gain for one engine sample of a mono key (already filtered). */
    double processKey (double key) noexcept;

    /** The linked gain for one engine sample of a stereo key pair. */
    double processKeyPair (double keyA, double keyB) noexcept;

    /** The detector core on oversampled keys, one linear gain per key sample. */
    void processOversampled (const double* keys, double* gains, size_t count) noexcept;
    void processOversampledStereo (const double* keysA, const double* keysB, double* gains, size_t count) noexcept;

    //==============================================================================
    /** What the last oversampled sample left, read by the engine's meters. */
    double getPeakLevel() const noexcept      { return peakLevel; }
    double getRmsLevel() const noexcept       { return rmsLevel; }
    double getCrestFactor() const noexcept    { return crestFactor; }
    double getPeakGain() const noexcept       { return peakGain; }
    double getRmsGain() const noexcept        { return rmsGain; }

    bool isInFilterMode() const noexcept      { return filterMode; }
    double getSampleRate() const noexcept     { return detectorRate; }

private:
    struct SmoothingPath
    {
        double state = 0.0;                          // smoothed gain in dB
        double lastCut = -1.0, previousTarget = 0.0; // one-pole of the filter mode
        dsp::OnePoleCoefficients onePole;

        double smooth (double target, double coef, bool filterMode) noexcept;
        void reset() noexcept;
    };

    void updateTimeConstants() noexcept;
    double coefficientFor (double tau) const noexcept;
    double processCore (double peakMagnitude, double power) noexcept;

    // Settings
    double crestDb = 0.0;
    double thresholdMinusKnee = 0.0, knee = 0.0, slope = 0.0;
    double attackTau = 17.37177927613007, releasePeakTau = 17.37177927613007, releaseRmsTau = 34.74355855226014;
    double detectorRate = 176400.0;
    int quality = 1;
    bool filterMode = false;
    double peakAttackCoef = 0.0, rmsAttackCoef = 0.0, rmsReleaseCoef = 0.0;
    double peakSlewScale = 2.0, rmsSlewScale = 0.5;
    double peakRelease = -1.0, peakReleaseCoef = 0.0;   // the last peak release time and its coefficient
    dsp::OnePoleCoefficients powerSmoother;

    // States
    double powerIn1 = 0.0, powerOut1 = 0.0;
    SmoothingPath peakPath, rmsPath;
    HilbertEnvelope envelope, envelopeA, envelopeB;

    EcoKeyInterpolator ecoInterpolator;
    EcoKeyInterpolatorPair ecoInterpolatorPair;
    PolyphaseDecimator<2> ecoDecimator;
    PreciseKeyInterpolator preciseInterpolator;
    PreciseKeyInterpolatorPair preciseInterpolatorPair;
    PolyphaseDecimator<4> preciseDecimator;

    // Outputs of the last oversampled sample
    double peakLevel = -160.0, rmsLevel = -80.0, crestFactor = -80.0;
    double peakGain = 0.0, rmsGain = 0.0;
};

} // namespace quelmont::reference
