#pragma once

namespace quelmont
{

//==============================================================================
/**
    Keeps the errors of JUCE's requests that say nothing wrong with the plug-in away
    from the process's X error handler.

    In a plug-in JUCE installs no error handler of its own and leaves the host's, and
    the handlers of Xlib and GTK end the host at the first error of any connection. Two
    kinds of JUCE's requests fail in the normal course of things:
    - about a window that is gone: a host may destroy the window that holds the editor
      (and with it the editor's own window) before it tells the plug-in that the editor
      goes; until then JUCE still paints the editor and asks about its window (BadWindow,
      BadDrawable, BadGC);
    - naming atom None: JUCE asks for and sets the window manager's properties (WM_STATE
      and others) through atoms that only a running window manager makes, and on a
      server without one it names the atom None (BadAtom for None).
    Such errors are dropped on JUCE's connection by Xlib itself, whichever call reads
    them, before any handler sees them; every other error, a BadAtom for any other atom
    among them, still reaches the handler as before.
*/
struct HarmlessXErrors
{
    /** Drops them on JUCE's connection from now on, for as long as it lasts. Message
        thread only; calling it again changes nothing. */
    static void dropOnJucesConnection();
};

} // namespace quelmont
