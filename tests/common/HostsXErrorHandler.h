#pragma once

#include <string>

namespace quelmont::testing
{

//==============================================================================
/**
    The process's X error handler for as long as this lives, in the place of a host's.
    Xlib's own handler and GTK's end the host at the first error of any connection; this
    one counts them and keeps what the first was, for the test to fail on.
*/
class HostsXErrorHandler
{
public:
    HostsXErrorHandler();
    ~HostsXErrorHandler();

    static int getErrors() noexcept;

    /** The first error's request, error code and resource; empty while none came. */
    static std::string describeFirst();

    HostsXErrorHandler (const HostsXErrorHandler&) = delete;
    HostsXErrorHandler& operator= (const HostsXErrorHandler&) = delete;

private:
    void (*previous)() = nullptr;     // Xlib's handler type stays out of the tests
};

} // namespace quelmont::testing
