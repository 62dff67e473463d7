/*
 * Converts a run's clock to whole centiseconds, decides whether a run beats the stored best, and
 * picks which result-panel sounds fall inside one frame's clock interval. All three are pure
 * functions with no shared state.
 */
#include "game/records/TimeAttack.h"

#include <cmath>

namespace vorna::timeattack
{
int64_t runCentiseconds (float seconds)
{
    // NaN, infinities, zero and negative clocks all give 0, which isNewRecord never accepts as a
    // run time.
    if (! std::isfinite (seconds) || seconds <= 0.0f)
        return 0;
    // Far beyond any run; keeps the conversion defined for absurd clocks.
    return (int64_t) std::llround (std::fmin ((double) seconds * 100.0, 1.0e15));
}

bool isNewRecord (bool cleared, int64_t runCs, int64_t bestCs)
{
    return cleared && runCs > 0 && (bestCs < 1 || runCs < bestCs);
}

PanelCues panelCues (float before, float after, bool cleared, bool newRecord, int resultRank)
{
    PanelCues c;
    if (! cleared)
        return c;
    auto crosses = [before, after] (float moment) { return before < moment && moment <= after; };
    if (after < 0.9f)
    {
        // Below 0.9 s the count-up ticks once per 0.06 s step; before 0.11 and after 0.13 give
        // steps 1 and 2, so step 2 is reported.
        const int step = (int) std::floor (after / 0.06f);
        if (step != (int) std::floor (before / 0.06f))
            c.risingTickStep = step;
    }
    c.successChime = crosses (0.9f);
    c.recordSound = newRecord && crosses (1.25f);
    c.endingChime = resultRank > 0 && crosses (1.6f);
    return c;
}
} // namespace vorna::timeattack
