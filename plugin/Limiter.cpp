/*
 * Implements a stereo two-stage look-ahead peak limiter with an antialiased soft clip between the
 * stages. Each sample, process measures brightness and crest factor, turns both channels'
 * true-peak readings into gains, and takes sliding minima over gain windows. It smooths those
 * minima through box averages and a one-pole follower, applies the result to delayed input, and
 * soft-clips against the ceiling. A second, shorter look-ahead stage and a hard clamp follow.
 * limiterSizesFor turns the rate into lengths, and configure allocates and computes the per-rate
 * coefficients. The statistic fields track the applied gain.
 */
#include "plugin/Limiter.h"

#include "plugin/DspMath.h"

#include <algorithm>
#include <cmath>

namespace vorna
{
namespace
{
    // NaN and infinities become 0, so they never enter the delay lines or the recursive followers.
    double sanitise (double x) noexcept { return std::isfinite (x) ? x : 0.0; }

    /** Gain that brings a peak down to the ceiling; 1 when it is already below. */
    double peakGain (double peak, double ceiling) noexcept
    {
        // With a zero ceiling, any peak above 1e-12 gives gain 0; the 1e-12 test keeps the
        // division finite.
        return (peak > ceiling && peak > 1e-12) ? ceiling / peak : 1.0;
    }
} // namespace

LimiterSizes limiterSizesFor (double fs) noexcept
{
    LimiterSizes s;
    // At 48 kHz: na = 14, halfNa = 7, nb = 7, nc = 21, nd = 34, halfNd = 17, ne = 960. The max
    // floors keep the lengths usable at low rates.
    s.na = std::max (14, nearestInt (0.0003 * fs));
    s.halfNa = std::max (7, s.na / 2);
    s.nb = std::max (7, nearestInt (0.00015 * fs));
    s.nc = s.na + s.nb;
    s.nd = std::max (8, nearestInt (0.0007 * fs));
    s.halfNd = std::max (4, s.nd / 2);
    s.ne = std::max (64, nearestInt (0.02 * fs));
    return s;
}

double softClip (double v, double k) noexcept
{
    const double a = std::abs (v);
    if (a <= k)
        return v;
    const double q = 1.0 - k;
    // Needs k below 1. The tanh part has unit slope at the knee and approaches 1. Example: k =
    // 0.9, v = 1 gives 0.9 + 0.1 * tanh(1), about 0.976.
    return std::copysign (k + q * std::tanh ((a - k) / q), v);
}

double softClipIntegral (double v, double k) noexcept
{
    const double a = std::abs (v);
    if (a <= k)
        return 0.0;
    const double r = a - k;
    const double q = 1.0 - k;
    const double x = r / q;
    const double logCosh = x > 20.0 ? x - std::log (2.0) : std::log (std::cosh (x));
    // The antiderivative of softClip(v) - v, even in v and zero inside the knee: k r + q^2 log
    // cosh(r/q) - (v^2 - k^2)/2. Above x = 20, x - ln 2 equals log cosh x to double precision, and
    // it avoids cosh overflowing near 710.
    return k * k / 2.0 + r * k + q * q * logCosh - v * v / 2.0;
}

// Applies first-order antiderivative antialiasing to the clip's excess over the identity. The
// result is s plus g times the mean of softClip(u) - u between the previous and the current u =
// s/g. memory holds that previous u, so each channel needs its own memory.
double softClipAdaa (double s, double g, double k, double& memory) noexcept
{
    if (! (g > 0.0))
    {
        // A zero ceiling mutes; the memory must not pick up s / 0.
        memory = 0.0;
        return 0.0;
    }

    const double u = s / g;
    // Both samples are inside the knee, so the excess is zero over the whole interval.
    if (std::abs (u) <= k && std::abs (memory) <= k)
    {
        memory = u;
        return s;
    }

    double correction;
    const double d = u - memory;
    // A near-zero step would divide by almost nothing, so the excess at the midpoint is used as
    // the limit of the mean.
    if (std::abs (d) < 1e-7)
    {
        const double m = 0.5 * (u + memory);
        correction = std::abs (m) <= k ? 0.0 : softClip (m, k) - m;
    }
    else
    {
        correction = (softClipIntegral (u, k) - softClipIntegral (memory, k)) / d;
    }

    memory = u;
    // Scaled back by g, because u was normalised to the ceiling.
    return s + correction * g;
}

//==============================================================================
void BoxAverage::resize (int length)
{
    // Filled with 1.0, so a fresh average passes unity gain instead of ramping up from zero.
    ring.assign ((std::size_t) std::max (1, length), 1.0);
    inverseLength = 1.0 / (double) ring.size();
    reset();
}

void BoxAverage::reset() noexcept
{
    std::fill (ring.begin(), ring.end(), 1.0);
    // sum must equal the sum of the ring; with every entry at 1 that is its length.
    sum = (double) ring.size();
    index = 0;
}

//==============================================================================
Limiter::Limiter()
{
    // Configured with default sizes so that process works before prepare.
    configure (LimiterSizes {}, 48000.0);
}

void Limiter::prepare (double sampleRate)
{
    configure (limiterSizesFor (sampleRate), sampleRate);
}

void Limiter::configure (const LimiterSizes& newSizes, double fs)
{
    sizes = newSizes;
    latency = sizes.latency();

    for (auto& c : channels)
    {
        // Stage one delays by nc = na + nb, the combined length of its smoothing; stage two delays
        // by nd. Each gain window is two samples longer.
        c.delay.assign ((std::size_t) sizes.nc, 0.0);
        c.delay2.assign ((std::size_t) sizes.nd, 0.0);
        c.window.resize (sizes.nc + 2);
        c.box1.resize (sizes.halfNa);
        c.box2.resize (sizes.halfNa);
        c.boxCombine.resize (sizes.nb);
    }
    stage2Window.resize (sizes.nd + 2);
    stage2Box.resize (sizes.halfNd);
    // Sized for the longest span that process asks for, 10 * ne when brightness is 0.
    longWindow.resize (10 * sizes.ne);

    attack = onePoleCoefficient (0.16, fs);
    releaseFast = onePoleCoefficient (0.25, fs);
    depthCoefficient = releaseFast;
    releaseSlow = onePoleCoefficient (0.7, fs);
    crestFollowerCoefficient = onePoleCoefficient (0.03, fs);
    // A one-pole high-pass. With gain (1 + p)/2 its response is exactly 1 at Nyquist; at 48 kHz p
    // is about 0.456.
    highPassPole = std::exp (-2.0 * pi * 6000.0 / fs);
    highPassGain = (1.0 + highPassPole) / 2.0;
    brightnessCoefficient = onePoleCoefficient (0.2, fs);
    crestIndicatorCoefficient = onePoleCoefficient (0.3, fs);
    // Dividing by this factor lets a held gain rise by at most 0.1 dB per millisecond; at 48 kHz
    // the factor is about 0.99976.
    recoveryFactor = std::pow (10.0, -0.1 / 20.0 / (0.001 * fs));
    minimumHoldEpisode = (std::int64_t) (0.0015 * fs);
    // At 48 kHz this is 72 samples for the minimum episode and 1440 for the extension.
    holdExtension = (std::int64_t) (0.03 * fs);
    statisticFall = onePoleCoefficient (0.015, fs);
    statisticRise = onePoleCoefficient (0.12, fs);

    clearState();
    reset();
}

void Limiter::clearState() noexcept
{
    for (auto& c : channels)
    {
        std::fill (c.delay.begin(), c.delay.end(), 0.0);
        std::fill (c.delay2.begin(), c.delay2.end(), 0.0);
        c.window.reset();
        c.box1.reset();
        c.box2.reset();
        c.boxCombine.reset();
        c.peak1.reset();
        c.peak2.reset();
        c.hpPreviousIn = c.hpPreviousOut = 0.0;
        c.clipMemory = 0.0;
        c.falling = false;
        c.fallStart = 0;
        c.fallStartGain = 1.0;
        c.holdUntil = -1;
        c.lastBoxOutput = 1.0;
        c.previousMinimum = 1.0;
    }
    stage2Window.reset();
    longWindow.reset();
    stage2Box.reset();
    delayIndex = delay2Index = 0;
    counter1 = counter2 = 0;

    highLevel = fullLevel = brightness = 0.0;
    crestPeak = crestMeanSquare = crestIndicator = 0.0;
    smoothedGain = 1.0;
    depthIndicator = 0.0;

    restartBlockStatistics();
    restartWindowStatistics();
    previousGain = statisticGain = 1.0;
}

void Limiter::reset() noexcept
{
    latency = sizes.latency();
}

void Limiter::release()
{
    for (auto& c : channels)
    {
        c.delay = {};
        c.delay2 = {};
        c.window = {};
    }
    stage2Window = {};
    longWindow = {};
}

void Limiter::restartBlockStatistics() noexcept
{
    blockMinimumGain = 1.0;
    blockMinimumSmoothedGain = 1.0;
}

void Limiter::restartWindowStatistics() noexcept
{
    overshootSum = 0.0;
    minimumStatisticGain = 1.0;
}

double Limiter::stageOneGain (Channel& c) noexcept
{
    const double m = c.window.minimum();

    // A fall of at least 1.5 ms that ends 3 dB deeper than it began earns a slow recovery.
    if (m < 0.9999 * c.previousMinimum && ! c.falling)
    {
        c.falling = true;
        c.fallStart = counter1;
        c.fallStartGain = c.previousMinimum;
    }
    else if (c.falling && m > 1.0001 * c.previousMinimum)
    {
        c.falling = false;
        if (counter1 - c.fallStart >= minimumHoldEpisode && c.previousMinimum < holdDepthRatio * c.fallStartGain)
            c.holdUntil = counter1 + holdExtension;
    }
    c.previousMinimum = m;

    // Two box averages in series give triangular smoothing over about 2 * halfNa samples.
    double f = c.box2.process (c.box1.process (m));
    // Limits only rising steps, and only during a hold.
    if (c.lastBoxOutput < f && counter1 < c.holdUntil)
        f = std::min (c.lastBoxOutput / recoveryFactor, f);
    c.lastBoxOutput = f;
    return f;
}

void Limiter::process (double& left, double& right, double ceiling) noexcept
{
    // After release the delay lines are empty, so the output is muted instead of indexing empty
    // vectors.
    if (channels[0].delay.empty())
    {
        left = right = 0.0;
        return;
    }

    const double in[2] = { sanitise (left), sanitise (right) };
    // A non-positive or non-finite ceiling becomes 0. Every peak gain then falls to 0, and the
    // clamp silences the output.
    const double x = ceiling > 0.0 && std::isfinite (ceiling) ? ceiling : 0.0;

    // Brightness: share of the level above about 6 kHz.
    double high = 0.0, full = 0.0;
    for (int ch = 0; ch < 2; ++ch)
    {
        auto& c = channels[(std::size_t) ch];
        const double h = (in[ch] - c.hpPreviousIn) * highPassGain + highPassPole * c.hpPreviousOut;
        c.hpPreviousIn = in[ch];
        c.hpPreviousOut = h;
        high = std::max (high, std::abs (h));
        full = std::max (full, std::abs (in[ch]));
    }
    highLevel += (high - highLevel) * brightnessCoefficient;
    fullLevel += (full - fullLevel) * brightnessCoefficient;
    // brightness is 0 at a high-to-full ratio of 0.1189 or less, and 1 at 0.1679 or more.
    brightness = clampUnit ((highLevel / (fullLevel + 1e-12) - 0.1189) / 0.049);
    const double bright = brightness;

    // Stage-1 true-peak gains.
    double tp[2], g[2];
    for (int ch = 0; ch < 2; ++ch)
    {
        tp[ch] = channels[(std::size_t) ch].peak1.process (in[ch]) * truePeakScale;
        g[ch] = peakGain (tp[ch], x);
    }
    const double gmin = std::min (g[0], g[1]);

    const double need = reductionDb (std::min (smoothedGain, gmin));
    // need is the reduction in dB; heavy ramps from 0 at 3 dB to 1 at 5.5 dB.
    const double heavy = clampUnit ((need - 3.0) / 2.5);

    // How much of the reduction the soft clip takes over (bright, heavily limited material).
    const double u = std::min (1.0, crestIndicator * crestHalfWeight);
    // a is 0 for dull material. For bright material a is 1, unless the limiting is heavy and the
    // crest indicator is low.
    const double a = (1.0 - (1.0 - u) * heavy) * bright;
    const double knee = std::min (0.9999, 1.0 - (1.0 - kneeBase) * a);
    // At a = 0 and at least 0.5 dB of reduction, trim is 0.9995. It rises to 1 as a approaches 1.
    const double trim = 1.0 - (1.0 - a) * 0.0005 * std::min (1.0, 2.0 * need);

    const double exponent = 1.0 - clipDepthExponent * a;
    double f[2];
    for (int ch = 0; ch < 2; ++ch)
    {
        auto& c = channels[(std::size_t) ch];
        const double base = (1.0 - stereoLink) * g[ch] + stereoLink * gmin;
        // An exponent below 1 lifts gains under 1 and leaves more of the reduction to the clip.
        // positivePow needs a positive base.
        const double w = sameValue (exponent, 1.0) || base <= 0.0 ? base : positivePow (base, exponent);
        c.window.push (counter1, w, counter1 - (sizes.nc + 2) - 1);
        f[ch] = stageOneGain (c);
    }

    // Crest factor of the true peaks.
    const double k = std::max (tp[0], tp[1]);
    // The peak follower jumps up at once and decays with the follower coefficient.
    if (k > crestPeak)
        crestPeak = k;
    else
        crestPeak += (k - crestPeak) * crestFollowerCoefficient;
    crestMeanSquare += (k * k - crestMeanSquare) * crestFollowerCoefficient;
    // A peak-to-RMS ratio of 1.45 maps to 0 and a ratio of 1.7 maps to 1.
    const double crest = clampUnit ((crestPeak / std::sqrt (crestMeanSquare + 1e-18) - 1.45) * 4.0);
    crestIndicator += (crest - crestIndicator) * crestIndicatorCoefficient;

    // Long window: 200 ms for dull material, 20 ms for bright.
    const auto span = (std::int64_t) (std::max (1.0, 10.0 * (1.0 - bright) + bright) * sizes.ne);
    longWindow.push (counter1, gmin, counter1 - span - 1);
    const double longMinimum = longWindow.minimum();
    const double longExponent = 1.0 - std::min (1.0, crest * crestWeight * a);
    const double target = sameValue (longExponent, 1.0) || longMinimum <= 0.0 ? longMinimum : positivePow (longMinimum, longExponent);

    double coefficient;
    if (target < smoothedGain)
    {
        coefficient = attack;
    }
    else
    {
        // The release is slowed to 0.55 times for dull material and moves toward releaseSlow as
        // the depth indicator rises. It speeds up to 7 times when the target lies 0.26 or more
        // above the gain.
        coefficient = (0.55 * (1.0 - bright) + bright) * releaseSpeed
                    * (releaseFast + (releaseSlow - releaseFast) * depthIndicator);
        if (target - smoothedGain > 0.06)
            coefficient *= 1.0 + 6.0 * std::min (1.0, (target - smoothedGain - 0.06) * 5.0);
    }
    smoothedGain += coefficient * (target - smoothedGain);
    if (std::abs (target - smoothedGain) < 1e-9)
        smoothedGain = target; // the follower would otherwise stall a rounding step short of its target
    // The target is 1 for any gain at 0.75 or below.
    depthIndicator += (std::min (1.0, (1.0 - smoothedGain) * 4.0) - depthIndicator) * depthCoefficient;

    double gain1[2], clipped[2];
    double overshoot = 0.0;
    for (int ch = 0; ch < 2; ++ch)
    {
        auto& c = channels[(std::size_t) ch];
        gain1[ch] = c.boxCombine.process (std::min (smoothedGain, f[ch]));
        // The slot is read before it is written, so it holds the input from nc samples earlier.
        const double delayed = c.delay[(std::size_t) delayIndex];
        c.delay[(std::size_t) delayIndex] = in[ch];
        clipped[ch] = gain1[ch] * delayed * trim;
        overshoot = std::max (overshoot, std::abs (clipped[ch]));
    }
    if (++delayIndex == sizes.nc)
        delayIndex = 0;
    ++counter1;

    if (x > 0.0)
    {
        // Accumulates how far the stage-one output peak goes past the knee, relative to the
        // ceiling.
        const double s = overshoot / x - knee;
        if (s > 0.0)
            overshootSum += s;
    }

    for (int ch = 0; ch < 2; ++ch)
    {
        auto& c = channels[(std::size_t) ch];
        // The soft clip runs on the ceiling x, with each channel's own memory.
        clipped[ch] = softClipAdaa (clipped[ch], x, knee, c.clipMemory);
    }

    // Stage 2: catch what the clip left above the ceiling.
    const double v = std::max (channels[0].peak2.process (clipped[0]), channels[1].peak2.process (clipped[1])) * truePeakScale;
    stage2Window.push (counter2, peakGain (v, x), counter2 - (sizes.nd + 2) - 1);
    // The stage-two gain is the minimum over the nd + 2 window, then box-averaged over halfNd
    // samples.
    const double z = stage2Box.process (stage2Window.minimum());

    double out[2];
    for (int ch = 0; ch < 2; ++ch)
    {
        auto& c = channels[(std::size_t) ch];
        const double delayed = c.delay2[(std::size_t) delay2Index];
        c.delay2[(std::size_t) delay2Index] = clipped[ch];
        // The clamp keeps every output sample within the ceiling.
        out[ch] = std::clamp (delayed * z, -x, x);
    }
    if (++delay2Index == sizes.nd)
        delay2Index = 0;
    ++counter2;

    left = out[0];
    right = out[1];

    const double gain = std::min (gain1[0], gain1[1]) * z;
    blockMinimumGain = std::min (blockMinimumGain, gain);
    previousGain = gain;
    // The gain follower falls with a 15 ms time constant and rises with a 120 ms one.
    statisticGain += (gain - statisticGain) * (gain < statisticGain ? statisticFall : statisticRise);
    blockMinimumSmoothedGain = std::min (blockMinimumSmoothedGain, statisticGain);
    minimumStatisticGain = std::min (minimumStatisticGain, statisticGain);
}
} // namespace vorna
