/*
 * Holds four identical high-pass biquads at the stored frequency with Q 0.70710678; prepare
 * records the rate, redesigns the biquads and clears their state.
 */
#include "plugin/LowCutFilter.h"

#include <algorithm>

namespace vorna
{
void LowCutFilter::prepare (double fs) noexcept
{
    sampleRate = fs;
    design (frequency, slopeMix);
    reset();
}

void LowCutFilter::design (double f, double slope) noexcept
{
    frequency = f;
    slopeMix = std::clamp (slope, 0.0, 1.0);
    for (auto& s : sections)
        designHighPass (s, frequency, sampleRate, 0.70710678);
}

void LowCutFilter::reset() noexcept
{
    for (auto& s : sections)
        s.reset();
}
} // namespace vorna
