#include "plugin/TruePeakDetector.h"

#include <algorithm>
#include <cmath>

namespace vorna
{
const std::array<std::array<double, TruePeakDetector::numTaps>, TruePeakDetector::numPhases>&
    TruePeakDetector::coefficients() noexcept
{
    static constexpr std::array<std::array<double, numTaps>, numPhases> taps { {
        { 0.0017089843750, 0.0109863281250, -0.0196533203125, 0.0332031250000, -0.0594482421875, 0.1373291015625,
          0.9721679687500, -0.1022949218750, 0.0476074218750, -0.0266113281250, 0.0148925781250, -0.0083007812500 },
        { -0.0291748046875, 0.0292968750000, -0.0517578125000, 0.0891113281250, -0.1665039062500, 0.4650878906250,
          0.7797851562500, -0.2003173828125, 0.1015625000000, -0.0582275390625, 0.0330810546875, -0.0189208984375 },
        { -0.0189208984375, 0.0330810546875, -0.0582275390625, 0.1015625000000, -0.2003173828125, 0.7797851562500,
          0.4650878906250, -0.1665039062500, 0.0891113281250, -0.0517578125000, 0.0292968750000, -0.0291748046875 },
        { -0.0083007812500, 0.0148925781250, -0.0266113281250, 0.0476074218750, -0.1022949218750, 0.9721679687500,
          0.1373291015625, -0.0594482421875, 0.0332031250000, -0.0196533203125, 0.0109863281250, 0.0017089843750 },
    } };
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
    history[(std::size_t) position + numTaps] = x;

    const double* h = history.data() + position;
    double peak = std::abs (x);
    for (const auto& phase : coefficients())
    {
        double acc = 0.0;
        for (int j = 0; j < numTaps; ++j)
            acc += phase[(std::size_t) j] * h[j];
        peak = std::max (peak, std::abs (acc));
    }
    return peak;
}
} // namespace vorna
