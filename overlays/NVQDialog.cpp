#include "NVQDialog.h"

namespace quelmont
{

NVQDialog::NVQDialog (const juce::String& title, WindowOverlay* content, float initialScale)
    : juce::DocumentWindow (title, juce::Colour (0xffeeeeee), juce::DocumentWindow::closeButton, true),
      overlay (*content)
{
    setResizable (false, false);
    applyScale (initialScale);

    content->setScale (initialScale);
    content->setBufferedToImage (true);

    setTitleBarTextCentred (false);
    setUsingNativeTitleBar (false);
    setContentOwned (content, true);

    setResizable (false, false);
    setDropShadowEnabled (true);
    setOpaque (true);

    // Brought up over the host's windows once, then left to the window system.
    setAlwaysOnTop (true);
    centreWithSize (getWidth(), getHeight());
    setVisible (true);
    enterModalState (false, nullptr, false);
    setAlwaysOnTop (false);

    // Leaving always-on-top made a new window, which has no focus. It takes the keys
    // from whichever window holds them, a host's too, so a typed name never reaches
    // the host's shortcuts.
    keys = std::make_unique<KeyboardFocus> (*this);
    startTimer (100);
}

NVQDialog::~NVQDialog()
{
    juce::PopupMenu::dismissAllActiveMenus();
    listeners.clear();
}

void NVQDialog::setScale (float newScale)
{
    if (! std::equal_to<float>() (newScale, scale))
        applyScale (newScale);
}

void NVQDialog::applyScale (float newScale)
{
    scale = newScale;
    setTitleBarHeight ((int) (30.5f * newScale));
    resized();
    repaint (getTitleBarArea());
    resized();
}

void NVQDialog::addListener (Listener* listener)
{
    listeners.addIfNotAlreadyThere (listener);
}

void NVQDialog::removeListener (Listener* listener)
{
    listeners.removeAllInstancesOf (listener);
}

void NVQDialog::closeButtonPressed()
{
    // Last registered first; a listener may remove others or delete the window.
    const juce::Component::SafePointer<NVQDialog> alive (this);
    auto i = listeners.size();

    while (alive != nullptr && i > 0)
    {
        --i;

        if (i >= listeners.size())
        {
            i = listeners.size() - 1;

            if (i < 0)
                break;
        }

        listeners.getUnchecked (i)->dialogClosed (this);
    }
}

void NVQDialog::focusGained (FocusChangeType)
{
    if (auto* field = overlay.getDefaultFocusComponent(); field != nullptr && field->isShowing())
        field->grabKeyboardFocus();
}

void NVQDialog::visibilityChanged()
{
    juce::DocumentWindow::visibilityChanged();

    // Hiding ended the modal state (the owner hides the window while its host's window
    // is hidden); the window that comes back blocks the rest of the plug-in again.
    if (isVisible() && ! isCurrentlyModal (false))
        enterModalState (false, nullptr, false);
}

bool NVQDialog::keyPressed (const juce::KeyPress& key)
{
    // Keys reach the window itself when none of its components has the focus, and come
    // here from a window it blocks when a host handed the focus on to that one after
    // the dialog opened: they belong in the field all the same.
    keys->keep();
    auto* field = overlay.getDefaultFocusComponent();
    return field != nullptr && field->isShowing() && field->keyPressed (key);
}

void NVQDialog::timerCallback()
{
    // Some hosts hand every focus their window gets on to the editor inside it (Carla
    // does so for VST2 editors) in their own time, also one that came to it before the
    // dialog took the keys.
    if (isCurrentlyModal (true))
        keys->keep();
}

int NVQDialog::getDesktopWindowStyleFlags() const
{
    return juce::DocumentWindow::getDesktopWindowStyleFlags() & ~juce::ComponentPeer::windowAppearsOnTaskbar;
}

} // namespace quelmont
