#pragma once

#include "plugin/DspMath.h"

#include <cmath>
#include <complex>

namespace vorna
{
/** One second-order section in direct form I, a0 normalised to 1.
    A default-constructed section is the identity. */
struct BiquadSection
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;

    double process (double x) noexcept
    {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;

        // A non-finite input or an overflow must not stay in the recursion for ever.
        if (! std::isfinite (y))
        {
            reset();
            return 0.0;
        }

        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }

    /** Clears the states, keeps the coefficients. */
    void reset() noexcept { x1 = x2 = y1 = y2 = 0.0; }

    /** Stores the coefficients divided by a0. */
    void setCoefficients (double nb0, double nb1, double nb2, double na0, double na1, double na2) noexcept;

    /** Frequency response at omega = 2 pi f / fs. */
    std::complex<double> response (double omega) const noexcept;
};

inline constexpr double butterworthQ = 0.7071067811865476;

// RBJ audio-EQ cookbook designs; f in Hz, fs the sample rate.
void designLowPass (BiquadSection& section, double f, double fs, double q) noexcept;
void designHighPass (BiquadSection& section, double f, double fs, double q) noexcept;
/** Q is floored at 0.2. */
void designPeak (BiquadSection& section, double f, double fs, double q, double gainDb) noexcept;
/** f is capped at 0.49 fs and Q floored at 0.2. */
void designHighShelf (BiquadSection& section, double f, double fs, double q, double gainDb) noexcept;

/** Butterworth-shaped shelving low-pass of order 4 or 8 written into order/2 sections:
    unity gain at DC and gainDb at Nyquist. f is capped at 0.49 fs. */
void designShelfCascade (BiquadSection* sections, int order, double f, double gainDb, double fs) noexcept;
} // namespace vorna
