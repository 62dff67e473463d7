// The screen buttons outside play: a button acts on its release only while the pointer is still
// on the button it was pressed on; the results buttons' outcomes; the practice list's back box;
// the title's press without progress.
#include "game/engine/PuLeNOverlay.h"
#include "support/ConsoleFixtures.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace vorna;

namespace screenbuttons_test
{
class ScreenButtons : public vorna::test::HeadlessConsoleTest
{
protected:
    /** The results of a stage with the tally finished and its buttons up. */
    void results (int stage, bool timedOut, bool replay = false, bool withScenes = false)
    {
        if (! withScenes)
            c->scenes.clear();   // no story scene takes the next stage's place
        c->play.stage = stage;
        c->play.score = 5000;
        c->play.phase = 7;
        c->play.timedOut = timedOut;
        c->play.replayMode = replay;
        c->play.phaseClock = 3.0f;
        auto& r = c->results;
        r.tallyStep = 4;
        r.tallyScore = 5000.0;
        r.starGaugeDone = true;
        r.starsEarned = r.starsShown = 0;
        r.starRevealClock = 1.0f;
        r.resultsDoneClock = 1.0f;
        ASSERT_TRUE (c->isResultsTallyDone());
    }

    /** The first stage from `from` on after which no story scene is due (the scene would
        take the next stage's place). */
    int quietStage (int from)
    {
        int s = from;
        while (c->findSceneForStage (s, false) >= 0 && s < 250)
            ++s;
        return s;
    }

    ResultButton button (int id) const
    {
        for (const auto& b : c->resultButtons())
            if (b.id == id)
                return b;
        ADD_FAILURE() << "no button " << id;
        return {};
    }

    void click (float x, float y, float upX, float upY)
    {
        c->pointerDown (x, y);
        c->pointerUp (upX, upY);
    }
    void click (const ResultButton& b) { click ((float) b.x, (float) b.y, (float) b.x, (float) b.y); }

    vorna::test::ManualClock clock { 50000.0 };
    vorna::test::ScopedGameSettingsFolder settings { "screenbuttons" };
};
} // namespace screenbuttons_test

using screenbuttons_test::ScreenButtons;

TEST_F (ScreenButtons, AResultsButtonActsOnlyWhenReleasedOnTheButtonItWasPressedOn)
{
    const int stage = quietStage (12);
    results (stage, false);
    const auto next = button (2), title = button (0);
    click ((float) next.x, (float) next.y, (float) title.x, (float) title.y);
    EXPECT_EQ (c->play.phase, 7);
    EXPECT_EQ (c->play.stage, stage);
    EXPECT_EQ (c->results.pressedResultButton, -1);

    // The pressed id is gone: a release alone does nothing either.
    c->pointerUp ((float) next.x, (float) next.y);
    EXPECT_EQ (c->play.phase, 7);

    // Sliding a little inside the button still counts.
    click ((float) next.x, (float) next.y, (float) next.x + 20.0f, (float) next.y - 20.0f);
    EXPECT_EQ (c->play.stage, stage + 1);
    EXPECT_NE (c->play.phase, 7);
}

TEST_F (ScreenButtons, ResultsButtonsOutcomes)
{
    struct Case
    {
        const char* name;
        int stage;
        bool timedOut, replay;
        int button;
        int phase, stageAfter;
        bool menuClock;   // the title's clock at 3.0 s
    };
    const Case cases[] = {
        { "next", 12, false, false, 2, 2, 13, false },
        { "retry", 12, false, false, 1, 2, 12, false },
        { "title after a clear", 12, false, false, 0, 0, 1, true },
        { "title after a time-out", 12, true, false, 0, 0, 1, false },
        { "retry after a time-out", 12, true, false, 1, 2, 12, false },
        { "replay back to the title", 40, false, true, 0, 0, 1, true },
        { "replay next", 40, false, true, 2, 2, 41, false },
        { "last stage of the world", 256, false, false, 2, 7, 256, false },   // the ending, not stage 257
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.name);
        c = std::make_unique<PuLeNOverlay> (true);
        c->stopTimer();
        const int stage = k.stage == 256 ? 256 : quietStage (k.stage);
        results (stage, k.timedOut, k.replay);
        click (button (k.button));
        EXPECT_EQ (c->play.phase, k.phase);
        EXPECT_EQ (c->play.stage, k.stageAfter == 1 ? 1 : k.stageAfter + (stage - k.stage));
        if (k.phase == 0)
        {
            EXPECT_EQ (c->play.score, 0);
            EXPECT_EQ (c->play.phaseClock >= 3.0f, k.menuClock);
            EXPECT_FALSE (c->play.replayMode);
        }
    }
}

TEST_F (ScreenButtons, ReplayEndsOnTheMapDotOfItsStage)
{
    results (300, false, true);
    click (button (0));
    EXPECT_FALSE (c->play.replayMode);
    EXPECT_EQ (c->screens.mapCursor, 43);
    EXPECT_EQ (c->stageMap.mapPage, 1);   // stage 300 lies on the second world's page
    EXPECT_FLOAT_EQ (c->stageMap.finishedDotTapTime, c->play.gameClock);

    results (12, false, true);
    click (button (0));
    EXPECT_EQ (c->stageMap.mapPage, 0);
    EXPECT_EQ (c->screens.mapCursor, 11);
}

TEST_F (ScreenButtons, TitleAfterAClearKeepsANewHiScore)
{
    results (quietStage (12), false);
    c->records.hiScore = 4000;
    click (button (0));
    EXPECT_EQ (c->records.hiScore, 5000);

    results (quietStage (12), false, true);   // a replay never sets the hi-score
    c->play.score = 9000;
    click (button (0));
    EXPECT_EQ (c->records.hiScore, 5000);
}

TEST_F (ScreenButtons, ADueSceneTakesTheNextStagesPlace)
{
    results (12, false, false, true);
    ASSERT_GE (c->findSceneForStage (12, false), 0);
    click (button (2));
    EXPECT_EQ (c->play.stage, 12);   // the scene player starts the scene, then the next stage
}

TEST_F (ScreenButtons, NoButtonsBeforeTheTallyIsDone)
{
    results (12, false);
    c->results.tallyStep = 3;
    click (button (2));
    EXPECT_EQ (c->play.phase, 7);
    EXPECT_EQ (c->play.stage, 12);
}

TEST_F (ScreenButtons, PracticeListClosesOnlyOnAReleaseInsideItsBackBox)
{
    c->play.phase = 0;
    c->play.phaseClock = 5.0f;   // past the title's entrance
    c->screens.practiceSelectOpen = true;
    click (60.0f, 440.0f, 120.0f, 440.0f);   // slid out of the box
    EXPECT_TRUE (c->screens.practiceSelectOpen);
    EXPECT_EQ (c->input.practicePressedButton, -1);

    click (60.0f, 440.0f, 90.0f, 470.0f);
    EXPECT_FALSE (c->screens.practiceSelectOpen);
    EXPECT_GT (c->titleInputGuardMs, clock.now());
}

TEST_F (ScreenButtons, APracticeRowTakesPressesOnEveryPixelOfIt)
{
    // Row 0 covers the pixels x 36..283, y 56..105, each pixel to its far edge.
    struct Case { float x, y; bool starts; };
    const Case cases[] = {
        { 36.0f, 56.0f, true }, { 283.5f, 80.0f, true }, { 160.0f, 105.5f, true }, { 283.9f, 105.9f, true },
        { 35.9f, 80.0f, false }, { 284.0f, 80.0f, false }, { 160.0f, 106.0f, false }, { 160.0f, 55.9f, false },
    };
    for (const auto& k : cases)
    {
        c = std::make_unique<PuLeNOverlay> (true);
        c->stopTimer();
        c->play.phase = 0;
        c->play.phaseClock = 5.0f;
        c->screens.practiceSelectOpen = true;
        ASSERT_EQ (c->unlockedTips(), std::vector<int> { 0 });
        c->titleScreenPress (k.x, k.y);
        EXPECT_EQ (c->play.transitionClock >= 0.0f, k.starts) << k.x << ", " << k.y;
    }
}

TEST_F (ScreenButtons, AlbumBackButton)
{
    c->play.phase = 0;
    c->screens.memoriesOpen = true;
    c->input.memoriesPressedButton = 6;
    c->pointerUp (200.0f, 440.0f);
    EXPECT_TRUE (c->screens.memoriesOpen);
    EXPECT_EQ (c->input.memoriesPressedButton, -1);
    c->input.memoriesPressedButton = 6;
    c->pointerUp (40.0f, 420.0f);
    EXPECT_FALSE (c->screens.memoriesOpen);
}

TEST_F (ScreenButtons, TitlePressWithoutProgressStartsTheGame)
{
    c->play.phase = 0;
    c->play.phaseClock = 5.0f;
    c->titleScreenPress (160.0f, 400.0f);
    EXPECT_EQ (c->play.phase, 1);
}

TEST (MenuClocks, TheTickAdvancesThemOnlyWithTheMenuOrTheShell)
{
    PuLeNOverlay c (true);
    c.stopTimer();
    double now = 1000.0;
    c.tick (now);
    const auto step = [&] (int ticks)
    {
        for (int i = 0; i < ticks; ++i)
            c.tick (now += 16.0);
    };

    // Neither the MENU page nor a shell window: nothing moves.
    c.shell.filterBannerClock = 0.0f;
    step (10);
    EXPECT_FLOAT_EQ (c.shell.menuClock, 0.0f);
    EXPECT_FLOAT_EQ (c.shell.filterBannerClock, 0.0f);

    c.shell.menuOpen = true;
    c.shell.skinButtonPressClock = 0.0f;   // a skin button just let go
    step (5);
    EXPECT_NEAR (c.shell.menuClock, 0.08f, 1e-4f);
    EXPECT_NEAR (c.shell.filterBannerClock, 0.08f, 1e-4f);
    EXPECT_NEAR (c.shell.skinButtonPressClock, 0.08f, 1e-4f);
    step (3);
    EXPECT_FLOAT_EQ (c.shell.skinButtonPressClock, -1.0f);   // faded out after 0.12 s

    // A held skin button keeps its pressed look; an idle filter banner stays idle.
    c.shell.skinButtonPressClock = 0.0f;
    c.shell.skinButtonDown = true;
    c.shell.filterBannerClock = -1.0f;
    step (10);
    EXPECT_FLOAT_EQ (c.shell.skinButtonPressClock, 0.0f);
    EXPECT_FLOAT_EQ (c.shell.filterBannerClock, -1.0f);

    // The game-select menu's hover clock runs while that menu is open.
    c.shell.menuOpen = false;
    c.shell.gameSelectOpen = true;
    const float before = c.guest.gameSelectHoverClock;
    step (5);
    EXPECT_NEAR (c.guest.gameSelectHoverClock - before, 0.08f, 1e-4f);
}
