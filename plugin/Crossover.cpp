/*
 * Builds a three-way Linkwitz-Riley crossover from three BandSplitter objects. lowSplit divides
 * the input at the low frequency, and highSplit divides that split's high output at the high
 * frequency. allPassSplit holds highSplit's coefficients and runs the low band, so that all three
 * bands share one phase. Frequencies move either at once through setFrequencies, or by a one-pole
 * glide that split steps through advanceGlide when its countdown runs out. A second crossover can
 * copy a leader's designs and glide state through follow, so only the leader computes tangents.
 */
#include "plugin/Crossover.h"

#include <algorithm>
#include <cmath>

namespace vorna
{
namespace
{
// Copies only the five coefficients and leaves the destination's x/y history alone, so the filter
// runs on from its own state across a redesign.
void copyCoefficients (BiquadSection& to, const BiquadSection& from) noexcept
{
    to.b0 = from.b0;
    to.b1 = from.b1;
    to.b2 = from.b2;
    to.a1 = from.a1;
    to.a2 = from.a2;
}

/** Glides stop this close to their target (relative), where the last step is inaudible. */
constexpr double glideSnapFraction = 1.0e-4;
} // namespace

void BandSplitter::design (double frequency, double sampleRate) noexcept
{
    // designLowPass and designHighPass at butterworthQ, rewritten with k = tan (w / 2): the pair shares
    // its denominator and costs one tangent and one division (a glide redesigns every sample).
    // Each pair is two identical sections.
    const double k = std::tan (pi * frequency / sampleRate);
    // Worked example at f = 12 kHz and fs = 48 kHz: k = tan(pi/4) = 1, kq = 1.41421, norm =
    // 1/3.41421 = 0.29289, a1 = 0, a2 = 0.58579 * 0.29289 = 0.17157, low = 0.29289.
    const double kk = k * k;
    const double kq = k / butterworthQ;
    const double norm = 1.0 / (1.0 + kq + kk);
    const double a1 = 2.0 * (kk - 1.0) * norm;
    const double a2 = (1.0 - kq + kk) * norm;
    // The low-pass numerator is low * (1, 2, 1) and the high-pass numerator is norm * (1, -2, 1).
    // So the high-pass is zero at DC (z = 1) and the low-pass is zero at Nyquist (z = -1).
    const double low = kk * norm;

    auto& lp = sections[0];
    lp.b0 = low;
    lp.b1 = 2.0 * low;
    lp.b2 = low;
    lp.a1 = a1;
    lp.a2 = a2;
    // Two equal Butterworth sections in series give the fourth-order Linkwitz-Riley slope, so both
    // must carry the same coefficients.
    copyCoefficients (sections[1], lp);

    auto& hp = sections[2];
    hp.b0 = norm;
    hp.b1 = -2.0 * norm;
    hp.b2 = norm;
    hp.a1 = a1;
    hp.a2 = a2;
    copyCoefficients (sections[3], hp);
}

void BandSplitter::copyDesign (const BandSplitter& other) noexcept
{
    for (size_t k = 0; k < sections.size(); ++k)
        copyCoefficients (sections[k], other.sections[k]);
}

void BandSplitter::reset() noexcept
{
    for (auto& s : sections)
        s.reset();
}

Crossover::Crossover()
{
    // Uses the member default of 48 kHz: 0.0370779 * 48000 = 1779.7 samples, so the coefficient is
    // about 5.62e-4 per sample, and (1 - c)^512 = 0.75.
    glideCoefficient = 1.0 - std::exp (-glideStepSamples / (glideSeconds * sampleRate));
    design();
}

double Crossover::limit (double frequency) const noexcept
{
    return std::min (frequency, 0.45 * sampleRate);
}

void Crossover::prepare (double fs) noexcept
{
    sampleRate = fs;
    // Discards any earlier frequencies and targets; the defaults are re-limited for the new rate.
    lowFrequency = lowTarget = limit (defaultLow);
    highFrequency = highTarget = limit (defaultHigh);
    glideCoefficient = 1.0 - std::exp (-glideStepSamples / (glideSeconds * fs));
    gliding = false;
    glideCountdown = 0;
    design();
    // States are cleared after the redesign, so the new filters start from silence.
    reset();
}

bool Crossover::setFrequencies (double low, double high) noexcept
{
    // glideTo does the limiting and ignores a non-finite argument, in which case the previous
    // target becomes the new frequency. The glide is then cancelled.
    glideTo (low, high);
    gliding = false;
    // sameValue is exact, so any change in the limited value, however small, causes a redesign.
    if (sameValue (lowTarget, lowFrequency) && sameValue (highTarget, highFrequency))
        return false;

    lowFrequency = lowTarget;
    highFrequency = highTarget;
    design();
    return true;
}

void Crossover::glideTo (double low, double high) noexcept
{
    if (std::isfinite (low))
        lowTarget = limit (low);
    if (std::isfinite (high))
        highTarget = limit (high);

    const bool moving = ! sameValue (lowTarget, lowFrequency) || ! sameValue (highTarget, highFrequency);
    // Only the start of a glide sets the countdown. Retargeting in the middle of a glide keeps the
    // running count, and split's pre-decrement of 1 reaches 0 on the next sample.
    if (moving && ! gliding)
        glideCountdown = 1; // the first step comes with the next sample
    // New targets equal to the current frequencies stop a glide without any redesign.
    gliding = moving;
}

void Crossover::advanceGlide() noexcept
{
    // Reloaded first, so the next step comes glideStepSamples samples later.
    glideCountdown = glideStepSamples;
    const auto follow = [this] (double& f, double target) {
        f += (target - f) * glideCoefficient;
        // Example at 48 kHz, from 1000 Hz toward 2000 Hz: the first step adds about 0.56 Hz. The
        // snap fires within 2000 * 1e-4 = 0.2 Hz, so the exponential tail ends after a finite
        // number of steps.
        if (std::abs (target - f) <= glideSnapFraction * target)
            f = target;
    };

    if (! sameValue (lowFrequency, lowTarget))
    {
        follow (lowFrequency, lowTarget);
        // Only a split that is still moving is redesigned.
        lowSplit.design (lowFrequency, sampleRate);
    }
    if (! sameValue (highFrequency, highTarget))
    {
        follow (highFrequency, highTarget);
        highSplit.design (highFrequency, sampleRate);
        // The all-pass must mirror highSplit after every redesign, or the low band would lose
        // phase match with the other two bands.
        allPassSplit.copyDesign (highSplit);
    }
    gliding = ! sameValue (lowFrequency, lowTarget) || ! sameValue (highFrequency, highTarget);
}

void Crossover::follow (const Crossover& leader) noexcept
{
    // Equal frequencies at an equal rate are equal designs.
    const bool sameRate = sameValue (sampleRate, leader.sampleRate);
    // The comparisons use this crossover's old frequencies, so they must come before the
    // assignments below.
    if (! sameRate || ! sameValue (lowFrequency, leader.lowFrequency))
        lowSplit.copyDesign (leader.lowSplit);
    if (! sameRate || ! sameValue (highFrequency, leader.highFrequency))
    {
        highSplit.copyDesign (leader.highSplit);
        allPassSplit.copyDesign (leader.highSplit);
    }
    // Copying the targets, countdown and flag lets this crossover carry on the same glide if it
    // later splits on its own.
    sampleRate = leader.sampleRate;
    lowFrequency = leader.lowFrequency;
    highFrequency = leader.highFrequency;
    lowTarget = leader.lowTarget;
    highTarget = leader.highTarget;
    glideCoefficient = leader.glideCoefficient;
    glideCountdown = leader.glideCountdown;
    gliding = leader.gliding;
}

void Crossover::design() noexcept
{
    // Only the coefficients change; the filter states keep running.
    lowSplit.design (lowFrequency, sampleRate);
    highSplit.design (highFrequency, sampleRate);
    allPassSplit.copyDesign (highSplit);
}

void Crossover::reset() noexcept
{
    lowSplit.reset();
    highSplit.reset();
    allPassSplit.reset();
}
} // namespace vorna
