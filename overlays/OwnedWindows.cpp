/*
 * Ties the editor's desktop windows to the top-level window that holds the editor, and hides them
 * while that window is off the screen. On the message thread, update runs each frame: it finds the
 * owner, marks the dialog, the tooltip window and the modal windows stacked over them, and settles
 * what the frame thread withdrew. It then hides or restores windows and records, under the lock,
 * the editor's X window and the owner's shown windows. withdrawWhileHidden works from that record
 * alone on the frame thread and unmaps those windows at the X server, listing them in withdrawn
 * for the next update.
 */
#include "OwnedWindows.h"

#include "HarmlessXErrors.h"
#include "WindowOwner.h"

#include <algorithm>

namespace quelmont
{

namespace
{
    // Menus and bubbles open as temporary windows; when withdrawn windows are settled, these are
    // hidden rather than mapped again.
    bool isTemporary (juce::Component& window)
    {
        auto* peer = window.getPeer();
        return peer != nullptr && (peer->getStyleFlags() & juce::ComponentPeer::windowIsTemporary) != 0;
    }
}

OwnedWindows::OwnedWindows (juce::Component& e, juce::TooltipWindow& tooltips)
    : editor (e), tooltipWindow (tooltips)
{
    // The host's window, and the editor's inside it, may go before the editor does, and
    // the server may run no window manager.
    HarmlessXErrors::dropOnJucesConnection();
}

OwnedWindows::~OwnedWindows()
{
    // Message boxes outlive the component they were opened for.
    hideAll (nullptr);
}

void OwnedWindows::update (NVQDialog* dialog)
{
    const auto found = WindowOwner::findFor (editor);

    // Not on the screen yet, or the host's window is gone with the editor still in it.
    if (found == 0)
        return;

    owner = found;

    for (auto* window : { static_cast<juce::Component*> (dialog), static_cast<juce::Component*> (&tooltipWindow) })
        if (window != nullptr)
            WindowOwner::set (*window, owner);

    // Runs after the dialog has been given its owner, so a window put up over the dialog is
    // claimed in the same frame.
    markWindowsOverOwn();

    const auto window = WindowOwner::windowOf (editor);
    const auto shows = WindowOwner::isOnScreen (window);
    settleWithdrawn (shows, dialog);

    if (! shows)
    {
        // hide records the dialog in hiddenDialog, so the branch below can show it again at a
        // later frame.
        hideAll (dialog);
    }
    else if (hiddenDialog != nullptr)
    {
        // Showing it again makes NVQDialog::visibilityChanged enter the modal state again.
        hiddenDialog->setVisible (true);
        hiddenDialog = nullptr;
    }

    // The handles are gathered before the lock is taken, so the frame thread waits only for the
    // two assignments.
    std::vector<unsigned long> shown;

    for (auto& each : findShownWindows())
        if (each != nullptr)
            shown.push_back (WindowOwner::windowOf (*each));

    const juce::ScopedLock sl (lock);
    editorWindow = window;
    shownWindows = std::move (shown);
}

void OwnedWindows::withdrawWhileHidden()
{
    const juce::ScopedLock sl (lock);

    if (editorWindow == 0 || screen->isOnScreen (editorWindow))
        return;

    std::vector<unsigned long> windows;

    // Windows already withdrawn since the last frame are skipped, so each is unmapped once and
    // withdrawn holds no duplicates.
    for (auto window : shownWindows)
        if (std::find (withdrawn.begin(), withdrawn.end(), window) == withdrawn.end())
            windows.push_back (window);

    screen->unmap (windows);
    withdrawn.insert (withdrawn.end(), windows.begin(), windows.end());
}

void OwnedWindows::markWindowsOverOwn()
{
    auto& modal = *juce::ModalComponentManager::getInstance();
    auto belowIsOwn = false;

    // From the bottom of the stack up; index 0 is the topmost.
    for (int i = modal.getNumModalComponents(); --i >= 0;)
    {
        auto* window = modal.getModalComponent (i);

        // A modal component that is not its own desktop window breaks the chain, so no window
        // above it is claimed through it.
        if (window == nullptr || ! window->isOnDesktop())
        {
            belowIsOwn = false;
            continue;
        }

        auto windowOwner = WindowOwner::of (*window);

        // Only unowned windows are claimed. A window owned by another top-level window keeps its
        // owner and ends the chain for the windows above it.
        if (windowOwner == 0 && belowIsOwn)
        {
            WindowOwner::set (*window, owner);
            windowOwner = owner;
        }

        belowIsOwn = windowOwner == owner;
    }
}

void OwnedWindows::settleWithdrawn (bool editorShows, NVQDialog* dialog)
{
    std::vector<unsigned long> taken;

    {
        const juce::ScopedLock sl (lock);
        // The list is swapped out under the lock, so the frame thread starts a fresh one and the
        // work below runs unlocked.
        taken.swap (withdrawn);
    }

    if (taken.empty())
        return;

    auto& desktop = juce::Desktop::getInstance();
    // Held as SafePointers and checked before use, because hiding one window can delete another.
    juce::Array<juce::Component::SafePointer<juce::Component>> windows;

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = desktop.getComponent (i);
            std::find (taken.begin(), taken.end(), WindowOwner::windowOf (*window)) != taken.end())
            windows.add (window);

    for (auto& window : windows)
    {
        if (window == nullptr || ! window->isVisible())
            continue;

        if (editorShows && ! isTemporary (*window))
            WindowOwner::mapAgain (WindowOwner::windowOf (*window));
        else
            hide (*window, dialog);
    }
}

void OwnedWindows::hideAll (NVQDialog* dialog)
{
    for (auto& window : findShownWindows())
        if (window != nullptr)
            hide (*window, dialog);
}

void OwnedWindows::hide (juce::Component& window, NVQDialog* dialog)
{
    // A hidden window is no longer modal: a menu ends as dismissed, a message box as
    // cancelled. The dialog window becomes modal again when it shows again.
    if (&window == dialog)
        hiddenDialog = dialog;

    // The tooltip window belongs to the editor, so only its tip is hidden.
    if (&window == &tooltipWindow)
        tooltipWindow.hideTip();
    else
        window.setVisible (false);
}

juce::Array<juce::Component::SafePointer<juce::Component>> OwnedWindows::findShownWindows() const
{
    juce::Array<juce::Component::SafePointer<juce::Component>> shown;
    auto& desktop = juce::Desktop::getInstance();

    // Unowned windows also report 0, so without an owner nothing is counted as belonging.
    if (owner == 0)
        return shown;

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = desktop.getComponent (i);
            window != editor.getTopLevelComponent() && window->isVisible() && WindowOwner::of (*window) == owner)
            shown.add (window);

    return shown;
}

} // namespace quelmont
