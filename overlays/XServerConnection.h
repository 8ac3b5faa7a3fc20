#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <mutex>
#include <vector>

namespace quelmont
{

//==============================================================================
/**
    A connection to the X server of its own, for a thread other than the message
    thread: JUCE's connection is not for other threads in a plug-in, as JUCE leaves
    Xlib's thread support to the host. A request of this connection's that fails (its
    window went meanwhile) is ignored on this connection, so it never reaches the
    host's X error handler, which may end the host.

    One is shared by the editors of the process (a juce::SharedResourcePointer), as
    every connection takes one of the server's limited client slots. Made and deleted
    on the message thread; its calls may come from any thread in between.
*/
class XServerConnection
{
public:
    XServerConnection();
    ~XServerConnection();

    /** Whether the window and every window it lies in are mapped, so that it can be
        seen; false for 0 and for a window that is gone. */
    bool isOnScreen (unsigned long window);

    /** Unmaps the windows at once. */
    void unmap (const std::vector<unsigned long>& windows);

    XServerConnection (const XServerConnection&) = delete;
    XServerConnection& operator= (const XServerConnection&) = delete;

private:
    // Xlib's macros (None, Bool, Status...) stay out of the files that include this.
    struct Connection;
    std::unique_ptr<Connection> connection;
    std::mutex lock;                    // one call at a time on the connection
};

} // namespace quelmont
