// The stage map's pure rules: buttons, geometry, dots under a point, next and marked dots, the
// page-turn strip, the stage window's areas and zoom, and the roulette banner's place.

#include "game/records/StageMapLayout.h"

#include <array>
#include <gtest/gtest.h>

namespace vorna::stagemap
{

// The cases fix half-open 64-pixel squares: id 6 spans x 48 to 112, id 5 spans 128 to 192, id 2
// spans 208 to 272, all with y from 358 to 422; the gaps between them return -1.
TEST (StageMapLayout, ButtonUnderThePointTruncatesAndUsesHalfOpenSquares)
{
    struct Case
    {
        float x, y;
        int id;
    };
    const Case cases[] = {
        { 80, 390, 6 },   { 48, 358, 6 },     { 47.9f, 390, -1 }, { 111.9f, 421.9f, 6 }, { 112, 390, -1 },
        { 127.9f, 390, -1 }, { 128, 390, 5 }, { 191, 390, 5 },    { 192, 390, -1 },   { 207.9f, 390, -1 }, { 208, 390, 2 },       { 271.9f, 421, 2 },
        { 272, 390, -1 }, { 240, 357.9f, -1 }, { 240, 358, 2 },   { 240, 422, -1 },      { 160, 200, -1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (mapButtonAt (c.x, c.y), c.id) << c.x << ", " << c.y;
}

TEST (StageMapLayout, GeometryClampsRowsAndCentresColumns)
{
    struct Case
    {
        int w, h, columns, rows, left;
    };
    // Columns follow the width, with at least 1; rows follow the height, capped at 25 and at least
    // 1; left is (320 - 14 x columns) / 2, so width 20 gives 20, width 0 gives one column and 153,
    // and width 22 gives 6.
    const Case cases[] = { { 20, 26, 20, 25, 20 }, { 20, 10, 20, 10, 20 }, { 0, 0, 1, 1, 153 }, { 22, 40, 22, 25, 6 } };
    for (const auto& c : cases)
    {
        const auto g = geometryFor (c.w, c.h);
        EXPECT_EQ (g.columns, c.columns);
        EXPECT_EQ (g.rows, c.rows);
        EXPECT_EQ (g.left, c.left);
    }
}

TEST (StageMapLayout, DotUnderThePointIsTheFirstEntryOfItsCell)
{
    // Grid from geometryFor (20, 26): left 20, top 4, cells 14 pixels square, 25 rows.
    const auto g = geometryFor (20, 26);
    // Dots 1 and 2 share one cell, so a point in that cell finds index 1; dot 4 sits in row 25,
    // below the grid, and is never hit.
    const std::vector<MapCell> dots { { 3, 0 }, { 5, 2 }, { 5, 2 }, { 19, 24 }, { 0, 25 } };
    struct Case
    {
        float x, y;
        int dot;
        bool inside;
    };
    // A point on an empty cell inside the grid reports no dot but still insideGrid; points left of
    // 20, right of the columns, above 4 or in row 25 are outside.
    const Case cases[] = {
        { 20 + 14 * 3, 4, 0, true },          { 20 + 14 * 3 + 13.9f, 17.9f, 0, true }, { 20 + 14 * 5 + 7, 4 + 28 + 7, 1, true },
        { 20 + 14 * 4 + 7, 4 + 28 + 7, -1, true }, { 20 + 14 * 19 + 13, 4 + 14 * 24 + 13, 3, true },
        { 19.9f, 10, -1, false },             { 300, 10, -1, false },                  { 100, 3.9f, -1, false },
        { 20 + 7, 4 + 14 * 25 + 7, -1, false },   // the picture's last row lies below the grid
    };
    for (const auto& c : cases)
    {
        const auto hit = dotAtPoint (dots, g, c.x, c.y);
        EXPECT_EQ (hit.dot, c.dot) << c.x << ", " << c.y;
        EXPECT_EQ (hit.insideGrid, c.inside) << c.x << ", " << c.y;
    }
}

TEST (StageMapLayout, NextStageIsTheFirstUnstarredAfterAStarredOne)
{
    struct Case
    {
        std::vector<int> starred;
        bool finished, available;
        int next;
    };
    std::vector<int> all;
    for (int i = 0; i < 256; ++i)
        all.push_back (i);
    std::vector<int> allButLast (all.begin(), all.end() - 1);
    // In every case the result is the lowest unstarred index, or -1 when all 256 are starred; a
    // page that is finished or unavailable gives -1 whatever its stars.
    const Case cases[] = {
        { {}, false, true, 0 },
        { { 0, 1, 2, 3, 4 }, false, true, 5 },
        { { 3 }, false, true, 0 },               // dot 0 unstarred counts first
        { { 0, 1, 2, 4, 5 }, false, true, 3 },   // a gap comes before the end of the run
        { allButLast, false, true, 255 },
        { all, false, true, -1 },
        { {}, true, true, -1 },
        { {}, false, false, -1 },
    };
    for (const auto& c : cases)
    {
        std::array<uint8_t, 256> stars {};
        for (int i : c.starred)
            stars[(size_t) i] = 1;
        EXPECT_EQ (nextStageDot (stars.data(), c.finished, c.available), c.next);
    }
}

TEST (StageMapLayout, MarkedDotsAreTheNextOneThenUnplayedRouletteStagesOnPageZero)
{
    std::array<uint8_t, 256> stars {};
    for (int i = 0; i < 5; ++i)
        stars[(size_t) i] = 2;
    stars[99] = 1;
    const std::vector<int> unlocked { 241, 100, 6, 300, 0, 150 };
    // Unlocked stage numbers become dots in list order: 241 gives 240 and 150 gives 149; 100 is
    // dropped because stage 100 is starred, 6 is dot 5 and is not listed twice, and 300 and 0 fall
    // outside the range.
    EXPECT_EQ (markedDots (5, 0, false, unlocked, stars.data(), 256), (std::vector<int> { 5, 240, 149 }));
    // With a count of 200, dot 240 falls outside the range and is dropped.
    EXPECT_EQ (markedDots (5, 0, false, unlocked, stars.data(), 200), (std::vector<int> { 5, 149 }));
    // The true flag, or page 1, leaves only the next dot.
    EXPECT_EQ (markedDots (5, 0, true, unlocked, stars.data(), 256), (std::vector<int> { 5 }));
    EXPECT_EQ (markedDots (5, 1, false, unlocked, stars.data(), 256), (std::vector<int> { 5 }));
    // A next dot of -1 is left out; 300 is out of range and with no unlocked stages the list is
    // empty.
    EXPECT_EQ (markedDots (-1, 0, false, { 241 }, stars.data(), 256), (std::vector<int> { 240 }));
    EXPECT_EQ (markedDots (300, 0, false, {}, stars.data(), 256), (std::vector<int> {}));
}

TEST (StageMapLayout, MarkedDotIsHitFromItsMarkerAbove)
{
    const auto g = geometryFor (20, 26);
    const std::vector<MapCell> dots { { 4, 6 }, { 5, 6 } };   // cell left 76 (and 90), row top 84
    struct Case
    {
        float x, y;
        int dot;
    };
    // The cases place dot 0's marker area at x 74 to 92 and y 72 to 88, both half-open: from two
    // pixels left of the cell to two past its right edge, and above the cell.
    const Case cases[] = {
        { 74, 72, 0 }, { 73.9f, 80, -1 }, { 91.9f, 80, 0 },   // dot 0 wins where both areas overlap
        { 92, 80, 1 },  { 80, 71.9f, -1 }, { 80, 87.9f, 0 }, { 80, 88, -1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (markedDotAt ({ 0, 1 }, dots, g, c.x, c.y), c.dot) << c.x << ", " << c.y;
    // Dot 1's area starts at x 88, so (80, 80) misses it; index 7 is not a dot, so nothing is hit.
    EXPECT_EQ (markedDotAt ({ 1 }, dots, g, 80, 80), -1);
    EXPECT_EQ (markedDotAt ({ 7 }, dots, g, 80, 80), -1);
}

TEST (StageMapLayout, PageTurnStripsAtTheSides)
{
    struct Case
    {
        int page;
        float x, y;
        int target;
    };
    // Page 0 turns to page 1 from the strip at x 260 to 320 and page 1 back to 0 from x 0 to 60;
    // both strips span y 146 to 212, half-open.
    const Case cases[] = {
        { 0, 260, 146, 1 }, { 0, 319.9f, 211.9f, 1 }, { 0, 259.9f, 180, -1 }, { 0, 280, 145.9f, -1 }, { 0, 280, 212, -1 },
        { 0, 30, 180, -1 }, { 1, 0, 146, 0 },          { 1, 59.9f, 211, 0 },   { 1, 60, 180, -1 },     { 1, 280, 180, -1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (flipTargetAt (c.page, c.x, c.y), c.target) << c.page << ": " << c.x << ", " << c.y;
}

TEST (StageMapLayout, FillHeightsStageNumbersAndSlide)
{
    // One star fills 4 rows, two fill 10, three fill the whole 14-pixel cell, and more stars stay
    // at 14.
    EXPECT_EQ (fillHeight (0), 0);
    EXPECT_EQ (fillHeight (1), 4);
    EXPECT_EQ (fillHeight (2), 10);
    EXPECT_EQ (fillHeight (3), 14);
    EXPECT_EQ (fillHeight (9), 14);

    // Stages 1 to 256 are world 1 and 257 to 512 world 2; the index is the place within the world,
    // so 257 gives 0 and 512 gives 255, and stage 0 also gives index 0 in world 1.
    const int stages[][3] = { { 0, 0, 1 }, { 1, 0, 1 }, { 2, 1, 1 }, { 256, 255, 1 }, { 257, 0, 2 }, { 512, 255, 2 } };
    for (const auto& s : stages)
    {
        EXPECT_EQ (stageIndexOf (s[0]), s[1]) << s[0];
        EXPECT_EQ (worldOfStage (s[0]), s[2]) << s[0];
    }

    // The slide is 0 at the start time and stops at half the width, 140 of 280, from 0.32 s on.
    EXPECT_EQ (flipSlide (5.0f, 5.0f, 280), 0);
    EXPECT_EQ (flipSlide (5.32f, 5.0f, 280), 140);
    EXPECT_EQ (flipSlide (9.0f, 5.0f, 280), 140);
    const int mid = flipSlide (5.16f, 5.0f, 280);
    EXPECT_NEAR (mid, 123, 1);   // 280 x (1 - 0.125) / 2: the ease-out has done most of the way
}

TEST (StageMapLayout, StageWindowAreas)
{
    struct Case
    {
        float x, y;
        WindowArea area;
    };
    // The window spans x 48 to 272 and y 40 to 400; inside it, the close box is x 228 to 272 by y
    // 40 to 80 and the play box x 112 to 208 by y 342 to 400.
    const Case cases[] = {
        { 228, 40, WindowArea::closeBox },    { 271.9f, 79.9f, WindowArea::closeBox }, { 227, 60, WindowArea::inside },
        { 112, 342, WindowArea::playBox }, { 207, 399, WindowArea::playBox },   { 208, 360, WindowArea::inside },
        { 48, 40, WindowArea::inside },       { 47.9f, 200, WindowArea::outside },     { 160, 400, WindowArea::outside },
        { 160, 39.9f, WindowArea::outside },  { 272, 60, WindowArea::outside },
    };
    for (const auto& c : cases)
        EXPECT_EQ (stageWindowAreaAt (c.x, c.y), c.area) << c.x << ", " << c.y;
}

TEST (StageMapLayout, ZoomGrowsFromTheCellToTheWindowInEvenSteps)
{
    // At t 0 the rectangle is the 14-pixel cell wherever it lies, and at t 1 it is the window
    // rectangle whatever the cell.
    EXPECT_EQ (zoomRect (20, 4, 0.0f), juce::Rectangle<int> (20, 4, 14, 14));
    EXPECT_EQ (zoomRect (286, 340, 0.0f), juce::Rectangle<int> (286, 340, 14, 14));
    EXPECT_EQ (zoomRect (20, 4, 1.0f), juce::Rectangle<int> (48, 40, 224, 360));
    EXPECT_EQ (zoomRect (286, 340, 1.0f), juce::Rectangle<int> (48, 40, 224, 360));
    // For t between 0.05 and 0.95, every edge is even and the rectangle still covers the cell at x
    // 118 to 132.
    for (float t = 0.05f; t < 1.0f; t += 0.1f)
    {
        const auto r = zoomRect (118, 130, t);
        EXPECT_EQ (r.getX() % 2, 0);
        EXPECT_EQ (r.getY() % 2, 0);
        EXPECT_EQ (r.getRight() % 2, 0);
        EXPECT_EQ (r.getBottom() % 2, 0);
        EXPECT_LE (r.getX(), 118);
        EXPECT_GE (r.getRight(), 132);
    }
}

TEST (StageMapLayout, PreviewSettleTimeAndBannerPlace)
{
    // Up to 81 the cases fit 0.55 + 0.05 x n - 1/60 seconds, so 12 gives 1.15 - 1/60; 200 gives a
    // flat 5.15.
    EXPECT_NEAR (previewSettleTime (0), 0.55f - 1.0f / 60.0f, 1e-5f);
    EXPECT_NEAR (previewSettleTime (12), 1.15f - 1.0f / 60.0f, 1e-5f);
    EXPECT_NEAR (previewSettleTime (81), 4.6f - 1.0f / 60.0f, 1e-5f);
    EXPECT_NEAR (previewSettleTime (200), 5.15f, 1e-5f);

    // Column 0 in rows 8, 9, 13, 14, 16 and 17; the trailing comments give each cell's top, 4 + 14
    // x row.
    std::vector<MapCell> dots { { 0, 8 }, { 0, 9 }, { 0, 13 }, { 0, 14 }, { 0, 16 }, { 0, 17 } };
    EXPECT_EQ (rouletteBannerTop (0, dots), 150);   // top 116
    EXPECT_EQ (rouletteBannerTop (1, dots), 270);   // top 130
    EXPECT_EQ (rouletteBannerTop (2, dots), 270);   // top 186
    EXPECT_EQ (rouletteBannerTop (3, dots), 56);    // top 200
    EXPECT_EQ (rouletteBannerTop (4, dots), 56);    // top 228
    EXPECT_EQ (rouletteBannerTop (5, dots), 150);   // top 242
    // An index outside the list, such as -1 or 6, gives the same 150 as the first and last dots.
    EXPECT_EQ (rouletteBannerTop (-1, dots), 150);
    EXPECT_EQ (rouletteBannerTop (6, dots), 150);
}
} // namespace vorna::stagemap
