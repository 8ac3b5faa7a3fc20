#include "LocalDataPackageWriter.h"

#include <zlib.h>

namespace quelmont
{

namespace
{
    constexpr int localHeaderSignature = 0x04034b50, directorySignature = 0x02014b50, endRecordSignature = 0x06054b50;
    constexpr short versionNeeded = 10;          // stored data, no more
    constexpr short versionMadeBy = 0x031e;      // Unix, 3.0: the external attributes are a mode
    constexpr short utf8NamesFlag = 1 << 11;
    constexpr int regularFileMode = 0100644;
    constexpr int crcOffset = 14;                // in the local header

    /** The MS-DOS time and date a zip header keeps: two-second steps from 1980. */
    void writeDosTime (juce::OutputStream& out, juce::Time t)
    {
        const auto year = juce::jlimit (1980, 2107, t.getYear());
        out.writeShort ((short) ((t.getSeconds() / 2) | (t.getMinutes() << 5) | (t.getHours() << 11)));
        out.writeShort ((short) (t.getDayOfMonth() | ((t.getMonth() + 1) << 5) | ((year - 1980) << 9)));
    }

    /** The header fields from "version needed" to the extra field's length, which the
        local header and the directory share. */
    void writeCommonFields (juce::OutputStream& out, juce::Time modified, juce::uint32 crc, juce::uint32 size,
                            const std::string& name)
    {
        out.writeShort (versionNeeded);
        out.writeShort (utf8NamesFlag);
        out.writeShort (0);   // stored
        writeDosTime (out, modified);
        out.writeInt ((int) crc);
        out.writeInt ((int) size);
        out.writeInt ((int) size);
        out.writeShort ((short) name.size());
        out.writeShort (0);
    }
}

LocalDataPackageWriter::LocalDataPackageWriter (juce::FileOutputStream& target) : out (target)
{
}

LocalDataPackageWriter::Result LocalDataPackageWriter::addEntry (const std::string& name, juce::Time modified,
                                                                 juce::InputStream& source, juce::int64 maxBytes,
                                                                 const std::function<bool()>& shouldStop)
{
    // The sizes and the count of a zip without its 64-bit extension.
    if (numEntries == 0xffff)
        return Result::tooLarge;

    maxBytes = juce::jmin (maxBytes, (juce::int64) 0xfffffffe);
    const auto headerStart = out.getPosition();

    out.writeInt (localHeaderSignature);
    writeCommonFields (out, modified, 0, 0, name);
    out.write (name.data(), name.size());

    juce::HeapBlock<char> buffer ((size_t) bufferSize);
    auto crc = crc32 (0, nullptr, 0);
    juce::int64 size = 0;

    for (;;)
    {
        if (shouldStop && shouldStop())
            return Result::stopped;

        const auto n = source.read (buffer, bufferSize);

        if (n < 0)
        {
            // Taken out again: the next entry or the directory is written over it.
            out.setPosition (headerStart);
            return Result::readFailed;
        }

        if (n == 0)
            break;

        size += n;

        if (size > maxBytes)
            return Result::tooLarge;

        crc = crc32 (crc, reinterpret_cast<const Bytef*> (buffer.get()), (uInt) n);

        if (! out.write (buffer, (size_t) n))
            return Result::writeFailed;
    }

    const auto end = out.getPosition();

    if (! out.setPosition (headerStart + crcOffset))
        return Result::writeFailed;

    out.writeInt ((int) crc);
    out.writeInt ((int) size);
    out.writeInt ((int) size);

    if (! out.setPosition (end) || out.getStatus().failed())
        return Result::writeFailed;

    directory.writeInt (directorySignature);
    directory.writeShort (versionMadeBy);
    writeCommonFields (directory, modified, (juce::uint32) crc, (juce::uint32) size, name);
    directory.writeShort (0);   // comment
    directory.writeShort (0);   // disk
    directory.writeShort (0);   // internal attributes
    directory.writeInt (regularFileMode << 16);
    directory.writeInt ((int) headerStart);
    directory.write (name.data(), name.size());

    ++numEntries;
    dataSize += size;
    return Result::ok;
}

bool LocalDataPackageWriter::finish()
{
    const auto directoryStart = out.getPosition();
    out.write (directory.getData(), directory.getDataSize());

    out.writeInt (endRecordSignature);
    out.writeShort (0);
    out.writeShort (0);
    out.writeShort ((short) numEntries);
    out.writeShort ((short) numEntries);
    out.writeInt ((int) directory.getDataSize());
    out.writeInt ((int) directoryStart);
    out.writeShort (0);

    // An entry taken out last may have left bytes past the end record.
    out.flush();
    return out.truncate().wasOk() && out.getStatus().wasOk();
}

} // namespace quelmont
