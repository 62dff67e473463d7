#pragma once

#include <cmath>
#include <cstdint>
#include <functional>

namespace vorna
{
inline constexpr double pi = 3.14159265358979323846;

/** One-pole smoothing coefficient 1 - exp(-1 / (t * fs)) for a time t in seconds. */
inline double onePoleCoefficient (double seconds, double sampleRate) noexcept
{
    const double n = seconds * sampleRate;
    return n > 0.0 ? 1.0 - std::exp (-1.0 / n) : 1.0;
}

/** One-pole low-pass coefficient 1 - exp(-2 pi f / fs) for a corner frequency. */
inline double onePoleAtFrequency (double hz, double sampleRate) noexcept
{
    return 1.0 - std::exp (-2.0 * pi * hz / sampleRate);
}

// The per-sample paths take their powers and logarithms in base 2: the library's log2 and exp2
// are a fraction of the cost of its log10 and general pow, and the results differ from those by
// a few units in the last place.
inline constexpr double decibelsPerOctaveOfGain = 6.020599913279624;  // 20 log10 2
inline constexpr double decibelsPerOctaveOfPower = 3.010299956639812; // 10 log10 2
inline constexpr double octavesPerDecibelOfGain = 0.16609640474436813; // log2 10 / 20

/** base^exponent for a positive base. */
inline double positivePow (double base, double exponent) noexcept
{
    return std::exp2 (exponent * std::log2 (base));
}

/** Linear gain of a level in dB. */
inline double decibelsToGain (double decibels) noexcept
{
    return std::exp2 (decibels * octavesPerDecibelOfGain);
}

/** 10·log10 of a positive power ratio. */
inline double powerRatioToDb (double ratio) noexcept
{
    return decibelsPerOctaveOfPower * std::log2 (ratio);
}

/** 20·log10 of a gain or magnitude, floored at 1e-12 (-240 dB). */
inline double gainToDb (double gain) noexcept
{
    return decibelsPerOctaveOfGain * std::log2 (gain > 1.0e-12 ? gain : 1.0e-12);
}

/** How far a gain reduces, in positive dB. */
inline double reductionDb (double gain) noexcept { return -gainToDb (gain); }

/** 10·log10 of a power with 1e-12 added, so silence reads -120 dB. */
inline double powerToDb (double power) noexcept
{
    return powerRatioToDb (power + 1.0e-12);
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
