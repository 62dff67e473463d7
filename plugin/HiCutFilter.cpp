/*
 * Implements the high cut as a blend of an RBJ high shelf with shelving low-pass cascades of order
 * 4 and 8, weighted by slope. update designs all three paths and the weights. process runs every
 * section each sample, so each path's state stays current when the weights shift. response applies
 * the same blend for display.
 */
#include "plugin/HiCutFilter.h"

#include "plugin/DspMath.h"

#include <algorithm>
#include <cmath>

namespace vorna
{
ShelfBlendWeights shelfBlendWeights (double slope) noexcept
{
    // The weights always sum to 1. Example: slope 0.5 gives s = 1.5 and weights {0, 0.5, 0.5}.
    const double s = 3.0 * slope;
    if (s < 1.0)
        return { 1.0 - s, s, 0.0 };
    if (s < 2.0)
        return { 0.0, 2.0 - s, s - 1.0 };
    return { 0.0, 0.0, 1.0 };
}

double steepShelfFloorDb (double gainDb, double slope) noexcept
{
    const double m = std::min (-0.01, gainDb);
    const double s = 3.0 * slope;
    // Example: gain -6 dB at slope 1 gives m = -6, min(2, 1) = 1 and s - 2 = 1, so the floor is -6
    // - 90 = -96 dB. Below slope 2/3 the floor is m.
    return m + std::min (m / -3.0, 1.0) * std::max (s - 2.0, 0.0) * (-96.0 - m);
}

void HiCutFilter::update() noexcept
{
    designHighShelf (shelf, frequency, sampleRate, 0.7, gainDb);

    const double m = std::min (-0.01, gainDb);
    const double h = m / 20.0;
    // The corner is scaled by 10^(m/160). For m = -20 dB that is 10^(-0.125), about 0.75.
    designShelfCascade (order4.data(), 4, frequency * std::pow (10.0, h / 8.0), m, sampleRate);
    designShelfCascade (order8.data(), 8, frequency * std::pow (10.0, h / 16.0), steepShelfFloorDb (gainDb, slope), sampleRate);
    weights = shelfBlendWeights (slope);
}

void HiCutFilter::reset() noexcept
{
    shelf.reset();
    for (auto& s : order4)
        s.reset();
    for (auto& s : order8)
        s.reset();
}

double HiCutFilter::process (double x) noexcept
{
    const double ys = shelf.process (x);
    double y4 = x, y8 = x;
    for (auto& s : order4)
        y4 = s.process (y4);
    for (auto& s : order8)
        y8 = s.process (y8);

    if (usesShelfOnly())
        return ys;
    return weights.w0 * ys + weights.w1 * y4 + weights.w2 * y8;
}

std::complex<double> HiCutFilter::response (double hz) const noexcept
{
    const double omega = 2.0 * pi * std::max (1.0, hz) / sampleRate;
    const auto hs = shelf.response (omega);
    if (usesShelfOnly())
        return hs;

    std::complex<double> h4 (1.0), h8 (1.0);
    for (const auto& s : order4)
        h4 *= s.response (omega);
    for (const auto& s : order8)
        h8 *= s.response (omega);
    return weights.w0 * hs + weights.w1 * h4 + weights.w2 * h8;
}

double HiCutFilter::responseDb (double hz) const noexcept
{
    return 10.0 * std::log10 (std::max (std::norm (response (hz)), 1e-12));
}
} // namespace vorna
