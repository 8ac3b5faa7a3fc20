/*
 * Opens its own X connection and puts a plain window on the screen that takes the input focus, so
 * a test can check who holds the focus and whether key presses reach that window. `type` fakes key
 * presses through XTest, and they go to whichever window has the focus. `countKeyPresses` drains
 * the presses queued for this window into a running total. If no display opens, every method does
 * nothing, and the focus and count checks report false and zero.
 */
#include "ForeignFocusedWindow.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <X11/extensions/XTest.h>

#include <cctype>

namespace quelmont::testing
{

struct ForeignFocusedWindow::Connection
{
    Display* display = nullptr;
    Window window = 0;
    // A running total across calls to countKeyPresses; it is never reset.
    int keyPresses = 0;
};

ForeignFocusedWindow::ForeignFocusedWindow (int width, int height, int x, int y) : connection (std::make_unique<Connection>())
{
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return;

    const auto screen = DefaultScreen (display);
    const auto window = XCreateSimpleWindow (display, RootWindow (display, screen), x, y,
                                             (unsigned int) width, (unsigned int) height, 0,
                                             BlackPixel (display, screen), WhitePixel (display, screen));
    // Only key presses are queued for this window, which is all countKeyPresses reads.
    XSelectInput (display, window, KeyPressMask);
    XMapWindow (display, window);
    // Waits until the server has mapped the window, since setting the focus on an unviewable
    // window fails with BadMatch.
    XSync (display, False);

    connection->display = display;
    connection->window = window;
    takeFocus();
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

void ForeignFocusedWindow::takeFocus()
{
    if (connection->display == nullptr)
        return;

    // If the window becomes unviewable, the focus falls back to its parent, the root window.
    XSetInputFocus (connection->display, connection->window, RevertToParent, CurrentTime);
    XSync (connection->display, False);
}

void* ForeignFocusedWindow::getNativeHandle() const
{
    return reinterpret_cast<void*> (connection->window);
}

void ForeignFocusedWindow::type (const std::string& text)
{
    auto* display = connection->display;

    if (display == nullptr)
        return;

    const auto shift = XKeysymToKeycode (display, XK_Shift_L);

    for (auto c : text)
    {
        const auto upper = std::isupper ((unsigned char) c) != 0;
        // Space, minus and newline need named keysyms. Letters go by their lowercase name, so 'A'
        // becomes "a" pressed with Shift held.
        const auto name = c == ' '    ? std::string ("space")
                        : c == '-'    ? std::string ("minus")
                        : c == '\n'   ? std::string ("Return")
                                      : std::string (1, (char) std::tolower ((unsigned char) c));
        const auto code = XKeysymToKeycode (display, XStringToKeysym (name.c_str()));

        if (upper)
            XTestFakeKeyEvent (display, shift, True, CurrentTime);

        XTestFakeKeyEvent (display, code, True, CurrentTime);
        XTestFakeKeyEvent (display, code, False, CurrentTime);

        if (upper)
            XTestFakeKeyEvent (display, shift, False, CurrentTime);
    }

    XSync (display, False);
}

int ForeignFocusedWindow::countKeyPresses()
{
    auto* display = connection->display;

    if (display == nullptr)
        return 0;

    // Waits for the server so the presses it has sent are in the queue before it is drained.
    XSync (display, False);
    XEvent event;

    // Takes only KeyPress events for this window and leaves other events queued.
    while (XCheckTypedWindowEvent (display, connection->window, KeyPress, &event))
        ++connection->keyPresses;

    return connection->keyPresses;
}

} // namespace quelmont::testing
