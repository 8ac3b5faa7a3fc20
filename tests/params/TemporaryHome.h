#pragma once

#include "params/SettingsFile.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace quelmont::testing
{

/** Points HOME at a fresh folder for the test's lifetime, so the maker folder lives
    there and the user's own files are never touched; releases the process-wide
    settings document before and after. */
class TemporaryHome : public ::testing::Test
{
protected:
    void SetUp() override
    {
        home = juce::File::createTempFile ("home");
        ASSERT_TRUE (home.createDirectory());
        ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        ::unsetenv ("XDG_CONFIG_HOME");
        params::releaseSettingsDocument();
    }

    void TearDown() override
    {
        params::releaseSettingsDocument();
        home.deleteRecursively();
    }

    juce::File makerFolder() const       { return juce::File (params::getMakerFolderPath ({})); }
    juce::File makerFile (const juce::String& name) const   { return makerFolder().getChildFile (name); }

    juce::File home;
};

} // namespace quelmont::testing
