// A host reopening a session hands a fresh instance the saved values, the saved program
// and the saved bank (a chunk), each in an order of its own: Ardour 7.3 sets every
// control first, on the program current then (PluginInsert), then calls effSetProgram
// and effSetChunk (VSTPlugin::set_state); Carla 2.5.9 chooses the program first, then
// sets the values, then hands over the chunk. Either way every program holds afterwards
// what it held when the session was saved: a program edited then its edits, every other
// one what it holds in an instance created now.

#include "RawVst2Plugin.h"

#include "../common/FreshHome.h"
#include "../common/VstHostNumbers.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace quelmont::testing
{
namespace
{
    Vst2::VstIntPtr hostCallback (Vst2::AEffect*, Vst2::VstInt32 opcode, Vst2::VstInt32, Vst2::VstIntPtr, void*, float)
    {
        EXPECT_TRUE (vstHost::isHostOpcode (opcode)) << "the plug-in called the host with opcode " << opcode;
        return opcode == vstHost::audioMasterVersion ? RawVst2Plugin::hostVstVersion : 0;
    }

    // Host order: Threshold first, Ratio the fourth.
    constexpr int thresholdIndex = 0, ratioIndex = 3;
    constexpr int defaultProgram = 0, savedProgram = 3;   // "Default", "Mastering - Warm"

    using Values = std::vector<float>;

    Values valuesOf (const RawVst2Plugin& plugin)
    {
        auto* effect = plugin.getEffect();
        Values values;

        for (int i = 0; i < effect->numParams; ++i)
            values.push_back (effect->getParameter (effect, i));

        return values;
    }

    void setValues (const RawVst2Plugin& plugin, const Values& values)
    {
        auto* effect = plugin.getEffect();

        for (int i = 0; i < (int) values.size(); ++i)
            effect->setParameter (effect, i, values[(size_t) i]);
    }

    /** A value typed into the host's field for the parameter. */
    void typeValue (const RawVst2Plugin& plugin, int index, const char* text)
    {
        EXPECT_EQ (plugin.dispatch (vstHost::effString2Parameter, index, 0, const_cast<char*> (text)), 1);
    }

    void chooseProgram (const RawVst2Plugin& plugin, int program)
    {
        plugin.dispatch (vstHost::effSetProgram, 0, program);
    }

    /** What a host keeps of the instance in its session. */
    struct Session
    {
        std::vector<char> bank;
        Values values;
        int program = 0;
        std::map<int, Values> programValues;   // what the programs held, for the test
    };

    enum class Order { ardour, carla };

    /** The program whose values the user edits before saving, besides the saved one. */
    enum class AlsoEdited { nothing, theDefaultProgram };

    using Arrangement = std::tuple<Order, AlsoEdited>;

    std::string caseName (const ::testing::TestParamInfo<Arrangement>& info)
    {
        return std::string (std::get<Order> (info.param) == Order::ardour ? "AsArdour" : "AsCarla")
             + (std::get<AlsoEdited> (info.param) == AlsoEdited::theDefaultProgram ? "WithTheDefaultProgramEdited" : "");
    }

    class SessionRestore : public FreshHome,
                           public ::testing::WithParamInterface<Arrangement>
    {
    protected:
        Session save()
        {
            RawVst2Plugin plugin (hostCallback);
            EXPECT_NE (plugin.getEffect(), nullptr);
            plugin.prepare (48000.0f, 512);

            if (std::get<AlsoEdited> (GetParam()) == AlsoEdited::theDefaultProgram)
                typeValue (plugin, thresholdIndex, "-12.0");

            chooseProgram (plugin, savedProgram);
            typeValue (plugin, ratioIndex, "3.0");

            Session session;
            void* data = nullptr;
            const auto size = plugin.dispatch (vstHost::effGetChunk, 0, 0, &data);
            EXPECT_GT (size, 8);
            session.bank.assign (static_cast<const char*> (data), static_cast<const char*> (data) + size);
            session.values = valuesOf (plugin);
            session.program = (int) plugin.dispatch (vstHost::effGetProgram);

            for (const auto program : { defaultProgram, savedProgram })
            {
                chooseProgram (plugin, program);
                session.programValues[program] = valuesOf (plugin);
            }

            return session;
        }

        void restore (const RawVst2Plugin& plugin, Session& session)
        {
            if (std::get<Order> (GetParam()) == Order::ardour)
            {
                setValues (plugin, session.values);
                chooseProgram (plugin, session.program);
            }
            else
            {
                chooseProgram (plugin, session.program);
                setValues (plugin, session.values);
            }

            plugin.dispatch (vstHost::effSetChunk, 0, (Vst2::VstIntPtr) session.bank.size(), session.bank.data());
        }

        static void expectSame (const Values& actual, const Values& expected)
        {
            ASSERT_EQ (actual.size(), expected.size());

            for (size_t i = 0; i < expected.size(); ++i)
                EXPECT_NEAR (actual[i], expected[i], 1.0e-6f) << "parameter " << i;
        }
    };

    TEST_P (SessionRestore, EveryProgramHoldsWhatItHeldWhenSaved)
    {
        auto session = save();
        ASSERT_EQ (session.program, savedProgram);

        // Programs as shipped: the default program was edited in this session or not.
        {
            RawVst2Plugin shipped (hostCallback);
            ASSERT_NE (shipped.getEffect(), nullptr);
            const auto edited = std::get<AlsoEdited> (GetParam()) == AlsoEdited::theDefaultProgram;
            EXPECT_EQ (valuesOf (shipped) == session.programValues[defaultProgram], ! edited);
        }

        for (int reopen = 0; reopen < 2; ++reopen)
        {
            SCOPED_TRACE ("reopened " + std::to_string (reopen + 1) + " times");
            RawVst2Plugin plugin (hostCallback);
            ASSERT_NE (plugin.getEffect(), nullptr);
            plugin.prepare (48000.0f, 512);
            restore (plugin, session);

            EXPECT_EQ (plugin.dispatch (vstHost::effGetProgram), savedProgram);
            expectSame (valuesOf (plugin), session.values);

            chooseProgram (plugin, defaultProgram);
            expectSame (valuesOf (plugin), session.programValues[defaultProgram]);

            chooseProgram (plugin, savedProgram);
            expectSame (valuesOf (plugin), session.programValues[savedProgram]);

            // Saved again, on the saved program, for the next reopening.
            void* data = nullptr;
            const auto size = plugin.dispatch (vstHost::effGetChunk, 0, 0, &data);
            ASSERT_GT (size, 8);
            session.bank.assign (static_cast<const char*> (data), static_cast<const char*> (data) + size);
        }
    }

    INSTANTIATE_TEST_SUITE_P (Hosts, SessionRestore,
                              ::testing::Combine (::testing::Values (Order::ardour, Order::carla),
                                                  ::testing::Values (AlsoEdited::nothing, AlsoEdited::theDefaultProgram)),
                              caseName);
}
} // namespace quelmont::testing
