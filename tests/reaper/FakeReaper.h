#pragma once

#include "../vst2/Vst2Interface.h"

#include <atomic>
#include <string>

namespace quelmont::testing
{

//==============================================================================
/**
    REAPER as the plug-in sees it through the VST2 host callback: the function lookup
    (opcode 0xdeadbeef, index 0xdeadf00d, the name in ptr), the instance's own track
    and take (index 0xdeadf00e, value 1 or 2, effect record required) and fake
    functions behind them. Tests set the fields before they load the plug-in.
*/
struct FakeReaper
{
    static void reset();

    /** The host callback to hand to the plug-in's entry. */
    static Vst2::VstIntPtr callback (Vst2::AEffect*, int opcode, int index, Vst2::VstIntPtr value,
                                     void* ptr, float opt);

    static inline std::atomic<int> audioRunning { 0 };
    static inline std::string trackName, takeName;
    static inline bool hasTake = false;
    /** Without it the interface counts as incomplete. */
    static inline bool offersCursorPosition = true;
    static inline Vst2::VstIntPtr vstVersion = 2400;
};

} // namespace quelmont::testing
