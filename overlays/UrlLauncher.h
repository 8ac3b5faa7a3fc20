#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace quelmont
{

//==============================================================================
/**
    Opens web pages and "mailto:" links in the user's own programs. Everything the
    editor and its overlays open goes through here, so a test can put its own
    opener in place and no browser or mail client ever starts. Message thread only.
*/
class UrlLauncher
{
public:
    using Opener = std::function<bool (const juce::URL&)>;

    /** Hands the address to the current opener; false when it could not be opened. */
    static bool open (const juce::URL&);

    /** Puts an opener in place for its own lifetime, then restores the previous one. */
    class ScopedOpener
    {
    public:
        explicit ScopedOpener (Opener);
        ~ScopedOpener();

    private:
        Opener previous;
        JUCE_DECLARE_NON_COPYABLE (ScopedOpener)
    };
};

} // namespace quelmont
