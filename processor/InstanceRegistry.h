#pragma once

#include <juce_core/juce_core.h>

#include <set>
#include <vector>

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

    /** A copy of the live processors, taken under the lock: callers work on them with
        the lock released and ask contains() before using each one. */
    std::vector<CorvanelAudioProcessor*> getInstances() const;

    /** Whether the processor is still registered, i.e. not yet destroyed. */
    bool contains (const CorvanelAudioProcessor*) const;

    /** Registers the release of a process-wide object kept by a layer above the
        processor (the editor's shared fonts), which the processor cannot name. The
        last processor to go runs every registered release once, with this lock held;
        registering the same function again changes nothing. Any thread. */
    void addLastInstanceRelease (void (*release)());

    /** Runs the registered releases; the destructor of the last processor calls it. */
    void runLastInstanceReleases();

private:
    InstanceRegistry() = default;

    juce::CriticalSection lock;
    std::set<CorvanelAudioProcessor*, std::less<>> instances;
    std::vector<void (*)()> lastInstanceReleases;
};

} // namespace quelmont
