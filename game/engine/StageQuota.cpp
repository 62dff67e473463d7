/*
 * Stage quotas: 3, 5 and 8, then 2n + 2 capped at 60 below stage 30 and 4n - 56 capped at 900 from
 * there on.
 */
#include "game/engine/StageQuota.h"

#include <algorithm>
#include <cmath>

namespace vorna
{
int stageQuota (int n, float k)
{
    if (n <= 1)
        return 3;
    if (n == 2)
        return 5;
    if (n == 3)
        return 8;

    const int base = n < 30 ? std::min (2 * n + 2, 60) : std::min (4 * n - 56, 900);
    if (n < 7)
        return base;
    // From stage 7 on the quota is at least trunc((n - 6) * k) + 14, e.g. n 10 with k 8 gives
    // max(22, 46) = 46.
    const double grown = std::trunc ((double) (n - 6) * (double) k) + 14.0;
    return (int) std::min (900.0, std::max ((double) base, grown));
}
} // namespace vorna
