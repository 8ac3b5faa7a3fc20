/*
 * Reads a zip package from a seekable stream with zlib alone. readDirectory finds the end record
 * near the end of the stream, walks the central directory, keeps each entry the visitor accepts in
 * entries and sets directoryOffset, which copyEntry then needs. copyEntry checks an entry's local
 * header against the directory and streams its stored or deflated bytes to a sink, checking its
 * size and CRC-32. Zip64 fields, encryption, several disks and methods other than stored and
 * deflate count as broken, and every entry's data must lie before the central directory.
 */
#include "LocalDataPackageReader.h"

#include <zlib.h>

namespace quelmont
{

namespace
{
    constexpr juce::uint32 endRecordSignature = 0x06054b50, directorySignature = 0x02014b50,
                           localHeaderSignature = 0x04034b50;
    // Fixed sizes of the end record, a directory header and a local header, in bytes.
    constexpr int endRecordSize = 22, directoryHeaderSize = 46, localHeaderSize = 30;
    // The largest comment a 16-bit length can give.
    constexpr int maxCommentSize = 65535;
    constexpr juce::uint32 zip64Marker = 0xffffffff;
    constexpr int encryptedFlag = 1, dataDescriptorFlag = 8;

    // Every number in a zip is little-endian.
    juce::uint16 read16 (const char* p) noexcept    { return juce::ByteOrder::littleEndianShort (p); }
    juce::uint32 read32 (const char* p) noexcept    { return juce::ByteOrder::littleEndianInt (p); }

    bool readExactly (juce::InputStream& in, void* buffer, int size)
    {
        // A short read counts as a failure, as does an error.
        return in.read (buffer, size) == size;
    }

    /** A raw inflate stream that is always ended. */
    struct Inflater
    {
        // Negative window bits select raw deflate with no zlib header, as a zip holds it; ok keeps
        // inflateEnd from running on a stream that never started.
        Inflater()      { ok = inflateInit2 (&stream, -MAX_WBITS) == Z_OK; }
        ~Inflater()     { if (ok) inflateEnd (&stream); }

        z_stream stream {};
        bool ok = false;
    };
}

LocalDataPackageReader::LocalDataPackageReader (juce::InputStream& source) : in (source)
{
}

LocalDataPackageReader::Status LocalDataPackageReader::readDirectory (int maxEntries, size_t maxNameBytes, const Visitor& visit)
{
    // On failure, entries holds those accepted before it.
    entries.clear();
    const auto total = in.getTotalLength();

    if (total < endRecordSize)
        return Status::noArchive;

    // The end record is the last thing in a zip, followed only by its comment.
    const auto tailStart = juce::jmax ((juce::int64) 0, total - (endRecordSize + maxCommentSize));
    const auto tailSize = (int) (total - tailStart);
    juce::HeapBlock<char> tail ((size_t) tailSize);

    if (! in.setPosition (tailStart) || ! readExactly (in, tail, tailSize))
        return Status::broken;

    int found = -1;

    // The search runs backward from the last place an end record fits, so the signature nearest
    // the end wins.
    for (auto i = tailSize - endRecordSize; i >= 0 && found < 0; --i)
        if (read32 (tail + i) == endRecordSignature)
            found = i;

    if (found < 0)
        return Status::noArchive;

    const auto* end = tail + found;
    const auto endPosition = tailStart + found;
    const int count = read16 (end + 10);
    const auto directorySize = (juce::int64) read32 (end + 12);
    directoryOffset = (juce::int64) read32 (end + 16);

    // Disk numbers must be zero and both entry counts equal, so only one-disk archives pass;
    // 0xffff and zip64Marker stand for zip64 fields, and the directory must end before the end
    // record.
    if (read16 (end + 4) != 0 || read16 (end + 6) != 0 || read16 (end + 8) != count
         || count == 0xffff || read32 (end + 12) == zip64Marker || read32 (end + 16) == zip64Marker
         || directoryOffset + directorySize > endPosition)
        return Status::broken;

    if (count > maxEntries)
        return Status::tooManyEntries;

    juce::int64 position = directoryOffset;
    const auto directoryEnd = directoryOffset + directorySize;
    entries.reserve ((size_t) count);
    std::string name;

    for (int i = 0; i < count; ++i)
    {
        char h[directoryHeaderSize];

        // Each header must fit inside the directory's stated size before it is read.
        if (position + directoryHeaderSize > directoryEnd || ! in.setPosition (position)
             || ! readExactly (in, h, directoryHeaderSize) || read32 (h) != directorySignature)
            return Status::broken;

        const auto flags = read16 (h + 8);
        const size_t nameLength = read16 (h + 28);
        const auto namePosition = position + directoryHeaderSize;
        // position skips the name, extra and comment: a 46-byte header with a 12-byte name and
        // neither extra nor comment moves it by 58.
        position += directoryHeaderSize + (juce::int64) nameLength + read16 (h + 30) + read16 (h + 32);

        Entry e;
        e.nameOffset = namePosition;
        e.nameLength = (int) nameLength;
        e.method = read16 (h + 10);
        e.crc = read32 (h + 16);
        e.compressedSize = read32 (h + 20);
        e.size = read32 (h + 24);
        e.headerOffset = read32 (h + 42);
        // The top four bits of the field at 38 equal to 0xa mark a symbolic link.
        e.isSymbolicLink = ((read32 (h + 38) >> 28) & 0xf) == 0xa;

        // A stored entry's two sizes must agree. The local header's extra length is unknown here,
        // so copyEntry checks the data's end again.
        if ((flags & encryptedFlag) != 0 || (e.method != 0 && e.method != 8) || read16 (h + 34) != 0
             || read32 (h + 20) == zip64Marker || read32 (h + 24) == zip64Marker || read32 (h + 42) == zip64Marker
             || (e.method == 0 && e.compressedSize != e.size)
             || nameLength > maxNameBytes || position > directoryEnd
             || e.headerOffset + localHeaderSize + (juce::int64) nameLength + e.compressedSize > directoryOffset)
            return Status::broken;

        name.resize (nameLength);

        if (! readExactly (in, name.data(), (int) nameLength))
            return Status::broken;

        // A trailing slash marks a folder, which may hold no bytes.
        e.isFolder = ! name.empty() && name.back() == '/';

        if (e.isFolder && e.size != 0)
            return Status::broken;

        // A refusal ends the whole read, not just this entry.
        if (visit && ! visit (e, name))
            return Status::refused;

        entries.push_back (e);
    }

    return Status::ok;
}

//==============================================================================
LocalDataPackageReader::CopyResult LocalDataPackageReader::copyEntry (const Entry& e,
                                                                      const std::function<bool (const void*, size_t)>& sink,
                                                                      const std::function<bool()>& shouldStop)
{
    char h[localHeaderSize];

    // The local header must carry its own signature at the offset the directory gives.
    if (! in.setPosition (e.headerOffset) || ! readExactly (in, h, localHeaderSize) || read32 (h) != localHeaderSignature)
        return CopyResult::broken;

    const auto flags = read16 (h + 6);
    const int nameLength = read16 (h + 26), extraLength = read16 (h + 28);

    // Without a data descriptor the local header repeats the directory's numbers.
    if ((flags & encryptedFlag) != 0 || read16 (h + 8) != e.method || nameLength != e.nameLength
         || ((flags & dataDescriptorFlag) == 0
              && (read32 (h + 14) != e.crc || read32 (h + 18) != e.compressedSize || read32 (h + 22) != e.size)))
        return CopyResult::broken;

    // The name is read again from the directory, which the reader does not keep.
    std::string name ((size_t) nameLength, '\0'), stored ((size_t) nameLength, '\0');

    if (! readExactly (in, name.data(), nameLength)
         || ! in.setPosition (e.nameOffset) || ! readExactly (in, stored.data(), nameLength) || name != stored)
        return CopyResult::broken;

    // The local extra length can differ from the directory's, so the data's start and end are
    // known only now.
    const auto dataStart = e.headerOffset + localHeaderSize + nameLength + extraLength;

    if (dataStart + e.compressedSize > directoryOffset || ! in.setPosition (dataStart))
        return CopyResult::broken;

    // readDirectory let through only methods 0 and 8.
    return e.method == 0 ? copyStored (e, sink, shouldStop) : copyDeflated (e, sink, shouldStop);
}

LocalDataPackageReader::CopyResult LocalDataPackageReader::copyStored (const Entry& e,
                                                                       const std::function<bool (const void*, size_t)>& sink,
                                                                       const std::function<bool()>& shouldStop)
{
    juce::HeapBlock<char> buffer ((size_t) bufferSize);
    // crc32 with a null buffer gives the starting value.
    auto crc = crc32 (0, nullptr, 0);

    for (auto left = e.size; left > 0;)
    {
        if (shouldStop && shouldStop())
            return CopyResult::stopped;

        const auto n = in.read (buffer, (int) juce::jmin ((juce::int64) bufferSize, left));

        if (n <= 0)
            return CopyResult::broken;   // cut short

        crc = crc32 (crc, reinterpret_cast<const Bytef*> (buffer.get()), (uInt) n);
        left -= n;

        // The sink gets each chunk before the CRC is known, so it may already hold bytes of an
        // entry that ends as broken.
        if (! sink (buffer, (size_t) n))
            return CopyResult::sinkFailed;
    }

    // Only the low 32 bits of zlib's unsigned long are compared.
    return (juce::uint32) crc == e.crc ? CopyResult::ok : CopyResult::broken;
}

LocalDataPackageReader::CopyResult LocalDataPackageReader::copyDeflated (const Entry& e,
                                                                         const std::function<bool (const void*, size_t)>& sink,
                                                                         const std::function<bool()>& shouldStop)
{
    Inflater inflater;

    if (! inflater.ok)
        return CopyResult::broken;

    juce::HeapBlock<char> input ((size_t) bufferSize), output ((size_t) bufferSize);
    auto& z = inflater.stream;
    auto crc = crc32 (0, nullptr, 0);
    auto compressedLeft = e.compressedSize;
    juce::int64 produced = 0;

    for (;;)
    {
        if (shouldStop && shouldStop())
            return CopyResult::stopped;

        // Input is refilled only once the last chunk is used up and compressed bytes remain.
        if (z.avail_in == 0 && compressedLeft > 0)
        {
            const auto n = in.read (input, (int) juce::jmin ((juce::int64) bufferSize, compressedLeft));

            if (n <= 0)
                return CopyResult::broken;

            compressedLeft -= n;
            z.next_in = reinterpret_cast<Bytef*> (input.get());
            z.avail_in = (uInt) n;
        }

        // The output buffer is reused each pass; what inflate produces goes to the sink at once.
        z.next_out = reinterpret_cast<Bytef*> (output.get());
        z.avail_out = (uInt) bufferSize;
        const auto status = inflate (&z, Z_NO_FLUSH);
        const auto n = bufferSize - (int) z.avail_out;

        // Z_BUF_ERROR means only that no progress was possible this pass, which the next check
        // sorts out.
        if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR)
            return CopyResult::broken;   // not a deflate stream

        // No progress though nothing was missing, or all of the input given: cut short.
        if (status == Z_BUF_ERROR && n == 0 && (z.avail_in > 0 || compressedLeft == 0))
            return CopyResult::broken;

        produced += n;

        // Output beyond the directory's size stops the copy at once, before more reaches the sink.
        if (produced > e.size)
            return CopyResult::broken;

        if (n > 0)
        {
            crc = crc32 (crc, reinterpret_cast<const Bytef*> (output.get()), (uInt) n);

            if (! sink (output, (size_t) n))
                return CopyResult::sinkFailed;
        }

        if (status == Z_STREAM_END)
            break;
    }

    // Both the uncompressed size and the CRC must match the directory; compressed bytes left
    // unread are not checked.
    return produced == e.size && (juce::uint32) crc == e.crc ? CopyResult::ok : CopyResult::broken;
}

} // namespace quelmont
