#pragma once

#include "overlays/LocalDataStore.h"
#include "overlays/UserDialogs.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <map>
#include <new>
#include <set>
#include <string>
#include <vector>

namespace quelmont::testing
{

//==============================================================================
/** Every file below a folder by its path relative to it, with its bytes. The bytes are
    kept as std::string: JUCE compares and copies empty memory blocks through null
    pointers, which the sanitizers report. */
using FolderSnapshot = std::map<juce::String, std::string>;

inline FolderSnapshot snapshotOf (const juce::File& folder)
{
    FolderSnapshot files;

    if (! folder.isDirectory())
        return files;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFiles,
                                                            juce::File::FollowSymlinks::no))
    {
        juce::MemoryBlock bytes;
        entry.getFile().loadFileAsData (bytes);
        auto& copy = files[entry.getFile().getRelativePathFrom (folder)];

        if (! bytes.isEmpty())
            copy.assign (static_cast<const char*> (bytes.getData()), bytes.getSize());
    }

    return files;
}

inline void writeFile (const juce::File& file, const juce::String& text)
{
    ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE (file.replaceWithText (text, false, false, "\r\n"));
}

/** A maker folder as a plug-in leaves it: both settings files, presets of another
    product in a subfolder, a binary file and the lock file. */
inline void fillMakerFolder (const juce::File& maker)
{
    writeFile (maker.getChildFile ("global.conf"), "<?xml version=\"1.0\"?>\n<Corvanel><sliderMode>1</sliderMode></Corvanel>\n");
    writeFile (maker.getChildFile ("NVQ Quelmont.conf"), "<?xml version=\"1.0\"?>\n<Corvanel><presets/></Corvanel>\n");
    writeFile (maker.getChildFile ("Other Product/presets.xml"), "<presets><preset _Name_=\"\xc3\xa9t\xc3\xa9\"/></presets>");

    juce::MemoryBlock binary;
    juce::Random random (7);

    for (int i = 0; i < 70000; ++i)
    {
        const auto byte = (juce::uint8) random.nextInt (256);
        binary.append (&byte, 1);
    }

    ASSERT_TRUE (maker.getChildFile ("cache.bin").replaceWithData (binary.getData(), binary.getSize()));
    ASSERT_TRUE (maker.getChildFile (".lock").create().wasOk());
}

/** Whether someone holds the lock on the file: a fresh opening of it cannot take it. */
inline bool isLockedByAnyone (const juce::File& lockFile)
{
    const auto fd = ::open (lockFile.getFullPathName().toRawUTF8(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);

    if (fd < 0)
        return false;

    const auto held = ::flock (fd, LOCK_EX | LOCK_NB) != 0;
    ::close (fd);
    return held;
}

/** Lets a thread that waits in open() for a writer of the pipe go on, if one does. */
inline void wakeReaderOfPipe (const juce::File& pipe)
{
    const auto fd = ::open (pipe.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);

    if (fd >= 0)
        ::close (fd);
}

/** The system's renames, failing as scripted: each call, move or exchange, counts once.
    A failing call returns a failure, or throws std::bad_alloc. */
inline LocalDataStore::FolderMoves failingMoves (int& calls, std::set<int> failing, bool throwing = false)
{
    auto system = LocalDataStore::FolderMoves::system();

    const auto fails = [&calls, failing, throwing]
    {
        if (failing.count (++calls) == 0)
            return false;

        if (throwing)
            throw std::bad_alloc();

        return true;
    };

    return { [fails, system] (const juce::File& from, const juce::File& to)
             {
                 return fails() ? juce::Result::fail ("scripted") : system.move (from, to);
             },
             [fails, system] (const juce::File& a, const juce::File& b)
             {
                 return fails() ? juce::Result::fail ("scripted") : system.exchange (a, b);
             } };
}

//==============================================================================
/** Writes zip archives byte by byte, so that a test can put anything into an entry's
    name, header and data that a careful writer would refuse. */
class RawZipWriter
{
public:
    /** What is wrong with an entry on purpose. */
    enum class Damage
    {
        none,
        wrongCrc,               // both headers record a CRC-32 the data does not have
        localSignature,         // the local header does not start with its signature
        cutDeflateStream,       // the deflated data lacks its last bytes; the sizes say so
        corruptDeflateStream,   // the deflated data is not deflate; the sizes fit it
        localSizeDiffers,       // the local header records another size than the directory
        bothSizesLie            // stored: both size fields say declaredSize, the CRC is the data's
    };

    struct Entry
    {
        Entry (std::string n, std::string d, bool link = false, juce::int64 declared = -1)
            : name (std::move (n)), data (std::move (d)), symbolicLink (link), declaredSize (declared) {}

        Entry& deflated()                   { deflate = true; return *this; }
        Entry& damaged (Damage d)           { damage = d; return *this; }

        std::string name;          // raw bytes, NUL allowed
        std::string data;
        bool symbolicLink;
        juce::int64 declaredSize;  // the size the headers claim; -1: the real one
        bool deflate = false;
        Damage damage = Damage::none;
    };

    /** The whole archive in memory. */
    static juce::MemoryBlock write (const std::vector<Entry>& entries)
    {
        const auto parts = writeParts (entries);
        juce::MemoryBlock all (parts.body);
        all.append (parts.endRecord.getData(), parts.endRecord.getSize());
        return all;
    }

    /** The archive with `padding` zero bytes between its directory and its end record,
        left as a hole in the file, so that a large one takes no room on the disk. */
    static bool writeWithPadding (const juce::File& file, const std::vector<Entry>& entries, juce::int64 padding)
    {
        const auto parts = writeParts (entries);
        file.deleteFile();
        juce::FileOutputStream out (file);

        return out.openedOk() && out.write (parts.body.getData(), parts.body.getSize())
            && out.setPosition ((juce::int64) parts.body.getSize() + padding)
            && out.write (parts.endRecord.getData(), parts.endRecord.getSize())
            && (out.flush(), out.getStatus().wasOk());
    }

    static juce::uint32 crcOf (const std::string& data)
    {
        return (juce::uint32) crc32 (crc32 (0, nullptr, 0), reinterpret_cast<const Bytef*> (data.data()), (uInt) data.size());
    }

private:
    struct Parts { juce::MemoryBlock body, endRecord; };

    static std::string deflate (const std::string& data)
    {
        juce::MemoryOutputStream compressed;
        {
            juce::GZIPCompressorOutputStream z (compressed, 9, juce::GZIPCompressorOutputStream::windowBitsRaw);
            z.write (data.data(), data.size());
        }
        return std::string (static_cast<const char*> (compressed.getData()), compressed.getDataSize());
    }

    static Parts writeParts (const std::vector<Entry>& entries)
    {
        juce::MemoryOutputStream out, directory;

        for (const auto& e : entries)
        {
            auto stored = e.deflate ? deflate (e.data) : e.data;

            if (e.damage == Damage::cutDeflateStream)
                stored.resize (stored.size() / 2);

            if (e.damage == Damage::corruptDeflateStream)
                for (auto& c : stored)
                    c = (char) 0xff;

            const auto offset = (juce::uint32) out.getPosition();
            const auto size = (juce::uint32) (e.declaredSize >= 0 ? e.declaredSize : (juce::int64) e.data.size());
            const auto storedSize = e.damage == Damage::bothSizesLie ? size : (juce::uint32) stored.size();
            const auto crc = crcOf (e.data) ^ (e.damage == Damage::wrongCrc ? 0x1u : 0x0u);
            const auto localSize = e.damage == Damage::localSizeDiffers ? size + 1 : size;
            const short method = e.deflate ? 8 : 0;

            out.writeInt (e.damage == Damage::localSignature ? 0x04034b51 : 0x04034b50);
            out.writeShort (20); out.writeShort (0); out.writeShort (method);
            out.writeShort (0); out.writeShort (0x21);
            out.writeInt ((int) crc); out.writeInt ((int) storedSize); out.writeInt ((int) localSize);
            out.writeShort ((short) e.name.size()); out.writeShort (0);
            out.write (e.name.data(), e.name.size());
            out.write (stored.data(), stored.size());

            directory.writeInt (0x02014b50);
            directory.writeShort (0x031e); directory.writeShort (20);
            directory.writeShort (0); directory.writeShort (method);
            directory.writeShort (0); directory.writeShort (0x21);
            directory.writeInt ((int) crc); directory.writeInt ((int) storedSize); directory.writeInt ((int) size);
            directory.writeShort ((short) e.name.size());
            directory.writeShort (0); directory.writeShort (0); directory.writeShort (0); directory.writeShort (0);
            directory.writeInt ((int) ((e.symbolicLink ? 0xA1FFu : 0x81A4u) << 16));
            directory.writeInt ((int) offset);
            directory.write (e.name.data(), e.name.size());
        }

        const auto directoryOffset = (juce::uint32) out.getPosition();
        out << directory.getMemoryBlock();

        juce::MemoryOutputStream end;
        end.writeInt (0x06054b50);
        end.writeShort (0); end.writeShort (0);
        end.writeShort ((short) entries.size()); end.writeShort ((short) entries.size());
        end.writeInt ((int) directory.getDataSize()); end.writeInt ((int) directoryOffset);
        end.writeShort (0);
        return { out.getMemoryBlock(), end.getMemoryBlock() };
    }
};

//==============================================================================
/** Dialogs that record what they were asked and wait for the test to answer. */
class RecordingDialogs : public UserDialogs
{
public:
    struct Message { juce::MessageBoxIconType icon; juce::String title, text, button; };
    struct Question { juce::String title, text, confirm, cancel; std::function<void (bool)> answered; };
    struct Chooser { juce::String title, patterns; bool forSaving; std::function<void (const juce::File&)> chosen; };

    void chooseFile (const juce::String& title, const juce::File&, const juce::String& patterns, bool forSaving,
                     std::function<void (const juce::File&)> chosen) override
    {
        choosers.push_back ({ title, patterns, forSaving, std::move (chosen) });
    }

    void showMessage (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& text,
                      const juce::String& button, juce::Component*) override
    {
        messages.push_back ({ icon, title, text, button });
    }

    void ask (const juce::String& title, const juce::String& text, const juce::String& confirm,
              const juce::String& cancel, juce::Component*, std::function<void (bool)> answered) override
    {
        questions.push_back ({ title, text, confirm, cancel, std::move (answered) });
    }

    /** Answers the oldest open chooser. */
    void choose (const juce::File& file)
    {
        ASSERT_FALSE (choosers.empty());
        auto chooser = std::move (choosers.front());
        choosers.erase (choosers.begin());
        chooser.chosen (file);
    }

    /** Answers the oldest open question. */
    void answer (bool confirm)
    {
        ASSERT_FALSE (questions.empty());
        auto question = std::move (questions.front());
        questions.erase (questions.begin());
        question.answered (confirm);
    }

    juce::String lastMessageTitle() const    { return messages.empty() ? juce::String() : messages.back().title; }

    std::vector<Chooser> choosers;
    std::vector<Question> questions;
    std::vector<Message> messages;
};

} // namespace quelmont::testing
