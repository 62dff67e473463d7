#pragma once

#include "game/records/WorldRanking.h"

namespace vorna
{
/** "pulen_rank.txt" beside the hi-score file. */
juce::File rankFilePath();

/** The rank file's text: name, best time attack, opened, then each fetched board. */
juce::String rankFileText (const WorldRankingState& ranking);

/** Reads the rank file's text into the ranking's player fields and boards. Lines that are not
    understood are skipped; counts, ranks and values are clamped so nothing wraps, and each
    board keeps at most 50 entries. */
void readRankFileText (const juce::String& text, WorldRankingState& ranking);

/** Reads the file when present (missing means the defaults). */
void loadRankFile (WorldRankingState& ranking);

/** Writes the file unless silent; false when nothing was written. */
bool saveRankFile (const WorldRankingState& ranking, bool silent);
} // namespace vorna
