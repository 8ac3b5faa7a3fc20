#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quelmont
{

//==============================================================================
/**
    The X server's keyboard focus, held for a component that takes typing (a dialog
    window, an edit box in an editor) while this lives.

    Made, it takes the keys for the component. keep() takes them back from a window
    that has no use for them: one that the component's window lies in (the host's
    window around an editor, which some hosts keep the keys for), or one of the
    plug-in's windows blocked while the component's window holds the modal component
    (the editor's behind a dialog, to which some hosts hand every focus on).

    Destroyed, it gives the keys back to the window that they were last taken back
    from, or that had them when it was made (the outermost window around the
    component's, the host's, when the click that opened the component brought them to
    its window), if they are still at the component's window: keys the user gave to
    another program stay there. Message thread only.
*/
class KeyboardFocus
{
public:
    explicit KeyboardFocus (juce::Component& typingTarget);
    ~KeyboardFocus();

    /** The component the keys are held for; null once it has gone. */
    juce::Component* getTarget() const noexcept     { return target.getComponent(); }

    /** Takes the keys back from a window that has no use for them. Holders call it
        whenever they hear of the keys moving and regularly besides, since a host's
        move does not always reach them. */
    void keep();

private:
    void take();

    juce::Component::SafePointer<juce::Component> target, window;
    unsigned long previous = 0;     // the X window the keys go back to; 0 for none

    JUCE_DECLARE_NON_COPYABLE (KeyboardFocus)
};

} // namespace quelmont
