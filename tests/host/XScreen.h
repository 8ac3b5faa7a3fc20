#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace quelmont::host
{

//==============================================================================
// The virtual X server seen from outside the plug-in: a hosted plug-in draws into
// windows of its own inside the host's, with a JUCE of its own, so its editor is
// read back from the server and worked through it (the XTEST extension), as a user
// sees and clicks it.

/** The screen's pixels in the area, as 0xRRGGBB, row by row; empty without a display. */
std::vector<juce::uint32> grabScreen (juce::Rectangle<int> area);

/** How many of the pixels are the blue of the gain-reduction meter's bar. */
int countMeterBlue (const std::vector<juce::uint32>& pixels);

/** Runs the host's message loop until the editors in the area have drawn their first
    frames and then stay the same for a while; whether they came to rest. */
bool waitUntilStill (juce::Rectangle<int> screenArea);

/** A left click at a point of the screen, delivered by the server to the window
    under it as a user's click, twice in a row for a double-click; false when the
    server cannot fake input. */
bool clickAt (juce::Point<int> screenPosition, int clicks = 1);

/** A right click at a point of the screen, as clickAt delivers a left one. */
bool rightClickAt (juce::Point<int> screenPosition);

} // namespace quelmont::host
