#include "HeldNameLookup.h"

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>

#include <dlfcn.h>
#include <netdb.h>

namespace quelmont::testing
{

namespace
{
    struct Lookups
    {
        std::mutex lock;
        std::condition_variable changed;
        bool held = false;
        int waiting = 0;
    };

    /** Never destroyed: a program may end while a lookup still waits here, and
        destroying a condition variable that a thread waits on would hold up its exit. */
    Lookups& lookups()
    {
        static auto& l = *new Lookups;
        return l;
    }

    /** Called for the held host only: waits while lookups are held, a minute at most. */
    int holdLookup()
    {
        auto& l = lookups();
        std::unique_lock<std::mutex> g (l.lock);

        ++l.waiting;
        l.changed.notify_all();
        l.changed.wait_for (g, std::chrono::minutes (1), [&l] { return ! l.held; });
        --l.waiting;
        l.changed.notify_all();

        return EAI_AGAIN;
    }
}

HeldNameLookup::HeldNameLookup()
{
    const std::lock_guard<std::mutex> g (lookups().lock);
    lookups().held = true;
}

HeldNameLookup::~HeldNameLookup()
{
    release();
}

bool HeldNameLookup::waitForLookup (int timeoutMs) const
{
    auto& l = lookups();
    std::unique_lock<std::mutex> g (l.lock);
    return l.changed.wait_for (g, std::chrono::milliseconds (timeoutMs), [&l] { return l.waiting > 0; });
}

bool HeldNameLookup::isWaiting() const
{
    const std::lock_guard<std::mutex> g (lookups().lock);
    return lookups().waiting > 0;
}

void HeldNameLookup::release()
{
    const std::lock_guard<std::mutex> g (lookups().lock);
    lookups().held = false;
    lookups().changed.notify_all();
}

} // namespace quelmont::testing

//==============================================================================
// Takes the C library's place for the whole process: seen from outside the program
// whatever the build's default, and exported (see tests/common/CMakeLists.txt).
extern "C" __attribute__ ((visibility ("default"))) int getaddrinfo (const char* node, const char* service, const addrinfo* hints, addrinfo** result) noexcept
{
    if (node != nullptr && std::strcmp (node, quelmont::testing::HeldNameLookup::host) == 0)
        return quelmont::testing::holdLookup();

    using Lookup = int (*) (const char*, const char*, const addrinfo*, addrinfo**);
    static const auto next = reinterpret_cast<Lookup> (dlsym (RTLD_NEXT, "getaddrinfo"));
    return next (node, service, hints, result);
}
