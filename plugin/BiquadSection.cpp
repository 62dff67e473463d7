/*
 * Sets second-order filter coefficients from standard low-pass, high-pass, peak and high-shelf
 * formulas, plus a cascade of high-shelf sections. Every design passes raw coefficients to
 * setCoefficients, which normalises them by a0. The response function evaluates the resulting
 * transfer function at a normalised angular frequency.
 */
#include "plugin/BiquadSection.h"

#include "plugin/DspMath.h"

#include <algorithm>

namespace vorna
{
void BiquadSection::setCoefficients (double nb0, double nb1, double nb2, double na0, double na1, double na2) noexcept
{
    // Dividing by a0 lets the stored form assume a leading denominator coefficient of 1, which
    // response relies on.
    const double inv = 1.0 / na0;
    b0 = nb0 * inv;
    b1 = nb1 * inv;
    b2 = nb2 * inv;
    a1 = na1 * inv;
    a2 = na2 * inv;
}

std::complex<double> BiquadSection::response (double omega) const noexcept
{
    // z1 is e^(-jω); omega is in radians per sample, so π is Nyquist.
    const auto z1 = std::polar (1.0, -omega);
    const auto z2 = z1 * z1;
    return (b0 + b1 * z1 + b2 * z2) / (1.0 + a1 * z1 + a2 * z2);
}

void designLowPass (BiquadSection& s, double f, double fs, double q) noexcept
{
    const double w = 2.0 * pi * f / fs;
    const double cw = std::cos (w);
    const double alpha = std::sin (w) / (2.0 * q);
    s.setCoefficients ((1.0 - cw) / 2.0, 1.0 - cw, (1.0 - cw) / 2.0, 1.0 + alpha, -2.0 * cw, 1.0 - alpha);
}

void designHighPass (BiquadSection& s, double f, double fs, double q) noexcept
{
    const double w = 2.0 * pi * f / fs;
    const double cw = std::cos (w);
    const double alpha = std::sin (w) / (2.0 * q);
    s.setCoefficients ((1.0 + cw) / 2.0, -(1.0 + cw), (1.0 + cw) / 2.0, 1.0 + alpha, -2.0 * cw, 1.0 - alpha);
}

void designPeak (BiquadSection& s, double f, double fs, double q, double gainDb) noexcept
{
    q = std::max (q, 0.2);
    // Here a is 10^(dB/40), so the gain at the centre is a², the full requested boost; for
    // example, +6 dB gives a ≈ 1.41 and a centre gain of about 2.
    const double a = std::pow (10.0, gainDb / 40.0);
    const double w = 2.0 * pi * f / fs;
    const double cw = std::cos (w);
    const double alpha = std::sin (w) / (2.0 * q);
    s.setCoefficients (1.0 + alpha * a, -2.0 * cw, 1.0 - alpha * a, 1.0 + alpha / a, -2.0 * cw, 1.0 - alpha / a);
}

void designHighShelf (BiquadSection& s, double f, double fs, double q, double gainDb) noexcept
{
    // The frequency is limited to 0.49 fs so it stays below Nyquist.
    f = std::min (f, 0.49 * fs);
    q = std::max (q, 0.2);
    const double a = std::pow (10.0, gainDb / 40.0);
    const double w = 2.0 * pi * f / fs;
    const double cw = std::cos (w);
    const double alpha = std::sin (w) / (2.0 * q);
    const double sa = 2.0 * std::sqrt (a) * alpha;
    s.setCoefficients (a * ((a + 1.0) + (a - 1.0) * cw + sa),
                       -2.0 * a * ((a - 1.0) + (a + 1.0) * cw),
                       a * ((a + 1.0) + (a - 1.0) * cw - sa),
                       (a + 1.0) - (a - 1.0) * cw + sa,
                       2.0 * ((a - 1.0) - (a + 1.0) * cw),
                       (a + 1.0) - (a - 1.0) * cw - sa);
}

void designShelfCascade (BiquadSection* sections, int order, double f, double gainDb, double fs) noexcept
{
    const double e = std::pow (10.0, gainDb / 20.0);
    // Each of the order/2 sections has unity gain at DC and 1/g² at Nyquist, so together they give
    // e. For example, +12 dB at order 4 gives g ≈ 0.707, so each section adds about +6 dB.
    const double g = std::pow (e, -1.0 / order);
    // The limit keeps tan away from its pole at π/2, which would be reached at Nyquist.
    const double k = std::tan (pi * std::min (f, 0.49 * fs) / fs);
    const double k2 = k * k;
    const double ig2 = 1.0 / (g * g);

    for (int i = 1; i <= order / 2; ++i)
    {
        // The section damping terms use the pole angles of a Butterworth prototype of the given
        // order.
        const double si = std::sin ((2.0 * i - 1.0) * pi / (2.0 * order));
        sections[i - 1].setCoefficients (ig2 + 2.0 * si * k / g + k2,
                                         2.0 * (k2 - ig2),
                                         ig2 - 2.0 * si * k / g + k2,
                                         1.0 + 2.0 * si * k + k2,
                                         2.0 * (k2 - 1.0),
                                         1.0 - 2.0 * si * k + k2);
    }
}
} // namespace vorna
