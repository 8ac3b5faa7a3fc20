/*
 * Implements the preset dialogs as overlay panels. A shared confirmation panel sends its action
 * string from the confirming button, and both of its buttons send a change message asking to be
 * closed. Three questions build on it and differ only in size, button layout and text. A
 * one-button notice reports that every preset slot is full. Each dialog sizes itself in its
 * constructor and again in setScale, and places its buttons in resized from its own width and
 * height, so a new scale moves the buttons with the panel.
 */
#include "ConfirmationDialogs.h"

namespace quelmont
{

static const juce::Colour textColour (0xff000000);

//==============================================================================
ConfirmationOverlay::ConfirmationOverlay (const juce::String& titleText, const juce::String& actionMessage,
                                          const juce::String& confirmText, const juce::String& bodyText)
    : WindowOverlay (titleText), confirmButton (confirmText), cancelButton ("Cancel"),
      action (actionMessage), text (bodyText)
{
    // addButton wires the listener, the shared look-and-feel and visibility in one place for both
    // buttons.
    addButton (confirmButton);
    addButton (cancelButton);
}

void ConfirmationOverlay::addButton (juce::TextButton& button)
{
    button.addListener (this);
    button.setLookAndFeel (&overlayLookAndFeel);
    addAndMakeVisible (button);
}

void ConfirmationOverlay::buttonClicked (juce::Button* b)
{
    // Only the confirming button posts the command, and it posts it before the request to close.
    if (b == &confirmButton)
        sendActionMessage (action);

    // Both buttons ask to be closed; a click from any other button does nothing here.
    if (b == &confirmButton || b == &cancelButton)
        sendChangeMessage();
}

void ConfirmationOverlay::paint (juce::Graphics& g)
{
    // The body starts 30 scaled units below the content top and wraps to the panel width less 30.
    paintFrame (g, title);
    drawTextBlock (g, text, contentX, contentY + scaled (30), getWidth() - scaled (30), textColour);
}

//==============================================================================
OverwriteDefaultPresetOverlay::OverwriteDefaultPresetOverlay (const juce::String& titleText)
    : ConfirmationOverlay (titleText, "overwriteDefaultPresetOverlay_overwrite", "Yes, overwrite",
                           "You are about to overwrite the default preset. Are you sure?\n"
                           "(the default present can be reset to factory any time).")
{
    setSize (scaled (360), scaled (140));
}

void OverwriteDefaultPresetOverlay::setScale (float newScale)
{
    WindowOverlay::setScale (newScale);
    setSize (scaled (330), scaled (140));
}

void OverwriteDefaultPresetOverlay::resized()
{
    WindowOverlay::resized();
    // The look-and-feel follows the panel's scale, so the button text grows and shrinks with the
    // panel.
    overlayLookAndFeel.scale = scale;

    // The button row sits 38 scaled units above the bottom: at scale 1 with a height of 140, y is
    // 102, and the 26-high buttons end at 128.
    const auto y = getHeight() - scaled (25) - scaled (13);
    // Confirm is right-aligned against the margin and Cancel sits 2 units to its left. At scale 1
    // with a width of 330, confirm starts at 210 - margin and cancel at 128 - margin.
    confirmButton.setBounds (getWidth() - scaled (120) - margin, y, scaled (120), scaled (26));
    cancelButton.setBounds (confirmButton.getX() - scaled (80) - scaled (2), y, scaled (80), scaled (26));
}

void OverwriteDefaultPresetOverlay::paint (juce::Graphics& g)
{
    paintFrame (g, title);
    // Unlike the base paint, the text here wraps to contentWidth.
    drawTextBlock (g, text, contentX, contentY + scaled (30), contentWidth, textColour);
}

//==============================================================================
RevertDefaultPresetOverlay::RevertDefaultPresetOverlay (const juce::String& titleText)
    : ConfirmationOverlay (titleText, "revertDefaultPresetOverlay_revert", "Yes, Delete",
                           "You are about to revert your default preset back to the factory setting, are you sure?")
{
    setSize (scaled (360), scaled (140));
}

void RevertDefaultPresetOverlay::setScale (float newScale)
{
    WindowOverlay::setScale (newScale);
    setSize (scaled (360), scaled (140));
}

void RevertDefaultPresetOverlay::resized()
{
    WindowOverlay::resized();

    confirmButton.setBounds (getWidth() - scaled (105) - margin, getHeight() - scaled (23) - margin,
                             scaled (110), scaled (26));
    cancelButton.setBounds (confirmButton.getX() - scaled (80) - scaled (2),
                            getHeight() - scaled (23) - margin - clickInsetY, scaled (80), scaled (26));
    overlayLookAndFeel.scale = scale;
}

//==============================================================================
DeleteUserPresetOverlay::DeleteUserPresetOverlay (const juce::String& titleText)
    : ConfirmationOverlay (titleText, "deleteUserPresetOverlay_delete", "Yes, Delete", {})
{
    setSize (scaled (320), scaled (110));
}

void DeleteUserPresetOverlay::setScale (float newScale)
{
    WindowOverlay::setScale (newScale);
    setSize (scaled (320), scaled (110));
}

void DeleteUserPresetOverlay::resized()
{
    WindowOverlay::resized();

    confirmButton.setBounds (getWidth() - scaled (105) - margin, getHeight() - scaled (23) - margin,
                             scaled (110), scaled (26));
    cancelButton.setBounds (confirmButton.getX() - scaled (80) - scaled (2),
                            getHeight() - scaled (23) - margin - clickInsetY, scaled (80), scaled (26));
}

void DeleteUserPresetOverlay::paint (juce::Graphics& g)
{
    paintFrame (g, title);
    // The sentence is rebuilt from presetName on every paint, so a name set after construction
    // shows; the body text handed to the base is empty for this dialog.
    drawTextBlock (g, "You are about to delete \"" + presetName + "\", are you sure?",
                   contentX, contentY + 30, contentWidth, textColour);
}

//==============================================================================
CannotCreatePresetOverlay::CannotCreatePresetOverlay (const juce::String& titleText)
    : WindowOverlay (titleText)
{
    // This is not a ConfirmationOverlay, so its single button is wired by hand, the same way
    // addButton does it.
    okButton.addListener (this);
    okButton.setLookAndFeel (&overlayLookAndFeel);
    addAndMakeVisible (okButton);
    setSize (scaled (320), scaled (110));
}

void CannotCreatePresetOverlay::setScale (float newScale)
{
    WindowOverlay::setScale (newScale);
    setSize (scaled (320), scaled (110));
}

void CannotCreatePresetOverlay::resized()
{
    WindowOverlay::resized();
    overlayLookAndFeel.scale = scale;
    okButton.setBounds (getWidth() - scaled (80) - margin, getHeight() - scaled (22) - margin,
                        scaled (80), scaled (22));
}

void CannotCreatePresetOverlay::paint (juce::Graphics& g)
{
    paintFrame (g, title);
    drawTextBlock (g, "All available preset slots are already in use. You'll have to delete at least one "
                      "preset before creating a new one.",
                   contentX, contentY + scaled (30), getWidth() - scaled (30), textColour);
}

void CannotCreatePresetOverlay::buttonClicked (juce::Button* b)
{
    // Ok only asks to be closed; it sends no action message.
    if (b == &okButton)
        sendChangeMessage();
}

} // namespace quelmont
