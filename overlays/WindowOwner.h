#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace quelmont
{

//==============================================================================
/**
    Which top-level window the plug-in's own desktop windows (menus, dialog windows,
    bubbles, tooltips, message boxes) belong to, and the X11 mark that says so: a window
    marked as transient for its owner (WM_TRANSIENT_FOR) is kept above the owner by the
    window manager. The owner of an editor's windows is the top-level window that holds
    the editor, which is the host's window when the host shows the editor inside one of
    its own. Windows and owners are X window ids; 0 is none. Message thread only.
*/
struct WindowOwner
{
    /** The window that windows opened from the component belong to: the top-level
        window that holds the component's desktop window (the one a window manager
        manages, as it carries WM_STATE; without a window manager the child of the
        screen's root). When that is a window of the plug-in's own that already belongs
        to a window, that one. 0 when the component is not on the desktop. */
    static unsigned long findFor (juce::Component& opener);

    /** The window the component's desktop window is marked as belonging to; 0 when it
        is not marked or not on the desktop. */
    static unsigned long of (juce::Component& window);

    /** Marks the component's desktop window as belonging to the owner; nothing when it
        already is, the owner is 0 or the component is not on the desktop. */
    static void set (juce::Component& window, unsigned long owner);

    /** Runs `open`, then marks every desktop window that it put up as belonging to the
        window that windows opened from `opener` belong to. */
    static void openFrom (juce::Component& opener, const std::function<void()>& open);

    /** The X window of the desktop window that holds the component (its own, when it
        is on the desktop itself); 0 when none does. */
    static unsigned long windowOf (juce::Component&);

    /** Whether the window and every window it lies in are mapped, so that it can be
        seen. False for 0. */
    static bool isOnScreen (unsigned long window);

    /** Maps the window again and raises it, behind JUCE's back: for one that its
        component left visible when it was unmapped. */
    static void mapAgain (unsigned long window);
};

} // namespace quelmont
