/*
 * Checks that the sorting helpers in Orderings put scenes, ranking rows, pieces, cells, cues and
 * cast members in the expected order, with ties kept in input order wherever a helper is stable.
 */
#include "game/engine/Orderings.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
#include <string>

using namespace vorna;

namespace
{
struct TestScene { std::string id; int stage; bool before; };
struct TestRow { int64_t value; int tag; };
struct TestPiece { float y; };
} // namespace

TEST (GameOrderings, AlbumSceneOrder)
{
    const std::vector<TestScene> scenes { { "a_after", 12, false }, { "ending", 0, false }, { "b_before", 12, true },
                                          { "c", 3, false }, { "color256", 0, false }, { "d_after", 12, false },
                                          { "late", 300, false } };
    std::vector<int> indices { 0, 1, 2, 3, 4, 5, 6 };
    stableSortSceneIndices (indices, scenes);
    // Stage 3 comes before stage 12. Within stage 12 the before-flagged scene comes first, and the
    // two after scenes keep their list order.
    EXPECT_EQ (indices, (std::vector<int> { 3, 2, 0, 5, 1, 4, 6 }));
}

TEST (GameOrderings, RankingRowsKeepInputOrderOnTies)
{
    std::vector<TestRow> rows { { 100, 0 }, { 300, 1 }, { 100, 2 }, { 200, 3 } };
    auto scores = rows;
    // Key 0 sorts by value from high to low and key 1 from low to high; either way, the two rows
    // of 100 keep tags 0 then 2.
    stableSortRankingRows (scores, 0);
    EXPECT_EQ (scores[0].tag, 1);
    EXPECT_EQ (scores[2].tag, 0);
    EXPECT_EQ (scores[3].tag, 2);
    auto times = rows;
    stableSortRankingRows (times, 1);
    EXPECT_EQ (times[0].tag, 0);
    EXPECT_EQ (times[1].tag, 2);
    EXPECT_EQ (times[3].tag, 1);
}

TEST (GameOrderings, PiecesByYAreStable)
{
    std::vector<TestPiece> pieces;
    for (int i = 0; i < 100; ++i)
        pieces.push_back ({ (float) ((i * 7) % 5) });
    std::vector<int> indices (100);
    for (int i = 0; i < 100; ++i)
        indices[(size_t) i] = i;
    stableSortPiecesByY (indices, pieces);
    for (size_t i = 1; i < indices.size(); ++i)
    {
        const auto a = indices[i - 1], b = indices[i];
        ASSERT_TRUE (pieces[(size_t) a].y < pieces[(size_t) b].y || (juce::exactlyEqual (pieces[(size_t) a].y, pieces[(size_t) b].y) && a < b));
    }
}

TEST (GameOrderings, CellsCuesAndCastLayers)
{
    std::vector<std::pair<int, int>> cells { { 1, 0 }, { -1, 0 }, { 0, 1 }, { 0, -1 } };
    // With true the nearest cell comes first; with false the order reverses.
    sortCellsByDistance (cells, 70.0f, 152.0f, 1, 0, true);   // point just right of cell (1, 0)
    EXPECT_EQ (cells.front(), std::make_pair (1, 0));
    EXPECT_EQ (cells.back(), std::make_pair (-1, 0));
    sortCellsByDistance (cells, 70.0f, 152.0f, 1, 0, false);
    EXPECT_EQ (cells.front(), std::make_pair (-1, 0));

    std::vector<std::pair<float, int32_t>> cues { { 2.0f, 5 }, { 1.0f, 9 }, { 2.0f, 1 }, { 1.0f, 3 } };
    sortPiecesByDistance (cues);
    // Cues are ordered by distance, then by id when distances are equal.
    EXPECT_EQ (cues, (std::vector<std::pair<float, int32_t>> { { 1.0f, 3 }, { 1.0f, 9 }, { 2.0f, 1 }, { 2.0f, 5 } }));

    std::vector<int> ids { 0, 5, 2, 4, 8, 1 };
    sortLayeredCast (ids);
    EXPECT_EQ (ids, (std::vector<int> { 5, 4, 8, 0, 2, 1 }));

    std::vector<int> order { 0, 1, 2, 3 };
    insertionSortCastByDepth (order, { 0.5f, 0.2f, 0.5f, 0.1f });
    // Order is by ascending depth; 0 and 2 tie at 0.5 and keep their input order.
    EXPECT_EQ (order, (std::vector<int> { 3, 1, 0, 2 }));
}
