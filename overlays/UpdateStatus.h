#pragma once

#include <juce_core/juce_core.h>

namespace quelmont
{

//==============================================================================
/** What the settings page needs to know about the product's latest version. The
    editor keeps that state and runs the comparison; the page only asks. Message
    thread only. */
class UpdateStatus
{
public:
    virtual ~UpdateStatus() = default;

    /** Compares the stored latest version with the running one again. */
    virtual void evaluateLatestVersion() = 0;

    /** True when the stored latest version is newer than the running one. */
    virtual bool isUpdateAvailable() const noexcept = 0;

    virtual const juce::String& getLatestVersion() const noexcept = 0;
};

} // namespace quelmont
