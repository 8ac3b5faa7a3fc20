/*
 * Computes one linear gain per engine sample. Each key sample is oversampled by two (economy) or
 * four (precise), every oversampled value runs through processCore, and the per-lane gains are
 * decimated back to one gain. processCore turns the absolute key into a peak level and a smoothed
 * Hilbert-envelope power into an RMS level, offsets one of the two by the crest setting, and maps
 * each through the knee and slope. It then smooths both dB gains with weights that pick attack or
 * release by the direction of change, and blends them. Every coefficient depends on detectorRate
 * and filterMode, so the setters re-derive them.
 */
#include "CompressorDetector.h"

#include <algorithm>
#include <cmath>

namespace quelmont::reference
{

using namespace quelmont::dsp;

namespace
{
    constexpr double twoPi = 6.283185307179586;
    constexpr double decibelsPerNeper = 8.685889638065037;   // 20 / ln(10)
    constexpr double nepersPerDecibel = 0.11512925464970228; // ln(10) / 20
    constexpr double silenceDb = -160.0;
    constexpr double powerSmootherOmega = 1570.7963267948965; // 2 pi 250 Hz

    // Economy's x2 gain table sums to one unit in the last place below 1 in lane order.
    constexpr double ecoGainCorrection = 1.0000000000000002;

    double clamp01 (double x) noexcept         { return std::min (1.0, std::max (0.0, x)); }

    /** 6u^5 - 15u^4 + 10u^3: a smooth step from 0 to 1. */
    double smoothStep (double u) noexcept      { return u * u * u * (u * (u * 6.0 - 15.0) + 10.0); }

    double toDecibels (double magnitude) noexcept
    {
        // Magnitudes below 1e-8 (-160 dB) go to the floor, so log never sees zero. Otherwise ln
        // times 20/ln(10) gives 20·log10, e.g. 0.5 gives about -6.02 dB.
        return magnitude < 1.0e-8 ? silenceDb : decibelsPerNeper * std::log (magnitude);
    }
}

//==============================================================================
double kneeCurve (double levelDb, double thresholdMinusKneeDb, double kneeDb) noexcept
{
    // o is the level above the threshold (thresholdMinusKnee + knee). Example with threshold -20
    // and knee 6 (start -26): a level of -26 gives o = -6 and returns 0, -20 gives o = 0 and
    // returns 1.5, and -14 gives o = 6 and returns 6, so the curve is continuous at both ends.
    // With a zero knee the quadratic is never reached, so there is no division by zero and the
    // curve becomes a hard corner.
    const auto o = levelDb - thresholdMinusKneeDb - kneeDb;

    if (o < -kneeDb)
        return 0.0;

    if (o < kneeDb)
        return (o * o) / (4.0 * kneeDb) + o * 0.5 + kneeDb * 0.25;

    return o;
}

//==============================================================================
HilbertEnvelope::HilbertEnvelope() noexcept
{
    // The squares of a published set of 90-degree phase-difference coefficients.
    constexpr double first[]  { 0.16175849836770106, 0.7330289323414905, 0.9453497003291133, 0.9905991566845292 };
    constexpr double second[] { 0.47940086558884, 0.8762184935393101, 0.9765975895081993, 0.9974992559355491 };

    // Only the coefficients are set here; the histories are zeroed by reset below.
    for (size_t i = 0; i < sections.size(); ++i)
        {
        sections[i].first.c = first[i];
        sections[i].second.c = second[i];
    }

    reset();
}

void HilbertEnvelope::reset() noexcept
{
    for (auto& s : sections)
        for (auto* a : { &s.first, &s.second })
            a->x1 = a->x2 = a->y1 = a->y2 = 0.0;

    previousInput = 0.0;
}

//==============================================================================
double CompressorDetector::SmoothingPath::smooth (double target, double coef, bool useFilter) noexcept
{
    // Exponential form: coef near 1 holds the state, 0 jumps to the target, e.g. state -10, target
    // 0, coef 0.9 gives -9.
    if (! useFilter)
    {
        state = target + (state - target) * coef;
        return state;
    }

    // In filter mode coef is a normalised cutoff; the one-pole's output state is the
    // smoothed gain itself, so switching modes stays continuous.
    if (coef != lastCut)
    {
        // The one-pole is redesigned only when the cutoff changes. reset puts lastCut at -1, so
        // the first filter-mode call designs it.
        lastCut = coef;
        onePole = onePoleTangent (coef);
    }

    // First-order difference equation: b0 on the new target, b1 on the previous target, c1 feeding
    // back the output.
    state = onePole.b0 * target + onePole.b1 * previousTarget + onePole.c1 * state;
    previousTarget = target;
    return state;
}

void CompressorDetector::SmoothingPath::reset() noexcept
{
    state = 0.0;
    previousTarget = 0.0;
    // Forces a redesign on the next filter-mode call.
    lastCut = -1.0;
}

//==============================================================================
CompressorDetector::CompressorDetector() noexcept
{
    // Derives the coefficients from the default taus and rate. powerSmoother is only designed in
    // setSampleRate.
    updateTimeConstants();
    resetDetector();
}

void CompressorDetector::setSampleRate (double detectorRateHz) noexcept
{
    detectorRate = detectorRateHz;
    // The bilinear one-pole that smooths the envelope power in processCore.
    powerSmoother = onePoleBilinear (powerSmootherOmega, detectorRate);
    // Both slew scales are inversely proportional to the rate, the peak one being twice the RMS
    // one: at 176400 Hz they are 32 and 16.
    peakSlewScale = 5644800.0 / detectorRate;
    rmsSlewScale = 2822400.0 / detectorRate;
    updateTimeConstants();
}

void CompressorDetector::setQuality (int newQuality) noexcept
{
    // An unchanged quality returns early, so no state moves.
    if (newQuality == quality)
        return;

    if (newQuality == 1)
    {
        // The form being left is the source, so the form taking over continues from the current
        // history.
        preciseInterpolator.takeStateFrom (ecoInterpolator);
        preciseInterpolatorPair.takeStateFrom (ecoInterpolatorPair);
        preciseDecimator.takeStateFrom (ecoDecimator);
    }
    else
    {
        ecoInterpolator.takeStateFrom (preciseInterpolator);
        ecoInterpolatorPair.takeStateFrom (preciseInterpolatorPair);
        ecoDecimator.takeStateFrom (preciseDecimator);
    }

    quality = newQuality;
}

void CompressorDetector::setCurve (double thresholdMinusKneeDb, double kneeDb, double slopeValue) noexcept
{
    thresholdMinusKnee = thresholdMinusKneeDb;
    knee = kneeDb;
    slope = slopeValue;
}

void CompressorDetector::setAttackTau (double tau) noexcept
{
    attackTau = tau;
    // Attack also decides filterMode, so every coefficient is re-derived, not only the attack
    // ones.
    updateTimeConstants();
}

void CompressorDetector::setReleasePeakTau (double tau) noexcept
{
    // The peak release enters per sample; nothing to derive.
    releasePeakTau = tau;
}

void CompressorDetector::setReleaseRmsTau (double tau) noexcept
{
    releaseRmsTau = tau;
    updateTimeConstants();
}

double CompressorDetector::coefficientFor (double tau) const noexcept
{
    if (filterMode)
        return 1.0 / (tau / 1000.0 * detectorRate * twoPi);

    // exp(-1/tau in samples), e.g. 17.37 ms at 176400 Hz is 3064 samples and gives about 0.99967.
    // Taus at or below 0.01 ms give 0, an instant response.
    return tau > 0.01 ? std::exp (-1000.0 / (tau * detectorRate)) : 0.0;
}

void CompressorDetector::updateTimeConstants() noexcept
{
    // Set before the coefficients, so each coefficient is computed in the matching form.
    filterMode = attackTau < 1.0;
    // Invalidates the cached peak release, so processCore recomputes peakReleaseCoef for the new
    // form and rate.
    peakRelease = -1.0;
    peakAttackCoef = coefficientFor (attackTau);
    // The RMS attack is slower, e.g. 17.37 ms becomes 1.3 × 17.37 + 6 = 28.58 ms.
    rmsAttackCoef = coefficientFor (1.3 * attackTau + 6.0);
    rmsReleaseCoef = coefficientFor (releaseRmsTau);
}

void CompressorDetector::resetDetector() noexcept
{
    peakPath.reset();
    rmsPath.reset();
    peakGain = -60.0;
    rmsGain = 0.0;
    powerIn1 = powerOut1 = 0.0;

    envelope.reset();
    envelopeA.reset();
    envelopeB.reset();

    ecoInterpolator.reset();
    ecoInterpolatorPair.reset();
    ecoDecimator.reset();
    preciseInterpolator.reset();
    preciseInterpolatorPair.reset();
    preciseDecimator.reset();
}

//==============================================================================
double CompressorDetector::processKey (double key) noexcept
{
    if (quality == 1)
    {
        std::array<std::array<double, 1>, 4> up;
        preciseInterpolator.process ({ key }, up);

        // Transposes the phase-major interpolator output into four consecutive keys.
        std::array<double, 4> keys { up[0][0], up[1][0], up[2][0], up[3][0] }, gains;
        processOversampled (keys.data(), gains.data(), 4);
        return preciseDecimator.process (gains);
    }

    std::array<std::array<double, 1>, 2> up;
    ecoInterpolator.process ({ key }, up);

    std::array<double, 2> keys { up[0][0], up[1][0] }, gains;
    processOversampled (keys.data(), gains.data(), 2);
    // Applies the correction constant declared at the top of the file.
    return ecoDecimator.process (gains) * ecoGainCorrection;
}

double CompressorDetector::processKeyPair (double keyA, double keyB) noexcept
{
    if (quality == 1)
    {
        std::array<std::array<double, 2>, 4> up;
        preciseInterpolatorPair.process ({ keyA, keyB }, up);

        std::array<double, 4> a { up[0][0], up[1][0], up[2][0], up[3][0] };
        std::array<double, 4> b { up[0][1], up[1][1], up[2][1], up[3][1] };
        std::array<double, 4> gains;
        processOversampledStereo (a.data(), b.data(), gains.data(), 4);
        return preciseDecimator.process (gains);
    }

    std::array<std::array<double, 2>, 2> up;
    ecoInterpolatorPair.process ({ keyA, keyB }, up);

    std::array<double, 2> a { up[0][0], up[1][0] }, b { up[0][1], up[1][1] }, gains;
    processOversampledStereo (a.data(), b.data(), gains.data(), 2);
    return ecoDecimator.process (gains) * ecoGainCorrection;
}

void CompressorDetector::processOversampled (const double* keys, double* gains, size_t count) noexcept
{
    for (size_t i = 0; i < count; ++i)
    {
        // The mono envelope advances once per oversampled sample.
        gains[i] = processCore (std::abs (keys[i]), envelope.power (keys[i]));
    }
}

void CompressorDetector::processOversampledStereo (const double* keysA, const double* keysB,
                                                   double* gains, size_t count) noexcept
{
    for (size_t i = 0; i < count; ++i)
    {
        // Linked detection: the larger power and the larger magnitude drive one core, so both
        // channels share a gain.
        const auto power = std::max (envelopeA.power (keysA[i]), envelopeB.power (keysB[i]));
        gains[i] = processCore (std::max (std::abs (keysA[i]), std::abs (keysB[i])), power);
    }
}

//==============================================================================
double CompressorDetector::processCore (double peakMagnitude, double power) noexcept
{
    const auto smoothedPower = powerSmoother.b0 * power + powerSmoother.b1 * powerIn1 + powerSmoother.c1 * powerOut1;
    powerIn1 = power;
    powerOut1 = smoothedPower;

    const auto peakDb = toDecibels (peakMagnitude);
    // Half the dB of a power is the dB of its amplitude, e.g. power 0.01 gives -20 dB; silent
    // power gives -80.
    const auto rmsDb = 0.5 * toDecibels (smoothedPower);

    // A positive crest lowers the peak level and a negative one lowers the RMS level, e.g. crest 6
    // puts a 0 dB peak at -6.
    if (crestDb >= 0.0)
    {
        peakLevel = peakDb - crestDb;
        rmsLevel = rmsDb;
    }
    else
    {
        peakLevel = peakDb;
        rmsLevel = rmsDb + crestDb;
    }

    // Measured from the signal, independent of the crest setting.
    crestFactor = peakDb - rmsDb;

    // From crest 16 upward the peak path is frozen.
    if (crestDb < 16.0)
    {
        const auto target = slope * kneeCurve (peakLevel, thresholdMinusKnee, knee);

        // Transient material (crestDb factor 6 dB or more) releases with 10 ms.
        const auto q = clamp01 ((crestFactor - 5.0) * 0.5 + 0.5);
        // Example: crestFactor 5 gives q 0.5 and smoothStep 0.5, so a 17.37 ms tau moves to the
        // midpoint, 13.69.
        const auto release = releasePeakTau + (10.0 - releasePeakTau) * smoothStep (q);
        // A target above the state (less reduction) pushes w toward 1 (release), and a target
        // below pushes it toward 0 (attack). With scale 32, a 1/64 dB gap already saturates w.
        const auto w = smoothStep (clamp01 (0.5 + peakSlewScale * (target - peakPath.state)));

        // The release only moves while the crestDb factor lies between 4 and 6 dB.
        if (release != peakRelease)
        {
            peakRelease = release;

            if (filterMode)
            {
                peakReleaseCoef = 1.0 / (release / 1000.0 * detectorRate * twoPi);
            }
            else
            {
                const auto y = 1000.0 / (detectorRate * release);
                // 1 - y + y²/2, the second-order series of exp(-y).
                peakReleaseCoef = 1.0 - y * (1.0 - y * 0.5);
            }
        }

        // In filter mode both ends are cutoffs, and the blend is used as one cutoff.
        peakGain = peakPath.smooth (target, peakAttackCoef + (peakReleaseCoef - peakAttackCoef) * w, filterMode);
    }

    // From crest -6 downward the RMS path is frozen.
    if (crestDb > -6.0)
    {
        const auto target = slope * kneeCurve (rmsLevel, thresholdMinusKnee, knee);
        const auto w = smoothStep (clamp01 (0.5 + rmsSlewScale * (target - rmsPath.state)));
        rmsGain = rmsPath.smooth (target, rmsAttackCoef + (rmsReleaseCoef - rmsAttackCoef) * w, filterMode);
    }

    double h;

    // At the exact endpoints one path is selected and the other gain is zeroed, so its meter reads
    // no reduction.
    if (crestDb == -6.0)
    {
        h = peakGain;
        rmsGain = 0.0;
    }
    else if (crestDb == 16.0)
    {
        h = rmsGain;
        peakGain = 0.0;
    }
    else
    {
        // Soft minimum: the smaller gain once they differ by 1/8 dB, the mean when equal.
        const auto p = peakGain, r = rmsGain;
        // Example: p -3, r -1 clamps to 0 and gives -3. With p -1.0625 and r -1, u is 0.25 and h
        // is about -1.056.
        h = r > p ? p + (r - p) * smoothStep (clamp01 ((p - r) * 4.0 + 0.5))
                  : r + (p - r) * smoothStep (clamp01 ((p - r) * -4.0 + 0.5));
    }

    // dB to linear, e.g. -6.02 dB gives 0.5.
    return std::exp (h * nepersPerDecibel);
}

} // namespace quelmont::reference
