#pragma once

#include "plugin/PitchDetector.h"

namespace vorna
{
/** What the rules look at after one classification period. Shares are of the smoothed
    band energies; voiced, highPitch, flux and crest are the smoothed trackers. */
struct ClassifierFeatures
{
    double width = 0.0;     // side energy / mid energy
    double low = 0.0;       // below 180 Hz
    double mid = 0.0;       // 180..2200 Hz
    double high = 0.0;      // above 2200 Hz
    double sub = 0.0;       // below 60 Hz
    double air = 0.0;       // above the second 6 kHz split
    double presence = 0.0;  // 700..6000 Hz
    double sideHigh = 0.0;  // side / mid above 180 Hz
    double sideLow = 0.0;   // side / mid below 120 Hz
    double voiced = 0.0;
    double highPitch = 0.5;
    double flux = 0.0;
    double crest = 3.0;
    int pitchedCount = 0;
};

/** Rule result meaning "stay with the current stable class". */
inline constexpr int keepSourceClass = -2;

/** The classification rules: the first matching rule gives a class 0..13, or keepSourceClass. */
int classifySourceFeatures (const ClassifierFeatures& f) noexcept;

/** The debounced decision: a class becomes stable once the same rule result has repeated
    six times after first becoming the candidate. */
struct SourceClassDecision
{
    int raw = -1;
    int candidate = -1;
    int streak = 0;
    int stable = -1;

    /** Applies one period's rule result (a class or keepSourceClass). */
    void apply (int ruleResult) noexcept;
};

/** Decides four times a second which of 14 kinds of material is playing, from band-energy
    shares, stereo ratios, level movement, crest factor and pitch. Audio thread only; all
    buffers are sized in prepare(). */
class SourceClassifier
{
public:
    SourceClassifier();

    /** Configures for the sample rate, sizes the pitch buffers, then resets. */
    void prepare (double sampleRate);
    void reset() noexcept;

    void pushSample (double left, double right) noexcept;

    /** Feeds a block; right may be the same pointer as left for mono input. */
    void feed (const float* left, const float* right, int numSamples) noexcept;

    int getStableClass() const noexcept { return decision.stable; }
    int getRawClass() const noexcept { return decision.raw; }
    const SourceClassDecision& getDecision() const noexcept { return decision; }
    const ClassifierFeatures& getFeatures() const noexcept { return features; }
    double getLastPitchHz() const noexcept { return lastPitchHz; }
    int getPeriod() const noexcept { return period; }
    const PitchDetectorConfig& getPitchConfig() const noexcept { return pitch.getConfig(); }

    double estimatePitch() noexcept { return pitch.estimate(); }

private:
    void configure (double sampleRate) noexcept;
    void classify() noexcept;

    int period = 12000;
    double a60 = 0.0, a120 = 0.0, a180 = 0.0, a700 = 0.0, a2200 = 0.0, a6000 = 0.0;

    // Filter states
    double m180 = 0.0, m2200 = 0.0, m60 = 0.0, m700 = 0.0, m6000 = 0.0, u6000 = 0.0, s180 = 0.0;
    double m120a = 0.0, m120b = 0.0, s120a = 0.0, s120b = 0.0;
    int sampleCounter = 0;

    // Sums over the current period, in the order of their smoothed means below
    enum Band { eLow, eLowMid, eHigh, eSide, eMid, eSub, ePresence, eAir, eSideHigh, eMidHigh, eMidLow, eSideLow, numBands };
    double sums[numBands] {};
    double means[numBands] {};
    double peak = 0.0;

    double previousRms = 0.0;
    double flux = 0.0;
    double crest = 3.0;
    double voiced = 0.0;
    double highPitch = 0.5;
    int pitchedCount = 0;
    double lastPitchHz = 0.0;

    ClassifierFeatures features;
    SourceClassDecision decision;
    PitchDetector pitch;
};
} // namespace vorna
