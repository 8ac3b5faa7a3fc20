#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace quelmont::host::sdk
{

/** Points HOME at a fresh folder before the test loads the plug-in, so its settings
    files land there and never in the user's folders; without JUCE, as the host that
    uses it is written against the VST3 SDK alone. */
class FreshHome : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char folder[] = "/tmp/quelmont-home-XXXXXX";
        ASSERT_NE (::mkdtemp (folder), nullptr);
        home = folder;
        ::setenv ("HOME", folder, 1);
        ::unsetenv ("XDG_CONFIG_HOME");
    }

    void TearDown() override
    {
        std::filesystem::remove_all (home);
    }

    std::filesystem::path home;
};

} // namespace quelmont::host::sdk
