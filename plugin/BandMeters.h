#pragma once

#include "plugin/MeterWords.h"

namespace vorna
{
/** The three-band compressor's meters: the mean computer gain of each band over a block,
    weighted by the macro depth, and each band's block peak on the first channel. */
class BandMeters
{
public:
    /** Clears the sums; call before the block's samples. */
    void beginBlock() noexcept;

    /** One sample of band k (0 L, 1 M, 2 H): the band's computer gain averaged over the
        processed channels, and the band's sample on the first channel. */
    void accumulate (int band, double averagedGain, double firstChannelSample) noexcept
    {
        gainSum[band] += averagedGain;
        peak[band] = std::max (peak[band], std::abs (firstChannelSample));
    }

    /** Publishes the block. compOn is "comp_on" as read at the block's start, depth the
        smoothed depth after the block, numSamples the block length. */
    void publish (int numSamples, bool compOn, double depth, MeterWords& words) const noexcept;

    double bandGainDb (int band, int numSamples, bool compOn, double depth) const noexcept;
    double bandLevelDb (int band, bool compOn) const noexcept;

private:
    double gainSum[numMeterBands] {};
    double peak[numMeterBands] {};
};
} // namespace vorna
