/*
 * Keeps the process-wide set of live processors behind one critical section, which every method
 * takes, so adds, removals, name checks, copies and the last-instance releases never interleave;
 * the single registry is a function-local static built on first use.
 */
#include "InstanceRegistry.h"
#include "CorvanelAudioProcessor.h"

#include <algorithm>

namespace quelmont
{

InstanceRegistry& InstanceRegistry::getInstance()
{
    static InstanceRegistry registry;
    return registry;
}

void InstanceRegistry::add (CorvanelAudioProcessor* p)
{
    const juce::ScopedLock sl (lock);
    instances.insert (p);
}

bool InstanceRegistry::remove (CorvanelAudioProcessor* p)
{
    const juce::ScopedLock sl (lock);
    instances.erase (p);
    // Emptiness is read under the same lock as the erase, so the answer reflects this removal and
    // not a later add.
    return instances.empty();
}

bool InstanceRegistry::isNameTaken (const juce::String& name, const CorvanelAudioProcessor* except) const
{
    const juce::ScopedLock sl (lock);

    for (auto* p : instances)
        if (p != except && p->getInstanceName() == name)
            return true;

    return false;
}

std::vector<CorvanelAudioProcessor*> InstanceRegistry::getInstances() const
{
    const juce::ScopedLock sl (lock);
    return { instances.begin(), instances.end() };
}

bool InstanceRegistry::contains (const CorvanelAudioProcessor* p) const
{
    const juce::ScopedLock sl (lock);
    return instances.count (p) != 0;
}

void InstanceRegistry::addLastInstanceRelease (void (*release)())
{
    const juce::ScopedLock sl (lock);

    // Functions are compared by pointer, so each distinct release is stored once however often it
    // is registered.
    if (std::find (lastInstanceReleases.begin(), lastInstanceReleases.end(), release) == lastInstanceReleases.end())
        lastInstanceReleases.push_back (release);
}

void InstanceRegistry::runLastInstanceReleases()
{
    const juce::ScopedLock sl (lock);

    // Releases run in the order they were registered, with the registry lock held throughout.
    for (auto* release : lastInstanceReleases)
        release();
}

} // namespace quelmont
