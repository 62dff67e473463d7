#pragma once

#include <juce_core/juce_core.h>

namespace vorna
{
/** Replaces the target with the bytes through a hidden temporary file beside it. The old
    file is replaced only once the temporary file holds every byte, so a full disk or a
    file-size limit leaves it as it was. The one writer of settings, preset and game files. */
bool replaceFileContents (const juce::File& target, const void* data, size_t numBytes);
} // namespace vorna
