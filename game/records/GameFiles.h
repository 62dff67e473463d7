#pragma once

#include <cstdint>
#include <juce_core/juce_core.h>

namespace vorna
{
/** A file of the game's settings folder: its child "pulen_hiscore.txt" or a sibling of it.
    Empty when the settings folder is unknown, so no write can land at the file-system root. */
juce::File gameRecordFile (const char* fileName);

/** True when the path is not empty and names an existing file (a folder does not count). */
bool isPresentFile (const juce::File& file);

/** Reads a present file whole; empty text otherwise. */
juce::String readGameFile (const juce::File& file);

/** Writes text whole through a hidden temporary sibling that then replaces the target, every
    bare LF written as CR LF. The temporary file must hold every byte before it replaces the
    target, so a full disk never leaves a truncated record behind. Creates the folder when
    missing. False (and the old file untouched) on any failure, an empty path or a folder in
    place of the target. */
bool writeGameFile (const juce::File& target, const juce::String& text);

/** The leading decimal integer of text (optional sign; 0 when there are no digits), saturated
    to lo..hi so that a huge number in a file can never wrap. Leading white space is skipped. */
int64_t leadingInteger (const juce::String& text, int64_t lo, int64_t hi);

/** Turns every LF not already preceded by CR into CR LF. */
juce::String withCrLf (const juce::String& text);
} // namespace vorna
