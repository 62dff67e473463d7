/*
 * Designs the air band's coefficient block: a Q-0.7 state-variable high shelf, order-4 and order-8
 * shelving cascades, blend weights and a cut amount, all from the band's current frequency, gain
 * and slope. The band also keeps target values. setTargets copies targets into the current values
 * and redesigns only while the band is settled, then marks it unsettled; later targets wait as
 * pending until reset or jumpToTarget copies them in. design reads sampleRate, so prepare (which
 * resets and redesigns) must run before the coefficients match a new rate.
 */
#include "plugin/AirBandFilter.h"

#include "plugin/DspMath.h"

#include <algorithm>
#include <cmath>

namespace vorna
{
SvfSection designSvfHighShelf (double f, double gainDb, double fs) noexcept
{
    // a is the square root of the linear gain, so m0 = a*a is the full high-frequency gain: +6 dB
    // gives a ≈ 1.41 and m0 ≈ 2.0.
    const double a = std::pow (10.0, gainDb / 40.0);
    // Capping at 0.49 fs keeps tan finite; a 30 kHz request at 48 kHz becomes 23520 Hz before the
    // sqrt(a) shift.
    const double g = std::tan (pi * std::min (f, 0.49 * fs) / fs) * std::sqrt (a);
    SvfSection s;
    s.a1 = 1.0 / (1.0 + g * (g + 1.0 / 0.7));
    s.a2 = g * s.a1;
    s.a3 = g * s.a2;
    s.m0 = a * a;
    s.m1 = a / 0.7 - a * a / 0.7;
    // At 0 dB, a = 1 gives m0 = 1 and m1 = m2 = 0, so the section passes its input unchanged.
    s.m2 = 1.0 - a * a;
    return s;
}

void designSvfShelfCascade (SvfSection* sections, int order, double f, double gainDb, double fs) noexcept
{
    const double e = std::pow (10.0, gainDb / 20.0);
    // Each section's m0 is q = e^(2/order), so the order/2 section gains multiply to e. For order
    // 4 at -6 dB: g ≈ 1.189, q ≈ 0.708, and 0.708² ≈ 0.501.
    const double g = std::pow (e, -1.0 / order);
    const double k = std::tan (pi * std::min (f, 0.49 * fs) / fs);
    const double q = 1.0 / (g * g);

    // Integer division writes order/2 sections, so the caller's array must hold 2 for order 4 and
    // 4 for order 8.
    for (int i = 1; i <= order / 2; ++i)
    {
        // Butterworth damping 2 sin((2i-1)π/(2·order)) for pole pair i.
        const double t = 2.0 * std::sin ((2.0 * i - 1.0) * pi / (2.0 * order));
        auto& s = sections[i - 1];
        s.a1 = 1.0 / ((t + k) * k + 1.0);
        s.a2 = s.a1 * k;
        s.a3 = s.a1 * k * k;
        s.m0 = q;
        s.m1 = t / g - t * q;
        s.m2 = 1.0 - q;
    }
}

double airBandCutAmount (double gainDb) noexcept
{
    // Ramps linearly from 0 at -0.001 dB to 1 at -0.05 dB; -0.0255 dB gives 0.5.
    return std::clamp ((-gainDb - 0.001) / 0.049, 0.0, 1.0);
}

AirBandFilter::AirBandFilter()
{
    design (current);
}

void AirBandFilter::prepare (double fs) noexcept
{
    sampleRate = fs;
    // One-pole coefficient for a 1600/s rate: at 48 kHz it is 1 - e^(-1/30) ≈ 0.0328.
    glideCoefficient = 1.0 - std::exp (-1600.0 / fs);
    reset();
}

void AirBandFilter::clearStates() noexcept
{
    shelfState = {};
    order4State = {};
    order8State = {};
}

void AirBandFilter::reset() noexcept
{
    clearStates();
    jumpToTarget();
    settled = true;
}

void AirBandFilter::jumpToTarget() noexcept
{
    frequency = targetFrequency;
    gainDb = targetGainDb;
    slope = targetSlope;
    pending = false;
    glidePosition = 0.0f;
    design (current);
}

void AirBandFilter::setTargets (double f, double g, double s) noexcept
{
    targetFrequency = f;
    targetGainDb = g;
    targetSlope = s;

    if (settled)
    {
        frequency = f;
        gainDb = g;
        slope = s;
        design (current);
        pending = false;
        settled = false;
    }
    else
    {
        pending = true;
    }
}

void AirBandFilter::design (AirBandCoefficients& block) const noexcept
{
    const double fs = sampleRate;
    block.shelf = designSvfHighShelf (frequency, gainDb, fs);

    // m is held at -0.01 dB or lower, so both cascades always design a cut, even for a boost.
    // Their corners move down with m: at -12 dB and 12 kHz, order 4 sits near 10.1 kHz and order 8
    // near 11.0 kHz.
    const double m = std::min (-0.01, gainDb);
    const double h = m / 20.0;
    designSvfShelfCascade (block.order4.data(), 4, frequency * std::pow (10.0, h / 8.0), m, fs);
    designSvfShelfCascade (block.order8.data(), 8, frequency * std::pow (10.0, h / 16.0), steepShelfFloorDb (gainDb, slope), fs);
    block.weights = shelfBlendWeights (slope);
    block.cutAmount = airBandCutAmount (gainDb);
}
} // namespace vorna
