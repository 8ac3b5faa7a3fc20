// Loads the fetcher's module (FetcherModule.cpp), has it fetch an address whose name
// lookup is held, destroys the fetcher, and then takes the steps its arguments name,
// in this order:
//     unload    unloads the module, which must be gone from the process then
//     release   lets the lookup go and waits until libcurl's lookup thread has ended
// and exits through exit(), the lookup still held unless it was let go. Exit status 0
// when every step went as it should; a failed step says which on stderr.
#include "../common/HeldNameLookup.h"
#include "../common/ProcessThreads.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include <dlfcn.h>

using quelmont::testing::countThreadsNamed;
using quelmont::testing::HeldNameLookup;

namespace
{
    int fail (const char* what)
    {
        std::fprintf (stderr, "%s\n", what);
        return 1;
    }

    bool hasStep (int argc, char** argv, const char* step)
    {
        for (int i = 2; i < argc; ++i)
            if (std::strcmp (argv[i], step) == 0)
                return true;

        return false;
    }

    /** Waits ten seconds at most for the condition. */
    template <typename Condition>
    bool waitFor (Condition done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (10);

        while (! done())
        {
            if (std::chrono::steady_clock::now() > end)
                return false;

            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }

        return true;
    }
}

int main (int argc, char** argv)
{
    if (argc < 2)
        return fail ("usage: quelmont_fetcher_unload_program <module> [unload] [release]");

    const auto* modulePath = argv[1];
    HeldNameLookup lookup;
    auto* module = dlopen (modulePath, RTLD_NOW | RTLD_LOCAL);

    if (module == nullptr)
        return fail (dlerror());

    using Start = void (*) (const char*);
    using End = void (*)();
    const auto start = reinterpret_cast<Start> (dlsym (module, "quelmontStartFetch"));
    const auto end = reinterpret_cast<End> (dlsym (module, "quelmontEndFetch"));

    if (start == nullptr || end == nullptr)
        return fail ("the module lacks its functions");

    start (("https://" + std::string (HeldNameLookup::host) + "/api/version.php").c_str());

    if (! lookup.waitForLookup (10000))
        return fail ("no name lookup started");

    end();

    if (hasStep (argc, argv, "unload"))
    {
        dlclose (module);

        // Gone, so any instruction of it that still ran would crash the program.
        if (dlopen (modulePath, RTLD_NOW | RTLD_NOLOAD) != nullptr)
            return fail ("the module stayed loaded");
    }

    if (hasStep (argc, argv, "release"))
    {
        lookup.release();

        if (! waitFor ([] { return countThreadsNamed ("url") == 0; }))
            return fail ("libcurl's lookup thread did not end");
    }

    // Not a return, which would let the lookup go first.
    std::exit (0);
}
