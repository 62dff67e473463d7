// The buttons of the screens outside play: the title's press, and the releases of the practice
// list, the lesson-cleared buttons, the results buttons and the album's back button. A button
// acts on its release only while the pointer is still on the button it was pressed on; the
// pressed id is consumed by the release either way.

#include "game/engine/PuLeNOverlay.h"

#include "game/engine/ScreenButtons.h"
#include "game/records/StageRules.h"
#include "platform/Clock.h"

#include <cmath>

namespace vorna
{
namespace screenbuttonflow
{
// These delays are added to the current time and stored in titleInputGuardMs when a button returns
// the player to the title; the longer one follows the results screen.
constexpr double titleGuardAfterButtonMs = 250.0;
constexpr double titleGuardAfterResultsMs = 400.0;


/** Scene return modes the results ask for. */
constexpr int returnToTitle = 1, returnToNextStage = 2, returnToMap = 5;

// Starts the main song and enters phase 1.
void startGameFromTitle (PuLeNOverlay& c)
{
    c.apu.playMainSong (0.0);
    c.enterPhase (1);
}

// Acts only when the release is within 32 pixels on each axis of the button that has the pressed
// id. Id 6 leaves the lesson, 1 replays the current lesson, and 2 moves to the next unlocked
// lesson, or does nothing when nextUnlockedLesson returns a negative value.
void lessonResultRelease (PuLeNOverlay& c, int id, float x, float y)
{
    std::vector<PuLeNOverlay::PauseButton> buttons;
    c.lessonResultButtons (buttons);
    for (const auto& b : buttons)
    {
        if (b.id != id || std::abs (x - (float) b.x) > 32.0f || std::abs (y - (float) b.y) > 32.0f)
            continue;
        if (id == 6)
        {
            c.exitLesson();
        }
        else if (id == 1)
        {
            c.playButtonBlip();
            c.selectLesson (c.play.lesson);
        }
        else if (id == 2)
        {
            const int next = c.nextUnlockedLesson();
            if (next >= 0)
            {
                c.playButtonBlip();
                c.selectLesson (next);
            }
        }
        return;
    }
}

// The continue point is recorded unless isUnlockedAheadStage reports the current stage.
void updateContinueStage (PuLeNOverlay& c)
{
    if (c.isUnlockedAheadStage (c.play.stage))
        return;
    c.recordContinueStage (c.stageToContinue());
}

// Resets the stage to 1 and the score to 0 before entering phase 0. With clockToMenu, phaseClock
// becomes 3, which is past the 2.4 that titleScreenPress needs before the code button answers.
void leaveResultsForTitle (PuLeNOverlay& c, bool clockToMenu)
{
    c.play.stage = 1;
    c.play.score = 0;
    {
        const juce::ScopedLock hold (c.apu.lock);
        c.apu.setSongHold (false);
    }
    c.enterPhase (0);
    if (clockToMenu)
        c.play.phaseClock = 3.0f;
}

// Id 1 always retries. Every other id branches on replay mode, time-out and the two world-end
// stages, 256 and 512.
void performResultButton (PuLeNOverlay& c, int id)
{
    if (id == 1)
    {
        c.retryStage();
        return;
    }

    const int stage = c.play.stage;
    const bool timedOut = c.play.timedOut;
    const bool worldEnd = stage == 256 || stage == 512;
    // Stage 512 asks for the second ending and any other world end for the first; the value is
    // used only when worldEnd is true.
    const int endingKind = stage == 512 ? 2 : 1;

    // In replay mode, leaving, a time-out or a world end all return to the map with nothing
    // recorded, and replay mode is cleared.
    if (c.play.replayMode && (id == 0 || timedOut || worldEnd))
    {
        c.play.replayMode = false;
        c.playDecideSound();
        c.screens.memoriesOpen = false;
        c.results.openedStageCleared = false;
        leaveResultsForTitle (c, true);
        c.titleInputGuardMs = platform::nowMilliseconds() + titleGuardAfterResultsMs;
        c.openMap();
        // Back on the replayed stage's page with its dot selected.
        c.stageMap.mapPage = stage > 256 ? 1 : 0;
        // For example, stage 300 gives page 1 and cursor (300-1)%256 = 43, while stage 0 is raised
        // to 1 and gives cursor 0.
        c.screens.mapCursor = (std::max (stage, 1) - 1) % 256;
        c.stageMap.finishedDotTapTime = c.play.gameClock;
        return;
    }

    // Leaving plays a scene found for this stage first, then an ending not yet seen after a world
    // end. Otherwise it saves a beaten hi score and goes back to the title or the map.
    if (id == 0)
    {
        updateContinueStage (c);
        if (! timedOut && ! c.results.openedStageCleared && ! worldEnd)
        {
            const int scene = c.findSceneForStage (stage, false);
            if (scene >= 0)
            {
                c.playDecideSound();
                // The scene returns to the map when there is progress, otherwise to the title.
                c.playScene (scene, c.hasProgress() ? returnToMap : returnToTitle, 0, false);
                return;
            }
        }
        if (! timedOut && worldEnd && ! c.story.hasSeen (endingKind == 2 ? "ending2" : "ending"))
        {
            c.startEnding (endingKind, false);
            return;
        }
        c.playDecideSound();
        c.screens.memoriesOpen = false;
        c.results.openedStageCleared = false;
        if (c.play.score > c.records.hiScore)
        {
            c.records.hiScore = c.play.score;
            c.saveHiScore (true);
        }
        // After a time-out phaseClock is left as enterPhase(0) sets it; otherwise it jumps to 3.
        leaveResultsForTitle (c, ! timedOut);
        c.titleInputGuardMs = platform::nowMilliseconds() + titleGuardAfterResultsMs;
        // With progress, the map opens over the title with phaseClock at 3.
        if (c.hasProgress())
        {
            c.play.phaseClock = 3.0f;
            c.openMap();
        }
        return;
    }

    // 2 (next) and 3 (back to the map after an opened stage).
    int scene = -1;
    // A time-out only plays the decide sound here; a world end hands over to the ending and
    // returns.
    if (timedOut)
    {
        c.playDecideSound();
    }
    else if (worldEnd)
    {
        c.startEnding (endingKind, false);
        return;
    }
    else
    {
        if (! c.results.openedStageCleared)
            scene = c.findSceneForStage (stage, false);
        // The main song restarts only when the next stage starts with no scene; a scene, or a
        // return to the map after an opened stage, gets the decide sound.
        if (! c.results.openedStageCleared && scene < 0)
            c.apu.playMainSong (0.0);
        else
            c.playDecideSound();
    }

    if (! timedOut)
    {
        // An opened stage goes back to the map with the cursor on that stage, if it lies in the
        // first world.
        if (c.results.openedStageCleared)
        {
            c.results.openedStageCleared = false;
            c.screens.memoriesOpen = false;
            leaveResultsForTitle (c, true);
            c.openMap();
            if (stage >= 1 && stage <= 256)
                c.screens.mapCursor = stage - 1;
        }
        else if (scene >= 0)
        {
            c.playScene (scene, returnToNextStage, 0, false);
        }
        else
        {
            // With no scene, the next stage starts straight away.
            c.startStage (stage + 1, false);
        }
        return;
    }

    if (! c.play.replayMode)
        updateContinueStage (c);
    c.screens.memoriesOpen = false;
    // The time-out path leaves for the title without forcing phaseClock.
    leaveResultsForTitle (c, false);
}
} // namespace screenbuttonflow

void PuLeNOverlay::titleScreenPress (float x, float y)
{
    using namespace screenbuttonflow;
    // A title-phase press goes to the first open screen, checked in this order: the map (or its
    // share card), the ranking, the practice list, memories and code entry. Only when none is open
    // does it reach the title menu.
    if (screens.mapOpen)
    {
        if (screens.shareCardOpen)
            shareCardPress (x, y);
        else
            mapPress (x, y);
        return;
    }
    if (screens.rankingOpen)
    {
        rankingPress (x, y);
        return;
    }
    if (screens.practiceSelectOpen)
    {
        // A row press selects its lesson at once. Only the back box waits for the release, marked
        // by practicePressedButton 6.
        input.practicePressedButton = -1;
        const auto tips = unlockedTips();
        for (int i = 0; i < (int) tips.size(); ++i)
        {
            if (screenbuttons::inPracticeRow (x, y, i))
            {
                playButtonBlip();
                selectLesson (tips[(size_t) i]);
                return;
            }
        }
        if (screenbuttons::inBackBox (x, y))
            input.practicePressedButton = 6;
        return;
    }
    if (screens.memoriesOpen)
    {
        memoriesPress (x, y);
        return;
    }
    if (screens.codeEntryOpen)
    {
        pressCodeKey (x, y);
        return;
    }

    // The title menu.
    if (hasReplayableScenes())
    {
        if (screenbuttons::inTitleRow (x, y, memoriesRowY()))
        {
            openMemories();
            return;
        }
        if (screenbuttons::inTitleRow (x, y, practiceRowY()))
        {
            screens.practiceSelectOpen = true;
            input.practicePressedButton = -1;
            playButtonBlip();
            // The first opening of practice records a story flag and saves the story progress.
            if (! story.hasSeen ("practice_opened"))
            {
                story.addSeen ("practice_opened");
                saveStoryProgressIfAllowed();
            }
            return;
        }
    }

    if (rankingButtonPress (x, y))
        return;
    // The code button answers only once phaseClock passes 2.4.
    if (play.phaseClock > 2.4f && screenbuttons::inTitleCodeButton (x, y))
    {
        openCodeEntry();
        return;
    }

    // With progress, a press must hit the map row or the start row. Start is skipped when
    // startPendingEnding returns true; otherwise it begins at the first stage without stars. A
    // press anywhere else does nothing.
    if (hasProgress())
    {
        if (screenbuttons::inTitleMapRow (x, y))
        {
            openMap();
        }
        else if (screenbuttons::inTitleStartRow (x, y) && ! startPendingEnding())
        {
            play.pendingStart = true;
            play.pendingStage = StageRules { records, story }.firstUnstarredStage();
            startGameFromTitle (*this);
        }
        return;
    }
    // Without progress, a press anywhere on the title starts the game.
    startGameFromTitle (*this);
}

bool PuLeNOverlay::screenButtonsRelease (float x, float y)
{
    using namespace screenbuttonflow;
    // Owners are checked in a fixed order: ranking, practice or lesson result, results, memories,
    // then map. The first one that claims the release returns true, so later owners never see it.
    if (rankingRelease (x, y))
        return true;
    if (input.practicePressedButton >= 0)
    {
        const int id = input.practicePressedButton;
        input.practicePressedButton = -1;
        // The same practicePressedButton serves the practice list in phase 0 and the lesson-result
        // buttons in phase 5, once lessonResultClock reaches 0.8.
        if (screens.practiceSelectOpen && play.phase == 0)
        {
            if (id == 6 && screenbuttons::inBackBox (x, y))
            {
                screens.practiceSelectOpen = false;
                playButtonBlip();
                titleInputGuardMs = platform::nowMilliseconds() + titleGuardAfterButtonMs;
            }
        }
        else if (play.lesson >= 0 && play.phase == 5 && lessonResultClock() >= 0.8f)
        {
            lessonResultRelease (*this, id, x, y);
        }
        return true;
    }

    if (results.pressedResultButton >= 0)
    {
        const int id = results.pressedResultButton;
        results.pressedResultButton = -1;
        // A result button fires only in phase 7, after the tally settles, and when the release
        // lands on the button that was pressed. resultButtonAt gives -1 off every button, which
        // never equals a pressed id.
        if (play.phase == 7 && isResultsTallyDone() && resultButtonAt (x, y) == id)
            performResultButton (*this, id);
        return true;
    }

    if (input.memoriesPressedButton >= 0)
    {
        const int id = input.memoriesPressedButton;
        input.memoriesPressedButton = -1;
        // The memories back button closes memories only in phase 0 with no scene running and the
        // release inside the back box.
        if (id == 6 && screens.memoriesOpen && play.phase == 0 && ! screens.sceneActive && screenbuttons::inBackBox (x, y))
        {
            screens.memoriesOpen = false;
            playButtonBlip();
        }
        return true;
    }

    if (stageMap.mapPressedButton >= 0)
    {
        // Over a scene's done pages the map buttons act on the scene; otherwise on the map.
        if (screens.sceneActive)
            sceneMapButtonRelease (x, y);
        else
            mapButtonRelease (x, y);
        return true;
    }
    return false;
}

} // namespace vorna
