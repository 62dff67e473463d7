/*
 * Splits each post-compressor pair into mid and side, sums their powers and cross product over
 * windows of windowLength samples, and at each window end smooths those sums and paints a stereo
 * angle and spread into angle bins, scaled by the window's largest power. beginBlock clears the
 * per-block bins, process runs per sample, endBlock folds the block's bins into the decaying bins
 * and updates the anti-phase amount and mid level, and publish stores everything in dB. The held
 * bins only rise until reset.
 */
#include "plugin/StereoScope.h"

#include <algorithm>
#include <cmath>

namespace vorna
{
namespace
{
    constexpr double halfPi = 1.57079632679;
    constexpr double windowSmoothing = 0.0308;
}

StereoScope::StereoScope() noexcept
{
    reset();
}

void StereoScope::prepare (double fs) noexcept
{
    mmSmoothed = ssSmoothed = msSmoothed = 0.0;
    sampleRate = std::max (1.0, fs);
    // About 5 ms, at least 16 samples: 48000 Hz gives 240, 1000 Hz gives 16.
    windowLength = (int) std::max (16.0, 0.005 * fs);
    reset();
}

void StereoScope::reset() noexcept
{
    heldBins.fill (0.0);
    decayingBins.fill (0.0);
    blockBins.fill (0.0);
    mm = ss = ms = largest = 0.0;
    windowCount = 0;
}

void StereoScope::beginBlock() noexcept
{
    blockBins.fill (0.0);
    blockMidSum = blockSideSum = 0.0;
}

int StereoScope::angleToBin (double a) noexcept
{
    // Maps -1..1 onto 0..90, rounding to the nearest bin: -1 gives 0, 0 gives 45 (45.5 floored), 1
    // gives 90.
    return (int) std::floor ((std::clamp (a, -1.0, 1.0) * 0.5 + 0.5) * 90.0 + 0.5);
}

void StereoScope::process (float left, float right) noexcept
{
    // Halving makes a mono pair (right = left) give side 0 and mid equal to the sample.
    const double mid = ((double) left + (double) right) * 0.5;
    const double side = ((double) right - (double) left) * 0.5;

    mm += mid * mid;
    ss += side * side;
    ms += mid * side;
    largest = std::max (largest, (double) left * left + (double) right * right);
    blockMidSum += mid * mid;
    blockSideSum += side * side;

    if (++windowCount >= windowLength)
        finishWindow();
}

void StereoScope::finishWindow() noexcept
{
    // One-pole smoothing, applied once per window rather than per sample.
    mmSmoothed += (mm - mmSmoothed) * windowSmoothing;
    ssSmoothed += (ss - ssSmoothed) * windowSmoothing;
    msSmoothed += (ms - msSmoothed) * windowSmoothing;

    const double rootMm = std::sqrt (mmSmoothed);
    // The tiny constant keeps silence from dividing by zero, leaving corr at 0.
    const double corr = std::min (1.0, std::abs (msSmoothed) / (std::sqrt (ssSmoothed) * rootMm + 1.0e-30));

    mm = ss = ms = 0.0;
    windowCount = 0;
    // Power peak decaying per window; the gate below paints only windows above 1e-6 and within
    // 0.001 of it.
    peakHold = std::max (0.9772 * peakHold, largest);

    if (largest >= 1.0e-6 && largest >= 0.001 * peakHold)
    {
        // r is the side part that moves with mid, so theta leans toward the right bins when it is
        // positive; spread comes from the remaining uncorrelated side power. Mono input: ss and ms
        // are 0, so theta and spread are 0, bin 45 gets 1 × largest and the skirt bins 44 and 46
        // get 0, which the check below skips.
        const double r = msSmoothed / (rootMm + 1.0e-30);
        const double theta = std::atan2 (r, rootMm) / halfPi;
        const double spread = std::atan2 (std::sqrt (std::max (ssSmoothed - r * r, 0.0)), rootMm) / halfPi;

        const int cb = angleToBin (theta);
        const int lo = angleToBin (theta - spread);
        const int hi = angleToBin (theta + spread);
        const int half = std::max (hi - cb, cb - lo);

        const double total = mmSmoothed + ssSmoothed + 1.0e-30;
        const double mFrac = mmSmoothed / total;
        const double sFrac = ssSmoothed / total;
        const double skirt = ((1.0 - sFrac) * corr + sFrac) * 0.35;

        for (int j = std::max (0, lo - 1); j <= std::min (numScopeBins - 1, hi + 1); ++j)
        {
            double value;
            if (j < lo || j > hi)
            {
                value = skirt;
            }
            else if (half == 0)
            {
                value = 1.0;
            }
            else
            {
                // t runs from 0 at the centre bin to 1 at the farther edge; corr pulls the blend
                // toward 0.15 + 0.85 t².
                const double t = std::abs (j - cb) / (double) half;
                const double u = mFrac + t * (sFrac - mFrac);
                value = u + corr * ((0.85 * t * t + 0.15) - u);
            }

            value *= largest;
            if (value > 0.0)
            {
                heldBins[(size_t) j] = std::max (heldBins[(size_t) j], value);
                blockBins[(size_t) j] = std::max (blockBins[(size_t) j], value);
            }
        }
    }

    largest = 0.0;
}

void StereoScope::endBlock (int n) noexcept
{
    // n is raised to 1 so an empty block still decays; 480 samples at 48000 Hz give about 0.574.
    const double decay = std::exp (-(double) std::max (n, 1) / (0.018 * sampleRate));

    for (size_t j = 0; j < (size_t) numScopeBins; ++j)
        decayingBins[j] = std::max (decay * decayingBins[j], blockBins[j]);

    // Guards the per-sample averages below against division by zero.
    if (n > 0)
    {
        const double b = 1.0 - std::exp (-(double) n / (0.2 * sampleRate));
        smoothedMidPower += (blockMidSum / n - smoothedMidPower) * b;
        smoothedSidePower += (blockSideSum / n - smoothedSidePower) * b;

        double v = 0.0;
        // Side over mid power in dB: 6 dB or less gives 0, 12 dB or more gives 1, 9 dB gives 0.5.
        if (smoothedSidePower > 1.0e-8)
            v = std::clamp ((10.0 * std::log10 ((smoothedSidePower + 1.0e-12) / (smoothedMidPower + 1.0e-12)) - 6.0) / 6.0,
                            0.0, 1.0);

        // The anti-phase amount follows v with a 0.25 s time constant.
        antiphase += (v - antiphase) * (1.0 - std::exp (-(double) n / (0.25 * sampleRate)));
    }
}

void StereoScope::publish (MeterWords& words) const noexcept
{
    for (size_t j = 0; j < (size_t) numScopeBins; ++j)
    {
        words.scopeHoldDb[j].store ((float) powerToDb (heldBins[j]));
        words.scopeDb[j].store ((float) powerToDb (decayingBins[j]));
    }
    words.antiphaseAmount.store ((float) antiphase);
    words.midLevelDb.store ((float) powerToDb (smoothedMidPower));
}
} // namespace vorna
