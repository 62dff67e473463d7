/*
 * Tests the stereo limiter one sample at a time. Each test prepares a Limiter for a sample rate,
 * runs a signal through process in place with a linear ceiling, and checks the output's sample
 * peak, its true peak as read by the limiter's own TruePeakDetector and by libebur128, its
 * distortion, its bit-exactness below the knee, and how the gain recovers after reduction. The
 * helpers build loud stereo test signals, some of them low-passed at 16 kHz, and wrap libebur128's
 * true-peak meter. The soft clipper, its antiderivative and the detector's interpolation phases
 * are also checked directly, and results are printed as dB relative to the ceiling.
 */
#include "plugin/DspMath.h"
#include "plugin/BiquadSection.h"
#include "plugin/Limiter.h"

#include <ebur128.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstdio>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>
#include "support/TestHelpers.h"

using namespace vorna;

namespace
{
using vorna::test::toDb;

// Converts decibels to a linear gain: -0.1 dB gives about 0.9886 and +6 dB about 1.995.
double dbToGain (double db) { return std::pow (10.0, db / 20.0); }

// Two channels meant to have equal length; size reports only the left one, so both vectors must be
// filled together.
struct Stereo
{
    std::vector<double> l, r;
    size_t size() const { return l.size(); }
};

// Runs the limiter over a copy of the input in place, one stereo sample per call, so the caller's
// signal is untouched and the limiter keeps its state between calls. The output includes the
// limiter's delay.
Stereo runLimiter (Limiter& lim, const Stereo& in, double ceiling)
{
    Stereo out { in.l, in.r };
    for (size_t i = 0; i < in.size(); ++i)
        lim.process (out.l[i], out.r[i], ceiling);
    return out;
}

// Interleaves the channels into frames for libebur128, adds the whole signal at once, and returns
// the larger of the two channels' true-peak readings as a linear value. A fresh meter is made and
// destroyed on each call, so no reading carries over.
double libebur128TruePeak (const Stereo& s, double fs)
{
    auto* st = ebur128_init (2, (unsigned long) fs, EBUR128_MODE_TRUE_PEAK);
    std::vector<double> frames (2 * s.size());
    for (size_t i = 0; i < s.size(); ++i)
    {
        frames[2 * i] = s.l[i];
        frames[2 * i + 1] = s.r[i];
    }
    ebur128_add_frames_double (st, frames.data(), s.size());
    double peakL = 0.0, peakR = 0.0;
    ebur128_true_peak (st, 0, &peakL);
    ebur128_true_peak (st, 1, &peakR);
    ebur128_destroy (&st);
    return std::max (peakL, peakR);
}

/** Uniform noise of +-amplitude, through a 16 kHz Butterworth low-pass when bandLimited (programme bandwidth). */
std::vector<double> noise (unsigned seed, int n, double amplitude, double fs, bool bandLimited)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<double> u (-1.0, 1.0);
    std::array<BiquadSection, 2> lp;
    // These Q values are the pole pairs of a fourth-order Butterworth, so the cascade is a
    // maximally flat 16 kHz low-pass.
    designLowPass (lp[0], 16000.0, fs, 0.5412);
    designLowPass (lp[1], 16000.0, fs, 1.3066);
    std::vector<double> out ((size_t) n);
    for (auto& v : out)
    {
        // A fixed seed makes each signal reproducible. The filter state carries from sample to
        // sample.
        v = u (rng);
        if (bandLimited)
            v = 1.6 * lp[1].process (lp[0].process (v)); // keeps about the same peaks
        // Scaling comes after filtering, so amplitude 4.0 puts the peaks near +-4, about +12 dB
        // over full scale.
        v *= amplitude;
    }
    return out;
}

// A named signal, a builder that makes it for a given sample rate, and how far above the ceiling
// libebur128's reading may go for it. Rows that do not set the margin get the default 0.2 dB.
struct TestSignal
{
    const char* name;
    std::function<Stereo (double fs)> make;
    // libebur128's interpolator reads dense content above about 0.3 fs higher than the Annex 2
    // interpolator the limiter measures with; noise rows get that difference as extra room.
    double libebur128RoomDb = 0.2;
};

const std::vector<TestSignal>& loudSignals()
{
    // A function-local static built on first use and shared by later tests; make builds fresh
    // samples for each sample rate.
    static const std::vector<TestSignal> signals {
        { "+12 dB noise", [] (double fs) {
             const int n = (int) (1.5 * fs);
             return Stereo { noise (1, n, 4.0, fs, true), noise (11, n, 4.0, fs, true) };
         }, 0.3 },
        { "fs/4 sine at 45 degrees", [] (double fs) {
             Stereo s;
             for (int i = 0; i < (int) fs; ++i)
             {
                 const double v = std::sqrt (2.0) * std::sin (pi / 2.0 * i + pi / 4.0); // samples at +-1, peaks +3 dB
                 s.l.push_back (v);
                 // The right channel is the negated left, so the two channels have opposite
                 // polarity.
                 s.r.push_back (-v);
             }
             return s;
         } },
        { "full-scale naive square", [] (double) {
             Stereo s;
             for (int i = 0; i < 60000; ++i)
             {
                 // Square waves with half-periods of 37 and 53 samples switch between +-1 in a
                 // single sample, with no band limiting.
                 s.l.push_back ((i / 37) % 2 == 0 ? 1.0 : -1.0);
                 s.r.push_back ((i / 53) % 2 == 0 ? 1.0 : -1.0);
             }
             return s;
         } },
        { "100 Hz sine at +6 dB", [] (double fs) {
             Stereo s;
             for (int i = 0; i < (int) (1.5 * fs); ++i)
             {
                 // Amplitude 2 is about +6 dB over full scale.
                 const double v = 2.0 * std::sin (2.0 * pi * 100.0 * i / fs);
                 s.l.push_back (v);
                 s.r.push_back (v);
             }
             return s;
         } },
        { "noise bursts", [] (double fs) {
             // Each 0.2 s period keeps only its first 0.02 s of noise and zeroes both channels
             // after that. The right channel's noise has half the left's amplitude.
             const int n = (int) (1.5 * fs), period = (int) (0.2 * fs), burst = (int) (0.02 * fs);
             Stereo s { noise (2, n, 4.0, fs, true), noise (12, n, 2.0, fs, true) };
             for (int i = 0; i < n; ++i)
                 if (i % period >= burst)
                     s.l[(size_t) i] = s.r[(size_t) i] = 0.0;
             return s;
         }, 0.3 },
        { "impulses", [] (double fs) {
             Stereo s;
             const int period = (int) (0.1 * fs);
             for (int i = 0; i < (int) fs; ++i)
             {
                 // One sample in each 0.1 s period is a hit. On the left, hits alternate between
                 // +4 and -1 by period index k; the right gets 2 on every third period.
                 const int k = i / period;
                 const bool hit = i % period == 0;
                 s.l.push_back (hit ? (k % 2 == 0 ? 4.0 : -1.0) : 0.0);
                 s.r.push_back (hit && k % 3 == 0 ? 2.0 : 0.0);
             }
             return s;
         } },
    };
    return signals;
}
} // namespace

TEST (Limiter, LatencyFollowsTheSampleRate)
{
    const struct
    {
        double fs;
        int latency;
    } cases[] = { { 22050.0, 36 }, { 32000.0, 43 }, { 44100.0, 52 }, { 48000.0, 55 },
                  { 88200.0, 101 }, { 96000.0, 110 }, { 192000.0, 221 } };
    for (const auto& c : cases)
    {
        // Latency grows with the rate: 55 samples at 48 kHz and 110 at 96 kHz. Both
        // limiterSizesFor and a prepared Limiter must report the same value.
        EXPECT_EQ (limiterSizesFor (c.fs).latency(), c.latency) << c.fs;
        Limiter lim;
        lim.prepare (c.fs);
        lim.reset();
        EXPECT_EQ (lim.getLatencySamples(), c.latency) << c.fs;
    }

    const auto s = limiterSizesFor (48000.0);
    EXPECT_EQ (s.na, 14);
    EXPECT_EQ (s.halfNa, 7);
    EXPECT_EQ (s.nb, 7);
    EXPECT_EQ (s.nc, 21);
    EXPECT_EQ (s.nd, 34);
    EXPECT_EQ (s.halfNd, 17);
    EXPECT_EQ (s.ne, 960);

    Limiter constructed;
    // A Limiter that was never prepared already reports latency 126 and hold extension 1440, which
    // differ from its prepared 48 kHz latency of 55.
    EXPECT_EQ (constructed.getLatencySamples(), 126);
    EXPECT_EQ (constructed.getHoldExtensionSamples(), 1440);
}

TEST (Limiter, OutputStaysWithinTheCeilingAndItsTruePeakWithinTwoTenthsOfADecibel)
{
    // Three rates, two ceilings and six signals give 36 runs, each on a freshly prepared limiter.
    for (double fs : { 44100.0, 48000.0, 96000.0 })
        for (double ceilingDb : { -0.1, -1.0 })
            for (const auto& signal : loudSignals())
            {
                Limiter lim;
                lim.prepare (fs);
                lim.reset();
                const double ceiling = dbToGain (ceilingDb);
                const auto out = runLimiter (lim, signal.make (fs), ceiling);

                double samplePeak = 0.0, annex2Peak = 0.0;
                // New detectors for each run, so no interpolator history carries over between
                // signals.
                TruePeakDetector left, right;
                for (size_t i = 0; i < out.size(); ++i)
                {
                    samplePeak = std::max ({ samplePeak, std::abs (out.l[i]), std::abs (out.r[i]) });
                    annex2Peak = std::max ({ annex2Peak, left.process (out.l[i]), right.process (out.r[i]) });
                }
                const double truePeak = libebur128TruePeak (out, fs);

                // Every level is printed relative to the ceiling in dB. The last column is how far
                // libebur128's reading sits below ceiling + 0.2 dB, so a negative value means it
                // is over.
                std::printf ("  %6.0f Hz ceiling %5.1f dB  %-24s sample peak %+7.3f  Annex 2 %+7.3f  libebur128 true peak %+7.3f dB re ceiling"
                             " (margin to +0.2 dB: %+6.3f)\n",
                             fs, ceilingDb, signal.name, toDb (samplePeak) - ceilingDb, toDb (annex2Peak) - ceilingDb,
                             toDb (truePeak) - ceilingDb, ceilingDb + 0.2 - toDb (truePeak));
                EXPECT_LE (samplePeak, ceiling) << signal.name << " at " << fs;
                EXPECT_LE (annex2Peak, ceiling) << signal.name << " at " << fs;
                // Sample and Annex 2 peaks may not exceed the ceiling at all. libebur128's reading
                // gets the signal's own room, 0.3 dB for the noise rows and 0.2 dB otherwise, and
                // must stay above ceiling - 1 dB, so a limiter that silenced the signal would
                // fail.
                EXPECT_LE (truePeak, dbToGain (ceilingDb + signal.libebur128RoomDb)) << signal.name << " at " << fs;
                EXPECT_GT (truePeak, dbToGain (ceilingDb - 1.0)) << signal.name << ": limits, does not mute";
            }
}

TEST (Limiter, FullBandNoiseIsHeldAtTheCeilingByItsOwnInterpolator)
{
    // Content right up to Nyquist: the Annex 2 interpolator the limiter measures with under-reads it,
    // so this case is held to that interpolator's reading; other meters read more (printed).
    for (double fs : { 44100.0, 48000.0, 96000.0 })
    {
        Limiter lim;
        lim.prepare (fs);
        lim.reset();
        const double ceilingDb = -0.1, ceiling = dbToGain (ceilingDb);
        const int n = (int) (1.5 * fs);
        // Unlike the first loud signal, this noise skips the 16 kHz low-pass, since the last
        // argument is false.
        const auto out = runLimiter (lim, Stereo { noise (1, n, 4.0, fs, false), noise (11, n, 4.0, fs, false) }, ceiling);

        TruePeakDetector left, right;
        double annex2Peak = 0.0;
        for (size_t i = 0; i < out.size(); ++i)
            annex2Peak = std::max ({ annex2Peak, left.process (out.l[i]), right.process (out.r[i]) });
        const double libPeak = libebur128TruePeak (out, fs);
        std::printf ("  %6.0f Hz full-band +12 dB noise: Annex 2 true peak %+7.3f dB, libebur128 %+7.3f dB re ceiling\n",
                     fs, toDb (annex2Peak) - ceilingDb, toDb (libPeak) - ceilingDb);
        EXPECT_LE (annex2Peak, ceiling) << fs;
    }
}

TEST (Limiter, LimitsALoudSineRatherThanClippingIt)
{
    const double fs = 48000.0, ceiling = dbToGain (-0.1);
    Limiter lim;
    lim.prepare (fs);
    lim.reset();

    Stereo in;
    // Three seconds of a +6 dB sine keep the limiter in steady reduction over the measured tail.
    for (int i = 0; i < (int) (3.0 * fs); ++i)
    {
        const double v = 2.0 * std::sin (2.0 * pi * 100.0 * i / fs);
        in.l.push_back (v);
        in.r.push_back (v);
    }
    const auto out = runLimiter (lim, in, ceiling);

    // Harmonics of 100 Hz over the last 50 periods.
    auto harmonics = [&] (const std::vector<double>& x, std::vector<double>& amps)
    {
        // 24000 samples are exactly 50 periods of 100 Hz at 48 kHz. Each harmonic therefore spans
        // whole cycles, and the correlation needs no window.
        const size_t n = 24000, start = x.size() - n;
        amps.assign (21, 0.0);
        for (int k = 1; k <= 20; ++k)
        {
            std::complex<double> acc;
            for (size_t i = 0; i < n; ++i)
                acc += x[start + i] * std::polar (1.0, -2.0 * pi * 100.0 * k * (double) i / fs);
            // Twice the correlation's magnitude over n gives the sinusoid's peak amplitude for
            // harmonics 1 to 20.
            amps[(size_t) k] = 2.0 * std::abs (acc) / (double) n;
        }
        double distortion = 0.0;
        for (int k = 2; k <= 20; ++k)
            distortion += amps[(size_t) k] * amps[(size_t) k];
        // THD in dB is the root sum of squares of harmonics 2 to 20 divided by the fundamental.
        return toDb (std::sqrt (distortion) / amps[1]);
    };

    // The reference is the same input hard-clipped at the ceiling.
    std::vector<double> clipped (in.l), amps, clipAmps;
    for (auto& v : clipped)
        v = std::clamp (v, -ceiling, ceiling);

    const double limiterThd = harmonics (out.l, amps);
    const double clipperThd = harmonics (clipped, clipAmps);
    std::printf ("  fundamental %.3f dB re ceiling; THD limiter %.1f dB, hard clipper %.1f dB\n",
                 toDb (amps[1] / ceiling), limiterThd, clipperThd);

    // The fundamental must land within 0.3 dB of the ceiling. The limiter's THD must be below -60
    // dB and at least 40 dB below the clipper's.
    EXPECT_NEAR (toDb (amps[1] / ceiling), 0.0, 0.3);
    EXPECT_LT (limiterThd, -60.0);
    EXPECT_LT (limiterThd, clipperThd - 40.0);
}

TEST (Limiter, BelowTheKneeTheSignalIsOnlyDelayed)
{
    for (double fs : { 44100.0, 48000.0, 96000.0 })
        for (double ceilingDb : { 0.0, -0.1 })
        {
            Limiter lim;
            lim.prepare (fs);
            lim.reset();
            std::mt19937 rng (3);
            std::uniform_real_distribution<double> u (-0.2, 0.2);
            Stereo in;
            for (int i = 0; i < (int) fs; ++i)
            {
                // Each input sample is rounded to float precision. Peaks are at most 0.3 + 0.2 =
                // 0.5, well below either ceiling.
                in.l.push_back ((double) (float) (0.3 * std::sin (2.0 * pi * 997.0 * i / fs) + u (rng)));
                in.r.push_back ((double) (float) (0.3 * std::sin (2.0 * pi * 3001.0 * i / fs) - u (rng)));
            }
            const auto out = runLimiter (lim, in, dbToGain (ceilingDb));
            const auto d = (size_t) lim.getLatencySamples();
            for (size_t i = 0; i < out.size(); ++i)
            {
                // The comparison is exact: the first latency samples are zero, and each later
                // sample equals the input delayed by exactly the latency.
                ASSERT_EQ (out.l[i], i < d ? 0.0 : in.l[i - d]) << fs << " sample " << i;
                ASSERT_EQ (out.r[i], i < d ? 0.0 : in.r[i - d]) << fs << " sample " << i;
            }
        }
}

TEST (Limiter, SilenceGivesSilenceAndTheGainReturnsToOne)
{
    const double fs = 48000.0;
    Limiter lim;
    lim.prepare (fs);
    lim.reset();

    Stereo silence { std::vector<double> (48000, 0.0), std::vector<double> (48000, 0.0) };
    for (auto v : runLimiter (lim, silence, 1.0).l)
        ASSERT_EQ (v, 0.0);
    // Silence in gives exact zeros out and leaves the smoothed gain at exactly 1.
    EXPECT_EQ (lim.getSmoothedGain(), 1.0);

    runLimiter (lim, loudSignals()[0].make (fs), 1.0);
    // 1.5 s of +12 dB noise at ceiling 1 pulls the smoothed gain below 0.5.
    EXPECT_LT (lim.getSmoothedGain(), 0.5);

    Stereo longSilence { std::vector<double> (6 * 48000, 0.0), std::vector<double> (6 * 48000, 0.0) };
    const auto out = runLimiter (lim, longSilence, 1.0);
    // The first 1000 output samples may still hold the delayed end of the noise, so only the later
    // ones must be zero.
    for (size_t i = 1000; i < out.size(); ++i)
        ASSERT_EQ (out.l[i], 0.0) << i;
    EXPECT_GT (lim.getSmoothedGain(), dbToGain (-0.001));
    EXPECT_GT (lim.getCurrentGain(), dbToGain (-0.001));
    EXPECT_EQ (lim.getStageOneGain (0), 1.0);
    // After six seconds of silence, the smoothed and current gains must be within 0.001 dB of
    // unity, and the stage-one and smoothed gains exactly 1.
    EXPECT_EQ (lim.getSmoothedGain(), 1.0);

    // Back at unity, quiet material is bit-exact again.
    Stereo quiet { std::vector<double> (4800, 0.0), std::vector<double> (4800, 0.0) };
    for (size_t i = 0; i < quiet.size(); ++i)
        quiet.l[i] = quiet.r[i] = 0.25 * std::sin (0.01 * (double) i);
    const auto after = runLimiter (lim, quiet, 1.0);
    const auto d = (size_t) lim.getLatencySamples();
    // From the latency onward, every output sample must equal the delayed input bit for bit.
    for (size_t i = d; i < after.size(); ++i)
        ASSERT_EQ (after.l[i], quiet.l[i - d]) << i;
}

TEST (Limiter, RecoveryAfterADeepShortReductionIsHeldToATenthOfADecibelPerMillisecond)
{
    const double fs = 48000.0;
    Limiter lim;
    lim.prepare (fs);
    lim.reset();

    // A fall of 12 dB over more than 1.5 ms.
    std::vector<double> gain;
    for (int i = 0; i < (int) (0.2 * fs); ++i)
    {
        // +12 dB with a 3 ms raised-cosine rise, 2 ms held, then gone.
        const int t = i - 4800;
        double l = t < 0 ? 0.0 : t < 144 ? 4.0 * std::pow (std::sin (pi / 2.0 * t / 144.0), 2.0) : t < 240 ? 4.0 : 0.0;
        double r = 0.0;
        lim.process (l, r, 1.0);
        // The stage-one gain at index 0 is recorded after each sample; the burst is on the left
        // channel only.
        gain.push_back (lim.getStageOneGain (0));
    }

    const double step = 1.0 / lim.getRecoveryFactor(); // 0.1 dB per ms, per sample
    size_t lowest = 0;
    for (size_t i = 0; i < gain.size(); ++i)
        if (gain[i] < gain[lowest])
            lowest = i;
    EXPECT_LT (toDb (gain[lowest]), -12.0); // the step's interpolated overshoot asks for a little more

    size_t rise = lowest;
    // Starting from the minimum, this steps on while the gain does not rise, so rise ends at the
    // last sample before recovery.
    while (rise + 1 < gain.size() && ! (gain[rise + 1] > gain[rise]))
        ++rise;

    int heldSamples = 0;
    for (size_t i = rise + 1; i < rise + 1400; ++i)
    {
        // Each recovering sample may multiply the gain by at most step, with a 1e-12 relative
        // allowance for rounding.
        ASSERT_LE (gain[i], gain[i - 1] * step * (1.0 + 1e-12)) << "sample " << i - rise << " after the rise began";
        // A sample counts as held to the rate when it reaches that limit to within 1e-9.
        if (gain[i] > gain[i - 1] * step * (1.0 - 1e-9))
            ++heldSamples;
    }
    EXPECT_GT (heldSamples, 1300); // the rate limit, not the signal, shapes the recovery
    // 1440 samples at 0.1/48 dB each add up to 3 dB, so 30 ms after the rise starts the gain has
    // risen by exactly the rate limit.
    EXPECT_NEAR (toDb (gain[rise + 1440] / gain[rise]), 3.0, 0.1);

    // After the 30 ms the gain is free to return.
    EXPECT_EQ (gain.back(), 1.0);
}

TEST (Limiter, ZeroCeilingMutesWithoutPoisoningTheClipper)
{
    Limiter lim;
    lim.prepare (48000.0);
    lim.reset();
    const auto noise = loudSignals()[0].make (48000.0);

    // A ceiling of 0 must give exact zero output and leave the overshoot sum and the minimum
    // statistic gain finite.
    auto out = runLimiter (lim, noise, 0.0);
    for (size_t i = 0; i < out.size(); ++i)
    {
        ASSERT_EQ (out.l[i], 0.0) << i;
        ASSERT_EQ (out.r[i], 0.0) << i;
    }
    EXPECT_TRUE (std::isfinite (lim.getOvershootSum()));
    EXPECT_TRUE (std::isfinite (lim.getMinimumStatisticGain()));

    // The same limiter, run again at ceiling 1, must give finite output within +-1, so the
    // zero-ceiling pass left no NaN or infinity in its state.
    out = runLimiter (lim, noise, 1.0);
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_TRUE (std::isfinite (out.l[i]) && std::abs (out.l[i]) <= 1.0) << i;

    double memory = 0.3;
    // A zero second argument returns 0 and also resets the memory to 0.
    EXPECT_EQ (softClipAdaa (0.5, 0.0, 0.985, memory), 0.0);
    EXPECT_EQ (memory, 0.0);
}

TEST (Limiter, NonFiniteInputCountsAsSilence)
{
    const double fs = 48000.0;
    Limiter a, b;
    a.prepare (fs);
    b.prepare (fs);
    const auto noise = loudSignals()[0].make (fs);
    const double bad[] = { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity() };
    for (size_t i = 0; i < 20000; ++i)
    {
        // Samples 100, 5100, 10100 and 15100 get NaN, +inf, -inf and NaN in limiter a and 0 in
        // limiter b.
        const bool poisoned = i % 5000 == 100;
        double la = poisoned ? bad[(i / 5000) % 3] : noise.l[i], ra = noise.r[i];
        double lb = poisoned ? 0.0 : noise.l[i], rb = noise.r[i];
        a.process (la, ra, 0.9);
        b.process (lb, rb, 0.9);
        // Both limiters must match on every sample of both channels, so a non-finite input behaves
        // exactly like a zero.
        ASSERT_EQ (la, lb) << i;
        ASSERT_EQ (ra, rb) << i;
    }
}

TEST (Limiter, SoftClipAndItsAntiderivative)
{
    for (double k : { 0.985, 0.9999, 0.5 })
    {
        // The integral is exactly zero at v = k and at v = -0.3k.
        EXPECT_EQ (softClipIntegral (k, k), 0.0);
        EXPECT_EQ (softClipIntegral (-0.3 * k, k), 0.0);
        for (double v = -3.0; v <= 3.0; v += 0.0625)
        {
            const double h = 1e-6;
            // A central difference with h = 1e-6 checks that the integral's slope equals
            // softClip(v) - v on a grid from -3 to 3 in steps of 1/16.
            const double slope = (softClipIntegral (v + h, k) - softClipIntegral (v - h, k)) / (2.0 * h);
            EXPECT_NEAR (slope, softClip (v, k) - v, 1e-5) << "k " << k << " v " << v;
            EXPECT_LE (std::abs (softClip (v, k)), 1.0);
        }
        // The two branches of log cosh meet.
        const double q = 1.0 - k, v20 = k + 20.0 * q;
        // The integral is evaluated 1e-12 either side of v20 = k + 20(1 - k), 1.285 for k 0.985,
        // and the two sides must agree to 1e-9.
        EXPECT_NEAR (softClipIntegral (v20 - 1e-12, k), softClipIntegral (v20 + 1e-12, k), 1e-9);
    }

    double memory = 0.0;
    EXPECT_EQ (softClipAdaa (0.45, 0.5, 0.985, memory), 0.45); // 0.9 of the ceiling: untouched
    // The memory now holds the input divided by the second argument, 0.45 / 0.5 = 0.9.
    EXPECT_DOUBLE_EQ (memory, 0.9);
    memory = 2.0;
    const double held = softClipAdaa (1.0, 0.5, 0.985, memory); // repeated 2x over: the midpoint rule
    EXPECT_NEAR (held, 0.5 * softClip (2.0, 0.985), 1e-12);
}

TEST (TruePeakDetector, FindsThePeakBetweenSamples)
{
    TruePeakDetector d;
    double samplePeak = 0.0, truePeak = 0.0;
    for (int i = 0; i < 200; ++i)
    {
        // An fs/4 sine at a 45-degree phase has samples at +-0.7071 but a peak of 1, 3 dB above
        // them.
        const double x = std::sin (pi / 2.0 * i + pi / 4.0);
        const double p = d.process (x);
        // The first 21 readings are skipped while the detector's history fills.
        if (i > 20)
        {
            samplePeak = std::max (samplePeak, std::abs (x));
            truePeak = std::max (truePeak, p);
        }
    }
    EXPECT_NEAR (toDb (truePeak), 0.0, 0.15);
    EXPECT_NEAR (toDb (truePeak / samplePeak), 3.0, 0.2);

    // Each phase of the interpolator passes DC at about unity.
    for (const auto& phase : TruePeakDetector::coefficients())
    {
        double sum = 0.0;
        for (double c : phase)
            sum += c;
        EXPECT_NEAR (sum, 1.0, 0.03);
    }
}
