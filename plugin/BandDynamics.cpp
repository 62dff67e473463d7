/*
 * Implements one channel of the three-band compressor and the per-band gain computer it drives.
 * BandDynamics::prepare builds the crossover and gives each BandGainComputer its row of
 * bandSettings, then reset re-arms all three. For each sample, split or splitFollowing makes the
 * bands, computeGains runs each computer's process (one threshold-glide step, then computeGain),
 * and mixBands blends the dry and made-up wet sums by depth. Thresholds and envelopes are kept as
 * powers, so dB conversions happen only where the gain curve needs them.
 */
#include "plugin/BandDynamics.h"

#include "plugin/DspMath.h"

#include <algorithm>

namespace vorna
{
double bandTimeCoefficient (double milliseconds, double sampleRate) noexcept
{
    // N has a floor of 5 samples, so the coefficient never exceeds 1/6; for example, 40 ms at 48
    // kHz gives N = 1920 and a coefficient of 1/1921.
    const double n = std::max (5.0, milliseconds * sampleRate / 1000.0);
    return 1.0 / (n + 1.0);
}

double gateTargetWeight (double gateLevelDb, double gateThresholdDb) noexcept
{
    if (gateLevelDb >= gateThresholdDb)
        return 1.0;
    // 0.0625 is 1/16, so the weight falls linearly to 0 over 16 dB and is then squared; for
    // example, 8 dB under the threshold gives 0.5² = 0.25.
    const double w = std::max (0.0, 1.0 - (gateThresholdDb - gateLevelDb) * 0.0625);
    return w * w;
}

float fizzoDepth (float macro) noexcept
{
    // Clamping keeps the base of pow non-negative; a macro of 0.5 gives a depth of about 0.067.
    return std::pow (std::clamp (macro, 0.0f, 1.0f), 3.8969f);
}

double mixBands (const ThreeBands& b, const std::array<double, 3>& g, const std::array<double, 3>& user, double depth) noexcept
{
    const auto& mk = bandMakeupGains();
    const double dry = b.low * user[0] + b.mid * user[1] + b.high * user[2];
    const double wet = g[0] * b.low * user[0] * mk[0] + g[1] * b.mid * user[1] * mk[1] + g[2] * b.high * user[2] * mk[2];
    // Makeup is applied only to the wet sum, so depth 0 returns the plain user-weighted band sum
    // and depth 1 the fully compressed one.
    return dry + depth * (wet - dry);
}

//==============================================================================
void BandGainComputer::prepare (double fs, int band) noexcept
{
    bandIndex = std::clamp (band, 0, 2);
    const auto& s = bandSettings[(std::size_t) bandIndex];
    downward = s.downwardAmount;
    upward = 0.8;
    attack = bandTimeCoefficient (s.attackMs, fs);
    release = bandTimeCoefficient (s.releaseMs, fs);
    gateRelease = bandTimeCoefficient (60.0, fs);
    weightRelease = bandTimeCoefficient (30.0, fs);
    // The start-up hold lasts 12 ms with a floor of 8 samples (576 at 48 kHz), and the glide lasts
    // 1440 samples at 48 kHz.
    holdLength = (int) std::max (8.0, 12.0 * fs / 1000.0);
    thresholdGlideLength = std::max (1, (int) std::floor (thresholdGlideSeconds * fs));
    // This must come before rearm, because rearm snaps the powers to the targets that this call
    // sets.
    setThresholdDb (s.thresholdDb);
    rearm();
}

void BandGainComputer::setThresholdDb (double thresholdDb) noexcept
{
    if (! std::isfinite (thresholdDb))
        return;
    const double target = decibelsToPower (thresholdDb);
    if (sameValue (target, thresholdTarget))
        return;

    thresholdTarget = target;
    lowerThresholdTarget = decibelsToPower (thresholdDb + bandSettings[(std::size_t) bandIndex].lowerOffsetDb);
    // A glide needs a finite, positive starting power to form a ratio; otherwise the threshold
    // jumps straight to its target.
    if (thresholdPower > 0.0 && std::isfinite (thresholdPower))
    {
        // The lower threshold keeps its ratio to the threshold, so one factor moves both.
        thresholdStep = std::pow (thresholdTarget / thresholdPower, 1.0 / thresholdGlideLength);
        thresholdStepsLeft = thresholdGlideLength;
    }
    else
    {
        jumpThresholdToTarget();
    }
}

void BandGainComputer::jumpThresholdToTarget() noexcept
{
    // Snapping to the exact targets at the end of a glide discards the rounding that builds up
    // from repeated multiplication.
    thresholdPower = thresholdTarget;
    lowerThresholdPower = lowerThresholdTarget;
    thresholdStep = 1.0;
    thresholdStepsLeft = 0;
}

void BandGainComputer::rearm() noexcept
{
    jumpThresholdToTarget();
    upperEnvelope = thresholdPower;
    lowerEnvelope = lowerThresholdPower;
    holdCounter = holdLength;
    holdMaximum = lowerThresholdPower;
    // A power of 10^-4.2 is -42 dB, above the -58 dB gate threshold, so the gate starts open.
    gateEnvelope = std::pow (10.0, -4.2);
    lastGain = 1.0;
    gateWeight = 1.0;
}

double BandGainComputer::computeGain (double x) noexcept
{
    // The tiny offset keeps silent input away from a zero power in the ratios and logs below.
    const double p = x * x + 1e-30;
    double gainDb;

    if (holdCounter > 0)
    {
        // Right after a reset the envelopes follow the running maximum without attack.
        --holdCounter;
        holdMaximum = std::max (holdMaximum, p);
        const double q = holdMaximum;
        gateEnvelope = q;
        // The clamps keep both dB terms non-negative: the upper envelope never drops below the
        // threshold, and the lower envelope never rises above the lower threshold.
        upperEnvelope = std::max (q, thresholdPower);
        lowerEnvelope = std::min (q, lowerThresholdPower);
        gainDb = bandGainDb (powerRatioToDb (upperEnvelope / thresholdPower),
                             powerRatioToDb (lowerThresholdPower / lowerEnvelope), downward, upward, gateWeight);
    }
    else
    {
        // Each envelope is a one-pole follower: it uses the attack coefficient while the power
        // rises and its own release while it falls.
        gateEnvelope += (p - gateEnvelope) * (p > gateEnvelope ? attack : gateRelease);
        upperEnvelope += (p - upperEnvelope) * (p > upperEnvelope ? attack : release);
        upperEnvelope = std::max (upperEnvelope, thresholdPower);
        lowerEnvelope += (p - lowerEnvelope) * (p > lowerEnvelope ? attack : release);
        lowerEnvelope = std::min (lowerEnvelope, lowerThresholdPower);

        // The gate's level in dB is only needed below its threshold (10^(-58/10) in power).
        const double gateLevel = gateEnvelope + 1e-30;
        const double target = gateLevel >= 1.584893192461114e-06 ? 1.0 : gateTargetWeight (powerRatioToDb (gateLevel), gateThresholdDb);
        // The weight rises at once but falls with the 30 ms coefficient, so upward gain fades out
        // rather than cutting off.
        if (target >= gateWeight)
            gateWeight = target;
        else
            gateWeight += (target - gateWeight) * weightRelease;

        // Between the thresholds the gain is 1; above only, it is a power of the envelope ratio.
        const bool isAbove = upperEnvelope > thresholdPower, isBelow = lowerEnvelope < lowerThresholdPower;
        if (! isBelow)
        {
            // r^(-downward/2) on a power ratio equals -downward times the excess in dB; for
            // example, 6 dB above with downward 0.9 gives -5.4 dB. This gain never exceeds 1, so
            // it skips the cap.
            lastGain = isAbove ? positivePow (upperEnvelope / thresholdPower, -0.5 * downward) : 1.0;
            return lastGain;
        }
        const double above = isAbove ? powerRatioToDb (upperEnvelope / thresholdPower) : 0.0;
        const double below = powerRatioToDb (lowerThresholdPower / lowerEnvelope);
        gainDb = bandGainDb (above, below, downward, upward, gateWeight);
    }

    // Upward gain is capped at 30.103 dB; for example, 10 dB below the lower threshold with upward
    // 0.8 and a weight of 1 gives +8 dB.
    lastGain = decibelsToGain (std::min (maximumGainDb, gainDb));
    return lastGain;
}

//==============================================================================
void BandDynamics::prepare (double fs) noexcept
{
    crossover.prepare (fs);
    for (int k = 0; k < 3; ++k)
        computers[(std::size_t) k].prepare (fs, k);
    reset();
}

void BandDynamics::reset() noexcept
{
    // Targets are snapped before the filter states are cleared, so any glide in progress ends at
    // its destination.
    crossover.jumpToTargets();
    crossover.reset();
    for (auto& c : computers)
        c.rearm();
}

void BandDynamics::setThresholds (double lowDb, double midDb, double highDb) noexcept
{
    computers[0].setThresholdDb (lowDb);
    computers[1].setThresholdDb (midDb);
    computers[2].setThresholdDb (highDb);
}

ThreeBands BandDynamics::split (double x) noexcept
{
    // NaN or infinity would persist in the recursive filter states, so such input is replaced with
    // 0 first.
    return crossover.split (std::isfinite (x) ? x : 0.0);
}

ThreeBands BandDynamics::splitFollowing (double x, const BandDynamics& leader) noexcept
{
    return crossover.splitFollowing (std::isfinite (x) ? x : 0.0, leader.crossover);
}

std::array<double, 3> BandDynamics::computeGains (const ThreeBands& bands) noexcept
{
    return { computers[0].process (bands.low), computers[1].process (bands.mid), computers[2].process (bands.high) };
}
} // namespace vorna
