/*
 * Builds the concrete processor on the processor base. It sets the product's knob stops, picks bus
 * layouts and AAX IDs, and maps each parameter into the engine through parameterChanged.
 * prepareToPlay maps pending parameter changes under the callback lock before it chooses the
 * quality, prepares the engine and reports its latency. Each block first applies parameter
 * changes. Then, after clamping bad input and routing the two channels by the channel mode, it
 * either feeds the engine in runs aligned to 32-sample control-rate ticks or passes samples one at
 * a time through the engine's bypass path. The editor reads the input mode, bypass state, four
 * meters and a key-filter response curve through captureData and getData.
 */
#include "CorvanelTemplateAudioProcessor.h"

#include "AaxRegistration.h"
#include "RatioSlope.h"
#include "params/ParameterTypes.h"
#include "params/ProductParameters.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace quelmont
{

using namespace params;

namespace
{
    /** Samples of this magnitude or more, and values that are not numbers, never
        reach the engine. */
    inline double sanitise (double x) noexcept
    {
        // NaN fails the comparison and so also becomes 0. For example, 2e5 and -1e5 become 0,
        // while 99999 passes unchanged.
        return std::abs (x) < 100000.0 ? x : 0.0;
    }

    int integerValue (const Parameter& p)
    {
        // Rounds half up: a processing value of 2.5 gives 3, and -0.5 gives 0.
        return (int) std::floor (p.getProcessingValue() + 0.5);
    }

    // One factory shared by every instance. setEditorFactory stores it and createEditor reads it,
    // possibly from different threads, so it is atomic.
    std::atomic<CorvanelTemplateAudioProcessor::EditorFactory> editorFactory { nullptr };

    /** Knob stops the processor sets over the types' defaults. */
    constexpr int indicesWithStops[] { thresholdIndex, peakCrestIndex, softKneeIndex, ratioIndex, attackIndex,
                                       releasePeakIndex, releaseRMSIndex, makeUpIndex, dryMixIndex, dryWetIndex,
                                       outGainIndex, keyHPFrequencyIndex, keyStereoDiffIndex };
}

//==============================================================================
CorvanelTemplateAudioProcessor::CorvanelTemplateAudioProcessor()
    : CorvanelAudioProcessor (createParamManager(),
                              BusesProperties().withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                               .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    auto& state = getStateController();

    // These stops are applied before storeDefaultSnapSettings, so the stored defaults include them
    // rather than only the types' own.
    for (auto index : indicesWithStops)
        state.applySnapSetting (index, getDefaultStopSpecification (index));

    state.storeDefaultSnapSettings();

    // Hosts ask for the latency before they prepare the plug-in: give the engine's
    // latency at its starting rate instead of 0.
    setLatencySamples (engine.getLatencySamples());
}

CorvanelTemplateAudioProcessor::~CorvanelTemplateAudioProcessor()
{
    // A host may delete the processor on its own thread while the message thread is
    // about to tell the host of a change it made; that notice maps values into the
    // engine, which goes first.
    stopHostNotice();
}

bool CorvanelTemplateAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto in = layouts.getMainInputChannelSet();
    const auto out = layouts.getMainOutputChannelSet();
    // Input and output must match, and each must be mono or stereo; for example, mono in with
    // stereo out is refused.
    return in == out && (in == juce::AudioChannelSet::mono() || in == juce::AudioChannelSet::stereo());
}

juce::int32 CorvanelTemplateAudioProcessor::getAAXPluginIDForMainBusConfig (const juce::AudioChannelSet& mainInputLayout,
                                                                            const juce::AudioChannelSet& mainOutputLayout,
                                                                            bool idForAudioSuite) const
{
    const auto base = idForAudioSuite ? aax::audioSuiteIdBase : aax::nativeIdBase;
    // The position in this table is the ID offset: stereo-to-stereo gives base, mono-to-mono gives
    // base + 1, and any other layout falls through to base - 1.
    const std::pair<int, int> layoutPairs[] { { 2, 2 }, { 1, 1 } };

    for (size_t i = 0; i < std::size (layoutPairs); ++i)
        if (mainInputLayout.size() == layoutPairs[i].first && mainOutputLayout.size() == layoutPairs[i].second)
            return base + (juce::int32) i;

    return base - 1;
}

double CorvanelTemplateAudioProcessor::getTailLengthSeconds() const
{
    // Latency expressed in seconds; for example, 441 samples at 44100 Hz give 0.01 s.
    return engine.getLatencySamples() / getCurrentSampleRate();
}

juce::AudioProcessorEditor* CorvanelTemplateAudioProcessor::createEditor()
{
    // Without a registered factory, the host gets JUCE's generic editor.
    if (auto* factory = editorFactory.load())
        return factory (*this);

    return new juce::GenericAudioProcessorEditor (*this);
}

void CorvanelTemplateAudioProcessor::setEditorFactory (EditorFactory factory) noexcept
{
    editorFactory = factory;
}

//==============================================================================
void CorvanelTemplateAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    CorvanelAudioProcessor::prepareToPlay (sampleRate, maximumExpectedSamplesPerBlock);

    // Pending changes first, so the quality chosen below is the one that stays.
    {
        // The lock keeps the audio thread from applying changes while these are mapped. Each
        // parameter whose dsp change bit is set is mapped once, and its bit is cleared.
        const juce::ScopedLock sl (getCallbackLock());
        applyPriorityParameterChanges();

        for (int i = 0; i < productParameterCount; ++i)
            if (getStateController().testAndClearChangeFlags (i, ChangeBits::dsp))
                parameterChanged (i);
    }

    auto quality = getStateController().getIntValue (qualityIndex);

    // Offline rendering with the always-highest-quality setting gives the engine quality 1; the
    // stored parameter value is not touched.
    if (isNonRealtime() && isAlwaysHighestQuality())
        quality = 1;

    engine.setQuality (quality);
    // The quality is set before prepare. The latency is read from the prepared engine, and the
    // reset comes last.
    engine.prepare (sampleRate);
    reportLatency (engine.getLatencySamples());
    engine.reset();

    const auto input = getChannelLayoutOfBus (true, 0);

    // Layouts other than mono and stereo leave monoInput as it was.
    if (input == juce::AudioChannelSet::stereo())
        monoInput = false;
    else if (input == juce::AudioChannelSet::mono())
        monoInput = true;
}

//==============================================================================
void CorvanelTemplateAudioProcessor::processDoubleBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&, bool bypassed)
{
    const juce::ScopedNoDenormals noDenormals;

    lastBlockBypassed = bypassed;
    // Parameter changes reach the engine before any sample of this block, even when the block is
    // bypassed or empty.
    applyParameterChanges();

    const bool stereoInput = getChannelLayoutOfBus (true, 0) == juce::AudioChannelSet::stereo();
    // Anything but a stereo input bus counts as mono, so a two-channel buffer on a mono bus is
    // processed on its first channel only.
    monoInput = ! stereoInput;

    if (buffer.getNumChannels() < 1 || buffer.getNumSamples() == 0)
        return;

    auto* leftOut = buffer.getWritePointer (0);
    auto* rightOut = stereoInput && buffer.getNumChannels() > 1 ? buffer.getWritePointer (1) : nullptr;

    if (bypassed)
        processBypassed (leftOut, rightOut, buffer.getNumSamples());
    else
        processActive (leftOut, rightOut, buffer.getNumSamples());
}

void CorvanelTemplateAudioProcessor::processActive (double* leftOut, double* rightOut, int numSamples)
{
    constexpr int tick = 32;

    // The engine takes runs up to the next control-rate tick, which falls whenever the
    // count of samples still to come is a multiple of 32.
    for (int n = 0, remaining = numSamples; remaining > 0;)
    {
        // For example, 70 samples run as 6, 32, 32. The short run comes first so the remaining
        // count lands on multiples of 32, and controlRateUpdate follows every run, here three
        // times. No run exceeds 32, which processActiveRun's fixed arrays rely on.
        const auto run = remaining % tick == 0 ? tick : remaining % tick;
        processActiveRun (leftOut + n, rightOut != nullptr ? rightOut + n : nullptr, run);
        n += run;
        remaining -= run;
        controlRateUpdate();
    }
}

void CorvanelTemplateAudioProcessor::processActiveRun (double* left, double* right, int count)
{
    // The companion of the single-channel modes is scratch: its delayed values are not output.
    std::array<double, 32> first, second;
    // count is at most 32, the size of first and second, as processActive ensures.
    const auto n = (size_t) count;

    // Clean both channels before mid and side are formed from them.
    for (size_t i = 0; i < n; ++i)
        left[i] = sanitise (left[i]);

    // A channel without a partner is processed alone, with a zeroed companion.
    if (right == nullptr)
    {
        second.fill (0.0);
        engine.processMono (left, second.data(), count);
        return;
    }

    for (size_t i = 0; i < n; ++i)
        right[i] = sanitise (right[i]);

    const auto mode = channelMode.load (std::memory_order_relaxed);

    switch (mode)
    {
        case modeMono:
            second.fill (0.0);
            engine.processMono (left, second.data(), count);
            // Only the left input is processed, and the result is copied to the right, so the
            // right input is dropped.
            std::copy (left, left + n, right);
            break;

        case modeSum:
        case modeDiff:
        {
            for (size_t i = 0; i < n; ++i)
            {
                // Mid and side are formed at half scale, so m + s and m - s give back left and
                // right; for example, left 1 and right 0 give m 0.5 and s 0.5.
                first[i] = (left[i] + right[i]) * 0.5;
                second[i] = (left[i] - right[i]) * 0.5;
            }

            // Sum processes mid with side as its companion. Diff swaps them, so side is processed
            // and mid is carried alongside.
            mode == modeSum ? engine.processMono (first.data(), second.data(), count)
                : engine.processMono (second.data(), first.data(), count);

            for (size_t i = 0; i < n; ++i)
            {
                const auto m = first[i], s = second[i];
                left[i] = m + s;
                right[i] = m - s;
            }
            break;
        }

        case modeLeft:
            // The other channel travels as the companion buffer, and whatever the engine leaves
            // there is output as that channel.
            engine.processMono (left, right, count);
            break;

        case modeRight:
            engine.processMono (right, left, count);
            break;

        case modeStereo:
        default:
            engine.processStereo (left, right, count);
            break;
    }
}

void CorvanelTemplateAudioProcessor::processBypassed (double* leftOut, double* rightOut, int numSamples)
{
    const bool doubleRate = engine.usesDoubleRate();
    // Carries the companion from one sample to the next when there is no second channel, or in
    // Mono mode.
    double companion = 0.0;

    // Only the double-rate variant takes the stereo-pair flag; the single-rate call gets just the
    // two samples.
    auto exchange = [this, doubleRate] (double a, double b, bool stereoPair)
    {
        return doubleRate ? engine.bypassSampleDoubleRate (a, b, stereoPair) : engine.bypassSample (a, b);
    };

    for (int n = 0; n < numSamples; ++n)
    {
        const auto l = sanitise (leftOut[n]);

        if (rightOut == nullptr)
        {
            const auto [x, y] = exchange (l, companion, false);
            leftOut[n] = x;
            companion = y;
            continue;
        }

        const auto r = sanitise (rightOut[n]);
        // Mid and side are formed for every stereo sample, though only Sum and Diff use them.
        const auto m = (l + r) * 0.5, s = (l - r) * 0.5;

        switch (channelMode.load (std::memory_order_relaxed))
        {
            case modeMono:
            {
                const auto [x, y] = exchange (l, companion, false);
                leftOut[n] = rightOut[n] = x;
                companion = y;
                break;
            }

            case modeSum:
            {
                const auto [x, y] = exchange (m, s, false);
                leftOut[n] = x + y;
                rightOut[n] = x - y;
                break;
            }

            case modeDiff:
            {
                const auto [x, y] = exchange (s, m, false);
                leftOut[n] = x + y;
                // Diff runs side first, so x is side and y is mid; y - x restores the right
                // channel. For example, m 0.5 and s 0.2 give left 0.7 and right 0.3.
                rightOut[n] = y - x;
                break;
            }

            case modeLeft:
            {
                const auto [x, y] = exchange (l, r, false);
                leftOut[n] = x;
                rightOut[n] = y;
                break;
            }

            case modeRight:
            {
                // The pair goes in swapped and is swapped back on output, so each channel lands on
                // its own side.
                const auto [x, y] = exchange (r, l, false);
                leftOut[n] = y;
                rightOut[n] = x;
                break;
            }

            case modeStereo:
            default:
            {
                const auto [x, y] = exchange (l, r, true);
                leftOut[n] = x;
                rightOut[n] = y;
                break;
            }
        }
    }
}

//==============================================================================
void CorvanelTemplateAudioProcessor::parameterChanged (int index)
{
    const auto& p = getStateController().getParamManager().getAt (index);
    const auto& settings = engine.getSettings();

    switch (index)
    {
        case thresholdIndex:     engine.setThreshold (p.getValue()); break;
        case peakCrestIndex:     engine.setPeakCrest (p.getValue()); break;
        case softKneeIndex:      engine.setKnee (p.getValue()); break;
        // The engine gets both the slope derived from the ratio and the ratio itself.
        case ratioIndex:         engine.setRatio (ratioToSlope (p.getValue()), p.getValue()); break;
        case attackIndex:        engine.setAttack (p.getValue()); break;
        case releasePeakIndex:   engine.setReleasePeak (p.getValue()); break;
        case releaseRMSIndex:    engine.setReleaseRms (p.getValue()); break;
        case makeUpIndex:        engine.setMakeup (p.getProcessingValue()); break;
        // A dry mix at its lowest position is exactly 0, whatever processing value that position
        // would map to.
        case dryMixIndex:        engine.setDryMix (p.getNormalisedValue() == 0.0f ? 0.0 : p.getProcessingValue()); break;
        case dryWetIndex:        engine.setDryWet (p.getNormalisedValue()); break;
        case dryMixModeIndex:    engine.setDryMixMode (integerValue (p)); break;
        case outGainIndex:       engine.setOutGain (p.getProcessingValue()); break;
        // The frequency is rounded to float precision before widening, and the slope factor the
        // engine already holds is kept.
        case keyHPFrequencyIndex: engine.setKeyFilter ((double) (float) p.getValue(), settings.keySlopeFactor); break;

        case keyHPSlopeIndex:
        {
            constexpr double factors[] { dsp::SidechainFilter::flatSlope, dsp::SidechainFilter::slope3dB,
                                         dsp::SidechainFilter::slope6dB, dsp::SidechainFilter::slope12dB };
            const auto slope = integerValue (p);

            // Slope values outside 0 to 3 are ignored and leave the filter as it was; otherwise
            // the current frequency is kept with the new factor.
            if (juce::isPositiveAndBelow (slope, 4))
                engine.setKeyFilter (settings.keyFrequencyHz, factors[slope]);

            break;
        }

        case keyStereoDiffIndex: engine.setStereoDiff (p.getNormalisedValue()); break;
        case deltaIndex:         engine.setDelta (p.getBoolValue()); break;
        case bypassIndex:        engine.setBypass (p.getBoolValue()); break;
        case qualityIndex:       engine.setQuality (integerValue (p)); break;
        // Clamped to 0..5. Any value the processing switches do not list falls to their stereo
        // default.
        case modeIndex:          channelMode = juce::jlimit (0, 5, integerValue (p)); break;
        default:                 break;
    }
}

//==============================================================================
bool CorvanelTemplateAudioProcessor::captureData (int id)
{
    // Copies one value for the editor and reports whether anything was taken; id 6 is taken only
    // when the key filter reports a change.
    switch (id)
    {
        case 0: capturedValues[0] = monoInput ? 1.0 : 0.0; return true;
        case 1: capturedValues[1] = lastBlockBypassed ? 1.0 : 0.0; return true;
        case 2: capturedValues[2] = engine.getPeakGainMeter(); return true;
        case 3: capturedValues[3] = engine.getRmsGainMeter(); return true;
        case 4: capturedValues[4] = engine.getPeakLevelMeter(); return true;
        case 5: capturedValues[5] = engine.getRmsLevelMeter(); return true;

        case 6:
            // Only the coefficients are copied here; the curve is computed after the
            // lock is released, so the audio thread never waits for it.
            if (! engine.getKeyFilter().testAndClearChanged())
                return false;

            capturedKeyFilter = engine.getKeyFilter();
            capturedEngineRate = engine.getEngineRate();
            return true;

        default:
            return false;
    }
}

juce::var CorvanelTemplateAudioProcessor::getData (int id)
{
    // Ids 0 and 1 return booleans, 2 to 5 return numbers, 6 returns the filter curve, and anything
    // else returns an empty var.
    if (id == 0 || id == 1)
        return capturedValues[(size_t) id] != 0.0;

    if (juce::isPositiveAndBelow (id, 6))
        return capturedValues[(size_t) id];

    if (id != 6)
        return {};

    juce::Array<juce::var> curve;
    curve.ensureStorageAllocated ((int) dsp::keyFilterCurveFrequencies().size());

    for (auto f : dsp::keyFilterCurveFrequencies())
        curve.add (capturedKeyFilter.magnitudeAt (f / capturedEngineRate));

    return curve;
}

void CorvanelTemplateAudioProcessor::setData (int id, const juce::var&)
{
    // Marking the filter as changed makes the next capture of id 6 copy it again, so the curve is
    // sent even when no parameter moved.
    if (id == 0)
        engine.getKeyFilter().markChanged();
}

} // namespace quelmont
