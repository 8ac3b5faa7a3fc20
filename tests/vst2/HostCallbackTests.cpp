// A VST2 host that knows the interface only by the numbers hosts use: it hears
// audioMasterUpdateDisplay after a program it chose and reads the program again, hears
// audioMasterIOChanged after a new rate changed the latency and reads the new delay,
// and bypasses the plug-in through effSetBypass. The plug-in calls it with no opcode a
// host does not know, and tells it nothing from inside the host's own calls.

#include "RawVst2Plugin.h"

#include "../common/FreshHome.h"
#include "../common/VstHostNumbers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace quelmont::testing
{
namespace
{
    /** One call of the plug-in into the host, with what the host read in it. */
    struct HostCall
    {
        int opcode = 0, index = 0;
        float opt = 0.0f;
        bool insideHostsCall = false;
        int programRead = -1, delayRead = -1;
        juce::String programNameRead;
    };

    std::mutex callsLock;
    std::vector<HostCall> calls;
    thread_local bool hostIsCalling = false;

    // Called by the plug-in on the host's thread and on the plug-in's own message thread
    // (no editor is open). Like Carla, it reads the current program and its name when it
    // hears audioMasterUpdateDisplay, and like REAPER the delay on audioMasterIOChanged.
    Vst2::VstIntPtr hostCallback (Vst2::AEffect* effect, Vst2::VstInt32 opcode, Vst2::VstInt32 index,
                                  Vst2::VstIntPtr, void*, float opt)
    {
        HostCall call;
        call.opcode = opcode;
        call.index = index;
        call.opt = opt;
        call.insideHostsCall = hostIsCalling;

        if (effect != nullptr && opcode == vstHost::audioMasterUpdateDisplay)
        {
            char name[64] = {};
            call.programRead = (int) effect->dispatcher (effect, vstHost::effGetProgram, 0, 0, nullptr, 0.0f);
            effect->dispatcher (effect, vstHost::effGetProgramName, 0, 0, name, 0.0f);
            call.programNameRead = name;
        }

        if (effect != nullptr && opcode == vstHost::audioMasterIOChanged)
            call.delayRead = effect->initialDelay;

        {
            const std::lock_guard<std::mutex> lock (callsLock);
            calls.push_back (call);
        }

        return opcode == vstHost::audioMasterVersion ? RawVst2Plugin::hostVstVersion : 0;
    }

    // The product's parameters in host order: Threshold first, Bypass the seventeenth.
    // Threshold runs linearly from 0 dB at 0 to -50 dB at 1.
    constexpr int thresholdIndex = 0, bypassIndex = 16;
    constexpr float thresholdMinus40 = 0.8f;

    // The latency the plug-in reports: 184 samples below 70000 Hz, else 8.
    constexpr int latencyBelow70k = 184, latencyFrom70k = 8;

    class Vst2Host : public FreshHome
    {
    protected:
        void SetUp() override
        {
            FreshHome::SetUp();
            clearCalls();
            plugin.emplace (hostCallback);
            ASSERT_NE (plugin->getEffect(), nullptr);
        }

        void TearDown() override
        {
            plugin.reset();

            for (const auto& call : takeCalls())
                EXPECT_TRUE (vstHost::isHostOpcode (call.opcode)) << "the plug-in called the host with opcode " << call.opcode;

            FreshHome::TearDown();
        }

        /** A call of the host's into the plug-in, on this thread. */
        Vst2::VstIntPtr hostCalls (int opcode, int index = 0, Vst2::VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f)
        {
            hostIsCalling = true;
            const auto result = plugin->dispatch (opcode, index, value, ptr, opt);
            hostIsCalling = false;
            return result;
        }

        void prepare (float sampleRate)
        {
            hostCalls (vstHost::effSetSampleRate, 0, 0, nullptr, sampleRate);
            hostCalls (vstHost::effSetBlockSize, 0, blockSize);
            hostCalls (vstHost::effMainsChanged, 0, 1);
        }

        void changeRate (float sampleRate)
        {
            hostCalls (vstHost::effMainsChanged, 0, 0);
            prepare (sampleRate);
        }

        static void clearCalls()
        {
            const std::lock_guard<std::mutex> lock (callsLock);
            calls.clear();
        }

        static std::vector<HostCall> takeCalls()
        {
            const std::lock_guard<std::mutex> lock (callsLock);
            return std::exchange (calls, {});
        }

        /** The first call with that opcode the host hears within five seconds that
            satisfies the condition; the calls before it stay heard. */
        static std::optional<HostCall> waitForCall (int opcode, const std::function<bool (const HostCall&)>& condition = {})
        {
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (5);

            do
            {
                {
                    const std::lock_guard<std::mutex> lock (callsLock);

                    for (const auto& call : calls)
                        if (call.opcode == opcode && (! condition || condition (call)))
                            return call;
                }

                std::this_thread::sleep_for (std::chrono::milliseconds (5));
            }
            while (std::chrono::steady_clock::now() < end);

            return {};
        }

        /** The calls heard so far that told the host something from inside its own call. */
        static std::vector<HostCall> toldInsideTheHostsCall()
        {
            const std::lock_guard<std::mutex> lock (callsLock);
            std::vector<HostCall> told;

            for (const auto& call : calls)
                if (call.insideHostsCall
                    && (call.opcode == vstHost::audioMasterAutomate || call.opcode == vstHost::audioMasterBeginEdit
                        || call.opcode == vstHost::audioMasterEndEdit || call.opcode == vstHost::audioMasterUpdateDisplay
                        || call.opcode == vstHost::audioMasterIOChanged))
                    told.push_back (call);

            return told;
        }

        juce::String programName (int index)
        {
            char name[64] = {};
            hostCalls (vstHost::effGetProgramNameIndexed, index, 0, name);
            return name;
        }

        /** Runs blocks of a loud 1 kHz tone through the plug-in, both channels alike;
            returns the left output and keeps every input sample in `input`. */
        std::vector<float> process (int numBlocks)
        {
            std::vector<float> left ((size_t) blockSize), right ((size_t) blockSize), outLeft ((size_t) blockSize),
                               outRight ((size_t) blockSize), output;
            float* inputs[] { left.data(), right.data() };
            float* outputs[] { outLeft.data(), outRight.data() };

            for (int block = 0; block < numBlocks; ++block)
            {
                for (int i = 0; i < blockSize; ++i)
                {
                    left[(size_t) i] = right[(size_t) i] = 0.9f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0
                                                                                     * (double) input.size() / 44100.0);
                    input.push_back (left[(size_t) i]);
                }

                plugin->getEffect()->processReplacing (plugin->getEffect(), inputs, outputs, blockSize);
                output.insert (output.end(), outLeft.begin(), outLeft.end());
            }

            return output;
        }

        /** The largest difference of the output's last block from the input delayed by
            the latency. */
        float lastBlockDistanceFromDelayedInput (const std::vector<float>& output) const
        {
            const auto firstInput = input.size() - output.size();
            float distance = 0.0f;

            for (auto i = output.size() - (size_t) blockSize; i < output.size(); ++i)
                distance = std::max (distance, std::abs (output[i] - input[firstInput + i - (size_t) latencyBelow70k]));

            return distance;
        }

        static constexpr int blockSize = 512;
        std::optional<RawVst2Plugin> plugin;
        std::vector<float> input;
    };
}

TEST_F (Vst2Host, HearsOfAProgramItChoseAfterItsCallAndReadsIt)
{
    prepare (44100.0f);

    for (const auto program : { 3, 7, 1 })
    {
        clearCalls();
        hostCalls (vstHost::effSetProgram, 0, program);

        const auto heard = waitForCall (vstHost::audioMasterUpdateDisplay,
                                        [program] (const HostCall& c) { return c.programRead == program; });
        ASSERT_TRUE (heard.has_value()) << "program " << program;
        EXPECT_EQ (heard->programNameRead, programName (program));
        EXPECT_TRUE (toldInsideTheHostsCall().empty());
    }
}

TEST_F (Vst2Host, HearsOfALatencyChangedByTheRateWithTheNewDelayInPlace)
{
    prepare (44100.0f);
    EXPECT_EQ (plugin->getEffect()->initialDelay, latencyBelow70k);
    EXPECT_EQ (hostCalls (vstHost::effGetTailSize), latencyBelow70k);

    struct RateCase { float rate; int latency; };

    for (const auto [rate, latency] : { RateCase { 96000.0f, latencyFrom70k }, RateCase { 48000.0f, latencyBelow70k },
                                        RateCase { 88200.0f, latencyFrom70k }, RateCase { 44100.0f, latencyBelow70k } })
    {
        clearCalls();
        changeRate (rate);

        const auto heard = waitForCall (vstHost::audioMasterIOChanged);
        ASSERT_TRUE (heard.has_value()) << rate << " Hz";
        EXPECT_EQ (heard->delayRead, latency) << rate << " Hz";
        EXPECT_EQ (hostCalls (vstHost::effGetTailSize), latency) << rate << " Hz";
        EXPECT_TRUE (toldInsideTheHostsCall().empty()) << rate << " Hz";
    }
}

TEST_F (Vst2Host, BypassesThePlugInThroughEffSetBypassAndHearsOfItAfterItsCall)
{
    ASSERT_EQ (hostCalls (vstHost::effCanDo, 0, 0, const_cast<char*> ("bypass")), 1);
    prepare (44100.0f);

    // A loud tone 40 dB over the threshold: compressed, it is no copy of the input.
    plugin->getEffect()->setParameter (plugin->getEffect(), thresholdIndex, thresholdMinus40);
    ASSERT_GT (lastBlockDistanceFromDelayedInput (process (40)), 0.1f);

    struct Switch { int value; float parameter; };

    for (const auto [value, parameter] : { Switch { 1, 1.0f }, Switch { 0, 0.0f } })
    {
        clearCalls();
        EXPECT_EQ (hostCalls (vstHost::effSetBypass, 0, value), 1);
        EXPECT_EQ (plugin->getEffect()->getParameter (plugin->getEffect(), bypassIndex), parameter);
        EXPECT_TRUE (toldInsideTheHostsCall().empty()) << "bypass " << value;

        EXPECT_TRUE (waitForCall (vstHost::audioMasterAutomate, [parameter = parameter] (const HostCall& c)
                                  {
                                      return c.index == bypassIndex && c.opt == parameter;
                                  }).has_value()) << "bypass " << value;

        const auto distance = lastBlockDistanceFromDelayedInput (process (40));

        if (value == 1)
            EXPECT_LT (distance, 1.0e-6f);
        else
            EXPECT_GT (distance, 0.1f);
    }
}

} // namespace quelmont::testing
