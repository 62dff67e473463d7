#pragma once

#include <cmath>
#include <cstdint>
#include <functional>

namespace vorna
{
/** One-pole smoothing coefficient 1 - exp(-1 / (t * fs)) for a time t in seconds. */
inline double onePoleCoefficient (double seconds, double sampleRate) noexcept
{
    const double n = seconds * sampleRate;
    return n > 0.0 ? 1.0 - std::exp (-1.0 / n) : 1.0;
}

/** Nearest integer with halves away from zero. */
inline int nearestInt (double x) noexcept { return (int) std::lround (x); }

/** dB to linear gain where the bottom of a -15..15 dB range mutes: 0 at -14.95 dB and below. */
inline float decibelsToGainWithMute (float decibels) noexcept
{
    if (! (decibels > -14.95f))
        return 0.0f;
    return (float) std::pow (10.0, (double) decibels / 20.0);
}

/** Exact comparison, for values that are stored and compared back unchanged. */
inline bool sameValue (double a, double b) noexcept { return std::equal_to<double>{}(a, b); }

inline double clampUnit (double x) noexcept { return x < 0.0 ? 0.0 : (x > 1.0 ? 1.0 : x); }
} // namespace vorna
