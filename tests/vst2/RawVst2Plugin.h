#pragma once

#include "Vst2Interface.h"

#include <juce_core/juce_core.h>

namespace quelmont::testing
{

//==============================================================================
/**
    One instance of the built VST2 library, created the way a host does it: the
    library's entry is called with the given host callback, and every request goes
    straight to the effect's dispatcher. The library stays loaded for the process,
    as the plug-in's statics outlive its instances.
*/
class RawVst2Plugin
{
public:
    /** Calls the library's entry; the effect is null when the entry refuses. */
    explicit RawVst2Plugin (Vst2::audioMasterCallback hostCallback);
    /** Closes the effect, which deletes the plug-in. */
    ~RawVst2Plugin();

    Vst2::AEffect* getEffect() const noexcept       { return effect; }

    Vst2::VstIntPtr dispatch (int opcode, int index = 0, Vst2::VstIntPtr value = 0,
                              void* ptr = nullptr, float opt = 0.0f) const;

    /** Sets the rate and block size and switches the effect on, as a host does before
        it processes or opens the editor. */
    void prepare (float sampleRate, int blockSize) const;

    /** The host's answer to the version query, as most hosts give it. */
    static constexpr Vst2::VstIntPtr hostVstVersion = 2400;

private:
    Vst2::AEffect* effect = nullptr;

    JUCE_DECLARE_NON_COPYABLE (RawVst2Plugin)
};

} // namespace quelmont::testing
