#pragma once

namespace quelmont::testing
{
    /** Xvfb runs without a window manager, so the atoms one would have made do not
        exist; JUCE sets some window properties with such atoms without checking them,
        which the X server refuses. Making them first lets windows and menus open. */
    void internWindowManagerAtoms();
}
