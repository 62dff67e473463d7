/*
 * Holds per-source-class targets and the block-by-block followers for two automatic controls.
 * followFizzoTargets eases a depth, three gains and two crossovers toward a class row, holding
 * back rises while activity is high. It reports once when every counted value has stayed near its
 * target for 1.5 s; fineStepDepthCap and FizzActivityHold shape its inputs. updateLimiterStress
 * and stepAutoGain search for a gain that keeps limiter reduction half a dB under amber. They make
 * a fast estimate from headroom first, then take slower cap-limited steps, and report the result
 * once through a settle timer.
 */
#include "plugin/AutoTracking.h"

#include "plugin/DspMath.h"

#include <algorithm>

namespace vorna
{
namespace
{
constexpr FizzoTargets fizzoTable[numSourceClasses] = {
    { 22.0f, 0.0f, 0.0f, 0.0f, 88.3f, 2500.0f },
    { 58.0f, -0.5f, 1.5f, 2.0f, 110.0f, 2500.0f },
    { 45.0f, 0.0f, 0.5f, 1.5f, 88.3f, 2500.0f },
    { 22.0f, 0.0f, 0.5f, 0.5f, 88.3f, 2500.0f },
    { 72.0f, 1.0f, 0.0f, 2.0f, 88.3f, 3200.0f },
    { 50.0f, 2.0f, 0.0f, -1.0f, 70.0f, 2500.0f },
    { 48.0f, -0.5f, 1.0f, 1.5f, 100.0f, 2500.0f },
    { 55.0f, 1.5f, 0.0f, -2.0f, 70.0f, 2500.0f },
    { 62.0f, 0.0f, 1.0f, 2.0f, 88.3f, 2500.0f },
    { 45.0f, -2.0f, 0.0f, 1.5f, 88.3f, 3500.0f },
    { 60.0f, 0.5f, 0.5f, 1.0f, 88.3f, 2500.0f },
    { 12.5f, -1.0f, 0.5f, 1.0f, 100.0f, 2500.0f },
    { 58.0f, -1.0f, 1.0f, 2.5f, 130.0f, 2800.0f },
    { 59.0f, -0.5f, 2.2f, 0.0f, 90.9f, 2500.0f },
};

constexpr double settleDeviation = 1.5;
constexpr double settleSeconds = 1.5;

// AUTO GAIN aims half a dB under the amber reduction.
constexpr double amberDb = LimiterStressThresholds::amberReductionDb;
constexpr double reductionTargetDb = amberDb - 0.5;
constexpr double maximumGainDb = 30.0;
constexpr double classThreeLimitDb = 1.0;
} // namespace

const FizzoTargets& fizzoTargetsForClass (int sourceClass) noexcept
{
    // Out-of-range classes clamp to the nearest row, unlike followFizzoTargets, which refuses
    // them.
    return fizzoTable[std::clamp (sourceClass, 0, numSourceClasses - 1)];
}

bool followFizzoTargets (AutoFizzoState& s, int sourceClass, float activityHold, int numSamples,
                         double sampleRate) noexcept
{
    if (sourceClass < 0 || sourceClass >= numSourceClasses)
        return false;

    const auto& r = fizzoTable[sourceClass];
    // A 2.5 s time constant: 512 samples at 48 kHz give about 0.0043.
    const float a = 1.0f - std::exp (-(float) numSamples / (2.5f * (float) sampleRate));
    // k is 1 at activityHold 0.5 or below, 0 at 0.65 or above, and 0.5 at 0.575.
    const float k = std::clamp ((0.65f - activityHold) / 0.15f, 0.0f, 1.0f);
    // The table depth is in percent: 58 becomes 0.58, then is capped at depthCap.
    const float depthTarget = std::min (r.depth * 0.01f, s.depthCap);

    // Rising values wait while the compressor is already busy; falling ones never wait.
    const auto follow = [a, k] (float& v, float t) { v += (t - v) * (v < t ? k * a : a); };
    follow (s.depth, depthTarget);
    follow (s.gainL, r.gainL);
    follow (s.gainM, r.gainM);
    follow (s.gainH, r.gainH);
    follow (s.xoverLo, r.xoverLo);
    follow (s.xoverHi, r.xoverHi);

    // A value held below its target by the busy compressor does not count as unsettled.
    const auto counts = [k] (float v, float t) { return v >= t || k >= 0.75f; };
    float deviation = 0.0f;
    if (counts (s.depth, depthTarget))
        deviation = std::max (deviation, std::abs (s.depth - depthTarget) * 100.0f);

    float gainDeviation = 0.0f;
    for (const auto& [v, t] : { std::pair { s.gainL, r.gainL }, std::pair { s.gainM, r.gainM }, std::pair { s.gainH, r.gainH } })
        if (counts (v, t))
            gainDeviation = std::max (gainDeviation, std::abs (v - t));
    // Depth counts in percent points, gains triple their difference, and crossovers count in
    // percent of target. A gain off by 0.4 scores 1.2 and passes; a crossover at 100 against 110
    // scores 9.1 and restarts the timer.
    deviation = std::max (deviation, 3.0f * gainDeviation);

    if (counts (s.xoverLo, r.xoverLo))
        deviation = std::max (deviation, std::abs (s.xoverLo - r.xoverLo) * 100.0f / r.xoverLo);
    if (counts (s.xoverHi, r.xoverHi))
        deviation = std::max (deviation, std::abs (s.xoverHi - r.xoverHi) * 100.0f / r.xoverHi);
    s.deviation = deviation;

    // Any deviation of 1.5 or more restarts the 1.5 s timer.
    if (s.deviation >= settleDeviation)
        s.settleSeconds = 0.0;
    else
        s.settleSeconds += numSamples / std::max (1.0, sampleRate);

    // Returns true only on the call that sets settled; nothing here clears it.
    if (s.settleSeconds >= settleSeconds && ! s.settled)
    {
        s.settled = true;
        return true;
    }
    return false;
}

float fineStepDepthCap (float depthCap, float autoDepth, float activity) noexcept
{
    float cap = depthCap;
    // High activity lowers the cap by at least 0.006 and to no more than autoDepth - 0.02; low
    // activity raises it by 0.0015. Cap 0.5, autoDepth 0.45 and activity 0.8 give 0.43.
    if (activity > 0.7f)
        cap = std::min (autoDepth - 0.02f, depthCap - 0.006f);
    else if (activity < 0.5f)
        cap = depthCap + 0.0015f;
    return std::clamp (cap, 0.05f, 1.0f);
}

float FizzActivityHold::update (float activity) noexcept
{
    if (activity < hold)
    {
        // Each call counts as 50 ms. The hold jumps up at once, waits more than 30 lower calls,
        // then falls 0.015 per call but never below activity.
        timerMs += 50.0;
        if (timerMs > 1500.0)
            hold = std::max (activity, hold - 0.015f);
    }
    else
    {
        hold = activity;
        timerMs = 0.0;
    }
    return hold;
}

//==============================================================================
double updateLimiterStress (AutoGainState& s, double overshootSum, double minimumStatisticGain) noexcept
{
    using T = LimiterStressThresholds;
    const double red = reductionDb (minimumStatisticGain);
    const int overshootLevel = overshootSum > T::redOvershoot ? 2 : (overshootSum > T::amberOvershoot ? 1 : 0);
    // Red and amber are treated alike here: either sets the flag and pulls the average toward 1 by
    // 1/30 per call; otherwise it decays toward 0.
    const int reductionLevel = red >= T::redReductionDb ? 2 : (red >= T::amberReductionDb ? 1 : 0);

    double target = 0.0;
    if (std::max (overshootLevel, reductionLevel) >= 1)
    {
        s.stressFlag = true;
        target = 1.0;
    }
    s.stressAverage += (target - s.stressAverage) / 30.0;
    return red;
}

bool stepAutoGain (AutoGainState& s, const AutoGainInputs& in) noexcept
{
    const double blockMs = in.numSamples * 1000.0 / std::max (1.0, in.sampleRate);
    const double blockSeconds = blockMs / 1000.0;

    if (! in.pending || ! in.limiterOn)
    {
        // Without a pending request or an active limiter, gain follows the limiter and the search
        // state is reset.
        s.gain = in.limiterGainDb;
        s.cap = s.secondCap = maximumGainDb;
        s.elapsedMs = 0.0;
        s.fresh = true;
        s.reductionHold = s.reductionHoldTimerMs = 0.0;
        s.settleMs = s.activeMs = 0.0;
        s.countdown300Ms = s.countdown250Ms = s.stressCountdownMs = 0.0;
        s.settleReference = maximumGainDb;
        s.levelHold = s.slowFollower = -120.0;
        s.stressFlag = false;
        s.done = false;
        return false;
    }

    // Rises are effectively unlimited while held reduction stays at or below 0.3 dB, otherwise 1.5
    // dB/s.
    const double rate = s.reductionHold <= 0.3 ? 1e9 : 1.5;

    const double rawRed = reductionDb (in.minimumRawGain);
    const double smRed = reductionDb (in.minimumSmoothedGain);
    s.stressFlag = false;
    // Stress is judged from the average; the per-call flag is cleared here.
    const bool stress = s.stressAverage >= 0.3;

    // Held reduction is a peak hold: it waits 1.5 s, then falls 3 dB/s, never below the current
    // smoothed reduction.
    if (smRed < s.reductionHold)
    {
        s.reductionHoldTimerMs += blockMs;
        if (s.reductionHoldTimerMs > 1500.0)
            s.reductionHold = std::max (smRed, s.reductionHold - 3.0 * blockSeconds);
    }
    else
    {
        s.reductionHold = smRed;
        s.reductionHoldTimerMs = 0.0;
    }

    const bool active = in.preLimiterPeakDb > -50.0 && in.signalActive;
    if (active)
    {
        if (in.preLimiterPeakDb < s.levelHold)
        {
            s.levelHoldTimerMs += blockMs;
            if (s.levelHoldTimerMs > 1500.0)
                s.levelHold = std::max (in.preLimiterPeakDb, s.levelHold - 6.0 * blockSeconds);
        }
        else
        {
            s.levelHold = in.preLimiterPeakDb;
            s.levelHoldTimerMs = 0.0;
        }
        // The slow follower falls 0.1 dB/s but never below levelHold. steady means the level has
        // not dropped more than 3 dB under it.
        s.slowFollower = std::max (s.levelHold, s.slowFollower - 0.1 * blockSeconds);
        s.activeMs += blockMs;
    }
    const bool steady = s.slowFollower - 3.0 <= s.levelHold;

    const bool over = reductionTargetDb <= s.reductionHold || stress;
    // closeness is 1 with held reduction 2 dB or more under target, 0.5 at 1 dB under, and 0 at
    // target.
    const double closeness = std::clamp ((reductionTargetDb - s.reductionHold) * 0.5, 0.0, 1.0);

    // Countdowns tick only while positive and may end slightly negative.
    for (double* countdown : { &s.countdown300Ms, &s.countdown250Ms, &s.stressCountdownMs })
        if (*countdown > 0.0)
            *countdown -= blockMs;

    // A sudden deep reduction means the gain is far too high: drop at once, without waiting
    // for the slow search.
    if (rawRed > amberDb + 4.0 && (s.countdown250Ms <= 0.0 || rawRed > s.lastDropDb + 1.0))
    {
        const double base = s.countdown250Ms <= 0.0 ? amberDb + 2.0 : s.lastDropDb;
        // Starting from amber + 2 with raw reduction 6 dB past amber drops about 3.66 dB, unless
        // 0.6 dB per ms of block is less. The caps follow the gain down, and the fresh phase ends.
        s.gain = std::max (0.0, s.gain - std::min (0.6 * blockMs, (rawRed - base) / 1.093));
        s.cap = std::min (s.cap, s.gain);
        s.secondCap = std::min (s.secondCap, s.gain);
        s.fresh = false;
        s.countdown250Ms = 250.0;
        s.lastDropDb = rawRed;
    }

    // Steps 0.3 dB down and pins both caps there.
    const auto backOff = [&s]
    {
        s.gain = std::max (0.0, s.gain - 0.3);
        s.cap = s.secondCap = s.gain;
        s.fresh = false;
    };

    if (active)
    {
        if (! s.fresh)
        {
            // A down step at most every 300 ms while smoothed reduction is amber or deeper; stress
            // steps at most once per second.
            const bool down = smRed >= amberDb && s.countdown300Ms <= 0.0;
            const bool stressDown = stress && s.stressCountdownMs <= 0.0;

            if (down || stressDown)
            {
                s.cap = std::max (0.0, s.cap - 0.3);
                s.secondCap = std::min (s.secondCap, s.cap);
                s.countdown300Ms = 300.0;
                if (stressDown)
                    s.stressCountdownMs = 1000.0;
            }
            else if (s.reductionHold < reductionTargetDb - 1.0 && steady)
            {
                // Cap and gain climb 0.25 dB/s; the cap stays within 0.4 dB above secondCap.
                s.cap = std::min (std::min (s.secondCap + 0.4, maximumGainDb), s.cap + 0.25 * blockSeconds);
                s.gain = std::min (s.cap, s.gain + 0.25 * blockSeconds);
            }
            s.gain = std::clamp (std::min (s.gain, s.cap), 0.0, maximumGainDb);
        }
        else if (s.elapsedMs < 4000.0)
        {
            s.elapsedMs += blockMs;
            // For the first 4 s the target is half the headroom. With 10 dB headroom the estimate
            // is 5 dB, approached at most 0.0125 dB per 10 ms block, scaled by closeness.
            const double headroom = ((amberDb - 0.3) - in.preLimiterHoldDb) / 1.093;
            const double estimate = 0.5 * std::clamp (headroom, 0.0, maximumGainDb);
            if (s.gain < estimate)
                s.gain = std::min (estimate, s.gain + closeness * std::min (rate * blockSeconds, estimate * blockMs / 4000.0));
            if (over)
                backOff();
        }
        else
        {
            if (steady)
                s.gain = std::min (maximumGainDb, s.gain + closeness * std::min (rate, 8.0) * blockSeconds);
            if (over)
                backOff();
        }
    }

    bool atLimit = false;
    if (in.sourceClass == 3)
    {
        if (s.gain > classThreeLimitDb)
        {
            // Class 3 pulls gain down at 30 dB/s to a 1 dB ceiling.
            s.gain = std::max (classThreeLimitDb, s.gain - 30.0 * blockSeconds);
            s.cap = std::min (s.cap, s.gain);
            s.secondCap = std::min (s.secondCap, s.gain);
        }
        atLimit = s.gain >= classThreeLimitDb - 0.01;
    }
    const bool atMax = s.gain >= 29.99 || atLimit;

    if ((! s.fresh || atMax) && ! s.done)
    {
        // The timer counts while the cap stays within 0.5 dB of its reference, or gain is at its
        // ceiling, and material is active and steady. A larger cap move restarts it from the new
        // cap.
        if (atMax || std::abs (s.cap - s.settleReference) <= 0.5)
        {
            if (active && steady)
                s.settleMs += blockMs;
        }
        else
        {
            s.settleReference = s.cap;
            s.settleMs = 0.0;
        }

        // Needs 4 s settled and 8 s of active material in total; done then blocks further reports
        // until the reset path runs.
        if (s.settleMs >= 4000.0 && s.activeMs >= 8000.0)
        {
            s.resultDb = s.gain;
            s.done = true;
            return true;
        }
    }
    return false;
}
} // namespace vorna
