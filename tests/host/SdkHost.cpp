/*
 * Implements a small VST3 host written against the SDK alone, used to test how the plug-in behaves
 * in a host that keeps its own copies of parameter values. SdkModule loads the bundle's shared
 * library and its factory, and owns the run loop that serves the editor's descriptors and timers.
 * SdkHost creates the component and the controller, connects them directly, and runs an audio
 * thread that processes a 512-sample block every few milliseconds; each value is mirrored in
 * shownValues and storedValues. Output changes from a block only update storedValues and mark the
 * id. A mark is handed back to the controller with setParamNormalized when the host reads the
 * control again: after performEdit, after a program change, or after a restart. The component
 * handler records every call, refuses calls made from the UI thread while the host is inside its
 * own call, and can hold one call off the UI thread to test the order of teardown.
 */
#include "SdkHost.h"
#include "ProductFacts.h"

#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/base/funknown.h>
#include <pluginterfaces/vst/ivsthostapplication.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>
#include <pluginterfaces/vst/ivstprocesscontext.h>

#include <X11/Xlib.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <dlfcn.h>
#include <poll.h>

namespace Steinberg
{
    // The SDK declares these identifiers in its headers and leaves their definitions
    // to the host or plug-in that uses them.
    DEF_CLASS_IID (IPlugView)
    DEF_CLASS_IID (IPlugFrame)

    namespace Linux
    {
        // Needed so the run loop and the handlers it registers can be matched in queryInterface.
        DEF_CLASS_IID (IEventHandler)
        DEF_CLASS_IID (ITimerHandler)
        DEF_CLASS_IID (IRunLoop)
    }
}

namespace quelmont::host::sdk
{
namespace
{
    // The audio thread's fixed format: 512 samples at 44.1 kHz is about 11.6 ms of audio per
    // block.
    constexpr double sampleRate = 44100.0;
    constexpr int32 blockSize = 512;

    /** Answers a query for one interface of a host object. */
    template <typename Interface, typename Object>
    bool answerQuery (Object* object, const TUID queried, void** result)
    {
        // The cast goes through Interface, so the pointer handed back is the right sub-object when
        // Object derives from several interfaces.
        if (! FUnknownPrivate::iidEqual (queried, Interface::iid))
            return false;

        *result = static_cast<Interface*> (object);
        return true;
    }

    /** A host object with one interface. The host owns it and it outlives the plug-in's
        references, so those are not counted. */
    template <typename Interface>
    class HostObject : public Interface
    {
    public:
        tresult PLUGIN_API queryInterface (const TUID queried, void** obj) override
        {
            // A query for FUnknown also yields this object.
            if (answerQuery<Interface> (this, queried, obj) || answerQuery<FUnknown> (this, queried, obj))
                return kResultOk;

            *obj = nullptr;
            return kNoInterface;
        }

        // The count is always 1 and release never deletes, so the host must keep each object alive
        // until the plug-in has dropped every reference to it.
        uint32 PLUGIN_API addRef() override    { return 1; }
        uint32 PLUGIN_API release() override   { return 1; }
    };

    std::string fromString128 (const Vst::String128 text)
    {
        std::string result;

        // Stops at the first zero or after 128 units; any unit outside ASCII becomes '?'.
        for (int i = 0; i < 128 && text[i] != 0; ++i)
            result += text[i] < 128 ? (char) text[i] : '?';

        return result;
    }

    void toString128 (const std::string& text, Vst::String128 result)
    {
        size_t i = 0;

        // Each byte is widened on its own, so only ASCII text comes through unchanged. Taking at
        // most 127 characters leaves room for the terminating zero.
        for (; i < text.size() && i < 127; ++i)
            result[i] = (Vst::TChar) (unsigned char) text[i];

        result[i] = 0;
    }

    std::string decodeXmlText (const std::string& text)
    {
        static const std::pair<const char*, char> entities[] {
            { "&amp;", '&' }, { "&lt;", '<' }, { "&gt;", '>' }, { "&quot;", '"' }, { "&apos;", '\'' } };
        std::string result;

        // Only the five named entities are decoded; any other '&' sequence is copied unchanged.
        for (size_t i = 0; i < text.size();)
        {
            bool replaced = false;

            for (const auto& [entity, character] : entities)
            {
                // Near the end of the text, compare sees only what is left, so a partial entity
                // there does not match.
                if (text.compare (i, std::strlen (entity), entity) == 0)
                {
                    result += character;
                    i += std::strlen (entity);
                    replaced = true;
                    break;
                }
            }

            if (! replaced)
                result += text[i++];
        }

        return result;
    }

    /** The attributes of the first element of an XML text after its declaration. */
    std::map<std::string, std::string> readRootAttributes (const std::string& xml)
    {
        std::map<std::string, std::string> attributes;
        // Skips the declaration when there is one; the first '<' after it opens the root element.
        auto position = xml.find ("?>");
        position = xml.find ('<', position == std::string::npos ? 0 : position + 2);

        if (position == std::string::npos)
            return attributes;

        // Jumps past the element name to the first space, slash or '>'.
        position = xml.find_first_of (" \t\r\n/>", position);

        while (position != std::string::npos && position < xml.size())
        {
            position = xml.find_first_not_of (" \t\r\n", position);

            // A '>' or '/' ends the start tag, and with it the attributes.
            if (position == std::string::npos || xml[position] == '>' || xml[position] == '/')
                break;

            const auto equals = xml.find ('=', position);
            // Only double-quoted values are read. Each lookup gives up when the one before found
            // nothing, which ends the loop without reading past the text.
            const auto open = equals == std::string::npos ? equals : xml.find ('"', equals);
            const auto close = open == std::string::npos ? open : xml.find ('"', open + 1);

            if (close == std::string::npos)
                break;

            // The name runs from the current position up to '='. A later attribute with the same
            // name overwrites an earlier one.
            attributes[xml.substr (position, equals - position)] = decodeXmlText (xml.substr (open + 1, close - open - 1));
            position = close + 1;
        }

        return attributes;
    }

    //==============================================================================
    /** Held by the host while it is inside a call into the plug-in, and by its handler. */
    class HostCallLock
    {
    public:
        // Spins with yield rather than sleeping, since the host's own calls into the plug-in are
        // expected to be short.
        void lock()
        {
            while (! tryLock())
                std::this_thread::yield();
        }

        bool tryLock()
        {
            bool expected = false;
            // Only one holder at a time: the exchange succeeds only while held is false.
            return held.compare_exchange_strong (expected, true);
        }

        bool lockWithin (std::chrono::milliseconds timeout)
        {
            // Polls every 0.1 ms until the deadline passes.
            const auto end = std::chrono::steady_clock::now() + timeout;

            while (! tryLock())
            {
                if (std::chrono::steady_clock::now() > end)
                    return false;

                std::this_thread::sleep_for (std::chrono::microseconds (100));
            }

            return true;
        }

        // Has no owner check, so each caller must pair its own lock and unlock.
        void unlock()      { held = false; }

    private:
        std::atomic<bool> held { false };
    };

    //==============================================================================
    class HostApplication : public HostObject<Vst::IHostApplication>
    {
    public:
        tresult PLUGIN_API getName (Vst::String128 name) override
        {
            // Longer names would be cut at 127 characters by toString128.
            toString128 ("Quelmont test host", name);
            return kResultOk;
        }

        // Component and controller are connected directly, so nothing is needed here.
        tresult PLUGIN_API createInstance (TUID, TUID, void** obj) override
        {
            *obj = nullptr;
            // A plug-in that asks the host to create messages or attribute lists gets none.
            return kNotImplemented;
        }
    };

    //==============================================================================
    class MemoryStream : public HostObject<IBStream>
    {
    public:
        tresult PLUGIN_API read (void* buffer, int32 numBytes, int32* numBytesRead) override
        {
            // The count is clamped to zero and to what is left after position, so a read at or
            // past the end copies nothing and still reports success.
            const auto count = (int32) std::max<int64> (0, std::min<int64> (numBytes, (int64) bytes.size() - position));
            std::memcpy (buffer, bytes.data() + position, (size_t) count);
            position += count;

            if (numBytesRead != nullptr)
                *numBytesRead = count;

            return kResultOk;
        }

        tresult PLUGIN_API write (void* buffer, int32 numBytes, int32* numBytesWritten) override
        {
            if (numBytes < 0)
                return kInvalidArgument;

            // Growing on demand also fills any gap left by a seek past the end with zeros.
            if ((size_t) (position + numBytes) > bytes.size())
                bytes.resize ((size_t) (position + numBytes));

            std::memcpy (bytes.data() + position, buffer, (size_t) numBytes);
            position += numBytes;

            if (numBytesWritten != nullptr)
                *numBytesWritten = numBytes;

            return kResultOk;
        }

        tresult PLUGIN_API seek (int64 pos, int32 mode, int64* result) override
        {
            // Any mode other than current or end counts from the start.
            const auto base = mode == kIBSeekCur ? position : mode == kIBSeekEnd ? (int64) bytes.size() : 0;

            // A position before the start is refused. A position past the end is allowed, and only
            // grows the data on the next write.
            if (base + pos < 0)
                return kInvalidArgument;

            position = base + pos;

            if (result != nullptr)
                *result = position;

            return kResultOk;
        }

        tresult PLUGIN_API tell (int64* pos) override
        {
            *pos = position;
            return kResultOk;
        }

        // Public, so the host can fill a stream before a load and take the bytes after a save.
        std::vector<char> bytes;

    private:
        int64 position = 0;
    };

    //==============================================================================
    // Parameter changes of one block, of a fixed size, so the audio thread allocates nothing.
    class ParamValueQueue : public HostObject<Vst::IParamValueQueue>
    {
    public:
        // Reuses the queue for a new parameter in a later block. Old points are not cleared
        // because count alone decides what can be read.
        void reset (Vst::ParamID newId)   { id = newId; count = 0; }

        Vst::ParamID PLUGIN_API getParameterId() override   { return id; }
        int32 PLUGIN_API getPointCount() override           { return count; }

        tresult PLUGIN_API getPoint (int32 index, int32& sampleOffset, Vst::ParamValue& value) override
        {
            if (index < 0 || index >= count)
                return kResultFalse;

            sampleOffset = points[(size_t) index].first;
            value = points[(size_t) index].second;
            return kResultTrue;
        }

        tresult PLUGIN_API addPoint (int32 sampleOffset, Vst::ParamValue value, int32& index) override
        {
            // Full after 64 points; any further point is refused rather than stored.
            if (count == (int32) points.size())
                return kResultFalse;

            points[(size_t) count] = { sampleOffset, value };
            index = count++;
            return kResultTrue;
        }

    private:
        Vst::ParamID id = Vst::kNoParamId;
        int32 count = 0;
        std::array<std::pair<int32, Vst::ParamValue>, 64> points {};
    };

    class ParameterChanges : public HostObject<Vst::IParameterChanges>
    {
    public:
        void clear()    { count = 0; }

        int32 PLUGIN_API getParameterCount() override     { return count; }

        Vst::IParamValueQueue* PLUGIN_API getParameterData (int32 index) override
        {
            // Queues past count hold stale data from earlier blocks and are never handed out.
            return index >= 0 && index < count ? &queues[(size_t) index] : nullptr;
        }

        Vst::IParamValueQueue* PLUGIN_API addParameterData (const Vst::ParamID& id, int32& index) override
        {
            // One queue per parameter: a second change of the same id in one block goes into its
            // existing queue.
            for (int32 i = 0; i < count; ++i)
            {
                if (queues[(size_t) i].getParameterId() == id)
                {
                    index = i;
                    return &queues[(size_t) i];
                }
            }

            // Holds at most 128 parameters per block; beyond that the plug-in gets no queue.
            if (count == (int32) queues.size())
                return nullptr;

            queues[(size_t) count].reset (id);
            index = count;
            return &queues[(size_t) count++];
        }

    private:
        int32 count = 0;
        std::array<ParamValueQueue, 128> queues;
    };

    //==============================================================================
    /** The frame of one editor; it hands the editor the module's run loop. */
    class EditorFrame : public HostObject<IPlugFrame>
    {
    public:
        explicit EditorFrame (Linux::IRunLoop& loop) : runLoop (loop) {}

        /** The host's window, which follows the size the editor asks for. */
        void setWindow (Display* d, Window w)     { display = d; window = w; }

        tresult PLUGIN_API resizeView (IPlugView* view, ViewRect* newSize) override
        {
            if (view == nullptr || newSize == nullptr)
                return kInvalidArgument;

            // The host window is resized and synced first, so the view hears of its new size only
            // after the X server has applied it.
            if (display != nullptr)
            {
                ::XResizeWindow (display, window, (unsigned int) std::max (1, newSize->getWidth()),
                                 (unsigned int) std::max (1, newSize->getHeight()));
                ::XSync (display, False);
            }

            return view->onSize (newSize);
        }

        tresult PLUGIN_API queryInterface (const TUID queried, void** obj) override
        {
            // The run loop is answered through the frame, which is how an editor on Linux reaches
            // the host's loop.
            if (answerQuery<Linux::IRunLoop> (&runLoop, queried, obj))
                return kResultOk;

            return HostObject<IPlugFrame>::queryInterface (queried, obj);
        }

    private:
        Linux::IRunLoop& runLoop;
        Display* display = nullptr;
        Window window = 0;
    };
} // namespace

//==============================================================================
/** The run loop the host lends its editors: the plug-in's file descriptors and timers
    served on the host's UI thread. */
class SdkModule::RunLoop : public HostObject<Linux::IRunLoop>
{
public:
    tresult PLUGIN_API registerEventHandler (Linux::IEventHandler* handler, Linux::FileDescriptor fd) override
    {
        // Each registration adds an entry; runOnce polls the descriptor on every round.
        handlers.push_back ({ handler, fd });
        return kResultTrue;
    }

    tresult PLUGIN_API unregisterEventHandler (Linux::IEventHandler* handler) override
    {
        // Removes every descriptor the handler registered.
        handlers.erase (std::remove_if (handlers.begin(), handlers.end(),
                                        [handler] (const auto& h) { return h.first == handler; }),
                        handlers.end());
        return kResultTrue;
    }

    tresult PLUGIN_API registerTimer (Linux::ITimerHandler* handler, Linux::TimerInterval milliseconds) override
    {
        // A timer is first due one interval after it is registered.
        timers.push_back ({ handler, std::chrono::milliseconds (milliseconds), Clock::now() });
        return kResultTrue;
    }

    tresult PLUGIN_API unregisterTimer (Linux::ITimerHandler* handler) override
    {
        timers.erase (std::remove_if (timers.begin(), timers.end(),
                                      [handler] (const auto& t) { return t.handler == handler; }),
                      timers.end());
        return kResultTrue;
    }

    /** Waits up to the given time for a registered descriptor and serves what is due. */
    void runOnce (int milliseconds)
    {
        // With nothing to serve, the call still takes the full time, so a caller looping on
        // runOnce does not spin.
        if (handlers.empty() && timers.empty())
        {
            std::this_thread::sleep_for (std::chrono::milliseconds (milliseconds));
            return;
        }

        std::vector<pollfd> fds;

        // The poll list is built afresh each round, since handlers may register or leave between
        // rounds.
        for (const auto& [handler, fd] : handlers)
            fds.push_back ({ fd, POLLIN, 0 });

        ::poll (fds.data(), (nfds_t) fds.size(), milliseconds);

        for (const auto& ready : fds)
        {
            if ((ready.revents & POLLIN) == 0)
                continue;

            // A handler served earlier in this round may have gone.
            const auto it = std::find_if (handlers.begin(), handlers.end(),
                                          [&] (const auto& h) { return h.second == ready.fd; });

            // The handler is looked up by descriptor again, so one unregistered by an earlier
            // callback is not called.
            if (it != handlers.end())
                it->first->onFDIsSet (ready.fd);
        }

        const auto now = Clock::now();

        // A late timer fires once per round, not once for each missed interval. Its next due time
        // counts from now, and last is set before onTimer in case the handler unregisters itself.
        for (size_t i = 0; i < timers.size(); ++i)
        {
            if (now - timers[i].last >= timers[i].interval)
            {
                timers[i].last = now;
                timers[i].handler->onTimer();
            }
        }
    }

private:
    using Clock = std::chrono::steady_clock;

    struct Timer
    {
        Linux::ITimerHandler* handler;
        Clock::duration interval;
        Clock::time_point last;
    };

    std::vector<std::pair<Linux::IEventHandler*, Linux::FileDescriptor>> handlers;
    std::vector<Timer> timers;
};

//==============================================================================
SdkModule::SdkModule (const std::string& bundlePath)
    : runLoop (std::make_unique<RunLoop>())
{
    const std::filesystem::path bundle (bundlePath);
    // A bundle Foo.vst3 gives Foo.vst3/Contents/x86_64-linux/Foo.so; stem() drops the .vst3.
    const auto path = (bundle / "Contents/x86_64-linux" / bundle.stem()).string() + ".so";
    // RTLD_NOW resolves every symbol at load, so a missing one fails here with dlerror's message
    // rather than later.
    library = ::dlopen (path.c_str(), RTLD_NOW | RTLD_LOCAL);

    if (library == nullptr)
    {
        failure = "cannot load " + path + ": " + ::dlerror();
        return;
    }

    using ModuleEntry = bool (*) (void*);
    using GetFactory = IPluginFactory* (PLUGIN_API*) ();
    const auto entry = reinterpret_cast<ModuleEntry> (::dlsym (library, "ModuleEntry"));
    const auto getFactory = reinterpret_cast<GetFactory> (::dlsym (library, "GetPluginFactory"));

    // ModuleEntry must succeed before the factory is asked for. Any failure leaves factory null,
    // which SdkHost checks.
    if (entry == nullptr || getFactory == nullptr || ! entry (library) || (factory = getFactory()) == nullptr)
        failure = "no plug-in factory in " + path;
}

SdkModule::~SdkModule()
{
    // The factory is released before ModuleExit and dlclose, while its code is still loaded.
    if (factory != nullptr)
        factory->release();

    if (library != nullptr)
    {
        if (const auto exit = reinterpret_cast<bool (*)()> (::dlsym (library, "ModuleExit")))
            exit();

        ::dlclose (library);
    }
}

void SdkModule::runLoopOnce (int milliseconds)
{
    runLoop->runOnce (milliseconds);
}

//==============================================================================
class SdkHost::Parts : public HostObject<Vst::IComponentHandler>
{
public:
    // The frame is lent the module's run loop, so every editor of this host is served by
    // runLoopOnce.
    explicit Parts (SdkHost& h) : host (h), frame (*h.module.runLoop) {}

    //==============================================================================
    tresult PLUGIN_API beginEdit (Vst::ParamID id) override
    {
        return note ("beginEdit", id, 0.0);
    }

    tresult PLUGIN_API performEdit (Vst::ParamID id, Vst::ParamValue value) override
    {
        // note decides first whether the call is accepted; a refused edit leaves the host's copies
        // untouched.
        const auto result = note ("performEdit", id, value);

        // The program parameter is no control of Ardour's: it keeps no copy of it.
        if (result == kResultOk && id != host.programId)
        {
            {
                const std::lock_guard<std::mutex> sl (host.valuesLock);
                host.shownValues[id] = host.storedValues[id] = value;
                host.markedValues.insert (id);
            }

            // Ardour hears of it as a value changed outside and reads the control again
            // on this thread, which hands its copy back at once.
            host.handBackMarkedValue (id);
        }

        return result;
    }

    tresult PLUGIN_API endEdit (Vst::ParamID id) override
    {
        return note ("endEdit", id, 0.0);
    }

    tresult PLUGIN_API restartComponent (int32 flags) override
    {
        const auto result = note ("restartComponent", Vst::kNoParamId, (double) flags);

        // Only a restart with kParamValuesChanged makes the host read every control again; other
        // flags are only recorded.
        if (result == kResultOk && (flags & Vst::kParamValuesChanged) != 0)
            host.updateStoredValues();

        return result;
    }

    //==============================================================================
    SdkHost& host;
    // Held while the host is inside a call into the plug-in. Handler calls probe it to learn
    // whether they came during such a call.
    HostCallLock hostCallLock;

    std::mutex callsLock;
    std::vector<HandlerCall> calls;
    // The next handler call off the UI thread takes callToHold. heldCall stays, so teardown can
    // record whether that call had returned by each step.
    std::shared_ptr<HeldCall> callToHold, heldCall;   // the one to hold next; the one held

    Vst::IComponent* component = nullptr;
    Vst::IEditController* controller = nullptr;
    Vst::IAudioProcessor* processor = nullptr;
    Vst::IConnectionPoint* componentPoint = nullptr;
    Vst::IConnectionPoint* controllerPoint = nullptr;
    HostApplication application;

    std::mutex changesLock;
    // Filled by automateParameter and drained into inputChanges by the audio thread at the start
    // of the next block.
    std::vector<std::pair<Vst::ParamID, double>> inputToSend;
    // Both are cleared and reused for every block, so the audio thread allocates nothing.
    ParameterChanges inputChanges, outputChanges;

    EditorFrame frame;
    IPlugView* view = nullptr;
    bool viewHidden = false;
    Display* display = nullptr;
    Window window = 0;

private:
    /** Records the call. The host's handler takes the host's lock: from the UI thread
        while the host is inside its own call it would wait for ever, so the call is
        refused; from another thread it waits for the host's call to return, as long as
        a host would before it is taken for frozen. */
    tresult note (const char* what, Vst::ParamID id, double value)
    {
        // The fields are the call's name, id, value, whether it came on the UI thread, and whether
        // it fell inside a host call, which is set just below.
        HandlerCall call { what, id, value, host.module.isUiThread(), false };

        // Holding comes before the lock test, so the held call is the one that waits out the start
        // of teardown.
        if (! call.onUiThread)
            holdIfAskedTo();

        // On the UI thread there is one attempt; on other threads the wait lasts up to 10 seconds.
        // A call that cannot get the lock counts as inside a host call and is refused with
        // kResultFalse.
        call.insideHostCall = call.onUiThread ? ! hostCallLock.tryLock()
                                              : ! hostCallLock.lockWithin (std::chrono::seconds (10));

        // The lock is only probed and is never kept while the call is recorded.
        if (! call.insideHostCall)
            hostCallLock.unlock();

        const std::lock_guard<std::mutex> sl (callsLock);
        calls.push_back (call);
        return call.insideHostCall ? kResultFalse : kResultOk;
    }

    void holdIfAskedTo()
    {
        std::shared_ptr<HeldCall> held;

        {
            const std::lock_guard<std::mutex> sl (callsLock);
            // The request is taken with an exchange, so at most one call is held for each request.
            held = std::exchange (callToHold, nullptr);
        }

        if (held == nullptr)
            return;

        // inside tells the test the call is now held. It waits until teardown starts or 10 seconds
        // pass, then 200 ms more, so teardown's first steps run before it returns.
        held->inside = true;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (10);

        while (! host.tearingDown && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));

        std::this_thread::sleep_for (std::chrono::milliseconds (200));
        held->returned = true;
    }
};

//==============================================================================
SdkHost::SdkHost (SdkModule& m)
    : module (m), parts (std::make_unique<Parts> (*this))
{
    // Any failure below leaves its message in failure and returns early; the destructor still
    // releases whatever was created.
    auto& p = *parts;

    if (module.factory == nullptr)
    {
        failure = "the module did not load: " + module.error();
        return;
    }

    // Takes the first class whose category is an audio effect. A failed createInstance leaves
    // component null, and the loop goes on.
    for (int32 i = 0; i < module.factory->countClasses() && p.component == nullptr; ++i)
    {
        PClassInfo info;

        if (module.factory->getClassInfo (i, &info) == kResultOk && std::strcmp (info.category, kVstAudioEffectClass) == 0)
            module.factory->createInstance (info.cid, Vst::IComponent::iid, reinterpret_cast<void**> (&p.component));
    }

    if (p.component == nullptr || p.component->initialize (&p.application) != kResultOk)
    {
        failure = "cannot create the component";
        return;
    }

    TUID controllerClass;

    // The controller's class comes from the component. The conditions are checked in order, so a
    // failed creation never reaches initialize.
    if (p.component->getControllerClassId (controllerClass) != kResultOk
        || module.factory->createInstance (controllerClass, Vst::IEditController::iid, reinterpret_cast<void**> (&p.controller)) != kResultOk
        || p.controller == nullptr || p.controller->initialize (&p.application) != kResultOk)
    {
        failure = "cannot create the edit controller";
        return;
    }

    // Connected directly, as Ardour does, and the component's state handed over.
    p.component->queryInterface (Vst::IConnectionPoint::iid, reinterpret_cast<void**> (&p.componentPoint));
    p.controller->queryInterface (Vst::IConnectionPoint::iid, reinterpret_cast<void**> (&p.controllerPoint));

    if (p.componentPoint == nullptr || p.controllerPoint == nullptr)
    {
        failure = "component or controller cannot be connected";
        return;
    }

    // Each side is connected to the other, in both directions.
    p.componentPoint->connect (p.controllerPoint);
    p.controllerPoint->connect (p.componentPoint);

    MemoryStream state;
    p.component->getState (&state);
    // Rewound because getState leaves the position at the end.
    state.seek (0, IBStream::kIBSeekSet, nullptr);
    // The controller takes the component's initial values before the handler is set, so any
    // handler call this sync makes is not recorded.
    p.controller->setComponentState (&state);
    p.controller->setComponentHandler (parts.get());

    for (int32 i = 0; i < p.controller->getParameterCount(); ++i)
    {
        Vst::ParameterInfo info {};
        p.controller->getParameterInfo (i, info);

        // The program-change parameter is recognised by its flag. Product ids are taken in
        // controller order, up to parameterIds.size(). Every parameter, the program one included,
        // gets host copies.
        if ((info.flags & Vst::ParameterInfo::kIsProgramChange) != 0)
        {
            programId = info.id;
            // stepCount is the number of programs minus one, which chooseProgram divides by.
            programSteps = info.stepCount;
        }
        else if (productIds.size() < parameterIds.size())
        {
            productIds.push_back (info.id);
        }

        shownValues[info.id] = storedValues[info.id] = p.controller->getParamNormalized (info.id);
    }

    // Anything other than exactly the product count plus a program parameter ends setup here.
    if (productIds.size() != parameterIds.size() || programId == Vst::kNoParamId)
    {
        failure = "the plug-in does not show its parameters and programs";
        return;
    }

    // The engine runs, as in a host whose transport is stopped.
    p.component->queryInterface (Vst::IAudioProcessor::iid, reinterpret_cast<void**> (&p.processor));
    Vst::SpeakerArrangement stereo = Vst::SpeakerArr::kStereo;
    // Real-time processing of 32-bit samples, at most 512 samples per block, at 44.1 kHz.
    Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, blockSize, sampleRate };

    if (p.processor == nullptr
        || p.processor->setBusArrangements (&stereo, 1, &stereo, 1) != kResultTrue
        || p.processor->setupProcessing (setup) != kResultOk)
    {
        failure = "the processor refuses a stereo setup";
        return;
    }

    p.component->activateBus (Vst::kAudio, Vst::kInput, 0, true);
    p.component->activateBus (Vst::kAudio, Vst::kOutput, 0, true);
    // Buses are activated, then the component, then processing, all before the audio thread
    // starts.
    p.component->setActive (true);
    p.processor->setProcessing (true);

    processing = true;
    audioThread = std::thread ([this] { processLoop(); });
}

SdkHost::~SdkHost()
{
    auto& p = *parts;
    // tearingDown is set first, so a held handler call stops waiting. Held audio is resumed before
    // the thread is stopped, since the thread's next block waits on blockLock.
    tearingDown = true;
    closeEditor();
    resumeAudio();

    if (audioThread.joinable())
    {
        // Processing stops only after the last block has returned.
        processing = false;
        audioThread.join();
        p.processor->setProcessing (false);
        p.component->setActive (false);
    }

    // The held call's state is sampled right after the handler is removed, showing whether it
    // returned in time.
    if (p.controller != nullptr)
        p.controller->setComponentHandler (nullptr);

    if (p.heldCall != nullptr)
        p.heldCall->returnedBeforeHandlerWasRemoved = p.heldCall->returned.load();

    if (p.componentPoint != nullptr && p.controllerPoint != nullptr)
    {
        p.componentPoint->disconnect (p.controllerPoint);
        p.controllerPoint->disconnect (p.componentPoint);
    }

    // These references came from queryInterface and are released before terminate.
    for (auto* object : std::initializer_list<FUnknown*> { p.componentPoint, p.controllerPoint, p.processor })
        if (object != nullptr)
            object->release();

    if (p.controller != nullptr)
    {
        // The held call is sampled after terminate and before the controller's last reference
        // goes.
        p.controller->terminate();

        if (p.heldCall != nullptr)
            p.heldCall->returnedBeforeControllerWent = p.heldCall->returned.load();

        p.controller->release();
    }

    if (p.component != nullptr)
    {
        p.component->terminate();
        p.component->release();
    }
}

//==============================================================================
bool SdkHost::openEditor()
{
    auto& p = *parts;

    // A hidden editor's view goes back into its window.
    if (p.view != nullptr && p.viewHidden)
    {
        p.viewHidden = false;
        return p.view->attached (reinterpret_cast<void*> (p.window), kPlatformTypeX11EmbedWindowID) == kResultOk;
    }

    p.view = p.controller->createView (Vst::ViewType::kEditor);

    // Only X11 embedding is offered; a view without it is kept but not shown.
    if (p.view == nullptr || p.view->isPlatformTypeSupported (kPlatformTypeX11EmbedWindowID) != kResultTrue)
        return false;

    // Each editor gets a display connection of its own.
    p.display = ::XOpenDisplay (nullptr);

    if (p.display == nullptr)
        return false;

    ViewRect size;
    p.view->getSize (&size);
    // The window is at least 1 by 1, since X refuses a size of zero.
    p.window = ::XCreateSimpleWindow (p.display, DefaultRootWindow (p.display), 0, 0,
                                      (unsigned int) std::max (1, size.getWidth()),
                                      (unsigned int) std::max (1, size.getHeight()), 0, 0, 0);
    ::XMapWindow (p.display, p.window);
    ::XSync (p.display, False);

    // The frame knows the window before setFrame, so a resize asked for while attaching already
    // reaches the window.
    p.frame.setWindow (p.display, p.window);
    p.view->setFrame (&p.frame);
    return p.view->attached (reinterpret_cast<void*> (p.window), kPlatformTypeX11EmbedWindowID) == kResultOk;
}

void SdkHost::hideEditor()
{
    auto& p = *parts;

    if (p.view != nullptr && ! p.viewHidden)
    {
        p.view->removed();
        p.viewHidden = true;
    }
}

void SdkHost::closeEditor()
{
    auto& p = *parts;

    if (p.view != nullptr)
    {
        // The view is removed from its window before the frame is cleared and the view released.
        hideEditor();
        p.view->setFrame (nullptr);
        p.view->release();
        p.view = nullptr;
        p.viewHidden = false;
    }

    if (p.display != nullptr)
    {
        // The frame drops the window first, so no later resize can reach a destroyed one.
        p.frame.setWindow (nullptr, 0);
        ::XDestroyWindow (p.display, p.window);
        ::XCloseDisplay (p.display);
        p.display = nullptr;
    }
}

ViewRect SdkHost::editorSize() const
{
    ViewRect size;

    // Without a view, the size stays a default ViewRect.
    if (parts->view != nullptr)
        parts->view->getSize (&size);

    return size;
}

//==============================================================================
void SdkHost::chooseProgram (int index)
{
    // The index is divided by stepCount: with 9 steps, index 3 gives 3 / 9 ≈ 0.333.
    setParameter (programId, programSteps > 0 ? (double) index / (double) programSteps : 0.0);

    // Ardour's generic controls read every control again after a program, before any
    // notice of the plug-in's can have come on this thread.
    handBackMarkedValues();
}

void SdkHost::setParameter (Vst::ParamID id, double value)
{
    // A value goes both ways a host changes it: as automation for the next block, and on the
    // controller.
    automateParameter (id, value);
    setParameterOnController (id, value);
}

void SdkHost::automateParameter (Vst::ParamID id, double value)
{
    {
        const std::lock_guard<std::mutex> sl (parts->changesLock);
        // The change is queued under changesLock, since the audio thread drains the queue at each
        // block.
        parts->inputToSend.emplace_back (id, value);
    }

    const std::lock_guard<std::mutex> sl (valuesLock);
    shownValues[id] = storedValues[id] = value;
}

void SdkHost::setParameterOnController (Vst::ParamID id, double value)
{
    auto& p = *parts;
    // Marks the host as inside a call, so handler calls the plug-in makes during
    // setParamNormalized are refused.
    p.hostCallLock.lock();
    p.controller->setParamNormalized (id, value);
    p.hostCallLock.unlock();

    const std::lock_guard<std::mutex> sl (valuesLock);
    shownValues[id] = storedValues[id] = value;
}

std::vector<char> SdkHost::saveState()
{
    MemoryStream state;
    parts->component->getState (&state);
    return state.bytes;
}

tresult SdkHost::loadState (const std::vector<char>& state)
{
    auto& p = *parts;
    MemoryStream stream;
    stream.bytes = state;

    // No block runs meanwhile, so none hands the host older values after it.
    std::unique_lock<std::mutex> block (blockLock, std::defer_lock);

    // When holdAudio already holds blockLock, this thread locks nothing more and keeps the block
    // held.
    if (! audioHeld)
        block.lock();

    p.hostCallLock.lock();
    p.component->setState (&stream);
    stream.seek (0, IBStream::kIBSeekSet, nullptr);
    // The same bytes are handed to the controller, rewound, as at setup.
    const auto answer = p.controller->setComponentState (&stream);
    p.hostCallLock.unlock();

    // The state's values, read from the controller into the copies the host stores.
    updateStoredValues();
    return answer;
}

double SdkHost::valueForText (Vst::ParamID id, const std::string& text)
{
    Vst::String128 chars {};
    // -1 remains when parsing fails, a value outside 0 to 1.
    Vst::ParamValue value = -1.0;
    toString128 (text, chars);
    parts->controller->getParamValueByString (id, chars, value);
    return value;
}

void SdkHost::setPlaying (bool shouldBePlaying)
{
    playing = shouldBePlaying;
}

std::shared_ptr<SdkHost::HeldCall> SdkHost::holdNextCallOffUiThread()
{
    // The record is shared with the test, which polls inside and returned.
    auto held = std::make_shared<HeldCall>();
    const std::lock_guard<std::mutex> sl (parts->callsLock);
    parts->callToHold = parts->heldCall = held;
    return held;
}

void SdkHost::holdAudio()
{
    // Calling holdAudio a second time does not lock again.
    if (! audioHeld)
        blockLock.lock();

    audioHeld = true;
}

void SdkHost::resumeAudio()
{
    if (audioHeld)
        blockLock.unlock();

    audioHeld = false;
}

bool SdkHost::runUntil (const std::function<bool()>& condition, int milliseconds)
{
    // The condition is checked first, then the run loop is served in 5 ms rounds until the
    // deadline, so editor timers and descriptors run on this thread meanwhile.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (milliseconds);

    for (;;)
    {
        if (condition())
            return true;

        if (std::chrono::steady_clock::now() > end)
            return false;

        module.runLoopOnce (5);
    }
}

void SdkHost::processLoop()
{
    auto& p = *parts;
    // Four channels of one block, all zero. The inputs are never written, so every block is fed
    // silence.
    std::array<std::array<float, (size_t) blockSize>, 4> channels {};
    std::array<float*, 2> inputs { channels[0].data(), channels[1].data() };
    std::array<float*, 2> outputs { channels[2].data(), channels[3].data() };
    Vst::AudioBusBuffers inputBus, outputBus;
    inputBus.numChannels = outputBus.numChannels = 2;
    inputBus.channelBuffers32 = inputs.data();
    outputBus.channelBuffers32 = outputs.data();

    Vst::ProcessData data;
    data.processMode = Vst::kRealtime;
    data.symbolicSampleSize = Vst::kSample32;
    data.numSamples = blockSize;
    data.numInputs = data.numOutputs = 1;
    data.inputs = &inputBus;
    data.outputs = &outputBus;
    data.inputParameterChanges = &p.inputChanges;
    data.outputParameterChanges = &p.outputChanges;

    Vst::ProcessContext context {};
    context.sampleRate = sampleRate;
    data.processContext = &context;

    while (processing)
    {
        // The sleep comes before blockLock is taken, which gives holdAudio and loadState a chance
        // to take it between blocks.
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
        const std::lock_guard<std::mutex> block (blockLock);
        context.state = playing ? Vst::ProcessContext::kPlaying : 0;
        p.inputChanges.clear();
        p.outputChanges.clear();

        {
            const std::lock_guard<std::mutex> sl (p.changesLock);

            for (const auto& [id, value] : p.inputToSend)
            {
                int32 index = 0;

                // Every pending change sits at sample offset 0. A change that finds no room in the
                // queues is dropped.
                if (auto* queue = p.inputChanges.addParameterData (id, index))
                    queue->addPoint (0, value, index);
            }

            p.inputToSend.clear();
        }

        p.processor->process (data);

        // A value other than the stored copy is stored and marked as the block returns,
        // to be handed to the controller when the control is read again; nothing is
        // redrawn.
        {
            const std::lock_guard<std::mutex> sl (valuesLock);

            for (int32 i = 0; i < p.outputChanges.getParameterCount(); ++i)
            {
                auto* queue = p.outputChanges.getParameterData (i);
                int32 offset = 0;
                Vst::ParamValue value = 0.0;

                // Only the last point of each queue counts. Output for the program parameter is
                // ignored, as in performEdit.
                if (queue->getParameterId() != programId
                     && queue->getPoint (queue->getPointCount() - 1, offset, value) == kResultTrue)
                {
                    auto& stored = storedValues[queue->getParameterId()];

                    if (stored != value)
                    {
                        stored = value;
                        markedValues.insert (queue->getParameterId());
                    }
                }
            }
        }

        // One more block has been processed.
        ++blocks;
    }
}

void SdkHost::handBackMarkedValues()
{
    // The marks are copied out first, because handBackMarkedValue takes valuesLock itself.
    std::vector<Vst::ParamID> marked;

    {
        const std::lock_guard<std::mutex> sl (valuesLock);
        marked.assign (markedValues.begin(), markedValues.end());
    }

    for (const auto id : marked)
        handBackMarkedValue (id);
}

void SdkHost::handBackMarkedValue (Vst::ParamID id)
{
    double copy = 0.0;

    {
        const std::lock_guard<std::mutex> sl (valuesLock);

        // An id without a mark is left alone, so each mark is handed back once.
        if (markedValues.erase (id) == 0)
            return;

        copy = storedValues[id];
    }

    // Without the host's lock: Ardour takes none to read a control, so the plug-in may
    // be inside a call into the host on another thread meanwhile.
    parts->controller->setParamNormalized (id, copy);
}

void SdkHost::updateStoredValues()
{
    std::vector<Vst::ParamID> changed;

    {
        const std::lock_guard<std::mutex> sl (valuesLock);

        for (auto& [id, stored] : storedValues)
        {
            if (id == programId)
                continue;

            // The controller is read while valuesLock is held.
            const auto value = parts->controller->getParamNormalized (id);

            if (stored != value)
            {
                // Both copies take the controller's value, and the id is handed back after the
                // lock is released.
                stored = shownValues[id] = value;
                changed.push_back (id);
            }
        }
    }

    // Each one is heard as a value changed outside, which reads the control again.
    for (const auto id : changed)
        handBackMarkedValue (id);
}

//==============================================================================
double SdkHost::hostValue (Vst::ParamID id) const
{
    // Returns -1 for an id the host has never held.
    const std::lock_guard<std::mutex> sl (valuesLock);
    const auto it = shownValues.find (id);
    return it != shownValues.end() ? it->second : -1.0;
}

std::string SdkHost::hostText (Vst::ParamID id) const
{
    Vst::String128 text {};
    // The controller turns the value the host shows into text.
    parts->controller->getParamStringByValue (id, hostValue (id), text);
    return fromString128 (text);
}

std::map<std::string, std::string> SdkHost::readOwnValueTexts()
{
    // The processor's block: "VC2!", the text's length, the XML text.
    const auto state = saveState();

    // The block needs at least the 8 header bytes and one byte of text; otherwise no values are
    // read.
    if (state.size() < 9 || std::memcmp (state.data(), "VC2!", 4) != 0)
        return {};

    uint32 length = 0;
    std::memcpy (&length, state.data() + 4, 4);
    // The length is read in the machine's byte order and capped at what the block holds after the
    // header.
    return readRootAttributes (std::string (state.data() + 8, std::min<size_t> (length, state.size() - 8)));
}

std::string SdkHost::ownText (Vst::ParamID id)
{
    // The id's position among productIds gives the index into parameterIds.
    const auto it = std::find (productIds.begin(), productIds.end(), id);

    if (it == productIds.end())
        return {};

    const auto own = readOwnValueTexts();
    const auto text = own.find (parameterIds[(size_t) (it - productIds.begin())]);
    return text != own.end() ? text->second : std::string();
}

std::string SdkHost::differencesFromOwnValues()
{
    const auto own = readOwnValueTexts();
    std::string differences;

    for (size_t i = 0; i < productIds.size(); ++i)
    {
        const auto id = productIds[i];
        const auto it = own.find (parameterIds[i]);
        Vst::String128 text {};
        Vst::ParamValue ownValue = -1.0;

        if (it != own.end())
        {
            toString128 (it->second, text);
            parts->controller->getParamValueByString (id, text, ownValue);
        }

        double stored = -1.0;

        {
            const std::lock_guard<std::mutex> sl (valuesLock);
            stored = storedValues[id];
        }

        // Within a small part of one display step of any parameter.
        const auto differs = [&] (double value) { return it == own.end() || std::abs (value - ownValue) > 1.0e-4; };

        // A parameter is reported when the plug-in's text for it is missing, or when either host
        // copy, shown or stored, differs from the value that text parses to.
        if (differs (hostValue (id)) || differs (stored))
            differences += std::string (parameterIds[i]) + ": the host shows " + hostText (id)
                         + (differs (stored) ? " (stores another value)" : "")
                         + ", the plug-in holds " + (it != own.end() ? it->second : "nothing") + "; ";
    }

    return differences;
}

std::vector<SdkHost::HandlerCall> SdkHost::takeHandlerCalls()
{
    const std::lock_guard<std::mutex> sl (parts->callsLock);
    // Hands over the record and empties it in one step.
    return std::exchange (parts->calls, {});
}

} // namespace quelmont::host::sdk
