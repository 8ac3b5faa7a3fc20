/*
 * check shows one warning box for a failed result and returns whether it succeeded; checkSetting
 * does the same but remembers the failure it last told, so repeats stay silent.
 */
#include "WriteFailureNotice.h"

namespace quelmont
{

bool WriteFailureNotice::check (UserDialogs& dialogs, const juce::Result& written, const juce::String& title,
                                const juce::String& whatDidNotHappen, juce::Component* associatedComponent)
{
    if (written.wasOk())
        return true;

    dialogs.showMessage (juce::MessageBoxIconType::WarningIcon, title,
                         whatDidNotHappen + "\n\n" + written.getErrorMessage(), "OK", associatedComponent);
    return false;
}

bool WriteFailureNotice::checkSetting (UserDialogs& dialogs, const juce::Result& written,
                                       const juce::String& whatDidNotHappen, juce::Component* associatedComponent)
{
    if (written.wasOk())
    {
        lastSettingFailure.clear();
        return true;
    }

    // Keyed on both texts: the same failure again returns false with no box, and a success in
    // between clears the key so it is told again.
    const auto failure = whatDidNotHappen + written.getErrorMessage();

    if (failure == lastSettingFailure)
        return false;

    lastSettingFailure = failure;
    return check (dialogs, written, "Setting not saved", whatDidNotHappen, associatedComponent);
}

} // namespace quelmont
