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

/** Reads the file when present (missing means the defaults; unreadable too, and it is noted so
    that it is never written). */
void loadRankFile (WorldRankingState& ranking);

/** Folds a rank file's text, written meanwhile by another instance, into the ranking: an empty
    name takes the file's, the best time attack takes the lower, the opened mark is kept, and a
    board the ranking has not fetched takes the file's. */
void mergeRankFileText (const juce::String& text, WorldRankingState& ranking);

/** Writes the file unless silent, merged with what the file holds (see mergeRankFileText);
    false when nothing could be written. */
bool saveRankFile (WorldRankingState& ranking, bool silent);
} // namespace vorna
