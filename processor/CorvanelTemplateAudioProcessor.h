#pragma once

#include "CorvanelAudioProcessor.h"
#include "dsp/CompressorEngine.h"

namespace quelmont
{

//==============================================================================
/**
    The product processor: the compressor's buses, its 21 parameters with presets and
    value stops, its engine, the block loop over the six channel modes and the
    mapping of every parameter into the engine.
*/
class CorvanelTemplateAudioProcessor : public CorvanelAudioProcessor
{
public:
    enum ChannelMode { modeMono = 0, modeStereo, modeSum, modeDiff, modeLeft, modeRight };

    CorvanelTemplateAudioProcessor();
    ~CorvanelTemplateAudioProcessor() override;

    //==============================================================================
    bool isBusesLayoutSupported (const BusesLayout&) const override;
    /** 'jcaa' ('jyaa' for AudioSuite) plus the index of the layout pair: stereo 0,
        mono 1; one less than the base for any other pair. */
    juce::int32 getAAXPluginIDForMainBusConfig (const juce::AudioChannelSet& mainInputLayout,
                                                const juce::AudioChannelSet& mainOutputLayout,
                                                bool idForAudioSuite) const override;
    double getTailLengthSeconds() const override;
    /** The product's editor from the factory, else JUCE's generic editor. */
    juce::AudioProcessorEditor* createEditor() override;

    /** Makes the product's editor. The editor lies in a layer above the processor, so
        the plug-in's entry hands the processor this factory. */
    using EditorFactory = juce::AudioProcessorEditor* (*) (CorvanelTemplateAudioProcessor&);
    static void setEditorFactory (EditorFactory) noexcept;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void processDoubleBlock (juce::AudioBuffer<double>&, juce::MidiBuffer&, bool bypassed) override;
    void parameterChanged (int index) override;

    //==== data channel =========================================================
    /** Ids: 0 mono input, 1 bypassed, 2 to 5 the meters in dB (peak gain, RMS gain,
        peak level, RMS level), 6 the key filter's 90-point magnitude response, only
        after the filter changed or a fresh curve was asked for. */
    bool captureData (int id) override;
    juce::var getData (int id) override;
    /** Control id 0 asks for a fresh curve. */
    void setData (int id, const juce::var& value) override;

    //==============================================================================
    bool isMonoInput() const noexcept                { return monoInput; }
    bool wasLastBlockBypassed() const noexcept       { return lastBlockBypassed; }
    int getChannelMode() const noexcept              { return channelMode; }

    /** The engine; read it only on the audio thread or under the callback lock. */
    const dsp::CompressorEngine& getEngine() const noexcept   { return engine; }

private:
    void processActive (double* leftOut, double* rightOut, int numSamples);
    void processActiveRun (double* left, double* right, int count);
    void processBypassed (double* leftOut, double* rightOut, int numSamples);

    dsp::CompressorEngine engine;
    std::atomic<bool> monoInput { false }, lastBlockBypassed { false };

    // What the data channel captured under the callback lock, built into values after it.
    std::array<double, 6> capturedValues {};
    dsp::SidechainFilter capturedKeyFilter;
    double capturedEngineRate = 88200.0;
    std::atomic<int> channelMode { modeStereo };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CorvanelTemplateAudioProcessor)
};

} // namespace quelmont
