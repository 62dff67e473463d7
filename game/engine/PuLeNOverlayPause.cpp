// The pause: entering and leaving it, its buttons with their input guards, and letting go of
// whatever the player holds.

#include "game/engine/PuLeNOverlay.h"

#include "game/sound/SoundConsole.h"
#include "platform/Clock.h"

namespace vorna
{
std::vector<PuLeNOverlay::PauseButton> PuLeNOverlay::pauseButtons() const
{
    // Stage buttons appear only in phases 3 and 4, and only while no scene or board scene runs.
    const bool stageButtons = (play.phase == 3 || play.phase == 4) && ! screens.sceneActive && ! boardSceneRunning();
    return routing::pauseButtonsFor (stageButtons);
}

bool PuLeNOverlay::pauseMenuOpen() const
{
    return play.paused;
}

// Clears every held or pressed state so nothing stays held through a pause; -1 means no button is
// pressed.
void PuLeNOverlay::releaseHolds()
{
    input.activeSourceValid = false;
    board.pressPending = false;
    play.pointerHeld = false;
    results.tallyFastHold = false;
    results.tallyFastTimer = 0.0f;
    results.pressedResultButton = -1;
    input.practicePressedButton = -1;
    input.memoriesPressedButton = -1;
    stageMap.mapPressedButton = -1;
    rankingPressedId = -1;
    rankingScreen.nameKeyPressed = -1;

    // A sounding count tone is stopped here so it does not keep playing through the pause.
    if (play.countToneOn)
    {
        play.countToneOn = false;
        apu.setCountTone (0.0);
    }

    // Ends a magnet charge: drums-only mode is switched off under the audio lock and the count
    // tone is silenced.
    if (shell.magnetCharging)
    {
        shell.magnetCharging = false;
        {
            const juce::ScopedLock hold (apu.lock);
            apu.setDrumsOnly (false);
        }
        apu.setCountTone (0.0);
        // An empty charge, or one consumed by the king lesson, is discarded. Any other charge
        // stays pending, and resumeGame releases it in phase 4 or drops it in any other phase.
        if (magnet.magnetCharge <= 0 || handleKingLessonRelease())
        {
            magnet.magnetReleasePending = false;
            magnet.magnetCharge = 0;
        }
        else
        {
            magnet.magnetReleasePending = true;
        }
    }

    dropHeldPiece();
    releaseGroup();
}

void PuLeNOverlay::pauseGame()
{
    // Repeat calls do nothing, so holds are released and the music is stopped only once per pause.
    if (play.paused)
        return;
    releaseHolds();
    shell.hapticRunning = false;
    if (onHaptic)
        onHaptic (36, 0.0f);
    play.paused = true;
    // pausePointerDown compares against this time, so taps that arrive just after pausing are
    // ignored.
    input.pausedAtMs = platform::nowMilliseconds();
    {
        const juce::ScopedLock hold (apu.lock);
        apu.setMusicRunning (false);
    }

    const auto storyMusic = storyMusicFacts();
    // Queued audio events are cleared for a cut-in, a scene song, a finale, an ending or a board
    // scene, and resumeGame re-queues what it needs. The scene clock is saved first so the song
    // can pick up where it stopped.
    if (rules.cutInTimer > 0.0f)
        apu.clearEvents();
    if (screens.sceneActive && storyMusic.sceneSongPlaying)
    {
        input.pausedSceneClock = storyMusic.sceneClock;
        input.sceneSongPaused = true;
        apu.clearEvents();
    }
    if (screens.finaleActive || screens.endingActive || boardSceneRunning())
        apu.clearEvents();
    repaint();
}

void PuLeNOverlay::resumeGame()
{
    // Does nothing when the game is not paused, so resume work runs once per pause.
    if (! play.paused)
        return;
    play.paused = false;
    pressedPauseButton = -1;
    lessonEvent (14, 0);
    const double now = platform::nowMilliseconds();

    if (input.sceneSongPaused)
    {
        input.sceneSongPaused = false;
        if (screens.sceneActive)
        {
            const double saved = input.pausedSceneClock;
            scenePlayback.songStartStamp = now - saved * 1000.0;   // the song goes on where it stopped
            // A negative saved clock sends 0 as the first argument and its size as the second,
            // e.g. -0.5 gives (0, 0.5).
            queueSceneSong (std::max (0.0, saved), std::max (0.0, -saved));
        }
    }

    if (isMaxMagnetCutInRunning())
    {
        // The start time is moved back so the cut-in keeps its progress, e.g. length 3 and timer 1
        // give 2 s elapsed and a start of now - 2000 ms.
        const float elapsed = rules.cutInLength - rules.cutInTimer;
        rules.cutInStartMs = now - (double) elapsed * 1000.0;
        sound::startCutInFanfare (*this, (double) elapsed, rules.cutInSeenBefore);
    }
    else if (rules.cutInTimer > 0.0f)
    {
        const double e = (double) (rules.cutInLength - rules.cutInTimer);
        // The clear sound is re-queued only within the first 1.8 s, e.g. 0.4 s elapsed gives (0.6,
        // 0.8) and 1.2 s gives (0, 0.6).
        if (e < 1.8)
        {
            const double m = std::max (1.0, e);
            playMagnetClearSound (m - e, 1.8 - m);
        }
    }

    // Completes a charge left pending by releaseHolds: it is released in phase 4 and dropped in
    // any other phase.
    if (magnet.magnetReleasePending)
    {
        magnet.magnetReleasePending = false;
        if (play.phase == 4)
            releaseMagnet();
        else
            magnet.magnetCharge = 0;
    }

    const auto storyMusic = storyMusicFacts();
    routing::ResumeMusicFacts f;
    f.endingRunning = screens.endingActive;
    f.boardSceneRunning = boardSceneRunning();
    f.finaleRunning = screens.finaleActive;
    f.finaleClock = storyMusic.finaleClock;
    f.finaleSecondMark = storyMusic.finaleEndingAt;
    f.phase = play.phase;
    f.pullRunning = rules.pullTimer > 0.0f;
    f.cutInOrBanner = rules.cutInTimer > 0.0f;
    f.timeAttack = play.timeAttack;
    f.storySceneMusic = screens.sceneActive && storyMusic.sceneSongPlaying;
    {
        // songActive is read and the music is restarted under one lock, so the audio state cannot
        // change between the two.
        const juce::ScopedLock hold (apu.lock);
        f.songActive = apu.songActive != 0;
        apu.setMusicRunning (routing::musicRunsAfterResume (f));
    }
    repaint();
}

void PuLeNOverlay::pausePointerDown (float x, float y)
{
    if (! routing::isUsablePosition (x, y) || ! play.paused)
        return;
    // Presses are ignored while the settings menu is open and until the guard after pausing has
    // passed.
    if (shell.menuOpen || ! routing::pauseGuardPassed (platform::nowMilliseconds(), input.pausedAtMs))
        return;
    const bool skinShell = shell.shellWindowMode && shell.shellLayoutValid;
    pressedPauseButton = routing::pausePressId (pauseButtons(), (bool) onHaptic, skinShell, x, y);
    // In the skin shell, a press that hits no pause button opens the settings menu.
    if (pressedPauseButton < 0 && skinShell)
        openSettingsMenu();
    repaint();
}

void PuLeNOverlay::pausePointerUp (float x, float y)
{
    const int id = pressedPauseButton;
    // The press is cleared before any early return, so no button stays shown as pressed.
    pressedPauseButton = -1;
    if (! play.paused || id < 0)
        return;
    if (! routing::isUsablePosition (x, y))
    {
        repaint();
        return;
    }
    if (id == routing::pauseOutside)
    {
        playButtonBlip();
        resumeGame();
        // The resume guard stops the tap that closed the pause from acting in the game as well.
        input.resumeGuardUntilMs = platform::nowMilliseconds() + routing::resumeGuardMs;
        return;
    }
    if (id == routing::pauseVibration)
    {
        // The vibration toggle changes only if the finger lifts inside the vibration row and a
        // haptic callback exists.
        if (onHaptic && routing::inVibrationRow (x, y))
            setHapticsEnabled (! shell.hapticsOn);
        else
            repaint();
        return;
    }
    // A button acts only if the release lands on the same button it was pressed on; sliding off
    // cancels it.
    if (routing::pauseButtonAt (pauseButtons(), x, y) == id)
        performPauseButton (id);
    else
        repaint();
}

void PuLeNOverlay::performPauseButton (int id)
{
    if (id == routing::pauseResume)
    {
        playButtonBlip();
        resumeGame();
        input.resumeGuardUntilMs = platform::nowMilliseconds() + routing::resumeGuardMs;
        return;
    }

    // Leaving or retrying: the music and a cut-in stay as the pause left them.
    play.paused = false;
    // Retry and leave skip resumeGame, so the pending magnet charge is dropped here.
    magnet.magnetReleasePending = false;
    magnet.magnetCharge = 0;

    // Inside a lesson, retry restarts the same lesson and any other button exits it.
    if (play.lesson >= 0)
    {
        if (id == routing::pauseRetry)
        {
            playButtonBlip();
            selectLesson (play.lesson);
        }
        else
        {
            exitLesson();
        }
        return;
    }
    if (id == routing::pauseRetry)
    {
        if (play.timeAttack)
            startTimeAttack();
        else
            retryStage();
        return;
    }
    if (id == routing::pauseLeave)
        leaveStageFromPause();
}

void PuLeNOverlay::leaveStageFromPause()
{
    const double now = platform::nowMilliseconds();
    // Leaving time attack returns to the title without saving a high score or recording a continue
    // stage.
    if (play.timeAttack)
    {
        play.timeAttack = false;
        rules.timeAttackClock = 0.0f;
        playDecideSound();
        play.stage = 1;
        play.score = 0;
        {
            const juce::ScopedLock hold (apu.lock);
            apu.setSongHold (false);
        }
        enterPhase (0);
        play.phaseClock = routing::titleSkipClock;
        leaveTimeAttack();
        titleInputGuardMs = now + routing::titleGuardMs;
        return;
    }

    playDecideSound();
    if (! play.replayMode)
    {
        // Outside replay mode, the high score is saved when it changes and the stage is kept as a
        // continue point unless a later stage is already unlocked.
        const int hi = routing::hiScoreAfterLeaving (records.hiScore, rules.stageStartScore, play.replayMode);
        if (hi != records.hiScore)
        {
            records.hiScore = hi;
            saveHiScore (true);
        }
        if (! isUnlockedAheadStage (play.stage))
            recordContinueStage (play.stage);
    }
    screens.memoriesOpen = false;
    play.stage = 1;
    play.score = 0;
    {
        const juce::ScopedLock hold (apu.lock);
        apu.setSongHold (false);
    }
    enterPhase (0);
    play.phaseClock = routing::titleSkipClock;
    // The title input guard stops the release tap from acting on the title; the map opens only
    // when there is progress.
    titleInputGuardMs = now + routing::titleGuardMs;
    if (hasProgress())
        openMap();
}
} // namespace vorna
