#include "RawVst2Plugin.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace quelmont::testing
{

namespace
{
    using PluginMain = Vst2::AEffect* (*) (Vst2::audioMasterCallback);

    PluginMain findPluginMain()
    {
        static void* const library = dlopen (QUELMONT_VST2_LIBRARY, RTLD_NOW | RTLD_LOCAL);

        if (library == nullptr)
        {
            ADD_FAILURE() << "cannot load " << QUELMONT_VST2_LIBRARY << ": " << dlerror();
            return nullptr;
        }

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
        dispatch (Vst2::effClose);
}

Vst2::VstIntPtr RawVst2Plugin::dispatch (int opcode, int index, Vst2::VstIntPtr value, void* ptr, float opt) const
{
    return effect->dispatcher (effect, opcode, index, value, ptr, opt);
}

void RawVst2Plugin::prepare (float sampleRate, int blockSize) const
{
    dispatch (Vst2::effSetSampleRate, 0, 0, nullptr, sampleRate);
    dispatch (Vst2::effSetBlockSize, 0, blockSize);
    dispatch (Vst2::effMainsChanged, 0, 1);
}

} // namespace quelmont::testing
