#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <bitset>

namespace quelmont
{

//==============================================================================
/** What a processor offers to its editor as numbered data items and control values. */
class AudioProcessorRemoteDSP
{
public:
    virtual ~AudioProcessorRemoteDSP() = default;

    virtual int getCapacity() const = 0;
    virtual int getNumDescriptors() const = 0;
    virtual juce::String getDescriptorName (int index) const = 0;

    /** Captures what data item id needs; called with the processor's callback lock held,
        so it must be quick and must not allocate. False when there is nothing new. */
    virtual bool captureData (int id) = 0;
    /** Builds the value captured for id; called after the lock was released. */
    virtual juce::var getData (int id) = 0;
    /** A control value from the editor; called with the callback lock held. */
    virtual void setData (int id, const juce::var& value) = 0;
};

//==============================================================================
/**
    The processor's data channel to its editor. The editor requests item ids, polls,
    then reads the items that were refreshed. A poll takes the processor's callback
    lock only when something was requested, and holds it only while the items are
    captured, never while they are built.
*/
class DataInterface : public AudioProcessorRemoteDSP
{
public:
    static constexpr int numDataIds = 7;
    static constexpr int capacity = 8192;

    explicit DataInterface (const juce::CriticalSection& processorCallbackLock)
        : callbackLock (processorCallbackLock)
    {
    }

    int getCapacity() const override                         { return capacity; }
    int getNumDescriptors() const override                   { return 0; }
    juce::String getDescriptorName (int) const override      { return {}; }

    bool captureData (int) override                          { return false; }
    juce::var getData (int) override                         { return {}; }
    void setData (int, const juce::var&) override            {}

    //==============================================================================
    /** Asks for id at the next poll; returns whether it was already requested. */
    bool request (int id);

    /** Refreshes every requested id. Message thread. */
    bool poll();

    /** Forgets which ids the last poll refreshed (the end of an editor frame). */
    void sendRequests()                                      { updated.reset(); }

    /** Sends control value 0 (a fresh key-filter curve) under the callback lock. */
    void sendControl (const juce::var& value);

    bool isUpdated (int id) const;
    const juce::var& getValue (int id) const;

private:
    const juce::CriticalSection& callbackLock;
    std::array<juce::var, numDataIds> values;
    std::array<std::atomic<int>, numDataIds> requested {};
    std::bitset<numDataIds> updated;
};

} // namespace quelmont
