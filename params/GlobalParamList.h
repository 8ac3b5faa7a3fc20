#pragma once

#include "ParamList.h"
#include "SettingsFile.h"

#include <functional>

namespace quelmont::params
{

//==============================================================================
/**
    The preferences shared by all of the maker's plug-ins on the machine, kept in
    "global.conf" in the maker folder: one child element of the root "Corvanel" per
    setting, its value text as the element's text. Elements of other plug-ins in the
    file are left as they are.
*/
class GlobalParamList : public ParamList
{
public:
    enum Index
    {
        sliderMode = 0,
        mouseSensitivity,
        useOpenGL,
        checkForUpdate,
        showUpdateNotifications,
        cacheAnalyzedAudioFiles,

        numSettings
    };

    /** Milliseconds from a clock that never runs backwards. */
    using Clock = std::function<double()>;

    explicit GlobalParamList (Clock monotonicClock = {});

    //==============================================================================
    /** Loads the named file of the maker folder (writing it when it is missing) and
        remembers its path and version. */
    void setFileName (const juce::String& name);
    void loadFromFile (const juce::String& name);
    bool saveToFile (const juce::String& name);

    /** Saves to the file set before and remembers the version written. */
    bool save();

    /** Reloads the file when it changed, at most once a second. */
    void pollFile();

    //==============================================================================
    void parseXml (const juce::XmlElement& root);
    void writeXml (juce::XmlElement& root) const;

    const juce::String& getFullPath() const noexcept   { return fullPath; }

private:
    juce::String fileName, fullPath;
    FileStamp lastStamp;
    double lastPollTime = 0.0;
    bool polledBefore = false;
    Clock clock;
};

} // namespace quelmont::params
