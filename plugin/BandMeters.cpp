/*
 * Collects per-sample band gains and peaks between beginBlock and publish, then stores one dB
 * figure per band into the shared meter words.
 */
#include "plugin/BandMeters.h"

namespace vorna
{
void BandMeters::beginBlock() noexcept
{
    for (int k = 0; k < numMeterBands; ++k)
        gainSum[k] = peak[k] = 0.0;
}

double BandMeters::bandGainDb (int band, int numSamples, bool compOn, double depth) const noexcept
{
    if (! compOn)
        return 0.0;
    // The mean linear gain is converted to dB and scaled by depth; for example, a mean of 0.5 is
    // -6.02 dB, and with depth 0.5 it reads -3.01 dB. The floor of 1 avoids dividing by zero on an
    // empty block.
    return gainToDb (gainSum[band] / (double) std::max (numSamples, 1)) * depth;
}

double BandMeters::bandLevelDb (int band, bool compOn) const noexcept
{
    // While the compressor is off, the level reads a fixed -60 dB.
    return compOn ? gainToDb (peak[band]) : -60.0;
}

void BandMeters::publish (int numSamples, bool compOn, double depth, MeterWords& words) const noexcept
{
    for (int k = 0; k < numMeterBands; ++k)
    {
        words.bandGainDb[(size_t) k].store ((float) bandGainDb (k, numSamples, compOn, depth));
        words.bandLevelDb[(size_t) k].store ((float) bandLevelDb (k, compOn));
    }
}
} // namespace vorna
