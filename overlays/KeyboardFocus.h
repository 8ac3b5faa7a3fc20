#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quelmont
{

//==============================================================================
/**
    Where the X server's keyboard focus lies, seen from one of the plug-in's desktop
    windows. Message thread only.
*/
struct KeyboardFocus
{
    /** Whether the keys go to the component's desktop window, to a window inside it, or
        to a window it lies in short of the screen's root (the window of a host that
        shows an editor inside its own). False for a component that is not on the
        desktop. */
    static bool isAtWindowOf (juce::Component&);
};

} // namespace quelmont
