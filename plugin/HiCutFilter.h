#pragma once

#include "plugin/BiquadSection.h"

#include <array>
#include <complex>

namespace vorna
{
/** Blend weights of the shelf, the order-4 and the order-8 shelving low-pass for slope*3. */
struct ShelfBlendWeights
{
    double w0 = 1.0, w1 = 0.0, w2 = 0.0;
};

ShelfBlendWeights shelfBlendWeights (double slope) noexcept;

/** Stop-band floor of the order-8 cascade: sinks from m toward -96 dB over the top third of the slope. */
double steepShelfFloorDb (double gainDb, double slope) noexcept;

/** The equaliser's high cut: an RBJ high shelf blended with steeper shelving low-passes by the slope. */
class HiCutFilter
{
public:
    HiCutFilter() = default;

    void setFrequency (double hz) noexcept { frequency = hz; }
    void setGainDb (double db) noexcept { gainDb = db; }
    void setSlope (double s) noexcept { slope = s; }
    void setSampleRate (double fs) noexcept { sampleRate = fs; }

    /** Redesigns the sections and weights from frequency, gain, slope and sample rate. */
    void update() noexcept;
    void reset() noexcept;

    double process (double x) noexcept;

    /** The blended complex response at a frequency in Hz (at least 1 Hz). */
    std::complex<double> response (double hz) const noexcept;
    /** 10 log10(max(|H|^2, 1e-12)). */
    double responseDb (double hz) const noexcept;

    double getFrequency() const noexcept { return frequency; }
    double getGainDb() const noexcept { return gainDb; }
    double getSlope() const noexcept { return slope; }
    double getSampleRate() const noexcept { return sampleRate; }
    const ShelfBlendWeights& getWeights() const noexcept { return weights; }
    const BiquadSection& getShelf() const noexcept { return shelf; }
    const std::array<BiquadSection, 2>& getOrder4() const noexcept { return order4; }
    const std::array<BiquadSection, 4>& getOrder8() const noexcept { return order8; }

private:
    bool usesShelfOnly() const noexcept { return gainDb >= -0.001 || slope <= 0.0005; }

    BiquadSection shelf;
    double frequency = 12000.0;
    double gainDb = 0.0;
    double sampleRate = 48000.0;
    double slope = 0.0;
    std::array<BiquadSection, 2> order4;
    std::array<BiquadSection, 4> order8;
    ShelfBlendWeights weights;
};
} // namespace vorna
