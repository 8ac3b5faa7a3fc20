#include "LocalDataStore.h"

#include "params/SafeXml.h"
#include "params/SettingsFile.h"

namespace quelmont
{

namespace
{
    constexpr const char* settingsFileName = "global.conf";
    constexpr const char* lockFileName = ".lock";
    constexpr const char* staleScratchName = "Corvanel.temp";

    juce::uint16 read16 (const char* p) noexcept    { return juce::ByteOrder::littleEndianShort (p); }
    juce::uint32 read32 (const char* p) noexcept    { return juce::ByteOrder::littleEndianInt (p); }

    /** The raw entry names of the zip's central directory, found the way juce::ZipFile
        finds them, so that both readers agree on which entry is which. False when the
        directory cannot be read or is larger than the limits allow. */
    bool readRawEntryNames (juce::InputStream& in, int maxEntries, std::vector<juce::MemoryBlock>& names)
    {
        const auto total = in.getTotalLength();
        const auto lowest = juce::jmax ((juce::int64) 0, total - 1048576);
        juce::MemoryBlock tail;
        in.setPosition (lowest);

        if (in.readIntoMemoryBlock (tail, (ssize_t) (total - lowest)) != (size_t) (total - lowest))
            return false;

        // The last end-of-directory record in the file; juce::ZipFile searches backwards too.
        const auto* t = static_cast<const char*> (tail.getData());
        int found = -1;

        for (auto i = (int) tail.getSize() - 22; i >= 0 && found < 0; --i)
            if (read32 (t + i) == 0x06054b50)
                found = i;

        if (found < 0)
            return true;   // no directory: an archive without entries

        const int count = read16 (t + found + 10);
        auto offset = (juce::int64) read32 (t + found + 16);

        if (count > maxEntries)
            return false;

        if (offset >= 4)
        {
            in.setPosition (offset);

            if (in.readInt() != 0x02014b50)
            {
                in.setPosition (offset - 4);

                if (in.readInt() == 0x02014b50)
                    offset -= 4;
            }
        }

        if (offset < 0 || offset >= total)
            return count == 0;

        juce::MemoryBlock directory;
        in.setPosition (offset);
        const auto size = (size_t) (total - offset);

        if (in.readIntoMemoryBlock (directory, (ssize_t) size) != size)
            return false;

        const auto* d = static_cast<const char*> (directory.getData());
        size_t pos = 0;

        for (int i = 0; i < count; ++i)
        {
            if (pos + 46 > size)
                return false;

            const size_t nameLength = read16 (d + pos + 28);

            if (pos + 46 + nameLength > size)
                return false;

            names.emplace_back (d + pos + 46, nameLength);
            pos += 46 + nameLength + read16 (d + pos + 30) + read16 (d + pos + 32);
        }

        return true;
    }

    /** Names that Windows opens as devices whatever the folder or extension ("NUL.txt"),
        and names it silently shortens by their trailing dots or spaces. */
    bool isWindowsDeviceName (const juce::String& part)
    {
        static const juce::StringArray devices { "CON", "PRN", "AUX", "NUL",
                                                 "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7", "COM8", "COM9",
                                                 "LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9" };

        return part.endsWithChar ('.') || part.endsWithChar (' ')
            || devices.contains (part.upToFirstOccurrenceOf (".", false, false).trimEnd(), true);
    }

    bool writeStreamToFile (juce::InputStream& in, const juce::File& file, juce::int64& budget)
    {
        juce::FileOutputStream out (file);

        if (! out.openedOk() || ! out.setPosition (0) || out.truncate().failed())
            return false;

        char buffer[16384];

        for (;;)
        {
            const auto n = in.read (buffer, (int) sizeof (buffer));

            if (n < 0)
                return false;

            if (n == 0)
                break;

            budget -= n;

            if (budget < 0 || ! out.write (buffer, (size_t) n))
                return false;
        }

        out.flush();
        return out.getStatus().wasOk() && in.isExhausted();
    }
}

//==============================================================================
LocalDataStore::LocalDataStore (juce::File applicationDataFolder, LocalDataLimits l, Mover m)
    : base (std::move (applicationDataFolder)), limits (l), move (std::move (m))
{
    if (! move)
        move = [] (const juce::File& from, const juce::File& to) { return ! to.exists() && from.moveFileTo (to); };
}

LocalDataStore LocalDataStore::forCurrentUser()
{
    return LocalDataStore (juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory));
}

bool LocalDataStore::hasLocalData() const
{
    return getMakerFolder().getChildFile (settingsFileName).existsAsFile();
}

bool LocalDataStore::deleteAll() const
{
    const auto folder = getMakerFolder();
    folder.deleteRecursively (false);
    return ! folder.exists();
}

//==============================================================================
bool LocalDataStore::isSafeEntryName (const char* name, size_t numBytes)
{
    if (numBytes == 0 || name[0] == '/' || ! params::isStrictUtf8 (name, numBytes))
        return false;

    // Backslashes would become separators on Windows, colons name drives and streams.
    for (size_t i = 0; i < numBytes; ++i)
        if (name[i] == '\0' || name[i] == '\\' || name[i] == ':')
            return false;

    const auto isDirectory = name[numBytes - 1] == '/';
    const auto parts = juce::StringArray::fromTokens (juce::String::fromUTF8 (name, (int) (isDirectory ? numBytes - 1 : numBytes)),
                                                      "/", {});

    for (const auto& part : parts)
        if (part.isEmpty() || part == "." || part == ".." || isWindowsDeviceName (part))
            return false;

    return true;
}

//==============================================================================
juce::File LocalDataStore::createScratchFolder() const
{
    const auto folder = base.getChildFile (juce::String (staleScratchName) + "." + juce::Uuid().toString());
    return ! folder.exists() && params::createFolder (folder) ? folder : juce::File();
}

void LocalDataStore::removeStaleScratchFolder() const
{
    // Left behind by an operation that was interrupted in an earlier version.
    base.getChildFile (staleScratchName).deleteRecursively (false);
}

juce::Array<juce::File> LocalDataStore::collectFiles() const
{
    const auto maker = getMakerFolder();
    juce::Array<juce::File> files;

    for (const auto& entry : juce::RangedDirectoryIterator (maker, true, "*", juce::File::findFiles,
                                                            juce::File::FollowSymlinks::no))
    {
        auto file = entry.getFile();
        auto linked = false;

        for (auto f = file; f != maker && ! linked; f = f.getParentDirectory())
            linked = f.isSymbolicLink();

        if (! linked && ! (file.getParentDirectory() == maker && file.getFileName() == lockFileName))
            files.add (file);
    }

    return files;
}

LocalDataStore::ExportResult LocalDataStore::exportTo (const juce::File& zipFile) const
{
    removeStaleScratchFolder();

    if (! hasLocalData())
        return ExportResult::noLocalData;

    const auto maker = getMakerFolder();
    juce::ZipFile::Builder builder;

    for (const auto& file : collectFiles())
        builder.addFile (file, 0, file.getRelativePathFrom (maker).replaceCharacter ('\\', '/'));

    // Written beside the target and renamed over it, so a failed write keeps the old file.
    juce::TemporaryFile temporary (zipFile);
    {
        juce::FileOutputStream out (temporary.getFile(), 16384);

        if (! out.openedOk() || ! builder.writeToStream (out, nullptr))
            return ExportResult::writeFailed;

        out.flush();

        if (out.getStatus().failed())
            return ExportResult::writeFailed;
    }

    return temporary.overwriteTargetFileWithTemporary() ? ExportResult::done : ExportResult::writeFailed;
}

//==============================================================================
bool LocalDataStore::extractSafely (const juce::File& zipFile, const juce::File& target) const
{
    std::vector<juce::MemoryBlock> rawNames;
    {
        juce::FileInputStream in (zipFile);

        if (! in.openedOk() || ! readRawEntryNames (in, limits.maxEntries, rawNames))
            return false;
    }

    juce::ZipFile zip (zipFile);

    if (zip.getNumEntries() != (int) rawNames.size())
        return false;

    // Every name and size is checked before anything is written.
    juce::int64 declared = 0;

    for (int i = 0; i < zip.getNumEntries(); ++i)
    {
        const auto* entry = zip.getEntry (i);
        const auto& raw = rawNames[(size_t) i];
        const auto* name = static_cast<const char*> (raw.getData());

        if (entry == nullptr || entry->isSymbolicLink || entry->uncompressedSize < 0
            || ! isSafeEntryName (name, raw.getSize())
            || entry->filename != juce::String::fromUTF8 (name, (int) raw.getSize()))
            return false;

        declared += entry->uncompressedSize;

        if (declared > limits.maxExtractedBytes)
            return false;
    }

    // Sizes in the directory can lie: the bytes actually written count as well.
    auto budget = limits.maxExtractedBytes;

    for (int i = 0; i < zip.getNumEntries(); ++i)
    {
        const auto& name = zip.getEntry (i)->filename;
        const auto file = target.getChildFile (name);

        if (! file.isAChildOf (target))
            return false;

        if (name.endsWithChar ('/'))
        {
            if (file.createDirectory().failed())
                return false;

            continue;
        }

        if (file.getParentDirectory().createDirectory().failed() || file.isDirectory())
            return false;

        std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry (i));

        if (in == nullptr || ! writeStreamToFile (*in, file, budget))
            return false;
    }

    return true;
}

LocalDataStore::ImportResult LocalDataStore::replaceMakerFolder (const juce::File& staging) const
{
    const auto maker = getMakerFolder(), previous = getPreviousFolder();

    if (! maker.exists())
        return move (staging, maker) ? ImportResult::done : ImportResult::replaceFailed;

    // The older copy is kept aside until the new folder is in place.
    juce::File setAside;

    if (previous.exists())
    {
        setAside = base.getChildFile (previous.getFileName() + "." + juce::Uuid().toString());

        if (! move (previous, setAside))
            return ImportResult::replaceFailed;
    }

    const auto restoreSetAside = [&]
    {
        if (setAside != juce::File())
            move (setAside, previous);
    };

    if (! move (maker, previous))
    {
        restoreSetAside();
        return ImportResult::replaceFailed;
    }

    if (! move (staging, maker))
    {
        move (previous, maker);
        restoreSetAside();
        return ImportResult::replaceFailed;
    }

    if (setAside != juce::File())
        setAside.deleteRecursively (false);

    return ImportResult::done;
}

LocalDataStore::ImportResult LocalDataStore::importFrom (const juce::File& zipFile) const
{
    removeStaleScratchFolder();

    const auto staging = createScratchFolder();

    if (staging == juce::File())
        return ImportResult::replaceFailed;

    auto result = ImportResult::unreadable;

    if (extractSafely (zipFile, staging))
        result = staging.getChildFile (settingsFileName).existsAsFile() ? replaceMakerFolder (staging)
                                                                        : ImportResult::invalidPackage;

    // After a successful swap the staging folder is the maker folder and gone from here.
    if (staging.exists())
        staging.deleteRecursively (false);

    return result;
}

} // namespace quelmont
