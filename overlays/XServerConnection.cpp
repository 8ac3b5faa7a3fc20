// JUCE's X11 declarations (its X11 calls) are only visible with this set before its
// module header is first included.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "XServerConnection.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace quelmont
{

namespace
{
    /** Takes every error of the connection's requests for itself, so Xlib hands none to
        the process's error handler. */
    int ignoreError (::Display*, void*, XExtCodes*, int* returnCode)
    {
        *returnCode = 0;
        return True;
    }
}

struct XServerConnection::Connection
{
    Connection()
    {
        // Xlib's hook for an extension's errors, taken from libX11 at run time as JUCE
        // takes its X11 calls, so the plug-in links no X11 library.
        using AddExtension = XExtCodes* (*) (::Display*);
        using ErrorHook = int (*) (::Display*, void*, XExtCodes*, int*);
        using SetErrorHook = ErrorHook (*) (::Display*, int, ErrorHook);

        auto& x11 = *juce::X11Symbols::getInstance();

        if (! library.open ("libX11.so.6"))
            return;

        auto addExtension = reinterpret_cast<AddExtension> (library.getFunction ("XAddExtension"));
        auto setErrorHook = reinterpret_cast<SetErrorHook> (library.getFunction ("XESetError"));

        if (addExtension == nullptr || setErrorHook == nullptr)
            return;

        display = x11.xOpenDisplay (nullptr);

        if (display == nullptr)
            return;

        // Without the hook no request is safe: give up the connection rather.
        if (auto* codes = addExtension (display); codes != nullptr)
        {
            setErrorHook (display, codes->extension, ignoreError);
            return;
        }

        x11.xCloseDisplay (display);
        display = nullptr;
    }

    ~Connection()
    {
        if (display != nullptr)
            juce::X11Symbols::getInstance()->xCloseDisplay (display);
    }

    juce::DynamicLibrary library;
    ::Display* display = nullptr;
};

XServerConnection::XServerConnection() : connection (std::make_unique<Connection>()) {}
XServerConnection::~XServerConnection() = default;

bool XServerConnection::isOnScreen (unsigned long window)
{
    const std::lock_guard<std::mutex> held (lock);
    auto* display = connection->display;

    if (display == nullptr || window == 0)
        return false;

    // A reply, so an error comes back within the call, where the hook sees it.
    XWindowAttributes attributes;
    return juce::X11Symbols::getInstance()->xGetWindowAttributes (display, window, &attributes) != 0
        && attributes.map_state == IsViewable;
}

void XServerConnection::unmap (const std::vector<unsigned long>& windows)
{
    const std::lock_guard<std::mutex> held (lock);
    auto* display = connection->display;

    if (display == nullptr || windows.empty())
        return;

    auto& x11 = *juce::X11Symbols::getInstance();

    for (auto window : windows)
        x11.xUnmapWindow (display, window);

    // Waits for the replies, so the errors of windows gone meanwhile come back where the
    // hook sees them.
    x11.xSync (display, False);
}

} // namespace quelmont
