#include "ForeignFocusedWindow.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace quelmont::testing
{

struct ForeignFocusedWindow::Connection
{
    Display* display = nullptr;
    Window window = 0;
    int keyPresses = 0;
};

ForeignFocusedWindow::ForeignFocusedWindow() : connection (std::make_unique<Connection>())
{
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return;

    const auto screen = DefaultScreen (display);
    const auto window = XCreateSimpleWindow (display, RootWindow (display, screen), 0, 0, 200, 100, 0,
                                             BlackPixel (display, screen), WhitePixel (display, screen));
    XSelectInput (display, window, KeyPressMask);
    XMapWindow (display, window);
    XSync (display, False);
    XSetInputFocus (display, window, RevertToParent, CurrentTime);
    XSync (display, False);

    connection->display = display;
    connection->window = window;
}

ForeignFocusedWindow::~ForeignFocusedWindow()
{
    if (connection->display == nullptr)
        return;

    XDestroyWindow (connection->display, connection->window);
    XCloseDisplay (connection->display);
}

bool ForeignFocusedWindow::hasFocus() const
{
    if (connection->display == nullptr)
        return false;

    Window focused = 0;
    int revert = 0;
    XGetInputFocus (connection->display, &focused, &revert);
    return focused == connection->window;
}

void ForeignFocusedWindow::type (const std::string& text)
{
    auto* display = connection->display;

    if (display == nullptr)
        return;

    for (auto c : text)
    {
        const std::string name = c == ' ' ? std::string ("space") : std::string (1, c);
        const auto code = XKeysymToKeycode (display, XStringToKeysym (name.c_str()));
        XTestFakeKeyEvent (display, code, True, CurrentTime);
        XTestFakeKeyEvent (display, code, False, CurrentTime);
    }

    XSync (display, False);
}

int ForeignFocusedWindow::countKeyPresses()
{
    auto* display = connection->display;

    if (display == nullptr)
        return 0;

    XSync (display, False);
    XEvent event;

    while (XCheckTypedWindowEvent (display, connection->window, KeyPress, &event))
        ++connection->keyPresses;

    return connection->keyPresses;
}

} // namespace quelmont::testing
