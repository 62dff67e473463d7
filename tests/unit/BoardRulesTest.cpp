/*
 * Unit tests pin the board and game rules: cell indexing and free-cell checks, king boxes and size
 * tiers, free-cell searches, order lists, strip layout, rest times, speeds, chains and scoring,
 * the squeeze of the waiting king row, and effect spawning. Most cases are tables of rows run
 * through one assertion loop. Many tests seed two juce::Random objects alike, hand one to the rule
 * and step the other by hand. Comparing their next values then fixes how many draws each rule
 * spends, so any change to that count fails the test.
 */
#include "game/engine/BoardRules.h"
#include "game/graphics/OrderQueueLayout.h"

#include <gtest/gtest.h>

using namespace vorna;

namespace
{
// Every cell gets a distinct nonzero value, so no cell is free; tests open chosen cells by writing
// 0 back into them.
board::Cells fullBoard()
{
    board::Cells c {};
    for (int i = 0; i < board::cellCount; ++i)
        c[(size_t) i] = 1000 + i;
    return c;
}
}

TEST (BoardRulesTest, CellIndexAndFreeCells)
{
    board::Cells cells {};
    KingCover none;
    // The index is column-major with a stride of 9, so (1, 0) comes after the whole of column 0.
    EXPECT_EQ (board::index (1, 0), 9);
    EXPECT_EQ (board::index (0, 1), 1);
    // Columns 9 and -1 lie off the board, and the check reports them as not free.
    EXPECT_FALSE (isCellFree (cells, none, 9, 0));
    EXPECT_FALSE (isCellFree (cells, none, -1, 0));
    EXPECT_TRUE (isCellFree (cells, none, 8, 8));
    // A wall is not free, while the zeroed cells around it are.
    cells[(size_t) board::index (3, 3)] = board::wall;
    EXPECT_FALSE (isCellFree (cells, none, 3, 3));
}

TEST (BoardRulesTest, CellsUnderKings)
{
    // An active 64 px king at its rest (276, 414): u = 4, box (244, 358, 64, 72).
    const auto box = kingBoxForSize (276.0f, 414.0f, 64);
    EXPECT_FLOAT_EQ (box.x, 244.0f);
    EXPECT_FLOAT_EQ (box.y, 414.0f + 16.0f - 72.0f);
    EXPECT_FLOAT_EQ (box.w, 64.0f);
    EXPECT_FLOAT_EQ (box.h, 72.0f);

    KingCover cover;
    cover.hasKing = true;
    cover.kingBox = box;
    struct Row { int col, row; bool under; };
    // The box spans x 244 to 308 and y 358 to 430. Columns 7 and 8 in rows 7 and 8 fall inside it;
    // column 6 and row 6 stay outside.
    const Row rows[] = {
        { 8, 8, true }, { 7, 8, true }, { 7, 7, true },
        { 6, 8, false },   // cell right edge 238 + 14 = 252 > 244: overlaps? centre 224 -> 210..238 < 244
        { 8, 6, false },   // cell y 320..352, king top 358
        { 0, 0, false },
    };
    for (const auto& r : rows)
        EXPECT_EQ (isCellUnderKing (cover, r.col, r.row), r.under) << r.col << "," << r.row;

    // Touching edges do not overlap; a box without area covers nothing.
    EXPECT_FALSE (boxesOverlap ({ 0, 0, 10, 10 }, { 10, 0, 5, 5 }));
    // An overlap of half a pixel already counts.
    EXPECT_TRUE (boxesOverlap ({ 0, 0, 10, 10 }, { 9.5f, 0, 5, 5 }));
    // A box of zero width covers nothing, even where it shares a corner with the other box.
    EXPECT_FALSE (boxesOverlap ({ 0, 0, 0, 10 }, { 0, 0, 5, 5 }));
}

TEST (BoardRulesTest, KingSizes)
{
    // Rows show the value growing as 10 per member up to a cap of 256, with 8 at zero members.
    // Class steps at 9, 17 and 26 members, units are 4 + 2 * class, and the rest x moves from 276
    // to 268 only in class 3.
    struct Row { int n; float value; int cls; int units; float restX; };
    const Row rows[] = {
        { 0, 8, 0, 4, 276 },   { 3, 30, 0, 4, 276 },   { 8, 80, 0, 4, 276 },   { 9, 90, 1, 6, 276 },
        { 16, 160, 1, 6, 276 }, { 17, 170, 2, 8, 276 }, { 25, 250, 2, 8, 276 }, { 26, 256, 3, 10, 268 },
        { 40, 256, 3, 10, 268 },
    };
    for (const auto& r : rows)
    {
        EXPECT_FLOAT_EQ (kingSizeValue (r.n), r.value) << r.n;
        EXPECT_EQ (kingSizeClass (r.n), r.cls) << r.n;
        EXPECT_EQ (kingUnits (r.n), r.units) << r.n;
        EXPECT_FLOAT_EQ (kingRestX (r.n), r.restX) << r.n;
    }
    // A king of 26 members: a 160 px sprite and a 10-unit box of 160 x 180.
    const auto b = kingBoxForSize (268.0f, 414.0f, 16 * kingUnits (26));
    EXPECT_FLOAT_EQ (b.w, 160.0f);
    EXPECT_FLOAT_EQ (b.h, 180.0f);
}

TEST (BoardRulesTest, MagnetGauge)
{
    struct Row { int a, b, segments; };
    // Below full, the count floors (99/100 is 17.82, shown as 17), yet any positive part shows at
    // least one segment. A zero total with a positive first value reads as full, and a zero or
    // negative first value reads as empty.
    const Row rows[] = { { 1, 100, 1 }, { 99, 100, 17 }, { 100, 100, 18 }, { 5, 0, 18 }, { 0, 0, 0 }, { -3, 10, 0 }, { 50, 100, 9 } };
    for (const auto& r : rows)
        EXPECT_EQ (magnetGaugeSegments (r.a, r.b), r.segments) << r.a << "/" << r.b;
}

TEST (BoardRulesTest, RandomFreeCellSearch)
{
    KingCover none;
    // One free cell without a free neighbour: still found once a try hits it.
    auto cells = fullBoard();
    cells[(size_t) board::index (4, 4)] = 0;
    juce::Random rng (12345);
    int col = -1, row = -1;
    bool hit = false;
    // (4, 4) has no free neighbour, so a single search may miss it; repeated searches must still
    // land on it.
    for (int attempt = 0; attempt < 20 && ! hit; ++attempt)
        hit = randomFreeCell (cells, none, rng, col, row);
    ASSERT_TRUE (hit);
    EXPECT_EQ (col, 4);
    EXPECT_EQ (row, 4);

    // Each search spends exactly 160 draws when no open cell is met.
    juce::Random a (7), b (7);
    randomFreeCell (cells, none, a, col, row);
    // Each juce::Random nextInt call advances the seed once whatever its bound, so stepping b with
    // nextInt(9) matches the search's state.
    for (int i = 0; i < 160; ++i)
        b.nextInt (9);
    EXPECT_EQ (a.nextInt(), b.nextInt());

    // A full board has none.
    const auto full = fullBoard();
    EXPECT_FALSE (randomFreeCell (full, none, rng, col, row));
    // findFreeCell with preferOpen set also finds nothing when every cell is taken.
    EXPECT_FALSE (findFreeCell (full, none, 100, 200, true, col, row));
}

TEST (BoardRulesTest, FindFreeCellPrefersOpenCells)
{
    KingCover none;
    auto cells = fullBoard();
    // (2, 2) free with one free neighbour (2, 3), which itself has one free neighbour.
    cells[(size_t) board::index (2, 2)] = 0;
    cells[(size_t) board::index (2, 3)] = 0;
    // An open cross around (5, 5), 3 cells (96 px) further right.
    for (auto [c, r] : { std::pair { 5, 5 }, { 4, 5 }, { 6, 5 }, { 5, 4 }, { 5, 6 } })
        cells[(size_t) board::index (c, r)] = 0;

    int col = 0, row = 0;
    // Without preferOpen, the free cell at the search point itself costs nothing and wins.
    ASSERT_TRUE (findFreeCell (cells, none, board::centreX (2), board::centreY (2), false, col, row));
    EXPECT_EQ (col, 2);
    EXPECT_EQ (row, 2);
    // preferOpen: (2, 2) costs 24, (2, 3) costs 32 + 24; (4, 5) 32 * hypot (2, 3) + 24 ... (5,5) 0 extra.
    ASSERT_TRUE (findFreeCell (cells, none, board::centreX (2), board::centreY (2), true, col, row));
    EXPECT_EQ (col, 2);
    EXPECT_EQ (row, 2);

    // A closed cell loses to any open cell within 1000 px.
    auto closed = fullBoard();
    closed[(size_t) board::index (0, 0)] = 0;
    closed[(size_t) board::index (8, 7)] = 0;
    closed[(size_t) board::index (8, 8)] = 0;
    // (0, 0) is free but has no free neighbour, so an open cell on the far corner beats it. (8, 7)
    // wins over (8, 8) because it is nearer to (0, 0).
    ASSERT_TRUE (findFreeCell (closed, none, board::centreX (0), board::centreY (0), true, col, row));
    EXPECT_EQ (col, 8);
    EXPECT_EQ (row, 7);

    // Equal cost: the earlier cell in column-major order wins.
    board::Cells empty {};
    // On an empty board, the point (48, 168) must be equally far from several cells, and the tie
    // goes to (0, 0).
    ASSERT_TRUE (findFreeCell (empty, none, 48.0f, 168.0f, false, col, row));
    EXPECT_EQ (col, 0);
    EXPECT_EQ (row, 0);
}

TEST (BoardRulesTest, QuotaAndOrderList)
{
    juce::Random rng (1);
    const auto s1 = buildOrderKinds (1, rng);
    // Stage 1 asks for three orders, all of kind 7.
    EXPECT_EQ (s1, (std::vector<int> { 7, 7, 7 }));

    // Stage 2: 8 passes of a shuffled (7, 1) pair, one draw each.
    juce::Random a (99), b (99);
    const auto s2 = buildOrderKinds (2, a);
    ASSERT_EQ (s2.size(), 5u);
    std::vector<int> expected;
    for (int p = 0; p < 8; ++p)
    {
        int pair[2] = { 7, 1 };
        std::swap (pair[1], pair[b.nextInt (2)]);
        expected.insert (expected.end(), pair, pair + 2);
    }
    // All 8 pairs are built and each spends its draw, even though only the first 5 kinds are kept.
    expected.resize (5);
    EXPECT_EQ (s2, expected);
    EXPECT_EQ (a.nextInt(), b.nextInt());

    // Stage 9 and 265 are the same list from the same state.
    juce::Random c (5), d (5);
    // Equal generator states give equal lists for stages 9 and 265; Speeds shows the same for
    // stages 1 and 257.
    EXPECT_EQ (buildOrderKinds (9, c), buildOrderKinds (265, d));

    struct Row { int stage; size_t orders; };
    // Stage 0 yields the same count as stage 1, and the count grows with the stage until it caps
    // at 900 from stage 117 on.
    const Row rows[] = { { 0, 3 }, { 3, 8 }, { 4, 10 }, { 6, 14 }, { 7, 22 }, { 10, 46 }, { 20, 126 }, { 116, 894 }, { 117, 900 }, { 256, 900 } };
    for (const auto& r : rows)
    {
        juce::Random x (3);
        const auto list = buildOrderKinds (r.stage, x);
        EXPECT_EQ (list.size(), r.orders) << r.stage;
    }

    // Stage 117: 114 passes of 8 types, 7 draws each.
    juce::Random e (11), f (11);
    buildOrderKinds (117, e);
    for (int i = 0; i < 114 * 7; ++i)
        f.nextInt (2);
    EXPECT_EQ (e.nextInt(), f.nextInt());
}

TEST (BoardRulesTest, OrderStripLayout)
{
    for (int i = 0; i < 8; ++i)
    {
        // The first 16 orders fill two rows of 8 at a 36 px pitch from x 34. The second row sits
        // 0.92 of that pitch lower.
        EXPECT_FLOAT_EQ (orderStripX (i, 16), 34.0f + 36.0f * (float) i);
        EXPECT_FLOAT_EQ (orderStripY (i, 16), 52.0f);
        EXPECT_FLOAT_EQ (orderStripY (i + 8, 16), 52.0f + 36.0f * 0.92f);
    }
    // 17 orders: the second row holds 5 slots centred on 160.
    EXPECT_FLOAT_EQ (orderStripX (12, 17) + orderStripX (16, 17), 320.0f);
    EXPECT_FLOAT_EQ (orderStripX (14, 17), 160.0f);
    // The icon shrinks from 24 to 16 px once there are more than 16 orders, and to 12 px by 37
    // orders.
    EXPECT_EQ (orderStripIconSize (16), 24);
    EXPECT_EQ (orderStripIconSize (17), 16);
    EXPECT_EQ (orderStripIconSize (37), 12);
}

TEST (BoardRulesTest, OrderScans)
{
    std::vector<OrderSlot> slots;
    for (int k : { 7, 1, 6, 3, 2, 0, 5, 4 })
        slots.push_back ({ k, false, -1.0f, false });
    slots[0].done = true;
    EXPECT_EQ (firstOpenSlot (slots), 1);
    EXPECT_TRUE (typeAskedSoon (slots, 1, 2));   // 1, 6, 3 passed, then 2
    EXPECT_FALSE (typeAskedSoon (slots, 1, 0));  // four others first
    EXPECT_FALSE (typeAskedSoon (slots, 1, 7));
    // need[0] stays 0 although kind 0 sits in an open slot, so the count covers only the first
    // four open slots.
    const auto need = kindsNeeded (slots, 1);
    EXPECT_EQ (need[1] + need[6] + need[3] + need[2], 4);
    EXPECT_EQ (need[0], 0);
}

TEST (BoardRulesTest, RestTimesPerType)
{
    struct Row { int type; bool chaser; int dash; float lo, hi; bool draws; };
    const Row rows[] = {
        { 0, false, 0, 0.35f, 0.80f, true }, { 1, false, 0, 1.2f, 3.2f, true },  { 2, false, 0, 0.15f, 0.5f, true },
        { 3, false, 0, 0.55f, 1.15f, true }, { 4, false, 0, 1.0f, 2.4f, true },  { 4, false, 2, 0.0f, 0.0f, false },
        { 5, false, 0, 0.22f, 0.52f, true }, { 7, false, 0, 0.45f, 1.0f, true }, { 1, true, 0, 0.08f, 0.58f, true },
    };
    for (const auto& r : rows)
    {
        juce::Random a (42), b (42);
        // Each type draws one float within its own range. Type 4 with dash 2 returns 0 without
        // drawing, and a chasing type 1 uses a shorter range than a plain one.
        const float t = restTime (r.type, r.chaser, r.dash, 0.0f, a);
        EXPECT_GE (t, r.lo) << r.type;
        EXPECT_LE (t, r.hi) << r.type;
        if (r.draws)
            b.nextFloat();
        EXPECT_EQ (a.nextInt(), b.nextInt()) << r.type;
    }
    // Type 6 steps on the 0.48 s grid of the play clock, with no draw.
    juce::Random rng (1);
    EXPECT_FLOAT_EQ (restTime (6, false, 0, 0.0f, rng), 0.48f);
    // At clock 1.0 the clock is 0.04 s past a step (1.0 - 2 * 0.48), so 0.44 s remain until the
    // next.
    EXPECT_NEAR (restTime (6, false, 0, 1.0f, rng), 0.48f - 0.04f, 1e-5);
}

TEST (BoardRulesTest, Speeds)
{
    // Stage 1 has a base speed of 1.3; the second argument 1 scales it by 0.9, and stage 50 with
    // argument 4 and the flag set gives 2.2 * 1.5 * 2.2.
    EXPECT_FLOAT_EQ (pieceSpeed (1, 0, 1.0f, false), 1.3f);
    EXPECT_FLOAT_EQ (pieceSpeed (3, 1, 1.0f, false), 1.3f * 0.9f);
    EXPECT_FLOAT_EQ (pieceSpeed (50, 4, 1.0f, true), 2.2f * 1.5f * 2.2f);
    EXPECT_FLOAT_EQ (pieceSpeed (257, 0, 1.0f, false), 1.3f);
    EXPECT_FLOAT_EQ (oniSpeed (1), 2.0f);
    EXPECT_FLOAT_EQ (oniSpeed (20), 3.4f);
    struct Row { int stage; float eat; };
    // The eat time falls from 0.95 s at stage 1 and floors at 0.42 s from stage 9 on.
    for (const auto& r : { Row { 1, 0.95f }, Row { 2, 0.88f }, Row { 9, 0.42f }, Row { 30, 0.42f } })
        EXPECT_NEAR (oniEatTime (r.stage), r.eat, 1e-5) << r.stage;
}

TEST (BoardRulesTest, GroupRadius)
{
    struct Row { int n; float r; };
    // The radius steps by 16 px at 3, 5 and 9 members, then reaches 97 at 17 members and 150 at
    // 70.
    for (const auto& r : { Row { 2, 32 }, Row { 3, 48 }, Row { 4, 48 }, Row { 5, 64 }, Row { 8, 64 }, Row { 9, 80 }, Row { 16, 80 },
                           Row { 17, 97 }, Row { 70, 150 } })
        EXPECT_FLOAT_EQ (groupRadius (r.n), r.r) << r.n;
}

TEST (BoardRulesTest, ChainsBeatsAndPoints)
{
    // Gaps: 5.0 s chains, 5.01 s restarts; within 1 s is quick.
    struct ChainRow { int before; float clock, last; int count; bool quick; };
    // A first delivery (last at -99) starts the count at 1. A gap of 0.5 s is quick and lifts a
    // chain of 3 to 4.
    const ChainRow chains[] = {
        { 0, 1.0f, -99.0f, 1, false }, { 1, 6.0f, 1.0f, 2, false }, { 1, 6.01f, 1.0f, 1, false },
        { 1, 2.0f, 1.0f, 2, true },    { 3, 2.5f, 2.0f, 4, true },
    };
    for (const auto& c : chains)
    {
        const auto s = nextChain (c.before, c.clock, c.last);
        EXPECT_EQ (s.count, c.count) << c.clock;
        EXPECT_EQ (s.quick, c.quick) << c.clock;
    }

    struct BeatRow { float clock; bool on; };
    // Beats fall every 0.24 s with a window just under 0.08 s: 0.18 (0.06 early) and 0.309 (0.069
    // late) count, while 0.16 (0.08 early) and 0.12 do not.
    for (const auto& b : { BeatRow { 0.16f, false }, BeatRow { 0.18f, true }, BeatRow { 0.0f, true }, BeatRow { 0.24f + 0.069f, true },
                           BeatRow { 0.12f, false } })
        EXPECT_EQ (isOnBeat (b.clock), b.on) << b.clock;

    struct PointsRow { int chain; bool quick; float clock; bool beat, fever; int points; };
    // At clock 1 a first delivery scores 244. A beat adds 50 and fever makes it 488; chain 2 adds
    // 50 and a quick gap another 50. By clock 25 the early bonus is gone, leaving 100.
    const PointsRow points[] = {
        { 1, false, 1.0f, false, false, 244 }, { 1, false, 1.0f, true, false, 294 }, { 1, false, 1.0f, false, true, 488 },
        { 2, true, 1.0f, false, false, 344 },  { 2, false, 1.0f, false, false, 294 }, { 1, false, 25.0f, false, false, 100 },
        { 3, true, 30.0f, true, false, 350 },
    };
    for (const auto& p : points)
        EXPECT_EQ (deliveryPoints (p.chain, p.quick, p.clock, p.beat, p.fever), p.points) << p.chain << " " << p.clock;
}

TEST (BoardRulesTest, TimeGainAndBeatLayers)
{
    // The gain is 0.9 s per chain link beyond the first, capped at 2.7 s from a chain of 4 on.
    EXPECT_FLOAT_EQ (chainTimeGain (1), 0.0f);
    EXPECT_FLOAT_EQ (chainTimeGain (2), 0.9f);
    EXPECT_FLOAT_EQ (chainTimeGain (3), 1.8f);
    EXPECT_FLOAT_EQ (chainTimeGain (7), 2.7f);
    // 39 s left (timeUsed -19 of 20): a chain of 4 adds only 1 s.
    EXPECT_FLOAT_EQ (timeUsedAfterGain (-19.0f, 20.0f, 2.7f), -20.0f);
    EXPECT_FLOAT_EQ (timeUsedAfterGain (10.0f, 20.0f, 0.9f), 9.1f);

    // Layers rise with the chain, 1 at 2, 2 at 4 and 3 at 5; fever always asks for all 3.
    EXPECT_EQ (beatLayersWanted (false, 0), 0);
    EXPECT_EQ (beatLayersWanted (false, 2), 1);
    EXPECT_EQ (beatLayersWanted (false, 4), 2);
    EXPECT_EQ (beatLayersWanted (false, 5), 3);
    EXPECT_EQ (beatLayersWanted (true, 0), 3);
}

TEST (BoardRulesTest, WaitingRowSqueeze)
{
    // No waiting king: none. One 64 px king next to a 64 px active king at 276.
    EXPECT_TRUE (queuedKingCentres ({}, 4, 244.0f).empty());
    const auto one = queuedKingCentres ({ 4 }, 4, 244.0f);
    ASSERT_EQ (one.size(), 1u);
    // f 64, gap 16: left0 = 244 + 16 - 64 = 196, centre 228.
    EXPECT_EQ (one[0], 228);

    // No active king (kingUnits 12): the first king's right edge sits at 244 + gap.
    const auto lone = queuedKingCentres ({ 4 }, 12, 244.0f);
    EXPECT_EQ (lone[0] + 32, 244 + 16);

    // Two equal kings step by 64 - 16 = 48.
    const auto two = queuedKingCentres ({ 4, 4 }, 4, 244.0f);
    EXPECT_EQ (two[0] - two[1], 48);

    // A waiting king is never wider than one to its right.
    EXPECT_EQ (queuedKingWidthFor ({ 4, 10 }, 10, 1), 64);
    EXPECT_EQ (queuedKingWidthFor ({ 10, 8 }, 6, 0), 96);

    // Twelve 64 px kings: room = 196 - 8 = 188, steps squeezed evenly to 188 / 11.
    const auto twelve = queuedKingCentres (std::vector<int> (12, 4), 4, 244.0f);
    ASSERT_EQ (twelve.size(), 12u);
    for (int i = 1; i < 12; ++i)
    {
        const int step = twelve[(size_t) i - 1] - twelve[(size_t) i];
        // Integer centres round the even 188 / 11 step of about 17.1 px to 16 to 18.
        EXPECT_GE (step, 16) << i;
        EXPECT_LE (step, 18) << i;
    }
    // The last king's left edge keeps the 8 px margin, less up to 2 px of rounding.
    EXPECT_GE (twelve.back() - 32, 8 - 2);

    // Thirty kings: the smallest step is min(room / 29, 12) and they still fit.
    const auto thirty = queuedKingCentres (std::vector<int> (30, 4), 4, 244.0f);
    EXPECT_GE (thirty.back() - 32, 6);
}

TEST (BoardRulesTest, EffectsSpendTheirDraws)
{
    std::vector<FloatingEffect> list;
    juce::Random a (8), b (8);
    // One nextInt(3) picks a shared variant for all three pieces. Each piece starts 8 px above the
    // given y, and their delays are 0.07 s apart.
    addBurst (list, a, 100.0f, 200.0f, true);
    const int variant = b.nextInt (3);
    ASSERT_EQ (list.size(), 3u);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (list[(size_t) i].variant, variant);
        EXPECT_FLOAT_EQ (list[(size_t) i].y, 192.0f);
        EXPECT_FLOAT_EQ (list[(size_t) i].delay, 0.07f * (float) i);
    }
    EXPECT_FLOAT_EQ (list[1].vy, -92.0f);
    EXPECT_EQ (a.nextInt(), b.nextInt());

    // A text popup is kind 1 and keeps its string; it is appended after the burst pieces.
    addTextPopup (list, "POS! 100", 10.0f, 20.0f, 0xff7a2ea8, 0.9f);
    EXPECT_EQ (list.back().kind, 1);
    EXPECT_EQ (list.back().text, "POS! 100");
}

