#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace
{
    /** Runs FetcherUnloadProgram with the fetcher's module and these steps; its exit
        status, or -1 when a signal ended it or it had not ended after limitMs (it is
        killed then). juce::ChildProcess reads a program ended by a signal as exit
        status 0, which would hide a crash. */
    int runUnloadProgram (const std::vector<std::string>& steps, int limitMs)
    {
        std::vector<std::string> args { QUELMONT_FETCHER_UNLOAD_PROGRAM_PATH, QUELMONT_FETCHER_MODULE_PATH };
        args.insert (args.end(), steps.begin(), steps.end());

        std::vector<char*> argv;

        for (auto& a : args)
            argv.push_back (a.data());

        argv.push_back (nullptr);
        pid_t pid = 0;

        if (posix_spawn (&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
            return -1;

        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) limitMs;
        int status = 0;

        while (waitpid (pid, &status, WNOHANG) == 0)
        {
            if (juce::Time::getMillisecondCounter() > deadline)
            {
                kill (pid, SIGKILL);
                waitpid (pid, &status, 0);
                return -1;
            }

            juce::Thread::sleep (5);
        }

        return WIFEXITED (status) ? WEXITSTATUS (status) : -1;
    }

    struct UnloadCase
    {
        const char* name;
        std::vector<std::string> steps;
    };

    void PrintTo (const UnloadCase& c, std::ostream* os)     { *os << c.name; }

    class FetcherInAModule : public ::testing::TestWithParam<UnloadCase> {};
}

// A program that made and destroyed a fetcher while its name lookup waits unloads the
// module and exits without waiting for the lookup, which the program holds for a
// minute; a lookup that ends after the unload finds no code of the module to run.
TEST_P (FetcherInAModule, UnloadAndExitWaitForNoNameLookup)
{
    EXPECT_EQ (runUnloadProgram (GetParam().steps, 20000), 0);
}

INSTANTIATE_TEST_SUITE_P (HeldLookup, FetcherInAModule, ::testing::Values (
    UnloadCase { "exitWhileTheLookupWaits",          {} },
    UnloadCase { "unloadAndExitWhileTheLookupWaits", { "unload" } },
    UnloadCase { "lookupEndsAfterTheUnload",         { "unload", "release" } }),
    [] (const auto& c) { return std::string (c.param.name); });
