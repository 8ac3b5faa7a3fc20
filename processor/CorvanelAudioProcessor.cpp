/*
 * Connects a controller holding a ParamManager to a JUCE host: one adapter per parameter, presets
 * as programs, float blocks run through a double scratch buffer, and state saved as a
 * length-prefixed XML block. Values travel through per-parameter change bits. Host and editor
 * writes go into the controller. The dsp bits are consumed under the callback lock by
 * applyParameterChanges, applyPriorityParameterChanges and controlRateUpdate, and the host bits
 * are reported back through the adapters by tellMarkedValues. Instance names are kept distinct
 * through a process-wide registry and its lock, and REAPER's vendor requests get step and
 * text-to-position answers.
 */
#include "CorvanelAudioProcessor.h"

#include "AaxOptions.h"
#include "InstanceRegistry.h"
#include "StateText.h"
#include "params/NumberText.h"
#include "params/SafeXml.h"
#include "params/SingleLineXml.h"

#include <charconv>
#include <cstring>

namespace quelmont
{

namespace
{
    // controlRateUpdate advances its counter by this much, and getChangeBudget divides the block
    // size by it; a 512-sample block gives a budget of 16 changes.
    constexpr int controlRateInterval = 32;

    // REAPER's vendor-specific requests and its answer to say one was handled.
    constexpr juce::int32 reaperHasSteps = 8, reaperTextToPosition = 27;
    constexpr juce::pointer_sized_int reaperHandled = 0xBEEF;
    // Request 27 texts, terminating zero included.
    constexpr size_t reaperTextCapacity = 256;
}

//==============================================================================
CorvanelAudioProcessor::CorvanelAudioProcessor (std::unique_ptr<params::ParamManager> manager,
                                                const BusesProperties& buses)
    : AudioProcessor (buses),
      DataInterface (getCallbackLock()),
      controller (std::move (manager), juce::String (productName) + ".conf")
{
    globalSettings.setFileName ("global.conf");

    auto& pm = controller.getParamManager();

    // Adapter i always stands for manager parameter i, so getAdapter, tellValue and the change
    // flags share one index.
    for (int i = 0; i < pm.size(); ++i)
    {
        auto adapter = std::make_unique<CorvanelAudioProcessorParameter> (*this, i);
        const auto flags = pm.getAt (i).getFlags();

        // With more than one hostBypass parameter, the last one found is the one kept.
        if ((flags & params::ParameterFlags::hostBypass) != 0)
            bypassAdapter = adapter.get();

        // Meta parameters are listed here so that applyPriorityParameterChanges handles them ahead
        // of every other change.
        if ((flags & params::ParameterFlags::meta) != 0)
            priorityList.push_back (i);

        // The raw pointer stays valid after release because addParameter hands ownership to the
        // AudioProcessor for its lifetime.
        adapters.push_back (adapter.get());
        addParameter (adapter.release());
    }

    readStartupSettings();

    // Sized for the default block now, so a block that arrives before prepareToPlay
    // still has a buffer to go through.
    prepareScratchBuffer (512);

    // Naming and registering happen under one lock, so two instances created at the
    // same time never pick the same name.
    auto& registry = InstanceRegistry::getInstance();
    // juce::CriticalSection is re-entrant, so setInstanceName can take this same lock again
    // inside.
    const juce::ScopedLock sl (registry.getLock());
    // An empty name with makeUnique gives the first free "productName (n)", n counting from 1, and
    // marks the name as generated.
    setInstanceName ({}, true);
    registry.add (this);
}

CorvanelAudioProcessor::~CorvanelAudioProcessor()
{
    auto& registry = InstanceRegistry::getInstance();
    const juce::ScopedLock sl (registry.getLock());

    // The last-instance releases run under the registry lock, which the constructor also holds
    // while registering.
    if (registry.remove (this))
    {
        registry.runLastInstanceReleases();
        params::releaseSettingsDocument();
    }
}

void CorvanelAudioProcessor::readStartupSettings()
{
    juce::String value;

    // A missing or empty setting is written back as "no" and leaves the member at its initial
    // value; otherwise only the exact text "yes" turns it on.
    if (! controller.readSetting ("rendering", "always_highest_quality", value) || value.isEmpty())
        controller.writeSetting ("rendering", "always_highest_quality", "no");
    else
        alwaysHighestQuality = value == "yes";

    const std::pair<const char*, std::atomic<bool>*> options[] {
        { "AAX_stepped_force_old_behavior", &AaxOptions::steppedForceOldBehavior },
        { "AAX_useLegacyPluginID", &AaxOptions::useLegacyPluginId } };

    // Both options are process-wide, so each processor constructed reads them again. A value
    // counts as on when its leading number truncates to non-zero: "1.5" is on, "0.7" and
    // non-numeric text are off. A missing key is written as "0" and leaves the option as it was.
    for (auto [key, option] : options)
    {
        double number = 0.0;

        if (controller.readSetting ("on_load", key, value))
            *option = params::readLeadingNumber (value, number) && std::trunc (number) != 0.0;
        else
            controller.writeSetting ("on_load", key, "0");
    }
}

//==============================================================================
int CorvanelAudioProcessor::getNumPrograms()
{
    const juce::ScopedLock sl (controller.getLock());
    // At least one program is reported, even when there are no presets.
    return juce::jmax (1, controller.getParamManager().getNumPresets());
}

int CorvanelAudioProcessor::getCurrentProgram()
{
    const juce::ScopedLock sl (controller.getLock());
    return controller.getParamManager().currentPreset;
}

void CorvanelAudioProcessor::setCurrentProgram (int index)
{
    const HostNotice::HostCall call (hostNotice);

    // An index out of range selects nothing, but pending changes are still applied and the host is
    // still notified.
    if (juce::isPositiveAndBelow (index, getNumPrograms()))
        controller.selectPresetIfUsable (index);

    tryApplyParameterChanges();

    // Off the message thread under VST3, each host-flagged value is told at once without its flag
    // being cleared, so the later notice tells it again.
    if (wrapperType == wrapperType_VST3 && ! juce::MessageManager::existsAndIsCurrentThread())
        queueChangedValuesForNextBlock();

    hostNotice.request (HostNotice::valuesChanged | HostNotice::programChanged);
}

void CorvanelAudioProcessor::queueChangedValuesForNextBlock()
{
    auto& pm = controller.getParamManager();

    for (int i = 0; i < pm.size(); ++i)
        if (pm.getAt (i).hasChangeFlags (params::ChangeBits::host))
            tellValue (i);
}

int CorvanelAudioProcessor::tellHost (int changes)
{
    // Returning the changes unchanged, program change included, means nothing was finished. That
    // happens when telling values stopped because a host call was in progress; returning 0 means
    // everything was done.
    if ((changes & HostNotice::valuesChanged) != 0
         && ! tellMarkedValues ([this] { return hostNotice.isHostCalling(); }))
        return changes;

    if ((changes & HostNotice::programChanged) != 0)
        updateHostDisplay (ChangeDetails().withProgramChanged (true));

    return 0;
}

void CorvanelAudioProcessor::stopHostNotice()
{
    hostNotice.stop();
}

const juce::String CorvanelAudioProcessor::getProgramName (int index)
{
    return controller.getPresetName (index);
}

void CorvanelAudioProcessor::changeProgramName (int index, const juce::String& newName)
{
    controller.renamePreset (index, newName);
}

CorvanelAudioProcessor::CorvanelAudioProcessorParameter* CorvanelAudioProcessor::getAdapter (int hostIndex) const
{
    // Returns nullptr for any index outside the adapters, so callers only have to check for null.
    return juce::isPositiveAndBelow (hostIndex, (int) adapters.size()) ? adapters[(size_t) hostIndex] : nullptr;
}

//==============================================================================
void CorvanelAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    updateInstanceNameFromHost();
    // While prepared is false, isHostPlaying reports stopped unless REAPER can tell, and
    // getChangeBudget then allows every change at once.
    prepared = false;
    currentSampleRate = sampleRate;
    controller.setSampleRate (sampleRate);
    editorWasOpen = getActiveEditor() != nullptr;

    juce::String value;
    // Read again on each prepare so the settings file's current value is used; here a missing
    // setting means off.
    alwaysHighestQuality = controller.readSetting ("rendering", "always_highest_quality", value) && value == "yes";

    prepareScratchBuffer (maximumExpectedSamplesPerBlock);
    controlRateCounter = 0;
    prepared = true;
}

void CorvanelAudioProcessor::releaseResources()
{
    // After release, as during prepare, the change budget is unlimited unless REAPER reports
    // running audio.
    prepared = false;
    pendingLatency = getLatencySamples();
    latencyChanged = false;
}

void CorvanelAudioProcessor::prepareScratchBuffer (int maximumBlockSize)
{
    // Every size is at least one channel and one sample, so chunkLength in processBlockAsDouble is
    // never zero and its loop always advances.
    const auto channels = juce::jmax (getTotalNumInputChannels(), getTotalNumOutputChannels(), 1);
    scratch.setSize (channels, juce::jmax (1, maximumBlockSize), false, true, false);
}

void CorvanelAudioProcessor::reportLatency (int samples)
{
    // The flag is only raised when the latency really changes; equal reports do nothing.
    if (samples != getLatencySamples())
    {
        setLatencySamples (samples);
        latencyChanged = true;
    }
}

//==============================================================================
void CorvanelAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // Float blocks are converted to double and go through the same processDoubleBlock as double
    // blocks.
    processBlockAsDouble (buffer, midi, false);
}

void CorvanelAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    processBlockAsDouble (buffer, midi, true);
}

void CorvanelAudioProcessor::processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi)
{
    processDoubleBlock (buffer, midi, false);
}

void CorvanelAudioProcessor::processBlockBypassed (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi)
{
    processDoubleBlock (buffer, midi, true);
}

void CorvanelAudioProcessor::processBlockAsDouble (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, bool bypassed)
{
    const auto inputs = getTotalNumInputChannels();
    const auto outputs = getTotalNumOutputChannels();
    // Channels beyond the scratch buffer's count are neither read nor written.
    const auto channels = juce::jmin (juce::jmax (inputs, outputs), scratch.getNumChannels());
    const auto numSamples = buffer.getNumSamples();
    const auto chunkLength = scratch.getNumSamples();

    // No allocation here: the double buffer was sized in prepareToPlay, and longer
    // blocks than announced go through it in pieces.
    for (int start = 0; start < numSamples; start += chunkLength)
    {
        // With a 512-sample scratch buffer, a 1000-sample block is processed as 512 and then 488
        // samples.
        const auto length = juce::jmin (chunkLength, numSamples - start);
        // This buffer refers to the scratch memory instead of allocating its own.
        juce::AudioBuffer<double> block (scratch.getArrayOfWritePointers(), channels, length);

        for (int ch = 0; ch < channels; ++ch)
        {
            auto* dest = block.getWritePointer (ch);

            // Output-only channels, and channels the incoming buffer lacks, are processed as
            // silence.
            if (ch < inputs && ch < buffer.getNumChannels())
                for (int n = 0; n < length; ++n)
                    dest[n] = (double) buffer.getReadPointer (ch)[start + n];
            else
                juce::FloatVectorOperations::clear (dest, length);
        }

        processDoubleBlock (block, midi, bypassed);

        // Only channels that are outputs and exist in the buffer are written back; any other float
        // channels keep their contents.
        for (int ch = 0; ch < juce::jmin (outputs, channels, buffer.getNumChannels()); ++ch)
            for (int n = 0; n < length; ++n)
                buffer.getWritePointer (ch)[start + n] = (float) block.getReadPointer (ch)[n];
    }

    // A block without samples still takes the pending parameter changes.
    if (numSamples == 0)
    {
        juce::AudioBuffer<double> empty (scratch.getArrayOfWritePointers(), channels, 0);
        processDoubleBlock (empty, midi, bypassed);
    }
}

// Leaves the block untouched. Through processBlockAsDouble, this copies each input channel to the
// matching output and zeroes output-only channels.
void CorvanelAudioProcessor::processDoubleBlock (juce::AudioBuffer<double>&, juce::MidiBuffer&, bool)
{
}

//==============================================================================
void CorvanelAudioProcessor::hostSetValue (int index, float value)
{
    const HostNotice::HostValueChange change (hostNotice);
    controller.setParameterFromHost (index, value);
    tryApplyParameterChanges();
}

void CorvanelAudioProcessor::tryApplyParameterChanges()
{
    // When the audio thread holds the callback lock, nothing is applied now; the dsp flags stay
    // set for a later applyParameterChanges.
    const juce::ScopedTryLock stl (getCallbackLock());

    if (stl.isLocked())
        applyParameterChanges();
}

void CorvanelAudioProcessor::setParameterFromEditor (int index, float normalisedValue)
{
    controller.setParameterNormalised (index, normalisedValue);
    tryApplyParameterChanges();

    if (auto* adapter = getAdapter (index))
        adapter->setValueNotifyingHost (normalisedValue);

    // The host heard this value through setValueNotifyingHost, so any host flag left for it is
    // cleared so it is not told a second time.
    controller.testAndClearChangeFlags (index, params::ChangeBits::host);
}

void CorvanelAudioProcessor::beginParameterGesture (int hostIndex)
{
    if (auto* adapter = getAdapter (hostIndex))
        adapter->beginChangeGesture();
}

void CorvanelAudioProcessor::endParameterGesture (int hostIndex)
{
    if (auto* adapter = getAdapter (hostIndex))
        adapter->endChangeGesture();
}

void CorvanelAudioProcessor::notifyHostOfChangedParameters()
{
    tellMarkedValues ([] { return false; });
}

bool CorvanelAudioProcessor::tellMarkedValues (const std::function<bool()>& shouldStop)
{
    {
        const juce::ScopedLock sl (getCallbackLock());
        // Unlike tryApplyParameterChanges, this waits for the callback lock, so meta parameters
        // are applied before any value is told.
        applyPriorityParameterChanges();
    }

    auto& pm = controller.getParamManager();

    for (int i = 0; i < pm.size(); ++i)
    {
        // When the check says stop, the remaining host flags stay set, and false tells the caller
        // that not every value went out.
        if (shouldStop())
            return false;

        if (pm.testAndClearChangeFlags (i, params::ChangeBits::host))
            tellValue (i);
    }

    return true;
}

void CorvanelAudioProcessor::tellValue (int index)
{
    auto* adapter = getAdapter (index);

    if (adapter == nullptr)
        return;

    // Told, not set again: a host call may set a newer value meanwhile, which setting
    // this one would undo.
    const auto value = adapter->getValue();
    adapter->sendValueChangedMessageToListeners (value);

    // The host may have heard this value after a newer one: it hears the newer one too.
    if (adapter->getValue() != value)
    {
        controller.getParamManager().getAt (index).setChangeFlags (params::ChangeBits::host);
        hostNotice.request (HostNotice::valuesChanged);
    }
}

void CorvanelAudioProcessor::flushParameterChanges()
{
    tryApplyParameterChanges();
    updateHostDisplay();
}

void CorvanelAudioProcessor::applyPriorityParameterChanges()
{
    // Priority parameters are handled in list order and are not counted against the change budget.
    for (auto index : priorityList)
        if (controller.testAndClearChangeFlags (index, params::ChangeBits::dsp))
            parameterChanged (index);
}

int CorvanelAudioProcessor::getChangeBudget() const
{
    // A 512-sample block gives 16. A block under 32 samples, or a stopped host, gives every
    // parameter, so nothing waits.
    const auto budget = getBlockSize() / controlRateInterval;
    const auto count = controller.getParamManager().size();
    return budget == 0 || ! isHostPlaying() ? count : budget;
}

bool CorvanelAudioProcessor::isHostPlaying() const
{
    // REAPER's own answer wins when it has one; otherwise a prepared processor counts as playing.
    if (reaper != nullptr && reaper->canTellWhetherAudioRuns())
        return reaper->isAudioRunning();

    return prepared;
}

void CorvanelAudioProcessor::applyParameterChanges()
{
    applyPriorityParameterChanges();

    const auto budget = getChangeBudget();
    const auto count = controller.getParamManager().size();
    int handled = 0;

    // Up to three sweeps pick up flags raised again for indices that a sweep had already passed.
    for (int sweep = 0; sweep < 3; ++sweep)
    {
        int handledThisSweep = 0;

        // Lower indices go first; with a budget of 16 and 40 flagged parameters, 24 stay flagged
        // for later.
        for (int i = 0; i < count && handled < budget; ++i)
        {
            if (controller.testAndClearChangeFlags (i, params::ChangeBits::dsp))
            {
                parameterChanged (i);
                ++handled;
                ++handledThisSweep;
            }
        }

        // Stops when a sweep found nothing or the budget is used up.
        if (handledThisSweep == 0 || handled >= budget)
            break;
    }
}

void CorvanelAudioProcessor::controlRateUpdate()
{
    applyPriorityParameterChanges();

    controlRateCounter += controlRateInterval;

    // The counter restarts at zero past one billion, so it never overflows an int.
    if (controlRateCounter > 1000000000)
        controlRateCounter = 0;

    const auto count = controller.getParamManager().size();

    if (count < 1)
        return;

    // Checks one parameter per update, round robin; with 10 parameters, counters 32, 64 and 320
    // check indices 1, 2 and 0.
    const auto index = (controlRateCounter / controlRateInterval) % count;

    if (controller.testAndClearChangeFlags (index, params::ChangeBits::dsp))
        parameterChanged (index);
}

//==============================================================================
void CorvanelAudioProcessor::setInstanceName (const juce::String& name, bool makeUnique)
{
    auto& registry = InstanceRegistry::getInstance();
    const juce::ScopedLock sl (registry.getLock());

    if (makeUnique)
    {
        const auto base = name.isEmpty() ? juce::String (productName) : name;

        // If "base (1)" up to "base (999)" are all taken, the name and its generated mark stay as
        // they were.
        for (int i = 1; i <= 999; ++i)
        {
            const auto candidate = base + " (" + juce::String (i) + ")";

            if (! registry.isNameTaken (candidate, this))
            {
                instanceName = candidate;
                // Only a name built from productName counts as generated; a base passed in does
                // not.
                nameIsGenerated = name.isEmpty();
                return;
            }
        }

        return;
    }

    // Without makeUnique the name is taken exactly as given when it is free; a taken name with no
    // space or no final digit changes nothing.
    if (! registry.isNameTaken (name, this))
    {
        instanceName = name;
        nameIsGenerated = false;
        return;
    }

    // A taken "Bus 2" becomes the first free "Bus (n)".
    if (name.containsChar (' ') && juce::CharacterFunctions::isDigit (name.getLastCharacter()))
        setInstanceName (name.upToLastOccurrenceOf (" ", false, false), true);
}

bool CorvanelAudioProcessor::isInstanceNameFree (const juce::String& name) const
{
    return ! InstanceRegistry::getInstance().isNameTaken (name, nullptr);
}

juce::String CorvanelAudioProcessor::getInstanceName() const
{
    // The name is written under this lock by setInstanceName, which can run on another thread.
    const juce::ScopedLock sl (InstanceRegistry::getInstance().getLock());
    return instanceName;
}

bool CorvanelAudioProcessor::isInstanceNameGenerated() const
{
    const juce::ScopedLock sl (InstanceRegistry::getInstance().getLock());
    return nameIsGenerated;
}

juce::Result CorvanelAudioProcessor::setAlwaysHighestQuality (bool shouldAlwaysUseHighestQuality)
{
    const auto written = controller.writeSetting ("rendering", "always_highest_quality",
                                                  shouldAlwaysUseHighestQuality ? "yes" : "no");

    // The member changes only once the setting has been written, so it always matches the stored
    // setting.
    if (written.wasOk())
        alwaysHighestQuality = shouldAlwaysUseHighestQuality;

    return written;
}

void CorvanelAudioProcessor::updateInstanceNameFromHost()
{
    // Only a generated name follows the host, and only with REAPER. Once renamed, the name is no
    // longer generated, so later calls leave it alone.
    if (reaper == nullptr || ! isInstanceNameGenerated())
        return;

    // The take name is preferred; the track name is used only when there is no take name.
    auto hostName = reaper->getTakeName();

    if (hostName.isEmpty())
        hostName = reaper->getTrackName();

    // A track named Drums gives productName followed by "Drums" in quotes and " (1)", or the next
    // free number.
    if (hostName.isNotEmpty())
        setInstanceName (juce::String (productName) + " \"" + hostName + "\"", true);
}

//==============================================================================
juce::pointer_sized_int CorvanelAudioProcessor::handleVstPluginCanDo (juce::int32, juce::pointer_sized_int, void*, float)
{
    return 0;
}

juce::pointer_sized_int CorvanelAudioProcessor::handleVstManufacturerSpecific (juce::int32 index,
                                                                               juce::pointer_sized_int value,
                                                                               void* ptr, float)
{
    // For both REAPER requests, value carries the parameter index; an index out of range gives no
    // adapter.
    const auto* adapter = juce::isPositiveAndBelow (value, (juce::pointer_sized_int) adapters.size())
                              ? adapters[(size_t) value] : nullptr;

    // Answers whether the parameter has steps; 0 means unhandled.
    if (index == reaperHasSteps)
        return adapter != nullptr && adapter->getNumSteps() >= 1 ? reaperHandled : 0;

    if (index != reaperTextToPosition || ptr == nullptr)
        return 0;

    auto* text = static_cast<char*> (ptr);
    // Reading stops at the buffer's capacity even when the text has no terminating zero.
    const auto input = juce::String::fromUTF8 (text, (int) ::strnlen (text, reaperTextCapacity));
    float position = 0.0f;

    if (adapter == nullptr || ! controller.getNormalisedForText (adapter->getIndex(), input, position))
    {
        // Text that cannot be read, or an unknown index, yields an empty string, still reported as
        // handled.
        text[0] = 0;
        return reaperHandled;
    }

    // As "%f" gives it, but with a decimal point whatever the process locale.
    char formatted[reaperTextCapacity] = {};
    // One byte is kept back for the terminator; 0.25 is written as "0.250000".
    const auto result = std::to_chars (formatted, formatted + reaperTextCapacity - 1, (double) position,
                                       std::chars_format::fixed, 6);
    *result.ptr = 0;
    // Copies the digits and their terminator back into REAPER's buffer.
    std::memcpy (text, formatted, (size_t) (result.ptr - formatted) + 1);
    return reaperHandled;
}

void CorvanelAudioProcessor::handleVstHostCallbackAvailable (std::function<VstHostCallbackType>&& callback)
{
    handleRawVstHostCallback (std::move (callback));
}

void CorvanelAudioProcessor::handleRawVstHostCallback (ReaperBinding::HostCallback callback)
{
    // Replaces any earlier binding; reaper stays null until the host hands over a callback.
    reaper = ReaperBinding::create (std::move (callback));
}

//==============================================================================
void CorvanelAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    updateInstanceNameFromHost();

    juce::XmlElement root (stateTag);
    controller.getState (root);

    root.createNewChildElement ("info")->setAttribute ("version", version);

    // Attributes saved from the last restored state are carried over, with the instance name then
    // overwritten by the current one.
    auto* param = storedParamElement != nullptr ? new juce::XmlElement (*storedParamElement)
                                                : new juce::XmlElement ("param");
    // addChildElement takes ownership of the new element, so it is freed along with root.
    root.addChildElement (param);
    param->setAttribute ("instance", getInstanceName());

    writeStateBlock (root, destData);
}

void CorvanelAudioProcessor::writeStateBlock (const juce::XmlElement& root, juce::MemoryBlock& destData)
{
    // JUCE's binary form, written with our own single-line writer.
    destData.reset();

    {
        // The stream is destroyed at the closing brace, which sets destData's size to the bytes
        // written; the size read below depends on that.
        juce::MemoryOutputStream out (destData, false);
        out.write ("VC2!", 4);
        // A placeholder for the length field, which is filled in after the text has been written.
        out.writeInt (0);
        params::writeSingleLineXml (out, root, true);
        out.writeByte (0);
    }

    // The length counts only the XML text: a 100-byte text gives a 109-byte block, which minus 4
    // magic bytes, 4 length bytes and the final zero gives 100. It is stored little-endian, as
    // setStateInformation reads it.
    const auto length = juce::ByteOrder::swapIfBigEndian ((juce::uint32) (destData.getSize() - 9));
    destData.copyFrom (&length, 4, sizeof (length));
}

void CorvanelAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const HostNotice::HostCall call (hostNotice);
    updateInstanceNameFromHost();

    std::unique_ptr<juce::XmlElement> root;
    const auto* bytes = static_cast<const juce::uint8*> (data);

    // Data that is null, 8 bytes or shorter, or has another header is never parsed and leads to
    // the factory state below.
    if (data != nullptr && sizeInBytes > 8 && bytes[0] == 'V' && bytes[1] == 'C' && bytes[2] == '2' && bytes[3] == '!')
    {
        const auto length = (juce::uint32) juce::ByteOrder::littleEndianInt (bytes + 4);

        // A zero length or one with the top bit set is rejected. A length of 100 in a 60-byte
        // block reads the 52 bytes present.
        if (length != 0 && length < 0x80000000u)
        {
            // A truncated block is read from the bytes that are there.
            const auto available = (int) juce::jmin ((juce::int64) length, (juce::int64) sizeInBytes - 8);
            root = parseStateText (reinterpret_cast<const char*> (bytes + 8), available);
        }
    }

    // The tag is compared ignoring case; an unparsable or foreign root resets the controller to
    // its factory state.
    if (root != nullptr && root->getTagName().equalsIgnoreCase (stateTag))
        restoreState (*root);
    else
        controller.resetToFactoryState();

    // The engine takes the values now unless the audio thread is inside a block, and
    // then at the start of the next one.
    tryApplyParameterChanges();

    // A VST3 host reads the state's values from the controller, to which it hands the
    // state next, and hears of them through the controller's restart: sent back as
    // edits they would count as the user's.
    if (wrapperType == wrapperType_VST3)
        forgetValuesToTell();
    else
        hostNotice.request (HostNotice::valuesChanged);
}

void CorvanelAudioProcessor::forgetValuesToTell()
{
    auto& pm = controller.getParamManager();

    for (int i = 0; i < pm.size(); ++i)
        pm.testAndClearChangeFlags (i, params::ChangeBits::host);
}

std::unique_ptr<juce::XmlElement> CorvanelAudioProcessor::parseStateText (const char* text, int numBytes)
{
    // A non-positive byte count yields nullptr without parsing.
    return numBytes > 0 ? params::parseUntrustedXml (text, (size_t) numBytes) : nullptr;
}

void CorvanelAudioProcessor::restoreState (const juce::XmlElement& root)
{
    // The controller takes the values first; the param and info children are read afterwards.
    controller.setState (root);

    const juce::XmlElement* param = nullptr;
    const juce::XmlElement* info = nullptr;

    // Only the first param and the first info child are used; later duplicates are ignored.
    for (auto* child : root.getChildIterator())
    {
        if (param == nullptr && child->getTagName().equalsIgnoreCase ("param"))
            param = child;
        else if (info == nullptr && child->getTagName().equalsIgnoreCase ("info"))
            info = child;
    }

    if (param != nullptr)
    {
        // Only the attributes are kept: the element has no content of its own.
        storedParamElement = std::make_unique<juce::XmlElement> (param->getTagName());

        for (int i = 0; i < param->getNumAttributes(); ++i)
            storedParamElement->setAttribute (param->getAttributeName (i), param->getAttributeValue (i));

        // The saved name is applied as given; if it is taken and ends in " digit", the first free
        // "base (n)" is used instead.
        if (param->hasAttribute ("instance") && param->getStringAttribute ("instance") != getInstanceName())
            setInstanceName (param->getStringAttribute ("instance"), false);
    }

    // A state without an info element leaves the version empty, and getStateInformation then saves
    // it empty.
    version = info != nullptr ? info->getStringAttribute ("version") : juce::String();
}

} // namespace quelmont
