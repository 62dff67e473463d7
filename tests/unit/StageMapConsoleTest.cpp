// The stage map on a console: opening it, taps on dots, page turns and buttons, the stage
// window with its preview, starting stages, and the roulette with its records.

#include "game/engine/PuLeNOverlay.h"
#include "game/records/StageMapLayout.h"
#include "game/records/StageRules.h"
#include "game/story/StoryProgress.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace vorna;

namespace
{
// Step length for run(): each step adds this to play.gameClock and then calls update with it, so
// run (0.35f) makes lround (21.0) = 21 steps.
constexpr float mapTapFrame = 1.0f / 60.0f;

// Each test gets a fresh console with its timer stopped, so only run() and direct calls move the
// game, and the fixture's settings folder holds whatever the console saves, which
// loadStoryProgress() then reads back.
class StageMapConsole : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Built here rather than at construction, after the settings folder member already exists.
        c = std::make_unique<PuLeNOverlay>();
        // With the timer stopped, frames come only from run(), so timings in the tests are exact.
        c->stopTimer();
        // The clock starts at 10 rather than 0; timing checks, such as the stage window ignoring
        // taps just after it opens, add to this value.
        c->play.gameClock = 10.0f;
    }
    // Drops the console in TearDown, which runs before the members are destroyed, so it goes while
    // the settings folder still exists.
    void TearDown() override { c.reset(); }

    // Stage numbers are 1-based and the star array is 0-based: star (1, 4) sets stageStars[0] to
    // stageStars[3], three stars each unless told otherwise.
    void star (int first, int last, int stars = 3)
    {
        for (int n = first; n <= last; ++n)
            c->records.stageStars[(size_t) (n - 1)] = (uint8_t) stars;
    }

    // Finds dot i's cell in stageDots, places it with the geometry built from the map picture's
    // size, and adds 7 to the cell's left and top; cells are 14 pixels apart in the layout tests,
    // so this is the cell's middle.
    juce::Point<float> dotCentre (int i) const
    {
        const auto g = stagemap::geometryFor (c->sprites.mapImage.getWidth(), c->sprites.mapImage.getHeight());
        const auto cell = c->sprites.stageDots[(size_t) i];
        return { (float) g.cellLeft (cell.column) + 7.0f, (float) g.cellTop (cell.row) + 7.0f };
    }

    /** A press and its release at one point, as a finger tap. */
    void tap (float x, float y)
    {
        c->mapPress (x, y);
        // The release comes at the same point as the press, so a press on a button is also
        // released over that same button.
        c->mapButtonRelease (x, y);
    }
    void tapDot (int i) { tap (dotCentre (i).x, dotCentre (i).y); }
    // (240, 390) lies inside the square where mapButtonAt reports 2, the button these tests use as
    // play.
    void tapPlay() { tap (240.0f, 390.0f); }

    void run (float seconds)
    {
        // The count is rounded rather than truncated, so a float quotient such as 0.3 / (1/60)
        // that lands just under 18 still gives 18 steps.
        for (int i = 0; i < (int) std::lround (seconds / mapTapFrame); ++i)
        {
            c->play.gameClock += mapTapFrame;
            c->update (mapTapFrame);
        }
    }

    // A fresh StageRules built from the console's current records and story, so the checks below
    // see every change made up to that point.
    StageRules stageRules() const { return { c->records, c->story }; }

    vorna::test::ScopedGameSettingsFolder settings { "stagemap" };
    std::unique_ptr<PuLeNOverlay> c;
};
} // namespace

TEST_F (StageMapConsole, TheMapShowsRowsZeroToTwentyFourWithEveryStage)
{
    // geometryFor (20, 26) in the layout tests gives 25 rows, so a picture 26 pixels high leaves
    // its last row below the grid, and no dot may sit there.
    ASSERT_EQ (c->sprites.stageDots.size(), 256u);
    for (const auto& d : c->sprites.stageDots)
        EXPECT_LT (d.row, stagemap::maxRows);
    EXPECT_EQ (c->sprites.mapImage.getHeight(), 26);
}

TEST_F (StageMapConsole, FirstOpeningAfterTheStorySpinsTheRouletteOntoStage241Once)
{
    // Story seen and stages 1 to 30 starred: the roulette's target is dot 240, which is stage 241.
    c->story.addSeen ("story10");
    star (1, 30);
    c->openMap();
    ASSERT_TRUE (c->screens.mapOpen);
    ASSERT_TRUE (c->roulette.running);
    EXPECT_EQ (c->roulette.target, 240);
    // The roulette clock starts below zero, so the spin itself begins only after 0.45 s of game
    // time.
    EXPECT_FLOAT_EQ (c->roulette.clock, -0.45f);
    EXPECT_FALSE (c->roulette.demo);

    // Presses and buttons wait while it spins.
    tapPlay();
    // Dot 30 is stage 31, the next stage; even so, no window opens while the roulette is spinning.
    tapDot (30);
    EXPECT_EQ (c->play.phase, 0);
    EXPECT_EQ (c->screens.stageWindowIndex, -1);

    // Two seconds in, the spin has not finished; after six seconds in all it has stopped, unlocked
    // 241, recorded the roulette as seen, put the cursor on its dot, and saved both facts to the
    // fixture's folder.
    run (2.0f);
    EXPECT_FALSE (c->story.isUnlocked (241));
    run (4.0f);
    EXPECT_FALSE (c->roulette.running);
    EXPECT_TRUE (c->story.isUnlocked (241));
    EXPECT_TRUE (c->story.hasSeen ("map_roulette"));
    EXPECT_EQ (c->screens.mapCursor, 240);
    EXPECT_TRUE (stageRules().isStageOpen (240, 1));
    EXPECT_TRUE (stageRules().isUnlockedAheadStage (241));
    const auto saved = loadStoryProgress();
    EXPECT_TRUE (saved.isUnlocked (241));
    EXPECT_TRUE (saved.hasSeen ("map_roulette"));

    // The map is closed by hand and reopened; because "map_roulette" is now seen, no second spin
    // starts.
    c->screens.mapOpen = false;
    c->openMap();
    EXPECT_FALSE (c->roulette.running);
}

TEST_F (StageMapConsole, OpeningDecidesTheRouletteAndWhatIsRecorded)
{
    struct Case
    {
        const char* name;
        std::function<void (PuLeNOverlay&)> setup;
        bool spins, recorded;
    };
    // Only the case with the story seen and nothing else blocking spins. A stage 241 already
    // opened, starred or reached counts as recorded without a spin, and an open second world
    // neither spins nor records.
    const Case cases[] = {
        { "before the opening story", [] (PuLeNOverlay&) {}, false, false },
        { "241 already opened", [] (PuLeNOverlay& p) { p.story.addSeen ("story10"); p.story.addUnlocked (241); }, false, true },
        { "241 starred", [] (PuLeNOverlay& p) { p.story.addSeen ("story10"); p.records.stageStars[240] = 1; }, false, true },
        { "frontier at 241",
          [] (PuLeNOverlay& p)
          {
              p.story.addSeen ("story10");
              // Starring stages 1 to 240 makes 241 the next stage itself, so there is nothing left
              // for the roulette to unlock.
              for (int i = 0; i < 240; ++i)
                  p.records.stageStars[(size_t) i] = 1;
          },
          false, true },
        { "second world open", [] (PuLeNOverlay& p) { p.story.addSeen ("story10"); p.records.stageStars[256] = 1; }, false, false },
        { "already spun", [] (PuLeNOverlay& p) { p.story.addSeen ("story10"); p.story.addSeen ("map_roulette"); }, false, true },
        { "fresh after the story", [] (PuLeNOverlay& p) { p.story.addSeen ("story10"); }, true, false },
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.name);
        // A new console for each case, so no case sees state left over from the one before.
        c = std::make_unique<PuLeNOverlay>();
        c->stopTimer();
        k.setup (*c);
        c->openMap();
        EXPECT_TRUE (c->screens.mapOpen);
        EXPECT_EQ (c->roulette.running, k.spins);
        EXPECT_EQ (c->story.hasSeen ("map_roulette"), k.recorded);
        // Deletes pulen_hime.txt from the fixture's settings folder after each case, so no case
        // finds a file left behind by the one before.
        settings.folder.getChildFile ("pulen_hime.txt").deleteFile();
    }
}

TEST_F (StageMapConsole, OpeningShowsTheSecondPageOnlyOnceItWasVisitedAndTheFirstWorldIsDone)
{
    // First world finished, ending seen and stages 257 to 260 starred, yet the map still opens on
    // page 0 until "map_page2" has been seen.
    star (1, 256);
    c->story.addSeen ("ending");
    star (257, 260);
    c->openMap();
    EXPECT_EQ (c->stageMap.mapPage, 0);
    c->story.addSeen ("map_page2");
    c->openMap();
    EXPECT_EQ (c->stageMap.mapPage, 1);
}

TEST_F (StageMapConsole, ClosedDotTakesTheCursorAndPlayStartsTheNextStage)
{
    // Stars on stages 1 to 4 make stage 5 the next stage.
    star (1, 4);
    c->openMap();
    // Dot 20 is stage 21, which is not open: the tap only moves the cursor.
    tapDot (20);
    EXPECT_EQ (c->screens.mapCursor, 20);
    EXPECT_EQ (c->screens.stageWindowIndex, -1);
    // Play ignores the cursor on a closed dot and starts the next stage, 5, as a normal run, then
    // clears the cursor.
    tapPlay();
    EXPECT_FALSE (c->screens.mapOpen);
    EXPECT_EQ (c->play.phase, 2);
    EXPECT_EQ (c->play.stage, 5);
    EXPECT_FALSE (c->play.replayMode);
    EXPECT_EQ (c->screens.mapCursor, -1);
}

TEST_F (StageMapConsole, ReleaseOverAnotherButtonDoesNothing)
{
    c->openMap();
    // (80, 390) is the back button's square, id 6 in the layout tests.
    c->mapPress (80.0f, 390.0f);
    EXPECT_EQ (c->stageMap.mapPressedButton, 6);
    // Released over play instead: the release counts as handled but does nothing, and the press is
    // dropped.
    EXPECT_TRUE (c->mapButtonRelease (240.0f, 390.0f));
    EXPECT_TRUE (c->screens.mapOpen);
    EXPECT_EQ (c->play.phase, 0);
    EXPECT_EQ (c->stageMap.mapPressedButton, -1);
    EXPECT_FALSE (c->mapButtonRelease (80.0f, 390.0f));   // the press is used up
    tap (80.0f, 390.0f);
    EXPECT_FALSE (c->screens.mapOpen);
}

TEST_F (StageMapConsole, PagesTurnOnlyWithTheSecondWorldOpen)
{
    star (1, 10);
    c->openMap();
    // (290, 180) lies in page 0's turn strip; with no second-world stage starred, neither the tap
    // nor flipToPage turns the page.
    tap (290.0f, 180.0f);
    c->flipToPage (1);
    EXPECT_EQ (c->stageMap.mapPage, 0);
    EXPECT_FALSE (c->canFlipPage());

    // Starring stage 257 opens the second world.
    star (257, 257);
    c->openMap();
    ASSERT_TRUE (c->canFlipPage());
    tap (290.0f, 180.0f);
    EXPECT_EQ (c->stageMap.mapPage, 1);
    EXPECT_EQ (c->stageMap.mapFlipFromPage, 0);
    EXPECT_TRUE (c->isPageFlipping());
    EXPECT_TRUE (c->story.hasSeen ("map_page2"));
    // Turning to page 2 for the first time records "map_page2" and saves it.
    EXPECT_TRUE (loadStoryProgress().hasSeen ("map_page2"));

    tap (30.0f, 180.0f);   // during the turn
    EXPECT_EQ (c->stageMap.mapPage, 1);
    // 0.35 s is enough for the turn to finish.
    run (0.35f);
    EXPECT_FALSE (c->isPageFlipping());

    // The second page's next stage is its second dot; play it.
    EXPECT_EQ (c->nextStageDotOnPage(), 1);
    tapDot (1);
    ASSERT_EQ (c->screens.stageWindowIndex, 1);
    // Stage 258 has never been played, so the window shows no preview.
    EXPECT_TRUE (c->stageMap.stageWindowNoPreview);
    tap (30.0f, 420.0f);   // outside the window: closes it, nothing more
    EXPECT_EQ (c->screens.stageWindowIndex, -1);

    tap (30.0f, 180.0f);
    EXPECT_EQ (c->stageMap.mapPage, 0);
    EXPECT_EQ (c->stageMap.mapFlipFromPage, 1);
    run (0.35f);
    // flipToPage works directly once the second world is open; after the turn, play starts stage
    // 258 from page 2.
    c->flipToPage (1);
    EXPECT_EQ (c->stageMap.mapPage, 1);
    run (0.35f);
    tapPlay();
    EXPECT_EQ (c->play.phase, 2);
    EXPECT_EQ (c->play.stage, 258);
}

TEST_F (StageMapConsole, StageWindowOpensWithAPreviewAndPlaysItsStage)
{
    // Dot 3 is stage 4, which is starred, so its window renders a full-screen 320 by 480 preview
    // through the preview console.
    star (1, 10);
    c->openMap();
    tapDot (3);
    ASSERT_EQ (c->screens.stageWindowIndex, 3);
    EXPECT_FALSE (c->stageMap.stageWindowNoPreview);
    ASSERT_NE (c->previewConsole, nullptr);
    EXPECT_EQ (c->stageMap.stagePreviewImage.getWidth(), 320);
    EXPECT_EQ (c->stageMap.stagePreviewImage.getHeight(), 480);
    EXPECT_FLOAT_EQ (c->stageMap.stageWindowOpenedAt, c->play.gameClock);

    // (160, 370) is inside the window's play box, but a tap this soon after the window opened is
    // ignored.
    tap (160.0f, 370.0f);   // within 0.25 s
    EXPECT_EQ (c->screens.stageWindowIndex, 3);
    tap (160.0f, 200.0f);   // inside: nothing
    EXPECT_EQ (c->screens.stageWindowIndex, 3);
    // After 0.3 s the same tap starts stage 4, closes the window and the map, and drops the
    // preview console.
    run (0.3f);
    tap (160.0f, 370.0f);
    EXPECT_EQ (c->screens.stageWindowIndex, -1);
    EXPECT_EQ (c->previewConsole, nullptr);
    EXPECT_FALSE (c->screens.mapOpen);
    EXPECT_EQ (c->play.phase, 2);
    EXPECT_EQ (c->play.stage, 4);
    EXPECT_EQ (c->play.score, 0);
}

TEST_F (StageMapConsole, WindowChoosesPreviewOrQuestionAndClosesByBoxOrOutside)
{
    star (1, 10);
    // Stage 100 is unlocked although never starred.
    c->story.addUnlocked (100);
    c->story.addSeen ("story10");
    c->story.addSeen ("map_roulette");
    c->openMap();

    struct Case
    {
        int dot;
        bool noPreview;
    };
    // Dot 10 (stage 11, neither starred nor unlocked) gets the question mark; dot 99 (stage 100,
    // unlocked) and dot 0 (starred) get a preview.
    for (const auto& k : { Case { 10, true }, Case { 99, false }, Case { 0, false } })
    {
        tapDot (k.dot);
        ASSERT_EQ (c->screens.stageWindowIndex, k.dot);
        EXPECT_EQ (c->stageMap.stageWindowNoPreview, k.noPreview) << k.dot;
        // (250, 60) is inside the close box, which spans x 228 to 272 and y 40 to 80 in the layout
        // tests.
        tap (250.0f, 60.0f);   // the close box
        EXPECT_EQ (c->screens.stageWindowIndex, -1);
    }
    // The preview console outlives a closed window and is reused.
    auto* preview = c->previewConsole.get();
    ASSERT_NE (preview, nullptr);
    tapDot (5);
    EXPECT_EQ (c->previewConsole.get(), preview);
    // (160, 410) is below the window, which ends at y 400, so this tap closes it and the preview
    // console stays.
    tap (160.0f, 410.0f);
    EXPECT_EQ (c->screens.stageWindowIndex, -1);
    EXPECT_EQ (c->previewConsole.get(), preview);
    tap (80.0f, 390.0f);   // back
    EXPECT_FALSE (c->screens.mapOpen);
    EXPECT_EQ (c->previewConsole, nullptr);
}

TEST_F (StageMapConsole, MarkedDotIsChosenFromJustAboveIt)
{
    star (1, 10);
    c->story.addSeen ("story10");
    c->story.addSeen ("map_roulette");
    c->story.addUnlocked (241);
    c->openMap();
    // Dot 10 is marked as the next stage and dot 240 as the unlocked roulette stage 241, which has
    // not been played yet.
    ASSERT_EQ (c->markedStageDots(), (std::vector<int> { 10, 240 }));
    const auto centre = dotCentre (240);
    // The point is one pixel left of the cell's corner and 13 above it, so only the marker's area
    // can pick dot 240.
    tap (centre.x - 8.0f, centre.y - 20.0f);   // above and left of the cell, on its marker
    EXPECT_EQ (c->screens.mapCursor, 240);
    EXPECT_EQ (c->screens.stageWindowIndex, 240);
    EXPECT_FALSE (c->stageMap.stageWindowNoPreview);
}

TEST_F (StageMapConsole, FinishedPageSelectsFirstAndReplaysItsStages)
{
    // Whole first world starred with the ending seen: the page counts as finished, and its stages
    // are played as replays.
    star (1, 256);
    c->story.addSeen ("ending");
    c->openMap();
    // The first tap on a finished page's dot only moves the cursor; a second tap 0.2 s later still
    // opens nothing, and one another 0.3 s on opens the window.
    tapDot (7);
    EXPECT_EQ (c->screens.mapCursor, 7);
    EXPECT_EQ (c->screens.stageWindowIndex, -1);
    c->play.gameClock += 0.2f;
    tapDot (7);
    EXPECT_EQ (c->screens.stageWindowIndex, -1);
    c->play.gameClock += 0.3f;
    tapDot (7);
    ASSERT_EQ (c->screens.stageWindowIndex, 7);
    EXPECT_FALSE (c->stageMap.stageWindowNoPreview);
    c->play.gameClock += 0.3f;
    // The play box starts stage 8 in replay mode.
    tap (160.0f, 370.0f);
    EXPECT_EQ (c->play.phase, 2);
    EXPECT_EQ (c->play.stage, 8);
    EXPECT_TRUE (c->play.replayMode);
}

TEST_F (StageMapConsole, PlayWithoutAChosenStageStartsADueEndingInstead)
{
    // Only stage 256, the last stage of world 1, is starred, and the ending has not been seen, so
    // it is due.
    star (256, 256);
    c->results.endingPrevStars = 2;
    c->openMap();
    // Play without a chosen stage runs the ending and resets endingPrevStars from 2 to 0 instead
    // of starting a stage.
    tapPlay();
    EXPECT_EQ (c->results.endingPrevStars, 0);
    EXPECT_EQ (c->play.phase, 0);   // the ending runs instead of a stage

    // With the ending seen, play goes on to a stage.
    c->story.addSeen ("ending");
    c->openMap();
    tapPlay();
    // The stage starts, or first its before-scene, which hands over to that stage.
    const auto& scene = c->scenePlayback;
    EXPECT_TRUE (c->play.phase == 2 || (scene.active && scene.returnMode == ScenePlayback::returnGivenStage));
    EXPECT_FALSE (c->screens.mapOpen);
}

TEST_F (StageMapConsole, PlayStageFromMapRefusesClosedStages)
{
    c->openMap();
    // Stage index 50 in world 1 is not open, world 2 is not open, and -1 is no stage; none of them
    // leaves the map.
    c->playStageFromMap (50, 1);
    EXPECT_TRUE (c->screens.mapOpen);
    EXPECT_EQ (c->play.phase, 0);
    c->playStageFromMap (0, 2);
    EXPECT_EQ (c->play.phase, 0);
    c->playStageFromMap (-1, 1);
    EXPECT_EQ (c->play.phase, 0);
    // An open stage starts even with pendingStart set, and starting clears it.
    c->play.pendingStart = true;
    c->play.score = 400;
    c->playStageFromMap (0, 1);
    EXPECT_FALSE (c->screens.mapOpen);
    EXPECT_FALSE (c->play.pendingStart);
    EXPECT_EQ (c->play.stage, 1);
    EXPECT_EQ (c->play.phase, 2);
}

TEST_F (StageMapConsole, ReturnToTitleDropsThePreviewConsole)
{
    star (1, 3);
    c->openMap();
    // Dot 1 is stage 2, which is starred, so the window makes a preview console.
    tapDot (1);
    ASSERT_NE (c->previewConsole, nullptr);
    c->returnToTitle();
    EXPECT_EQ (c->previewConsole, nullptr);
    EXPECT_FALSE (c->screens.mapOpen);
}

TEST_F (StageMapConsole, TheConsolesReleasePerformsTheMapButtonPressedBefore)
{
    c->openMap();
    // The press is set by hand, so this checks that screenButtonsRelease alone carries out the map
    // button pressed before it.
    c->stageMap.mapPressedButton = stagemap::backButton;
    // (160, 390) is the middle button's square (id 5); releasing over it drops the back press and
    // leaves the map open.
    EXPECT_TRUE (c->screenButtonsRelease (160.0f, 390.0f));   // released over another button
    EXPECT_TRUE (c->screens.mapOpen);
    EXPECT_EQ (c->stageMap.mapPressedButton, -1);

    c->stageMap.mapPressedButton = stagemap::backButton;
    EXPECT_TRUE (c->screenButtonsRelease (80.0f, 390.0f));
    EXPECT_FALSE (c->screens.mapOpen);
}

TEST_F (StageMapConsole, MapButtonsOverAScenesDonePagesActOnTheScene)
{
    struct Case
    {
        const char* name;
        int button;
        int returnMode, returnStage;
        bool closes;
        int returnModeAfter;
    };
    using SP = ScenePlayback;
    // Back sends the scene to the title and play to the next stage, or to its given stage when
    // returnStage is set (40 here); a returnStage of 0 falls back to the next stage, and share
    // opens the card without closing the scene.
    const Case cases[] = {
        { "back goes to the title", stagemap::backButton, SP::returnMap, 0, true, SP::returnTitle },
        { "play goes on to the next stage", stagemap::playButton, SP::returnMap, 0, true, SP::returnNextStage },
        { "play keeps a given stage", stagemap::playButton, SP::returnGivenStage, 40, true, SP::returnGivenStage },
        { "play without a given stage", stagemap::playButton, SP::returnGivenStage, 0, true, SP::returnNextStage },
        { "share card opens, the scene stays", stagemap::shareButton, SP::returnMap, 0, false, SP::returnMap },
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.name);
        // Resets the share card and its guard before each case, so one case's card does not block
        // the next.
        c->screens.shareCardOpen = false;
        c->shareCard.guard = 0.0f;
        auto& p = c->scenePlayback;
        p = ScenePlayback();
        p.active = true;
        p.state = SP::page;
        p.roulettePhase = 2;
        p.returnMode = k.returnMode;
        p.returnStage = k.returnStage;
        c->screens.sceneActive = true;
        // mapButtons holds back, share and play centres at indices 0, 1 and 2.
        const auto centre = stagemap::mapButtons[k.button == stagemap::backButton ? 0 : k.button == stagemap::shareButton ? 1 : 2];
        c->stageMap.mapPressedButton = k.button;
        EXPECT_TRUE (c->screenButtonsRelease ((float) centre.x, (float) centre.y));
        EXPECT_EQ (p.state == SP::closing, k.closes);
        EXPECT_EQ (p.returnMode, k.returnModeAfter);
        EXPECT_EQ (c->screens.shareCardOpen, k.button == stagemap::shareButton);
    }

    // Released elsewhere, or while the roulette still runs: nothing happens.
    auto& p = c->scenePlayback;
    p.state = SP::page;
    p.returnMode = SP::returnMap;
    c->screens.shareCardOpen = false;
    c->stageMap.mapPressedButton = stagemap::backButton;
    // Back is pressed but released at play's centre.
    c->screenButtonsRelease (240.0f, 390.0f);
    EXPECT_EQ (p.state, (int) SP::page);
    // A running roulette blocks even a matching back release.
    c->roulette.running = true;
    c->stageMap.mapPressedButton = stagemap::backButton;
    c->screenButtonsRelease (80.0f, 390.0f);
    EXPECT_EQ (p.state, (int) SP::page);
}

TEST_F (StageMapConsole, ARouletteScenesSpinMarksTheSceneSeenWhenItStops)
{
    int rouletteScene = -1;
    // Takes the first scene flagged as a roulette scene; the test needs at least one.
    for (int i = 0; i < (int) c->scenes.size() && rouletteScene < 0; ++i)
        if (c->scenes[(size_t) i].roulette)
            rouletteScene = i;
    ASSERT_GE (rouletteScene, 0);
    const auto& scene = c->scenes[(size_t) rouletteScene];
    // The seen key depends on the scene's id, its every flag and stage 30.
    const auto key = sceneSeenKey (scene.id, scene.every, 30);

    auto& p = c->scenePlayback;
    p.active = true;
    p.sceneIndex = rouletteScene;
    p.stage = 30;
    p.state = ScenePlayback::rouletteSpinning;
    p.roulettePhase = 1;
    c->screens.sceneActive = true;
    // Starts the roulette the same way the scene does: aimed at dot 240, from the scene, with the
    // clock 0.45 s before the spin.
    c->startRoulette (false, 240);
    c->roulette.fromScene = true;
    c->roulette.clock = -0.45f;

    // Up to 600 frames (10 s); every frame before the stop checks that the key is not yet seen.
    for (int frame = 0; frame < 600 && ! c->roulette.spinDone; ++frame)
    {
        EXPECT_FALSE (c->story.hasSeen (key));
        c->updateRoulette (mapTapFrame);
    }
    ASSERT_TRUE (c->roulette.spinDone);
    EXPECT_TRUE (c->story.hasSeen (key)) << "at the stop, before the done pages";
    EXPECT_TRUE (loadStoryProgress().hasSeen (key));
    EXPECT_TRUE (c->story.isUnlocked (241));
}

TEST_F (StageMapConsole, AnEndingALessonOrTheTitleLetsThePreviewConsoleGo)
{
    // renderStagePreview (1) makes the preview console on its own, without opening a window.
    const auto withPreview = [this]
    {
        c->renderStagePreview (1);
        ASSERT_NE (c->previewConsole, nullptr);
    };
    withPreview();
    // A lesson drops the console; exitLesson returns before the next round.
    c->startLesson (0);
    EXPECT_EQ (c->previewConsole, nullptr);
    c->exitLesson();

    withPreview();
    c->returnToTitle();
    EXPECT_EQ (c->previewConsole, nullptr);

    withPreview();
    // With all 256 first-world stages starred and a cursor set, the pending ending starts, drops
    // the console and clears the cursor.
    star (1, 256);
    c->screens.mapCursor = 10;
    ASSERT_TRUE (c->startPendingEnding());
    EXPECT_EQ (c->previewConsole, nullptr);
    EXPECT_EQ (c->screens.mapCursor, -1);
}
