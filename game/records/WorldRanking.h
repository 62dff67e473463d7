#pragma once

#include <array>
#include <cstdint>
#include <juce_core/juce_core.h>
#include <vector>

namespace vorna
{
/** One ranked player as a ranking service delivers it. */
struct WrEntry
{
    uint32_t rank = 0;   // 1 = best
    int64_t value = 0;   // score (mode 0) or centiseconds (mode 1)
    int64_t tag = 0;     // the player's tag (packPlayerTag)
};

/** One fetched board, handed by the host to the fetch completion. */
struct WrBoard
{
    bool ok = false;
    int32_t total = 0;
    std::vector<WrEntry> entries;   // best first
    bool hasOwn = false;
    WrEntry own;                    // meaningful only with hasOwn
};

/** The board cache of one mode, kept between runs in the rank file. */
struct RankBoardCache
{
    static constexpr int maxEntries = 50;
    static constexpr int maxListed = 51;   // the top 50 and the player's own entry

    std::vector<WrEntry> boardEntries;   // at most maxEntries
    int32_t boardTotal = 0;
    int32_t boardListed = 0;             // at most maxListed
    WrEntry boardOwn;
    bool boardOwnValid = false;
    bool boardFetched = false;           // fetched, or loaded from the rank file
};

/** The player's ranking identity, the service's state and both boards (0 score, 1 time attack).
    The console holds one as its ranking field group. */
struct WorldRankingState
{
    juce::String playerName;        // 0 to 3 letters A-Z
    int64_t bestTimeAttack = 0;     // centiseconds, 0 = none
    bool rankingOpened = false;     // the screen was opened once

    int32_t rankingState = -1;      // -1 never connected, 1 connecting, 0 ready, 2 failed
    int32_t rankingRequestSerial = 0;
    std::array<bool, 2> boardBusy {};
    std::array<RankBoardCache, 2> boards {};

    bool rankFileUnreadable = false;   // present but not readable whole at the last look (see mergeGameFile)
    bool rankFilePending = false;      // a save found the records' lock busy: written later
    /** The name and boards as the rank file held them when last read or written: a save keeps
        another instance's newer choice unless this one changed its own since. */
    juce::String filePlayerName;
    std::array<RankBoardCache, 2> fileBoards {};
};

/** A built-in rival of the offline ranking. */
struct RivalRecord
{
    const char* name;
    int32_t icon;     // character index used as portrait
    int64_t score;    // mode 0 value
    int64_t time;     // mode 1 value, centiseconds
};

constexpr int numRivals = 8;

/** Rival 0..7; indices outside are clamped to the nearest end. */
const RivalRecord& rivalRecord (int index);

/** Packs up to three letters (1 'A' .. 26 'Z', 0 for none or anything outside A-Z) and a
    portrait (character index 0..7 stored plus one, 0 for none) under the marker byte 1. */
int64_t packPlayerTag (const juce::String& name, int icon);

/** The name and portrait of a tag. A tag whose top byte is not 1 carries no player: name "???"
    and icon -1. A portrait slot outside 1..8 gives icon -1. */
void unpackPlayerTag (int64_t tag, juce::String& name, int& icon);

/** The character with the most rescues (the first strictly larger count wins); 7 when no count
    is above 0. */
int favouriteCharacter (const std::array<int64_t, 8>& rescued);

/** One display row of a ranking board. */
struct RankingRow
{
    int64_t value = 0;
    uint64_t tag = 0;        // 0 for rivals
    bool isOwn = false;
    int32_t displayRank = 0; // 0 = no rank shown
    int32_t rivalIndex = -1; // -1 for fetched rows and the own row
};

/** The rows of a board: the fetched board's entries when fetchedBoard is given (online with a
    fetched board of the mode), else the eight rivals; the player's row with ownValue and ownTag
    placed by a stable sort (mode 0 descending, mode 1 ascending), or appended last without a
    rank when ownValue <= 0. ownIndex is the player's row. */
std::vector<RankingRow> buildRankingRows (int mode, int64_t ownValue, int64_t ownTag,
                                          const RankBoardCache* fetchedBoard, int& ownIndex);

/** The rank the player's row gets for a value (0 = none). */
int32_t rankForValue (int mode, int64_t value, int64_t ownTag, const RankBoardCache* fetchedBoard);

/** y of the player's row on the ranking screen: 76 + 36 min(ownIndex, 7); -1 without a row. */
int ownRankingRowY (int ownIndex);

/** Takes a successful fetched board into a mode's cache: the own entry, at most 50 entries
    (skipping the one equal to the own entry), the listed count and the total. */
void takeFetchedBoard (RankBoardCache& cache, const WrBoard& board);
} // namespace vorna
