#pragma once

#include "lookandfeel/LookAndFeelContextMenu.h"

namespace quelmont
{

//==============================================================================
/**
    The toolbar's preset selector. The editor fills and listens to it; a right click
    opens the preset and state commands, offered by the flags that the editor's frame
    sets, and hands the chosen id (0 when dismissed) to `menuCallback` with the box's
    parent, so no result arrives once that is gone. Message thread only.
*/
class PresetComboBox : public juce::ComboBox
{
public:
    using MenuCallback = void (*) (int result, juce::Component* parent);

    explicit PresetComboBox (const juce::String& name = {});

    /** Lays the box out again when the scale changed (a NaN always counts as changed). */
    virtual void setScale (float newScale);
    float getScale() const noexcept     { return scale; }

    /** The right-click menu as the flags make it now. */
    juce::PopupMenu createStateMenu();

    void mouseDown (const juce::MouseEvent&) override;
    void resized() override;
    /** The preset list, a window that belongs where the box's window belongs. */
    void showPopup() override;

    //==== what the menu offers, set by the editor's frame ======================
    bool resetEnabled = false;           // the current preset was modified
    bool overwriteEnabled = false;       // the current preset is a user preset
    bool deleteEnabled = false;          // ... and holds a stored preset
    bool userPresetsAvailable = false;   // the bank has user slots
    bool revertEnabled = false;          // a default preset is stored

    MenuCallback menuCallback = nullptr;

private:
    LookAndFeelContextMenu contextMenuLookAndFeel;
    float scale = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetComboBox)
};

} // namespace quelmont
