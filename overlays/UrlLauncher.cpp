/*
 * Routes open() through one process-wide opener, the default browser launcher at first;
 * ScopedOpener swaps another in and restores the previous one on destruction, so nested ones
 * unwind in order.
 */
#include "UrlLauncher.h"

namespace quelmont
{

namespace
{
    UrlLauncher::Opener& currentOpener()
    {
        static UrlLauncher::Opener opener = [] (const juce::URL& url) { return url.launchInDefaultBrowser(); };
        return opener;
    }
}

bool UrlLauncher::open (const juce::URL& url)
{
    return currentOpener() (url);
}

UrlLauncher::ScopedOpener::ScopedOpener (Opener opener)
    : previous (std::exchange (currentOpener(), std::move (opener)))
{
}

UrlLauncher::ScopedOpener::~ScopedOpener()
{
    currentOpener() = std::move (previous);
}

} // namespace quelmont
