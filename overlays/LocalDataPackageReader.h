#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <string>
#include <vector>

namespace quelmont
{

//==============================================================================
/**
    Reads a local data package, a zip file, by seeking: the end record is looked for
    in the last 64 KB, where a zip keeps it, the directory is read entry by entry from
    where the end record says, and one entry's data is read a buffer at a time. What
    lies elsewhere (padding, data that belongs to no entry) is never read, and the names
    are handed on as they are read, not kept, so memory grows with neither the file nor
    the names: an entry takes the same room whatever its name.

    Every entry's data is checked as it streams out: its local header must agree with
    the directory, a deflated stream must be whole, and what comes out must have the
    size and CRC-32 the package records. Encrypted, ZIP64 and multi-part archives and
    methods other than stored and deflated are refused. One thread at a time.
*/
class LocalDataPackageReader
{
public:
    /** One entry of the directory. */
    struct Entry
    {
        juce::uint32 crc = 0;
        juce::int64 compressedSize = 0, size = 0, headerOffset = 0;
        /** Where the stored name lies in the directory, and its length in bytes. */
        juce::int64 nameOffset = 0;
        int nameLength = 0;
        int method = 0;        // 0 stored, 8 deflated
        bool isSymbolicLink = false;
        /** A directory entry: its name ends with "/". */
        bool isFolder = false;
    };

    /** The source must outlive the reader. */
    explicit LocalDataPackageReader (juce::InputStream& source);

    enum class Status
    {
        ok,
        noArchive,       // no end record: not a zip, so no entries
        broken,          // a directory that does not hold together, or a form that is refused
        tooManyEntries,  // more entries than allowed; none of them was read
        refused          // the visitor ended the reading
    };

    /** Hands an entry and its stored name (the raw bytes) on as they are read; false ends
        the reading there. */
    using Visitor = std::function<bool (const Entry&, const std::string& name)>;

    /** Reads the directory; names longer than maxNameBytes count as broken. */
    Status readDirectory (int maxEntries, size_t maxNameBytes, const Visitor& = {});

    const std::vector<Entry>& getEntries() const noexcept     { return entries; }

    //==============================================================================
    enum class CopyResult
    {
        ok,
        broken,        // the header or the data does not match the directory
        sinkFailed,    // the sink returned false
        stopped        // shouldStop said so
    };

    /** Streams the entry's uncompressed data into sink, a buffer at a time; shouldStop
        is asked before each. */
    CopyResult copyEntry (const Entry&, const std::function<bool (const void* data, size_t size)>& sink,
                          const std::function<bool()>& shouldStop);

    /** The size of one buffer of data handed to the sink at most. */
    static constexpr int bufferSize = 16384;

private:
    CopyResult copyStored (const Entry&, const std::function<bool (const void*, size_t)>& sink,
                           const std::function<bool()>& shouldStop);
    CopyResult copyDeflated (const Entry&, const std::function<bool (const void*, size_t)>& sink,
                             const std::function<bool()>& shouldStop);

    juce::InputStream& in;
    std::vector<Entry> entries;
    juce::int64 directoryOffset = 0;

    JUCE_DECLARE_NON_COPYABLE (LocalDataPackageReader)
};

} // namespace quelmont
