/*
 * Pure scoring rules for a stage clear: each function maps plain values to a number without shared
 * state.
 */
#include "game/engine/StageClear.h"

#include <algorithm>
#include <cmath>

namespace vorna::stageclear
{
int groupsBonus (int groups)
{
    int sum = 0;
    for (int i = 0; i < groups; ++i)
        sum += i >= 7 ? 8000 : std::min (8000, 100 << i);
    return sum;
}

int kingBonus (int members, int perKing)
{
    const int m = std::max (1, members / 2);
    return m * m * perKing;
}

int stars (int stage, int kingTipStage, bool ordersByMagnet, int misses)
{
    // Stage numbers wrap every 256, so stage 257 is compared with kingTipStage as stage 1.
    const int s = (std::max (stage, 1) - 1) % 256;
    if (s + 1 >= kingTipStage && ! ordersByMagnet)
        return 1;
    return misses <= 5 ? 3 : 2;
}

int clearTimeCentiseconds (float seconds)
{
    if (! std::isfinite (seconds))
        return 99999;
    const double centis = std::round ((double) seconds * 100.0);
    // A non-finite time records the maximum, and zero or negative times record 1.
    return (int) std::clamp (centis, 1.0, 99999.0);
}

int nextContinueStage (int stage)
{
    if (stage == 256 || stage >= 512)
        return 0;
    return stage + 1;
}
} // namespace vorna::stageclear
