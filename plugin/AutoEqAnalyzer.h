#pragma once

#include "plugin/BiquadSection.h"

#include <array>
#include <atomic>

namespace vorna
{
/** The words the equaliser analyser publishes for the message thread. The processor may hold
    this struct or declare words of the same names itself: publishing is written against the
    names, not the type. */
struct AnalysisWords
{
    std::atomic<float> autoLowCutHz { 20.0f };
    std::atomic<float> autoGhostHz { 1000.0f };
    std::atomic<float> autoGhostDb { 0.0f };
    std::atomic<float> autoGhostQ { 2.2f };
    std::atomic<int> analyserPhase { 0 };
    std::atomic<bool> autoAirReady { false };
    std::atomic<float> autoAirHz { 2000.0f };
    std::atomic<float> autoAirDb { 0.0f };
    std::atomic<float> autoAirSlope { 0.0f };
    std::atomic<float> autoAirDeviationDb { 0.0f };
    std::atomic<int> autoAirClass { -1 };
    std::atomic<float> autoAirAltHz { 2000.0f };
    std::atomic<float> autoAirAltDb { 0.0f };
    std::atomic<int> analyserFlags { 0 };
};

struct LowCutRange
{
    double low = 0.0, high = 320.0;
};

struct AirLimits
{
    double low = -32.0, high = 3.0;
};

struct AirProposal
{
    double frequency = 2000.0, gainDb = 0.0;
};

/** The low-cut range a source class allows. Class 3 depends on whether the lowest three
    band levels lie more than 18 dB under maxLevel. */
LowCutRange lowCutRangeForClass (int sourceClass, const double* bandLevelsDb, double maxLevelDb) noexcept;

/** The air deviation limits of a class; false for the classes that make no air decision. */
bool airLimitsForClass (int sourceClass, AirLimits& limits) noexcept;

/** Median of the first count values; sorts scratch (which must hold count values). */
double medianOf (const double* values, int count, double* scratch) noexcept;

/** The air-band proposal for a measured median deviation (high band over reference, dB).
    Starts from the defaults (the user's band when it boosts, else 2000 Hz / 0 dB). */
AirProposal decideAirBand (double medianDb, int sourceClass, double startFrequency, double startGainDb,
                           double sampleRate) noexcept;

/** The user's band when it boosts more than 0.05 dB, else 2000 Hz / 0 dB. */
AirProposal defaultAirProposal (double startFrequency, double startGainDb) noexcept;

/** Measures the running material with 24 band-passes on the mid signal, proposes a low cut
    inside the range its source class allows and, on request, an air-band setting. Audio
    thread only; it proposes values and never touches a parameter. */
class AutoEqAnalyzer
{
public:
    static constexpr int numBands = 24;
    static constexpr int maxAirMeasurements = 40;

    AutoEqAnalyzer();

    /** Redesigns for the sample rate and restarts the search (nothing is allocated). */
    void prepare (double sampleRate) noexcept;

    /** Feeds a block. sourceClass is the classifier's published class, signalActive whether
        material is playing. Publishes into words. */
    template <typename Words>
    void analyse (const float* left, const float* right, int numSamples, int sourceClass, bool signalActive,
                  Words& words) noexcept
    {
        analyseBlock (left, right, numSamples, sourceClass, signalActive);
        publishAnalysis (words);
    }

    /** Starts an air-band search from the user's current air band and publishes its start. */
    template <typename Words>
    void startAirAnalysis (double frequency, double gainDb, double slope, Words& words) noexcept
    {
        beginAirAnalysis (frequency, gainDb, slope);
        words.autoAirHz.store ((float) air.frequency);
        words.autoAirDb.store ((float) air.gain);
        words.autoAirSlope.store ((float) air.slope);
        words.autoAirAltHz.store ((float) air.altFrequency);
        words.autoAirAltDb.store ((float) air.altGain);
        words.autoAirDeviationDb.store (0.0f);
        words.autoAirClass.store (-1);
        words.autoAirReady.store (true);
    }

    /** Withdraws the air-band result. */
    template <typename Words>
    void stopAirAnalysis (Words& words) noexcept
    {
        air.active = false;
        words.autoAirReady.store (false);
    }

    void resetAirAnalysis() noexcept;

    template <typename Words>
    void publishAnalysis (Words& words) const noexcept
    {
        words.autoLowCutHz.store ((float) lowCut);
        words.autoGhostHz.store ((float) ghostHz);
        words.autoGhostDb.store ((float) ghostDb);
        words.autoGhostQ.store ((float) ghostQ);
        words.analyserPhase.store (phase);
        words.analyserFlags.store ((locked ? 1 : 0) | (done ? 4 : 0));
        words.autoAirHz.store ((float) air.frequency);
        words.autoAirDb.store ((float) air.gain);
        words.autoAirSlope.store ((float) air.slope);
        words.autoAirAltHz.store ((float) air.altFrequency);
        words.autoAirAltDb.store ((float) air.altGain);
        words.autoAirDeviationDb.store ((float) air.median);
        words.autoAirClass.store (air.classUsed);
        words.autoAirReady.store (air.active);
    }

    static double bandCentre (int band) noexcept;

    // Read-outs for tests and the processor
    double getLowCutHz() const noexcept { return lowCut; }
    double getLowCutTargetHz() const noexcept { return lowCutTarget; }
    bool isLocked() const noexcept { return locked; }
    int getLockedBand() const noexcept { return lockedBand; }
    int getClassAtLock() const noexcept { return classAtLock; }
    bool isDone() const noexcept { return done; }
    int getPhase() const noexcept { return phase; }
    bool isAirActive() const noexcept { return air.active; }
    bool isAirFinished() const noexcept { return air.finished; }
    int getAirMeasurementCount() const noexcept { return air.count; }
    AirProposal getAirTarget() const noexcept { return { air.targetFrequency, air.targetGain }; }
    AirProposal getAirCurrent() const noexcept { return { air.frequency, air.gain }; }

private:
    void designBands (double fs) noexcept;
    void analyseBlock (const float* left, const float* right, int numSamples, int sourceClass,
                       bool signalActive) noexcept;
    void beginAirAnalysis (double frequency, double gainDb, double slope) noexcept;
    void glide (int numSamples) noexcept;
    void endOfPeriod (int sourceClass, bool signalActive) noexcept;
    void airStep (int sourceClass) noexcept;
    bool settled() const noexcept;

    struct Band
    {
        double b0 = 0.0, a1 = 0.0, a2 = 0.0;
        double z1 = 0.0, z2 = 0.0;
        double energy = 0.0;
        double levelDb = -90.0;
        int hits = 0;
    };

    struct AirStage
    {
        bool active = false, finished = false;
        // high branch: two high-passes, one low-pass; reference: two high-passes, two low-passes
        std::array<BiquadSection, 3> highBranch;
        std::array<BiquadSection, 4> referenceBranch;
        double highEnergy = 0.0, referenceEnergy = 0.0;
        std::array<double, maxAirMeasurements> measurements {};
        std::array<double, maxAirMeasurements> sortScratch {};
        int count = 0;
        int classUsed = -1;
        double median = 0.0;
        double frequency = 2000.0, gain = 0.0, slope = 0.0;
        double targetFrequency = 2000.0, targetGain = 0.0, targetSlope = 0.0;
        double startFrequency = 2000.0, startGain = 0.0;
        double altFrequency = 2000.0, altGain = 0.0;
    };

    double sampleRate = 48000.0;
    int period = 12000;
    std::array<Band, numBands> bands;

    int sampleCount = 0;
    int analysedPeriods = 0;
    bool locked = false;
    int lockedBand = -1;
    int classAtLock = -2;
    LowCutRange rangeAtLock;
    int phase = 0;
    int periodsInPhase1 = 0;

    double lowCut = 20.0, lowCutTarget = 20.0;
    double ghostHz = 1000.0, ghostDb = 0.0, ghostQ = 2.2;
    double ghostHzTarget = 1000.0, ghostDbTarget = 0.0, ghostQTarget = 2.2;

    int settleCount = 0;
    bool done = false;

    AirStage air;
};
} // namespace vorna
