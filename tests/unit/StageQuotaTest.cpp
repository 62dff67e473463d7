/*
 * Checks stageQuota with growth 8 against a table: stages at or below 1 get 3, and stages from 117
 * onward stay at 900; growth 0 at stage 40 gives 104.
 */
#include "game/engine/StageQuota.h"

#include <gtest/gtest.h>

TEST (StageQuota, QuotaPerStageTable)
{
    struct Row { int n; int quota; };
    const Row rows[] = { { -4, 3 }, { 0, 3 }, { 1, 3 }, { 2, 5 }, { 3, 8 }, { 4, 10 }, { 5, 12 }, { 6, 14 },
                         { 7, 22 }, { 8, 30 }, { 10, 46 }, { 20, 126 }, { 116, 894 }, { 117, 900 }, { 256, 900 } };
    for (const auto& r : rows)
        EXPECT_EQ (vorna::stageQuota (r.n, 8.0f), r.quota) << r.n;
    // A small growth factor leaves the base rule in charge.
    EXPECT_EQ (vorna::stageQuota (40, 0.0f), 104);
}
