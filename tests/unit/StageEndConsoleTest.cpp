/*
 * Tests the end of a stage on PuLeNOverlay, together with the pure rule functions in stageclear
 * and magnetrules. The StageEnd fixture builds a console inside a scoped settings folder and stops
 * its timer, so time moves only through explicit update calls. It then puts the console in play
 * (phase 4) with order slots and matching pieces. Each test calls stageCleared, stageTimedOut,
 * retryStage, releaseMagnet or the charge methods, then checks results, records and the files that
 * appear in the folder. A console built with silent true is expected to write no file; the phases
 * seen are 2 after a retry, 4 in play, 5 after a clear, 6 after time up and 7 for the results.
 */
#include "game/engine/MagnetRules.h"
#include "game/engine/PuLeNOverlay.h"
#include "game/engine/StageClear.h"
#include "game/records/GameFiles.h"
#include "game/records/RecordFiles.h"
#include "game/story/StoryProgress.h"
#include "plugin/Folders.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace vorna;

namespace
{
class StageEnd : public ::testing::Test
{
protected:
    // Destroying a console can save records, as the two-console test shows, so it is reset here
    // while the scoped settings folder still exists.
    void TearDown() override
    {
        c.reset();
    }

    /** A console in play at the stage, its orders all done unless `open` are left. */
    void makeConsole (bool silent, int stage, int orders = 4, int open = 0)
    {
        c = std::make_unique<PuLeNOverlay> (silent);
        // Stops the console's own timer so the tests step time only through update or the step
        // methods.
        c->stopTimer();
        c->play.stage = stage;
        c->play.phase = 4;
        // Order kinds cycle 0, 1, 2; for example, orders 6 with open 3 leaves slots 0 to 2 done
        // and slots 3, 4 and 5 open with kinds 0, 1 and 2.
        c->play.orderKinds.assign ((size_t) orders, 0);
        c->board.orderSlots.clear();
        c->board.pieces.clear();
        for (int i = 0; i < orders; ++i)
        {
            const int kind = i % 3;
            c->play.orderKinds[(size_t) i] = kind;
            // The second field is the slot's done flag; done slots get 0.5 and open slots -1 in
            // the third field.
            c->board.orderSlots.push_back ({ kind, i < orders - open, i < orders - open ? 0.5f : -1.0f, false });
            Piece p;
            p.type = kind;
            p.orderIndex = i;
            p.id = c->board.nextPieceId++;
            // Only the pieces of open slots stay active and visible, so a magnet pull can take
            // them.
            p.active = i >= orders - open;
            p.visible = p.active;
            p.x = 40.0f + 30.0f * (float) i;
            p.y = 200.0f;
            c->board.pieces.push_back (p);
        }
        // The cursor points at the first open slot, and at `orders` when every slot is done.
        c->board.orderCursor = orders - open;
        // With these times, a clear gives a time bonus of 800 for 4.0 s and a clear time of 1500
        // centiseconds.
        c->rules.timeLeft = 4.9f;
        c->rules.timeAttackClock = 15.004f;
    }

    void addGroups (int n)
    {
        for (int i = 0; i < n; ++i)
        {
            PieceGroup g;
            // Each group has three members; five groups give groupsBonus (5) = 3100 in the clear
            // test.
            g.members = { 0, 1, 2 };
            g.x = 60.0f + 30.0f * (float) i;
            g.y = 300.0f;
            c->board.groups.push_back (g);
        }
    }

    void setKing (int members, float sizeValue)
    {
        // Starts from an empty entry so no flag from an earlier test stays set; sizeValue later
        // caps the magnet charge.
        c->board.king = KingQueueEntry::empty();
        c->board.king.active = true;
        c->board.king.members = members;
        c->board.king.sizeValue = sizeValue;
    }

    /** Runs the game step until the phase changes or the time is up. */
    void runUntilPhase (int phase, float limit)
    {
        // Fixed 1/60 s frames; the loop stops at `limit` seconds even if the phase is never
        // reached.
        for (float t = 0.0f; t < limit && c->play.phase != phase; t += 1.0f / 60.0f)
            c->update (1.0f / 60.0f);
    }

    juce::StringArray filesWritten() const
    {
        juce::StringArray names;
        for (const auto& f : folder.findChildFiles (juce::File::findFiles, true, "*"))
            names.add (f.getFileName());
        // Names are sorted case-sensitively; the tests only test membership or emptiness.
        names.sort (false);
        return names;
    }

    // Declared before c, so the folder outlives the console even without TearDown.
    vorna::test::ScopedGameSettingsFolder settings { "stageend" };
    const juce::File& folder = settings.folder;
    std::unique_ptr<PuLeNOverlay> c;
};
} // namespace

TEST (StageClearRules, GroupsKingsStarsTimesAndContinue)
{
    EXPECT_EQ (stageclear::groupsBonus (0), 0);
    // Bonus grows steeply with the group count: 5 groups give 3100 and 10 give 36700.
    EXPECT_EQ (stageclear::groupsBonus (5), 3100);
    EXPECT_EQ (stageclear::groupsBonus (10), 36700);
    // 20 members give 50000, while 3 members or 0 members give back the 300 passed in.
    EXPECT_EQ (stageclear::kingBonus (20, 500), 50000);
    EXPECT_EQ (stageclear::kingBonus (3, 300), 300);
    EXPECT_EQ (stageclear::kingBonus (0, 300), 300);

    // Below the king tip's stage the miss rule alone; from it on a magnet finish is needed.
    struct Case
    {
        int stage, tip;
        bool magnet;
        int misses, stars;
    } cases[] = {
        { 4, 5, false, 5, 3 },  { 4, 5, false, 6, 2 },   { 5, 5, false, 0, 1 },   { 5, 5, true, 5, 3 },
        { 5, 5, true, 6, 2 },   { 261, 5, false, 0, 1 }, { 260, 5, false, 0, 3 }, { 0, 5, false, 9, 2 },
    };
    for (const auto& k : cases)
        EXPECT_EQ (stageclear::stars (k.stage, k.tip, k.magnet, k.misses), k.stars) << k.stage << " " << k.misses;

    // Zero time still counts as 1 centisecond, 15.005 s rounds up to 1501, and 5000 s is capped at
    // 99999.
    EXPECT_EQ (stageclear::clearTimeCentiseconds (0.0f), 1);
    EXPECT_EQ (stageclear::clearTimeCentiseconds (15.004f), 1500);
    EXPECT_EQ (stageclear::clearTimeCentiseconds (15.005f), 1501);
    EXPECT_EQ (stageclear::clearTimeCentiseconds (5000.0f), 99999);
    // The continue point moves on by one but falls back to 0 after stage 256 and stage 512.
    EXPECT_EQ (stageclear::nextContinueStage (255), 256);
    EXPECT_EQ (stageclear::nextContinueStage (256), 0);
    EXPECT_EQ (stageclear::nextContinueStage (257), 258);
    EXPECT_EQ (stageclear::nextContinueStage (511), 512);
    EXPECT_EQ (stageclear::nextContinueStage (512), 0);
}

TEST (MagnetRules, RampPullTimesAndEntryPoints)
{
    // 62 charges at 10 s with capacity 150: 2 per 0.04 s, the first 2 at once.
    EXPECT_EQ (magnetrules::rampStep (150, 62), 2);
    EXPECT_EQ (magnetrules::rampTarget (150, 62, 2, 10.0f), 64);
    EXPECT_EQ (magnetrules::rampTarget (150, 62, 2, 10.05f), 66);
    EXPECT_EQ (magnetrules::rampTarget (150, 62, 2, 20.0f), 150);
    EXPECT_EQ (magnetrules::rampStep (5, 5), 1);
    // Pull time rises with the item count, from 0.4 s for one item up to a cap of 0.9 s.
    EXPECT_FLOAT_EQ (magnetrules::pullTime (1), 0.4f);
    EXPECT_FLOAT_EQ (magnetrules::pullTime (4), 0.55f);
    EXPECT_FLOAT_EQ (magnetrules::pullTime (30), 0.9f);
    EXPECT_FLOAT_EQ (magnetrules::pullDelay (3), 0.15f);
    EXPECT_FLOAT_EQ (magnetrules::pullDelay (20), 0.55f);
    EXPECT_FLOAT_EQ (magnetrules::bottomEntryX (1), 93.0f);
    EXPECT_FLOAT_EQ (magnetrules::bottomEntryX (5), 65.0f);
    EXPECT_FLOAT_EQ (magnetrules::bottomEntryX (10), 90.0f);
}

TEST_F (StageEnd, ClearPaysEveryBonusOnceAndEntersTheClearPhase)
{
    makeConsole (true, 12);
    addGroups (5);
    // 300 + 3100 + 120 + 800 = 4320, which is added to both score and stagePoints.
    c->rules.maxChain = 3;
    c->magnet.magnetItemsTotal = 2;
    c->play.score = 5000;
    c->rules.stagePoints = 3000;
    c->stageCleared();

    EXPECT_EQ (c->play.phase, 5);
    EXPECT_EQ (c->results.chainBonus, 300);
    EXPECT_EQ (c->results.groupsBonus, 3100);
    EXPECT_EQ (c->results.magnetBonus, 120);
    EXPECT_EQ (c->results.timeBonus, 800);
    EXPECT_FLOAT_EQ (c->results.timeBonusSeconds, 4.0f);
    EXPECT_EQ (c->play.score, 5000 + 4320);
    EXPECT_EQ (c->rules.stagePoints, 3000 + 4320);
}

TEST_F (StageEnd, KingsAddTheirBonusAndSizes)
{
    makeConsole (true, 12);
    // A magnetised king of 20 with orders served by magnet gives a magnet bonus of 1000; the
    // queued king of 3 adds 300 and a second size.
    setKing (20, 0.0f);
    c->board.king.magnetised = true;
    c->magnet.ordersByMagnet = true;
    KingQueueEntry queued;
    queued.members = 3;
    c->board.kingQueue.push_back (queued);
    c->rules.kingLeaveTimer = 0.3f;
    c->stageCleared();
    EXPECT_EQ (c->results.groupsBonus, 50000 + 300);
    EXPECT_EQ (c->results.kingSizes, (std::vector<int32_t> { 20, 3 }));
    EXPECT_EQ (c->results.kingSizeCount, 2);
    EXPECT_EQ (c->results.magnetBonus, 1000);
    EXPECT_FLOAT_EQ (c->rules.kingLeaveTimer, -1.0f);
}

TEST_F (StageEnd, ClearWritesStarsBestTimeAndContinueInTheSettingsFolder)
{
    // Not silent, so records are written; stage 3 is stored at index 2 and the continue stage
    // becomes 4.
    makeConsole (false, 3);
    c->stageCleared();
    EXPECT_EQ (c->records.stageStars[2], 3);
    EXPECT_EQ (c->results.starsEarned, 3);
    EXPECT_EQ (c->results.lastClearTime, 1500);
    EXPECT_EQ (c->records.bestTimes[2], 1500);
    EXPECT_FALSE (c->results.newBestTime);
    EXPECT_EQ (c->story.continueStage, 4);
    EXPECT_TRUE (filesWritten().contains (starsFilePath().getFileName()));
    EXPECT_TRUE (filesWritten().contains (timesFilePath().getFileName()));
    EXPECT_FALSE (filesWritten().contains (crownFilePath().getFileName()));

    // A slower clear keeps the best time; a faster one improves it.
    makeConsole (false, 3);
    c->records.bestTimes[2] = 1500;
    c->rules.timeAttackClock = 20.0f;
    c->stageCleared();
    EXPECT_EQ (c->records.bestTimes[2], 1500);
    EXPECT_EQ (c->results.previousBestTime, 1500);
    EXPECT_FALSE (c->results.newBestTime);

    makeConsole (false, 3);
    c->records.bestTimes[2] = 1500;
    c->rules.timeAttackClock = 9.0f;
    c->stageCleared();
    EXPECT_EQ (c->records.bestTimes[2], 900);
    EXPECT_TRUE (c->results.newBestTime);
    // The console is reset before a fresh GameRecords reads the best time back from disk.
    c.reset();
    GameRecords reread;
    loadBestTimes (reread);
    EXPECT_EQ (reread.bestTimes[2], 900);
}

TEST_F (StageEnd, StarsNeverGoDownAndALowerClearWritesNothing)
{
    makeConsole (false, 3);
    // 9 misses earn only 2 stars, below the 3 on record, so nothing changes and no file is
    // written.
    c->records.stageStars[2] = 3;
    c->results.missCount = 9;
    c->play.timeAttack = true;   // no time, no continue point: only the stars could be written
    c->stageCleared();
    EXPECT_EQ (c->results.starsEarned, 2);
    EXPECT_EQ (c->records.stageStars[2], 3);
    EXPECT_TRUE (filesWritten().isEmpty());
}

TEST_F (StageEnd, SilentConsoleWritesNoRecord)
{
    // Stage 256 on a silent console: stars and crown are set in memory, but no clear time is kept
    // and no file is written.
    makeConsole (true, 256);
    c->stageCleared();
    EXPECT_EQ (c->records.stageStars[255], 1);
    EXPECT_TRUE (c->records.crownEarned);
    EXPECT_EQ (c->results.lastClearTime, -1);
    EXPECT_TRUE (filesWritten().isEmpty());
}

TEST_F (StageEnd, LastStageOfAWorldWritesTheCrownAndKeepsItsOldStarsForTheEnding)
{
    makeConsole (false, 256);
    // The old 2 stars are kept for the ending before the magnet finish raises the record to 3; the
    // continue stage wraps to 0.
    c->records.stageStars[255] = 2;
    c->magnet.ordersByMagnet = true;
    c->stageCleared();
    EXPECT_EQ (c->results.endingPrevStars, 2);
    EXPECT_EQ (c->results.lastWorldStars, 2);
    EXPECT_EQ (c->records.stageStars[255], 3);
    EXPECT_TRUE (c->records.crownEarned);
    EXPECT_TRUE (isCrownFilePresent());
    EXPECT_EQ (readGameFile (crownFilePath()), "1");
    EXPECT_EQ (c->story.continueStage, 0);

    makeConsole (false, 512);
    c->records.stageStars[511] = 1;
    c->stageCleared();
    EXPECT_EQ (c->results.endingPrevStars, 1);
    EXPECT_EQ (c->story.continueStage, 0);
}

TEST_F (StageEnd, NoCrownInATimeAttackOrAReplay)
{
    for (int mode = 0; mode < 2; ++mode)
    {
        makeConsole (false, 256);
        // Mode 0 is a time attack and mode 1 a replay; a replay earns no stars at all.
        c->play.timeAttack = mode == 0;
        c->play.replayMode = mode == 1;
        c->records.stageStars[255] = 1;
        c->stageCleared();
        EXPECT_FALSE (c->records.crownEarned) << mode;
        EXPECT_FALSE (isCrownFilePresent()) << mode;
        EXPECT_EQ (c->results.endingPrevStars, 0) << mode;
        EXPECT_EQ (c->results.starsEarned, mode == 1 ? 0 : 1) << mode;
    }
}

TEST_F (StageEnd, TimeUpLeadsToTheResultsAfterItsPause)
{
    makeConsole (true, 7, 4, 2);
    // Time up goes to phase 6 and then to the results (phase 7) within 3 s of frames, with two
    // result buttons.
    c->stageTimedOut();
    EXPECT_TRUE (c->play.timedOut);
    EXPECT_EQ (c->play.phase, 6);
    runUntilPhase (7, 3.0f);
    EXPECT_EQ (c->play.phase, 7);
    EXPECT_EQ (c->resultButtons(), (std::vector<ResultButton> { { 0, 120, 390 }, { 1, 200, 390 } }));
}

TEST_F (StageEnd, ClearRunsThroughTheResultsAndSavesANewHiScore)
{
    makeConsole (false, 12);
    addGroups (3);
    c->rules.maxChain = 4;
    c->play.score = 20000;
    c->rules.stagePoints = 6000;
    c->records.hiScore = 100;
    c->stageCleared();
    runUntilPhase (7, 3.0f);
    ASSERT_EQ (c->play.phase, 7);
    // Runs at most 30 s of frames until the tally has counted the score up to its final value.
    for (int i = 0; i < 60 * 30 && ! c->isResultsTallyDone(); ++i)
        c->update (1.0f / 60.0f);
    EXPECT_TRUE (c->isResultsTallyDone());
    EXPECT_DOUBLE_EQ (c->results.tallyScore, (double) c->play.score);
    EXPECT_TRUE (c->results.newHiScore);
    EXPECT_EQ (c->records.hiScore, c->play.score);
    // The new hi-score is read back from disk, so it was saved during the results.
    EXPECT_EQ (loadHiScore(), c->play.score);
    EXPECT_GE (c->results.starsEarned, 1);
    EXPECT_EQ (c->results.starsShown, c->results.starsEarned);
}

TEST_F (StageEnd, HoldingRunsTheCountEightTimesAsFastButNotTheStarReveal)
{
    struct Timing
    {
        float total = 0.0f, reveal = 0.0f;
    };
    // Each run builds a fresh console; hold sets both the pointer flag and the fast-tally flag
    // every frame, and the reveal time is measured from the frame starGaugeDone first turns true.
    auto measure = [this] (bool hold)
    {
        makeConsole (true, 12);
        addGroups (6);
        c->rules.maxChain = 9;
        c->play.score = 20000;
        c->rules.stagePoints = 6000;
        c->stageCleared();
        runUntilPhase (7, 3.0f);
        Timing t;
        float revealStart = -1.0f;
        for (int i = 0; i < 60 * 60 && ! c->isResultsTallyDone(); ++i)
        {
            c->play.pointerHeld = hold;
            c->results.tallyFastHold = hold;
            c->update (1.0f / 60.0f);
            t.total += 1.0f / 60.0f;
            if (revealStart < 0.0f && c->results.starGaugeDone)
                revealStart = t.total;
        }
        t.reveal = t.total - revealStart;
        EXPECT_TRUE (c->isResultsTallyDone());
        EXPECT_DOUBLE_EQ (c->results.tallyScore, (double) c->play.score);
        return t;
    };
    const auto normal = measure (false);
    const auto held = measure (true);
    // The bound is a third rather than an eighth because the star reveal keeps its normal speed.
    EXPECT_LT (held.total, normal.total / 3.0f);
    EXPECT_NEAR (held.reveal, normal.reveal, 0.02f);
    EXPECT_FALSE (c->play.countToneOn);   // the tone stops once the stars are revealed
}

TEST_F (StageEnd, SilentConsoleTakesTheHiScoreWithoutWritingIt)
{
    makeConsole (true, 4);
    c->play.score = 20000;
    c->rules.stagePoints = 6000;
    c->records.hiScore = 100;
    c->stageCleared();
    runUntilPhase (7, 3.0f);
    for (int i = 0; i < 60 * 30 && ! c->isResultsTallyDone(); ++i)
        c->update (1.0f / 60.0f);
    EXPECT_TRUE (c->isResultsTallyDone());
    EXPECT_TRUE (c->results.newHiScore);
    EXPECT_TRUE (filesWritten().isEmpty());
}

TEST_F (StageEnd, RetryRestartsTheStageFromItsStartingScore)
{
    makeConsole (true, 9);
    c->rules.stageStartScore = 4200;
    c->play.score = 9000;
    c->play.phase = 7;
    c->retryStage();
    // The stage restarts at phase 2, with the score set back to the stage's starting score.
    EXPECT_EQ (c->play.score, 4200);
    EXPECT_EQ (c->play.stage, 9);
    EXPECT_EQ (c->play.phase, 2);
}

TEST_F (StageEnd, ReleaseServesOpenSlotsFromTheNearestPiecesThenPaysAtThePullEnd)
{
    // King at (276, 414); piece 4, a kind 1 piece, sits at (160, 200).
    makeConsole (true, 20, 6, 3);   // slots 3, 4, 5 open: kinds 0, 1, 2
    setKing (30, 30.0f);
    c->board.king.x = 276.0f;
    c->board.king.y = 414.0f;
    // Slot 4's kind (1) has two pieces; the nearer one flies. Kind 2 has none left.
    c->board.pieces[5].active = false;
    // A second kind 1 piece at (250, 380), nearer the king than piece 4; it is the one expected to
    // fly.
    Piece near = c->board.pieces[4];
    near.id = c->board.nextPieceId++;
    near.x = 250.0f;
    near.y = 380.0f;
    c->board.pieces.push_back (near);

    c->magnet.magnetCharge = 5;   // more charges than open slots
    const int scoreBefore = c->play.score;
    c->releaseMagnet();
    // Only the three open slots are pulled even though there are five charges.
    ASSERT_EQ (c->magnet.pulledSlots, (std::vector<int32_t> { 3, 4, 5 }));
    ASSERT_EQ (c->magnet.pullItems.size(), 3u);
    EXPECT_FLOAT_EQ (c->magnet.pullItems[1].x, 250.0f);
    EXPECT_FALSE (c->board.pieces[6].active);
    EXPECT_TRUE (c->board.pieces[4].active);
    // Kind 2 has no piece, so its item starts at the bottom entry point for 3 items, at y 428.
    EXPECT_FLOAT_EQ (c->magnet.pullItems[2].x, magnetrules::bottomEntryX (3));
    EXPECT_FLOAT_EQ (c->magnet.pullItems[2].y, 428.0f);
    EXPECT_TRUE (c->magnet.pullItems[1].fromPiece);
    EXPECT_FALSE (c->magnet.pullItems[2].fromPiece);   // no piece of its kind: drawn as dots
    EXPECT_TRUE (c->board.king.magnetised);
    // The king's size value drops from 30 to 27, one for each pulled slot.
    EXPECT_FLOAT_EQ (c->board.king.sizeValue, 27.0f);
    EXPECT_FLOAT_EQ (c->rules.pullTimer, 0.5f);
    EXPECT_FALSE (c->magnet.maxMagnetPending);

    // A second release while the pull runs does nothing.
    c->magnet.magnetCharge = 2;
    c->releaseMagnet();
    EXPECT_EQ (c->magnet.pulledSlots.size(), 3u);

    // Steps the pull for at most 40 frames, which is enough for the 0.5 s timer to run out.
    for (int i = 0; i < 40 && c->rules.pullTimer > 0.0f; ++i)
        c->updateMagnetPull (1.0f / 60.0f);
    for (int s = 3; s < 6; ++s)
        EXPECT_TRUE (c->board.orderSlots[(size_t) s].done) << s;
    EXPECT_EQ (c->play.score, scoreBefore + 120);
    EXPECT_EQ (c->magnet.pullBonus, 120);
    EXPECT_EQ (c->magnet.magnetItemsTotal, 3);
    EXPECT_TRUE (c->magnet.ordersByMagnet);
    EXPECT_EQ (c->board.orderCursor, 6);
    // The magnet-clear banner follows, 400 per item to be paid 1.8 s in.
    EXPECT_FLOAT_EQ (c->rules.cutInTimer, 3.0f);
    EXPECT_FALSE (c->rules.cutInActive);
    // 3 items x 400 = 1200.
    EXPECT_EQ (c->rules.magnetClearBonus, 1200);
    EXPECT_FALSE (c->rules.magnetClearBonusPaid);
    EXPECT_TRUE (c->magnet.pullItems.empty());
}

TEST_F (StageEnd, ServingTheKingsWholeSizePaysMaxMagnet)
{
    makeConsole (true, 20, 6, 3);
    // Three items exactly use up the king's size value of 3, which triggers the max magnet bonus
    // of 1000 shown as a popup.
    setKing (3, 3.0f);
    c->magnet.magnetCharge = 3;
    c->releaseMagnet();
    EXPECT_TRUE (c->magnet.maxMagnetShown);
    for (int i = 0; i < 60 && c->rules.pullTimer > 0.0f; ++i)
        c->updateMagnetPull (1.0f / 60.0f);
    EXPECT_EQ (c->magnet.pullBonus, 120 + 1000);
    bool popup = false;
    for (const auto& e : c->rules.effects)
        popup = popup || e.text == "MAX MAGNET! +1000";
    EXPECT_TRUE (popup);
}

TEST_F (StageEnd, AFullSizeKingServingEveryOrderStartsTheCutInLaterRepeatsStartLate)
{
    for (int round = 0; round < 2; ++round)
    {
        if (round == 0)
            makeConsole (true, 20, 6, 3);
        else
        {
            // The second round reopens slots 3 to 5, reactivates their pieces and clears the
            // cut-in, so the same release runs again with the cut-in already seen.
            for (int s = 3; s < 6; ++s)
                c->board.orderSlots[(size_t) s] = { s % 3, false, -1.0f, false };
            for (int p = 3; p < 6; ++p)
                c->board.pieces[(size_t) p].active = true;
            c->board.orderCursor = 3;
            c->rules.cutInTimer = 0.0f;
            c->rules.cutInActive = false;
        }
        setKing (40, 256.0f);
        c->magnet.magnetCharge = 3;
        c->releaseMagnet();
        EXPECT_TRUE (c->magnet.maxMagnetPending) << round;
        for (int i = 0; i < 60 && c->rules.pullTimer > 0.0f; ++i)
            c->updateMagnetPull (1.0f / 60.0f);
        EXPECT_TRUE (c->rules.cutInActive) << round;
        EXPECT_FLOAT_EQ (c->rules.cutInLength, 11.0f);
        // The first cut-in starts at its full 11 s; the repeat starts at 6.7 s.
        EXPECT_FLOAT_EQ (c->rules.cutInTimer, round == 0 ? 11.0f : 6.7f) << round;
        EXPECT_EQ (c->rules.cutInSeenBefore, round == 1);
        EXPECT_EQ (c->magnet.pullBonus, 120 + 1000) << round;
        // With the cut-in running, no MAX MAGNET popup is added.
        EXPECT_TRUE (c->rules.effects.empty());
    }
    // The title clears the memory of it.
    c->returnToTitle();
    EXPECT_FALSE (c->rules.cutInSeen);
}

TEST_F (StageEnd, PullTicksRescueCountsOnlyInOrdinaryPlay)
{
    for (int replay = 0; replay < 2; ++replay)
    {
        // One open slot; a completed pull adds one rescue outside replay mode and none in a
        // replay.
        makeConsole (false, 20, 3, 1);
        c->play.replayMode = replay == 1;
        setKing (10, 10.0f);
        const auto before = c->records.rescued[2];
        c->magnet.magnetCharge = 1;
        c->releaseMagnet();
        for (int i = 0; i < 60 && c->rules.pullTimer > 0.0f; ++i)
            c->updateMagnetPull (1.0f / 60.0f);
        EXPECT_EQ (c->records.rescued[2], before + (replay == 0 ? 1 : 0)) << replay;
    }
}

TEST_F (StageEnd, ChargingCountsSlowlyThenRampsAfterTenSeconds)
{
    // Forty open orders, so the king's size value of 30, not the slots, limits the charge.
    makeConsole (true, 20, 40, 40);
    setKing (30, 30.0f);
    ASSERT_TRUE (c->magnetChargeAllowed());
    c->startMagnetCharge();
    EXPECT_TRUE (c->shell.magnetCharging);
    // 0.14 s on the step timer at the start: the first charge comes after 0.02 s.
    c->magnetChargeStep (0.03f);
    EXPECT_EQ (c->magnet.magnetCharge, 1);
    // After the first charge, 16 more steps of 0.01 s give nothing; the 17th gives the second
    // charge.
    for (int i = 0; i < 16; ++i)
        c->magnetChargeStep (0.01f);
    EXPECT_EQ (c->magnet.magnetCharge, 1);
    c->magnetChargeStep (0.01f);
    EXPECT_EQ (c->magnet.magnetCharge, 2);

    // 9.99 s plus one 0.01 s step reaches 10 s of holding, which switches to the ramp with a step
    // of 1.
    c->magnet.magnetHoldTime = 9.99f;
    c->magnet.magnetCharge = 6;
    c->magnetChargeStep (0.01f);
    EXPECT_TRUE (c->magnet.magnetRamp);
    EXPECT_EQ (c->magnet.magnetRampStep, 1);
    EXPECT_EQ (c->magnet.magnetCharge, 7);
    EXPECT_EQ (c->magnet.magnetGain, 1);
    // One long step would overshoot, but the charge stops at the capacity.
    c->magnetChargeStep (1.0f);
    EXPECT_EQ (c->magnet.magnetCharge, 30);   // capped at the king's size value
    EXPECT_EQ (c->magnetCapacity(), 30);

    // Finishing releases the charge: 30 slots are pulled and the charge goes back to 0.
    c->finishMagnetCharge();
    EXPECT_FALSE (c->shell.magnetCharging);
    EXPECT_EQ (c->magnet.magnetCharge, 0);
    EXPECT_EQ (c->magnet.pulledSlots.size(), 30u);
    EXPECT_FALSE (c->magnetChargeAllowed());   // magnetised and pulling
}

TEST_F (StageEnd, TwoConsolesOverOneFolderKeepBothPlayersProgress)
{
    // Two plug-in instances each run a console over the same files; whichever closes last
    // must not take back what the other saved.
    for (const bool aClosesFirst : { true, false })
    {
        SCOPED_TRACE (aClosesFirst ? "A closes first" : "B closes first");
        folder.deleteRecursively();
        ASSERT_TRUE (folder.createDirectory());
        // Seeds a hi-score of 1000 on disk before either console loads its records.
        ASSERT_TRUE (folder.getChildFile ("pulen_hiscore.txt").replaceWithText ("1000"));

        makeConsole (false, 5);
        auto a = std::move (c);
        makeConsole (false, 6);
        auto b = std::move (c);
        ASSERT_EQ (a->records.hiScore, 1000);
        ASSERT_EQ (b->records.hiScore, 1000);

        // A clears stage 5 with 5000 points and runs its results, which save the hi-score.
        c = std::move (a);
        // The rescue counts are marked dirty, so each console has unsaved rescues at close.
        c->records.rescued[0] += 7;
        c->records.rescueDirty = true;
        c->play.score = 5000;
        c->rules.stagePoints = 3000;
        c->story.addSeen ("map_page2");
        c->stageCleared();
        runUntilPhase (7, 3.0f);
        for (int i = 0; i < 60 * 30 && ! c->isResultsTallyDone(); ++i)
            c->update (1.0f / 60.0f);
        ASSERT_TRUE (c->isResultsTallyDone());
        const int scoreA = c->records.hiScore;
        const int starsA = c->records.stageStars[4];
        ASSERT_GE (scoreA, 5000);
        ASSERT_GE (starsA, 1);
        a = std::move (c);

        // B, which still holds the old hi-score, clears stage 6 more slowly.
        c = std::move (b);
        c->records.rescued[3] += 4;
        c->records.rescueDirty = true;
        c->rules.timeAttackClock = 30.0f;
        c->story.addSeen ("practice_opened");
        c->stageCleared();
        const int starsB = c->records.stageStars[5];
        ASSERT_GE (starsB, 1);
        b = std::move (c);

        // Both close orders run, so neither console may write over what the other saved.
        if (aClosesFirst)
        {
            a.reset();
            b.reset();
        }
        else
        {
            b.reset();
            a.reset();
        }

        GameRecords onDisk;
        loadHiScore (onDisk);
        loadStars (onDisk, 9, true);
        loadBestTimes (onDisk);
        loadRescueCounts (onDisk);
        EXPECT_EQ (onDisk.hiScore, scoreA);
        EXPECT_EQ (onDisk.stageStars[4], starsA);
        EXPECT_EQ (onDisk.stageStars[5], starsB);
        // 15.004 s gives 1500 and 30.0 s gives 3000 centiseconds.
        EXPECT_EQ (onDisk.bestTimes[4], 1500);
        EXPECT_EQ (onDisk.bestTimes[5], 3000);
        EXPECT_EQ (onDisk.rescued[0], 7);
        EXPECT_EQ (onDisk.rescued[3], 4);
        const auto story = loadStoryProgress();
        EXPECT_TRUE (story.hasSeen ("map_page2"));
        EXPECT_TRUE (story.hasSeen ("practice_opened"));
        EXPECT_EQ (story.continueStage, 7);   // B's clear was the later one
    }
}
