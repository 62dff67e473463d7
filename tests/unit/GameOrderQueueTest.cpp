/*
 * Pins down the layout arithmetic for the order grid, the presentation strip and the queue icons,
 * plus the play-field rule helpers, using table cases and hand-worked numbers. Grid sizes step
 * down as the count grows and rows are centred on x 160. The queue's places depend on the clock
 * and on when the cursor last moved. The rule helpers map stages, timers and counts to what gets
 * drawn.
 */
#include "game/graphics/OrderQueueLayout.h"
#include "game/graphics/PlayFieldRules.h"

#include <gtest/gtest.h>

using namespace vorna;

TEST (GameOrderQueue, GridPicksTheFirstFittingSize)
{
    struct Case
    {
        int count, iconSize, spacing, perRow, rows;
    };
    // Rows are the count divided by perRow, rounded up, with at least one: 15 over 14 gives 2, 77
    // over 19 gives 5 and 5000 over 78 gives 65. Up to 42 icons fit in three rows of 14 at 22 px;
    // at 43 the spacing drops to 18 px.
    const Case cases[] { { 0, 16, 22, 14, 1 },  { 1, 16, 22, 14, 1 },  { 15, 16, 22, 14, 2 },
                         { 42, 16, 22, 14, 3 }, { 43, 16, 18, 17, 3 }, { 60, 16, 18, 17, 4 },
                         { 77, 16, 16, 19, 5 }, { 200, 10, 10, 31, 7 },  { 5000, 4, 4, 78, 65 } };
    for (const auto& c : cases)
    {
        const auto l = orderGridLayout (c.count);
        EXPECT_EQ (l.iconSize, c.iconSize) << c.count;
        EXPECT_EQ (l.spacing, c.spacing) << c.count;
        EXPECT_EQ (l.perRow, c.perRow) << c.count;
        EXPECT_EQ (l.rows, c.rows) << c.count;
    }
}

TEST (GameOrderQueue, RowsAreCentredOnTheScreen)
{
    const auto one = orderGridLayout (1);
    EXPECT_FLOAT_EQ (one.centreX (0), 160.0f);
    EXPECT_FLOAT_EQ (one.centreY (0), 59.0f);
    const auto fifteen = orderGridLayout (15);
    // The first centre is 160 minus half of (perRow − 1) spacings: 13 × 22 / 2 = 143.
    EXPECT_FLOAT_EQ (fifteen.centreX (0), 160.0f - 13.0f * 11.0f);
    EXPECT_FLOAT_EQ (fifteen.centreX (13), 160.0f + 13.0f * 11.0f);
    EXPECT_FLOAT_EQ (fifteen.centreX (14), 160.0f); // the second row of one icon is centred again
    EXPECT_FLOAT_EQ (fifteen.centreY (14), 81.0f);
    // In these cases the grid starts at y 48 and each row adds one spacing. Row r is centred at 48
    // + (r + 0.5) × 22, and the bottom is 48 + 2 × 22 = 92.
    EXPECT_EQ (fifteen.bottom(), 92);
}

TEST (GameOrderQueue, PresentationStripRows)
{
    EXPECT_FLOAT_EQ (orderStripX (0, 1), 160.0f);
    // Eight icons in a row at 36 px put the first centre 3.5 spacings left of 160.
    EXPECT_FLOAT_EQ (orderStripX (0, 8), 160.0f - 3.5f * 36.0f);
    EXPECT_FLOAT_EQ (orderStripX (8, 9), 160.0f);        // the last row by its own count
    EXPECT_FLOAT_EQ (orderStripY (8, 9), 36.0f * 0.92f + 52.0f);
    EXPECT_EQ (orderStripIconSize (16), 24);
    EXPECT_EQ (orderStripIconSize (17), 16);
    EXPECT_EQ (orderStripIconSize (37), 12);
    EXPECT_FLOAT_EQ (orderStripX (12, 20), 160.0f - 3.5f * 25.0f); // 12 a row from 17 kinds
}

// Clearance is how far the grid bottom plus 4 reaches past the top of the picture, rounded up to
// an even number; it is 0 when the grid does not reach the picture.
TEST (GameOrderQueue, ClearanceIsEvenAndZeroWhenClear)
{
    EXPECT_EQ (orderListClearanceFor (0, 0, 16, 288), 0);
    // one row (bottom 70): 74 - (300 - 216 + 0) = -10
    EXPECT_EQ (orderListClearanceFor (1, 0, 16, 288), 0);
    // 43..47 icons take three rows at 18 px: bottom 102, d = 106 - 84 = 22
    EXPECT_EQ (orderListClearanceFor (47, 0, 16, 288), 22);
    // the queue taking slots keeps the largest end: 46 icons also measure 42 (three rows at 22 px)
    EXPECT_EQ (orderListClearanceFor (46, 0, 16, 288), 34);
    // odd and fractional differences round up to even: d = 92 + 4 - (300 - 0.75 x 100 + 3 x 100 / 16)
    // = 96 - 243.75 < 0 -> 0; with a 360 px picture: 96 - (30 + 67.5) = -1.5 -> 0
    EXPECT_EQ (orderListClearanceFor (15, 3, 16, 360), 0);
    // d = 96 - (300 - 270 + 1 x 360 / 16) = 96 - 52.5 = 43.5 -> 44
    EXPECT_EQ (orderListClearanceFor (15, 1, 16, 360), 44);
    // d = 96 - (300 - 0.75 x 120 + 3 x 120 / 16 = 232.5): negative -> 0; d = 3.2 -> 4 and 4.5 -> 6 by ceil-even
    EXPECT_EQ (orderListClearanceFor (15, 0, 16, 280), 6);  // 96 - (300 - 210) = 6
    EXPECT_EQ (orderListClearanceFor (15, 0, 16, 284), 10); // 96 - 87 = 9, raised to even
}

TEST (GameOrderQueue, QueueAtRestAndSliding)
{
    // Clock 10 is long after slide start 0, so the icons are at rest. The gaps shrink away from
    // the head, from 35 to 25 to 21 px.
    const auto rest = queueIconPlaces (4, 10.0f + 0.15f * 0.0f, 0.0f);
    ASSERT_EQ (rest.size(), 4u);
    EXPECT_FLOAT_EQ (rest[0].centreX, 22.0f);
    EXPECT_FLOAT_EQ (rest[1].centreX, 57.0f);
    EXPECT_FLOAT_EQ (rest[2].centreX, 82.0f);
    EXPECT_FLOAT_EQ (rest[3].centreX, 103.0f);
    EXPECT_TRUE (rest[0].size == 28 || rest[0].size == 32 || rest[0].size == 36);

    // right after the cursor moved the three followers start 26 px to the right
    const auto sliding = queueIconPlaces (4, 5.0f, 5.0f);
    EXPECT_FLOAT_EQ (sliding[1].centreX, 57.0f + 26.0f);
    // 0.06 s after the cursor moves, half of the 26 px offset remains.
    EXPECT_FLOAT_EQ (queueIconPlaces (4, 5.06f, 5.0f)[1].centreX, 57.0f + 13.0f);

    EXPECT_EQ (queueIconPlaces (2, 1.0f, -10.0f).size(), 2u);
    EXPECT_TRUE (queueIconPlaces (0, 1.0f, -10.0f).empty());
}

TEST (GameOrderQueue, OneFollowerSwellsOnEachBeat)
{
    // beat 0 at 0.15 s (mid-beat): position 1 swells by the even part of 6 sin(pi / 2) = 6
    const auto a = queueIconPlaces (4, 0.15f, -10.0f);
    // Followers rest at 24 and 20 px, and only the follower on the current beat gains 6: position
    // 1 at 0.15 s and position 2 at 0.45 s, so beats are 0.3 s apart.
    EXPECT_EQ (a[1].size, 30);
    EXPECT_EQ (a[2].size, 20);
    const auto b = queueIconPlaces (4, 0.45f, -10.0f);   // beat 1: position 2
    EXPECT_EQ (b[1].size, 24);
    EXPECT_EQ (b[2].size, 26);
}

TEST (GamePlayFieldRules, GroupSpriteSizes)
{
    const std::pair<int, int> cases[] { { 1, 32 }, { 2, 32 }, { 3, 48 }, { 4, 48 }, { 8, 64 },
                                        { 16, 80 }, { 17, 97 }, { 70, 150 }, { 300, 150 } };
    for (const auto& [members, size] : cases)
        EXPECT_EQ (groupSpriteSize (members), size) << members;
}

TEST (GamePlayFieldRules, HighlightedGroup)
{
    EXPECT_EQ (highlightedGroupIndex ({ 3, 2, 3 }), -1);       // exactly 3 is never highlighted
    EXPECT_EQ (highlightedGroupIndex ({ 2, 6, 5, 6 }), 1);     // the first of two sixes
    // The highest count wins, not the first one above 3: 9 at index 2 beats 4 at index 0.
    EXPECT_EQ (highlightedGroupIndex ({ 4, 0, 9 }), 2);
    EXPECT_EQ (highlightedGroupIndex ({}), -1);
}

TEST (GamePlayFieldRules, OrderPictureByStage)
{
    struct Case
    {
        int stage;
        bool shown;
        float opacity;
    };
    // Visibility repeats every 256 stages, shown from the third stage of each block. Opacity is
    // 0.05625 for each stage past 2, so stage 3 (and 259) gives 0.05625 and stage 10 gives 8 ×
    // 0.05625 = 0.45.
    const Case cases[] { { 2, false, 0.0f },    { 3, true, 0.05625f }, { 10, true, 0.45f },
                         { 256, false, 0.0f },  { 258, false, 0.0f },  { 259, true, 0.05625f },
                         { 512, false, 0.0f } };
    for (const auto& c : cases)
    {
        EXPECT_EQ (orderPictureShown (c.stage, false, true, false), c.shown) << c.stage;
        if (c.shown)
        {
            EXPECT_NEAR (orderPictureOpacity (c.stage, false, false), c.opacity, 1.0e-6) << c.stage;
        }
    }
    EXPECT_TRUE (orderPictureShown (1, true, true, false));      // a lesson strip shows it early
    EXPECT_FALSE (orderPictureShown (10, false, false, false));  // the order list is done
    EXPECT_FALSE (orderPictureShown (10, false, true, true));    // the cut-in hides it
    EXPECT_FLOAT_EQ (orderPictureOpacity (3, true, false), 0.45f);
}

TEST (GamePlayFieldRules, TimerTextAndColour)
{
    // The text rounds up to tenths, 5.04 and 0.01 included, and is padded to four characters with
    // a leading space.
    const std::pair<float, const char*> texts[] { { 5.06f, " 5.1" }, { 5.04f, " 5.1" }, { 10.0f, "10.0" },
                                                  { 20.0f, "20.0" }, { 5.1f, " 5.1" }, { 0.0f, " 0.0" },
                                                  { 0.01f, " 0.1" } };
    for (const auto& [v, text] : texts)
        EXPECT_EQ (playTimerText (v), text) << v;
    EXPECT_EQ (playTimerColour (5.06f, false, 0xFF111111), 0xFF111111u);
    // The colour follows the raw value: 5.04 turns red even though its text reads " 5.1", while
    // 5.06 keeps the given colour. The true flag gives green.
    EXPECT_EQ (playTimerColour (5.04f, false, 0xFF111111), 0xFFDD2222u);
    EXPECT_EQ (playTimerColour (3.0f, true, 0xFF111111), 0xFF1A9E46u);
}

TEST (GamePlayFieldRules, SmallTables)
{
    EXPECT_EQ (kingLiftUnits (0), 4);
    EXPECT_EQ (kingLiftUnits (3), 10);
    EXPECT_EQ (confettiColour (0), 0xFFE7005Bu);
    EXPECT_EQ (confettiColour (5), 0xFFF87800u);
    EXPECT_EQ (footprintFrame (0.0f), 0);
    EXPECT_EQ (footprintFrame (0.1f), 1);
    EXPECT_EQ (footprintFrame (0.44f), 5);
    EXPECT_EQ (footprintFrame (2.0f), 5);
}

TEST (GamePlayFieldRules, PiecesDrawTopToBottomKeepingListOrderOnTies)
{
    const std::vector<bool> drawable { true, true, false, true, true };
    const std::vector<float> y { 300.0f, 200.0f, 100.0f, 300.0f, 250.0f };
    // Index 2 is dropped because it is not drawable, and the rest go by rising y. Indices 0 and 3
    // tie at 300, so list order decides between them.
    EXPECT_EQ (boardPieceDrawOrder (drawable, y), (std::vector<int> { 1, 4, 0, 3 }));
    EXPECT_TRUE (boardPieceDrawOrder ({}, {}).empty());
}

TEST (GamePlayFieldRules, GhostsAndPulls)
{
    EXPECT_FALSE (afterimageExpired (1.0f, 1.12f));
    EXPECT_TRUE (afterimageExpired (1.0f, 1.13f));
    // A 0.12 s gap has not expired but 0.13 has, and a first argument later than the second also
    // counts as expired.
    EXPECT_TRUE (afterimageExpired (2.0f, 1.0f));
    const juce::Point<float> from (0.0f, 0.0f), to (100.0f, 200.0f);
    EXPECT_EQ (magnetPullPosition (from, to, 0.0f), from);
    EXPECT_EQ (magnetPullPosition (from, to, 0.35f), to);
    EXPECT_EQ (magnetPullPosition (from, to, 1.0f), to);
    // Halfway through the 0.35 s pull, x has covered only a quarter of the way, 25 of 100. The
    // size shrinks evenly from 32 to 8, giving 20.
    EXPECT_NEAR (magnetPullPosition (from, to, 0.175f).x, 25.0f, 1.0e-4);
    EXPECT_EQ (magnetPullPieceSize (0.0f), 32);
    EXPECT_EQ (magnetPullPieceSize (0.35f), 8);
    EXPECT_EQ (magnetPullPieceSize (0.175f), 20);
}
