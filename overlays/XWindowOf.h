#pragma once

// JUCE's X11 declarations are only visible when the source that includes this defines
// JUCE_GUI_BASICS_INCLUDE_XHEADERS before JUCE's module header is first included.
#if ! JUCE_GUI_BASICS_INCLUDE_XHEADERS
 #error "Define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1 before including JUCE"
#endif

#include <juce_gui_basics/juce_gui_basics.h>

namespace quelmont
{

/** JUCE's connection to the X server and the X window of a component's desktop window,
    when it has one. Message thread only. */
struct XWindowOf
{
    explicit XWindowOf (juce::Component& component)
    {
        auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
        auto* peer = component.getPeer();

        if (system == nullptr || peer == nullptr)
            return;

        display = system->getDisplay();
        window = (::Window) (juce::pointer_sized_uint) peer->getNativeHandle();
    }

    bool exists() const noexcept    { return display != nullptr && window != 0; }

    ::Display* display = nullptr;
    ::Window window = 0;
};

} // namespace quelmont
