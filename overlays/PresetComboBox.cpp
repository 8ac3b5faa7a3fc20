/*
 * A preset combo box whose list popup and right-click state menu both open through
 * WindowOwner::openFrom. Its context-menu look and feel follows the UI scale. The menu items'
 * enabled states come from flags set outside this file, and the chosen item's id goes to
 * menuCallback, bound to the parent component.
 */
#include "PresetComboBox.h"

#include "WindowOwner.h"

namespace quelmont
{

PresetComboBox::PresetComboBox (const juce::String& name)
    : juce::ComboBox (name)
{
    setRepaintsOnMouseActivity (false);
    setPaintingIsUnclipped (true);
}

void PresetComboBox::setScale (float newScale)
{
    if (std::equal_to<float>() (scale, newScale))
        return;

    scale = newScale;
    // resized carries the new scale into the context menu's look and feel.
    resized();
}

juce::PopupMenu PresetComboBox::createStateMenu()
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&contextMenuLookAndFeel);
    // Ids are fixed command numbers for menuCallback and do not follow the menu's order: 8 and 9
    // are listed before 5 to 7.
    menu.addItem (1, "Reset to Original State", resetEnabled);

    // Without user presets, the menu holds only the reset item.
    if (! userPresetsAvailable)
        return menu;

    menu.addSeparator();
    menu.addItem (2, "Save As New Global User Preset...");
    menu.addItem (3, "Overwrite/Rename Selected User Preset...", overwriteEnabled);
    menu.addItem (4, "Delete Selected User Preset", deleteEnabled);
    menu.addSeparator();
    menu.addItem (8, "Save As Default State");
    menu.addItem (9, "Revert Default State To Factory Setting", revertEnabled);
    menu.addSeparator();
    menu.addItem (5, "Copy State (Ctrl+C)");
    menu.addItem (6, "Paste State (Ctrl+V)");
    menu.addItem (7, "Share State...");
    return menu;
}

void PresetComboBox::mouseDown (const juce::MouseEvent& e)
{
    juce::ComboBox::mouseDown (e);

    auto* parent = getParentComponent();

    // The base handler runs first, so a left click still opens the list. Only a right click on an
    // enabled box whose parent is also enabled opens the state menu.
    if (! isEnabled() || (parent != nullptr && ! parent->isEnabled()) || ! e.mods.isRightButtonDown())
        return;

    WindowOwner::openFrom (*this, [this, parent]
    {
        // forComponent hands the chosen id on only while the parent still exists; without a
        // callback, the choice is dropped.
        createStateMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this),
                                         menuCallback != nullptr
                                             ? juce::ModalCallbackFunction::forComponent (menuCallback, parent)
                                             : nullptr);
    });
}

void PresetComboBox::showPopup()
{
    // The list popup opens through the same helper as the state menu.
    WindowOwner::openFrom (*this, [this] { juce::ComboBox::showPopup(); });
}

void PresetComboBox::resized()
{
    juce::ComboBox::resized();
    contextMenuLookAndFeel.scale = scale;
}

} // namespace quelmont
