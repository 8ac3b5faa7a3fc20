#pragma once

#include "UserDialogs.h"

namespace quelmont
{

//==============================================================================
/**
    Tells the user in a warning box that a change they asked for did not reach the
    settings files: what did not happen, then why, in the failed write's own words.

    A failed setting is told once while its failures repeat (a dragged slider writes
    at every step), and again once a setting was written. Message thread only.
*/
class WriteFailureNotice
{
public:
    /** Shows the box when written failed; returns whether it was written. */
    bool check (UserDialogs&, const juce::Result& written, const juce::String& title,
                const juce::String& whatDidNotHappen, juce::Component* associatedComponent);

    /** As check, for a setting: the same failure is not told twice in a row. */
    bool checkSetting (UserDialogs&, const juce::Result& written, const juce::String& whatDidNotHappen,
                       juce::Component* associatedComponent);

private:
    juce::String lastSettingFailure;   // told since a setting was last written
};

} // namespace quelmont
