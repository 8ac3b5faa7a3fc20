#include "HostNotice.h"

namespace quelmont
{

HostNotice::HostNotice (std::function<void (int)> tellHost)
    : tell (std::move (tellHost))
{
}

HostNotice::HostCall::HostCall (HostNotice& n)
    : notice (n)
{
    ++notice.callsInProgress;
}

HostNotice::HostCall::~HostCall()
{
    if (--notice.callsInProgress == 0 && notice.pendingChanges != 0)
        notice.action.request();
}

void HostNotice::request (int changes)
{
    pendingChanges |= changes;

    if (callsInProgress == 0)
        action.request();
}

void HostNotice::stop()
{
    action.stop();
}

void HostNotice::run()
{
    // A call that began since this was posted asks again when it returns.
    if (callsInProgress != 0)
        return;

    if (const auto changes = pendingChanges.exchange (0); changes != 0)
        tell (changes);
}

} // namespace quelmont
