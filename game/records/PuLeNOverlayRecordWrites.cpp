#include "game/engine/PuLeNOverlay.h"
#include "game/records/RankFile.h"

namespace vorna
{
bool PuLeNOverlay::hasPendingRecordWrites() const
{
    return records.pending.any() || story.writePending || ranking.rankFilePending;
}

void PuLeNOverlay::flushRecordWrites()
{
    if (silent)
        return;
    // Each save merges the file again and keeps its flag while the lock is still busy.
    auto& pending = records.pending;
    if (pending.hiScore) saveHiScoreFile (records);
    if (pending.stars)   saveStars (records);
    if (pending.stars2)  saveStars2 (records);
    if (pending.crown)   writeCrownFile (records);
    if (pending.rescue)  saveRescueCounts (records, silent);
    if (pending.times)   saveBestTimes (records, silent);
    if (story.writePending)
        saveStoryProgress (story);
    if (ranking.rankFilePending)
        vorna::saveRankFile (ranking, silent);
}
} // namespace vorna
