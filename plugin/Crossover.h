#pragma once

#include "plugin/BiquadSection.h"

#include <array>

namespace vorna
{
/** One Linkwitz-Riley 4th-order two-way split: two Butterworth low-pass and two high-pass sections. */
struct BandSplitter
{
    std::array<BiquadSection, 4> sections; // 0, 1 low-pass; 2, 3 high-pass

    /** The cookbook's Butterworth low- and high-pass at the frequency, from one tangent. */
    void design (double frequency, double sampleRate) noexcept;
    /** Takes the other splitter's coefficients; the states stay. */
    void copyDesign (const BandSplitter& other) noexcept;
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
    three bands share one phase and sum to an all-pass.

    Split moves glide: each split frequency follows its target one-pole with a time constant in
    seconds and is redesigned every glideStepSamples samples of split() while it moves, so a move
    takes the same time at any host block size and rate. Redesigning every sample keeps the
    coefficient steps below hearing (steps of 32 samples still tick above 14 kHz); at rest it
    costs nothing. The filter states carry on across the redesigns. Channels that split alike
    design once: one glides, the others follow it (splitFollowing). */
class Crossover
{
public:
    static constexpr double defaultLow = 88.3;
    static constexpr double defaultHigh = 2500.0;
    /** A quarter of the way every 512 samples at 48 kHz: 512 / (48000 ln(4/3)) seconds. */
    static constexpr double glideSeconds = 0.0370779;
    static constexpr int glideStepSamples = 1;

    /** Designed at the defaults and 48 kHz, so it splits properly before any preparation. */
    Crossover();

    /** Sample rate and the default frequencies, designed; states cleared. */
    void prepare (double sampleRate) noexcept;

    /** Moves at once (no glide): redesigns when either limited frequency differs from the stored
        pair. Returns true if it did. */
    bool setFrequencies (double low, double high) noexcept;

    /** Sets the targets the splits glide to, limited as in setFrequencies; a non-finite value
        leaves its target as it was. */
    void glideTo (double low, double high) noexcept;

    /** Ends a glide at its targets. */
    void jumpToTargets() noexcept { setFrequencies (lowTarget, highTarget); }

    /** Clears the filter states; the designs stay. */
    void reset() noexcept;

    ThreeBands split (double x) noexcept
    {
        if (gliding && --glideCountdown <= 0)
            advanceGlide();
        return splitAsDesigned (x);
    }

    /** Splits with the leader's splits, rate and glide as they stand after its split of this
        sample, taking over only the designs that differ; this crossover designs nothing. */
    ThreeBands splitFollowing (double x, const Crossover& leader) noexcept
    {
        follow (leader);
        return splitAsDesigned (x);
    }

    double getLowFrequency() const noexcept { return lowFrequency; }
    double getHighFrequency() const noexcept { return highFrequency; }
    double getLowTarget() const noexcept { return lowTarget; }
    double getHighTarget() const noexcept { return highTarget; }
    bool isGliding() const noexcept { return gliding; }
    double getSampleRate() const noexcept { return sampleRate; }
    /** Split frequencies are limited to 0.45 fs. */
    double limit (double frequency) const noexcept;

private:
    void design() noexcept;
    void advanceGlide() noexcept;
    void follow (const Crossover& leader) noexcept;

    ThreeBands splitAsDesigned (double x) noexcept
    {
        double l0, h0, a, b;
        ThreeBands out;
        lowSplit.process (x, l0, h0);
        highSplit.process (h0, out.mid, out.high);
        allPassSplit.process (l0, a, b);
        out.low = a + b;
        return out;
    }

    BandSplitter lowSplit, highSplit, allPassSplit;
    double sampleRate = 48000.0;
    double lowFrequency = defaultLow, highFrequency = defaultHigh;
    double lowTarget = defaultLow, highTarget = defaultHigh;
    double glideCoefficient = 0.0; // per step of glideStepSamples, from the sample rate
    int glideCountdown = 0;
    bool gliding = false;
};
} // namespace vorna
