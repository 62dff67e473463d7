/*
 * Sets the starting values of the meter words, and their silent values.
 */
#include "plugin/MeterWords.h"

namespace vorna
{
MeterWords::MeterWords() noexcept
{
    for (auto& w : bandGainDb)
        w.store (0.0f);
    for (auto& w : bandLevelDb)
        w.store (-60.0f);
    for (auto& w : fizzActivity)
        w.store (0.0f);
    for (auto& w : scopeHoldDb)
        w.store (-120.0f);
    for (auto& w : scopeDb)
        w.store (-120.0f);
}

// Leaves band gains, band levels, scope hold, loudness and the other status words as they are.
void dropMetersToRest (MeterWords& words) noexcept
{
    words.preLimiterPeakDb.store (-60.0f);
    words.outputPeakDb.store (-60.0f);
    words.inputPeakDb.store (-60.0f);
    words.outputPeakAux.store (0);
    for (auto& w : words.fizzActivity)
        w.store (0.0f);
    words.limiterOvers.store (0.0f);
    words.limiterReductionDb.store (0.0f);
    for (auto& w : words.scopeDb)
        w.store (-120.0f);
}
} // namespace vorna
