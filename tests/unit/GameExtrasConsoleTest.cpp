// The console's ranking screen (opening, name entry, presses, keys, the host hooks), time
// attack (deals, records, result panel, leaving) and the MEMORIES album (list, replay, paging,
// back), driven through the console's own entry points on a manual clock.

#include "game/engine/PuLeNOverlay.h"
#include "game/records/RankFile.h"
#include "game/records/TimeAttack.h"
#include "support/ConsoleFixtures.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace vorna;

namespace
{
class ExtrasConsole : public vorna::test::ExtrasScreenTest
{
protected:
    void SetUp() override
    {
        ExtrasScreenTest::SetUp();
        // Taps on the title act at once. passGuard later moves the manual clock 1000 ms past the
        // waits that remain.
        c->titleInputGuardMs = 0.0;
    }

    // Down and up at the same point, since several screens act only on a release over the pressed
    // control.
    void tap (float x, float y)
    {
        c->pointerDown (x, y);
        c->pointerUp (x, y);
    }
    void typeKey (int code, juce::juce_wchar character = 0) { c->keyPressed (juce::KeyPress (code, 0, character)); }
    // The letter is passed both as the key code and as the typed character.
    void typeLetter (char letter) { typeKey (letter, (juce::juce_wchar) letter); }
    /** Stars on stages 1 to 10 open the ranking; the trophy then sits at y 328. */
    void openRankingFromTitle()
    {
        // Stars on the first ten stages make the ranking available.
        for (int i = 0; i < 10; ++i)
            c->records.stageStars[(size_t) i] = 1;
        ASSERT_TRUE (c->isRankingAvailable());
        ASSERT_EQ (c->rankingButtonRect(), juce::Rectangle<int> (146, 328, 28, 26));
        tap (140.0f, 326.0f);   // the widened box reaches 12 px left and 4 px up
        ASSERT_TRUE (c->screens.rankingOpen);
    }
    void passGuard() { clock.advance (1000.0); }

    vorna::test::ScopedGameSettingsFolder settings { "extras" };
    vorna::test::ManualClock clock;
};

// Records every hook call and keeps each completion, so the test decides when a request finishes
// and with what. attach replaces the console's hooks with lambdas that capture this log, so the
// log has to outlive those calls.
struct HookLog
{
    std::vector<std::function<void (int)>> connects;
    std::vector<std::tuple<int, int64_t, int64_t>> submits;
    std::vector<std::pair<int, int>> fetches;
    std::vector<std::function<void (const WrBoard&)>> fetchDone;

    void attach (PuLeNOverlay& c)
    {
        c.onRankingConnect = [this] (bool, std::function<void (int)> done) { connects.push_back (std::move (done)); };
        c.onRankingSubmit = [this] (int mode, int64_t value, int64_t tag) { submits.emplace_back (mode, value, tag); };
        c.onRankingFetch = [this] (int mode, int count, std::function<void (const WrBoard&)> done) {
            fetches.emplace_back (mode, count);
            fetchDone.push_back (std::move (done));
        };
    }
};

struct StageDeal
{
    int stage = 0;
    std::vector<int> orders;
    std::vector<std::tuple<int, int, int>> pieces;   // type, and the column and row it first appeared on (-1: never)
    // The defaulted equality compares whole deals in the run comparison below.
    bool operator== (const StageDeal&) const = default;
};

/** Plays the stage's opening (the order presentation and the pieces' appearance) with frame
    steps taken in turn from `steps`, recording the cell where each piece first appears. */
StageDeal playOpening (PuLeNOverlay& c, const std::vector<float>& steps)
{
    StageDeal d;
    d.stage = c.play.stage;
    d.orders = c.play.orderKinds;
    for (const auto& p : c.board.pieces)
        d.pieces.emplace_back (p.type, -1, -1);
    size_t step = 0;
    // phase 2 and 3 make up the opening. The 2000-frame cap turns a stuck opening into a failed
    // phase check instead of a hang.
    for (int frame = 0; frame < 2000 && (c.play.phase == 2 || c.play.phase == 3); ++frame)
    {
        // Steps are taken in turn, wrapping around the list.
        c.update (steps[step++ % steps.size()]);
        for (size_t i = 0; i < c.board.pieces.size(); ++i)
        {
            const auto& p = c.board.pieces[i];
            // Only the first cell a piece is seen on counts; later moves are ignored.
            if (p.visible && std::get<1> (d.pieces[i]) < 0)
                d.pieces[i] = { p.type, p.col, p.row };
        }
    }
    EXPECT_EQ (c.play.phase, 4) << "stage " << d.stage;
    return d;
}

/** Stage by stage: the same orders, and every piece first seen on the same cell. */
void expectSameDeals (const std::vector<StageDeal>& run, const std::vector<StageDeal>& reference, const char* steps)
{
    ASSERT_EQ (run.size(), reference.size()) << steps;
    for (size_t s = 0; s < run.size(); ++s)
    {
        EXPECT_EQ (run[s].stage, reference[s].stage) << steps;
        EXPECT_EQ (run[s].orders, reference[s].orders) << steps << ", stage " << reference[s].stage;
        ASSERT_EQ (run[s].pieces.size(), reference[s].pieces.size());
        // Mismatched pieces are counted, so a failure reports how many pieces moved rather than
        // the first difference only.
        int moved = 0;
        for (size_t i = 0; i < run[s].pieces.size(); ++i)
            moved += run[s].pieces[i] != reference[s].pieces[i] ? 1 : 0;
        EXPECT_EQ (moved, 0) << steps << ": pieces on other cells at stage " << reference[s].stage << " of "
                             << run[s].pieces.size();
    }
}

/** Frame steps as real frames come: steady, alternating 16 and 17 ms, and jittering 10..24 ms. */
std::vector<float> steadySteps() { return { 0.016f }; }
std::vector<float> alternatingSteps() { return { 0.016f, 0.017f }; }
std::vector<float> jitteringSteps()
{
    std::vector<float> steps;
    // A seeded generator gives the same sequence on every run. 0.010 + 0.014 * [0, 1) spans 10 to
    // 24 ms.
    juce::Random jitter (0x71773E);
    for (int i = 0; i < 97; ++i)
        steps.push_back (0.010f + 0.014f * jitter.nextFloat());
    return steps;
}
} // namespace

//==============================================================================
TEST_F (ExtrasConsole, OpeningWithoutANameAsksForOneAndKeysTypeIt)
{
    openRankingFromTitle();
    EXPECT_TRUE (c->rankingScreen.nameEntryOpen);
    EXPECT_TRUE (c->ranking.rankingOpened);
    EXPECT_EQ (c->ranking.rankingState, -1);   // no hooks: offline, nothing connects

    // Return with nothing typed is refused with the shake.
    typeKey (juce::KeyPress::returnKey);
    EXPECT_TRUE (c->rankingScreen.nameEntryOpen);
    // An empty name gets a 0.4 shake, and half a second later it has run out to 0.
    EXPECT_FLOAT_EQ (c->rankingScreen.nameShake, 0.4f);
    c->updateRankingScreen (0.5f);
    EXPECT_FLOAT_EQ (c->rankingScreen.nameShake, 0.0f);

    // Letters are upper-cased, digits have no key.
    typeLetter ('a');
    typeLetter ('b');
    typeLetter ('1');
    EXPECT_EQ (c->rankingScreen.nameEntryText, "AB");
    typeLetter ('C');
    typeLetter ('d');   // a fourth letter is refused
    EXPECT_EQ (c->rankingScreen.nameEntryText, "ABC");
    // The fourth letter is refused with the same shake.
    EXPECT_GT (c->rankingScreen.nameShake, 0.0f);
    typeKey (juce::KeyPress::backspaceKey);
    EXPECT_EQ (c->rankingScreen.nameEntryText, "AB");

    typeKey (juce::KeyPress::returnKey);
    EXPECT_FALSE (c->rankingScreen.nameEntryOpen);
    EXPECT_EQ (c->ranking.playerName, "AB");
    // Confirming a name restarts the list's reveal from 0.
    EXPECT_FLOAT_EQ (c->rankingScreen.rankingRevealTime, 0.0f);
}

TEST_F (ExtrasConsole, NameKeyboardActsOnReleaseOverThePressedKey)
{
    openRankingFromTitle();
    ASSERT_TRUE (c->rankingScreen.nameEntryOpen);
    tap (25.0f, 230.0f);   // A
    tap (70.0f, 230.0f);   // B
    // The pressed key is dropped when the release lands on another key: nothing is typed and
    // nameKeyPressed goes back to -1.
    c->pointerDown (110.0f, 230.0f);   // C, released on another key
    c->pointerUp (150.0f, 230.0f);
    EXPECT_EQ (c->rankingScreen.nameEntryText, "AB");
    EXPECT_EQ (c->rankingScreen.nameKeyPressed, -1);
    tap (230.0f, 360.0f);   // DEL
    EXPECT_EQ (c->rankingScreen.nameEntryText, "A");
    tap (270.0f, 360.0f);   // END
    EXPECT_EQ (c->ranking.playerName, "A");
    EXPECT_FALSE (c->rankingScreen.nameEntryOpen);

    // The own row reopens the entry once revealed; back closes the screen.
    c->updateRankingScreen (1.0f);
    const int r = c->ownRankingRowY();
    ASSERT_GE (r, 0);
    tap (100.0f, (float) r + 10.0f);
    EXPECT_TRUE (c->rankingScreen.nameEntryOpen);
    tap (60.0f, 440.0f);   // the entry's back
    EXPECT_FALSE (c->rankingScreen.nameEntryOpen);
    // A second back, with no entry open, closes the ranking screen itself.
    tap (60.0f, 440.0f);
    EXPECT_FALSE (c->screens.rankingOpen);
}

TEST_F (ExtrasConsole, TabsByPressAndArrowKeysAndReturnStartsARunOnlyOnTheTimeAttackTab)
{
    c->ranking.playerName = "KAI";
    openRankingFromTitle();
    ASSERT_FALSE (c->rankingScreen.nameEntryOpen);
    c->rankingScreen.rankingMode = 0;
    // On tab 0, Return starts nothing.
    typeKey (juce::KeyPress::returnKey);
    EXPECT_FALSE (c->play.timeAttack);

    c->updateRankingScreen (1.0f);
    // Pressing the second tab switches to mode 1 and restarts the reveal.
    tap (200.0f, 40.0f);
    EXPECT_EQ (c->rankingScreen.rankingMode, 1);
    EXPECT_FLOAT_EQ (c->rankingScreen.rankingRevealTime, 0.0f);
    typeKey (juce::KeyPress::leftKey);
    EXPECT_EQ (c->rankingScreen.rankingMode, 0);
    typeKey (juce::KeyPress::rightKey);
    EXPECT_EQ (c->rankingScreen.rankingMode, 1);

    // A press on the start button released elsewhere does nothing.
    c->pointerDown (250.0f, 440.0f);
    c->pointerUp (150.0f, 440.0f);
    EXPECT_FALSE (c->play.timeAttack);

    // On the time attack tab, Return closes the ranking and starts a run at stage 1, in the
    // opening phase 2.
    typeKey (juce::KeyPress::returnKey);
    EXPECT_TRUE (c->play.timeAttack);
    EXPECT_FALSE (c->screens.rankingOpen);
    EXPECT_EQ (c->play.stage, 1);
    EXPECT_EQ (c->play.phase, 2);
}

TEST_F (ExtrasConsole, HooksConnectSubmitAndFetchAndDropStaleCompletions)
{
    HookLog log;
    log.attach (*c);
    // Hooks are used only when the console isn't silent.
    c->silent = false;
    c->ranking.playerName = "KAI";
    c->records.hiScore = 5000;
    c->ranking.bestTimeAttack = 9000;

    c->openRankingScreen();
    ASSERT_EQ (log.connects.size(), 1u);
    // State 1 means connecting, and a second connect while in it sends nothing.
    EXPECT_EQ (c->ranking.rankingState, 1);
    EXPECT_TRUE (c->isRankingBusy());
    c->connectRanking();   // still connecting: no second request
    EXPECT_EQ (log.connects.size(), 1u);

    // A completion with 0 sets state 0. The console then submits the hi score as mode 0 and the
    // best time as mode 1, both with the player tag, and fetches 50 rows of each board.
    log.connects[0] (0);
    EXPECT_EQ (c->ranking.rankingState, 0);
    const auto tag = c->packPlayerTag();
    ASSERT_EQ (log.submits.size(), 2u);
    EXPECT_EQ (log.submits[0], std::make_tuple (0, (int64_t) 5000, tag));
    EXPECT_EQ (log.submits[1], std::make_tuple (1, (int64_t) 9000, tag));
    ASSERT_EQ (log.fetches.size(), 2u);
    EXPECT_EQ (log.fetches[0], std::make_pair (0, 50));
    EXPECT_EQ (log.fetches[1], std::make_pair (1, 50));
    EXPECT_TRUE (c->isRankingBusy());

    WrBoard board;
    board.ok = true;
    board.total = 300;
    for (uint32_t i = 1; i <= 60; ++i)
        board.entries.push_back ({ i, (int64_t) (100000 - 1000 * i), ((int64_t) 1 << 56) | 1 });
    board.hasOwn = true;
    board.own = { 94, 7000, tag };
    log.fetchDone[0] (board);
    EXPECT_FALSE (c->ranking.boardBusy[0]);
    // The service's own entry, 7000, beats the local 5000, so the local hi score is raised.
    EXPECT_EQ (c->records.hiScore, 7000);   // the service knew a higher score
    EXPECT_TRUE (c->isBoardFetched (0));
    EXPECT_EQ (c->ranking.boards[0].boardEntries.size(), 50u);
    EXPECT_EQ (c->ranking.boards[0].boardListed, 51);
    EXPECT_EQ (c->ranking.boards[0].boardTotal, 300);

    // A second fetch makes the first one's remaining completion stale.
    c->fetchBoards();
    ASSERT_EQ (log.fetchDone.size(), 4u);
    WrBoard other;
    other.ok = true;
    other.entries.push_back ({ 1, 5000, 0 });
    log.fetchDone[1] (other);
    EXPECT_TRUE (c->ranking.boardBusy[1]);
    EXPECT_FALSE (c->ranking.boards[1].boardFetched);
    WrBoard failed;   // ok false only clears the busy flag
    log.fetchDone[3] (failed);
    EXPECT_FALSE (c->ranking.boardBusy[1]);
    EXPECT_FALSE (c->ranking.boards[1].boardFetched);

    // The rank file holds the fetched board.
    WorldRankingState read;
    // loadRankFile reads the fetched board back from the saved rank file.
    loadRankFile (read);
    EXPECT_TRUE (read.boards[0].boardFetched);
    EXPECT_EQ (read.boards[0].boardEntries.size(), 50u);

    // A completion that arrives after the console has gone does nothing.
    auto late = log.fetchDone[2];
    c.reset();
    late (board);
}

TEST_F (ExtrasConsole, AFailedConnectIsTriedAgainAtTheNextOpening)
{
    HookLog log;
    log.attach (*c);
    c->silent = false;
    c->ranking.playerName = "KAI";
    c->openRankingScreen();
    ASSERT_EQ (log.connects.size(), 1u);
    // A non-zero result sets state 2 and fetches nothing. The next opening connects again and goes
    // back to state 1.
    log.connects[0] (7);
    EXPECT_EQ (c->ranking.rankingState, 2);
    EXPECT_TRUE (log.fetches.empty());
    c->closeRankingScreen();
    c->openRankingScreen();
    EXPECT_EQ (log.connects.size(), 2u);
    EXPECT_EQ (c->ranking.rankingState, 1);
}

TEST_F (ExtrasConsole, WithoutHooksOrSilentNothingIsSent)
{
    HookLog log;
    log.attach (*c);   // hooks set, but the console stays silent
    c->ranking.playerName = "KAI";
    c->records.hiScore = 5000;
    c->openRankingScreen();
    c->connectRanking();
    c->fetchBoards();
    c->submitScores();
    EXPECT_TRUE (log.connects.empty());
    EXPECT_TRUE (log.submits.empty());
    EXPECT_TRUE (log.fetches.empty());
    // Nothing is in flight, so the console isn't busy.
    EXPECT_FALSE (c->isRankingBusy());
}

//==============================================================================
TEST_F (ExtrasConsole, TenStagesDealTheSameOnEveryRunAndAfterARetry)
{
    // Each run plays every stage's opening with its own frame steps: the pieces must come in on
    // the same cells whatever the frame timing.
    auto run = [this] (const std::vector<float>& steps, int retryAtStage) {
        std::vector<StageDeal> deals;
        auto clearStage = [this] (int n) {
            // Stage n takes 10 + 0.25 n seconds. Over ten stages that is 100 + 0.25 * 55 = 113.75
            // s, which is stored as 11375.
            c->rules.timeAttackClock = 10.0f + 0.25f * (float) n;
            // The clear's timeline hands over after 1 s of phase 5.
            c->enterPhase (5);
            // Two 0.6 s steps pass the 1 s hand-over.
            c->update (0.6f);
            c->update (0.6f);
        };
        c->startTimeAttack();
        for (int n = 1; n <= timeattack::stagesPerRun; ++n)
        {
            EXPECT_EQ (c->play.phase, 2);
            deals.push_back (playOpening (*c, steps));
            if (n == retryAtStage)
            {
                // Stages 1 to n are played again, but only those before n are cleared here, since
                // the outer loop's clearStage (n) clears stage n.
                c->startTimeAttack();   // the pause menu's retry: from stage 1 again
                deals.clear();
                for (int m = 1; m <= n; ++m)
                {
                    deals.push_back (playOpening (*c, steps));
                    if (m < n)
                        clearStage (m);
                }
            }
            clearStage (n);
        }
        return deals;
    };
    const auto first = run (steadySteps(), 0);
    ASSERT_EQ (first.size(), 10u);
    EXPECT_TRUE (c->timeAttackResult.panelShown);
    EXPECT_TRUE (c->timeAttackResult.cleared);
    EXPECT_EQ (c->timeAttackResult.stageReached, 10);
    EXPECT_NEAR (c->timeAttackResult.resultTime, 100.0f + 0.25f * 55.0f, 1.0e-3f);
    // Once stage 10 is cleared, the panel is shown, the run ends, and the console is back at the
    // title on the time attack tab.
    EXPECT_EQ (c->play.phase, 0);
    EXPECT_FALSE (c->play.timeAttack);
    EXPECT_EQ (c->rankingScreen.rankingMode, 1);
    const auto best = c->ranking.bestTimeAttack;
    EXPECT_EQ (best, 11375);

    for (int i = 0; i < 10; ++i)
        EXPECT_EQ (first[(size_t) i].stage, i + 1);
    EXPECT_NE (first[0].orders, first[1].orders);
    // Stage 10 brings in at least its first 28 pieces during the opening.
    const auto& last = first.back().pieces;
    EXPECT_GE (std::count_if (last.begin(), last.end(), [] (const auto& p) { return std::get<1> (p) >= 0; }), 28);

    // The best is reset so the retry run can record again. Its equal total gives the same best.
    // The third run leaves the best in place, and its equal time is no record.
    c->ranking.bestTimeAttack = 0;
    expectSameDeals (run (jitteringSteps(), 4), first, "jittering steps, a retry at stage 4");
    EXPECT_EQ (c->ranking.bestTimeAttack, best);
    expectSameDeals (run (alternatingSteps(), 0), first, "16 and 17 ms steps");
}

TEST_F (ExtrasConsole, ATimeUpInStageFourShowsThePanelWithoutARecord)
{
    c->startTimeAttack();
    for (int n = 1; n < 4; ++n)
        c->advanceTimeAttack();
    ASSERT_EQ (c->play.stage, 4);
    c->enterPhase (6);
    // Phase 6 is the time-up; two 0.8 s steps carry it through to the panel.
    c->update (0.8f);
    c->update (0.8f);
    const auto& r = c->timeAttackResult;
    EXPECT_TRUE (r.panelShown);
    EXPECT_FALSE (r.cleared);
    EXPECT_EQ (r.stageReached, 4);
    EXPECT_FALSE (r.newRecord);
    EXPECT_EQ (r.resultRank, 0);
    EXPECT_FALSE (r.rankFromBoard);
    EXPECT_EQ (c->ranking.bestTimeAttack, 0);
    EXPECT_TRUE (c->screens.rankingOpen);
    // A time-up records nothing, gives rank 0, opens the ranking, and resets the stage to 1.
    EXPECT_EQ (c->play.stage, 1);
}

TEST_F (ExtrasConsole, ARecordNeedsAStrictlySmallerTimeAndIsSavedOffline)
{
    c->silent = false;
    c->ranking.playerName = "KAI";
    c->ranking.bestTimeAttack = 8000;
    auto finish = [this] (float seconds) {
        c->startTimeAttack();
        c->play.stage = 10;
        c->timeAttackRun.timeAttackTotal = seconds;
        c->endTimeAttack (true);
        return c->timeAttackResult;
    };
    // 80 s is 8000 hundredths, equal to the best, so it isn't a record.
    auto r = finish (80.0f);
    EXPECT_FALSE (r.newRecord);
    EXPECT_EQ (c->ranking.bestTimeAttack, 8000);
    EXPECT_EQ (r.resultRank, 4);   // offline, after 6000, 7000 and the rival's equal 8000

    // 79.99 s becomes 7999, which is strictly smaller, so it is a record and is written to the
    // rank file.
    r = finish (79.99f);
    EXPECT_TRUE (r.newRecord);
    EXPECT_EQ (c->ranking.bestTimeAttack, 7999);
    EXPECT_EQ (r.resultRank, 3);   // ahead of the rival at 8000
    EXPECT_FALSE (r.rankFromBoard);
    WorldRankingState read;
    loadRankFile (read);
    EXPECT_EQ (read.bestTimeAttack, 7999);
    EXPECT_TRUE (read.rankingOpened);
}

TEST_F (ExtrasConsole, ClosingTheResultPanelWithoutANameOpensTheNameEntry)
{
    for (const bool byEscape : { false, true })
    {
        SCOPED_TRACE (byEscape ? "escape" : "back");
        // Clearing the ranking state empties the player name, so both passes start unnamed.
        c->ranking = {};
        c->startTimeAttack();
        c->play.stage = 10;
        c->timeAttackRun.timeAttackTotal = 70.0f;
        c->endTimeAttack (true);
        passGuard();
        ASSERT_TRUE (c->timeAttackResult.panelShown);
        if (byEscape)
            typeKey (juce::KeyPress::escapeKey);
        else
            tap (60.0f, 440.0f);
        EXPECT_FALSE (c->timeAttackResult.panelShown);
        EXPECT_TRUE (c->screens.rankingOpen);
        EXPECT_TRUE (c->rankingScreen.nameEntryOpen);
    }
}

TEST_F (ExtrasConsole, ThePanelsRetryWaitsForItsClock)
{
    c->startTimeAttack();
    c->play.stage = 3;
    c->endTimeAttack (false);
    // The guard is passed, so only the panel's own retry clock still holds the press back.
    passGuard();
    tap (250.0f, 440.0f);   // too early
    EXPECT_FALSE (c->play.timeAttack);
    typeKey (juce::KeyPress::returnKey);
    EXPECT_FALSE (c->play.timeAttack);
    // 0.3 s of the panel's clock is enough for the retry to act.
    c->updateRankingScreen (0.3f);
    tap (250.0f, 440.0f);
    EXPECT_TRUE (c->play.timeAttack);
    EXPECT_EQ (c->play.stage, 1);
    EXPECT_FALSE (c->timeAttackResult.panelShown);
}

TEST_F (ExtrasConsole, LeavingARunFromThePauseMenuOpensTheTimeAttackBoard)
{
    c->startTimeAttack();
    c->advanceTimeAttack();
    c->rules.timeAttackClock = 4.0f;
    c->enterPhase (4);
    // Leaving mid-run ends the time attack and zeroes both the run total and the stage clock. It
    // then shows the board tab, with no result panel and no name entry.
    c->leaveStageFromPause();
    EXPECT_FALSE (c->play.timeAttack);
    EXPECT_EQ (c->play.phase, 0);
    EXPECT_TRUE (c->screens.rankingOpen);
    EXPECT_EQ (c->rankingScreen.rankingMode, 1);
    EXPECT_FALSE (c->timeAttackResult.panelShown);
    EXPECT_FALSE (c->rankingScreen.nameEntryOpen);
    EXPECT_FLOAT_EQ (c->timeAttackRun.timeAttackTotal, 0.0f);
    EXPECT_FLOAT_EQ (c->rules.timeAttackClock, 0.0f);
}

//==============================================================================
namespace
{
std::vector<SceneScript::Scene> albumScenes (int count)
{
    std::vector<SceneScript::Scene> list;
    for (int i = 0; i < count; ++i)
    {
        SceneScript::Scene s;
        s.id = "memory" + juce::String (i);
        s.name = "Memory " + juce::String (i);
        // Each scene gets a distinct id, name and stage, and one page.
        s.stage = 10 + i;
        s.pages.add ("A page.");
        list.push_back (s);
    }
    return list;
}
} // namespace

TEST_F (ExtrasConsole, AlbumListsOnlySeenScenesAndReplaysReturnToIt)
{
    c->scenes = albumScenes (8);
    // No scene has been seen yet, so there is nothing to replay.
    EXPECT_FALSE (c->hasReplayableScenes());
    for (int i = 0; i < 7; ++i)
        c->story.addSeen ("memory" + juce::String (i));   // memory7 stays locked
    ASSERT_TRUE (c->hasReplayableScenes());
    ASSERT_EQ (c->replayableScenes().size(), 7u);

    // Set to 1 beforehand to show that opening the album resets it to page 0.
    c->memories.memoriesPage = 1;
    c->openMemories();
    EXPECT_TRUE (c->screens.memoriesOpen);
    EXPECT_EQ (c->memories.memoriesPage, 0);

    // Page two holds one row; its second row is empty, so the locked scene never plays.
    tap (260.0f, 430.0f);
    EXPECT_EQ (c->memories.memoriesPage, 1);
    tap (100.0f, 130.0f);
    EXPECT_FALSE (c->screens.sceneActive);
    tap (260.0f, 430.0f);   // no page after the last
    EXPECT_EQ (c->memories.memoriesPage, 1);

    tap (100.0f, 70.0f);
    ASSERT_TRUE (c->screens.sceneActive);
    // The first row of page two is scenes index 6, memory6. A replay from the album returns
    // nothing to the game.
    EXPECT_EQ (c->scenePlayback.sceneIndex, 6);
    EXPECT_TRUE (c->scenePlayback.fromAlbum);
    EXPECT_TRUE (c->scenePlayback.replay);
    EXPECT_EQ (c->scenePlayback.returnMode, (int) ScenePlayback::returnNothing);

    c->finishScene();
    EXPECT_FALSE (c->screens.sceneActive);
    EXPECT_TRUE (c->screens.memoriesOpen);   // back to the album
    // Replaying doesn't unlock the locked scene.
    EXPECT_FALSE (c->story.hasSeen ("memory7"));

    // The left page button goes back to page 0.
    tap (140.0f, 430.0f);
    EXPECT_EQ (c->memories.memoriesPage, 0);
    c->pointerDown (60.0f, 440.0f);   // back, released elsewhere: stays
    c->pointerUp (200.0f, 200.0f);
    EXPECT_TRUE (c->screens.memoriesOpen);
    tap (60.0f, 440.0f);
    EXPECT_FALSE (c->screens.memoriesOpen);
}

TEST_F (ExtrasConsole, TitleMemoriesRowOpensTheAlbumOnItsFirstPage)
{
    c->scenes = albumScenes (8);
    for (int i = 0; i < 8; ++i)
        c->story.addSeen ("memory" + juce::String (i));
    c->memories.memoriesPage = 1;
    // With no progress to show, the memories row sits at y 300.
    EXPECT_EQ (c->memoriesRowY(), 300);   // no progress
    tap (160.0f, 300.0f);
    EXPECT_TRUE (c->screens.memoriesOpen);
    EXPECT_EQ (c->memories.memoriesPage, 0);
}

TEST (ExtrasHiScore, SavingWritesTheFileAndSubmitsOnlyWhenAskedReadyAndNamed)
{
    vorna::test::ScopedGameSettingsFolder settings { "hiscore" };
    PuLeNOverlay c;
    // The timer is stopped so the console only changes when the test calls it.
    c.stopTimer();
    HookLog hooks;
    hooks.attach (c);
    c.records.hiScore = 4321;

    struct Case
    {
        const char* name;
        bool submit;
        int rankingState;
        const char* player;
        size_t submitsAfter;
    };
    const Case cases[] = {
        { "without submission", false, 0, "ABC", 0 },
        { "not connected", true, -1, "ABC", 0 },
        { "connect failed", true, 2, "ABC", 0 },
        { "no player name", true, 0, "", 0 },
        { "ready and named", true, 0, "ABC", 1 },
    };
    // The file is written in every case. A submission goes out only when asked for, when the state
    // is 0 (connected), and when a player name is set.
    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.name);
        hooks.submits.clear();
        // The file is deleted first, so the check below sees only this case's write.
        ASSERT_TRUE (! hiScoreFilePath().existsAsFile() || hiScoreFilePath().deleteFile());
        c.ranking.rankingState = k.rankingState;
        c.ranking.playerName = k.player;
        c.saveHiScore (k.submit);
        EXPECT_EQ (hiScoreFilePath().loadFileAsString().trim(), "4321");
        ASSERT_EQ (hooks.submits.size(), k.submitsAfter);
        if (k.submitsAfter == 1)
        {
            EXPECT_EQ (std::get<0> (hooks.submits[0]), 0);
            EXPECT_EQ (std::get<1> (hooks.submits[0]), 4321);
        }
    }

    // The silent copy writes and sends nothing.
    PuLeNOverlay quiet (true);
    // Built with true, the console writes no file and sends nothing, even when connected and
    // named.
    quiet.stopTimer();
    hooks.attach (quiet);
    hooks.submits.clear();
    ASSERT_TRUE (hiScoreFilePath().deleteFile());
    quiet.records.hiScore = 99;
    quiet.ranking.rankingState = 0;
    quiet.ranking.playerName = "ABC";
    quiet.saveHiScore (true);
    EXPECT_FALSE (hiScoreFilePath().existsAsFile());
    EXPECT_TRUE (hooks.submits.empty());
}
