// Time attack: stages 1 to 10 back to back from fixed generator states, the run's clock and
// total, and its end on the ranking screen with the result panel (its painter is
// drawTimeAttackResult, its input the ranking screen's).

#include "game/engine/PuLeNOverlay.h"

#include "game/records/TimeAttack.h"
#include "platform/Clock.h"

namespace vorna
{
namespace timeattackflow
{
constexpr double guardAfterRunMs = 600.0;
constexpr float titleMenuClock = 3.0f;
} // namespace timeattackflow

void PuLeNOverlay::startTimeAttack()
{
    resetLessonState();

    screens.rankingOpen = false;
    rankingScreen.nameEntryOpen = false;
    timeAttackResult.panelShown = false;
    rankingPressedId = -1;
    rankingScreen.nameKeyPressed = -1;
    screens.mapOpen = false;
    screens.shareCardOpen = false;
    screens.memoriesOpen = false;
    play.pendingStart = false;
    results.openedStageCleared = false;

    rules.timeAttackClock = 0.0f;
    timeAttackRun.timeAttackTotal = 0.0f;
    play.score = 0;
    play.timedOut = false;
    play.timeAttack = true;
    play.stage = 1;
    play.introShown = false;

    apu.setSongSecondPart (false);
    apu.playMainSong (0.0);

    board.rng.setSeed (timeattack::stageSeed (1));
    enterPhase (2);
    repaint();
}

void PuLeNOverlay::advanceTimeAttack()
{
    timeAttackRun.timeAttackTotal += rules.timeAttackClock;
    rules.timeAttackClock = 0.0f;
    if (play.stage >= timeattack::stagesPerRun)
    {
        endTimeAttack (true);
        return;
    }
    {
        // The device thread ends the song under the chip's lock.
        const juce::ScopedLock hold (apu.lock);
        if (apu.songActive == 0)
            apu.playMainSong (0.0);
    }
    const int next = play.stage + 1;
    startStage (next, true);   // which deals the stage from its time-attack seed
}

void PuLeNOverlay::endTimeAttack (bool cleared)
{
    auto& r = timeAttackResult;
    r.stageReached = play.stage;
    r.resultTime = timeAttackRun.timeAttackTotal;
    rules.timeAttackClock = 0.0f;
    play.score = 0;
    play.timeAttack = false;
    play.stage = 1;
    apu.setSongSecondPart (false);
    enterPhase (0);
    play.phaseClock = timeattackflow::titleMenuClock;

    openTimeAttackBoard();
    r.panelShown = true;
    r.cleared = cleared;
    r.panelClock = 0.0f;

    const int64_t t = timeattack::runCentiseconds (r.resultTime);
    r.newRecord = timeattack::isNewRecord (cleared, t, ranking.bestTimeAttack);
    // The rank file is written once, after both the record and the opened flag are set.
    bool rankFileChanged = false;
    if (r.newRecord)
    {
        ranking.bestTimeAttack = t;
        rankFileChanged = true;
        if (ranking.rankingState == 0 && onRankingSubmit && ranking.playerName.isNotEmpty() && ! silent)
            onRankingSubmit (1, t, packPlayerTag());
    }

    if (cleared)
    {
        r.resultRank = rankForValue (1, t, r.rankFromBoard);
    }
    else
    {
        r.resultRank = 0;
        r.rankFromBoard = false;
    }

    if (! ranking.rankingOpened)
    {
        ranking.rankingOpened = true;
        rankFileChanged = true;
    }
    if (rankFileChanged)
        saveRankFile();
    titleInputGuardMs = platform::nowMilliseconds() + timeattackflow::guardAfterRunMs;
    repaint();
}

void PuLeNOverlay::leaveTimeAttack()
{
    timeAttackRun.timeAttackTotal = 0.0f;
    apu.setSongSecondPart (false);
    openTimeAttackBoard();
}
} // namespace vorna
