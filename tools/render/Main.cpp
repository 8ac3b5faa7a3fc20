// Renders a WAV file through a VST3 plug-in, loaded as a host loads it:
//
//   quelmont_render <plug-in.vst3> <input.wav> <output.wav> [parameter=value ...]
//
// A parameter is named by its id ("thresholdParam") or its display name
// ("Threshold", spaces and case ignored); the value is what a user would type into
// the host's field for it ("-20", "Peak", "Sum"). The output has the input's length,
// rate and channels, with the plug-in's latency taken out.

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace juce
{
    // JUCE's own Linux message loop step; its modal loops are switched off here.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{

// The host uses this both as the maximum block size given to the plug-in and as the chunk length
// of the processing loop; only the final chunk may be shorter.
constexpr int blockSize = 512;

/** Lets the messages the plug-in posted (its latency among them) reach the host. */
void pumpMessages()
{
    // Each of the five rounds drains everything queued and then sleeps 2 ms, so messages posted
    // from other threads during a pause are delivered in the next round.
    for (int round = 0; round < 5; ++round)
    {
        while (juce::dispatchNextMessageOnSystemQueue (true))
        {
        }

        juce::Thread::sleep (2);
    }
}

// Only spaces are removed before lower-casing, so "Input Gain" and "inputgain" match while tabs or
// underscores still count.
juce::String simplified (const juce::String& name)
{
    return name.removeCharacters (" ").toLowerCase();
}

/** The plug-in's saved state names its parameters' ids, in the host's order. */
juce::StringArray getParameterIds (juce::AudioPluginInstance& plugin)
{
    // Walks the host state as nested binary XML: the IComponent child holds base64 text that
    // decodes to a second XML block whose root attributes are taken as ids. If any step fails the
    // list stays empty, and parameters can then be found only by display name.
    juce::StringArray ids;
    juce::MemoryBlock hostState, component;
    plugin.getStateInformation (hostState);

    if (auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
        if (auto* child = xml->getChildByName ("IComponent"))
            if (component.fromBase64Encoding (child->getAllSubText()))
                if (auto state = juce::AudioProcessor::getXmlFromBinary (component.getData(), (int) component.getSize()))
                    for (int i = 0; i < state->getNumAttributes(); ++i)
                        ids.add (state->getAttributeName (i));

    return ids;
}

juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::StringArray& ids,
                                              const juce::String& key)
{
    const auto& params = plugin.getParameters();

    // The first match wins. Display names are compared loosely but ids exactly, and ids[i] is
    // paired with params[i] purely by index.
    for (int i = 0; i < params.size(); ++i)
        if (simplified (params[i]->getName (1024)) == simplified (key) || (i < ids.size() && ids[i] == key))
            return params[i];

    return nullptr;
}

bool applySettings (juce::AudioPluginInstance& plugin, const juce::StringArray& settings)
{
    const auto ids = getParameterIds (plugin);

    for (const auto& setting : settings)
    {
        const auto key = setting.upToFirstOccurrenceOf ("=", false, false).trim();
        const auto value = setting.fromFirstOccurrenceOf ("=", false, false).trim();
        // A setting without '=' is reported as unknown instead of being looked up.
        auto* parameter = setting.containsChar ('=') ? findParameter (plugin, ids, key) : nullptr;

        if (parameter == nullptr)
        {
            std::cerr << "unknown parameter setting: " << setting << "\nparameters:";

            for (int i = 0; i < plugin.getParameters().size(); ++i)
                std::cerr << "\n  " << plugin.getParameters()[i]->getName (1024)
                          << (i < ids.size() ? " (" + ids[i] + ")" : juce::String());

            std::cerr << std::endl;
            return false;
        }

        // The typed text is converted to the parameter's normalised value. The echo then prints
        // what the plug-in reports back, which shows how the text was interpreted.
        parameter->setValueNotifyingHost (parameter->getValueForText (value));
        std::cout << parameter->getName (1024) << ": " << parameter->getCurrentValueAsText() << std::endl;
    }

    return true;
}

std::unique_ptr<juce::AudioPluginInstance> loadPlugin (const juce::String& bundle, double sampleRate)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> descriptions;
    // Only the first description found in the bundle is instantiated.
    format.findAllTypesForFile (descriptions, bundle);

    if (descriptions.isEmpty())
    {
        std::cerr << "no VST3 plug-in in " << bundle << std::endl;
        return {};
    }

    juce::String error;
    auto plugin = format.createInstanceFromDescription (*descriptions[0], sampleRate, blockSize, error);

    if (plugin == nullptr)
        std::cerr << "cannot create the plug-in: " << error << std::endl;

    return plugin;
}

int render (const juce::StringArray& args)
{
    if (args.size() < 3)
    {
        std::cerr << "usage: quelmont_render <plug-in.vst3> <input.wav> <output.wav> [parameter=value ...]" << std::endl;
        return 2;
    }

    const juce::File inputFile (juce::File::getCurrentWorkingDirectory().getChildFile (args[1]));
    const juce::File outputFile (juce::File::getCurrentWorkingDirectory().getChildFile (args[2]));

    juce::WavAudioFormat wav;
    auto inputStream = inputFile.createInputStream();
    // The reader is created with ownership of the stream, hence release(); if no reader is made,
    // the input stream is not kept.
    std::unique_ptr<juce::AudioFormatReader> reader (inputStream != nullptr ? wav.createReaderFor (inputStream.release(), true)
                                                                            : nullptr);

    if (reader == nullptr)
    {
        std::cerr << "cannot read a WAV file from " << inputFile.getFullPathName() << std::endl;
        return 1;
    }

    const auto channels = (int) reader->numChannels;
    const auto length = (int) reader->lengthInSamples;

    if (channels != 1 && channels != 2)
    {
        std::cerr << "only mono and stereo files can be rendered" << std::endl;
        return 1;
    }

    auto plugin = loadPlugin (juce::File::getCurrentWorkingDirectory().getChildFile (args[0]).getFullPathName(),
                              reader->sampleRate);

    if (plugin == nullptr)
        return 1;

    // One channel set is used for both the input bus and the output bus, so a single buffer serves
    // as both and is processed in place.
    const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);

    if (! plugin->setBusesLayout (layout))
    {
        std::cerr << "the plug-in refuses " << set.getDescription() << std::endl;
        return 1;
    }

    // prepareToPlay and the message pump come before the settings and before getLatencySamples, so
    // the latency used is the one reported after the settings have been applied.
    plugin->setNonRealtime (true);
    plugin->prepareToPlay (reader->sampleRate, blockSize);
    pumpMessages();

    if (! applySettings (*plugin, juce::StringArray (args.begin() + 3, args.size() - 3)))
        return 2;

    // The input runs on through the latency, which is then cut from the front.
    const auto latency = plugin->getLatencySamples();
    // For example, a length of 1000 with a latency of 64 gives a buffer of 1064 samples; after the
    // read, the last 64 are still the zeros from clear().
    juce::AudioBuffer<float> buffer (channels, length + latency);
    buffer.clear();
    reader->read (&buffer, 0, length, 0, true, true);

    juce::MidiBuffer midi;

    for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
    {
        // Each block points into buffer's own memory, so the plug-in processes it in place; 1064
        // samples run as blocks of 512, 512 and 40.
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), channels, start,
                                        juce::jmin (blockSize, buffer.getNumSamples() - start));
        plugin->processBlock (block, midi);
    }

    plugin->releaseResources();

    // The old file is deleted first so that the new stream starts empty instead of writing after
    // existing data.
    outputFile.deleteFile();
    auto stream = outputFile.createOutputStream();
    // The output keeps the input's rate, channel count and bit depth.
    const auto bits = (int) reader->bitsPerSample;
    std::unique_ptr<juce::AudioFormatWriter> writer (stream != nullptr
        ? wav.createWriterFor (stream.get(), reader->sampleRate, (unsigned int) channels, bits, {}, 0)
        : nullptr);

    if (writer == nullptr)
    {
        std::cerr << "cannot write " << outputFile.getFullPathName() << std::endl;
        return 1;
    }

    // Releasing only after a writer exists means that on failure, stream still owns and frees the
    // stream.
    stream.release();   // the writer owns it now

    // Writing starts at sample latency for length samples; in the example above that is samples 64
    // to 1063, the same length as the input.
    if (! writer->writeFromAudioSampleBuffer (buffer, latency, length))
    {
        std::cerr << "writing " << outputFile.getFullPathName() << " failed" << std::endl;
        return 1;
    }

    std::cout << "rendered " << length << " samples (latency " << latency << ") to "
              << outputFile.getFullPathName() << std::endl;
    return 0;
}

} // namespace

int main (int argc, char** argv)
{
    // The GUI initialiser provides the message system that pumpMessages drains and that the loaded
    // plug-in posts to.
    const juce::ScopedJuceInitialiser_GUI juce;
    juce::StringArray args;

    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    return render (args);
}
