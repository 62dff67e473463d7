#pragma once

#include <juce_core/juce_core.h>

namespace vorna::platform
{
/** The per-user base folders. Each returns an empty juce::File when the system cannot
    name the folder, so callers can skip the write instead of joining names onto an
    empty base (which would land at the file-system root). */
juce::File userApplicationDataFolder();
juce::File userDocumentsFolder();
juce::File userPicturesFolder();

/** Replaces the bases for tests; an empty File for a root means "lookup failed". Call
    clearFolderRoots to return to the system's folders. */
void setFolderRoots (const juce::File& applicationData, const juce::File& documents, const juce::File& pictures);
void clearFolderRoots();
} // namespace vorna::platform
