#include "HostNotice.h"

namespace quelmont
{

HostNotice::HostNotice (std::function<int (int)> tellHost)
    : tell (std::move (tellHost))
{
}

HostNotice::HostCall::HostCall (HostNotice& n)
    : notice (n)
{
    ++notice.hostCalls;
}

HostNotice::HostCall::~HostCall()
{
    if (--notice.hostCalls == 0 && notice.pendingChanges != 0)
        notice.action.request();
}

HostNotice::HostValueChange::HostValueChange (HostNotice& n) noexcept
    : notice (n)
{
    ++notice.valueChanges;
}

HostNotice::HostValueChange::~HostValueChange()
{
    --notice.valueChanges;
}

void HostNotice::request (int changes)
{
    pendingChanges |= changes;

    if (hostCalls == 0)
        action.request();
}

void HostNotice::stop()
{
    action.stop();
}

void HostNotice::run()
{
    // A call that began since this was posted asks again when it returns; a value the
    // host is setting takes a moment only, and posts nothing itself.
    if (hostCalls != 0)
        return;

    if (valueChanges != 0)
    {
        action.request();
        return;
    }

    if (const auto changes = pendingChanges.exchange (0); changes != 0)
        if (const auto left = tell (changes); left != 0)
            request (left);
}

} // namespace quelmont
