#pragma once

#include <juce_graphics/juce_graphics.h>

#include <memory>
#include <vector>

namespace quelmont::testing
{

//==============================================================================
/** The test's own look at the virtual X server, on a connection of its own: what the
    screen shows, a window's own pixels and shape, and the selection a compositing
    manager owns.
*/
class XServerProbe
{
public:
    XServerProbe();
    ~XServerProbe();

    bool isConnected() const noexcept;

    /** What the screen shows in the area, opaque. */
    juce::Image grabScreen (juce::Rectangle<int> area) const;

    /** The window's own pixels, with their alpha when the window has an alpha channel;
        none while it is not on the screen. */
    juce::Image grabWindow (void* nativeWindow) const;

    /** Whether the window is cut to a shape (X Shape extension). */
    bool isShaped (void* nativeWindow) const;

    /** A window of this process's that lies directly on the screen's root. */
    struct OwnWindow
    {
        void* window = nullptr;
        bool mapped = false;                // on the screen
        bool unmanaged = false;             // placed by itself (override-redirect): a menu, a bubble
        void* transientFor = nullptr;       // its WM_TRANSIENT_FOR, null without
        juce::Rectangle<int> bounds;
    };

    /** The windows on the screen's root that carry this process's id (_NET_WM_PID),
        as JUCE marks every window it makes, the bottom of the stack first. */
    std::vector<OwnWindow> findOwnWindows() const;

    /** Owns the selection "_NET_WM_CM_S0" from now on, as a compositing manager on
        screen 0 does, for as long as this probe lives. It composites nothing. */
    void actAsCompositor();

    XServerProbe (const XServerProbe&) = delete;
    XServerProbe& operator= (const XServerProbe&) = delete;

private:
    // Xlib's macros (None, Bool, Status...) stay out of the tests that include this.
    struct Connection;
    std::unique_ptr<Connection> connection;
};

/** Writes the picture as a PNG file into the folder that QUELMONT_PICTURE_FOLDER
    names, when it is set. */
void savePictureIfAsked (const juce::Image&, const juce::String& fileName);

} // namespace quelmont::testing
