// A VST2 host closes the effect while the plug-in's own message thread is inside the
// host's callback, telling it of a program's value (no editor, so the plug-in runs its
// messages itself): the close waits for that call, and nothing runs into the plug-in
// after it went.

#include "RawVst2Plugin.h"
#include "../common/VstHostNumbers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

namespace quelmont::testing
{
namespace
{
    struct HeldCall
    {
        std::thread::id hostThread;
        std::atomic<bool> holdNext { false }, inside { false }, returned { false }, closing { false };
    };

    HeldCall held;

    /** Holds the first value told from another thread than the host's until the host is
        closing the effect, and a while longer: long enough for a close that does not
        wait for it to end meanwhile. */
    Vst2::VstIntPtr hostCallback (Vst2::AEffect*, Vst2::VstInt32 opcode, Vst2::VstInt32, Vst2::VstIntPtr, void*, float)
    {
        if (opcode == vstHost::audioMasterAutomate && std::this_thread::get_id() != held.hostThread
             && held.holdNext.exchange (false))
        {
            held.inside = true;
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (10);

            while (! held.closing && std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for (std::chrono::milliseconds (1));

            std::this_thread::sleep_for (std::chrono::milliseconds (200));
            held.returned = true;
        }

        return opcode == vstHost::audioMasterVersion ? RawVst2Plugin::hostVstVersion : 0;
    }

    bool waitFor (const std::atomic<bool>& flag)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (10);

        while (! flag && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));

        return flag;
    }
}

TEST (Vst2Teardown, CloseWaitsForAValueBeingToldInsideTheHostsCallback)
{
    held.hostThread = std::this_thread::get_id();
    std::optional<RawVst2Plugin> plugin;
    plugin.emplace (hostCallback);
    ASSERT_NE (plugin->getEffect(), nullptr);
    plugin->prepare (44100.0f, 512);

    held.holdNext = true;
    plugin->dispatch (vstHost::effSetProgram, 0, 6);
    ASSERT_TRUE (waitFor (held.inside));

    held.closing = true;
    plugin.reset();
    EXPECT_TRUE (held.returned);
}

} // namespace quelmont::testing
