#pragma once

#include "plugin/MeterWords.h"

#include <array>

namespace vorna
{
/** The stereo analysis behind the scope display: 91 angle bins from hard left (0) through
    the centre (45) to hard right (90), held and decaying, plus the anti-phase amount and the
    mid level. Works on the compressor's output pair, one window of about 5 ms at a time. */
class StereoScope
{
public:
    using Bins = std::array<double, numScopeBins>;

    StereoScope() noexcept;

    /** Sets the rate, clears the smoothed sums and resets. */
    void prepare (double sampleRate) noexcept;

    /** Clears the three bin arrays, the window sums, the window's largest power and the
        window counter (the editor's stereo reset). */
    void reset() noexcept;

    /** Clears the per-block bins and the block's mid and side sums. */
    void beginBlock() noexcept;

    /** One sample of the post-compressor pair (mono: right = left). */
    void process (float left, float right) noexcept;

    /** Decays the bins and updates the anti-phase and mid level. */
    void endBlock (int numSamples) noexcept;

    /** Publishes the scope words. */
    void publish (MeterWords& words) const noexcept;

    /** Ends the block and publishes it. */
    void finishBlock (int numSamples, MeterWords& words) noexcept
    {
        endBlock (numSamples);
        publish (words);
    }

    /** The bin of an angle in -1..1 (0 at the centre); values outside are clamped. */
    static int angleToBin (double angle) noexcept;

    int getWindowLength() const noexcept { return windowLength; }
    const Bins& getHeldBins() const noexcept { return heldBins; }
    const Bins& getDecayingBins() const noexcept { return decayingBins; }
    double getAntiphaseAmount() const noexcept { return antiphase; }
    double getMidLevelDb() const noexcept { return powerToDb (smoothedMidPower); }

private:
    void finishWindow() noexcept;

    double sampleRate = 48000.0;
    int windowLength = 240;
    int windowCount = 0;
    double mm = 0.0, ss = 0.0, ms = 0.0, largest = 0.0;
    double mmSmoothed = 0.0, ssSmoothed = 0.0, msSmoothed = 0.0;
    double peakHold = 0.0;
    Bins heldBins {}, decayingBins {}, blockBins {};
    double blockMidSum = 0.0, blockSideSum = 0.0;
    double smoothedMidPower = 0.0, smoothedSidePower = 0.0;
    double antiphase = 0.0;
};
} // namespace vorna
