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

/** Reads the file when present (missing means the defaults; unreadable too, and it is noted). */
void loadRankFile (WorldRankingState& ranking);

/** Folds a rank file's text, written meanwhile by another instance, into the ranking: the name
    and each board follow the file unless this instance changed them since it last read or wrote
    the file (then its own stay), the best time attack takes the lower, and the opened mark is
    kept once set. The file's name and boards become the ones last read. */
void mergeRankFileText (const juce::String& text, WorldRankingState& ranking);

/** Writes the file unless silent, merged with what the file holds (see mergeRankFileText);
    false when nothing could be written yet (rankFilePending says whether the lock was busy). */
bool saveRankFile (WorldRankingState& ranking, bool silent);
/** The rank file's state as text to keep until the file can be written (see DeferredRecords):
    the file's text and the name as last read from the file, so that the later save keeps a
    name chosen since over the file's (the boards follow the file). */
juce::String deferredRankFileText (const WorldRankingState& ranking);
/** Saves a state kept as deferredRankFileText, merged with the file; true when the file holds it.
    Its name replaces the file's only while the file still holds the name it was chosen against:
    a name chosen and saved since wins. */
bool saveDeferredRankFile (const juce::String& text);
} // namespace vorna
