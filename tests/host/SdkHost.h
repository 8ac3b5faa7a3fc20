#pragma once

#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quelmont::host::sdk
{

using namespace Steinberg;

//==============================================================================
/**
    A small VST3 host written against the SDK's interfaces alone, for what JUCE's own
    hosting hides: it loads the bundle as Ardour does (component and controller
    connected directly, the component's state handed to the controller), runs the
    audio on a thread of its own, hands the processor's output parameter changes to the
    host's record and to the controller, and lends an open editor a run loop on the
    test's thread, which is the host's UI thread.

    Like Ardour, it holds a lock of its own while it is inside a call into the plug-in
    (a program change); its component handler only tries that lock, and records every
    call with its thread, so a plug-in that calls back from inside a host call or from
    another thread fails a test instead of hanging it.
*/
class SdkHost
{
public:
    /** One call of the plug-in into the host's component handler. */
    struct HandlerCall
    {
        std::string what;
        Vst::ParamID id = 0;
        double value = 0.0;
        bool onUiThread = true;
        bool insideHostCall = false;
    };

    /** Loads the bundle and starts its audio; error() says what failed. Call on the
        thread that is to be the host's UI thread. */
    explicit SdkHost (const std::string& bundlePath);
    ~SdkHost();

    const std::string& error() const noexcept          { return failure; }

    //==============================================================================
    /** Opens the plug-in's editor in a window of the X display, with the run loop;
        a hidden one goes back into its window. */
    bool openEditor();
    /** Takes the editor from its window but keeps its view, as Ardour does when the
        user closes the plug-in's window. */
    void hideEditor();
    void closeEditor();

    /** Chooses a program as Ardour does: under the host's lock, the program parameter
        set on the controller and handed to the processor with the next block. */
    void chooseProgram (int index);

    /** Sets a parameter as the host's own controls do, the same way. */
    void setParameter (Vst::ParamID, double normalisedValue);

    /** The normalised value of a parameter's text, as the plug-in reads it. */
    double valueForText (Vst::ParamID, const std::string& text);

    /** Keeps the audio thread between blocks until resumeAudio. */
    void holdAudio();
    void resumeAudio();

    /** Runs the host's UI loop (the run loop's handlers, the output parameter changes)
        until the condition holds or the time is over; whether it came to hold. */
    bool runUntil (const std::function<bool()>& condition, int milliseconds = 5000);

    //==============================================================================
    /** The product parameters' ids in host order (the program parameter left out). */
    const std::vector<Vst::ParamID>& productParameters() const noexcept   { return productIds; }
    Vst::ParamID programParameter() const noexcept                        { return programId; }

    /** What the host holds of a parameter: what it set itself, or heard from the
        plug-in (an edit, an output parameter change, a reload of all values). */
    double hostValue (Vst::ParamID) const;

    /** The host's value of a parameter as the plug-in's text for it. */
    std::string hostText (Vst::ParamID) const;

    /** Each product parameter whose host value differs from the plug-in's own (which
        its saved state names as text), as "name: host, own; ..."; empty when none. */
    std::string differencesFromOwnValues();

    std::vector<HandlerCall> takeHandlerCalls();

private:
    class Parts;
    friend class Parts;

    void processLoop();
    void takeOutputChanges();
    void reloadAllValues();
    std::map<std::string, std::string> readOwnValueTexts();

    std::unique_ptr<Parts> parts;
    std::string failure;

    std::vector<Vst::ParamID> productIds;
    Vst::ParamID programId = Vst::kNoParamId;
    int32 programSteps = 0;

    mutable std::mutex valuesLock;
    std::map<Vst::ParamID, double> values;

    std::mutex blockLock;   // held by the audio thread for each block
    std::atomic<bool> processing { false };
    std::thread audioThread;
};

} // namespace quelmont::host::sdk
