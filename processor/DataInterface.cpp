/*
 * Moves numbered data items from the processor to the editor in two phases. request() marks an id;
 * poll() captures each marked id with captureData() under the processor's callback lock, then
 * builds each captured item with getData() after the lock is released. Readers check isUpdated()
 * and read getValue().
 */
#include "DataInterface.h"

namespace quelmont
{

bool DataInterface::request (int id)
{
    if (! juce::isPositiveAndBelow (id, numDataIds))
        return false;

    // A fresh request hides the old value's updated mark until a poll refreshes the item.
    updated.reset ((size_t) id);
    return requested[(size_t) id].exchange (1) != 0;
}

bool DataInterface::poll()
{
    std::bitset<numDataIds> captured;

    {
        bool anyRequested = false;

        for (auto& flag : requested)
            anyRequested = anyRequested || flag.load() == 1;

        if (! anyRequested)
            return true;

        const juce::ScopedLock sl (callbackLock);

        for (int id = 0; id < numDataIds; ++id)
        {
            int expected = 1;

            // The flag is cleared only if it is still set, so a request made after this exchange
            // stays pending for the next poll.
            if (requested[(size_t) id].compare_exchange_strong (expected, 0) && captureData (id))
                captured.set ((size_t) id);
        }
    }

    for (int id = 0; id < numDataIds; ++id)
    {
        if (! captured[(size_t) id])
            continue;

        auto value = getData (id);

        // A void result keeps the earlier value and leaves the id unmarked.
        if (! value.isVoid())
        {
            values[(size_t) id] = std::move (value);
            updated.set ((size_t) id);
        }
    }

    return true;
}

void DataInterface::sendControl (const juce::var& value)
{
    const juce::ScopedLock sl (callbackLock);
    setData (0, value);
}

bool DataInterface::isUpdated (int id) const
{
    return juce::isPositiveAndBelow (id, numDataIds) && updated[(size_t) id];
}

const juce::var& DataInterface::getValue (int id) const
{
    static const juce::var nothing;
    return juce::isPositiveAndBelow (id, numDataIds) ? values[(size_t) id] : nothing;
}

} // namespace quelmont
