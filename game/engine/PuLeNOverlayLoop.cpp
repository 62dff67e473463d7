/*
 * Runs the overlay's per-frame loop and its phase changes. timerCallback hands the clock to tick,
 * which clamps the frame time twice: game logic gets at most 0.05 s and the ending and finale get
 * at most 0.25 s. tick then drains touches, advances the shell and menu clocks, retries pending
 * record writes and picks a mode: guest, game select, or the game itself through update. update
 * advances transitions, the title count-up, scenes, the yes/no prompt, the ending and finale, and
 * then the current phase; every phase switch goes through enterPhase, which resets the per-phase
 * clocks, the prompt and the music.
 */
#include "game/engine/PuLeNOverlay.h"

#include "game/records/StageRules.h"
#include "platform/Clock.h"

#include <cmath>

namespace vorna
{
namespace
{
// A frame longer than this is cut down, so after a 0.3 s stall the game logic moves only 0.05 s.
constexpr float maxStep = 0.05f;        // game logic never jumps further than this
// Kept in loop.realFrameTime, which update passes once to updateEnding and updateFinale and then
// sets back to zero.
constexpr float maxRealStep = 0.25f;    // the ending and the finale keep pace with real time
// Used for both the fade-in (state 1 to 2) and the fade-out (state 3 to 0) of the yes/no prompt,
// about 0.067 s each.
constexpr float yesNoFade = 1.0f / 15.0f;
// Each retry reads and merges every pending file again: a few times a second is soon enough
// while another process holds the records' lock.
constexpr double recordRetryMs = 250.0;
} // namespace

/** The MENU page's cursor clock, the skin button's release fade, the filter banner and the
    display-scale check of the shell window. */
static void advanceMenuClocks (PuLeNOverlay& c, float dt)
{
    // Runs only while tick calls this, which is in shell window mode or while the menu is open.
    c.shell.menuClock += dt;
    // The skin button's pressed look fades out over 0.12 s after the release.
    if (c.shell.skinButtonPressClock >= 0.0f && ! c.shell.skinButtonDown)
    {
        // A negative clock means no fade is running. At 60 ticks a second, 8 ticks take it to
        // about 0.133 s, past 0.12, so it drops back to -1.
        c.shell.skinButtonPressClock += dt;
        if (c.shell.skinButtonPressClock > 0.12f)
            c.shell.skinButtonPressClock = -1.0f;
        // Repaints on every tick of the fade, because nothing else redraws the button while the
        // game is paused.
        c.repaint();
    }
    // A negative banner clock means the banner is not shown, so it only advances once something
    // has set it to zero or more.
    if (c.shell.filterBannerClock >= 0.0f)
        c.shell.filterBannerClock += dt;
    // A move to a display with another scale shows up here about twice a second.
    if (c.shell.shellWindowMode && c.loop.tickCount % 30 == 0 && std::abs (c.currentDeviceScale() - c.shell.deviceScale) > 0.01f)
    {
        // Relayout is needed because the device scale moved by more than 0.01 from the one the
        // current layout was built with.
        c.updateLayout();
        c.repaint();
    }
}

/** What the tick repaints beside the screen: the volume popup while it is drawn and once more
    after it ends (the paint that ended it may have covered less than the popup), and the side
    bar when what it shows changes (in a tall bare window it is wider than the screen's margin). */
static void repaintBesideTheScreen (PuLeNOverlay& c)
{
    // The side bar metrics give the scale that sizes the popup as well as the bar's own position.
    const auto m = computeSideBarMetrics (c.screenRect(), c.getWidth(), c.getHeight(), c.shell.bareWindowMode);
    // Stays empty while the popup is hidden, so the stored area is cleared once the old area has
    // been repainted.
    juce::Rectangle<int> popup;
    if (c.sound.volumePopupVisible)
        popup = juce::Rectangle<float> (c.sound.volumePopupX, c.sound.volumePopupY, (float) volume::popupWidth * m.scale,
                                        (float) volume::popupHeight * m.scale).getSmallestIntegerContainer();
    // Repaints last tick's area first, which covers the frame right after the popup closes or
    // moves.
    if (! c.loop.popupArea.isEmpty())
        c.repaint (c.loop.popupArea);
    if (! popup.isEmpty())
        c.repaint (popup);
    // Stored so that the next tick can repaint where the popup was.
    c.loop.popupArea = popup;

    const auto look = c.sideBarLook();
    // The bar is repainted only when its look differs from the one cached on the last change.
    if (look != c.loop.sideBarLook)
    {
        c.loop.sideBarLook = look;
        const auto bar = juce::Rectangle<float> (m.x, 0.0f, m.width, (float) c.getHeight()).getSmallestIntegerContainer();
        // The bar rectangle can stick out of the component, so it is clipped to the local bounds.
        c.repaint (bar.getIntersection (c.getLocalBounds()));
    }
}

void PuLeNOverlay::timerCallback()
{
    // tick takes the time as an argument, so it can also be driven with clock values that come
    // from somewhere other than the platform clock.
    tick (platform::nowMilliseconds());
}

void PuLeNOverlay::tick (double nowMs)
{
    // Seconds since the last tick. If the clock stepped back, the value is negative, and both
    // clamps below turn it into 0.
    const auto frame = (float) ((nowMs - loop.lastTickMs) / 1000.0);
    loop.realFrameTime = juce::jlimit (0.0f, maxRealStep, frame);
    loop.lastTickMs = nowMs;
    const float dt = juce::jlimit (0.0f, maxStep, frame);
    // The counter sets the pace of the every-15-tick guest notice and the every-30-tick scale
    // check.
    ++loop.tickCount;

    drainTouches();

    // Opens the setup menu once. setupMenuShown blocks reopening until closeSettingsMenu clears
    // both setup flags.
    if (shell.setupPending && ! shell.setupMenuShown && ! shell.menuOpen && shell.shellWindowMode
        && shell.shellLayoutValid && isShowing())
    {
        shell.setupMenuShown = true;
        openSettingsMenu();
    }

    if (shell.shellWindowMode || shell.menuOpen)
        advanceMenuClocks (*this, dt);

    // A clock that stepped back (a test's, a replaced one) must not hold the retries off.
    if (hasPendingRecordWrites()
        && (nowMs >= loop.nextRecordRetryMs || nowMs < loop.nextRecordRetryMs - recordRetryMs))
    {
        // Example: with the next retry due at 1000 ms, a clock reading of 800 waits. A reading of
        // 700 lies more than one interval before the due time, so the clock must have stepped
        // back, and the retry runs at once and reschedules for 950.
        loop.nextRecordRetryMs = nowMs + recordRetryMs;
        flushRecordWrites();
    }

    // In guest mode the screen is repainted only while the menu is open over it.
    bool repaintScreen = true;
    if (shell.guestMode)
    {
        if (loop.tickCount % 15 == 0)
            notifyGuestRect (false);
        repaintScreen = shell.menuOpen;
    }
    else if (shell.gameSelectOpen)
    {
        // While game select is open, only its hover clock moves; play and the game clock stay
        // frozen.
        guest.gameSelectHoverClock += dt;
    }
    else
    {
        // Stops the running haptic as soon as the charge ends, play leaves phase 4 or the game
        // pauses, and sends the same event 36 that releaseMagnet sends.
        if (shell.hapticRunning && (! shell.magnetCharging || play.phase != 4 || play.paused))
        {
            shell.hapticRunning = false;
            if (onHaptic)
                onHaptic (36, 0.0f);
        }
        updateSideBarClock();
        // Pausing freezes both the game clock and everything update drives.
        if (! play.paused)
        {
            play.gameClock += dt;
            update (dt);
        }
    }

    // Only the screen and a margin for what is drawn just outside it, and what changed beside it;
    // the rest of the component repaints when something there changes.
    if (repaintScreen)
        repaint (screenRect().expanded (48).getIntersection (getLocalBounds()));
    // Runs even when the screen itself is not repainted, so the popup and side bar stay current in
    // guest mode.
    repaintBesideTheScreen (*this);
}

void PuLeNOverlay::update (float dt)
{
    // A non-negative transitionClock means a lesson transition is running. For 0.4 s nothing else
    // updates, and then startLesson opens the chosen practice.
    if (play.transitionClock >= 0.0f)
    {
        play.transitionClock += dt;
        if (play.transitionClock >= 0.4f)
            startLesson (play.practiceSelection);
        return;
    }

    play.phaseClock += dt;

    // The count-up is dropped for good if play leaves the title or another screen covers it.
    // Otherwise it starts 1.9 s into the title phase.
    if (play.titleHiScoreCountUp >= 0.0f)
    {
        const bool titleCovered = screens.endingActive || screens.finaleActive || screens.mapOpen || screens.memoriesOpen
                                  || screens.codeEntryOpen || screens.rankingOpen || screens.practiceSelectOpen;
        if (play.phase != 0 || titleCovered)
        {
            play.titleHiScoreCountUp = -1.0f;
        }
        else if (play.phaseClock >= 1.9f)
        {
            const float before = play.titleHiScoreCountUp;
            play.titleHiScoreCountUp += dt;
            // A tick sounds each time the clock crosses a multiple of 0.06 s. Going from 0.05 to
            // 0.07 crosses index 0 to 1, so about 23 ticks sound before it stops at 1.4 s.
            if ((int) (play.titleHiScoreCountUp / 0.06f) != (int) (before / 0.06f))
                playScoreTick();
            if (play.titleHiScoreCountUp >= 1.4f)
            {
                play.titleHiScoreCountUp = -1.0f;
                playSuccessChime();
            }
        }
    }

    updateShareCard (dt);
    updateRoulette (dt);
    if (screens.rankingOpen && play.phase == 0)
        updateRankingScreen (dt);
    // While a scene is running, it owns the frame and everything below is skipped, including
    // ageEffects.
    if (updateScene (dt))
        return;

    openYesNoIfDue();
    // Prompt states: 0 closed, 1 fading in, 2 waiting for a click (the only state yesNoClick
    // accepts), 3 fading out after an answer.
    if (yesNo.state != 0)
    {
        yesNo.clock += dt;
        if (yesNo.state == 1 && yesNo.clock >= yesNoFade)
        {
            yesNo.state = 2;
            yesNo.clock = 0.0f;
        }
        else if (yesNo.state == 3 && yesNo.clock >= yesNoFade)
        {
            // The answer is copied before the fields are reset, because the reset sets it to -1.
            const int answer = yesNo.answer;
            yesNo.state = 0;
            yesNo.clock = 0.0f;
            yesNo.hover = 0;
            yesNo.answer = -1;
            // Answer 0, the left half of the prompt, starts the phone remote. Any other answer
            // sets declined, which keeps openYesNoIfDue from asking again.
            if (answer == 0)
            {
                if (! shell.phoneScreenOpen)
                    startPhoneRemote();
            }
            else
            {
                yesNo.declined = true;
            }
            repaint();
        }
    }

    // The real frame time is used once and then zeroed, so an update without a fresh tick falls
    // back to the clamped dt.
    const float e = loop.realFrameTime > 0.0f ? loop.realFrameTime : dt;
    loop.realFrameTime = 0.0f;
    if (updateEnding (e))
        return;
    if (updateFinale (finaleTickStep (e)))
        return;

    updateCodeEntry (dt);

    // tallySpeed scales time for the king's leave, the results tally and effect ageing, but not
    // for the other updates.
    const float tdt = tallySpeed (dt);
    updateKingLeave (tdt);
    if (play.timedOut && (play.phase == 6 || play.phase == 7))
        updateGroupsAfterTimeOut (dt);
    updateLesson (dt);

    switch (play.phase)
    {
        // Phase 1 starts a stage after 1.7 s, either the pending stage and score or stage 1 with a
        // score of 0.
        case 1:
            if (play.phaseClock > 1.7f)
            {
                int stage = 1, score = 0;
                if (play.pendingStart)
                {
                    stage = play.pendingStage;
                    score = play.pendingScore;
                    play.pendingStart = false;
                }
                play.score = score;
                startStage (stage, true);
            }
            break;
        case 2:
            presentationStep (dt);
            break;
        // Phase 3: a running board scene takes over the frame. Otherwise the pieces keep
        // appearing.
        case 3:
            if (boardSceneRunning())
            {
                updateBoardScene (dt);
                break;
            }
            advancePiecesAppearing (dt);
            if (! play.boardScenePending || silent)
            {
                // Example: 10 pieces wait 1.05 s. The last piece appears at 0.1 + 0.05 × 9 = 0.55
                // s, so play starts 0.5 s after that.
                if (play.phaseClock > 0.05f * (float) pieceCount() + 0.55f)
                    enterPhase (4);
            }
            else if (play.phaseClock > 2.15f)
            {
                startBoardScene (0);
            }
            break;
        case 4:
            playUpdate (dt);
            break;
        // Phase 5 (clear): a lesson stays here. Time attack moves to its next stage after 1 s, and
        // normal play goes to results after 1.5 s.
        case 5:
            tickOrderSlotClocks (dt);
            if (play.lesson >= 0)
                break;
            if (play.timeAttack)
            {
                if (play.phaseClock > 1.0f)
                    advanceTimeAttack();
            }
            else if (play.phaseClock > 1.5f)
            {
                enterPhase (7);
            }
            break;
        case 6:
            if (play.phaseClock > 1.4f)
            {
                if (play.timeAttack)
                    endTimeAttack (false);
                else
                    enterPhase (7);
            }
            break;
        case 7:
            updateResultsTally (tdt);
            break;
        default:
            break;
    }

    // Effects age at tally speed, but only on frames that did not return early above.
    ageEffects (tdt);
}

void PuLeNOverlay::presentationStep (float dt)
{
    // The extra 3 × dt comes on top of the dt that update already added, so holding the pointer
    // plays the presentation four times as fast.
    if (play.pointerHeld || (play.timeAttack && play.phaseClock > 1.0f))
        play.phaseClock += 3.0f * dt;

    const auto& cues = play.presentation.cues;
    // The first cue whose window holds the clock is the current one. A beep plays only when that
    // index changes, and enterPhase(2) resets lastPresentedCue to -1 so the first cue beeps.
    for (int i = 0; i < (int) cues.size(); ++i)
    {
        const auto& cue = cues[(size_t) i];
        if (cue.showFrom <= play.phaseClock && play.phaseClock < cue.showTo)
        {
            if (i != play.lastPresentedCue)
            {
                play.lastPresentedCue = i;
                playPresentationBeep();
            }
            break;
        }
    }

    if (play.phaseClock >= play.presentation.end)
        enterPhase (3);
}

void PuLeNOverlay::resetPlayExtras()
{
    // What play leaves behind that the title must not show or carry into the next stage.
    resetBoardSceneState();
    rules.chainFlashTimer = 0.0f;
    rules.starItem.active = false;
    rules.confetti.clear();
}

void PuLeNOverlay::enterPhase (int newPhase)
{
    // Unsaved rescue counts are written before any phase change.
    if (records.rescueDirty)
        saveRescueCounts (records, silent);

    const int oldPhase = play.phase;
    // Opening cells stay held only when the new phase is 3, the phase that brings the pieces in.
    if (newPhase != 3)
        releaseOpeningCells();
    // The phase is set before the calls below, so stopMagnetCharge sees the new phase and also
    // clears the cut-in when leaving play.
    play.phase = newPhase;
    finale.active = false;
    syncStoryScreens();
    play.phaseClock = 0.0f;
    yesNo.asked = false;
    yesNo.state = 0;
    yesNo.clock = 0.0f;
    yesNo.hover = 0;
    yesNo.answer = -1;
    phaseMusicBeforeEntry (newPhase);

    switch (newPhase)
    {
        case 0:
            // The title variant moves on only when coming from another phase and cycles past 6
            // back to 4: 6 becomes 4, 3 becomes 4, 0 becomes 1.
            if (oldPhase != 0)
                play.titleVariant = play.titleVariant >= 6 ? 4 : play.titleVariant + 1;
            play.boardScenePending = false;
            rules.cutInSeen = false;   // the next MAX MAGNET cut-in plays in full
            resetPlayExtras();
            resetSongLayerLevels();
            play.feverTimer = 0.0f;
            stopSong();
            break;
        // setupStage runs before the cues are built, because the cues read the stage's orderKinds.
        case 2:
            setupStage();
            play.presentation = buildPresentationCues (play.orderKinds, play.introShown, play.lesson);
            play.lastPresentedCue = -1;
            break;
        case 3:
            startMainSongIfIdle();
            // The pieces come in one by one, 0.05 s apart.
            for (int i = 0; i < (int) board.pieces.size(); ++i)
            {
                // Piece 0 appears at 0.1 s, piece 1 at 0.15 s, and so on.
                board.pieces[(size_t) i].appearTime = 0.1f + 0.05f * (float) i;
                board.pieces[(size_t) i].visible = false;
            }
            break;
        case 5:
            playClearFanfare();
            if (shell.hapticsOn && onHaptic && ! silent)
                onHaptic (28, 0.0f);
            // In time attack the song keeps playing through the clear.
            if (! play.timeAttack)
                stopSong();
            break;
        case 6:
            stopSong();
            break;
        case 7:
            stopSong();
            // After a time-out the song is held for the results instead of ending there.
            if (play.timedOut)
                holdSongForResults();
            prepareResults();
            break;
        default:
            break;
    }

    setPhaseMusic (newPhase, play.timedOut);

    // Any phase other than play cancels a charge in progress.
    if (newPhase != 4)
        stopMagnetCharge();
    if (newPhase == 4)
        lessonEvent (0, 0);
}

void PuLeNOverlay::openYesNoIfDue()
{
    // The prompt is due only in bare window mode, on the finished results of stage 10 outside time
    // attack, lessons and replays, with no other screen or menu over it. yesNo.asked is cleared by
    // enterPhase; declined is not cleared by enterPhase or returnToTitle.
    const bool due = shell.bareWindowMode && ! yesNo.asked && ! yesNo.declined && yesNo.state == 0
                     && play.phase == 7 && play.stage == 10 && isResultsTallyDone() && ! play.timeAttack
                     && play.lesson < 0 && ! play.replayMode && ! screens.sceneActive && ! play.paused
                     && ! shell.menuOpen && ! shell.phoneScreenOpen && ! shell.guestMode && ! shell.gameSelectOpen
                     && ! silent && ! (shell.shellWindowMode && shell.shellLayoutValid);
    if (! due)
        return;
    yesNo.asked = true;
    yesNo.clock = 0.0f;
    yesNo.hover = 0;
    yesNo.answer = -1;
    yesNo.state = 1;
    // Any press or hold still active is released so it does not carry into the prompt.
    releaseHolds();
    playOpenSound();
}

void PuLeNOverlay::yesNoClick (float x, float y)
{
    // Accepts clicks only while the prompt waits (state 2) and only inside its box, x 16 to 304
    // and y 250 to 296.
    if (yesNo.state != 2 || y < 250.0f || y > 296.0f || x < 16.0f || x > 304.0f)
        return;
    yesNo.state = 3;
    yesNo.clock = 0.0f;
    // x below 160 answers 0 and the rest answers 1. x = 100 gives 0 and x = 200 gives 1.
    yesNo.hover = yesNo.answer = x < 160.0f ? 0 : 1;
    playMenuClick();
    repaint();
}

int PuLeNOverlay::stageToContinue() const
{
    return vorna::stageToContinue (play.phase, play.stage, play.timedOut);
}

bool PuLeNOverlay::isUnlockedAheadStage (int stage) const
{
    // Builds a fresh StageRules from the current records and story on every call.
    return StageRules { records, story }.isUnlockedAheadStage (stage);
}

void PuLeNOverlay::returnToTitle()
{
    // The album's replay of the board scene plays stage 256 but is no place to continue from.
    if (! screens.sceneActive && play.phase >= 2 && ! isUnlockedAheadStage (play.stage) && ! play.timeAttack
        && play.lesson < 0 && ! boardSceneReplayRunning() && ! play.replayMode)
    {
        recordContinueStage (stageToContinue());
    }

    // Time attack, lessons and replays leave no score or stage behind; the title starts again from
    // stage 1.
    if (play.timeAttack || play.lesson >= 0 || play.replayMode)
    {
        play.score = 0;
        play.stage = 1;
    }
    if (play.timeAttack)
    {
        rules.timeAttackClock = 0.0f;
        timeAttackRun.timeAttackTotal = 0.0f;
    }
    resetLessonState();
    play.timeAttack = false;
    play.lesson = -1;
    play.replayMode = false;
    screens.rankingOpen = false;
    rankingScreen.nameEntryOpen = false;
    timeAttackResult.panelShown = false;
    rankingPressedId = -1;
    rankingScreen.nameKeyPressed = -1;

    screens.sceneActive = false;
    scenePlayback = ScenePlayback();
    deletePreviewConsole();
    play.paused = false;
    screens.codeEntryOpen = false;
    shell.phoneScreenOpen = false;
    yesNo.state = 0;
    yesNo.answer = -1;
    screens.mapOpen = false;

    // A roulette left spinning must not go on to open a stage and save the story on the title.
    roulette = RouletteState();
    // Tones already queued, for example by the roulette, are dropped so they do not play over the
    // title.
    apu.clearEvents();
    results.openedStageCleared = false;

    ending = EndingState();
    finale = FinaleState();
    syncStoryScreens();
    screens.memoriesOpen = false;
    screens.shareCardOpen = false;
    shareCard.flash = -1.0f;
    shareCard.savedTime = -1.0f;
    releaseHolds();
    screens.mapCursor = -1;
    screens.stageWindowIndex = -1;

    if (shell.magnetCharging)
        stopMagnetCharge();

    // The menu closes without resuming, because enterPhase(0) below replaces the paused play
    // anyway.
    closeSettingsMenu (false);
    enterPhase (0);
    // Input on the title is ignored until the guard time has passed, so the press that led here
    // does not act on the title.
    titleInputGuardMs = platform::nowMilliseconds() + routing::titleGuardMs;
    repaint();
}

bool PuLeNOverlay::saveStoryProgressIfAllowed()
{
    // In silent mode this returns false and nothing is saved.
    return ! silent && saveStoryProgress (story);
}

void PuLeNOverlay::recordContinueStage (int stage)
{
    // Clamped to 0 through 512, so 600 is stored as 512. An unchanged value skips the save.
    const int next = juce::jlimit (0, 512, stage);
    if (next == story.continueStage)
        return;
    story.continueStage = next;
    saveStoryProgressIfAllowed();
}
} // namespace vorna
