#pragma once

#include "plugin/HiCutFilter.h"

#include <array>

namespace vorna
{
/** Coefficients of one trapezoidal state-variable section: y = m0 x + m1 v1 + m2 v2. */
struct SvfSection
{
    double a1 = 1.0, a2 = 0.0, a3 = 0.0;
    double m0 = 1.0, m1 = 0.0, m2 = 0.0;
};

struct AirBandCoefficients
{
    SvfSection shelf;
    std::array<SvfSection, 2> order4;
    std::array<SvfSection, 4> order8;
    ShelfBlendWeights weights;
    double cutAmount = 0.0; // 0 for boosts, 1 at -0.05 dB and below
};

/** State-variable high shelf at Q 0.7; f capped at 0.49 fs. */
SvfSection designSvfHighShelf (double f, double gainDb, double fs) noexcept;

/** State-variable form of the shelving low-pass cascade (order 4 or 8, order/2 sections). */
void designSvfShelfCascade (SvfSection* sections, int order, double f, double gainDb, double fs) noexcept;

double airBandCutAmount (double gainDb) noexcept;

/** The equaliser's air band in state-variable form. Only its design and target bookkeeping run
    in this edition; no sample passes through it. */
class AirBandFilter
{
public:
    AirBandFilter();

    /** Sample rate, glide coefficient, then reset. */
    void prepare (double sampleRate) noexcept;

    /** Clears the states, takes the targets, designs and marks the band settled. */
    void reset() noexcept;
    void jumpToTarget() noexcept;

    /** A settled band takes new targets at once; an unsettled one records them as pending. */
    void setTargets (double frequency, double gainDb, double slope) noexcept;

    void design (AirBandCoefficients& block) const noexcept;

    double getFrequency() const noexcept { return frequency; }
    double getGainDb() const noexcept { return gainDb; }
    double getSlope() const noexcept { return slope; }
    double getSampleRate() const noexcept { return sampleRate; }
    double getGlideCoefficient() const noexcept { return glideCoefficient; }
    bool isPending() const noexcept { return pending; }
    bool isSettled() const noexcept { return settled; }
    const AirBandCoefficients& getCoefficients() const noexcept { return current; }

private:
    struct StatePair
    {
        double v1 = 0.0, v2 = 0.0;
    };

    void clearStates() noexcept;

    StatePair shelfState;
    std::array<StatePair, 2> order4State;
    std::array<StatePair, 4> order8State;

    double frequency = 12000.0, gainDb = 0.0, slope = 0.0;
    double sampleRate = 48000.0;
    double targetFrequency = 12000.0, targetGainDb = 0.0, targetSlope = 0.0;
    AirBandCoefficients current, glideStart, glideEnd;
    double glideCoefficient = 0.033;
    float glidePosition = 0.0f;
    bool pending = false;
    bool settled = true;
};
} // namespace vorna
