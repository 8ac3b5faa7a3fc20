/*
 * Binds a processor to REAPER's extension of the VST2 host callback. create() checks the host,
 * then looks up four named functions once per process into a static table that every binding
 * shares, and refuses a table without GetCursorPosition. Each binding keeps its own callback to
 * ask for its own track or take, and an unbound function makes its wrapper give false or an empty
 * string.
 */
#include "ReaperBinding.h"

#include <mutex>

namespace quelmont
{

namespace
{
    // REAPER's extension of the VST2 host callback.
    constexpr juce::int32 reaperOpcode = (juce::int32) 0xdeadbeef;
    // Passed as the index with reaperOpcode to get a function's address by name, or null for an
    // unknown name.
    constexpr juce::int32 lookUpFunction = (juce::int32) 0xdeadf00d;
    constexpr juce::int32 getOwnTrackOrTake = (juce::int32) 0xdeadf00e;
    // Passed with getOwnTrackOrTake to choose which of the instance's own items comes back.
    constexpr juce::pointer_sized_int ownTrack = 1, ownTake = 2;

    // REAPER fills at most this much of a track name.
    constexpr int trackNameCapacity = 4096;

    template <typename Function>
    void lookUp (const ReaperBinding::HostCallback& callback, Function& function, const char* name)
    {
        // The name travels in the pointer argument; const_cast only fits it to the callback's
        // non-const parameter.
        const auto address = callback (reaperOpcode, lookUpFunction, 0, const_cast<char*> (name), 0.0f);
        function = reinterpret_cast<Function> (address);
    }

    const ReaperFunctions& bindOnce (const ReaperBinding::HostCallback& callback)
    {
        // The table lives for the whole process, so the reference each binding keeps to it stays
        // valid.
        static ReaperFunctions functions;
        static std::once_flag bound;

        // call_once looks the functions up with the first create() call's callback only; later
        // callbacks are not used for the lookup, and concurrent first calls wait for it to finish.
        std::call_once (bound, [&]
        {
            lookUp (callback, functions.Audio_IsRunning, "Audio_IsRunning");
            lookUp (callback, functions.GetCursorPosition, "GetCursorPosition");
            lookUp (callback, functions.GetTakeName, "GetTakeName");
            lookUp (callback, functions.GetSetMediaTrackInfo_String, "GetSetMediaTrackInfo_String");
        });

        return functions;
    }
}

//==============================================================================
bool ReaperBinding::isHostReaper()
{
    if (juce::PluginHostType().isReaper())
        return true;

    // JUCE recognises REAPER by its executable's name, but not on every platform.
    return juce::File (juce::PluginHostType::getHostPath()).getFileName().containsIgnoreCase ("reaper");
}

std::unique_ptr<ReaperBinding> ReaperBinding::create (HostCallback callback)
{
    if (callback == nullptr || ! isHostReaper())
        return {};

    const auto& functions = bindOnce (callback);

    // Only a complete interface counts as REAPER's.
    if (functions.GetCursorPosition == nullptr)
        return {};

    // The constructor is private, so std::make_unique cannot reach it.
    return std::unique_ptr<ReaperBinding> (new ReaperBinding (std::move (callback), functions));
}

ReaperBinding::ReaperBinding (HostCallback hostCallback, const ReaperFunctions& table)
    : callback (std::move (hostCallback)), functions (table)
{
}

//==============================================================================
bool ReaperBinding::canTellWhetherAudioRuns() const noexcept
{
    return functions.Audio_IsRunning != nullptr;
}

bool ReaperBinding::isAudioRunning() const
{
    return functions.Audio_IsRunning != nullptr && functions.Audio_IsRunning() != 0;
}

void* ReaperBinding::getOwnItem (int which) const
{
    // The host call's pointer-sized result is taken as the item's address, and zero gives null.
    return reinterpret_cast<void*> (callback (reaperOpcode, getOwnTrackOrTake, which, nullptr, 0.0f));
}

juce::String ReaperBinding::getTakeName() const
{
    if (functions.GetTakeName == nullptr)
        return {};

    // Items outside a take have none, and REAPER is not asked about a null take.
    if (auto* take = getOwnItem (ownTake))
        if (auto* name = functions.GetTakeName (take))
            return juce::String::fromUTF8 (name);

    return {};
}

juce::String ReaperBinding::getTrackName() const
{
    if (functions.GetSetMediaTrackInfo_String == nullptr)
        return {};

    auto* track = getOwnItem (ownTrack);

    if (track == nullptr)
        return {};

    // Zeroed first, so a call that writes nothing still leaves an empty, terminated string.
    char buffer[trackNameCapacity] = {};

    if (! functions.GetSetMediaTrackInfo_String (track, "P_NAME", buffer, false))
        return {};

    // Never read past the buffer, whatever REAPER wrote into it.
    buffer[trackNameCapacity - 1] = 0;
    return juce::String::fromUTF8 (buffer);
}

} // namespace quelmont
