#pragma once

#include "NVQDialog.h"
#include "XServerConnection.h"

#include <vector>

namespace quelmont
{

//==============================================================================
/**
    The desktop windows of one editor, kept with the top-level window that holds the
    editor (the host's window, when the host shows the editor inside one of its own; see
    WindowOwner).

    The editor marks the menus it opens as belonging to that window as it opens them.
    At every frame this marks the rest: the editor's dialog window, its tooltip window,
    and each modal window put up over one of its windows (the menu of a dialog's field,
    a message box, a file chooser). While the editor's window is off the screen because
    the host hid it, every window that belongs to the top-level window is hidden: menus
    are dismissed, bubbles, tooltips and message boxes go, and the dialog window hides
    and comes back, modal again, once the editor's window shows again. Whatever still
    belongs to it is closed when this goes with the editor.

    Some hosts stop running the plug-in's message loop while they hide its editor
    (Carla no longer sends idle calls to a hidden VST2 editor), so no frame comes then.
    The frame thread notices the loop standing still and takes the windows off the
    screen at the X server itself; the next frame settles them as above.
*/
class OwnedWindows
{
public:
    /** The editor's tooltip window belongs to it for as long as this lives. */
    OwnedWindows (juce::Component& editor, juce::TooltipWindow& tooltipWindow);
    ~OwnedWindows();

    //==== message thread =======================================================
    /** At every frame, with the editor's open dialog window or null. */
    void update (NVQDialog* dialog);

    //==== the frame thread =====================================================
    /** While the message loop stands still: when the editor's window is off the screen,
        unmaps the windows that belonged to its top-level window at the last frame. */
    void withdrawWhileHidden();

private:
    /** Marks each modal window that has no owner and is put up over a window that
        belongs to the owner. */
    void markWindowsOverOwn();
    /** The windows the frame thread took off the screen: shown again, if they are not
        menus or bubbles and the editor's window shows, else hidden as hideAll does. */
    void settleWithdrawn (bool editorShows, NVQDialog* dialog);
    void hideAll (NVQDialog* dialog);
    void hide (juce::Component& window, NVQDialog* dialog);
    /** The visible desktop windows that belong to the owner. */
    juce::Array<juce::Component::SafePointer<juce::Component>> findShownWindows() const;

    juce::Component& editor;
    juce::TooltipWindow& tooltipWindow;
    unsigned long owner = 0;                            // as found at the last frame
    juce::Component::SafePointer<NVQDialog> hiddenDialog;

    juce::SharedResourcePointer<XServerConnection> screen;     // for the frame thread

    // Shared with the frame thread, as X windows.
    juce::CriticalSection lock;
    unsigned long editorWindow = 0;                     // at the last frame
    std::vector<unsigned long> shownWindows;            // belonging to the owner, at the last frame
    std::vector<unsigned long> withdrawn;               // unmapped by the frame thread since

    JUCE_DECLARE_NON_COPYABLE (OwnedWindows)
};

} // namespace quelmont
