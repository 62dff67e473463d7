#pragma once

#include <juce_core/juce_core.h>

namespace vorna
{
/** Replaces the target with the bytes through a hidden temporary file beside it. The old
    file is replaced only once the temporary file holds every byte, so a full disk or a
    file-size limit leaves it as it was. The one writer of settings, preset and game files.

    A target that is a symbolic link (or a chain of them) is written through: the regular file
    it finally leads to is replaced the same way in its own folder and keeps its permissions,
    and the link stays. A link that leads nowhere, in a loop or to anything but a regular file
    is refused: nothing is written and nothing is created where it points.

    The temporary file ("." + stem + "_temp" + hex digits + extension, the form juce::TemporaryFile
    gives) is created exclusively and holds an flock until it has replaced the target, so
    removeStaleTemporaryFiles can tell one left by a killed writer from one still being written. */
bool replaceFileContents (const juce::File& target, const void* data, size_t numBytes);

/** Removes the temporary files of the target that writers killed part-way left behind: those
    beside the target and, when the target is a link, those beside the file it leads to. A
    temporary file whose writer still runs (it holds the file's flock, in any process) is left
    alone, and so is anything that is not a regular file and an empty file less than a minute
    old (a writer may be about to lock it). Returns how many were removed. */
int removeStaleTemporaryFiles (const juce::File& target);

/** Whether fileName has the form of a temporary file of the target's name. */
bool isTemporaryFileNameFor (const juce::String& fileName, const juce::File& target);
} // namespace vorna
