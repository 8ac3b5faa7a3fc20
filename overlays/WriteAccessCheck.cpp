/*
 * Each round that run tries checks write access, clears read-only if needed, then creates and
 * deletes ".tmp"; a second round runs only when the first could not create the file.
 */
#include "WriteAccessCheck.h"

namespace quelmont
{

bool WriteAccessCheck::createFile (const juce::File& file)
{
    juce::FileOutputStream probe (file);
    return probe.openedOk();
}

bool WriteAccessCheck::tryProbe (const juce::File& folder)
{
    if (! hasWriteAccess (folder))
        makeWritable (folder);

    const auto probe = folder.getChildFile (".tmp");

    if (! createFile (probe))
        return false;

    deleteFile (probe);
    return true;
}

bool WriteAccessCheck::run (const juce::File& folder)
{
    return tryProbe (folder) || tryProbe (folder);
}

} // namespace quelmont
