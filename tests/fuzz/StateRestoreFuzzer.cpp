#include "StateInvariants.h"

#include <cstdio>
#include <cstdlib>

// Restores whatever bytes come in, as a host would hand over a saved state, and as
// plain XML straight to the state controller, then undoes, redoes and saves.

namespace
{
    /** One instance for the whole run: building one per input costs more than the
        restore itself. Each input starts from the state a fresh instance saves, which
        covers everything the restore can change. */
    struct Instance
    {
        Instance()
        {
            processor.getStateInformation (freshState);
            const juce::ScopedLock sl (processor.getStateController().getLock());
            processor.getStateController().getState (freshXml);
        }

        quelmont::CorvanelTemplateAudioProcessor processor;
        juce::MemoryBlock freshState;
        juce::XmlElement freshXml { "NVQQuelmont" };
    };

    /** Made on first use, after the settings path is set. Being a local static, it is
        destroyed before the instance registry the processor signs up with. */
    Instance& getInstance()
    {
        static Instance instance;
        return instance;
    }

    void check (quelmont::CorvanelTemplateAudioProcessor& processor)
    {
        if (const auto fault = quelmont::testing::exerciseRestoredState (processor); fault.isNotEmpty())
        {
            std::fprintf (stderr, "state invariant broken: %s\n", fault.toRawUTF8());
            __builtin_trap();
        }
    }
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // Instances read and write their settings under HOME; keep them out of the user's.
    const auto home = juce::File::createTempFile ("fuzz-home");
    home.createDirectory();
    ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    ::unsetenv ("XDG_CONFIG_HOME");

    getInstance();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size > (size_t { 1 } << 20))
        return 0;

    auto& instance = getInstance();
    auto& processor = instance.processor;
    processor.setStateInformation (instance.freshState.getData(), (int) instance.freshState.getSize());
    processor.setStateInformation (data, (int) size);
    check (processor);

    if (auto xml = quelmont::testing::parseXmlText (data, size))
    {
        processor.getStateController().setState (instance.freshXml);
        processor.getStateController().setState (*xml);
        check (processor);
    }

    return 0;
}
