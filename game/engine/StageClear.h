#pragma once

namespace vorna
{
/** What a stage clear pays and records: small pure rules over plain values. */
namespace stageclear
{
    /** 100 for the first group, doubling per further group, at most 8000 per group. */
    int groupsBonus (int groups);
    /** A king's bonus: m x m x perKing with m = max(1, members / 2). */
    int kingBonus (int members, int perKing);
    /** 1 star from the king tip's stage on without a magnet finish; else 3 with at most
        5 misses, 2 with more. */
    int stars (int stage, int kingTipStage, bool ordersByMagnet, int misses);
    /** The clear time in centiseconds, rounded and clamped to 1..99999. */
    int clearTimeCentiseconds (float seconds);
    /** The continue point after clearing a stage: 0 after the last stage of world 1 and from
        512 on, else the next stage. */
    int nextContinueStage (int stage);
} // namespace stageclear
} // namespace vorna
