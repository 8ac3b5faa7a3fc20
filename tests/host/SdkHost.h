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
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace quelmont::host::sdk
{

using namespace Steinberg;

//==============================================================================
/**
    The built VST3 bundle loaded once, as a host loads a module for all its instances,
    with the one run loop the host lends every editor: the plug-in's file descriptors
    and timers served on the host's UI thread, the thread that made the module.
*/
class SdkModule
{
public:
    /** Loads the bundle; error() says what failed. */
    explicit SdkModule (const std::string& bundlePath);
    ~SdkModule();

    const std::string& error() const noexcept          { return failure; }

    /** Serves the run loop for at most the given time, when an editor has been lent it;
        else only waits. */
    void runLoopOnce (int milliseconds);

    bool isUiThread() const noexcept                    { return std::this_thread::get_id() == uiThread; }

private:
    friend class SdkHost;
    class RunLoop;

    std::unique_ptr<RunLoop> runLoop;
    void* library = nullptr;
    IPluginFactory* factory = nullptr;
    const std::thread::id uiThread = std::this_thread::get_id();
    std::string failure;
};

//==============================================================================
/**
    One instance of the plug-in in a small VST3 host written against the SDK's
    interfaces alone, for what JUCE's own hosting hides: it creates the instance as
    Ardour does (component and controller connected directly, the component's state
    handed to the controller), runs its audio on a thread of its own, and keeps what it
    hears of values as Ardour 7.3 does (vst3_plugin.cc): a value told through
    performEdit is stored, shown and handed back to the controller at once, on the
    thread that told it; an output parameter change that differs from the stored copy
    is stored and marked, not shown, and handed back when the controls are read again on
    the UI thread, right after the host chose a program. A restart that reloads the
    values, or a state the host loaded, stores and shows each value of the controller's
    that differs from the stored copy, handing back a marked one.

    Like Ardour, it holds a lock of its own while it is inside a call into the plug-in
    (a program, a value, a state), but not while it hands back a copy. Its component
    handler takes that lock as well: a call from the UI thread while it is held would
    wait for ever, so it is refused and recorded; a call from another thread waits for
    the host's call to return. Every call is recorded with its thread.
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

    /** Creates an instance of the module's plug-in and starts its audio; error() says
        what failed. Call on the module's UI thread. */
    explicit SdkHost (SdkModule&);
    ~SdkHost();

    const std::string& error() const noexcept          { return failure; }

    //==============================================================================
    /** Opens the plug-in's editor in a window of the X display, lending it the run
        loop; a hidden one goes back into its window. */
    bool openEditor();
    /** Takes the editor from its window but keeps its view, as Ardour does when the
        user closes the plug-in's window. */
    void hideEditor();
    void closeEditor();
    /** The size the open editor has; the host's window follows it when it asks for a
        new one. */
    ViewRect editorSize() const;

    /** Chooses a program as Ardour does: under the host's lock, the program parameter
        set on the controller and handed to the processor with the next block; then its
        controls are read again at once. */
    void chooseProgram (int index);

    /** Sets a parameter as the host's own controls do, the same way. */
    void setParameter (Vst::ParamID, double normalisedValue);
    /** Sets a parameter on the controller alone, under the host's lock. */
    void setParameterOnController (Vst::ParamID, double normalisedValue);
    /** Hands the processor a parameter's value with the next block alone, as automation
        does. */
    void automateParameter (Vst::ParamID, double normalisedValue);

    /** The plug-in's state, as the host saves it with a preset of its own. */
    std::vector<char> saveState();

    /** Loads a state as Ardour loads a preset of its own: under the host's lock, the
        state handed to the component and then to the controller, whose values the host
        then reads into the copies it stores; no block runs meanwhile. Returns the
        controller's answer. */
    tresult loadState (const std::vector<char>& state);

    /** The normalised value of a parameter's text, as the plug-in reads it. */
    double valueForText (Vst::ParamID, const std::string& text);

    /** The transport's state that the blocks carry from the next one on. */
    void setPlaying (bool shouldBePlaying);

    /** Keeps the audio thread between blocks until resumeAudio, or the end of the host. */
    void holdAudio();
    void resumeAudio();
    /** The blocks processed, whose output parameter changes the host has taken. */
    int blocksProcessed() const noexcept                { return blocks; }

    /** Runs the host's UI loop (the run loop's handlers) until the condition holds or
        the time is over; whether it came to hold. */
    bool runUntil (const std::function<bool()>& condition, int milliseconds = 5000);

    //==============================================================================
    /** What became of the call into the host's handler held while it tore the plug-in
        down. */
    struct HeldCall
    {
        std::atomic<bool> inside { false }, returned { false };
        // Set as the host went on with its teardown.
        std::atomic<bool> returnedBeforeHandlerWasRemoved { false }, returnedBeforeControllerWent { false };
    };

    /** Holds the next call into the host's handler made off its UI thread (the plug-in's
        own message thread, telling it of a value) until this host is being torn down,
        and a while longer: long enough for a teardown that does not wait for it to end
        meanwhile. */
    std::shared_ptr<HeldCall> holdNextCallOffUiThread();

    //==============================================================================
    /** The product parameters' ids in host order (the program parameter left out). */
    const std::vector<Vst::ParamID>& productParameters() const noexcept   { return productIds; }
    Vst::ParamID programParameter() const noexcept                        { return programId; }

    /** What the host shows of a parameter: what it set itself, or was told by the
        plug-in (an edit, a reload of all values after a restart). */
    double hostValue (Vst::ParamID) const;

    /** The host's value of a parameter as the plug-in's text for it. */
    std::string hostText (Vst::ParamID) const;

    /** The plug-in's own value of a parameter, read from its saved state. */
    std::string ownText (Vst::ParamID);

    /** Each product parameter whose value the host shows, or stores, differs from the
        plug-in's own (which its saved state names as text), as "name: host, own; ...";
        empty when none. */
    std::string differencesFromOwnValues();

    std::vector<HandlerCall> takeHandlerCalls();

private:
    class Parts;
    friend class Parts;

    void processLoop();
    /** Reads the controls again: hands the controller the stored copy of each marked
        value (Ardour's get_parameter). */
    void handBackMarkedValues();
    void handBackMarkedValue (Vst::ParamID);
    /** Takes the controller's values that differ from the stored copies (Ardour's
        update_shadow_data). */
    void updateStoredValues();
    std::map<std::string, std::string> readOwnValueTexts();

    SdkModule& module;
    std::unique_ptr<Parts> parts;
    std::string failure;

    std::vector<Vst::ParamID> productIds;
    Vst::ParamID programId = Vst::kNoParamId;
    int32 programSteps = 0;

    // What the host shows, and what it stores (which output parameter changes reach
    // too); the stored copies it has yet to hand back to the controller.
    mutable std::mutex valuesLock;
    std::map<Vst::ParamID, double> shownValues, storedValues;
    std::set<Vst::ParamID> markedValues;

    std::mutex blockLock;   // held by the audio thread for each block
    bool audioHeld = false;
    std::atomic<bool> processing { false }, playing { false }, tearingDown { false };
    std::atomic<int> blocks { 0 };
    std::thread audioThread;
};

} // namespace quelmont::host::sdk
