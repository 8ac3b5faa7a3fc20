#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace quelmont
{

//==============================================================================
/**
    Shows a folder in the system's file manager. The folder's path is handed over as
    one argument of the opener's command, never through a shell, so no character of
    it is ever interpreted. Tests put their own opener in place. Message thread only.
*/
class FolderOpener
{
public:
    /** Gets the command with its arguments; false when it could not be started. */
    using Opener = std::function<bool (const juce::StringArray& command)>;

    /** The file manager's command for the folder: the program, then the path. */
    static juce::StringArray commandFor (const juce::File& folder);

    static bool open (const juce::File& folder);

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
