#pragma once

#include "plugin/BiquadSection.h"
#include "plugin/MeterWords.h"

#include <array>

namespace vorna
{
/** Programme loudness after ITU-R BS.1770-4: K-weighted power in 100 ms blocks, momentary
    (400 ms) and short-term (3 s) loudness, and integrated loudness gated at -70 LUFS and
    10 LU below the ungated level, kept in a 0.1 dB histogram so it needs no growing memory. */
class LoudnessMeter
{
public:
    static constexpr float restLufs = -100.0f;
    static constexpr int ringSize = 30;
    static constexpr int histogramBins = 800;

    LoudnessMeter() noexcept;

    /** Designs the K-weighting for the rate (48 kHz when the rate is 1 kHz or below) and resets. */
    void prepare (double sampleRate) noexcept;

    /** Readings to rest, filters, ring, histogram and counters cleared. */
    void reset() noexcept;

    /** One sample of the output with the ceiling gain divided out (mono: right = 0). */
    void process (float left, float right) noexcept
    {
        const double l = kShelf[0].process (left);
        const double r = kShelf[1].process (right);
        const double yl = kHighPass[0].process (l);
        const double yr = kHighPass[1].process (r);
        blockSum += yl * yl + yr * yr;
        if (++blockCounter >= blockLength)
            finishBlock();
    }

    /** Stores the readings into the loudness words. */
    void publish (MeterWords& words) const noexcept;

    float getMomentary() const noexcept { return momentary; }
    float getShortTerm() const noexcept { return shortTerm; }
    float getIntegrated() const noexcept { return integrated; }
    int getBlockCount() const noexcept { return blockCount; }
    int getBlockLength() const noexcept { return blockLength; }

    /** The two K-weighting stages (high shelf, then high-pass) for a meter rate. */
    static void designKWeighting (BiquadSection& shelf, BiquadSection& highPass, double meterRate) noexcept;

private:
    void finishBlock() noexcept;
    double meanOfRecent (int count) const noexcept;
    float computeIntegrated() const noexcept;

    BiquadSection kShelf[2], kHighPass[2];
    double meterRate = 48000.0;
    int blockLength = 4800;
    double blockSum = 0.0;
    int blockCounter = 0;

    std::array<double, ringSize> ring {};
    int ringWrite = 0, ringFill = 0;

    std::array<int, histogramBins> histogram {};
    int histogramTotal = 0;
    std::array<double, histogramBins> binPower {};

    float momentary = restLufs, shortTerm = restLufs, integrated = restLufs;
    int blockCount = 0;
};
} // namespace vorna
