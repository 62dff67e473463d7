/*
 * Builds the ranking screen's rows and ranks from either a cached fetched board or the built-in
 * rivals, and packs and unpacks the 64-bit tag that names a row's player. takeFetchedBoard fills
 * the RankBoardCache that buildRankingRows later reads, and rankForValue reuses the row builder to
 * rank a single value.
 */
#include "game/records/WorldRanking.h"

#include "game/engine/Orderings.h"

#include <limits>

namespace vorna
{
namespace
{
constexpr RivalRecord rivals[numRivals] = {
    { "RUF", 7, 300000, 14000 },
    { "MEL", 6, 200000, 12500 },
    { "OJI", 1, 150000, 11000 },
    { "PAN", 3, 100000, 10000 },
    { "NEK", 2, 70000, 8000 },
    { "TAB", 0, 50000, 9000 },
    { "SAK", 5, 30000, 7000 },
    { "HON", 4, 10000, 6000 },
};

constexpr int64_t tagMarker = (int64_t) 1 << 56;

// Ranks arrive as unsigned 32-bit values; a display rank is signed, so saturate, never wrap.
int32_t displayRankOf (uint32_t rank)
{
    return (int32_t) juce::jmin<uint32_t> (rank, (uint32_t) std::numeric_limits<int32_t>::max());
}
} // namespace

const RivalRecord& rivalRecord (int index)
{
    return rivals[juce::jlimit (0, numRivals - 1, index)];
}

int64_t packPlayerTag (const juce::String& name, int icon)
{
    int64_t tag = tagMarker;
    // Each letter takes five bits at 5*i, so three letters fill bits 0..14 and the portrait sits
    // at bits 15..18; "AB" with icon 2 gives the marker | 1 | 2<<5 | 3<<15. A character outside
    // A-Z leaves its slot 0 and vanishes on unpacking.
    for (int i = 0; i < 3 && i < name.length(); ++i)
    {
        const auto c = name[i];
        if (c >= 'A' && c <= 'Z')
            tag |= (int64_t) (c - 'A' + 1) << (5 * i);
    }
    if (icon >= 0 && icon < 8)
        tag |= (int64_t) (icon + 1) << 15;
    return tag;
}

void unpackPlayerTag (int64_t tag, juce::String& name, int& icon)
{
    // The unsigned shift keeps only the top byte, so any tag without exactly 1 there carries no
    // player, including the 0 that rival rows carry.
    if (((uint64_t) tag >> 56) != 1)
    {
        name = "???";
        icon = -1;
        return;
    }
    name = {};
    for (int i = 0; i < 3; ++i)
    {
        const int letter = (int) ((tag >> (5 * i)) & 31);
        if (letter >= 1 && letter <= 26)
            name << juce::String::charToString ((juce::juce_wchar) ('A' + letter - 1));
    }
    const int portrait = (int) ((tag >> 15) & 15);
    icon = portrait >= 1 && portrait <= 8 ? portrait - 1 : -1;
}

int favouriteCharacter (const std::array<int64_t, 8>& rescued)
{
    int best = -1;
    int64_t bestCount = 0;
    for (int i = 0; i < 8; ++i)
    {
        if (rescued[(size_t) i] > bestCount)
        {
            bestCount = rescued[(size_t) i];
            best = i;
        }
    }
    return best < 0 ? 7 : best;
}

std::vector<RankingRow> buildRankingRows (int mode, int64_t ownValue, int64_t ownTag,
                                          const RankBoardCache* fetchedBoard, int& ownIndex)
{
    std::vector<RankingRow> rows;
    if (fetchedBoard != nullptr)
    {
        for (const auto& e : fetchedBoard->boardEntries)
            rows.push_back ({ e.value, (uint64_t) e.tag, false, 0, -1 });
    }
    else
    {
        for (int i = 0; i < numRivals; ++i)
            rows.push_back ({ mode == 1 ? rivals[i].time : rivals[i].score, 0, false, 0, i });
    }

    // The own row joins the sort only with a positive value, so a player with no result never
    // pushes a rival or fetched entry down.
    if (ownValue > 0)
        rows.push_back ({ ownValue, (uint64_t) ownTag, true, 0, -1 });

    stableSortRankingRows (rows, mode);

    ownIndex = -1;
    for (size_t i = 0; i < rows.size(); ++i)
    {
        // Ranks start as plain 1-based positions after the sort.
        rows[i].displayRank = (int32_t) i + 1;
        if (rows[i].isOwn)
            ownIndex = (int) i;
    }

    // Below the fetched list a position proves no rank. With boardListed 50, boardTotal 900 and
    // ownIndex 50, the row shows the service's own rank only when the cached own value equals
    // ownValue, else no rank (0).
    if (fetchedBoard != nullptr && ownIndex >= 0)
    {
        const auto& b = *fetchedBoard;
        if (ownIndex >= b.boardListed && b.boardListed < b.boardTotal)
            rows[(size_t) ownIndex].displayRank = (b.boardOwnValid && ownValue == b.boardOwn.value)
                                                      ? displayRankOf (b.boardOwn.rank) : 0;
    }

    // Appended after ranks are assigned, so this row keeps displayRank 0.
    if (ownValue <= 0)
    {
        rows.push_back ({ 0, (uint64_t) ownTag, true, 0, -1 });
        ownIndex = (int) rows.size() - 1;
    }
    return rows;
}

int32_t rankForValue (int mode, int64_t value, int64_t ownTag, const RankBoardCache* fetchedBoard)
{
    int ownIndex = -1;
    const auto rows = buildRankingRows (mode, value, ownTag, fetchedBoard, ownIndex);
    return ownIndex >= 0 ? rows[(size_t) ownIndex].displayRank : 0;
}

int ownRankingRowY (int ownIndex)
{
    // Rows past the eighth share the last slot's y: ownIndex 3 gives 184, ownIndex 12 gives 328.
    return ownIndex < 0 ? -1 : 76 + 36 * juce::jmin (ownIndex, 7);
}

void takeFetchedBoard (RankBoardCache& cache, const WrBoard& board)
{
    cache.boardOwnValid = board.hasOwn;
    cache.boardOwn = board.hasOwn ? board.own : WrEntry {};

    cache.boardEntries.clear();
    for (const auto& e : board.entries)
    {
        if ((int) cache.boardEntries.size() >= RankBoardCache::maxEntries)
            break;
        // The own entry may also sit in the list; buildRankingRows adds its own row, so keeping it
        // would show the player twice.
        if (board.hasOwn && e.rank == board.own.rank && e.value == board.own.value)
            continue;
        cache.boardEntries.push_back (e);
    }

    // boardListed counts what the service sent, capped at 51 with an own entry or 50 without, not
    // what was kept. boardTotal never drops below it.
    const int64_t cap = board.hasOwn ? RankBoardCache::maxListed : RankBoardCache::maxEntries;
    cache.boardListed = (int32_t) juce::jmin<int64_t> ((int64_t) board.entries.size(), cap);
    cache.boardTotal = juce::jmax (cache.boardListed, board.total);
    cache.boardFetched = true;
}
} // namespace vorna
