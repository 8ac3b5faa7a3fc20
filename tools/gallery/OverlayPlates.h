#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The gallery's pictures of the overlay, toolbar and context-menu looks and of the
// dialog window. Those marked "desktop" open hidden windows and need an X display.
namespace quelmont::gallery
{

/** Message boxes with one, two and three buttons (desktop). */
juce::Image alertBoxes (float scale);

/** A dialog window's title bar with its close button, over an empty overlay panel (desktop). */
juce::Image dialogWindow (float scale);

/** The dark and the white popup menus with a separator, a tick, a sub-menu, a shortcut,
    a highlighted and an inactive item. */
juce::Image popupMenus (float scale);

/** The overlay variants: symbol buttons, check boxes, text fields and help-bubble labels. */
juce::Image overlayVariants (float scale);

/** Toolbar buttons normal, on, pressed and disabled, its symbol buttons, the A/B buttons,
    the preset box and the toolbar's popup menu. */
juce::Image toolbar (float scale);

/** The tooltips of each look that draws them. */
juce::Image tooltips (float scale);

} // namespace quelmont::gallery
