#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quelmont
{

//==============================================================================
/**
    What a desktop window can show of its translucent pixels, and the cut of a window
    to the shape it draws where it cannot. On X11 translucent pixels blend with what
    lies behind the window only while a compositing manager runs (it owns the
    selection "_NET_WM_CM_S<screen>") and the window has an alpha channel; otherwise
    the server shows them black, so such a window is cut to its shape with the X Shape
    extension instead. Message thread only.
*/
struct WindowShape
{
    /** Whether the desktop window's translucent pixels blend with what lies behind it
        now. False for a component that is not on the desktop. */
    static bool showsTranslucency (juce::Component& window);

    /** Cuts the desktop window to the pixels that the area (in the component's own
        coordinates), grown by the margin on every side, covers at least half; an empty
        area gives it its whole rectangle back. Returns false when the window cannot be
        shaped. */
    static bool setShape (juce::Component& window, const juce::Path& area, float margin = 0.0f);
};

} // namespace quelmont
