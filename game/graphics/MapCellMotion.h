#pragma once

#include <cmath>
#include <cstdint>

// Motion of the creature picture drawn in map cells: the finished stage-map page and a world's
// ending draw the same picture and move it the same way.
namespace vorna::mapcells
{
/** The picture's lift at time t (t >= 0) over a cycle of `period` seconds: 0, 2, 4, 2, 0 px,
    changing at 30 %, 42 %, 78 % and 90 % of the cycle. */
inline int hop (float t, float period)
{
    const float f = std::fmod (t, period) / period;
    if (f < 0.3f)
        return 0;
    if (f < 0.42f)
        return 2;
    if (f < 0.78f)
        return 4;
    if (f < 0.9f)
        return 2;
    return 0;
}

/** Sparkle mark `which`'s state 0..2 at flicker step n: a small hash, 2 for 55 % of steps, 1 for
    25 %, else 0. */
inline int sparkle (int which, uint32_t n)
{
    uint32_t h = (uint32_t) (which + 1) * 0x9E3779B1u + n * 0x3C6EF362u;
    h ^= h >> 15;
    h *= 0x85EBCA77u;
    h ^= h >> 13;
    const uint32_t m = h % 100u;
    return m < 55u ? 2 : m < 80u ? 1 : 0;
}
} // namespace vorna::mapcells
