/*
 * Estimates the pitch of a mid signal by normalised autocorrelation. forSampleRate turns the
 * sample rate into a decimation factor, a window and a lag range. push low-passes each sample and
 * writes every decimationFactor-th one into a ring. estimate copies the newest maxLag + window
 * samples, removes their mean and correlates the oldest window with each lagged copy. pickPitchLag
 * then turns the correlation into a period. prepare must run before the ring holds anything.
 */
#include "plugin/PitchDetector.h"

#include "plugin/DspMath.h"

#include <algorithm>
#include <cmath>

namespace vorna
{
namespace
{
} // namespace

PitchDetectorConfig PitchDetectorConfig::forSampleRate (double sampleRate) noexcept
{
    PitchDetectorConfig c;
    // At 48 kHz: factor 6 and rate 8000, so window 320 (40 ms), minLag 20 (400 Hz) and maxLag 134
    // (about 59.7 Hz), which matches the defaults.
    c.decimationFactor = std::max (1, nearestInt (sampleRate / 8000.0));
    c.decimatedRate = sampleRate / c.decimationFactor;
    c.window = nearestInt (c.decimatedRate * 0.04);
    c.minLag = std::max (2, (int) std::floor (c.decimatedRate / 400.0));
    c.maxLag = (int) std::ceil (c.decimatedRate / 60.0);
    return c;
}

double pickPitchLag (const double* c, int minLag, int maxLag) noexcept
{
    int best = minLag;
    for (int k = minLag + 1; k <= maxLag; ++k)
        if (c[k] > c[best])
            best = k;

    const double largest = c[best];
    if (largest < 0.7 || best == minLag || best == maxLag)
        return 0.0;

    // Octave errors: a period of twice the true one correlates almost as well.
    for (int k = minLag + 1; k < maxLag; ++k)
    {
        // Scans from the shortest lag. The global best is itself a local peak away from the
        // limits, so some k at or below it always matches.
        if (c[k] >= 0.9 * largest && c[k] >= c[k - 1] && c[k] >= c[k + 1])
        {
            best = k;
            break;
        }
    }

    // Parabolic refinement. With neighbours 0.8, 1.0, 0.9, q is -0.3 and the offset is 0.5 * -0.1
    // / -0.3, about +0.17, toward the stronger neighbour.
    const double q = c[best - 1] - 2.0 * c[best] + c[best + 1];
    if (std::abs (q) > 1e-12)
        return best + 0.5 * (c[best - 1] - c[best + 1]) / q;
    return (double) best;
}

void PitchDetector::prepare (double sampleRate)
{
    config = PitchDetectorConfig::forSampleRate (sampleRate);
    antiAliasCoefficient = onePoleAtFrequency (1000.0, sampleRate);

    ring.assign ((size_t) (config.maxLag + 8 + config.window), 0.0f);
    scratch.assign ((size_t) (config.maxLag + config.window + 8), 0.0);
    correlation.assign ((size_t) (config.maxLag + 1), 0.0);
    reset();
}

void PitchDetector::reset() noexcept
{
    lowPass = 0.0;
    decimationCounter = 0;
    writeIndex = 0;
    std::fill (ring.begin(), ring.end(), 0.0f);
}

double PitchDetector::estimate() noexcept
{
    const int window = config.window;
    const int span = config.maxLag + window;
    const int size = (int) ring.size();

    // Before prepare the ring is empty, so this returns 0.
    if (size < span || window <= 0)
        return 0.0;

    double mean = 0.0;
    for (int i = 0; i < span; ++i)
    {
        // Reads the span newest samples, oldest first. The + size keeps the modulo operand
        // non-negative.
        const double v = ring[(size_t) ((writeIndex - span + i + size) % size)];
        scratch[(size_t) i] = v;
        mean += v;
    }
    mean /= span;
    for (int i = 0; i < span; ++i)
        scratch[(size_t) i] -= mean;

    const double* x = scratch.data();
    double energy = 0.0;
    for (int l = 0; l < window; ++l)
        energy += x[l] * x[l];

    // A mean square below 1e-8 is treated as silence.
    if (energy / window < 1e-8)
        return 0.0;

    std::fill (correlation.begin(), correlation.end(), 0.0);
    for (int k = config.minLag; k <= config.maxLag; ++k)
    {
        double cross = 0.0, lagged = 0.0;
        for (int l = 0; l < window; ++l)
        {
            cross += x[l] * x[l + k];
            lagged += x[l + k] * x[l + k];
        }
        // The 1e-18 keeps the division finite when the lagged segment is all zero.
        correlation[(size_t) k] = cross / std::sqrt (lagged * energy + 1e-18);
    }

    const double lag = pickPitchLag (correlation.data(), config.minLag, config.maxLag);
    // For example, a lag of 40 at 8000 Hz gives 200 Hz.
    return lag > 0.0 ? config.decimatedRate / lag : 0.0;
}
} // namespace vorna
