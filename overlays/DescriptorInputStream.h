/*
 * Wraps an owned file descriptor as a JUCE input stream. It reads with positioned reads, keeps its
 * own position, and fixes the length when it is made.
 */
#pragma once

#include "FolderHandle.h"

#include <cerrno>
#include <unistd.h>

namespace quelmont
{

//==============================================================================
/** Reads an open regular file through its descriptor, which it owns; its length is the
    one the file had when the stream was made. */
class DescriptorInputStream : public juce::InputStream
{
public:
    explicit DescriptorInputStream (Descriptor file) : descriptor (std::move (file))
    {
        struct stat info;

        // A closed descriptor or a failed fstat leaves the length at 0, so the stream is exhausted
        // from the start.
        if (descriptor.isOpen() && ::fstat (descriptor.get(), &info) == 0)
            length = (juce::int64) info.st_size;
    }

    juce::int64 getTotalLength() override           { return length; }
    bool isExhausted() override                     { return position >= length; }
    juce::int64 getPosition() override              { return position; }

    bool setPosition (juce::int64 newPosition) override
    {
        // Seeking is clamped to 0..length and always reports success: asking for 500 in a 300-byte
        // file lands at 300.
        position = juce::jlimit ((juce::int64) 0, length, newPosition);
        return true;
    }

    int read (void* buffer, int bytes) override
    {
        for (;;)
        {
            // pread reads at the stream's own offset without moving the descriptor's offset; a
            // negative count is passed as 0.
            const auto n = ::pread (descriptor.get(), buffer, (size_t) juce::jmax (0, bytes), (off_t) position);

            // A read interrupted by a signal is tried again.
            if (n < 0 && errno == EINTR)
                continue;

            if (n > 0)
                position += n;

            return (int) n;
        }
    }

private:
    Descriptor descriptor;
    juce::int64 length = 0, position = 0;
};

} // namespace quelmont
