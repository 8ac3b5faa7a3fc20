#pragma once

#include "AbstractOverlay.h"

namespace quelmont
{

//==============================================================================
/** One area of the editor with its help key and the side its help bubble goes to
    (-1 automatic, 0 below, 1 left, 2 above, 3 right, 4 below the centre line). */
struct HelpZone
{
    juce::Rectangle<int> bounds;
    juce::String key;
    int side = -1;
    int reserved = 0;
};

//==============================================================================
/**
    The transparent help layer over the whole editor: the help zones the editor
    registers, which clicks pass through. For now it holds the zones only; the help
    bubbles come with the help texts.
*/
class DynamicHelpOverlay : public AbstractOverlay
{
public:
    DynamicHelpOverlay()                                    { setInterceptsMouseClicks (false, false); }

    void addHelpZone (juce::Rectangle<int> bounds, const juce::String& key, int side, int reserved)
    {
        zones.push_back ({ bounds, key, side, reserved });
    }

    void clearHelpZones()                                   { zones.clear(); }
    const std::vector<HelpZone>& getHelpZones() const       { return zones; }

private:
    std::vector<HelpZone> zones;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DynamicHelpOverlay)
};

} // namespace quelmont
