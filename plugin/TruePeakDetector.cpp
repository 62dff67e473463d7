/*
 * Keeps the twelve newest input samples in a ring written twice, so they are always contiguous,
 * and for each new sample sums them against four phases of twelve coefficients to get the values
 * between this sample and its neighbour. process returns the largest magnitude among those four
 * values and the sample itself. reset zeroes the ring.
 */
#include "plugin/TruePeakDetector.h"

#include <algorithm>
#include <cmath>

namespace vorna
{
namespace
{
    using Table = std::array<std::array<double, TruePeakDetector::numTaps>, TruePeakDetector::numPhases>;

    constexpr Table taps { {
        { 0.0017089843750, 0.0109863281250, -0.0196533203125, 0.0332031250000, -0.0594482421875, 0.1373291015625,
          0.9721679687500, -0.1022949218750, 0.0476074218750, -0.0266113281250, 0.0148925781250, -0.0083007812500 },
        { -0.0291748046875, 0.0292968750000, -0.0517578125000, 0.0891113281250, -0.1665039062500, 0.4650878906250,
          0.7797851562500, -0.2003173828125, 0.1015625000000, -0.0582275390625, 0.0330810546875, -0.0189208984375 },
        { -0.0189208984375, 0.0330810546875, -0.0582275390625, 0.1015625000000, -0.2003173828125, 0.7797851562500,
          0.4650878906250, -0.1665039062500, 0.0891113281250, -0.0517578125000, 0.0292968750000, -0.0291748046875 },
        { -0.0083007812500, 0.0148925781250, -0.0266113281250, 0.0476074218750, -0.1022949218750, 0.9721679687500,
          0.1373291015625, -0.0594482421875, 0.0332031250000, -0.0196533203125, 0.0109863281250, 0.0017089843750 },
    } };

    // The same table tap by tap, so the four phases can accumulate side by side.
    constexpr auto tapMajor = [] {
        // Transposed at compile time so the inner loop reads one tap's four phase coefficients
        // side by side.
        std::array<std::array<double, TruePeakDetector::numPhases>, TruePeakDetector::numTaps> t {};
        for (std::size_t p = 0; p < (std::size_t) TruePeakDetector::numPhases; ++p)
            for (std::size_t j = 0; j < (std::size_t) TruePeakDetector::numTaps; ++j)
                t[j][p] = taps[p][j];
        return t;
    }();
} // namespace

const Table& TruePeakDetector::coefficients() noexcept
{
    return taps;
}

void TruePeakDetector::reset() noexcept
{
    history.fill (0.0);
    position = 0;
}

double TruePeakDetector::process (double x) noexcept
{
    // The newest sample sits at history[position], older ones follow.
    position = position == 0 ? numTaps - 1 : position - 1;
    history[(std::size_t) position] = x;
    // The second copy lets h read h[0..11] without wrapping: at position 10, h[2] is history[12],
    // the copy of index 0.
    history[(std::size_t) position + numTaps] = x;

    // Each phase sums its taps in the same order as a phase-by-phase loop would.
    const double* h = history.data() + position;
    double acc[numPhases] = {};
    for (std::size_t j = 0; j < (std::size_t) numTaps; ++j)
        for (std::size_t p = 0; p < (std::size_t) numPhases; ++p)
            acc[p] += tapMajor[j][p] * h[j];

    // Starting from |x| keeps the result from ever falling below the sample peak.
    double peak = std::abs (x);
    for (double a : acc)
        peak = std::max (peak, std::abs (a));
    return peak;
}
} // namespace vorna
