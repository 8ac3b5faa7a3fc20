#pragma once

#include <functional>
#include <thread>

namespace quelmont::testing
{

/** A thread that is woken and joined when it goes out of scope, so that an ASSERT that
    leaves the test early neither ends the program (a joinable std::thread would) nor
    hangs it. wake, when given, is called first and must make the thread end soon; a
    thread without it must end by itself. */
class JoiningThread
{
public:
    explicit JoiningThread (std::function<void()> body, std::function<void()> wakeUp = {})
        : wake (std::move (wakeUp)), thread (std::move (body))
    {
    }

    ~JoiningThread()
    {
        join();
    }

    void join()
    {
        if (! thread.joinable())
            return;

        if (wake)
            wake();

        thread.join();
    }

private:
    std::function<void()> wake;
    std::thread thread;
};

} // namespace quelmont::testing
