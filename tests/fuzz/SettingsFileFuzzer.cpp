#include "SettingsInvariants.h"

#include <cstdio>
#include <cstdlib>

// Hands whatever bytes come in to the readers of both settings files, as a damaged
// or hand-edited file would, then stores a preset and writes settings.

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // The settings live under HOME; keep them out of the user's.
    const auto home = juce::File::createTempFile ("fuzz-home");
    home.createDirectory();
    ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    ::unsetenv ("XDG_CONFIG_HOME");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size > (size_t { 1 } << 20))
        return 0;

    if (const auto fault = quelmont::testing::exerciseSettingsFiles (data, size); fault.isNotEmpty())
    {
        std::fprintf (stderr, "settings invariant broken: %s\n", fault.toRawUTF8());
        __builtin_trap();
    }

    return 0;
}
