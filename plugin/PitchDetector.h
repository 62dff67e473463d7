#pragma once

#include <cstddef>
#include <vector>

namespace vorna
{
/** Sample-rate dependent sizes of the pitch search. */
struct PitchDetectorConfig
{
    int decimationFactor = 6;
    double decimatedRate = 8000.0;
    int window = 320;
    int minLag = 20;
    int maxLag = 134;

    static PitchDetectorConfig forSampleRate (double sampleRate) noexcept;
};

/** Picks the period from a normalised autocorrelation c[0..maxLag]: the strongest lag, replaced
    by the shortest nearly-as-strong local peak, refined by a parabola. Returns the lag in
    decimated samples, or 0 when the peak is weak (below 0.7) or sits on a lag limit, where
    the true period may lie outside the searched range. */
double pickPitchLag (const double* correlation, int minLag, int maxLag) noexcept;

/** Autocorrelation pitch estimate on a 1 kHz low-passed, decimated copy of the mid signal.
    Buffers are sized in prepare(); push() and estimate() never allocate. */
class PitchDetector
{
public:
    PitchDetector() = default;

    /** Sizes the ring and scratch buffers for the sample rate and clears them. */
    void prepare (double sampleRate);

    /** Clears the anti-alias filter, the decimation counter and the ring. */
    void reset() noexcept;

    void push (double mid) noexcept
    {
        lowPass += (mid - lowPass) * antiAliasCoefficient;

        if (++decimationCounter >= config.decimationFactor)
        {
            decimationCounter = 0;

            if (! ring.empty())
            {
                ring[(std::size_t) writeIndex] = (float) lowPass;
                if (++writeIndex >= (int) ring.size())
                    writeIndex = 0;
            }
        }
    }

    /** The pitch in Hz of the most recent window, or 0 when none is found. */
    double estimate() noexcept;

    const PitchDetectorConfig& getConfig() const noexcept { return config; }

private:
    PitchDetectorConfig config;
    double antiAliasCoefficient = 0.0;
    double lowPass = 0.0;
    int decimationCounter = 0;

    std::vector<float> ring;
    int writeIndex = 0;
    std::vector<double> scratch;
    std::vector<double> correlation;
};
} // namespace vorna
