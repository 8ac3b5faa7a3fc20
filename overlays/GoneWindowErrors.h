#pragma once

namespace quelmont
{

//==============================================================================
/**
    Keeps the errors of JUCE's requests about a window that is gone away from the
    process's X error handler.

    In a plug-in JUCE installs no error handler of its own and leaves the host's, and a
    GTK host's ends the host at the first error of any connection. A host may destroy
    the window that holds the editor (and with it the editor's own window) before it
    tells the plug-in that the editor goes; until then JUCE still paints the editor and
    asks about its window, and every one of those requests fails. Such errors
    (BadWindow, BadDrawable, BadGC) are dropped on JUCE's connection by Xlib itself,
    whichever call reads them, before any handler sees them; other errors still reach
    the handler as before.
*/
struct GoneWindowErrors
{
    /** Drops them on JUCE's connection from now on, for as long as it lasts. Message
        thread only; calling it again changes nothing. */
    static void dropOnJucesConnection();
};

} // namespace quelmont
