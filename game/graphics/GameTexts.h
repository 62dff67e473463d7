#pragma once

#include <juce_core/juce_core.h>

namespace vorna
{
constexpr int numUiStrings = 52;

/** The game's interface texts: 52 rows of UTF-8 texts in the five game languages (columns ja, en,
    zh, ko, es); a few cells are empty. */
extern const char* const uiStringTable[numUiStrings][5];

/** Row r of the table in game language 0..4 (0 ja, 1 en, 2 zh, 3 ko, 4 es); "" for an empty cell
    and for a row or language out of range. */
juce::String uiString (int language, int row);
} // namespace vorna
