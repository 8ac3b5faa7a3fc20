/*
 * Tests the zip reader on its own. readDirectory finds the end record, checks that the central
 * directory it describes fits the stream and holds no more entries than allowed, and fills the
 * list that getEntries returns. copyEntry then streams one entry's bytes into a sink callback and
 * asks a stop callback as it goes. Archives come from RawZipWriter, or its output is patched byte
 * by byte so that the directory contradicts itself. A counting wrapper around the input stream
 * shows how much of a large file the reader really reads.
 */
#include "LocalDataTestSupport.h"
#include "../common/FreshHome.h"

#include "overlays/LocalDataPackageReader.h"

using quelmont::LocalDataPackageReader;
using quelmont::testing::RawZipWriter;
using Status = LocalDataPackageReader::Status;
using Copy = LocalDataPackageReader::CopyResult;

namespace
{
    /** Passes a stream through and counts the bytes read from it. */
    class CountingStream : public juce::InputStream
    {
    public:
        // Holds only a reference, so the wrapped stream must outlive the wrapper, as the file
        // stream does in the padding test.
        explicit CountingStream (juce::InputStream& s) : source (s) {}

        juce::int64 getTotalLength() override           { return source.getTotalLength(); }
        bool isExhausted() override                     { return source.isExhausted(); }
        juce::int64 getPosition() override              { return source.getPosition(); }
        bool setPosition (juce::int64 p) override       { return source.setPosition (p); }

        int read (void* buffer, int bytes) override
        {
            const auto n = source.read (buffer, bytes);
            // A negative return from the wrapped read counts as zero, so bytesRead never goes
            // down.
            bytesRead += juce::jmax (0, n);
            return n;
        }

        juce::int64 bytesRead = 0;

    private:
        juce::InputStream& source;
    };

    // Copies one entry into a string through a sink that accepts every piece. The copy's result
    // comes back through the reference so that a test can check it next to the data.
    std::string contentOf (LocalDataPackageReader& reader, const LocalDataPackageReader::Entry& e, Copy& result)
    {
        std::string data;
        result = reader.copyEntry (e, [&data] (const void* p, size_t n) { data.append (static_cast<const char*> (p), n); return true; },
                                   {});
        return data;
    }

    // Stores the low width bytes of value, least significant first, as zip fields are laid out;
    // for example 0x0102 with width 2 becomes the bytes 0x02, 0x01.
    void putLittleEndian (void* at, juce::uint32 value, int width)
    {
        for (int i = 0; i < width; ++i)
            static_cast<juce::uint8*> (at)[i] = (juce::uint8) (value >> (8 * i));
    }

    class PackageReader : public quelmont::testing::FreshHome {};
}

TEST_F (PackageReader, PaddingBeforeTheEndRecordIsSkippedNotRead)
{
    const auto file = home.getChildFile ("padded.zip");
    // The padding is 1 << 30 bytes, a gibibyte before the end record, so reading any real part of
    // it would far exceed the bound checked at the end of the test.
    ASSERT_TRUE (RawZipWriter::writeWithPadding (file, { { "global.conf", "<Corvanel/>" },
                                                         RawZipWriter::Entry { "a.txt", std::string (5000, 'a') }.deflated() },
                                                 juce::int64 { 1 } << 30));
    juce::FileInputStream in (file);
    CountingStream counting (in);
    LocalDataPackageReader reader (counting);

    // The first argument works as the entry limit, as the tooManyEntries case below shows; this
    // archive's two entries are far below 10000.
    ASSERT_EQ (reader.readDirectory (10000, 4096), Status::ok);
    ASSERT_EQ (reader.getEntries().size(), 2u);
    Copy result;
    // The second entry is the deflated one, so this also checks that inflating returns the 5000
    // original bytes.
    EXPECT_EQ (contentOf (reader, reader.getEntries()[1], result), std::string (5000, 'a'));
    EXPECT_EQ (result, Copy::ok);

    // The end record's search reads the last 64 KB; the rest is headers and data.
    EXPECT_LT (counting.bytesRead, 70000);
}

TEST_F (PackageReader, DirectoriesThatDoNotHoldTogetherAreRefused)
{
    const auto valid = RawZipWriter::write ({ { "global.conf", "<Corvanel/>" }, { "a.txt", "a" } });
    const auto* bytes = static_cast<const char*> (valid.getData());
    const auto size = valid.getSize();

    struct Case { const char* name; size_t offset; juce::uint32 value; int width; Status expected; };
    // Offsets count back from the end of an end record with no comment: size - 6 is the
    // directory's offset, size - 10 its size, size - 12 the total entry count, size - 14 the count
    // on this disk and size - 18 the disk number. A count of 0xffff is the marker for a zip64
    // count. Setting the total to 3 against a limit of 2 is the only case where the directory is
    // consistent but too big.
    const Case cases[] {
        { "directoryOffsetPastEnd", size - 6, 0x7fffffff, 4, Status::broken },
        { "directorySizePastEnd", size - 10, 0x7fffffff, 4, Status::broken },
        { "zip64Count", size - 12, 0xffff, 2, Status::broken },
        { "entriesOnThisDiskDiffer", size - 14, 1, 2, Status::broken },
        { "secondDisk", size - 18, 1, 2, Status::broken },
        { "moreEntriesThanAllowed", size - 12, 3, 2, Status::tooManyEntries },
    };

    for (const auto& c : cases)
    {
        // Each case patches a fresh copy of the valid bytes, so every case changes exactly one
        // field.
        juce::MemoryBlock changed (bytes, size);
        auto* p = static_cast<char*> (changed.getData());
        putLittleEndian (p + c.offset, c.value, c.width);

        // An end record saying 3 entries also says 3 on this disk.
        if (c.expected == Status::tooManyEntries)
            putLittleEndian (p + size - 14, 3, 2);

        juce::MemoryInputStream in (changed, false);
        LocalDataPackageReader reader (in);
        // The archive really holds 2 entries, so a limit of 2 is reached only by the case that
        // claims 3. The case name goes into the failure message.
        EXPECT_EQ (reader.readDirectory (2, 4096), c.expected) << c.name;
    }
}

TEST_F (PackageReader, TextWithoutAnEndRecordIsNoArchive)
{
    // 29 is the length of the text without its terminator, and false keeps the stream reading the
    // literal without copying it.
    juce::MemoryInputStream in ("just some text, no zip at all", 29, false);
    LocalDataPackageReader reader (in);

    EXPECT_EQ (reader.readDirectory (10000, 4096), Status::noArchive);
    // After a refusal the entry list stays empty, so no stale entries can be copied.
    EXPECT_TRUE (reader.getEntries().empty());
}

TEST_F (PackageReader, CopyStopsWhenAskedAndWhenTheSinkFails)
{
    // One entry is stored and one is deflated, 100000 bytes each, so both copy paths are tried.
    const auto zip = RawZipWriter::write ({ { "big.bin", std::string (100000, 'b') },
                                            RawZipWriter::Entry { "packed.bin", std::string (100000, 'p') }.deflated() });
    juce::MemoryInputStream in (zip, false);
    LocalDataPackageReader reader (in);
    ASSERT_EQ (reader.readDirectory (10, 4096), Status::ok);

    for (const auto& e : reader.getEntries())
    {
        int pieces = 0;
        // The stop callback says yes on its third call. The expected stopped result therefore
        // needs copyEntry to ask at least three times for each entry.
        EXPECT_EQ (reader.copyEntry (e, [] (const void*, size_t) { return true; }, [&pieces] { return ++pieces > 2; }),
                   Copy::stopped);
        // A sink that refuses its first piece ends the copy as sinkFailed even with no stop
        // callback given.
        EXPECT_EQ (reader.copyEntry (e, [] (const void*, size_t) { return false; }, {}), Copy::sinkFailed);
    }
}
