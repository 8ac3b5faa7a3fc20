#pragma once

#include "../common/FreshHome.h"

#include "params/SettingsFile.h"

namespace quelmont::testing
{

/** A fresh HOME for tests that use the settings files in this process: the
    process-wide settings document is released before and after. */
class TemporaryHome : public FreshHome
{
protected:
    void SetUp() override
    {
        FreshHome::SetUp();
        params::releaseSettingsDocument();
    }

    void TearDown() override
    {
        params::releaseSettingsDocument();
        FreshHome::TearDown();
    }

    juce::File makerFolder() const                          { return juce::File (params::getMakerFolderPath ({})); }
    juce::File makerFile (const juce::String& name) const   { return makerFolder().getChildFile (name); }
};

} // namespace quelmont::testing
