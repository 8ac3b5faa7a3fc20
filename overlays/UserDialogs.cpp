/*
 * Implements the dialogs with JUCE's asynchronous choosers and alert windows, passing each
 * caller's callback into the completion handler. Message boxes and questions tied to a component
 * are opened through showFor, which hands the opening to WindowOwner::openFrom so the new window
 * gets the same owner as the component's window.
 */
#include "UserDialogs.h"

#include "WindowOwner.h"

namespace quelmont
{

SystemDialogs::SystemDialogs() = default;
SystemDialogs::~SystemDialogs() = default;

void SystemDialogs::chooseFile (const juce::String& title, const juce::File& startFolder, const juce::String& patterns,
                                bool forSaving, std::function<void (const juce::File&)> chosen)
{
    using Flags = juce::FileBrowserComponent::FileChooserFlags;
    // Saving also warns before overwriting; both modes let the user pick files only, not folders.
    const int flags = forSaving ? Flags::saveMode | Flags::canSelectFiles | Flags::warnAboutOverwriting
                                : Flags::openMode | Flags::canSelectFiles;

    // A new chooser replaces one still open; the old one's answer is dropped with it.
    chooser = std::make_unique<juce::FileChooser> (title, startFolder, patterns);
    chooser->launchAsync (flags, [done = std::move (chosen)] (const juce::FileChooser& fc)
    {
        done (fc.getResult());
    });
}

void SystemDialogs::showMessage (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                                 const juce::String& buttonText, juce::Component* associatedComponent)
{
    // Capturing by reference is enough because showFor runs the lambda before it returns, either
    // directly or inside WindowOwner::openFrom.
    showFor (associatedComponent, [&]
    {
        juce::AlertWindow::showMessageBoxAsync (icon, title, message, buttonText, associatedComponent);
    });
}

void SystemDialogs::ask (const juce::String& title, const juce::String& message, const juce::String& confirmText,
                         const juce::String& cancelText, juce::Component* associatedComponent,
                         std::function<void (bool)> answered)
{
    const auto options = juce::MessageBoxOptions()
                             .withIconType (juce::MessageBoxIconType::QuestionIcon)
                             .withTitle (title)
                             .withMessage (message)
                             .withButton (confirmText)
                             .withButton (cancelText)
                             .withAssociatedComponent (associatedComponent);

    // The first button answers 1, the second 0.
    showFor (associatedComponent, [&]
    {
        juce::AlertWindow::showAsync (options, [done = std::move (answered)] (int result) { done (result == 1); });
    });
}

void SystemDialogs::showFor (juce::Component* associatedComponent, const std::function<void()>& show)
{
    // openFrom records the desktop windows, runs show, and marks each window that appeared
    // meanwhile as owned by the opener's window; with no component, the box opens with no owner
    // set.
    if (associatedComponent != nullptr)
        WindowOwner::openFrom (*associatedComponent, show);
    else
        show();
}

} // namespace quelmont
