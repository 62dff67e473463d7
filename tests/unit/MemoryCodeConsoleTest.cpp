// The memory code as a player meets it: shown on the results of a stage that ran out of time,
// put away by a tap, typed into the page that the title opens, and resuming that stage.
#include "game/engine/PuLeNOverlay.h"
#include "game/engine/ScreenButtons.h"
#include "game/records/MemoryCode.h"
#include "support/ConsoleFixtures.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace vorna;

namespace memorycodeconsole_test
{
constexpr float frame = 1.0f / 60.0f;

class MemoryCodeConsole : public vorna::test::HeadlessConsoleTest
{
protected:
    void SetUp() override
    {
        HeadlessConsoleTest::SetUp();
        c->records = {};
        c->story = {};
    }

    /** Runs the game step until the condition holds or the limit passes; returns the condition. */
    bool runUntil (const std::function<bool()>& condition, float limitSeconds)
    {
        for (float t = 0.0f; t < limitSeconds && ! condition(); t += frame)
            c->update (frame);
        return condition();
    }
    void run (float seconds) { runUntil ([] { return false; }, seconds); }

    void tap (float x, float y)
    {
        c->pointerDown (x, y);
        c->pointerUp (x, y);
    }
    void tapButton (int id)
    {
        for (const auto& b : c->resultButtons())
            if (b.id == id)
                tap ((float) b.x, (float) b.y);
    }

    /** A stage begun with the given score that adds points and then runs out of time. */
    void timeOut (int stage, int startScore, int pointsInStage)
    {
        c->play.score = startScore;
        c->startStage (stage, true);
        ASSERT_TRUE (runUntil ([this] { return c->play.phase == 3; }, 30.0f));
        tap (160.0f, 300.0f);   // the first press starts play
        ASSERT_EQ (c->play.phase, 4);
        c->play.score += pointsInStage;
        c->rules.stagePoints += pointsInStage;
        c->rules.timeUsed = c->rules.timeLimit - 0.1f;   // the clock about to run out
        ASSERT_TRUE (runUntil ([this] { return c->play.phase == 7; }, 5.0f));
    }

    vorna::test::ManualClock clock;
};

TEST_F (MemoryCodeConsole, ACodeFromATimedOutStageTypedOnTheTitleResumesThatStage)
{
    timeOut (12, 7999, 1500);

    // Not over the counting: the panel comes once the results have settled, and only once.
    EXPECT_FALSE (c->endScreen.memoryCodeShown);
    ASSERT_TRUE (runUntil ([this] { return c->endScreen.memoryCodeShown; }, 10.0f));
    EXPECT_TRUE (c->isResultsTallyDone());
    const auto shown = memorycode::codeForResults (c->play.stage, c->play.timedOut, c->play.score, c->endScreen.gameOverScore);

    // A tap at once (the player still hurrying the tally) leaves it up and retries nothing.
    tapButton (1);
    EXPECT_TRUE (c->endScreen.memoryCodeShown);
    EXPECT_EQ (c->play.phase, 7);
    // Once it has been up a moment a tap puts it away, even on a button, which stays unpressed.
    run (0.7f);
    tapButton (1);
    EXPECT_FALSE (c->endScreen.memoryCodeShown);
    EXPECT_EQ (c->play.phase, 7);
    run (1.0f);
    EXPECT_FALSE (c->endScreen.memoryCodeShown) << "put away for good";

    // Back to the title (through the map the player now has).
    tapButton (0);
    ASSERT_EQ (c->play.phase, 0);
    if (c->screens.mapOpen)
    {
        clock.advance (500.0);
        run (1.0f);
        tap (80.0f, 390.0f);
        run (0.5f);
    }
    ASSERT_FALSE (c->screens.mapOpen);
    c->play.score = 0;
    clock.advance (500.0);
    run (3.0f);

    // vevore on the title opens the page; the player types the five characters and OK.
    tap ((float) screenbuttons::titleCodeButtonX + 16.0f, (float) screenbuttons::titleCodeButtonY + 16.0f);
    ASSERT_TRUE (c->screens.codeEntryOpen);
    EXPECT_EQ (c->codeEntry.codeDigitCount, 0);
    for (int d : shown)
        tap (76.0f + 56.0f * (float) (d % 4), 288.0f + 48.0f * (float) (d / 4));
    EXPECT_EQ (c->codeEntry.codeDigitCount, 5);
    tap (244.0f, 388.0f);
    EXPECT_FALSE (c->screens.codeEntryOpen);
    ASSERT_EQ (c->play.phase, 1);

    // The intro hands over to stage 12 with the class of the score it began with.
    ASSERT_TRUE (runUntil ([this] { return c->play.phase == 2; }, 3.0f));
    EXPECT_EQ (c->play.stage, 12);
    EXPECT_EQ (c->play.score, 5000);
    EXPECT_FALSE (c->play.timedOut);
}

TEST_F (MemoryCodeConsole, AClearedStageShowsNoPanel)
{
    c->play.score = 0;
    c->startStage (3, true);
    ASSERT_TRUE (runUntil ([this] { return c->play.phase == 3; }, 30.0f));
    tap (160.0f, 300.0f);
    c->stageCleared();
    ASSERT_TRUE (runUntil ([this] { return c->play.phase == 7; }, 5.0f));
    ASSERT_TRUE (runUntil ([this] { return c->isResultsTallyDone(); }, 15.0f));
    run (1.0f);
    EXPECT_FALSE (c->endScreen.memoryCodeShown);
}

TEST_F (MemoryCodeConsole, TheTitlesCodeButtonOpensAnEmptyPageOnceTheMenuShows)
{
    struct Row { float x, y, phaseClock; bool opens; };
    const Row table[] = {
        { 32, 420, 3.0f, true },  { 8, 396, 3.0f, true },   { 55.9f, 443.9f, 3.0f, true },
        { 32, 420, 2.3f, false }, { 7.9f, 420, 3.0f, false }, { 32, 444, 3.0f, false }, { 56, 420, 3.0f, false },
    };
    for (const auto& r : table)
    {
        c->enterPhase (0);
        c->play.phaseClock = r.phaseClock;
        c->screens.codeEntryOpen = false;
        c->codeEntry.codeDigits[0] = 3;
        c->codeEntry.codeDigitCount = 1;
        c->codeEntry.codeShake = 0.5f;
        clock.advance (1000.0);
        c->pointerDown (r.x, r.y);
        c->pointerUp (r.x, r.y);
        EXPECT_EQ (c->screens.codeEntryOpen, r.opens) << r.x << "," << r.y << " at " << r.phaseClock;
        if (r.opens)
        {
            EXPECT_EQ (c->codeEntry.codeDigitCount, 0);
            EXPECT_EQ (c->codeEntry.codeDigits[0], -1);
            EXPECT_EQ (c->codeEntry.codeShake, 0.0f);
            EXPECT_EQ (c->play.phase, 0);
        }
    }
}

TEST_F (MemoryCodeConsole, TheTitleDrawsVevoreWhereItsButtonIs)
{
    c->enterPhase (0);
    c->play.gameClock = 0.0f;   // not bobbing: the picture sits on its box
    const juce::Rectangle<int> box (screenbuttons::titleCodeButtonX, screenbuttons::titleCodeButtonY, 32, 32);
    auto inked = [this, box] (float phaseClock)
    {
        c->play.phaseClock = phaseClock;
        c->renderFrame();
        const auto& image = c->currentFrame();
        const auto background = image.getPixelAt (2, 2);
        int n = 0;
        for (int y = box.getY(); y < box.getBottom() + 6; ++y)
            for (int x = box.getX(); x < box.getRight(); ++x)
                n += image.getPixelAt (x, y) != background ? 1 : 0;
        return n;
    };
    EXPECT_EQ (inked (2.3f), 0);
    EXPECT_GT (inked (3.0f), 150);
}
} // namespace memorycodeconsole_test
