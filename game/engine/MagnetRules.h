#pragma once

#include <algorithm>
#include <cmath>

namespace vorna::magnetrules
{
/** Holding the magnet this long starts the fast ramp. */
constexpr float rampStart = 10.0f;
/** A cut-in seen before (since the title) starts this far in. */
constexpr float repeatedCutInSkip = 4.3f;

/** Charges per 0.04 s of ramp, so that the rest fills within 75 steps. */
inline int rampStep (int capacity, int charge)
{
    return std::max (1, (capacity - charge + 74) / 75);
}

/** The charge the ramp has reached after `holdTime` seconds of holding (the first step at once). */
inline int rampTarget (int capacity, int base, int step, float holdTime)
{
    const int steps = 1 + (int) std::floor ((holdTime - rampStart) / 0.04f);
    return std::min (capacity, base + step * steps);
}

/** Strength of the continuous vibration while charging below the capacity. */
inline float holdStrength (bool ramp, float holdTime, int charge, int capacity)
{
    if (ramp)
        return std::min (0.95f, 0.45f + 0.5f * std::clamp ((holdTime - rampStart) / 3.0f, 0.0f, 1.0f));
    return 0.12f + 0.33f * (float) charge / (float) std::max (1, capacity);
}

/** When the t-th pulled item (from 1) starts its flight. */
inline float pullDelay (int t)
{
    return std::min (0.05f * (float) t, 0.55f);
}

/** How long a pull of n items runs: 0.4 s for one, 0.05 s more per item, at most 0.9 s. */
inline float pullTime (int n)
{
    return std::min (1.0f, std::min (0.05f * (float) n, 0.55f) + 0.35f);
}

/** Where the t-th item without a piece enters from the bottom edge. */
inline float bottomEntryX (int t)
{
    return (float) (((t - 1) * 53 + 53) % 240 + 40);
}
} // namespace vorna::magnetrules
