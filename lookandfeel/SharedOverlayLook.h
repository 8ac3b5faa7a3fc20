#pragma once

#include "LookAndFeelOverlay.h"

#include <memory>

namespace quelmont
{

//==============================================================================
/** The one `LookAndFeelOverlay` of the process that JUCE uses as its default look,
    so dialog windows, message boxes and tooltips without a look of their own are
    drawn with it.

    Every editor holds a reference. The first reference creates the look and makes it
    the default; it stays the default while any reference lives, so closing one
    editor never drops the other editors' open dialogs to JUCE's plain look. The last
    reference let go makes JUCE's own look the default again and deletes the look.
    Components that draw with it must be gone or given another look by then.
    Message thread only.
*/
class SharedOverlayLook
{
public:
    /** A reference to the process-wide look; creates it when there is none. */
    static std::shared_ptr<LookAndFeelOverlay> acquire();

    /** Whether a look is alive, that is, someone holds a reference. */
    static bool isAlive();
};

} // namespace quelmont
