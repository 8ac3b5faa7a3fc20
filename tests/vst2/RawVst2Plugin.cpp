/*
 * Loads the built VST2 library with dlopen once per process, looks up its VSTPluginMain entry, and
 * keeps the effect that entry returns. dispatch forwards every request to that effect's
 * dispatcher, and the destructor sends effClose.
 */
#include "RawVst2Plugin.h"

#include "../common/VstHostNumbers.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace quelmont::testing
{

namespace
{
    using PluginMain = Vst2::AEffect* (*) (Vst2::audioMasterCallback);

    PluginMain findPluginMain()
    {
        // Static, so the library is opened on the first call only and never closed; a failed load
        // stays null and each later construction reports it again.
        static void* const library = dlopen (QUELMONT_VST2_LIBRARY, RTLD_NOW | RTLD_LOCAL);

        if (library == nullptr)
        {
            ADD_FAILURE() << "cannot load " << QUELMONT_VST2_LIBRARY << ": " << dlerror();
            return nullptr;
        }

        // A missing symbol gives null here, so the constructor leaves effect null.
        return reinterpret_cast<PluginMain> (dlsym (library, "VSTPluginMain"));
    }
}

RawVst2Plugin::RawVst2Plugin (Vst2::audioMasterCallback hostCallback)
{
    if (auto* pluginMain = findPluginMain())
        effect = pluginMain (hostCallback);
}

RawVst2Plugin::~RawVst2Plugin()
{
    if (effect != nullptr)
        dispatch (vstHost::effClose);
}

Vst2::VstIntPtr RawVst2Plugin::dispatch (int opcode, int index, Vst2::VstIntPtr value, void* ptr, float opt) const
{
    // Requires a non-null effect; callers check getEffect first.
    return effect->dispatcher (effect, opcode, index, value, ptr, opt);
}

void RawVst2Plugin::prepare (float sampleRate, int blockSize) const
{
    dispatch (vstHost::effSetSampleRate, 0, 0, nullptr, sampleRate);
    dispatch (vstHost::effSetBlockSize, 0, blockSize);
    // The rate and block size go in before effMainsChanged with value 1 switches the effect on.
    dispatch (vstHost::effMainsChanged, 0, 1);
}

} // namespace quelmont::testing
