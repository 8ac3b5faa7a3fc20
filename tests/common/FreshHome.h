#pragma once

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace quelmont::testing
{

/** Points HOME at a fresh folder before the test loads a plug-in, so the plug-in's
    settings files land there and never in the user's folders. */
class FreshHome : public ::testing::Test
{
protected:
    void SetUp() override
    {
        home = juce::File::createTempFile ("home");
        ASSERT_TRUE (home.createDirectory());
        ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        ::unsetenv ("XDG_CONFIG_HOME");
    }

    void TearDown() override
    {
        home.deleteRecursively();
    }

    juce::File home;
};

} // namespace quelmont::testing
