// JUCE's X11 declarations (its display connection and X11 calls) are only visible
// with this set before its module header is first included.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "KeyboardFocus.h"

#include <algorithm>
#include <vector>

namespace quelmont
{

namespace
{
    /** Where the keys are, seen from one window. */
    enum class Keys
    {
        inside,     // at the window or one inside it
        around,     // at a window it lies in, short of the screen's root
        elsewhere   // at another window, or at none
    };

    ::Window windowOf (juce::Component& component)
    {
        auto* peer = component.getPeer();
        return peer != nullptr ? (::Window) (juce::pointer_sized_uint) peer->getNativeHandle() : 0;
    }

    /** The window that holds the keys; 0 when none does or they follow the pointer. */
    ::Window focusedWindow (juce::XWindowSystem& system)
    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        ::Window focus = 0;
        int revertTo = 0;
        juce::X11Symbols::getInstance()->xGetInputFocus (system.getDisplay(), &focus, &revertTo);
        return focus == PointerRoot ? 0 : focus;
    }

    /** The windows that the window lies in, innermost first, short of the screen's
        root: a host's windows around an editor. */
    std::vector<::Window> windowsAround (juce::XWindowSystem& system, ::Window window)
    {
        std::vector<::Window> around;
        auto& x11 = *juce::X11Symbols::getInstance();
        const juce::XWindowSystemUtilities::ScopedXLock lock;

        for (auto current = window; current != 0;)
        {
            ::Window root = 0, parent = 0, *children = nullptr;
            unsigned int count = 0;

            if (x11.xQueryTree (system.getDisplay(), current, &root, &parent, &children, &count) == 0)
                break;

            if (children != nullptr)
                x11.xFree (children);

            if (parent == root)
                break;

            around.push_back (parent);
            current = parent;
        }

        return around;
    }

    Keys whereKeysAre (juce::XWindowSystem& system, ::Window window, ::Window focus)
    {
        if (window == 0 || focus == 0)
            return Keys::elsewhere;

        if (system.isParentWindowOf (window, focus))
            return Keys::inside;

        const auto around = windowsAround (system, window);
        return std::find (around.begin(), around.end(), focus) != around.end() ? Keys::around : Keys::elsewhere;
    }

    /** Whether the modal component lies in the window, so that the windows it blocks
        are blocked for the window's sake. */
    bool holdsModalComponent (juce::Component& window)
    {
        auto* modal = juce::Component::getCurrentlyModalComponent();
        return modal != nullptr && (modal == &window || window.isParentOf (modal));
    }
}

//==============================================================================
KeyboardFocus::KeyboardFocus (juce::Component& typingTarget)
    : target (&typingTarget),
      window (typingTarget.getTopLevelComponent())
{
    if (auto* system = juce::XWindowSystem::getInstanceWithoutCreating())
    {
        const auto own = windowOf (*window);
        const auto focus = focusedWindow (*system);

        // Keys that came to the window with the click that opened the component go back
        // to the outermost window around it, the host's.
        if (whereKeysAre (*system, own, focus) == Keys::inside)
        {
            const auto around = windowsAround (*system, own);
            previous = around.empty() ? 0 : around.back();
        }
        else if (focus != juce::X11Symbols::getInstance()->xDefaultRootWindow (system->getDisplay()))
        {
            previous = focus;
        }
    }

    take();
}

KeyboardFocus::~KeyboardFocus()
{
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();

    if (system == nullptr || window == nullptr || previous == 0
         || whereKeysAre (*system, windowOf (*window), focusedWindow (*system)) != Keys::inside)
        return;

    auto* display = system->getDisplay();
    auto& x11 = *juce::X11Symbols::getInstance();
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    XWindowAttributes attributes;

    // The window may have gone meanwhile; a failed look-up is no error here.
    if (x11.xGetWindowAttributes (display, previous, &attributes) != 0 && attributes.map_state == IsViewable)
        x11.xSetInputFocus (display, previous, RevertToParent, CurrentTime);
}

void KeyboardFocus::keep()
{
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();

    if (system == nullptr || target == nullptr || window == nullptr)
        return;

    const auto focus = focusedWindow (*system);
    const auto keys = whereKeysAre (*system, windowOf (*window), focus);

    if (keys == Keys::inside)
        return;

    auto takeFrom = keys == Keys::around;

    if (! takeFrom && holdsModalComponent (*window))
    {
        for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0 && ! takeFrom;)
        {
            auto& other = juce::ComponentPeer::getPeer (i)->getComponent();
            takeFrom = &other != window.getComponent() && other.isCurrentlyBlockedByAnotherModalComponent()
                    && whereKeysAre (*system, windowOf (other), focus) != Keys::elsewhere;
        }
    }

    if (! takeFrom)
        return;

    previous = focus;
    take();
}

void KeyboardFocus::take()
{
    // A desktop window comes to the front too, through a window manager if there is
    // one. A component inside one first brings the keys to its window: the framework
    // leaves the window system alone for a component it counts as focused already.
    if (target->isOnDesktop())
    {
        target->toFront (true);
        return;
    }

    if (auto* peer = target->getPeer())
        peer->grabFocus();

    target->grabKeyboardFocus();
}

} // namespace quelmont
