/*
 * Takes the pair's peak per sample, restarts settling when sound returns after silence, and once
 * settled counts overs of the trimmed and offset peak; a second over inside one window lowers
 * offsetDb by the worst correction seen in it.
 */
#include "plugin/TrimDetector.h"

#include <algorithm>
#include <cmath>

namespace vorna
{
namespace
{
    // Caps silentCount so long silence cannot overflow it.
    constexpr int64_t maxSilentCount = (int64_t) 1 << 40;
}

TrimDetector::TrimDetector() noexcept
{
    prepare (48000.0);
}

void TrimDetector::prepare (double fs) noexcept
{
    // At 48 kHz: a 240-sample window, 24000 samples of settling, 9600 of silence.
    windowLength = (int64_t) (0.005 * fs);
    settleLength = (int64_t) (0.5 * fs);
    silenceLength = (int64_t) (0.2 * fs);
    settleCountdown = settleLength;
    clear();
}

void TrimDetector::rearm() noexcept
{
    settleCountdown = settleLength;
    windowCountdown = 0;
    hits = 0;
    worstDb = 0.0;
}

void TrimDetector::clear() noexcept
{
    offsetDb = 0.0;
    offsetChanged = false;
    windowCountdown = 0;
    hits = 0;
    worstDb = 0.0;
    updateOffsetGain();
}

void TrimDetector::setTrimGainDb (double trimGainDb) noexcept
{
    trimGain = std::isfinite (trimGainDb) ? std::pow (10.0, trimGainDb / 20.0) : 1.0;
}

void TrimDetector::updateOffsetGain() noexcept
{
    offsetGain = std::pow (10.0, offsetDb / 20.0);
}

void TrimDetector::process (float left, float right) noexcept
{
    const double p = std::max (std::abs ((double) left), std::abs ((double) right));

    if (p >= 0.0001)
    {
        // Sound after enough silence restarts a full settle.
        if (silentCount >= silenceLength && settleCountdown < settleLength)
            settleCountdown = settleLength;
        silentCount = 0;
    }
    else if (silentCount < maxSilentCount)
    {
        ++silentCount;
    }

    if (settleCountdown > 0)
    {
        --settleCountdown;
        return;
    }

    // The offset is included, so once lowered the same input stops counting as an over.
    const double level = p * trimGain * offsetGain;
    if (level > overThreshold)
    {
        // At or below 0 dB: level 1.0 gives -1 dB, level 2.0 about -7.02 dB.
        const double correction = 20.0 * std::log10 (std::max (target / level, 1.0e-12));
        worstDb = std::min (worstDb, correction);

        if (windowCountdown <= 0)
        {
            windowCountdown = windowLength;
            hits = 1;
        }
        else if (++hits >= 2)
        {
            // Clamped at -40 dB: offset 0 with worst -7.02 becomes -7.02.
            offsetDb = std::max (lowestOffsetDb, offsetDb + worstDb);
            offsetChanged = true;
            updateOffsetGain();
            windowCountdown = 0;
            hits = 0;
            worstDb = 0.0;
        }
    }

    // A window expiring with a single over forgets it.
    if (windowCountdown > 0 && --windowCountdown == 0)
    {
        hits = 0;
        worstDb = 0.0;
    }
}
} // namespace vorna
