#pragma once

#include <juce_core/juce_core.h>

namespace quelmont
{

//==============================================================================
/**
    Finds out whether files can be created in a folder: a read-only folder is made
    writable, then a probe file ".tmp" is created and deleted again, with one more
    try after a failure. The file operations are virtual so that a test can make
    them fail, which it cannot do with real folders when it runs as root.
*/
class WriteAccessCheck
{
public:
    virtual ~WriteAccessCheck() = default;

    /** True when the probe file could be created in the folder. */
    bool run (const juce::File& folder);

protected:
    virtual bool hasWriteAccess (const juce::File& folder)     { return folder.hasWriteAccess(); }
    virtual void makeWritable (const juce::File& folder)       { folder.setReadOnly (false, true); }
    virtual bool createFile (const juce::File& file);
    virtual void deleteFile (const juce::File& file)           { file.deleteFile(); }

private:
    bool tryProbe (const juce::File& folder);
};

} // namespace quelmont
