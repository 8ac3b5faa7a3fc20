// JUCE's X11 declarations (its display connection and X11 calls) are only visible
// with this set before its module header is first included.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "KeyboardFocus.h"

namespace quelmont
{

bool KeyboardFocus::isAtWindowOf (juce::Component& component)
{
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* peer = component.getPeer();

    if (system == nullptr || peer == nullptr)
        return false;

    auto* display = system->getDisplay();
    auto& x11 = *juce::X11Symbols::getInstance();
    const auto window = (::Window) (juce::pointer_sized_uint) peer->getNativeHandle();
    const juce::XWindowSystemUtilities::ScopedXLock lock;

    ::Window focus = 0;
    int revertTo = 0;
    x11.xGetInputFocus (display, &focus, &revertTo);

    if (focus == None || focus == PointerRoot)
        return false;

    if (system->isParentWindowOf (window, focus))
        return true;

    // Up from the window through the windows it lies in.
    for (auto current = window;;)
    {
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;

        if (x11.xQueryTree (display, current, &root, &parent, &children, &count) == 0)
            return false;

        if (children != nullptr)
            x11.xFree (children);

        if (parent == 0 || parent == root)
            return false;

        if (parent == focus)
            return true;

        current = parent;
    }
}

} // namespace quelmont
