#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace quelmont
{

//==============================================================================
/**
    The file choosers and message boxes of the settings page. None of them blocks:
    each returns at once and answers through its callback later. Questions and
    choosers are modal, so the user answers them before anything else of the plug-in.
    Tests put a recording implementation in place of the system one. Message thread
    only.
*/
class UserDialogs
{
public:
    virtual ~UserDialogs() = default;

    /** Asks for one file; `chosen` gets it, or a default juce::File when the user
        cancelled. */
    virtual void chooseFile (const juce::String& title, const juce::File& startFolder, const juce::String& patterns,
                             bool forSaving, std::function<void (const juce::File&)> chosen) = 0;

    /** A message with one button; nothing is reported back. */
    virtual void showMessage (juce::MessageBoxIconType, const juce::String& title, const juce::String& message,
                              const juce::String& buttonText, juce::Component* associatedComponent) = 0;

    /** A question with a confirming and a cancelling button; `answered` gets true for
        the confirming one. */
    virtual void ask (const juce::String& title, const juce::String& message, const juce::String& confirmText,
                      const juce::String& cancelText, juce::Component* associatedComponent,
                      std::function<void (bool)> answered) = 0;
};

//==============================================================================
/** The real ones: asynchronous juce::FileChooser and juce::AlertWindow forms. A
    chooser still open when this is deleted is closed without an answer. */
class SystemDialogs : public UserDialogs
{
public:
    SystemDialogs();
    ~SystemDialogs() override;

    void chooseFile (const juce::String& title, const juce::File& startFolder, const juce::String& patterns,
                     bool forSaving, std::function<void (const juce::File&)> chosen) override;
    void showMessage (juce::MessageBoxIconType, const juce::String& title, const juce::String& message,
                      const juce::String& buttonText, juce::Component* associatedComponent) override;
    void ask (const juce::String& title, const juce::String& message, const juce::String& confirmText,
              const juce::String& cancelText, juce::Component* associatedComponent,
              std::function<void (bool)> answered) override;

private:
    /** A box opened for a component belongs where the component's window belongs. */
    static void showFor (juce::Component* associatedComponent, const std::function<void()>& show);

    std::unique_ptr<juce::FileChooser> chooser;

    JUCE_DECLARE_NON_COPYABLE (SystemDialogs)
};

} // namespace quelmont
