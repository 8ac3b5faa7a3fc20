// JUCE's X11 declarations (its display connection) are only visible with this set
// before its module header is first included.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "HarmlessXErrors.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace quelmont
{

namespace
{
    // Xlib's per-connection hook that turns an error off the wire into an error event
    // (XESetWireToError); false drops the error there.
    using WireToError = Bool (*) (::Display*, XErrorEvent*, void*);
    using SetWireToError = WireToError (*) (::Display*, int, WireToError);

    Bool dropError (::Display*, XErrorEvent*, void*)
    {
        return False;
    }

    // The bad atom's value is the error's resource.
    Bool dropErrorForAtomNone (::Display*, XErrorEvent* error, void*)
    {
        return error->resourceid == None ? False : True;
    }
}

void HarmlessXErrors::dropOnJucesConnection()
{
    auto* system = juce::XWindowSystem::getInstance();
    auto* display = system != nullptr ? system->getDisplay() : nullptr;

    if (display == nullptr)
        return;

    // Taken from libX11 at run time as JUCE takes its X11 calls, so the plug-in links no
    // X11 library.
    juce::DynamicLibrary library;

    if (! library.open ("libX11.so.6"))
        return;

    if (auto setWireToError = reinterpret_cast<SetWireToError> (library.getFunction ("XESetWireToError")))
    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;

        // BadGC: a graphics context made for a window already gone was never made, and
        // freeing it later fails.
        for (auto code : { BadWindow, BadDrawable, BadGC })
            setWireToError (display, code, dropError);

        setWireToError (display, BadAtom, dropErrorForAtomNone);
    }
}

} // namespace quelmont
