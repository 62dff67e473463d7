#pragma once

#include "plugin/SlidingMinimum.h"
#include "plugin/TruePeakDetector.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vorna
{
/** Buffer lengths of the limiter, in samples. */
struct LimiterSizes
{
    int na = 72;      // stage-1 smoothing span
    int halfNa = 36;  // each of the two stage-1 box averages
    int nb = 20;      // stage-1 combining box average
    int nc = 92;      // stage-1 delay
    int nd = 34;      // stage-2 delay
    int halfNd = 17;  // stage-2 box average
    int ne = 960;     // unit of the long-window minimum

    int latency() const noexcept { return nc + nd; }
};

/** The sizes for a sample rate (Nc + Nd is the plug-in's latency). */
LimiterSizes limiterSizesFor (double sampleRate) noexcept;

/** Antiderivative of (clip(v) - v) for the tanh soft clip with knee k. */
double softClipIntegral (double v, double knee) noexcept;

/** The soft clip: identity up to the knee, then a tanh toward 1. */
double softClip (double v, double knee) noexcept;

/** First-order anti-aliased soft clip of s relative to the ceiling g; memory holds the previous s/g. */
double softClipAdaa (double s, double ceiling, double knee, double& memory) noexcept;

/** Running-sum box average whose ring starts filled with 1.0. */
class BoxAverage
{
public:
    void resize (int length);
    void reset() noexcept;
    double process (double x) noexcept
    {
        sum += x - ring[(std::size_t) index];
        ring[(std::size_t) index] = x;
        if (++index == (int) ring.size())
        {
            // Re-add once per lap so that rounding never accumulates (a ring of ones averages exactly 1).
            index = 0;
            sum = 0.0;
            for (double v : ring)
                sum += v;
        }
        return sum * inverseLength;
    }

private:
    std::vector<double> ring;
    int index = 0;
    double sum = 0.0, inverseLength = 1.0;
};

/** Stereo lookahead limiter holding the true peak of the output at the ceiling.

    Stage 1 turns the true-peak gain into a smooth lookahead gain (sliding minima, box averages
    and a brightness, crest and depth dependent follower) and soft-clips the delayed signal;
    stage 2 measures the true peak of that again and applies a short second lookahead gain,
    then clamps. The total delay is latency() samples. */
class Limiter
{
public:
    Limiter();

    /** Sizes and clears every buffer for the sample rate and designs the coefficients. */
    void prepare (double sampleRate);

    /** Restores the constants and the latency; keeps the signal state. */
    void reset() noexcept;

    /** Frees the buffers; prepare must run before the next process. */
    void release();

    /** One stereo sample in place; ceiling is linear. */
    void process (double& left, double& right, double ceiling) noexcept;

    int getLatencySamples() const noexcept { return latency; }
    const LimiterSizes& getSizes() const noexcept { return sizes; }

    // Statistics for the assistants and meters.
    double getBlockMinimumGain() const noexcept { return blockMinimumGain; }
    double getBlockMinimumSmoothedGain() const noexcept { return blockMinimumSmoothedGain; }
    void restartBlockStatistics() noexcept;
    double getOvershootSum() const noexcept { return overshootSum; }
    double getMinimumStatisticGain() const noexcept { return minimumStatisticGain; }
    void restartWindowStatistics() noexcept;

    double getSmoothedGain() const noexcept { return smoothedGain; }
    /** The stage-1 lookahead gain after its hold, per channel. */
    double getStageOneGain (int channel) const noexcept { return channels[(std::size_t) (channel & 1)].lastBoxOutput; }
    /** Combined gain of the last sample: stage 1 times stage 2. */
    double getCurrentGain() const noexcept { return previousGain; }
    double getBrightness() const noexcept { return brightness; }
    std::int64_t getHoldExtensionSamples() const noexcept { return holdExtension; }
    double getRecoveryFactor() const noexcept { return recoveryFactor; }

    static constexpr double truePeakScale = 1.01158; // the interpolator under-reads by up to 0.1 dB
    static constexpr double stereoLink = 0.75;
    static constexpr double clipDepthExponent = 0.62;
    static constexpr double crestWeight = 0.45;
    static constexpr double crestHalfWeight = 0.5;
    static constexpr double kneeBase = 0.985;
    static constexpr double holdDepthRatio = 0.708;
    static constexpr double releaseSpeed = 1.0;

private:
    struct Channel
    {
        std::vector<double> delay, delay2;
        SlidingMinimum window;
        BoxAverage box1, box2, boxCombine;
        TruePeakDetector peak1, peak2;
        double hpPreviousIn = 0.0, hpPreviousOut = 0.0;
        double clipMemory = 0.0;

        bool falling = false;
        std::int64_t fallStart = 0;
        double fallStartGain = 1.0;
        std::int64_t holdUntil = -1;
        double lastBoxOutput = 1.0;
        double previousMinimum = 1.0;
    };

    void configure (const LimiterSizes& newSizes, double sampleRate);
    void clearState() noexcept;
    double stageOneGain (Channel& c) noexcept;

    LimiterSizes sizes;
    int latency = 126;
    std::array<Channel, 2> channels;
    SlidingMinimum stage2Window, longWindow;
    BoxAverage stage2Box;
    int delayIndex = 0, delay2Index = 0;
    std::int64_t counter1 = 0, counter2 = 0;

    double highLevel = 0.0, fullLevel = 0.0, brightness = 0.0;
    double crestPeak = 0.0, crestMeanSquare = 0.0, crestIndicator = 0.0;
    double smoothedGain = 1.0, depthIndicator = 0.0;

    double blockMinimumGain = 1.0, blockMinimumSmoothedGain = 1.0;
    double overshootSum = 0.0, minimumStatisticGain = 1.0;
    double previousGain = 1.0, statisticGain = 1.0;

    // Coefficients (one-pole unless noted).
    double attack = 0.0, releaseFast = 0.0, releaseSlow = 0.0, depthCoefficient = 0.0;
    double crestIndicatorCoefficient = 0.0, crestFollowerCoefficient = 0.0, brightnessCoefficient = 0.0;
    double statisticFall = 0.0, statisticRise = 0.0;
    double recoveryFactor = 1.0; // per-sample factor of 0.1 dB per millisecond
    double highPassPole = 0.0, highPassGain = 1.0;
    std::int64_t minimumHoldEpisode = 72, holdExtension = 1440;
};
} // namespace vorna
