// The end of a stage in play: the time-out, and the clear with its bonuses, stars, clear
// time, continue point and crown, and the record files that changed.

#include "game/engine/PuLeNOverlay.h"
#include "game/engine/StageClear.h"

#include <cmath>

namespace vorna
{
void PuLeNOverlay::stageTimedOut()
{
    // Records the time-out, resets the king animations and sends a haptic, then enters phase 6.
    play.timedOut = true;
    // The memory code resumes this stage, so it carries what the player had when it began.
    endScreen.gameOverScore = rules.stageStartScore;
    resetKingAnimations();
    sendHapticEvent (31, 0.0f);
    enterPhase (6);
}

void PuLeNOverlay::stageCleared()
{
    // Puts each bonus into results and updates stars, best time, continue point and crown in the
    // records. It then adds the bonuses to the score and enters phase 5. The results tally later
    // subtracts these same four bonuses from the score and counts them back up.
    auto& r = results;
    const int stage = play.stage;

    if (board.king.active)
        rules.kingLeaveTimer = -1.0f;
    resetKingAnimations();

    r.openedStageCleared = ! play.timeAttack && isUnlockedAheadStage (stage);

    // The remaining onis leave the board; a cell is zeroed only while it still holds that oni's
    // id.
    for (auto& oni : board.onis)
    {
        clearPieceCells (oni);
        if (board::inside (oni.col, oni.row) && board.cells[(size_t) board::index (oni.col, oni.row)] == oni.id)
            board.cells[(size_t) board::index (oni.col, oni.row)] = 0;
    }
    board.onis.clear();

    // A best chain of 0 or 1 earns nothing; a chain of 5 earns 500.
    r.chainBonus = rules.maxChain < 2 ? 0 : rules.maxChain * 100;

    r.groupsBonus = stageclear::groupsBonus ((int) board.groups.size());
    if (board.king.active)
        r.groupsBonus += stageclear::kingBonus (board.king.members, board.king.magnetised && magnet.ordersByMagnet ? 500 : 300);
    for (const auto& k : board.kingQueue)
        r.groupsBonus += stageclear::kingBonus (k.members, 300);

    r.kingSizes.clear();
    if (board.king.active)
        r.kingSizes.push_back (board.king.members);
    for (const auto& k : board.kingQueue)
        r.kingSizes.push_back (k.members);
    r.kingSizeCount = (int) r.kingSizes.size();

    // For example, 3 magnet items with ordersByMagnet give 3*60+1000 = 1180.
    r.magnetBonus = magnet.magnetItemsTotal * 60 + (magnet.ordersByMagnet ? 1000 : 0);

    // Whole seconds left, never negative: 12.7 s gives 12 s and a bonus of 2400.
    r.timeBonusSeconds = std::floor (std::max (0.0f, rules.timeLeft));
    r.timeBonus = 200 * (int) r.timeBonusSeconds;

    // Stars never go down; a changed world is written whole.
    const int stars = stageclear::stars (stage, kingTipStage(), magnet.ordersByMagnet, r.missCount);
    r.starsEarned = play.replayMode ? 0 : stars;
    if (stage >= 1 && stage <= 512 && ! play.replayMode && ! play.timeAttack)
    {
        // Stages 1 to 256 and 257 to 512 each have a block of 256 slots; stage 300 maps to slot
        // 256+43.
        const int s = (stage - 1) % 256;
        const size_t base = stage <= 256 ? 0 : 256;
        // The world's last slot is read before this clear can change it.
        r.lastWorldStars = records.stageStars[base + 255];
        if (s == 255)
            r.endingPrevStars = records.stageStars[base + 255];
        if (records.stageStars[base + (size_t) s] < stars)
        {
            records.stageStars[base + (size_t) s] = (uint8_t) stars;
            if (! silent)
            {
                if (stage <= 256)
                    saveStars (records);
                else
                    saveStars2 (records);
            }
        }
    }

    r.lastClearTime = -1;
    r.previousBestTime = 0;
    r.newBestTime = false;
    // Best times are kept only for ordinary play that writes records: no time attack, no lesson,
    // no scene replay of either kind, and not silent.
    if (! play.timeAttack && play.lesson < 0 && ! sceneReplayRunning() && ! boardSceneReplayRunning() && ! silent
        && stage >= 1 && stage <= 512)
    {
        r.lastClearTime = stageclear::clearTimeCentiseconds (rules.timeAttackClock);
        auto& best = records.bestTimes[(size_t) (stage - 1)];
        r.previousBestTime = best;
        // A best of 0 means none yet, so the first clear sets a best without flagging newBestTime.
        if (best == 0 || best > r.lastClearTime)
        {
            r.newBestTime = best > 0;
            best = r.lastClearTime;
            saveBestTimes (records, silent);
        }
    }

    if (! isUnlockedAheadStage (stage) && ! play.timeAttack && ! play.replayMode)
    {
        recordContinueStage (stageclear::nextContinueStage (stage));
    }

    if (stage == 256 && ! records.crownEarned && ! play.timeAttack && ! play.replayMode)
    {
        records.crownEarned = true;
        if (! silent)
            writeCrownFile (records);   // best effort: the crown stays earned in memory
    }

    // The same sum goes into stagePoints, which the tally's star gauge fills to.
    const int bonuses = r.timeBonus + r.magnetBonus + r.groupsBonus + r.chainBonus;
    play.score += bonuses;
    rules.stagePoints += bonuses;
    enterPhase (5);
}
} // namespace vorna
