#pragma once

#include "plugin/BiquadSection.h"

#include <array>

namespace vorna
{
/** The equaliser's low cut: four Butterworth high-pass sections at one frequency. Designed and
    reset in this edition; no sample passes through it. */
class LowCutFilter
{
public:
    LowCutFilter() = default;

    /** Sample rate, redesign with the stored frequency and slope, states cleared. */
    void prepare (double sampleRate) noexcept;
    void design (double frequency, double slope) noexcept;
    void reset() noexcept;

    double getFrequency() const noexcept { return frequency; }
    double getSlope() const noexcept { return slopeMix; }
    double getSampleRate() const noexcept { return sampleRate; }
    const std::array<BiquadSection, 4>& getSections() const noexcept { return sections; }

private:
    std::array<BiquadSection, 4> sections;
    double frequency = 40.0;
    double sampleRate = 48000.0;
    double slopeMix = 0.5;
};
} // namespace vorna
