#include "plugin/Crossover.h"

#include <algorithm>

namespace vorna
{
void BandSplitter::design (double frequency, double sampleRate) noexcept
{
    designLowPass (sections[0], frequency, sampleRate, butterworthQ);
    designLowPass (sections[1], frequency, sampleRate, butterworthQ);
    designHighPass (sections[2], frequency, sampleRate, butterworthQ);
    designHighPass (sections[3], frequency, sampleRate, butterworthQ);
}

void BandSplitter::reset() noexcept
{
    for (auto& s : sections)
        s.reset();
}

Crossover::Crossover()
{
    design();
}

double Crossover::limit (double frequency) const noexcept
{
    return std::min (frequency, 0.45 * sampleRate);
}

void Crossover::prepare (double fs) noexcept
{
    sampleRate = fs;
    lowFrequency = limit (defaultLow);
    highFrequency = limit (defaultHigh);
    design();
    reset();
}

bool Crossover::setFrequencies (double low, double high) noexcept
{
    low = limit (low);
    high = limit (high);
    if (sameValue (low, lowFrequency) && sameValue (high, highFrequency))
        return false;

    lowFrequency = low;
    highFrequency = high;
    design();
    return true;
}

void Crossover::design() noexcept
{
    lowSplit.design (lowFrequency, sampleRate);
    highSplit.design (highFrequency, sampleRate);
    allPassSplit.design (highFrequency, sampleRate);
}

void Crossover::reset() noexcept
{
    lowSplit.reset();
    highSplit.reset();
    allPassSplit.reset();
}
} // namespace vorna
