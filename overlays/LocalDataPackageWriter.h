#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <string>

namespace quelmont
{

//==============================================================================
/**
    Writes a local data package, a zip file, one entry at a time: each entry's data
    is stored as it is read from its source, a buffer at a time, and its header is
    filled in with the size and CRC-32 once the data is through, so no file is read
    twice or held whole in memory. What LocalDataPackageReader reads. One thread at a
    time.
*/
class LocalDataPackageWriter
{
public:
    /** The file must outlive the writer; it is cut at the end of the package. */
    explicit LocalDataPackageWriter (juce::FileOutputStream& target);

    enum class Result
    {
        ok,
        readFailed,    // the source failed; the entry was taken out again
        writeFailed,   // the target failed
        tooLarge,      // the source holds more than allowed
        stopped        // shouldStop said so
    };

    /** Stores the source's data under name (raw UTF-8 bytes, "/" between folders), at
        most maxBytes of it; shouldStop is asked before each buffer. Anything but ok and
        readFailed leaves the package unfinished. */
    Result addEntry (const std::string& name, juce::Time modified, juce::InputStream& source, juce::int64 maxBytes,
                     const std::function<bool()>& shouldStop);

    /** The bytes of data stored so far. */
    juce::int64 getDataSize() const noexcept     { return dataSize; }

    /** Writes the directory and the end record; false when the target failed. */
    bool finish();

    /** The size of one buffer of data. */
    static constexpr int bufferSize = 16384;

private:
    juce::FileOutputStream& out;
    juce::MemoryOutputStream directory;
    int numEntries = 0;
    juce::int64 dataSize = 0;

    JUCE_DECLARE_NON_COPYABLE (LocalDataPackageWriter)
};

} // namespace quelmont
