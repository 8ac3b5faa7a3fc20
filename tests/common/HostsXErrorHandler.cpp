/*
 * Replaces Xlib's process-wide error handler with one that counts errors from every connection and
 * keeps a text of the first. The constructor clears both and saves the handler it displaces, and
 * the destructor puts that one back.
 */
#include "HostsXErrorHandler.h"

#include <X11/Xlib.h>

#include <atomic>
#include <mutex>

namespace quelmont::testing
{

namespace
{
    std::atomic<int> errors { 0 };
    std::mutex firstLock;
    std::string first;

    // Xlib calls it with the connection's lock held, from whichever thread read the error.
    int handle (Display*, XErrorEvent* error)
    {
        // The post-increment yields the old count, so only the error that finds the count at 0
        // writes the description; later ones only add to the count.
        if (errors++ == 0)
        {
            const std::lock_guard<std::mutex> lock (firstLock);
            first = "X request " + std::to_string (error->request_code) + "." + std::to_string (error->minor_code)
                  + ", error " + std::to_string (error->error_code) + ", resource " + std::to_string (error->resourceid);
        }

        return 0;
    }
}

HostsXErrorHandler::HostsXErrorHandler()
{
    errors = 0;

    {
        const std::lock_guard<std::mutex> lock (firstLock);
        first.clear();
    }

    previous = reinterpret_cast<void (*)()> (XSetErrorHandler (handle));
}

HostsXErrorHandler::~HostsXErrorHandler()
{
    XSetErrorHandler (reinterpret_cast<XErrorHandler> (previous));
}

int HostsXErrorHandler::getErrors() noexcept
{
    return errors;
}

std::string HostsXErrorHandler::describeFirst()
{
    const std::lock_guard<std::mutex> lock (firstLock);
    return first;
}

} // namespace quelmont::testing
