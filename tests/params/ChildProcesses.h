#pragma once

#include <juce_core/juce_core.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace quelmont::testing
{

/** Processes forked from a test, each standing for a plug-in in a process of its own
    on the same HOME. They wait until they are released together, run their part and
    report its result as their exit status; they never return into the test program.

    A release waits until every child has prepared, so that they all begin their parts
    at once, as races between processes need. */
class ChildProcesses
{
public:
    ChildProcesses()
    {
        if (::pipe2 (startPipe, O_CLOEXEC) != 0)
            startPipe[0] = startPipe[1] = -1;

        if (::pipe2 (readyPipe, O_CLOEXEC) != 0)
            readyPipe[0] = readyPipe[1] = -1;
    }

    ~ChildProcesses()
    {
        releaseAll();

        for (auto fd : { startPipe[0], readyPipe[0], readyPipe[1] })
            ::close (fd);

        for (auto pid : running)
            stopAndReap (pid);
    }

    bool isValid() const noexcept     { return startPipe[0] >= 0 && readyPipe[0] >= 0; }

    /** Forks a child that runs prepare at once and part once released, and exits with
        part's result. Work done in prepare does not delay the start of part. */
    pid_t start (std::function<int()> part, std::function<void()> prepare = {})
    {
        const auto pid = ::fork();

        if (pid == 0)
        {
            ::close (startPipe[1]);

            if (prepare)
                prepare();

            const char ready = 'r';
            [[maybe_unused]] const auto written = ::write (readyPipe[1], &ready, 1);
            char c;

            // Every copy of the write end closed: all children see the end at once.
            while (::read (startPipe[0], &c, 1) < 0 && errno == EINTR) {}

            ::_exit (part());
        }

        if (pid > 0)
            running.push_back (pid);

        return pid;
    }

    /** Lets every child started so far begin, once all of them have prepared. */
    void releaseAll()
    {
        if (startPipe[1] < 0)
            return;

        waitUntilPrepared();
        ::close (startPipe[1]);
        startPipe[1] = -1;
    }

    /** The exit status of each child in the order they were started; -1 for one that
        did not exit on its own within limitMs (it is killed then). The limit only keeps
        a broken run from hanging the test. */
    std::vector<int> waitForAll (int limitMs = 30000)
    {
        std::vector<int> results (running.size(), -1);
        std::vector<bool> done (running.size(), false);
        const auto deadline = juce::Time::getMillisecondCounterHiRes() + limitMs;

        for (size_t left = running.size(); left > 0 && juce::Time::getMillisecondCounterHiRes() < deadline;)
        {
            for (size_t i = 0; i < running.size(); ++i)
            {
                int status = 0;

                if (! done[i] && ::waitpid (running[i], &status, WNOHANG) == running[i])
                {
                    done[i] = true;
                    --left;
                    results[i] = WIFEXITED (status) ? WEXITSTATUS (status) : -1;
                }
            }

            juce::Thread::sleep (2);
        }

        for (size_t i = 0; i < running.size(); ++i)
            if (! done[i])
                stopAndReap (running[i]);

        running.clear();
        prepared = 0;
        return results;
    }

private:
    /** The wait is bounded only so that a child that died preparing cannot hang the test. */
    void waitUntilPrepared()
    {
        const auto deadline = juce::Time::getMillisecondCounterHiRes() + 30000;

        while (prepared < running.size())
        {
            const auto left = (int) (deadline - juce::Time::getMillisecondCounterHiRes());
            pollfd ready { readyPipe[0], POLLIN, 0 };
            char c;

            if (left <= 0 || ::poll (&ready, 1, left) <= 0 || ::read (readyPipe[0], &c, 1) != 1)
                return;

            ++prepared;
        }
    }

    static void stopAndReap (pid_t pid)
    {
        ::kill (pid, SIGKILL);
        ::kill (pid, SIGCONT);
        ::waitpid (pid, nullptr, 0);
    }

    int startPipe[2], readyPipe[2];
    std::vector<pid_t> running;
    size_t prepared = 0;
};

} // namespace quelmont::testing
