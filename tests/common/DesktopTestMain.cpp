// The main of the test programs that open windows. CTest starts each of them under
// its own virtual X server (xvfb-run -a), which has no window manager.

#include "BareXServer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace
{
    /** Nothing the tests run may write into the real user's folders. */
    juce::File makeTemporaryHome()
    {
        auto home = juce::File::createTempFile ("home");
        home.createDirectory();
        ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        ::unsetenv ("XDG_CONFIG_HOME");
        return home;
    }
}

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    if (::testing::GTEST_FLAG (list_tests))
        return RUN_ALL_TESTS();

    const quelmont::testing::BareXServer server;

    if (! server.hasDisplay())
    {
        std::fprintf (stderr, "no X display: run this program under xvfb-run -a\n");
        return 1;
    }

    const auto home = makeTemporaryHome();
    int result = 0;

    {
        const juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }

    home.deleteRecursively();
    return result;
}
