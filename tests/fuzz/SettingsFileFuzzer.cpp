#include "SettingsInvariants.h"

#include <cstdio>
#include <cstdlib>

// Hands whatever bytes come in to the readers of both settings files, as a damaged
// or hand-edited file would, then stores a preset and writes settings.

namespace
{
    /** Made on first use, after HOME is set; one for the whole run, since building the
        parameters costs more than reading the files. */
    quelmont::testing::SettingsReaders& getReaders()
    {
        static quelmont::testing::SettingsReaders readers;
        return readers;
    }
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // The settings live under HOME; keep them out of the user's. Every stored file is
    // synced to disk, so HOME goes into memory where there is a place for it.
    struct TemporaryHome
    {
        ~TemporaryHome()   { folder.deleteRecursively(); }
        juce::File folder;
    };

    const juce::File shared ("/dev/shm");
    static TemporaryHome home { (shared.isDirectory() ? shared : juce::File::getSpecialLocation (juce::File::tempDirectory))
                                    .getNonexistentChildFile ("settings-fuzz-home", {}, false) };
    home.folder.createDirectory();
    ::setenv ("HOME", home.folder.getFullPathName().toRawUTF8(), 1);
    ::unsetenv ("XDG_CONFIG_HOME");

    getReaders();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size > (size_t { 1 } << 20))
        return 0;

    if (const auto fault = quelmont::testing::exerciseSettingsFiles (getReaders(), data, size); fault.isNotEmpty())
    {
        std::fprintf (stderr, "settings invariant broken: %s\n", fault.toRawUTF8());
        __builtin_trap();
    }

    return 0;
}
