#pragma once

#include "overlays/UserDialogs.h"

#include <gtest/gtest.h>

#include <map>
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

//==============================================================================
/** Writes zip archives byte by byte, stored without compression, so that a test can
    put anything into an entry's name and header that a careful writer would refuse. */
class RawZipWriter
{
public:
    struct Entry
    {
        Entry (std::string n, std::string d, bool link = false, juce::int64 declared = -1)
            : name (std::move (n)), data (std::move (d)), symbolicLink (link), declaredSize (declared) {}

        std::string name;          // raw bytes, NUL allowed
        std::string data;
        bool symbolicLink;
        juce::int64 declaredSize;  // the size the headers claim; -1: the real one
    };

    static juce::MemoryBlock write (const std::vector<Entry>& entries)
    {
        juce::MemoryOutputStream out, directory;

        for (const auto& e : entries)
        {
            const auto offset = (juce::uint32) out.getPosition();
            const auto size = (juce::uint32) (e.declaredSize >= 0 ? e.declaredSize : (juce::int64) e.data.size());
            const auto stored = (juce::uint32) e.data.size();

            out.writeInt (0x04034b50);
            out.writeShort (10); out.writeShort (0); out.writeShort (0);
            out.writeShort (0); out.writeShort (0x21);
            out.writeInt (0); out.writeInt ((int) stored); out.writeInt ((int) size);
            out.writeShort ((short) e.name.size()); out.writeShort (0);
            out.write (e.name.data(), e.name.size());
            out.write (e.data.data(), e.data.size());

            directory.writeInt (0x02014b50);
            directory.writeShort (0x031e); directory.writeShort (10);
            directory.writeShort (0); directory.writeShort (0);
            directory.writeShort (0); directory.writeShort (0x21);
            directory.writeInt (0); directory.writeInt ((int) stored); directory.writeInt ((int) size);
            directory.writeShort ((short) e.name.size());
            directory.writeShort (0); directory.writeShort (0); directory.writeShort (0); directory.writeShort (0);
            directory.writeInt ((int) ((e.symbolicLink ? 0xA1FFu : 0x81A4u) << 16));
            directory.writeInt ((int) offset);
            directory.write (e.name.data(), e.name.size());
        }

        const auto directoryOffset = (juce::uint32) out.getPosition();
        out << directory.getMemoryBlock();
        out.writeInt (0x06054b50);
        out.writeShort (0); out.writeShort (0);
        out.writeShort ((short) entries.size()); out.writeShort ((short) entries.size());
        out.writeInt ((int) directory.getDataSize()); out.writeInt ((int) directoryOffset);
        out.writeShort (0);
        return out.getMemoryBlock();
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
