#pragma once

#include <array>

namespace vorna
{
/** Sample peak and the 4x interpolated peak of ITU-R BS.1770-4 Annex 2 (48 taps in 4 phases of 12). */
class TruePeakDetector
{
public:
    static constexpr int numTaps = 12;
    static constexpr int numPhases = 4;

    /** Phase p, tap j; tap 0 multiplies the newest sample. */
    static const std::array<std::array<double, numTaps>, numPhases>& coefficients() noexcept;

    void reset() noexcept;

    /** Shifts x in and returns max(|x|, |phase 0..3|). */
    double process (double x) noexcept;

private:
    // Every sample is written twice so that the 12 newest are always contiguous.
    std::array<double, 2 * numTaps> history {};
    int position = 0;
};
} // namespace vorna
