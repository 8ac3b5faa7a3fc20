#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The gallery's pictures of the settings page, one per tab, as in the AAX build (which
// shows every tab), with an update available so that the marker shows.
namespace quelmont::gallery
{

/** The page showing the tab of that index; the settings it reads live in a temporary
    home folder of the gallery's own. */
juce::Image settingsTab (float scale, int tab);

template <int tab>
juce::Image settingsTabPlate (float scale)     { return settingsTab (scale, tab); }

} // namespace quelmont::gallery
