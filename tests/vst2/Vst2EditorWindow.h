#pragma once

#include "RawVst2Plugin.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <memory>

namespace quelmont::testing
{

//==============================================================================
/**
    While it lives, X errors in the process are ignored, as in Carla, whose frontend
    (Qt) reports and ignores those of the plug-ins in its process: a plug-in whose
    editor the host closes while a modal window of the editor's is open may delete the
    editor only after the host destroyed its window, and then ask about windows that are
    gone. Xlib's own handler would end the process.
*/
class IgnoredXErrors
{
public:
    IgnoredXErrors();
    ~IgnoredXErrors();

    IgnoredXErrors (const IgnoredXErrors&) = delete;
    IgnoredXErrors& operator= (const IgnoredXErrors&) = delete;

private:
    void (*previous)() = nullptr;     // Xlib's handler type stays out of the tests
};

//==============================================================================
/**
    The window a VST2 host on Linux shows the plug-in's editor in, made as Carla makes
    it: a top-level X window on a connection of the host's own, into which the editor is
    opened (effEditOpen), the editor driven by the host's idle calls (effEditIdle) on
    the test's thread. Like Carla, after each call the host reads its window's events
    and hands the keyboard focus on to the editor's window inside whenever its window
    got the focus. It counts the key presses that reach its own window.
    Needs a bare X server (no window manager) with the XTEST extension.
*/
class Vst2EditorWindow
{
public:
    /** Opens the plug-in's editor in a new window at that place on the screen. */
    Vst2EditorWindow (const RawVst2Plugin&, juce::Point<int> position);

    /** Prepares the effect as a host does and opens its editor at the screen's corner;
        null unless the editor opened and came to draw and stay still. */
    static std::unique_ptr<Vst2EditorWindow> openPrepared (const RawVst2Plugin&);
    /** Closes the editor, then the window. */
    ~Vst2EditorWindow();

    /** Whether the plug-in opened its editor in the window. */
    bool isOpen() const noexcept;

    /** The host's window. */
    void* getNativeHandle() const noexcept;

    /** Hides the window, as Carla does when the user closes it: the window is unmapped,
        and the editor gets no idle calls (so no messages) while it is hidden. */
    void hide();

    /** Shows the hidden window again; the editor's idle calls resume. */
    void show();

    /** Gives the window a new size, as Carla does when the plug-in asks for one
        (audioMasterSizeWindow). */
    void resize (int width, int height);

    /** Closes the editor (effEditClose) and destroys the window, as the host does when
        the editor goes; the window gets no idle calls after. */
    void close();

    /** One round of the host's idle: the plug-in's (unless the window is hidden), then
        the host's own window's. */
    void idle();

    /** Idle rounds until the condition holds, for at most that long; whether it came to
        hold. */
    bool idleUntil (const std::function<bool()>& condition, int milliseconds = 5000);

    /** Idle rounds until the editor has drawn and then stays the same for a while. */
    bool idleUntilStill();

    /** Idle rounds until that area of the editor shows something else than it did when
        this was called, for at most five seconds; whether it came to. */
    bool idleUntilChanged (juce::Rectangle<int> inEditor);

    /** Presses and releases a mouse button (1 left, 3 right) at a point of the editor,
        as a user's click through the server; twice in a row for a double-click. */
    void click (juce::Point<int> inEditor, int button, int clicks = 1);

    /** The screen area of the largest window showing that no window manager places (a
        menu); empty when none shows. */
    juce::Rectangle<int> findPopup();

    /** Presses and releases a mouse button at a point of the screen. */
    void clickOnScreen (juce::Point<int>, int button);

    /** The title of the window that holds the keyboard focus, or of the nearest window
        around it with one; empty when none has. */
    juce::String titleOfFocusedWindow();

    /** Whether a window with that title shows on the screen. */
    bool showsWindowTitled (const juce::String&);

    /** The screen area of the window with that title that shows; empty when none does. */
    juce::Rectangle<int> findWindowTitled (const juce::String&);

    /** Whether the host's own window holds the keyboard focus, not a window inside it. */
    bool hasFocus();

    /** Gives the host's own window the keyboard focus, as the host does for its
        shortcuts; it hands the focus on to the editor at its next idle, as ever. */
    void takeFocus();

    /** The key presses this window has been sent so far. */
    int countKeyPresses();

    Vst2EditorWindow (const Vst2EditorWindow&) = delete;
    Vst2EditorWindow& operator= (const Vst2EditorWindow&) = delete;

private:
    void handleOwnEvents();

    // Xlib's macros (KeyPress, None, Bool...) stay out of the tests that include this.
    struct Connection;
    std::unique_ptr<Connection> connection;
    const RawVst2Plugin& plugin;
    bool open = false, hidden = false;
};

} // namespace quelmont::testing
