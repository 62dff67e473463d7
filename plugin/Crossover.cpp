#include "plugin/Crossover.h"

#include <algorithm>
#include <cmath>

namespace vorna
{
namespace
{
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
    // Each pair is two identical sections: design one, copy it (a glide redesigns often).
    designLowPass (sections[0], frequency, sampleRate, butterworthQ);
    copyCoefficients (sections[1], sections[0]);
    designHighPass (sections[2], frequency, sampleRate, butterworthQ);
    copyCoefficients (sections[3], sections[2]);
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
    lowFrequency = lowTarget = limit (defaultLow);
    highFrequency = highTarget = limit (defaultHigh);
    glideCoefficient = 1.0 - std::exp (-glideStepSamples / (glideSeconds * fs));
    gliding = false;
    glideCountdown = 0;
    design();
    reset();
}

bool Crossover::setFrequencies (double low, double high) noexcept
{
    glideTo (low, high);
    gliding = false;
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
    if (moving && ! gliding)
        glideCountdown = 1; // the first step comes with the next sample
    gliding = moving;
}

void Crossover::advanceGlide() noexcept
{
    glideCountdown = glideStepSamples;
    const auto follow = [this] (double& f, double target) {
        f += (target - f) * glideCoefficient;
        if (std::abs (target - f) <= glideSnapFraction * target)
            f = target;
    };

    if (! sameValue (lowFrequency, lowTarget))
    {
        follow (lowFrequency, lowTarget);
        lowSplit.design (lowFrequency, sampleRate);
    }
    if (! sameValue (highFrequency, highTarget))
    {
        follow (highFrequency, highTarget);
        highSplit.design (highFrequency, sampleRate);
        allPassSplit.copyDesign (highSplit);
    }
    gliding = ! sameValue (lowFrequency, lowTarget) || ! sameValue (highFrequency, highTarget);
}

void Crossover::design() noexcept
{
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
