/*
 * Exercises the game rules of PuLeNOverlay without a window: pairing and delivering pieces against
 * order slots, group removal, king promotion and queueing, wandering driven by the board's
 * juce::Random, onis chasing pieces, spawning and stage phases. Most tests set fields of board,
 * play, rules or shell directly and then call one console method, so each rule is checked on its
 * own. The last two tests play a whole stage through update on a fixed 16 ms clock from a fixed
 * seed. They compare two runs by float bit patterns, so any change in draw order or arithmetic
 * shows up.
 */
#include "game/engine/PuLeNOverlay.h"
#include "plugin/Folders.h"
#include "support/ConsoleFixtures.h"
#include "support/TestSupport.h"

#include <cstring>
#include <gtest/gtest.h>

using namespace vorna;

namespace
{
class BoardConsole : public vorna::test::HeadlessConsoleTest
{
protected:
    // Builds a type 0 group whose members are 0 to members-1 and appends it straight to the board,
    // without any console logic running.
    void addGroup (int members, float x = 100.0f, float y = 250.0f)
    {
        PieceGroup g;
        g.type = 0;
        for (int i = 0; i < members; ++i)
            g.members.push_back (i);
        g.x = x;
        g.y = y;
        c->board.groups.push_back (g);
    }

    // Each fixture gets its own settings folder named board for the life of the test.
    vorna::test::ScopedGameSettingsFolder settings { "board" };
    const juce::File& folder = settings.folder;
};
} // namespace

TEST_F (BoardConsole, PairingTicksTheTwoLatestOpenOrdersOfItsType)
{
    // Slots 0, 2, 3 and 4 ask for type 7; slot 4 is already done.
    setOrders ({ 7, 1, 7, 7, 7 });
    c->board.orderSlots[4].done = true;
    put (0, 2, 2);
    put (2, 3, 2);
    c->board.heldPiece = 0;
    // With piece 0 held, pairing it with piece 2 ticks the two latest open type 7 slots, 3 and 2,
    // and leaves the cursor on slot 0, the first open one.
    c->pairPieces (0, 2);
    EXPECT_TRUE (c->board.orderSlots[3].done);
    EXPECT_TRUE (c->board.orderSlots[2].done);
    EXPECT_FALSE (c->board.orderSlots[0].done);
    EXPECT_EQ (c->board.orderCursor, 0);
    EXPECT_EQ (c->board.heldPiece, -1);
    // A pair scores 100 and forms a two-member group with hop speed 200; piece 0's cell is freed
    // and piece 2 is marked gone.
    EXPECT_EQ (c->play.score, 100);
    ASSERT_EQ (c->board.groups.size(), 1u);
    EXPECT_EQ (c->board.groups[0].members, (std::vector<int32_t> { 0, 2 }));
    EXPECT_FLOAT_EQ (c->board.groups[0].hopSpeed, 200.0f);
    EXPECT_EQ (c->board.cells[(size_t) board::index (2, 2)], 0);
    EXPECT_TRUE (c->board.pieces[2].gone);
    EXPECT_EQ (c->records.rescued[7], 0);   // the silent console counts no rescue

    // Only one open slot of its type left: that one is ticked.
    put (3, 4, 4);
    put (4, 5, 4);
    // Slot 0 is the last open type 7 slot; once it is ticked the cursor moves on to slot 1.
    c->pairPieces (3, 4);
    EXPECT_TRUE (c->board.orderSlots[0].done);
    EXPECT_EQ (c->board.orderCursor, 1);

    // None left: the pair still scores and makes a group, ticking nothing.
    put (0, 6, 6);
    put (2, 7, 6);
    c->pairPieces (0, 2);
    // A third pair finds no open type 7 slot yet still adds 100 and a third group.
    EXPECT_EQ (c->play.score, 300);
    EXPECT_EQ (c->board.groups.size(), 3u);
    EXPECT_FALSE (c->board.orderSlots[1].done);
}

TEST_F (BoardConsole, RemovingAGroupKeepsHeldAndPressedOnTheirGroups)
{
    struct Row { int held, pressed, removed, heldAfter, pressedAfter; bool pending; };
    // Each row gives the held and pressed group indices before and after removing one group, and
    // whether a press stays pending.
    const Row rows[] = {
        { 2, 3, 1, 1, 2, true },   // behind: both move down
        { 1, 0, 1, -1, 0, true },  // the held group itself: dropped
        { 0, 2, 2, 0, -1, false }, // the pressed group: dropped with its pending press
        { 7, 9, 0, -1, -1, false },// stale indices past the end are dropped, never used
    };
    for (const auto& r : rows)
    {
        c->board.groups.clear();
        for (int i = 0; i < 4; ++i)
            addGroup (2, 50.0f + 40.0f * (float) i);
        c->board.heldGroup = r.held;
        c->board.pressedGroup = r.pressed;
        c->board.pressPending = true;
        // Indices above the removed group shift down, an index equal to it or past the end becomes
        // -1, and the pending press is cleared only when the pressed group is dropped.
        c->removeGroup (r.removed);
        EXPECT_EQ (c->board.groups.size(), 3u);
        EXPECT_EQ (c->board.heldGroup, r.heldAfter) << r.removed;
        EXPECT_EQ (c->board.pressedGroup, r.pressedAfter) << r.removed;
        EXPECT_EQ (c->board.pressPending, r.pending) << r.removed;
    }
}

TEST_F (BoardConsole, GroupsGrowIntoKings)
{
    addGroup (3);
    // Three members are too few to promote.
    c->promoteKing();
    EXPECT_FALSE (c->board.king.active);

    c->board.groups[0].members.push_back (9);
    c->promoteKing();
    // A fourth member promotes the group: the king starts from the group's x of 100 and heads for
    // x 276, and the group leaves the list.
    EXPECT_TRUE (c->board.king.active);
    EXPECT_EQ (c->board.king.members, 4);
    EXPECT_TRUE (c->board.groups.empty());
    EXPECT_FLOAT_EQ (c->board.king.fromX, 100.0f);
    EXPECT_FLOAT_EQ (c->board.king.x, 276.0f);

    // An active king of 20 and a group of 17: the group waits.
    c->board.king.members = 20;
    c->board.king.animClock = -1.0f;
    addGroup (17);
    // A group smaller than the active king waits in the queue and gets a queued rectangle.
    c->checkKingChange (true);
    EXPECT_EQ (c->board.king.members, 20);
    ASSERT_EQ (c->board.kingQueue.size(), 1u);
    EXPECT_EQ (c->board.kingQueue[0].members, 17);
    EXPECT_EQ (c->board.queuedKingRects.size(), 1u);

    // An active king of 10 and a group of 18: while the magnet charges it waits...
    c->board.kingQueue.clear();
    c->board.king.members = 10;
    c->shell.magnetCharging = true;
    addGroup (18);
    // A larger group still waits while the magnet charges.
    c->checkKingChange (true);
    EXPECT_EQ (c->board.king.members, 10);
    EXPECT_EQ (c->board.kingQueue.size(), 1u);
    // ...with the magnet idle it displaces the king, who joins the row.
    c->board.kingQueue.clear();
    c->shell.magnetCharging = false;
    addGroup (18);
    // With the magnet idle the larger group becomes king and the old 10-member king is queued.
    c->checkKingChange (true);
    EXPECT_EQ (c->board.king.members, 18);
    ASSERT_EQ (c->board.kingQueue.size(), 1u);
    EXPECT_EQ (c->board.kingQueue[0].members, 10);

    // Equal sizes keep their arrival order.
    KingQueueEntry a, b;
    a.members = b.members = 5;
    a.fromX = 1.0f;
    b.fromX = 2.0f;
    c->board.kingQueue.clear();
    c->insertQueuedKing (a);
    // insertQueuedKing returns the new entry's index; with equal sizes b goes after a.
    const int i = c->insertQueuedKing (b);
    EXPECT_EQ (i, 1);
}

TEST_F (BoardConsole, CellsUnderAKingAreNotFree)
{
    c->board.king.active = true;
    c->board.king.members = 26;
    c->board.king.x = 268.0f;
    // A 26-member king uses a 160 px sprite; at x 268 it covers cell (8, 8) but not the corner.
    EXPECT_EQ (c->kingSpriteSize(), 160);
    EXPECT_FALSE (c->isCellFree (8, 8));
    EXPECT_TRUE (c->isCellFree (0, 0));
    EXPECT_EQ (c->magnetCapacity(), 0);
}

TEST_F (BoardConsole, WanderingDrawsAndTemperaments)
{
    setOrders ({ 5, 4, 0 });
    // A fixed seed makes every draw repeatable.
    c->board.rng.setSeed (77);
    put (0, 4, 4);
    auto& p = c->board.pieces[0];

    // Type 5 that last went down turns first (left or right, shuffled).
    p.lastDir = 0;
    c->wanderStep (p, 0.016f, 1.0f);
    ASSERT_TRUE (p.moving);
    EXPECT_TRUE (p.lastDir == 2 || p.lastDir == 3);
    // The target cell is claimed with the piece id as soon as the step starts.
    EXPECT_EQ (c->board.cells[(size_t) board::index (p.targetCol, p.targetRow)], p.id);

    // A step ends exactly on the target's centre, releasing the old cell.
    const int oldCol = p.col, oldRow = p.row;
    // A 5 s frame is long enough to finish the step.
    c->wanderStep (p, 5.0f, 1.0f);
    EXPECT_FALSE (p.moving);
    EXPECT_FLOAT_EQ (p.x, board::centreX (p.col));
    EXPECT_FLOAT_EQ (p.y, board::centreY (p.row));
    // 0 marks a free cell.
    EXPECT_EQ (c->board.cells[(size_t) board::index (oldCol, oldRow)], 0);

    // Fleeing from a point two cells to the left steps right at 2.4 times the speed, no draw.
    put (2, 2, 2);
    auto& f = c->board.pieces[2];
    f.fleeSteps = 2;
    f.fleeX = board::centreX (0);
    f.fleeY = board::centreY (2);
    juce::Random before = c->board.rng;
    c->wanderStep (f, 0.016f, 1.0f);
    EXPECT_EQ (f.lastDir, 3);
    EXPECT_FLOAT_EQ (f.moveSpeed, 2.4f);
    // The next draw of a copy taken before equals that of a copy taken after, so the flee used no
    // random numbers.
    EXPECT_EQ (before.nextInt(), juce::Random (c->board.rng).nextInt());

    // Hemmed in: the shuffle (and type 0's extra draw) is spent and it rests 0.15 s.
    c->board.cells.fill (999);
    c->board.cells[(size_t) board::index (6, 6)] = 0;
    auto& h = c->board.pieces[2];
    h.moving = false;
    h.fleeSteps = 0;
    h.type = 0;
    h.col = h.row = 6;
    h.idleTimer = 0.0f;
    c->board.cells[(size_t) board::index (6, 6)] = h.id;
    juce::Random expect = c->board.rng;
    // Expected draws: a shuffle of four directions (4, 3, 2), then type 0's extra float.
    expect.nextInt (4);
    expect.nextInt (3);
    expect.nextInt (2);
    expect.nextFloat();
    c->wanderStep (h, 0.016f, 1.0f);
    EXPECT_FALSE (h.moving);
    EXPECT_FLOAT_EQ (h.idleTimer, 0.15f);
    // Matching next draws show the console spent exactly those draws and no more.
    EXPECT_EQ (expect.nextInt(), juce::Random (c->board.rng).nextInt());
}

TEST_F (BoardConsole, TypeFourDashesThreeStepsWithoutRest)
{
    setOrders ({ 4 });
    c->board.rng.setSeed (5);
    put (0, 4, 4);
    auto& p = c->board.pieces[0];
    int steps = 0;
    for (int i = 0; i < 3; ++i)
    {
        // A zero-length frame starts a step; a 2 s frame finishes it.
        c->wanderStep (p, 0.0f, 1.0f);
        ASSERT_TRUE (p.moving) << i;
        ++steps;
        c->wanderStep (p, 2.0f, 1.0f);
        EXPECT_FALSE (p.moving);
        if (i < 2)
        {
            EXPECT_FLOAT_EQ (p.idleTimer, 0.0f) << i;
        }
    }
    EXPECT_EQ (p.dashCount, 0);
    // After the third dash the count resets and a rest between 1 and 2.4 s is drawn.
    EXPECT_GE (p.idleTimer, 1.0f);
    EXPECT_LE (p.idleTimer, 2.4f);
}

TEST_F (BoardConsole, DropOntoAFullBoardKeepsThePieceOff)
{
    setOrders ({ 1, 1 });
    put (0, 0, 0);
    c->grabPiece (0);
    // Grabbing lifts the piece off its cell.
    EXPECT_EQ (c->board.cells[0], 0);
    c->board.cells.fill (999);
    c->board.pieces[0].lift = 9.0f;
    // With no free cell to land on, the drop clears the hold, lowers the lift to 0 and starts no
    // glide.
    c->dropHeldPiece();
    EXPECT_EQ (c->board.heldPiece, -1);
    EXPECT_FLOAT_EQ (c->board.pieces[0].lift, 0.0f);
    EXPECT_FALSE (c->board.pieces[0].gliding);

    // Grabbing a second piece drops the first one first.
    c->board.cells.fill (0);
    put (1, 5, 5);
    c->grabPiece (0);
    // Grabbing piece 1 drops piece 0 first, which glides to a cell.
    c->grabPiece (1);
    EXPECT_FALSE (c->board.pieces[0].held);
    EXPECT_TRUE (c->board.pieces[0].gliding);
    EXPECT_TRUE (c->board.pieces[1].held);
    // Index 57 is out of range and changes nothing.
    c->grabPiece (57);   // ignored
    EXPECT_EQ (c->board.heldPiece, 1);
}

TEST_F (BoardConsole, DeliveriesChainAndGainTime)
{
    setOrders ({ 7, 7, 7, 7, 7, 7 });
    for (int i = 0; i < 6; ++i)
        put (i, i, 0);
    c->play.phase = 4;
    c->rules.timeUsed = 10.0f;

    c->rules.playClock = 1.0f;
    c->rules.beatClock = 0.12f;   // off the beat
    // Off the beat, the first delivery of a chain scores 244 and advances the cursor; the piece
    // turns inactive and frees its cell.
    c->deliverPiece (0);
    EXPECT_EQ (c->play.score, 244);
    EXPECT_EQ (c->rules.chainCount, 1);
    EXPECT_EQ (c->board.orderCursor, 1);
    EXPECT_FALSE (c->board.pieces[0].active);
    EXPECT_EQ (c->board.cells[0], 0);

    c->rules.playClock = 1.5f;
    c->rules.beatClock = 0.18f;   // on the beat, quick
    c->deliverPiece (1);
    EXPECT_EQ (c->rules.chainCount, 2);
    // The quick, on-beat second delivery adds 100, 141 and 150 and starts a beat streak; by now
    // timeUsed has come down from 10 to 9.1.
    EXPECT_EQ (c->play.score, 244 + 100 + 141 + 150);
    EXPECT_NEAR (c->rules.timeUsed, 9.1f, 1e-5);
    EXPECT_EQ (c->rules.beatStreak, 1);
    int banners = 0;
    // Exactly one effect of kind 4 carries the chain banner.
    for (const auto& e : c->rules.effects)
        if (e.kind == 4)
        {
            ++banners;
            EXPECT_EQ (e.text, "2 CHAIN!!");
        }
    EXPECT_EQ (banners, 1);

    c->rules.playClock = 2.0f;
    c->deliverPiece (2);
    c->rules.playClock = 2.5f;
    c->deliverPiece (3);
    // The fourth link sets a 1.2 s chain flash; the fifth brings out the star item.
    EXPECT_FLOAT_EQ (c->rules.chainFlashTimer, 1.2f);
    c->rules.playClock = 3.0f;
    c->deliverPiece (4);
    EXPECT_TRUE (c->rules.starItem.active);
    EXPECT_EQ (c->rules.maxChain, 5);

    // 5.01 s later the chain restarts.
    c->rules.playClock = 8.02f;
    c->deliverPiece (5);
    EXPECT_EQ (c->rules.chainCount, 1);
    // The cursor still advances, to 6, when the chain starts over.
    EXPECT_EQ (c->board.orderCursor, 6);
}

TEST_F (BoardConsole, OniEatsCatchesAndFreezes)
{
    setOrders ({ 2, 2 });
    c->play.stage = 1;
    c->play.phase = 4;
    put (0, 4, 4);
    put (1, 0, 8);
    Piece oni;
    oni.chaserLife = 60.0f;
    oni.chaserAppear = 0.55f;
    // The oni stands on the cell next to piece 0.
    ASSERT_TRUE (c->placeOni (oni, 5, 4));
    c->board.onis[0].idleTimer = 100.0f;   // keeps it on its cell

    c->updateOnis (0.016f);
    EXPECT_EQ (c->board.onis[0].chaserTarget, 0);
    // The first update picks piece 0 and enters state 1.
    EXPECT_EQ (c->board.onis[0].chaserState, 1);

    // A chain freezes it.
    c->rules.chainCount = 1;
    c->rules.lastDeliveryTime = 0.0f;
    c->rules.playClock = 1.0f;
    // While the chain is live, 100 updates leave the attack clock at 0 and the pose at 0.1.
    for (int i = 0; i < 100; ++i)
        c->updateOnis (0.016f);
    EXPECT_FLOAT_EQ (c->board.onis[0].chaserAttackClock, 0.0f);
    EXPECT_FLOAT_EQ (c->board.onis[0].chaserPose, 0.1f);

    // Unfrozen: at stage 1 it eats after 0.95 s, the player loses 3 s and the chain.
    c->rules.playClock = 10.0f;
    c->rules.timeUsed = 18.5f;
    // 59 frames of 16 ms are 0.944 s, short of 0.95 s at stage 1; the 60th frame reaches 0.96 s
    // and the piece is eaten.
    for (int i = 0; i < 59; ++i)
        c->updateOnis (0.016f);
    EXPECT_TRUE (c->board.pieces[0].visible);
    c->updateOnis (0.016f);
    EXPECT_FALSE (c->board.pieces[0].visible);
    EXPECT_TRUE (c->board.pieces[0].respawnPending);
    EXPECT_FLOAT_EQ (c->board.pieces[0].respawnTimer, 3.0f);
    // The eat leaves piece 0 waiting 3 s to respawn, sets timeUsed to 20, ends the chain and frees
    // the piece's cell.
    EXPECT_FLOAT_EQ (c->rules.timeUsed, 20.0f);
    EXPECT_EQ (c->rules.chainCount, 0);
    EXPECT_EQ (c->board.onis[0].chaserState, 2);
    EXPECT_EQ (c->board.cells[(size_t) board::index (4, 4)], 0);

    // The eaten piece comes back after 3 s.
    c->returnPendingPieces (2.9f);
    EXPECT_TRUE (c->board.pieces[0].respawnPending);
    // 2.9 s is short of 3; another 0.2 s brings the piece back.
    c->returnPendingPieces (0.2f);
    EXPECT_FALSE (c->board.pieces[0].respawnPending);
    EXPECT_TRUE (c->board.pieces[0].visible);

    // A held target is dropped at once with a 0.7 s cooldown.
    auto& o = c->board.onis[0];
    o.chaserState = 1;
    o.chaserTarget = 1;
    c->board.pieces[1].held = true;
    c->updateOnis (0.016f);
    // A held target makes the oni give up at once, with a 0.7 s cooldown.
    EXPECT_EQ (o.chaserState, 0);
    EXPECT_FLOAT_EQ (o.chaserCooldown, 0.7f);

    // A held group touching it catches it for 150 points.
    addGroup (2, o.x, o.y);
    c->board.heldGroup = 0;
    c->board.groups[0].held = true;
    c->board.pointerX = o.x;
    // The pointer sits 8 px below the centre, the same offset the replay script uses.
    c->board.pointerY = o.y + 8.0f;
    const int before = c->play.score;
    const int oniCell = board::index (o.col, o.row);
    // boardMotion carries the held group onto the oni, removes the oni, adds 150 and frees its
    // cell.
    c->boardMotion (0.016f);
    EXPECT_TRUE (c->board.onis.empty());
    EXPECT_EQ (c->play.score, before + 150);
    EXPECT_EQ (c->board.cells[(size_t) oniCell], 0);
}

TEST_F (BoardConsole, SpawnTickBringsWantedKindsFirst)
{
    setOrders ({ 3, 3, 5, 6 });
    for (auto& p : c->board.pieces)
        p.spawned = false;
    c->play.phase = 4;
    c->rules.spawnTimer = 0.2f;
    // The spawn tick brings in piece 0, of a kind the orders ask for, and not piece 1.
    c->boardMotion (0.0f);
    EXPECT_TRUE (c->board.pieces[0].spawned);
    EXPECT_TRUE (c->board.pieces[0].visible);
    EXPECT_FALSE (c->board.pieces[1].spawned);

    // A tick whose candidate finds no free cell spawns nothing.
    c->board.cells.fill (999);
    c->rules.spawnTimer = 0.2f;
    // With every cell blocked the tick spawns nothing.
    c->boardMotion (0.0f);
    EXPECT_FALSE (c->board.pieces[1].spawned);
}

TEST_F (BoardConsole, PhaseThreeBringsInEveryPieceOneByOne)
{
    c->board.rng.setSeed (2024);
    c->play.stage = 10;
    c->play.introShown = true;
    // Stage 10 has 46 pieces, and phase 2 leaves each appearTime at 0.
    c->enterPhase (2);
    const int n = (int) c->board.pieces.size();
    ASSERT_EQ (n, 46);
    for (const auto& p : c->board.pieces)
        EXPECT_EQ (p.appearTime, 0.0f);

    c->enterPhase (3);
    for (int i = 0; i < n; ++i)
    {
        // Phase 3 staggers them: piece i appears at 0.1 + 0.05 i s, so the last one at 2.35 s.
        EXPECT_FLOAT_EQ (c->board.pieces[(size_t) i].appearTime, 0.1f + 0.05f * (float) i) << i;
        EXPECT_FALSE (c->board.pieces[(size_t) i].visible) << i;
    }
    constexpr float frame = 1.0f / 60.0f;
    // Up to 600 frames, 10 s, are allowed for phase 3 to end; the test advances gameClock itself
    // before each update.
    for (int guard = 0; guard < 600 && c->play.phase == 3; ++guard)
    {
        c->play.gameClock += frame;
        c->update (frame);
    }
    ASSERT_EQ (c->play.phase, 4);
    int placed = 0;
    for (const auto& p : c->board.pieces)
        placed += p.visible && p.onBoard ? 1 : 0;
    EXPECT_EQ (placed, n);   // pieces past the first 28 too
}

TEST_F (BoardConsole, StageSetupBuildsOrdersAndPieces)
{
    c->board.rng.setSeed (2024);
    c->play.stage = 10;
    c->board.cells.fill (5);
    c->board.groups.resize (3);
    // setupStage clears groups and cells, builds 46 orders, pieces and slots, and marks only the
    // first 28 pieces as spawned.
    c->setupStage();
    EXPECT_EQ (c->play.orderKinds.size(), 46u);
    EXPECT_EQ (c->board.pieces.size(), 46u);
    EXPECT_EQ (c->board.orderSlots.size(), 46u);
    EXPECT_TRUE (c->board.groups.empty());
    EXPECT_EQ (c->board.cells[40], 0);
    EXPECT_TRUE (c->board.pieces[27].spawned);
    EXPECT_FALSE (c->board.pieces[28].spawned);
    EXPECT_EQ (c->pieceCount(), 46);
    EXPECT_FALSE (c->board.greySprites);
    c->play.stage = 300;
    // Stage 300 switches to grey sprites.
    c->setupStage();
    EXPECT_TRUE (c->board.greySprites);

    // A slot ticked twice is done once.
    c->tickOrderSlot (0);
    c->tickOrderSlot (0);
    // tickOrderSlot ignores a slot that is already done and an index past the end.
    c->tickOrderSlot (5000);
    EXPECT_TRUE (c->board.orderSlots[0].done);
}

namespace
{
/** Bit patterns, so that a replay must match exactly. */
uint32_t bitsOf (float f)
{
    uint32_t b = 0;
    // Copying the bytes gives an exact comparison in which NaNs with the same bits are equal and
    // +0 and -0 differ.
    std::memcpy (&b, &f, sizeof b);
    return b;
}

struct Outcome
{
    int phase = 0;
    int score = 0;
    float timeAttackClock = 0.0f;
    float timeUsed = 0.0f;
    board::Cells cells {};
    std::vector<uint32_t> positions;
    int paired = 0, delivered = 0;
    bool operator== (const Outcome& o) const
    {
        // paired and delivered are left out of the comparison; tests check them by value.
        return phase == o.phase && score == o.score && bitsOf (timeAttackClock) == bitsOf (o.timeAttackClock)
               && bitsOf (timeUsed) == bitsOf (o.timeUsed) && cells == o.cells && positions == o.positions;
    }
};

/** Plays stage `stage` from a fixed seed on a 16 ms test clock: a tap on the asked piece every
    tapEvery seconds (0 never), and one long press that carries a piece onto its twin. */
Outcome playScripted (PuLeNOverlay& c, int stage, float tapEvery)
{
    // The same seed on each run makes both replays draw the same numbers.
    c.board.rng.setSeed (0x5eed);
    c.play.stage = stage;
    c.enterPhase (2);
    const float dt = 0.016f;
    float nextTap = 0.5f;
    bool pressed = false;
    // At most 3600 frames of 16 ms, 57.6 s; the loop stops as soon as the phase leaves 2 to 4.
    for (int frame = 0; frame < 60 * 60 && c.play.phase >= 2 && c.play.phase <= 4; ++frame)
    {
        c.play.gameClock += dt;
        c.update (dt);
        if (c.play.phase != 4)
            continue;

        // Once, after 1 s of play, a press is set pending on the first piece with a visible,
        // active twin, and the pointer is placed on that twin.
        if (! pressed && c.rules.playClock > 1.0f)
        {
            // Hold a piece whose type has a twin on the board and carry it there.
            for (int i = 0; i < (int) c.board.pieces.size() && ! pressed; ++i)
                for (int j = i + 1; j < (int) c.board.pieces.size() && ! pressed; ++j)
                {
                    const auto& a = c.board.pieces[(size_t) i];
                    const auto& b = c.board.pieces[(size_t) j];
                    if (a.visible && b.visible && a.active && b.active && a.type == b.type && a.appearDelay <= 0 && b.appearDelay <= 0)
                    {
                        c.board.pressPending = true;
                        c.board.pressedPiece = i;
                        c.board.pressTime = c.play.gameClock;
                        c.board.pointerX = b.x;
                        c.board.pointerY = b.y + 8.0f;
                        pressed = true;
                    }
                }
        }
        // While a piece is held the pointer tracks a same-type piece, so the press ends in a pair.
        if (c.board.heldPiece >= 0)
        {
            const auto& held = c.board.pieces[(size_t) c.board.heldPiece];
            for (const auto& q : c.board.pieces)
                if (&q != &held && q.visible && q.active && q.type == held.type)
                {
                    c.board.pointerX = q.x;
                    c.board.pointerY = q.y + 8.0f;
                    break;
                }
        }

        // Taps wait until nothing is held or pending, then deliver the first board piece of the
        // cursor's order kind.
        if (tapEvery > 0.0f && c.rules.playClock >= nextTap && c.board.heldPiece < 0 && ! c.board.pressPending)
        {
            nextTap += tapEvery;
            const int cursor = c.board.orderCursor;
            if (cursor < (int) c.play.orderKinds.size())
                for (int i = 0; i < (int) c.board.pieces.size(); ++i)
                {
                    const auto& p = c.board.pieces[(size_t) i];
                    if (p.active && p.visible && p.onBoard && ! p.gone && p.type == c.play.orderKinds[(size_t) cursor])
                    {
                        c.deliverPiece (i);
                        break;
                    }
                }
        }
    }
    Outcome o;
    o.phase = c.play.phase;
    o.score = c.play.score;
    o.timeAttackClock = c.rules.timeAttackClock;
    o.timeUsed = c.rules.timeUsed;
    o.cells = c.board.cells;
    for (const auto& p : c.board.pieces)
    {
        // Gone pieces were paired; inactive ones that are not gone were delivered.
        o.paired += p.gone ? 1 : 0;
        o.delivered += (! p.active && ! p.gone) ? 1 : 0;
    }
    for (const auto& p : c.board.pieces)
    {
        o.positions.push_back (bitsOf (p.x));
        o.positions.push_back (bitsOf (p.y));
    }
    for (const auto& g : c.board.groups)
    {
        o.positions.push_back (bitsOf (g.x));
        o.positions.push_back (bitsOf (g.y));
    }
    return o;
}
} // namespace

TEST_F (BoardConsole, ScriptedStageReplaysToClear)
{
    // Stage 7 with a tap every 0.35 s ends in phase 5, with one pair and 20 deliveries.
    const auto first = playScripted (*c, 7, 0.35f);
    EXPECT_EQ (first.phase, 5);
    EXPECT_EQ (first.paired, 2);
    EXPECT_EQ (first.delivered, 20);
    EXPECT_GT (first.score, 2000);
    EXPECT_GT (first.timeAttackClock, 0.0f);

    // A second overlay with its timer stopped is driven only by this test, and its replay must
    // match bit for bit.
    auto again = std::make_unique<PuLeNOverlay> (true);
    again->stopTimer();
    const auto second = playScripted (*again, 7, 0.35f);
    EXPECT_TRUE (first == second);
}

TEST_F (BoardConsole, ScriptedStageReplaysToTimeUp)
{
    // Stage 10 without taps runs out the clock: phase 6, one pair and its 100 points.
    const auto first = playScripted (*c, 10, 0.0f);
    EXPECT_EQ (first.phase, 6);
    EXPECT_EQ (first.paired, 2);
    EXPECT_EQ (first.delivered, 0);
    EXPECT_EQ (first.score, 100);
    EXPECT_TRUE (c->play.timedOut);
    EXPECT_FLOAT_EQ (c->rules.timeLeft, 0.0f);

    auto again = std::make_unique<PuLeNOverlay> (true);
    again->stopTimer();
    const auto second = playScripted (*again, 10, 0.0f);
    EXPECT_TRUE (first == second);
    EXPECT_EQ (first.score, second.score);
}
