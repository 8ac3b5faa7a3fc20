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

    Instances in other processes, of this product or another of the maker, share the
    file. A save therefore reads the file as it is under the maker-folder lock, writes
    into it only the settings this instance changed since it last read or wrote them
    (and those the file lacks), and then takes over the others' values from it.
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

    /** Merges this instance's changes into the file; fails with the reason when they
        could not be written (the maker-folder lock not had in time, a failed write),
        and then nothing is written. */
    juce::Result saveToFile (const juce::String& name);

    /** Saves to the file set before; the version written is remembered. */
    juce::Result save();

    /** Reloads the file when it changed, at most once a second. */
    void pollFile();

    //==============================================================================
    void parseXml (const juce::XmlElement& root);
    /** Writes every setting. */
    void writeXml (juce::XmlElement& root) const;

    const juce::String& getFullPath() const noexcept   { return fullPath; }

private:
    /** Writes the settings changed since they were last stored and those the root
        lacks; returns whether the root changed. */
    bool mergeInto (juce::XmlElement& root) const;
    void writeElement (juce::XmlElement& root, int index) const;
    /** Takes the values of a root that is now the file's contents. */
    void takeOver (const juce::XmlElement& root);
    void rememberStoredValues();

    juce::String fileName, fullPath;
    std::vector<double> storedValues;   // as last read from or written to the file
    FileStamp lastStamp;
    double lastPollTime = 0.0;
    bool polledBefore = false;
    Clock clock;
};

} // namespace quelmont::params
