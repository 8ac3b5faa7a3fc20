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
    ForeignFocusedWindow();
    ~ForeignFocusedWindow();

    /** Whether this window holds the keyboard focus now. */
    bool hasFocus() const;

    /** Presses and releases the key of each character (lower-case letters, digits and
        spaces), as a user typing would. */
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
