#pragma once

#include "KeyboardFocus.h"
#include "WindowOverlay.h"

namespace quelmont
{

//==============================================================================
/** The desktop window in which the editor shows one dialog overlay: a light title
    bar with the overlay's title and a single close button, drawn by the process's
    default look (the shared overlay look). It never has a taskbar entry, cannot be
    resized, and is modal without a blocking loop: the window returns at once and
    blocks input to the rest of the plug-in's components until it is deleted. It opens
    in front with the keyboard focus, which it hands to the overlay's field. While it is
    the foremost modal component, the focus comes back to it within a tenth of a second
    from a window it blocks (the editor's, or the host's window around it), and typing
    that reaches the editor's window meanwhile goes to the field. Once it is deleted,
    the focus goes back to the window it was taken from.

    The close button only tells the listeners, the last registered first; the window
    never closes itself. Its owner deletes it, which deletes the overlay.
    Message thread only.
*/
class NVQDialog : public juce::DocumentWindow,
                  private juce::Timer
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** The close button was pressed. The listener may delete the dialog. */
        virtual void dialogClosed (NVQDialog* dialog) = 0;
    };

    /** Shows the overlay, which the window then owns, centred on the screen at the given
        UI scale, and makes the window modal. */
    NVQDialog (const juce::String& title, WindowOverlay* content, float scale);
    ~NVQDialog() override;

    /** A new UI scale for the title bar; the owner rescales the overlay itself. */
    void setScale (float newScale);

    /** Registers a listener once; a listener already registered is not added again. */
    void addListener (Listener*);
    void removeListener (Listener*);

    void closeButtonPressed() override;
    int getDesktopWindowStyleFlags() const override;

    /** The window passes the keys on to the overlay's field, if it has one. */
    void focusGained (FocusChangeType) override;
    /** Typing that reaches the window or a window it blocks goes to the field. */
    bool keyPressed (const juce::KeyPress&) override;

    /** Hidden, the window blocks nothing; shown again, it is modal again. */
    void visibilityChanged() override;

private:
    void applyScale (float newScale);
    void timerCallback() override;

    WindowOverlay& overlay;
    std::unique_ptr<KeyboardFocus> keys;
    juce::Array<Listener*> listeners;
    float scale = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NVQDialog)
};

} // namespace quelmont
