/*
 * Answers the VST2 host callback the way REAPER does for a plug-in under test. Version requests
 * return FakeReaper::vstVersion. REAPER's own opcode either looks up one of a few fake API
 * functions by name or hands out the addresses of the fixed track and take. The fake functions
 * read FakeReaper's static fields at each call, so tests steer them by setting those fields, and
 * reset restores the defaults. Every other request returns zero.
 */
#include "FakeReaper.h"

#include "../common/VstHostNumbers.h"

#include <cstdio>
#include <cstring>

namespace quelmont::testing
{

namespace
{
    // Cast to int because the callback receives opcode and index as int.
    constexpr int reaperOpcode = (int) 0xdeadbeef;
    constexpr int lookUpFunction = (int) 0xdeadf00d;
    constexpr int getOwnTrackOrTake = (int) 0xdeadf00e;

    // Stand-ins for REAPER's track and take; only their addresses matter.
    int theTrack = 0, theTake = 0;

    int audioIsRunning()
    {
        // Reads the atomic field at each call, so a test that changes audioRunning changes the
        // answer without a new lookup.
        return FakeReaper::audioRunning.load();
    }

    double getCursorPosition()
    {
        return 0.0;
    }

    const char* getTakeName (void* take)
    {
        // Answers only for the one take address this file hands out; any other pointer gets null.
        return take == &theTake ? FakeReaper::takeName.c_str() : nullptr;
    }

    bool getSetMediaTrackInfoString (void* track, const char* parameterName, char* buffer, bool setNewValue)
    {
        // Only reading P_NAME of the known track works; setting a value, another field name or a
        // null buffer returns false.
        if (track != &theTrack || std::strcmp (parameterName, "P_NAME") != 0 || setNewValue || buffer == nullptr)
            return false;

        // Writes at most 1024 bytes including the terminator, so a longer track name is cut short.
        std::snprintf (buffer, 1024, "%s", FakeReaper::trackName.c_str());
        return true;
    }

    void* findFunction (const char* name)
    {
        // A null name is treated as empty and so matches nothing.
        const std::string n (name != nullptr ? name : "");

        if (n == "Audio_IsRunning")                 return reinterpret_cast<void*> (&audioIsRunning);
        if (n == "GetTakeName")                     return reinterpret_cast<void*> (&getTakeName);
        if (n == "GetSetMediaTrackInfo_String")     return reinterpret_cast<void*> (&getSetMediaTrackInfoString);
        // Found only while offersCursorPosition is set, so a test can present a REAPER lacking
        // this function.
        if (n == "GetCursorPosition" && FakeReaper::offersCursorPosition)
            return reinterpret_cast<void*> (&getCursorPosition);

        return nullptr;
    }
}

void FakeReaper::reset()
{
    audioRunning = 0;
    trackName.clear();
    takeName.clear();
    hasTake = false;
    offersCursorPosition = true;
    // 2400 is the default answer to the version request; a test can set 0 to act as a host that
    // reports no version.
    vstVersion = 2400;
}

Vst2::VstIntPtr FakeReaper::callback (Vst2::AEffect* effect, int opcode, int index, Vst2::VstIntPtr value,
                                      void* ptr, float)
{
    if (opcode == vstHost::audioMasterVersion)
        return vstVersion;

    // Anything other than a version request or REAPER's opcode gets zero.
    if (opcode != reaperOpcode)
        return 0;

    // REAPER answers lookups with or without an effect record.
    if (index == lookUpFunction)
        return reinterpret_cast<Vst2::VstIntPtr> (findFunction (static_cast<const char*> (ptr)));

    // The instance's own track and take need its effect record.
    if (index == getOwnTrackOrTake && effect != nullptr && effect->magic == vstHost::kEffectMagic)
    {
        // value 1 asks for the track and 2 for the take; the take is returned only while hasTake
        // is set, otherwise the answer is zero.
        if (value == 1)
            return reinterpret_cast<Vst2::VstIntPtr> (&theTrack);

        if (value == 2 && hasTake)
            return reinterpret_cast<Vst2::VstIntPtr> (&theTake);
    }

    return 0;
}

} // namespace quelmont::testing
