#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The gallery's pictures of the name dialogs, the share dialog and the info banners.
// The dialogs are shown in their real (hidden) dialog windows and need an X display.
namespace quelmont::gallery
{

/** The create, overwrite and rename dialogs in their windows, each with a name typed
    (desktop). */
juce::Image nameDialogs (float scale);

/** The share dialog in its window with a preset name typed (desktop). */
juce::Image shareDialog (float scale);

/** The update banner and a notice banner over the toolbar's width. */
juce::Image infoBanners (float scale);

} // namespace quelmont::gallery
