#pragma once

#include "plugin/BiquadSection.h"

#include <array>

namespace vorna
{
/** One Linkwitz-Riley 4th-order two-way split: two Butterworth low-pass and two high-pass sections. */
struct BandSplitter
{
    std::array<BiquadSection, 4> sections; // 0, 1 low-pass; 2, 3 high-pass

    void design (double frequency, double sampleRate) noexcept;
    void reset() noexcept;

    void process (double x, double& low, double& high) noexcept
    {
        low = sections[1].process (sections[0].process (x));
        high = sections[3].process (sections[2].process (x));
    }
};

struct ThreeBands
{
    double low = 0.0, mid = 0.0, high = 0.0;
};

/** Three-way Linkwitz-Riley crossover. The low band also passes the high split's all-pass, so the
    three bands share one phase and sum to an all-pass. */
class Crossover
{
public:
    static constexpr double defaultLow = 88.3;
    static constexpr double defaultHigh = 2500.0;

    /** Designed at the defaults and 48 kHz, so it splits properly before any preparation. */
    Crossover();

    /** Sample rate and the default frequencies, designed; states cleared. */
    void prepare (double sampleRate) noexcept;

    /** Redesigns when either limited frequency differs from the stored pair. Returns true if it did. */
    bool setFrequencies (double low, double high) noexcept;

    void reset() noexcept;

    ThreeBands split (double x) noexcept
    {
        double l0, h0, a, b;
        ThreeBands out;
        lowSplit.process (x, l0, h0);
        highSplit.process (h0, out.mid, out.high);
        allPassSplit.process (l0, a, b);
        out.low = a + b;
        return out;
    }

    double getLowFrequency() const noexcept { return lowFrequency; }
    double getHighFrequency() const noexcept { return highFrequency; }
    double getSampleRate() const noexcept { return sampleRate; }
    /** Split frequencies are limited to 0.45 fs. */
    double limit (double frequency) const noexcept;

private:
    void design() noexcept;

    BandSplitter lowSplit, highSplit, allPassSplit;
    double sampleRate = 48000.0;
    double lowFrequency = defaultLow, highFrequency = defaultHigh;
};
} // namespace vorna
