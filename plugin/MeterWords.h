#pragma once

#include "plugin/DspMath.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>

namespace vorna
{
inline constexpr int numScopeBins = 91;
inline constexpr int numMeterBands = 3; // L (low), M (mid), H (high)

/** The meter and status words the audio thread publishes for the editor and the message
    thread. Every word is a single atomic so a reader sees either the old or the new value;
    arrays are per-word atomic, not one snapshot. */
struct MeterWords
{
    MeterWords() noexcept;

    std::array<std::atomic<float>, numMeterBands> bandGainDb;  // depth-weighted band gain
    std::array<std::atomic<float>, numMeterBands> bandLevelDb; // block peak of the band, first channel
    std::atomic<float> antiphaseAmount { 0.0f };               // 0..1
    std::atomic<float> midLevelDb { -120.0f };
    std::atomic<float> trimOffsetDb { 0.0f };                  // 0..-40

    std::atomic<float> inputPeakDb { -60.0f };
    std::atomic<float> outputGainDb { 0.0f };
    std::atomic<float> preLimiterPeakDb { -60.0f };
    std::atomic<int> outputPeakAux { 0 };
    std::atomic<float> outputPeakDb { -60.0f };

    std::array<std::atomic<float>, numMeterBands> fizzActivity;
    std::atomic<float> limiterOvers { 0.0f };
    std::atomic<float> limiterReductionDb { 0.0f };
    std::atomic<int> limiterStatsCounter { 0 };

    std::array<std::atomic<float>, numScopeBins> scopeHoldDb;
    std::array<std::atomic<float>, numScopeBins> scopeDb;

    std::atomic<float> loudnessMomentary { -100.0f };
    std::atomic<float> loudnessShortTerm { -100.0f };
    std::atomic<float> loudnessIntegrated { -100.0f };
    std::atomic<int> loudnessBlockCount { 0 };

    /** Material is playing; read by the editor, so it crosses threads as an atomic. */
    std::atomic<bool> signalActive { true };
};

/** The silent values of the peak, activity, limiter and decaying scope words. Written by the
    block processing after a gap and by the editor when the meter counter stands still. */
void dropMetersToRest (MeterWords& words) noexcept;
} // namespace vorna
