// JUCE's X11 declarations (its display connection and X11 calls) are only visible
// with this set before its module header is first included.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "WindowOwner.h"
#include "XWindowOf.h"

#include <set>

namespace quelmont
{

namespace
{
    /** The window's WM_TRANSIENT_FOR; 0 without one. The X lock must be held. */
    ::Window readTransientFor (::Display* display, ::Window window)
    {
        auto& x11 = *juce::X11Symbols::getInstance();
        Atom type = None;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;
        ::Window owner = 0;

        if (x11.xGetWindowProperty (display, window, XA_WM_TRANSIENT_FOR, 0, 1, False, XA_WINDOW, &type, &format,
                                    &count, &remaining, &data) == Success
            && type == XA_WINDOW && format == 32 && count == 1 && data != nullptr)
            owner = *reinterpret_cast<::Window*> (data);   // format 32 comes as longs

        if (data != nullptr)
            x11.xFree (data);

        return owner;
    }

    /** Whether a window manager manages the window. The X lock must be held. */
    bool isManaged (::Display* display, ::Window window)
    {
        auto& x11 = *juce::X11Symbols::getInstance();
        const auto wmState = x11.xInternAtom (display, "WM_STATE", True);

        if (wmState == None)
            return false;

        Atom type = None;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;
        const auto found = x11.xGetWindowProperty (display, window, wmState, 0, 0, False, AnyPropertyType, &type,
                                                   &format, &count, &remaining, &data) == Success
                           && type != None;

        if (data != nullptr)
            x11.xFree (data);

        return found;
    }

    /** The window's parent and the screen's root; false when the window is gone. The X
        lock must be held. */
    bool queryParent (::Display* display, ::Window window, ::Window& parent, ::Window& root)
    {
        auto& x11 = *juce::X11Symbols::getInstance();
        ::Window* children = nullptr;
        unsigned int count = 0;

        if (x11.xQueryTree (display, window, &root, &parent, &children, &count) == 0)
            return false;

        if (children != nullptr)
            x11.xFree (children);

        return true;
    }
}

unsigned long WindowOwner::findFor (juce::Component& opener)
{
    const XWindowOf target (opener);

    if (! target.exists())
        return 0;

    const juce::XWindowSystemUtilities::ScopedXLock lock;

    // Up to the child of the root; under a reparenting window manager that is the
    // manager's frame, so the client it manages counts, the outermost one.
    ::Window top = 0, managed = 0;

    for (auto current = target.window;;)
    {
        if (isManaged (target.display, current))
            managed = current;

        ::Window parent = 0, root = 0;

        if (! queryParent (target.display, current, parent, root))
            return 0;

        if (parent == 0 || parent == root)
        {
            top = current;
            break;
        }

        current = parent;
    }

    const auto client = managed != 0 ? managed : top;

    // One of the plug-in's windows on its own (a dialog window): what opens from it
    // belongs where the window itself belongs.
    if (client == target.window)
        if (const auto owner = readTransientFor (target.display, target.window); owner != 0)
            return owner;

    return client;
}

unsigned long WindowOwner::of (juce::Component& window)
{
    const XWindowOf target (window);

    if (! window.isOnDesktop() || ! target.exists())
        return 0;

    const juce::XWindowSystemUtilities::ScopedXLock lock;
    return readTransientFor (target.display, target.window);
}

void WindowOwner::set (juce::Component& window, unsigned long owner)
{
    const XWindowOf target (window);

    if (owner == 0 || ! window.isOnDesktop() || ! target.exists())
        return;

    auto& x11 = *juce::X11Symbols::getInstance();
    const juce::XWindowSystemUtilities::ScopedXLock lock;

    // Written only when it changes: every write tells the window manager again.
    if (readTransientFor (target.display, target.window) == owner)
        return;

    ::Window value = owner;
    x11.xChangeProperty (target.display, target.window, XA_WM_TRANSIENT_FOR, XA_WINDOW, 32, PropModeReplace,
                         reinterpret_cast<unsigned char*> (&value), 1);
    x11.xFlush (target.display);
}

void WindowOwner::openFrom (juce::Component& opener, const std::function<void()>& open)
{
    const auto owner = findFor (opener);
    auto& desktop = juce::Desktop::getInstance();
    std::set<juce::Component*> before;

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        before.insert (desktop.getComponent (i));

    open();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = desktop.getComponent (i); before.count (window) == 0)
            set (*window, owner);
}

unsigned long WindowOwner::windowOf (juce::Component& component)
{
    return XWindowOf (component).window;
}

bool WindowOwner::isOnScreen (unsigned long window)
{
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();

    if (system == nullptr || window == 0)
        return false;

    auto& x11 = *juce::X11Symbols::getInstance();
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    XWindowAttributes attributes;

    return x11.xGetWindowAttributes (system->getDisplay(), window, &attributes) != 0
        && attributes.map_state == IsViewable;
}

void WindowOwner::mapAgain (unsigned long window)
{
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();

    if (system == nullptr || window == 0)
        return;

    auto& x11 = *juce::X11Symbols::getInstance();
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    x11.xMapRaised (system->getDisplay(), window);
    x11.xFlush (system->getDisplay());
}

} // namespace quelmont
