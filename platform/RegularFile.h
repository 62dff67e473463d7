#pragma once

#include <cstddef>
#include <juce_core/juce_core.h>
#include <string>

namespace vorna::platform
{
/** What readRegularFile found. */
struct RegularFileRead
{
    enum class Status
    {
        missing,     // nothing at the path (a link that leads nowhere is unreadable)
        ok,          // a regular file read whole into bytes
        unreadable   // something is there but could not be read whole; reason says why
    };

    Status status = Status::missing;
    std::string bytes;
    juce::String reason;
};

/** Reads a regular file whole without ever blocking the caller: anything that is not a regular
    file (a folder, FIFO, socket or device, also behind a link) is refused before it is opened,
    the file is opened non-blocking and checked again after opening, and a file larger than
    maxBytes is refused without reading it. */
RegularFileRead readRegularFile (const juce::File& file, size_t maxBytes);

/** True when the path leads (through links) to a regular file. Looks without opening, so a
    FIFO or device there never blocks the caller; a reader must still use readRegularFile. */
bool isRegularFile (const juce::File& file);

/** Copies a regular file of at most maxBytes: read with readRegularFile, so nothing that is
    not a regular file is ever opened for reading, and written whole with replaceFileContents.
    False, with the target untouched, when the source cannot be read that way or the write
    fails. */
bool copyRegularFile (const juce::File& source, const juce::File& target, size_t maxBytes);

/** Writes every byte to the descriptor, going on after interruptions and short writes (a full
    disk or quota ends it). False on any error. */
bool writeWhole (int fd, const void* data, size_t numBytes);
} // namespace vorna::platform
