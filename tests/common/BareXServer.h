#pragma once

#include <dlfcn.h>
#include <initializer_list>

namespace quelmont::testing
{

/** Prepares a bare X server (Xvfb, no window manager) for JUCE's windows.

    JUCE looks some window-manager atoms up without creating them and then sets
    window properties named by them; on a bare server nobody has created them yet,
    the lookup gives atom 0 and the server fails the window with BadAtom. A window
    manager would have created them; this creates them up front. The connection
    stays open until the process ends, since a server whose last client leaves
    resets itself and forgets its atoms. Xlib is loaded the way JUCE loads it, so
    nothing links against it. Returns false when there is no display.
*/
inline bool createWindowManagerAtoms()
{
    using OpenDisplay = void* (*) (const char*);
    using InternAtom = unsigned long (*) (void*, const char*, int);

    auto* xlib = ::dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL);

    if (xlib == nullptr)
        return false;

    const auto openDisplay = reinterpret_cast<OpenDisplay> (::dlsym (xlib, "XOpenDisplay"));
    const auto internAtom = reinterpret_cast<InternAtom> (::dlsym (xlib, "XInternAtom"));
    void* display = openDisplay != nullptr ? openDisplay (nullptr) : nullptr;

    if (display == nullptr || internAtom == nullptr)
        return false;

    for (auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                        "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN" })
        internAtom (display, name, 0);

    return true;
}

} // namespace quelmont::testing
