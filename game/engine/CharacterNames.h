#pragma once

#include <juce_core/juce_core.h>

namespace vorna
{
/** The display name of character 0..7 (index clamped): the Japanese name in every language,
    drawn with the base glyphs (album rows, share card). */
juce::String characterDisplayName (int character);
} // namespace vorna
