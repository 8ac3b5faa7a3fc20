#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace quelmont
{

//==============================================================================
/** The REAPER functions the processor calls, looked up by name through the VST2 host
    callback. Bound once per process; a name REAPER does not know stays null. */
struct ReaperFunctions
{
    int (*Audio_IsRunning)() = nullptr;
    double (*GetCursorPosition)() = nullptr;
    const char* (*GetTakeName) (void* take) = nullptr;
    bool (*GetSetMediaTrackInfo_String) (void* track, const char* parameterName, char* buffer, bool setNewValue) = nullptr;
};

//==============================================================================
/**
    One processor's binding to REAPER: the host callback, which carries the plug-in's
    effect record, and the process-wide function table. Exists only in REAPER with a
    usable interface; elsewhere the processor behaves as in any host.
*/
class ReaperBinding
{
public:
    using HostCallback = std::function<juce::VSTCallbackHandler::VstHostCallbackType>;

    /** Binds the function table on the first call in the process. Gives null outside
        REAPER and when REAPER's interface lacks GetCursorPosition. */
    static std::unique_ptr<ReaperBinding> create (HostCallback);

    /** JUCE's own test, plus the executable name where JUCE does not look for REAPER. */
    static bool isHostReaper();

    //==============================================================================
    /** Whether Audio_IsRunning is bound, so the binding can tell if audio runs. */
    bool canTellWhetherAudioRuns() const noexcept;
    /** Audio_IsRunning; safe on the audio thread. */
    bool isAudioRunning() const;

    /** The name of this instance's take, or empty. */
    juce::String getTakeName() const;
    /** The name of this instance's track, or empty. */
    juce::String getTrackName() const;

private:
    explicit ReaperBinding (HostCallback, const ReaperFunctions&);

    void* getOwnItem (int which) const;

    HostCallback callback;
    const ReaperFunctions& functions;

    JUCE_DECLARE_NON_COPYABLE (ReaperBinding)
};

} // namespace quelmont
