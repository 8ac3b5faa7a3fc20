#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quelmont
{

//==============================================================================
/**
    The toolbar's preset selector: the preset names as items, the flags that decide
    which preset commands its menu offers, and the UI scale it lays itself out at.
    For now a plain combo box; its state menu comes with the preset dialogs.
*/
class PresetComboBox : public juce::ComboBox
{
public:
    explicit PresetComboBox (const juce::String& name = {}) : juce::ComboBox (name) {}

    void setScale (float newScale)
    {
        if (! std::equal_to<float>() (scale, newScale))
        {
            scale = newScale;
            resized();
        }
    }

    float getScale() const noexcept     { return scale; }

    //==== what the menu offers, set by the editor's frame ======================
    bool resetEnabled = false;           // the current preset was modified
    bool overwriteEnabled = false;       // the current preset is a user preset
    bool deleteEnabled = false;          // ... and holds a stored preset
    bool userPresetsAvailable = false;   // the bank has user slots
    bool revertEnabled = false;          // a default preset is stored

private:
    float scale = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetComboBox)
};

} // namespace quelmont
