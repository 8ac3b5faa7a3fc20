#pragma once

#include "DataInterface.h"
#include "HostNotice.h"
#include "ReaperBinding.h"
#include "params/GlobalParamList.h"
#include "params/StateController.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace quelmont
{

//==============================================================================
/**
    The processor base: owns the instance's state controller with the product's
    parameters and presets and the machine-wide settings, shows every parameter to the
    host through an adapter, gives each live instance a unique name, saves and
    restores the state, and carries the parameter road between host, editor and
    engine. In REAPER it also takes instance names and the transport state from the
    host. The product fills in the block processing, the engine mapping and the
    data its editor reads through the data channel.
*/
class CorvanelAudioProcessor : public juce::AudioProcessor,
                               public DataInterface,
                               public juce::VSTCallbackHandler
{
public:
    //==============================================================================
    /** What the host sees of one parameter; every call goes to the parameter at its index. */
    class CorvanelAudioProcessorParameter : public juce::AudioProcessorParameter
    {
    public:
        CorvanelAudioProcessorParameter (CorvanelAudioProcessor&, int indexInTable);

        float getValue() const override;
        /** The host's change: lock-free, since hosts call it on the audio thread. */
        void setValue (float newValue) override;
        float getDefaultValue() const override;
        juce::String getName (int maximumStringLength) const override;
        juce::String getLabel() const override;
        int getNumSteps() const override;
        bool isDiscrete() const override;
        bool isBoolean() const override;
        juce::String getText (float normalisedValue, int maximumStringLength) const override;
        /** Text that does not parse gives the current value. */
        float getValueForText (const juce::String& text) const override;
        bool isOrientationInverted() const override;
        bool isAutomatable() const override;
        bool isMetaParameter() const override;
        juce::String getCurrentValueAsText() const override;
        juce::StringArray getAllValueStrings() const override;

        int getIndex() const noexcept       { return index; }

    private:
        const params::Parameter& parameter() const;

        CorvanelAudioProcessor& processor;
        int index;
    };

    //==============================================================================
    static constexpr const char* productName = "NVQ Quelmont";
    static constexpr const char* versionString = "1.6.4";

    CorvanelAudioProcessor (std::unique_ptr<params::ParamManager>, const BusesProperties&);
    ~CorvanelAudioProcessor() override;

    //==== juce::AudioProcessor =================================================
    const juce::String getName() const override       { return productName; }
    bool acceptsMidi() const override                 { return false; }
    bool producesMidi() const override                { return false; }
    bool isMidiEffect() const override                { return false; }
    bool supportsDoublePrecisionProcessing() const override   { return true; }
    double getTailLengthSeconds() const override      { return 0.0; }
    bool hasEditor() const override                   { return true; }

    int getNumPrograms() override;
    int getCurrentProgram() override;
    /** Selects the preset; the host hears of its values only after its call returned. */
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    juce::AudioProcessorParameter* getBypassParameter() const override   { return bypassAdapter; }

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;

    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void processBlock (juce::AudioBuffer<double>&, juce::MidiBuffer&) override;
    void processBlockBypassed (juce::AudioBuffer<double>&, juce::MidiBuffer&) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    /** Restores the state. A VST3 host reads its values from the controller; other
        hosts hear of them only after their call returned. */
    void setStateInformation (const void* data, int sizeInBytes) override;
    /** The XML of a saved state's text, read as untrusted text; nothing for text that
        reader refuses. */
    static std::unique_ptr<juce::XmlElement> parseStateText (const char* text, int numBytes);
    /** JUCE's binary form of a state ("VC2!", the text's length, the text on one line
        after the XML declaration and a space, a zero byte), written by our own
        single-line writer, which takes any tree. */
    static void writeStateBlock (const juce::XmlElement& root, juce::MemoryBlock& destData);

    //==== VST2 host ============================================================
    /** No answers beyond JUCE's own. */
    juce::pointer_sized_int handleVstPluginCanDo (juce::int32 index, juce::pointer_sized_int value,
                                                  void* ptr, float opt) override;
    /** REAPER's vendor-specific requests: 8 asks whether a parameter has steps, 27 turns
        a text into a normalised position written back into the text; both are
        answered with 0xBEEF, anything else with 0. */
    juce::pointer_sized_int handleVstManufacturerSpecific (juce::int32 index, juce::pointer_sized_int value,
                                                           void* ptr, float opt) override;
    /** JUCE's VST2 entry hands over the host callback, which passes the effect record. */
    void handleVstHostCallbackAvailable (std::function<VstHostCallbackType>&& callback) override;
    /** Keeps a REAPER binding when the host is REAPER with a usable interface; in any
        other host it keeps nothing. Called once, before the host prepares the plug-in. */
    void handleRawVstHostCallback (ReaperBinding::HostCallback callback);
    bool hasReaperBinding() const noexcept                           { return reaper != nullptr; }

    //==== block processing =====================================================
    /** Converts a single-precision block into the prepared double buffer, in chunks
        no longer than the prepared block size, and back. */
    virtual void processBlockAsDouble (juce::AudioBuffer<float>&, juce::MidiBuffer&, bool bypassed);
    virtual void processDoubleBlock (juce::AudioBuffer<double>&, juce::MidiBuffer&, bool bypassed);
    /** Maps one parameter into the engine; callback lock held or audio thread. */
    virtual void parameterChanged (int index) = 0;

    //==== parameter road =======================================================
    void setParameterFromEditor (int index, float normalisedValue);
    void beginParameterGesture (int hostIndex);
    void endParameterGesture (int hostIndex);
    void notifyHostOfChangedParameters();
    void flushParameterChanges();
    /** Callback lock held. */
    void applyParameterChanges();
    void applyPriorityParameterChanges();
    void controlRateUpdate();

    /** Pending changes handled per block while the host plays. */
    int getChangeBudget() const;
    /** REAPER's transport when it can tell, else whether the processor is prepared. */
    bool isHostPlaying() const;

    //==== instance names =======================================================
    void setInstanceName (const juce::String& name, bool makeUnique);
    bool isInstanceNameFree (const juce::String& name) const;
    juce::String getInstanceName() const;
    bool isInstanceNameGenerated() const;

    //==== settings =============================================================
    /** Stores the choice in the settings and takes it; a choice that cannot be stored
        is not taken either (prepareToPlay reads it back from there). */
    juce::Result setAlwaysHighestQuality (bool shouldAlwaysUseHighestQuality);
    bool isAlwaysHighestQuality() const noexcept      { return alwaysHighestQuality; }

    params::StateController& getStateController() noexcept          { return controller; }
    params::GlobalParamList& getGlobalSettings() noexcept           { return globalSettings; }
    double getCurrentSampleRate() const noexcept                    { return currentSampleRate; }
    bool isPrepared() const noexcept                                { return prepared; }
    bool takeEditorWasOpen()                                        { return editorWasOpen.exchange (false); }
    /** The latency the host last took over; the editor's latency notice compares it
        with the reported one. */
    int getPendingLatency() const noexcept                          { return pendingLatency; }
    void setPendingLatency (int samples) noexcept                   { pendingLatency = samples; }
    bool takeLatencyChanged()                                       { return latencyChanged.exchange (false); }
    const juce::String& getVersionText() const noexcept             { return version; }
    /** Samples counted by the control-rate ticks since the last prepare. */
    int getControlRateCounter() const noexcept                      { return controlRateCounter; }
    CorvanelAudioProcessorParameter* getAdapter (int hostIndex) const;

protected:
    /** No host notice runs from now on, and one in progress is waited for. A notice
        maps values into the engine through parameterChanged, so the class that
        overrides it calls this first in its destructor. */
    void stopHostNotice();

    /** Reports the latency to the host, noting when it changed. */
    void reportLatency (int samples);

    /** The double-precision scratch buffer for single-precision blocks, sized here. */
    void prepareScratchBuffer (int maximumBlockSize);

private:
    //==============================================================================
    void hostSetValue (int index, float value);
    /** A VST3 host's call off the message thread: JUCE's wrapper hands the values
        told there to the host as output parameter changes of the next block. They
        stay marked for the notice, which hosts redraw from. */
    void queueChangedValuesForNextBlock();
    /** The notice after the host's call, on the message thread; returns what it left
        untold because the host called in meanwhile. */
    int tellHost (int changes);
    /** Tells the host of each value marked for it, in index order; stops, leaving the
        rest marked, where shouldStop says so. Whether it told them all. */
    bool tellMarkedValues (const std::function<bool()>& shouldStop);
    /** Tells the host the parameter's value without setting it; a value that changed
        meanwhile is marked to be told again. */
    void tellValue (int index);
    /** Unmarks every value marked for the host. */
    void forgetValuesToTell();
    void tryApplyParameterChanges();
    void readStartupSettings();
    /** In REAPER, names a generated instance after its take or track, once. */
    void updateInstanceNameFromHost();
    void restoreState (const juce::XmlElement&);

    params::StateController controller;
    params::GlobalParamList globalSettings;
    double currentSampleRate = 44100.0;
    CorvanelAudioProcessorParameter* bypassAdapter = nullptr;
    std::vector<CorvanelAudioProcessorParameter*> adapters;
    std::atomic<bool> prepared { false };
    std::atomic<bool> editorWasOpen { false };
    juce::String version { versionString };
    int controlRateCounter = 0;
    std::vector<int> priorityList;
    int pendingLatency = 0;
    std::atomic<bool> latencyChanged { false };
    bool alwaysHighestQuality = false;
    juce::String instanceName;
    bool nameIsGenerated = true;
    std::unique_ptr<juce::XmlElement> storedParamElement;
    juce::AudioBuffer<double> scratch;
    std::unique_ptr<ReaperBinding> reaper;
    // What the host hears of changes it made itself, after its call returned; last, so
    // it is gone (and no notice runs) before anything it reads.
    HostNotice hostNotice { [this] (int changes) { return tellHost (changes); } };

    friend class CorvanelAudioProcessorParameter;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CorvanelAudioProcessor)
};

} // namespace quelmont
