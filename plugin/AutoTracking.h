#pragma once

#include <array>
#include <atomic>
#include <cmath>

namespace vorna
{
//==============================================================================
// AUTO FIZZO

/** One row of targets: depth in percent, band gains in dB, crossovers in Hz. */
struct FizzoTargets
{
    float depth, gainL, gainM, gainH, xoverLo, xoverHi;
};

inline constexpr int numSourceClasses = 14;

/** The target row of a source class 0..13. */
const FizzoTargets& fizzoTargetsForClass (int sourceClass) noexcept;

/** The automatic values AUTO FIZZO moves, as plain numbers. */
struct AutoFizzoState
{
    float depth = 0.3f;
    float depthCap = 1.0f;
    float gainL = 0.0f, gainM = 0.0f, gainH = 0.0f;
    float xoverLo = 88.3f, xoverHi = 2500.0f;
    float deviation = 100.0f;
    double settleSeconds = 0.0;
    bool settled = false;
};

/** One block of target following. Returns true in the block in which the values settle
    (held within 1.5 % of their targets for 1.5 s); never again until settled is cleared.
    Classes outside 0..13 leave the state untouched. */
bool followFizzoTargets (AutoFizzoState& state, int sourceClass, float activityHold, int numSamples,
                         double sampleRate) noexcept;

/** The depth ceiling's 50 ms step: down quickly while the compressor pumps hard (A > 0.7),
    back up slowly while it is calm (A < 0.5). */
float fineStepDepthCap (float depthCap, float autoDepth, float activity) noexcept;

/** Fizz activity and its slowly released hold, updated every 50 ms. */
struct FizzActivityHold
{
    float hold = 0.0f;
    double timerMs = 0.0;

    /** Feeds the largest band activity of the last 50 ms; returns the hold. */
    float update (float activity) noexcept;
};

/** Gain movement of one band's gain computer in dB, summed per 50 ms. */
struct GainMovement
{
    double sum = 0.0;
    double previous = 1.0;

    void add (double gain) noexcept
    {
        sum += std::abs (gain - previous) * 8.6859 / (previous > 1e-6 ? previous : 1e-6);
        previous = gain;
    }
};

/** The AUTO FIZZO words shared with the message thread. The processor may hold this struct
    or declare words of the same names itself. */
struct AutoFizzoWords
{
    std::atomic<float> autoDepth { 0.3f };
    std::atomic<float> autoDepthCap { 1.0f };
    std::atomic<float> autoGainL { 0.0f }, autoGainM { 0.0f }, autoGainH { 0.0f };
    std::atomic<float> autoXoverLo { 88.3f }, autoXoverHi { 2500.0f };
    std::atomic<float> autoDeviation { 100.0f };
    std::atomic<bool> autoSettled { false };
    std::atomic<bool> autoSettleNotify { false };
    std::atomic<bool> autoSettleFired { false };
    std::atomic<double> autoSettleSeconds { 0.0 };
};

/** Block processing's AUTO FIZZO step on the shared words. Returns true when a settled
    result was armed and is now waiting: the caller then raises its request word for the
    message thread. */
template <typename Words>
bool runAutoFizzo (Words& w, int sourceClass, float activityHold, int numSamples, double sampleRate) noexcept
{
    if (sourceClass < 0 || sourceClass >= numSourceClasses)
        return false;

    AutoFizzoState s;
    s.depth = w.autoDepth.load();
    s.depthCap = w.autoDepthCap.load();
    s.gainL = w.autoGainL.load();
    s.gainM = w.autoGainM.load();
    s.gainH = w.autoGainH.load();
    s.xoverLo = w.autoXoverLo.load();
    s.xoverHi = w.autoXoverHi.load();
    s.deviation = w.autoDeviation.load();
    s.settleSeconds = w.autoSettleSeconds.load();
    s.settled = w.autoSettled.load();

    const bool settledNow = followFizzoTargets (s, sourceClass, activityHold, numSamples, sampleRate);

    w.autoDepth.store (s.depth);
    w.autoGainL.store (s.gainL);
    w.autoGainM.store (s.gainM);
    w.autoGainH.store (s.gainH);
    w.autoXoverLo.store (s.xoverLo);
    w.autoXoverHi.store (s.xoverHi);
    w.autoDeviation.store (s.deviation);
    w.autoSettleSeconds.store (s.settleSeconds);

    if (! settledNow)
        return false;

    w.autoSettled.store (true);
    if (! w.autoSettleNotify.exchange (false))
        return false;

    w.autoSettleFired.store (true);
    return true;
}

/** The values an AUTO FIZZO start seeds from the current parameters, re-arming the
    settle notification. */
template <typename Words>
void seedAutoFizzo (Words& w, float depthPercent, float gainL, float gainM, float gainH, float xoverLo,
                    float xoverHi) noexcept
{
    const float depth = depthPercent / 100.0f;
    w.autoDepthCap.store (1.0f);
    w.autoDeviation.store (100.0f);
    w.autoSettleSeconds.store (0.0);
    w.autoSettled.store (false);
    w.autoSettleNotify.store (true);
    w.autoDepth.store (depth < 0.0f ? 0.0f : (depth > 1.0f ? 1.0f : depth));
    w.autoGainL.store (gainL);
    w.autoGainM.store (gainM);
    w.autoGainH.store (gainH);
    w.autoXoverLo.store (xoverLo);
    w.autoXoverHi.store (xoverHi);
}

//==============================================================================
// AUTO GAIN

/** Limiter-stress thresholds (overshoot never reaches red). */
struct LimiterStressThresholds
{
    static constexpr double amberReductionDb = 5.0;
    static constexpr double redReductionDb = 7.0;
    static constexpr double amberOvershoot = 15.0;
    static constexpr double redOvershoot = 1e9;
};

struct AutoGainState
{
    double gain = 0.0;            // G, dB
    double cap = 30.0, secondCap = 30.0;
    double elapsedMs = 0.0;
    bool fresh = true;
    double reductionHold = 0.0, reductionHoldTimerMs = 0.0;
    double levelHold = -120.0, levelHoldTimerMs = 0.0, slowFollower = -120.0;
    double countdown300Ms = 0.0, countdown250Ms = 0.0;
    double lastDropDb = 0.0;
    double stressCountdownMs = 0.0;
    double settleMs = 0.0, settleReference = 30.0;
    double activeMs = 0.0;
    bool stressFlag = false;
    double stressAverage = 0.0;
    bool done = false;
    double resultDb = 0.0;
};

/** What one block tells AUTO GAIN. */
struct AutoGainInputs
{
    bool pending = false;               // limAuto
    bool limiterOn = false;             // lim_on
    double limiterGainDb = 0.0;         // lim_gain
    double minimumRawGain = 1.0;        // the limiter's block minima
    double minimumSmoothedGain = 1.0;
    double preLimiterPeakDb = -60.0;    // of the previous block
    double preLimiterHoldDb = -60.0;
    bool signalActive = false;
    int sourceClass = -1;
    int numSamples = 0;
    double sampleRate = 48000.0;
};

/** One block of the AUTO GAIN search. Returns true in the block in which the result is
    handed over (state.done then holds until AUTO GAIN becomes inactive). */
bool stepAutoGain (AutoGainState& state, const AutoGainInputs& in) noexcept;

/** The 50 ms limiter-stress update; returns the reduction in dB of the minimum statistic gain. */
double updateLimiterStress (AutoGainState& state, double overshootSum, double minimumStatisticGain) noexcept;

/** The AUTO GAIN words shared with the message thread. */
struct AutoGainWords
{
    std::atomic<float> autoGainDb { 0.0f };
    std::atomic<bool> autoGainDone { false };
    std::atomic<float> autoGainResultDb { 0.0f };
    std::atomic<bool> autoGainFired { false };
};

/** Block processing's AUTO GAIN step. Returns true when a result was handed over: the caller
    then raises its request word for the message thread. */
template <typename Words>
bool runAutoGain (Words& w, AutoGainState& state, const AutoGainInputs& in) noexcept
{
    const bool handedOver = stepAutoGain (state, in);
    if (handedOver)
    {
        w.autoGainResultDb.store ((float) state.resultDb);
        w.autoGainDone.store (true);
        w.autoGainFired.store (true);
    }
    else if (! state.done)
    {
        w.autoGainDone.store (false);
    }
    w.autoGainDb.store ((float) state.gain);
    return handedOver;
}
} // namespace vorna
