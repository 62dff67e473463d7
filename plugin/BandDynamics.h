#pragma once

#include "plugin/Crossover.h"

#include <array>
#include <cmath>

namespace vorna
{
/** Per-band constants, in the order L, M, H. */
struct BandSettings
{
    double thresholdDb;     // default threshold
    double lowerOffsetDb;   // lower (upward) threshold relative to the threshold
    double downwardAmount;  // k1
    double attackMs;
    double releaseMs;
};

inline constexpr std::array<BandSettings, 3> bandSettings { {
    { -28.0, -7.0, 0.9, 2.8, 40.0 },
    { -25.0, -11.0, 0.857, 1.4, 28.0 },
    { -30.0, -5.0, 1.0, 0.7, 15.0 },
} };

/** Fixed makeup per band: +16.3, +11.7, +16.3 dB. */
inline const std::array<double, 3>& bandMakeupGains() noexcept
{
    static const std::array<double, 3> gains { std::pow (10.0, 0.815), std::pow (10.0, 0.585), std::pow (10.0, 0.815) };
    return gains;
}

/** (10^(dB/20))^2. */
inline double decibelsToPower (double db) noexcept { return std::pow (10.0, db / 10.0); }

/** 1 / (N + 1) with N = max(5, t * fs) samples. */
double bandTimeCoefficient (double milliseconds, double sampleRate) noexcept;

/** Weight of the upward gain for a gate level: 1 at or above the gate threshold, fading to 0 over 16 dB. */
double gateTargetWeight (double gateLevelDb, double gateThresholdDb) noexcept;

/** Gain in dB from the envelopes' excess above the threshold and deficit below the lower threshold. */
inline double bandGainDb (double aboveDb, double belowDb, double downward, double upward, double gateWeight) noexcept
{
    return belowDb * upward * gateWeight - aboveDb * downward;
}

/** The FIZZO macro (0..1) to the effective depth x^3.8969, in single precision. */
float fizzoDepth (float macro) noexcept;

/** dry + depth * (wet - dry): the band sum with user gains, blended toward the compressed sum. */
double mixBands (const ThreeBands& bands, const std::array<double, 3>& computerGains,
                 const std::array<double, 3>& userGains, double depth) noexcept;

/** Turns one band's level into a gain: downward above the threshold, upward below the lower
    threshold (gated against noise), nothing in between. */
class BandGainComputer
{
public:
    void prepare (double sampleRate, int band) noexcept;
    /** Sets the threshold the band glides to: both threshold powers move by one factor per
        sample, a straight line in dB over thresholdGlideSeconds (restarted by a new value), so
        the gain never steps with the threshold. A non-finite value is ignored. */
    void setThresholdDb (double thresholdDb) noexcept;
    /** Thresholds at their targets, envelopes at the thresholds and a fresh start-up hold. */
    void rearm() noexcept;

    double process (double x) noexcept
    {
        if (thresholdStepsLeft > 0)
            glideThreshold();
        return computeGain (x);
    }

    double getLastGain() const noexcept { return lastGain; }
    /** The glided threshold powers the envelopes are held against. */
    double getThresholdPower() const noexcept { return thresholdPower; }
    double getLowerThresholdPower() const noexcept { return lowerThresholdPower; }
    /** The powers of the last threshold set, where the glide ends. */
    double getThresholdTarget() const noexcept { return thresholdTarget; }
    double getUpperEnvelope() const noexcept { return upperEnvelope; }
    double getLowerEnvelope() const noexcept { return lowerEnvelope; }
    double getGateWeight() const noexcept { return gateWeight; }
    int getHoldLength() const noexcept { return holdLength; }

    static constexpr double maximumGainDb = 30.103; // 20 log10(32)
    static constexpr double gateThresholdDb = -58.0;
    static constexpr double thresholdGlideSeconds = 0.03;

private:
    double computeGain (double x) noexcept;
    void glideThreshold() noexcept
    {
        thresholdPower *= thresholdStep;
        lowerThresholdPower *= thresholdStep;
        if (--thresholdStepsLeft == 0)
            jumpThresholdToTarget();
    }
    void jumpThresholdToTarget() noexcept;

    double thresholdPower = 0.0;
    double lowerThresholdPower = 0.0;
    double thresholdTarget = 0.0;
    double lowerThresholdTarget = 0.0;
    double thresholdStep = 1.0;
    int thresholdStepsLeft = 0;
    int thresholdGlideLength = 1440;
    double downward = 0.9;
    double upward = 0.8;
    double attack = 0.2;
    double release = 0.02;
    double upperEnvelope = 0.0;
    double lowerEnvelope = 0.0;
    double gateEnvelope = 0.0;
    double gateWeight = 1.0;
    int holdCounter = 0;
    double holdMaximum = 0.0;
    double gateRelease = 0.0001;
    double weightRelease = 0.001;
    int holdLength = 48;
    double lastGain = 1.0;
    int bandIndex = 0;
};

/** One channel of the three-band compressor: the crossover and a gain computer per band. */
class BandDynamics
{
public:
    BandDynamics() = default;

    /** Sample rate, default crossovers designed, band constants, reset. */
    void prepare (double sampleRate) noexcept;
    /** Clears the filter states and re-arms the computers; glides end at their targets. */
    void reset() noexcept;

    /** The thresholds the three bands glide to. */
    void setThresholds (double lowDb, double midDb, double highDb) noexcept;
    /** Moves the splits at once: redesigns when the limited frequencies change. */
    bool setCrossovers (double low, double high) noexcept { return crossover.setFrequencies (low, high); }
    /** The split frequencies to glide to (see Crossover). */
    void glideCrossovers (double low, double high) noexcept { crossover.glideTo (low, high); }

    /** Splits one sample (non-finite input counts as silence). */
    ThreeBands split (double x) noexcept;
    /** As split, with the leader's splits as they stand after its split of this sample: channels
        that glide together design once (see Crossover::splitFollowing). */
    ThreeBands splitFollowing (double x, const BandDynamics& leader) noexcept;

    /** Runs the three computers on the bands of one sample. */
    std::array<double, 3> computeGains (const ThreeBands& bands) noexcept;

    /** Split, compute and mix one sample: dry + depth * (wet - dry). */
    double process (double x, const std::array<double, 3>& userGains, double depth) noexcept
    {
        const auto bands = split (x);
        return mixBands (bands, computeGains (bands), userGains, depth);
    }

    const BandGainComputer& getComputer (int band) const noexcept { return computers[(std::size_t) band]; }
    const Crossover& getCrossover() const noexcept { return crossover; }
    double getSampleRate() const noexcept { return crossover.getSampleRate(); }

private:
    Crossover crossover;
    std::array<BandGainComputer, 3> computers;
};
} // namespace vorna
