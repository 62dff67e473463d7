/*
 * Drives the lesson mode of a headless console through its update loop and lesson events, and
 * checks each lesson's steps, captions, clear and retry paths. The LessonFlow fixture wraps the
 * console c with helpers. run and runUntilPhase advance time in fixed 0.02 s frames, and
 * startInPlay starts a lesson and waits for phase 4. expectStep compares the lesson state with
 * what lessons::captionStep and captionPositionFor give for that step, and deliverAll leaves the
 * board finished so the next frame ends the round. Tests send lessonEvent calls in a scripted
 * order, because each step reacts only to certain events, and then read the resulting step, hint
 * kind and caption.
 */
#include "game/engine/LessonRules.h"
#include "game/engine/PuLeNOverlay.h"
#include "support/ConsoleFixtures.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace vorna;

namespace
{
class LessonFlow : public vorna::test::HeadlessConsoleTest
{
protected:
    // Advances in 0.02 s frames. The 1e-4 slack keeps float drift in t from adding an extra frame,
    // so run (1.0f) gives 50 updates, not 51.
    void run (float seconds)
    {
        for (float t = 0.0f; t < seconds - 1.0e-4f; t += 0.02f)
            c->update (0.02f);
    }

    // The loop is capped at 1000 frames (20 s of game time), so a phase that never comes ends the
    // loop instead of hanging. Callers then assert the phase themselves.
    void runUntilPhase (int phase)
    {
        for (int i = 0; i < 1000 && c->play.phase != phase; ++i)
            c->update (0.02f);
    }

    // ASSERT_EQ inside a void helper returns only from the helper. The calling test goes on after
    // a failure here.
    void startInPlay (int lesson)
    {
        c->startLesson (lesson);
        runUntilPhase (4);
        ASSERT_EQ (c->play.phase, 4);
    }

    // Builds the expected caption lines for a step the same way the console does, from the scene
    // and the two marks that lessons::captionStep gives.
    juce::StringArray linesOf (int lesson, int step) const
    {
        const auto s = lessons::captionStep (lesson, step);
        return c->captionLinesFor (s.scene, s.mark1, s.mark2);
    }

    // where labels each failure with the moment in the test's script that was being checked.
    void expectStep (int lesson, int step, int hint, const char* where)
    {
        EXPECT_EQ (c->lesson.step, step) << where;
        EXPECT_EQ (c->lesson.hintKind, hint) << where;
        EXPECT_EQ (c->lesson.captionLines, linesOf (lesson, step)) << where;
        EXPECT_EQ (c->lesson.captionPosition, lessons::captionPositionFor (lesson, lessons::captionStep (lesson, step))) << where;
    }

    /** Every order slot delivered: the next play update ends the round. */
    void deliverAll()
    {
        for (auto& s : c->board.orderSlots)
            s.done = true;
        for (auto& p : c->board.pieces)
            p.active = false;
        // A cursor equal to the slot count means no slot is left to fill. Together with the done
        // slots and inactive pieces, the orders read as complete on the next update.
        c->board.orderCursor = (int) c->board.orderSlots.size();
    }

    // Must follow deliverAll. Its first update is the frame that ends the round: it moves to phase
    // 5 with the cleared step, caption position 3 and free taps off.
    void expectCleared (int lesson)
    {
        c->update (0.02f);
        EXPECT_EQ (c->play.phase, 5) << lesson;
        EXPECT_EQ (c->lesson.step, lessons::stepCleared) << lesson;
        EXPECT_EQ (c->lesson.captionLines, linesOf (lesson, lessons::stepCleared)) << lesson;
        EXPECT_EQ (c->lesson.captionPosition, 3) << lesson;
        EXPECT_FALSE (c->lesson.freeTaps) << lesson;
        EXPECT_GE (c->lesson.clearTimer, 0.0f) << lesson;

        // Events during the clear change nothing; the phase stays until a button acts.
        c->lessonEvent (0, 0);
        c->lessonEvent (2, 0);
        EXPECT_EQ (c->lesson.step, lessons::stepCleared) << lesson;
        // After 2 s of frames the phase is still 5, and the result clock has reached at least 0.8
        // s.
        run (2.0f);
        EXPECT_EQ (c->play.phase, 5) << lesson;
        EXPECT_GE (c->lessonResultClock(), 0.8f) << lesson;
    }

    // Checks the retry step: its caption comes from the learn scene with the given mark, demo and
    // free taps are on, and events leave the step alone. It then follows the fade. The transition
    // clock stays negative for 1.46 s and starts within the next 0.06 s. Within 0.42 s after that
    // it has ended, with the same lesson back at phase 2 and step -1.
    void expectRestartAfterRetry (int lesson, const char* mark)
    {
        EXPECT_EQ (c->lesson.step, lessons::stepRetry) << lesson;
        EXPECT_EQ (c->lesson.captionLines, c->captionLinesFor ("learn", mark, nullptr)) << lesson;
        EXPECT_TRUE (c->lesson.freeTaps) << lesson;
        EXPECT_TRUE (c->lessonShowsDemo()) << lesson;
        const int stepBefore = c->lesson.step;
        c->lessonEvent (0, 0);
        EXPECT_EQ (c->lesson.step, stepBefore) << lesson;

        run (1.46f);
        EXPECT_LT (c->play.transitionClock, 0.0f) << lesson;
        run (0.06f);
        EXPECT_GE (c->play.transitionClock, 0.0f) << lesson;
        run (0.42f);
        EXPECT_LT (c->play.transitionClock, 0.0f) << lesson;
        EXPECT_EQ (c->play.phase, 2) << lesson;
        EXPECT_EQ (c->lesson.step, -1) << lesson;
        EXPECT_LT (c->lesson.retryTimer, 0.0f) << lesson;
        EXPECT_EQ (c->lesson.lessonIndex, lesson);
    }

};
} // namespace

// Each lesson starts from a dirty state: score 500, with map and practice select open. Starting
// must reset the score to 0 and the stage to 1, close both screens and load the lesson's record.
TEST_F (LessonFlow, StartPreparesTheLessonsBoard)
{
    for (int lesson = 0; lesson < numLessons; ++lesson)
    {
        const auto& rec = lessonRecord (lesson);
        c->play.score = 500;
        c->screens.mapOpen = true;
        c->screens.practiceSelectOpen = true;
        c->startLesson (lesson);
        EXPECT_TRUE (c->lesson.active);
        EXPECT_EQ (c->play.lesson, lesson);
        EXPECT_EQ (c->play.phase, 2);
        EXPECT_EQ (c->play.score, 0);
        EXPECT_EQ (c->play.stage, 1);
        EXPECT_FALSE (c->screens.mapOpen);
        EXPECT_FALSE (c->screens.practiceSelectOpen);
        EXPECT_EQ (c->lesson.step, -1);
        EXPECT_EQ (c->lesson.captionPosition, rec.captionPosition);
        const auto first = lessons::initialCaption (lesson);
        EXPECT_EQ (c->lesson.captionLines, c->captionLinesFor (first.scene, first.mark1, first.mark2));
        // Lesson 4 is the only lesson that opens with no caption lines.
        EXPECT_EQ (c->lesson.captionLines.isEmpty(), lesson == 4);

        ASSERT_EQ ((int) c->play.orderKinds.size(), rec.pieceCount);
        for (int i = 0; i < rec.pieceCount; ++i)
            EXPECT_EQ (c->play.orderKinds[(size_t) i], rec.orderKinds[i]);
        // On the 9x9 board, every cell in rows wallRowFirst to wallRowLast inclusive is wall, and
        // no other cell is.
        for (int row = 0; row < 9; ++row)
        {
            const bool wall = row >= rec.wallRowFirst && row <= rec.wallRowLast;
            for (int col = 0; col < 9; ++col)
                EXPECT_EQ (c->board.cells[(size_t) board::index (col, row)] == board::wall, wall) << lesson << " " << col << "," << row;
        }
    }

    // Lesson 3 starts with 10 s of its 20; lesson 4 with two ready groups and four slots ticked.
    c->startLesson (3);
    EXPECT_FLOAT_EQ (c->rules.timeLeft, 10.0f);
    EXPECT_EQ (c->rules.lowestShownSecond, 10);
    c->startLesson (4);
    ASSERT_EQ (c->board.groups.size(), 2u);
    EXPECT_FLOAT_EQ (c->board.groups[0].x, 96.0f);
    EXPECT_FLOAT_EQ (c->board.groups[1].x, 224.0f);
    EXPECT_FLOAT_EQ (c->board.groups[1].y, 312.0f);
    EXPECT_EQ (c->board.groups[1].type, 3);
    // The cursor stands at slot 4 with slot 3 done and piece 3 gone, while slot 4 is still open.
    EXPECT_EQ (c->board.orderCursor, 4);
    EXPECT_TRUE (c->board.orderSlots[3].done);
    EXPECT_TRUE (c->board.pieces[3].gone);
    EXPECT_FALSE (c->board.orderSlots[4].done);
}

// Restarting the same lesson and running the same frames must give the same piece positions, index
// by index.
TEST_F (LessonFlow, EveryRunDealsTheSameWay)
{
    startInPlay (2);
    run (1.0f);
    std::vector<std::pair<float, float>> first;
    for (const auto& p : c->board.pieces)
        first.emplace_back (p.x, p.y);

    c->startLesson (2);
    runUntilPhase (4);
    run (1.0f);
    for (size_t i = 0; i < first.size(); ++i)
    {
        EXPECT_FLOAT_EQ (c->board.pieces[i].x, first[i].first) << i;
        EXPECT_FLOAT_EQ (c->board.pieces[i].y, first[i].second) << i;
    }
}

TEST_F (LessonFlow, PiecesEnterOnTheirPresetCells)
{
    c->startLesson (0);
    auto& p = c->board.pieces[2];   // preset (4, 3)
    ASSERT_TRUE (c->placeLessonPiece (p));
    EXPECT_EQ (p.col, 4);
    EXPECT_EQ (p.row, 3);
    // Cell (4, 3) maps to pixel (160, 248). The idle timer for the piece at index 2 is 0.4 + 0.15
    // × 2 = 0.7 s.
    EXPECT_FLOAT_EQ (p.x, 160.0f);
    EXPECT_FLOAT_EQ (p.y, 248.0f);
    EXPECT_FLOAT_EQ (p.idleTimer, 0.4f + 0.15f * 2.0f);
    EXPECT_EQ (c->board.cells[(size_t) board::index (4, 3)], p.id);

    // A taken cell falls back to a random free one.
    auto& q = c->board.pieces[3];   // preset (1, 5)
    // Any non-wall occupant id marks the preset cell as taken.
    c->board.cells[(size_t) board::index (1, 5)] = 999;
    ASSERT_TRUE (c->placeLessonPiece (q));
    EXPECT_FALSE (q.col == 1 && q.row == 5);
    EXPECT_NE (c->board.cells[(size_t) board::index (q.col, q.row)], board::wall);
}

TEST_F (LessonFlow, CaptionComesUpAndRepeatsDoNotRestartIt)
{
    c->startLesson (0);
    EXPECT_FALSE (c->lesson.captionShown);
    run (1.6f);
    EXPECT_FALSE (c->lesson.captionShown);
    run (0.2f);
    EXPECT_TRUE (c->lesson.captionShown);   // lesson 0 from 1.7 s of its order presentation

    // Lesson 1 waits for phase 3 instead. Its caption is still hidden 1 s into phase 2 and shows
    // one frame after phase 3 starts.
    c->startLesson (1);
    run (1.0f);
    EXPECT_EQ (c->play.phase, 2);
    EXPECT_FALSE (c->lesson.captionShown);
    runUntilPhase (3);
    c->update (0.02f);
    EXPECT_TRUE (c->lesson.captionShown);

    runUntilPhase (4);
    // The clocks are set to marker values so the test can tell which ones setLessonCaption resets.
    // The same lines and position leave both clocks alone. New lines reset only the type clock. A
    // new position resets the slide clock and records the old position, here 2.
    c->lesson.captionTypeClock = 5.0f;
    c->lesson.captionSlideClock = 6.0f;
    c->setLessonCaption (0);   // the same lines and position
    EXPECT_FLOAT_EQ (c->lesson.captionTypeClock, 5.0f);
    EXPECT_FLOAT_EQ (c->lesson.captionSlideClock, 6.0f);
    c->setLessonCaption (1);   // new lines, same position
    EXPECT_FLOAT_EQ (c->lesson.captionTypeClock, 0.0f);
    EXPECT_FLOAT_EQ (c->lesson.captionSlideClock, 6.0f);
    c->setLessonCaption (lessons::stepCleared);   // moves to the middle
    EXPECT_FLOAT_EQ (c->lesson.captionSlideClock, 0.0f);
    EXPECT_EQ (c->lesson.previousCaptionPosition, 2);
}

TEST_F (LessonFlow, LessonZeroOrderToClear)
{
    startInPlay (0);
    expectStep (0, 0, 1, "play begins");
    // Event 2 is the miss: the step moves to 1 and the hint stays 1.
    c->lessonEvent (2, 0);
    expectStep (0, 1, 1, "a miss");
    EXPECT_TRUE (c->lessonShowsOrderStrip());
    // A delivery moves to step 2 and clears the hint. A later delivery keeps step 2.
    c->lessonEvent (1, 1);
    expectStep (0, 2, 0, "a delivery");
    c->lessonEvent (1, 2);
    EXPECT_EQ (c->lesson.step, 2);
    deliverAll();
    expectCleared (0);

    std::vector<PuLeNOverlay::PauseButton> buttons;
    c->lessonResultButtons (buttons);
    ASSERT_EQ (buttons.size(), 2u);   // no tip scene seen: back and again
    EXPECT_EQ (buttons[0].x, 120);
}

TEST_F (LessonFlow, LessonOneStackToClearAndRetry)
{
    startInPlay (1);
    expectStep (1, 0, 0, "play begins");
    // Event 3 grabs and event 4 drops. A drop on empty ground returns from step 1 to step 0.
    c->lessonEvent (3, 0);
    expectStep (1, 1, 2, "grabbed");
    c->lessonEvent (4, 0);
    expectStep (1, 0, 0, "dropped on empty ground");
    c->lessonEvent (3, 0);
    // Delivering while a pair is still free moves to step 3. Event 5, the POS, then moves to step
    // 2, sets merged and restarts the hint clock.
    c->lessonEvent (1, 1);
    expectStep (1, 3, 0, "a delivery while a pair is free");
    c->lessonEvent (5, 0);
    expectStep (1, 2, 0, "a POS");
    EXPECT_TRUE (c->lesson.merged);
    EXPECT_FLOAT_EQ (c->lesson.hintClock, 0.0f);
    c->lessonEvent (4, 0);   // only step 1 reacts to a drop
    EXPECT_EQ (c->lesson.step, 2);
    deliverAll();
    expectCleared (1);

    // Delivering with no pair left retries.
    startInPlay (1);
    // With pieces 0 and 2 inactive no pair is left, so the next delivery sends the lesson to the
    // retry step with the again caption.
    c->board.pieces[0].active = false;
    c->board.pieces[2].active = false;
    c->lessonEvent (1, 1);
    expectRestartAfterRetry (1, "again");

    // So does the frame step once the last pair is gone.
    runUntilPhase (4);
    // Retry also comes from update alone, with no event, once pieces 1 and 3 are gone.
    c->board.pieces[1].gone = true;
    c->board.pieces[3].gone = true;
    c->update (0.02f);
    EXPECT_EQ (c->lesson.step, lessons::stepRetry);

    // Finishing the orders without a POS retries as well.
    startInPlay (1);
    // After deliverAll without a POS, the update stays in phase 4 and retries instead of clearing.
    deliverAll();
    c->update (0.02f);
    EXPECT_EQ (c->play.phase, 4);
    EXPECT_EQ (c->lesson.step, lessons::stepRetry);
}

TEST_F (LessonFlow, LessonTwoChainToClearAndRetry)
{
    c->story.addSeen ("tip_chain");
    startInPlay (2);
    expectStep (2, 0, 1, "play begins");
    // Event 7, the star, gives hint 3 and turns free taps on. Event 8, the fever, turns them off
    // again.
    c->lessonEvent (7, 0);
    expectStep (2, 1, 3, "the star");
    EXPECT_TRUE (c->lesson.freeTaps);
    c->lessonEvent (8, 0);
    expectStep (2, 2, 0, "fever");
    EXPECT_FALSE (c->lesson.freeTaps);
    deliverAll();
    expectCleared (2);

    // A wrong tap after two deliveries leaves 0 + 5 < 6: "chain_cut", then the fade.
    startInPlay (2);
    c->board.orderSlots[0].done = c->board.orderSlots[1].done = true;
    c->rules.chainCount = 0;
    c->update (0.02f);
    expectRestartAfterRetry (2, "chain_cut");

    // A running chain keeps the goal in reach.
    runUntilPhase (4);
    // Two slots are done, the chain is 2 and the last delivery is stamped at the current play
    // clock. The goal is still in reach, so the update leaves the step at 0.
    c->board.orderSlots[0].done = c->board.orderSlots[1].done = true;
    c->rules.chainCount = 2;
    c->rules.lastDeliveryTime = c->rules.playClock;
    c->update (0.02f);
    EXPECT_EQ (c->lesson.step, 0);

    // Finishing before the fever retries.
    deliverAll();
    c->update (0.02f);
    EXPECT_EQ (c->lesson.step, lessons::stepRetry);
}

TEST_F (LessonFlow, LessonThreeTimeAndPauseToClear)
{
    startInPlay (3);
    expectStep (3, 0, 0, "play begins");
    // Deliveries arrive as event 1 with the chain length as the value. Chain 1 keeps step 0, and
    // chains 2 and 3 each move one step on.
    c->lessonEvent (1, 1);
    EXPECT_EQ (c->lesson.step, 0);
    c->lessonEvent (1, 2);
    expectStep (3, 1, 0, "chain 2");
    c->lessonEvent (1, 3);
    expectStep (3, 2, 0, "chain 3");
    // With slots 0 to 3 done, the chain-4 delivery reaches the last slot.
    for (int i = 0; i < 4; ++i)
        c->board.orderSlots[(size_t) i].done = true;
    c->lessonEvent (1, 4);
    expectStep (3, 3, 0, "the last slot reached");
    EXPECT_TRUE (c->lesson.freeTaps);
    // Step 3 holds for about 1.5 s: it is still step 3 after 1.48 s and becomes step 4 with hint 5
    // after 1.52 s.
    run (1.48f);
    EXPECT_EQ (c->lesson.step, 3);
    run (0.04f);
    expectStep (3, 4, 5, "try the pause");

    // Event 13 is sent after pauseGame. The paused step 5 moves the caption to position 1 and
    // stamps a positive pauseStamp.
    c->pauseGame();
    c->lessonEvent (13, 0);
    expectStep (3, 5, 0, "paused");
    EXPECT_EQ (c->lesson.captionPosition, 1);
    EXPECT_GT (c->lesson.pauseStamp, 0.0);
    c->resumeGame();   // sends event 14
    // Step 6 empties the caption and turns free taps off.
    EXPECT_EQ (c->lesson.step, 6);
    EXPECT_TRUE (c->lesson.captionLines.isEmpty());
    EXPECT_FALSE (c->lesson.freeTaps);
    deliverAll();
    expectCleared (3);
}

TEST_F (LessonFlow, LessonThreeClockStopsAtSixSeconds)
{
    // Lesson 3 starts with 10 s left, and its clock stops at 6 s: after 12 s of play timeLeft is 6
    // and the phase is still 4.
    startInPlay (3);
    run (12.0f);
    EXPECT_EQ (c->play.phase, 4);
    EXPECT_NEAR (c->rules.timeLeft, 6.0f, 1.0e-3f);
}

TEST_F (LessonFlow, LessonFourKingToClear)
{
    startInPlay (4);
    expectStep (4, 0, 3, "play begins");
    EXPECT_TRUE (c->rules.starItem.active);
    EXPECT_TRUE (c->lesson.freeTaps);

    // The fever timer is set to 10 s so the test can see it held. Half a second of frames leaves
    // it at 10.
    c->play.feverTimer = 10.0f;
    c->lessonEvent (8, 0);
    expectStep (4, 1, 4, "fever");
    run (0.5f);
    EXPECT_FLOAT_EQ (c->play.feverTimer, 10.0f);   // held until a group is stacked
    // Group events carry the member count. Three members keep step 1; four move to step 2 and cut
    // the fever timer to 1.5 s.
    c->lessonEvent (6, 3);
    EXPECT_EQ (c->lesson.step, 1);
    c->lessonEvent (6, 4);
    expectStep (4, 2, 0, "a group of four");
    EXPECT_FLOAT_EQ (c->play.feverTimer, 1.5f);
    // Event 10, the king, shows hint 6. After 0.82 s the step advances to press, keeping the same
    // hint.
    c->lessonEvent (10, 0);
    expectStep (4, 3, 6, "a king");
    run (0.82f);
    expectStep (4, 4, 6, "press");

    // Letting go early drops the charge and says so.
    c->magnet.magnetCharge = 1;
    // A release with a partial charge is handled: the call returns true, zeroes the charge and
    // moves to step 5.
    EXPECT_TRUE (c->handleKingLessonRelease());
    expectStep (4, 5, 6, "released too early");
    EXPECT_EQ (c->magnet.magnetCharge, 0);
    c->lessonEvent (11, 0);
    expectStep (4, 6, 0, "charged");
    // Event 12 with value 0 leaves step 6; with value 3 it moves to step 7.
    c->lessonEvent (12, 0);
    EXPECT_EQ (c->lesson.step, 6);
    c->lessonEvent (12, 3);
    expectStep (4, 7, 0, "released");
    EXPECT_FALSE (c->lesson.freeTaps);

    // An active, magnetised king is set up before the clear so the test can see the clear turn off
    // both the king and the star item.
    c->board.king.active = true;
    c->board.king.magnetised = true;
    deliverAll();
    expectCleared (4);
    EXPECT_FALSE (c->board.king.active);
    EXPECT_FALSE (c->rules.starItem.active);
}

TEST_F (LessonFlow, PauseMenuRetriesAndLeavesEveryLesson)
{
    for (int lesson = 0; lesson < numLessons; ++lesson)
    {
        startInPlay (lesson);
        c->pauseGame();
        // pauseRetry unpauses and starts a transition with the practice selection set to this
        // lesson. 0.42 s later the lesson is back at phase 2 and step -1.
        c->performPauseButton (routing::pauseRetry);
        EXPECT_FALSE (c->play.paused);
        EXPECT_GE (c->play.transitionClock, 0.0f);
        EXPECT_EQ (c->play.practiceSelection, lesson);
        run (0.42f);
        EXPECT_EQ (c->play.phase, 2) << lesson;
        EXPECT_EQ (c->lesson.lessonIndex, lesson);
        EXPECT_EQ (c->lesson.step, -1);
    }

    startInPlay (2);
    c->play.score = 300;
    c->pauseGame();
    // pauseLeave goes to phase 0 with phaseClock 3, opens practice select, and clears the lesson
    // state and the score.
    c->performPauseButton (routing::pauseLeave);
    EXPECT_EQ (c->play.phase, 0);
    EXPECT_FLOAT_EQ (c->play.phaseClock, 3.0f);
    EXPECT_TRUE (c->screens.practiceSelectOpen);
    EXPECT_FALSE (c->lesson.active);
    EXPECT_EQ (c->play.lesson, -1);
    EXPECT_EQ (c->play.score, 0);

    // Outside a lesson events change nothing.
    c->lessonEvent (0, 0);
    c->lessonEvent (7, 0);
    EXPECT_EQ (c->lesson.step, -1);
    EXPECT_FALSE (c->lesson.active);
    // Outside a lesson no point is blocked, not even one on the rows lessons wall off.
    EXPECT_FALSE (c->isLessonBlockedPoint (160, 380));
}

TEST_F (LessonFlow, NextLessonFollowsTheSeenScenes)
{
    c->story.addSeen ("tip_chain");
    // Lesson 0 and tip_chain's lesson 2 are unlocked. Lesson 2 then becomes the next lesson after
    // 0 and the id of the third result button.
    EXPECT_EQ (c->unlockedTips(), (std::vector<int> { 0, 2 }));
    startInPlay (0);
    EXPECT_EQ (c->nextUnlockedLesson(), 2);
    std::vector<PuLeNOverlay::PauseButton> buttons;
    c->lessonResultButtons (buttons);
    ASSERT_EQ (buttons.size(), 3u);
    EXPECT_EQ (buttons[2].id, 2);
}

TEST_F (LessonFlow, BlockedPointsFollowTheCaption)
{
    startInPlay (0);
    ASSERT_TRUE (c->lesson.captionShown);
    const int n = c->lesson.captionLines.size();
    ASSERT_GT (n, 0);
    c->lesson.captionHidden = false;
    // A caption width under 248 keeps x 300 outside the bottom caption.
    ASSERT_LT (c->lesson.captionWidth, 248);
    struct Row { float x, y; bool blocked; };
    const Row rows[] = {
        { 160, 360, true },      // the wall rows 7..8
        { 160, 300, false },
        { 20, 430, true },       // the guide at (16, 426)
        { 10, 440, false },
        { 60, 440, true },       // the bottom caption below the walls
        { 300, 440, false },
        { 60, 466, false },
    };
    for (const auto& r : rows)
        EXPECT_EQ (c->isLessonBlockedPoint (r.x, r.y), r.blocked) << r.x << "," << r.y;

    // The king lesson walls off the top rows instead.
    startInPlay (4);
    EXPECT_TRUE (c->isLessonBlockedPoint (160, 140));
    EXPECT_FALSE (c->isLessonBlockedPoint (160, 380));
}
