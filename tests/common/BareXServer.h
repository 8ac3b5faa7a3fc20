#pragma once

#include <dlfcn.h>
#include <initializer_list>

namespace quelmont::testing
{

//==============================================================================
/** Prepares a bare X server (Xvfb, no window manager) for JUCE's windows.

    JUCE looks some window-manager atoms up without creating them and then sets
    window properties named by them; on a bare server nobody has created them yet,
    the lookup gives atom 0 and the server fails the window with BadAtom. A window
    manager would have created them; this creates them up front and keeps its
    connection while it lives, since a server whose last client leaves resets itself
    and forgets its atoms. Keep it alive for as long as JUCE may open windows.
    Xlib is loaded the way JUCE loads it, so nothing links against it.
*/
class BareXServer
{
public:
    BareXServer()
    {
        xlib = ::dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL);

        if (xlib == nullptr)
            return;

        const auto openDisplay = reinterpret_cast<OpenDisplay> (::dlsym (xlib, "XOpenDisplay"));
        const auto internAtom = reinterpret_cast<InternAtom> (::dlsym (xlib, "XInternAtom"));
        closeDisplay = reinterpret_cast<CloseDisplay> (::dlsym (xlib, "XCloseDisplay"));
        display = openDisplay != nullptr && internAtom != nullptr && closeDisplay != nullptr ? openDisplay (nullptr)
                                                                                               : nullptr;

        if (display == nullptr)
            return;

        for (auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                            "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN" })
            internAtom (display, name, 0);
    }

    ~BareXServer()
    {
        // Xlib itself stays loaded, as JUCE leaves it.
        if (display != nullptr)
            closeDisplay (display);
    }

    /** Whether there is a display to open windows on. */
    bool hasDisplay() const noexcept     { return display != nullptr; }

    BareXServer (const BareXServer&) = delete;
    BareXServer& operator= (const BareXServer&) = delete;

private:
    using OpenDisplay = void* (*) (const char*);
    using InternAtom = unsigned long (*) (void*, const char*, int);
    using CloseDisplay = int (*) (void*);

    void* xlib = nullptr;
    void* display = nullptr;
    CloseDisplay closeDisplay = nullptr;
};

} // namespace quelmont::testing
