#pragma once

#include <memory>
#include <string>

namespace quelmont::testing
{

//==============================================================================
/** A plain X window of another program, as a host's own window is to the plug-in:
    made on a connection of its own, mapped, given the keyboard focus, and counting
    the key presses that reach it. It types through real key events of the XTEST
    extension, which the server hands to whichever window holds the focus then.
    Needs a bare X server (no window manager) with the XTEST extension.
*/
class ForeignFocusedWindow
{
public:
    /** A window of that size at that place, by default the screen's top left corner. */
    explicit ForeignFocusedWindow (int width = 200, int height = 100, int x = 0, int y = 0);
    ~ForeignFocusedWindow();

    /** Whether this window holds the keyboard focus now. */
    bool hasFocus() const;

    /** Gives this window the keyboard focus, as its program does for it. */
    void takeFocus();

    /** The X window, for a window of the plug-in's to open inside, as in a host's. */
    void* getNativeHandle() const;

    /** Presses and releases the key of each character (letters, digits, spaces, minus
        signs, and Return for a line break), as a user typing would: upper-case letters
        with Shift held. */
    void type (const std::string& text);

    /** The key presses this window has been sent so far. */
    int countKeyPresses();

    ForeignFocusedWindow (const ForeignFocusedWindow&) = delete;
    ForeignFocusedWindow& operator= (const ForeignFocusedWindow&) = delete;

private:
    // Xlib's macros (KeyPress, None, Bool...) stay out of the tests that include this.
    struct Connection;
    std::unique_ptr<Connection> connection;
};

} // namespace quelmont::testing
