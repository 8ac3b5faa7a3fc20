/*
 * Shows a folder by handing the platform's file-manager command to the current opener, a function
 * kept in a function-local static. By default that opener starts the command as a child process;
 * ScopedOpener swaps another one in and puts the old one back.
 */
#include "FolderOpener.h"

#include <memory>
#include <vector>

namespace quelmont
{

namespace
{
    bool startProcess (const juce::StringArray& command)
    {
        // Started file managers are kept until they end, so each one is reaped and
        // none lingers as a zombie of the host.
        static std::vector<std::unique_ptr<juce::ChildProcess>> started;

        // Entries whose process has ended are dropped at every start, so the list holds only
        // processes still running at the last call plus the new one.
        started.erase (std::remove_if (started.begin(), started.end(), [] (const auto& p) { return ! p->isRunning(); }),
                       started.end());

        auto process = std::make_unique<juce::ChildProcess>();

        // A flags value of 0 asks for neither of the child's output streams, so nothing of its
        // output is read.
        if (! process->start (command, 0))
            return false;

        started.push_back (std::move (process));
        return true;
    }

    FolderOpener::Opener& currentOpener()
    {
        // Made on first use with startProcess, the default for every call that no ScopedOpener
        // covers.
        static FolderOpener::Opener opener = startProcess;
        return opener;
    }
}

juce::StringArray FolderOpener::commandFor (const juce::File& folder)
{
   #if JUCE_WINDOWS
    return { "explorer", folder.getFullPathName() };
   #elif JUCE_MAC
    return { "open", folder.getFullPathName() };
   #else
    return { "xdg-open", folder.getFullPathName() };
   #endif
}

bool FolderOpener::open (const juce::File& folder)
{
    return currentOpener() (commandFor (folder));
}

FolderOpener::ScopedOpener::ScopedOpener (Opener opener)
    : previous (std::exchange (currentOpener(), std::move (opener)))
{
}

FolderOpener::ScopedOpener::~ScopedOpener()
{
    currentOpener() = std::move (previous);
}

} // namespace quelmont
