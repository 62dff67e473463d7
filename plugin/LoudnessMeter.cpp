/*
 * Measures K-weighted stereo loudness. Each sample passes a high shelf and then a high-pass per
 * channel, and the squares of both channels are summed. Every blockLength samples finishBlock
 * closes a 100 ms block, updates the momentary and short-term readings from a 30-block ring, and
 * adds blocks that pass the absolute gate to a 0.1 LU histogram, to which computeIntegrated
 * applies the relative gate. prepare sets the block length and the filters, so it must run again
 * for each new rate.
 */
#include "plugin/LoudnessMeter.h"

#include "plugin/DspMath.h"

#include <algorithm>
#include <cmath>

namespace vorna
{
namespace
{
    constexpr double loudnessOffset = -0.691;

    // Bin i spans 0.1 LU from -70 + 0.1 i, so bin 0 centres on -69.95 and bin 799 on 9.95.
    double binCentre (int i) noexcept { return 0.1 * i - 70.0 + 0.05; }

    float toLufs (double meanSquare) noexcept
    {
        // Mean squares at or below 1e-12 read as restLufs rather than taking a logarithm near
        // zero.
        return meanSquare <= 1.0e-12 ? LoudnessMeter::restLufs
                                     : (float) (10.0 * std::log10 (meanSquare) + loudnessOffset);
    }
} // namespace

LoudnessMeter::LoudnessMeter() noexcept
{
    // Each bin's power is the mean square that toLufs maps to the bin centre, so integrated
    // loudness works from bin centres and is quantised to 0.1 LU.
    for (int i = 0; i < histogramBins; ++i)
        binPower[(size_t) i] = std::pow (10.0, (binCentre (i) - loudnessOffset) / 10.0);

    // A default-built meter is usable at once, running at 48 kHz.
    prepare (48000.0);
}

void LoudnessMeter::designKWeighting (BiquadSection& shelf, BiquadSection& highPass, double fm) noexcept
{
    {
        // Shelf stage: k is the prewarped tangent of the corner for the bilinear transform; every
        // coefficient is divided by a0, and 1.0 is passed in the a0 slot.
        const double k = std::tan (pi * 1681.974450955533 / fm);
        const double vh = std::pow (10.0, 0.19999219269866736);
        const double vb = std::pow (vh, 0.499666774155);
        const double q = 0.7071752369554196;
        const double a0 = 1.0 + k / q + k * k;
        shelf.setCoefficients ((vh + vb * k / q + k * k) / a0,
                               2.0 * (k * k - vh) / a0,
                               (vh - vb * k / q + k * k) / a0,
                               1.0,
                               2.0 * (k * k - 1.0) / a0,
                               (1.0 - k / q + k * k) / a0);
    }
    {
        const double k = std::tan (pi * 38.13547087602444 / fm);
        const double q = 0.5003270373238773;
        const double a0 = 1.0 + k / q + k * k;
        highPass.setCoefficients (1.0, -2.0, 1.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0);
    }
}

void LoudnessMeter::prepare (double fs) noexcept
{
    meterRate = fs > 1000.0 ? fs : 48000.0;
    // At 44.1 kHz a block is 4410 samples; the floor of 1 means no block is empty.
    blockLength = std::max (1, nearestInt (0.1 * meterRate));
    for (int ch = 0; ch < 2; ++ch)
        designKWeighting (kShelf[ch], kHighPass[ch], meterRate);
    reset();
}

void LoudnessMeter::reset() noexcept
{
    momentary = shortTerm = integrated = restLufs;
    blockCount = 0;
    for (int ch = 0; ch < 2; ++ch)
    {
        kShelf[ch].reset();
        kHighPass[ch].reset();
    }
    blockSum = 0.0;
    blockCounter = 0;
    ring.fill (0.0);
    ringWrite = ringFill = 0;
    histogram.fill (0);
    histogramTotal = 0;
}

double LoudnessMeter::meanOfRecent (int count) const noexcept
{
    double sum = 0.0;
    for (int i = 1; i <= count; ++i)
        sum += ring[(size_t) ((ringWrite - i + ringSize) % ringSize)];
    return count > 0 ? sum / count : 0.0;
}

void LoudnessMeter::finishBlock() noexcept
{
    ring[(size_t) ringWrite] = blockSum / blockLength;
    ringWrite = (ringWrite + 1) % ringSize;
    ringFill = std::min (ringFill + 1, ringSize);
    blockSum = 0.0;
    blockCounter = 0;

    // Momentary averages the last four blocks (400 ms). Short-term averages every block in the
    // ring, up to 30 (3 s), and fewer until the ring fills.
    momentary = toLufs (meanOfRecent (std::min (ringFill, 4)));
    shortTerm = toLufs (meanOfRecent (ringFill));

    // The first three blocks do not yet hold a full 400 ms window.
    if (ringFill >= 4 && momentary > -70.0f)
    {
        // Example: momentary -23.04 gives floor(469.6) = bin 469; readings above +10 clamp into
        // the top bin.
        const int bin = std::clamp ((int) std::floor ((momentary + 70.0) * 10.0), 0, histogramBins - 1);
        ++histogram[(size_t) bin];
        ++histogramTotal;
        ++blockCount;
    }

    integrated = computeIntegrated();
}

float LoudnessMeter::computeIntegrated() const noexcept
{
    if (histogramTotal == 0)
        return restLufs;

    double sum = 0.0;
    for (int i = 0; i < histogramBins; ++i)
        sum += histogram[(size_t) i] * binPower[(size_t) i];

    const float ungated = toLufs (sum / histogramTotal);
    // The relative gate sits 10 LU below the loudness of all histogram blocks. A bin is kept or
    // dropped whole, judged by its centre.
    const double gate = (double) ungated - 10.0;

    double gatedSum = 0.0;
    int gatedCount = 0;
    for (int i = 0; i < histogramBins; ++i)
    {
        if (histogram[(size_t) i] > 0 && binCentre (i) > gate)
        {
            gatedSum += histogram[(size_t) i] * binPower[(size_t) i];
            gatedCount += histogram[(size_t) i];
        }
    }

    return gatedCount > 0 ? toLufs (gatedSum / gatedCount) : restLufs;
}

void LoudnessMeter::publish (MeterWords& words) const noexcept
{
    words.loudnessMomentary.store (momentary);
    words.loudnessShortTerm.store (shortTerm);
    words.loudnessIntegrated.store (integrated);
    words.loudnessBlockCount.store (blockCount);
}
} // namespace vorna
