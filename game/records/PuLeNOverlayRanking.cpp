/*
 * Member wrappers that hand the overlay's ranking and records state to the free functions of the
 * same names in RankFile. They also decide whether the ranking service counts as online, whether a
 * fetched board may be used for a mode, and whether the ranking is available yet.
 */
#include "game/engine/PuLeNOverlay.h"
#include "game/records/RankFile.h"

namespace vorna
{
void PuLeNOverlay::loadRankFile()
{
    vorna::loadRankFile (ranking);
}

void PuLeNOverlay::saveRankFile()
{
    // The silent flag is passed through to the save.
    vorna::saveRankFile (ranking, silent);
}

int PuLeNOverlay::favouriteCharacter() const
{
    return vorna::favouriteCharacter (records.rescued);
}

int64_t PuLeNOverlay::packPlayerTag() const
{
    return vorna::packPlayerTag (ranking.playerName, favouriteCharacter());
}

bool PuLeNOverlay::isRankingOnline() const
{
    // Online requires both the connect and fetch hooks and a non-silent overlay; the submit hook
    // is not part of this test.
    return onRankingConnect != nullptr && onRankingFetch != nullptr && ! silent;
}

bool PuLeNOverlay::isBoardFetched (int mode) const
{
    // Only modes 0 and 1 have boards, and fetched data is used only while online.
    return (mode == 0 || mode == 1) && isRankingOnline() && ranking.boards[(size_t) mode].boardFetched;
}

std::vector<RankingRow> PuLeNOverlay::buildRankingRows (int mode, int64_t ownValue, int& ownIndex) const
{
    // A null board means the rows are built without fetched data.
    const auto* fetched = isBoardFetched (mode) ? &ranking.boards[(size_t) mode] : nullptr;
    return vorna::buildRankingRows (mode, ownValue, packPlayerTag(), fetched, ownIndex);
}

bool PuLeNOverlay::isRankingAvailable() const
{
    // The ranking opens once story10 has been seen, or once each of the first ten stages has at
    // least one star.
    if (story.hasSeen ("story10"))
        return true;
    for (int i = 0; i < 10; ++i)
        if (records.stageStars[(size_t) i] == 0)
            return false;
    return true;
}

int32_t PuLeNOverlay::rankForValue (int mode, int64_t value, bool& fromBoard) const
{
    // fromBoard tells the caller whether the rank came from a fetched board.
    fromBoard = isBoardFetched (mode);
    const auto* fetched = fromBoard ? &ranking.boards[(size_t) mode] : nullptr;
    return vorna::rankForValue (mode, value, packPlayerTag(), fetched);
}
} // namespace vorna
