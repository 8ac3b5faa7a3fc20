#pragma once

#include <juce_core/juce_core.h>

#include <set>

namespace quelmont
{

class CorvanelAudioProcessor;

/** The process-wide set of live processors, with its lock. It keeps instance names
    unique and lets the last processor release the process-wide documents. */
class InstanceRegistry
{
public:
    static InstanceRegistry& getInstance();

    juce::CriticalSection& getLock() noexcept        { return lock; }

    void add (CorvanelAudioProcessor*);
    /** Returns true when the registry is empty afterwards. */
    bool remove (CorvanelAudioProcessor*);

    /** Whether a registered processor other than except carries exactly this name. */
    bool isNameTaken (const juce::String& name, const CorvanelAudioProcessor* except) const;

    std::vector<CorvanelAudioProcessor*> getInstances() const;

private:
    InstanceRegistry() = default;

    juce::CriticalSection lock;
    std::set<CorvanelAudioProcessor*> instances;
};

} // namespace quelmont
