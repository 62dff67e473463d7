#pragma once

#include <cmath>
#include <cstdint>

// Rounding rules the play screen's painters share: pictures sit on whole (often even) pixels and
// blinking alternates on whole steps of a clock.
namespace vorna::pixelsnap
{
inline int nint (float v) { return (int) std::lround (v); }

/** The nearest even integer (halves round up). */
inline int snapEven (float v) { return 2 * (int) std::floor (v / 2.0f + 0.5f); }

/** True on even whole steps of `rateTimesClock`. */
inline bool evenStep (float rateTimesClock) { return ((int64_t) rateTimesClock) % 2 == 0; }
}
