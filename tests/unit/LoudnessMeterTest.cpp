/*
 * Checks LoudnessMeter, which takes stereo frames one at a time and reports momentary, short-term
 * and integrated loudness. Most cases compare it with libebur128 fed the same samples; others use
 * fixed expectations: a sine at amplitude 0.1 reading -20 LUFS, rest values for silence and after
 * reset, K-weighting coefficients at 48 kHz, and block lengths per sample rate. A Signal takes the
 * sample rate and returns a generator of frames by index, so one description serves every rate.
 * prepare is called with the rate before any process call. Readings come either from the getters
 * or from publish into MeterWords atomics.
 */
#include "plugin/LoudnessMeter.h"

#include <ebur128.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <vector>
#include "support/TestHelpers.h"

using namespace vorna;

namespace
{
using vorna::test::twoPi;

struct Frame
{
    float left, right;
};

/** Stereo test signals; each returns a generator for the sample rate. */
using Signal = std::function<std::function<Frame (int)> (double fs)>;

Signal sine (double frequency, double amplitude, bool rightToo)
{
    return [=] (double fs) {
        return std::function<Frame (int)> ([=] (int i) {
            const auto x = (float) (amplitude * std::sin (twoPi * frequency * i / fs));
            // With rightToo false the right channel is silent, which tests the meter on a
            // one-channel input.
            return Frame { x, rightToo ? x : 0.0f };
        });
    };
}

/** Pink noise (Kellett's filter over white noise), independent in the two channels. */
Signal pinkNoise (double amplitude)
{
    // The generator state sits in a shared_ptr, so copies of the std::function advance one filter
    // state. The fixed seed makes every run draw the same noise.
    return [=] (double) {
        struct State
        {
            std::mt19937 rng { 12345 };
            std::normal_distribution<double> white { 0.0, 1.0 };
            double b[2][7] {};
            double next (int ch)
            {
                // Both channels draw from one random generator, alternately left then right, but
                // each keeps its own filter memory in b[ch].
                auto& s = b[ch];
                const double w = white (rng);
                s[0] = 0.99886 * s[0] + w * 0.0555179;
                s[1] = 0.99332 * s[1] + w * 0.0750759;
                s[2] = 0.96900 * s[2] + w * 0.1538520;
                s[3] = 0.86650 * s[3] + w * 0.3104856;
                s[4] = 0.55000 * s[4] + w * 0.5329522;
                s[5] = -0.7616 * s[5] - w * 0.0168980;
                const double pink = s[0] + s[1] + s[2] + s[3] + s[4] + s[5] + s[6] + w * 0.5362;
                // s[6] is updated after the sum, so its term enters one sample late.
                s[6] = w * 0.115926;
                return pink * 0.11;
            }
        };
        auto state = std::make_shared<State>();
        return std::function<Frame (int)> ([=] (int) {
            const auto l = (float) (amplitude * state->next (0));
            return Frame { l, (float) (amplitude * state->next (1)) };
        });
    };
}

/** A loud passage followed by one 40 dB quieter: the relative gate must drop the quiet part. */
Signal loudThenQuiet()
{
    return [] (double fs) {
        return std::function<Frame (int)> ([=] (int i) {
            // The switch comes at 5 seconds, and 0.3 to 0.003 is a factor of 100, which is 40 dB.
            const double amplitude = i < (int) (5.0 * fs) ? 0.3 : 0.003;
            const auto x = (float) (amplitude * std::sin (twoPi * 1000.0 * i / fs));
            return Frame { x, x };
        });
    };
}

struct Readings
{
    double momentary, shortTerm, integrated;
};

struct Reference
{
    explicit Reference (double fs)
        : state (ebur128_init (2, (unsigned long) fs, EBUR128_MODE_M | EBUR128_MODE_S | EBUR128_MODE_I))
    {
    }
    ~Reference() { ebur128_destroy (&state); }

    void add (const std::vector<float>& interleaved)
    {
        // The buffer holds left and right interleaved, so the frame count is half its size.
        ebur128_add_frames_float (state, interleaved.data(), interleaved.size() / 2);
    }

    Readings read() const
    {
        Readings r {};
        ebur128_loudness_momentary (state, &r.momentary);
        ebur128_loudness_shortterm (state, &r.shortTerm);
        ebur128_loudness_global (state, &r.integrated);
        return r;
    }

    ebur128_state* state;
};

/** Runs a signal through the meter and the reference in blocks of 512 frames. */
Readings measure (LoudnessMeter& meter, Reference& reference, const std::function<Frame (int)>& signal, int frames)
{
    std::vector<float> interleaved;
    for (int start = 0; start < frames; start += 512)
    {
        // The last block may be shorter. For example, 10 s at 44.1 kHz is 441000 frames: 861 full
        // blocks of 512, then 168 frames.
        const int n = std::min (512, frames - start);
        interleaved.resize ((size_t) n * 2);
        for (int i = 0; i < n; ++i)
        {
            const auto f = signal (start + i);
            meter.process (f.left, f.right);
            interleaved[(size_t) i * 2] = f.left;
            interleaved[(size_t) i * 2 + 1] = f.right;
        }
        reference.add (interleaved);
    }
    return reference.read();
}
} // namespace

TEST (LoudnessMeter, AgreesWithLibebur128)
{
    struct Case
    {
        const char* name;
        double fs;
        Signal signal;
    };
    const std::vector<Case> cases {
        { "sine -20 dBFS both channels 44.1 kHz", 44100.0, sine (997.0, 0.1, true) },
        { "sine -20 dBFS both channels 48 kHz", 48000.0, sine (997.0, 0.1, true) },
        { "sine -20 dBFS both channels 96 kHz", 96000.0, sine (997.0, 0.1, true) },
        { "sine left channel only 48 kHz", 48000.0, sine (997.0, 0.1, false) },
        { "low sine where the high-pass acts 48 kHz", 48000.0, sine (40.0, 0.5, true) },
        { "pink noise 44.1 kHz", 44100.0, pinkNoise (0.3) },
        { "pink noise 96 kHz", 96000.0, pinkNoise (0.3) },
        { "loud then quiet (relative gate) 48 kHz", 48000.0, loudThenQuiet() },
    };

    for (const auto& c : cases)
    {
        LoudnessMeter meter;
        meter.prepare (c.fs);
        Reference reference (c.fs);
        const auto expected = measure (meter, reference, c.signal (c.fs), (int) (10.0 * c.fs));

        EXPECT_NEAR (meter.getMomentary(), expected.momentary, 0.1) << c.name;
        EXPECT_NEAR (meter.getShortTerm(), expected.shortTerm, 0.1) << c.name;
        EXPECT_NEAR (meter.getIntegrated(), expected.integrated, 0.1) << c.name;
        EXPECT_EQ (meter.getBlockCount(), 97) << c.name; // 100 blocks, the first three not yet full
    }
}

TEST (LoudnessMeter, SineAtMinusTwentyReadsMinusTwentyLufs)
{
    for (double fs : { 44100.0, 48000.0, 96000.0 })
    {
        LoudnessMeter meter;
        meter.prepare (fs);
        const auto signal = sine (997.0, 0.1, true) (fs);
        for (int i = 0; i < (int) (4.0 * fs); ++i)
        {
            const auto f = signal (i);
            meter.process (f.left, f.right);
        }
        MeterWords words;
        meter.publish (words);
        EXPECT_NEAR (words.loudnessMomentary.load(), -20.0, 0.1) << fs;
        EXPECT_NEAR (words.loudnessShortTerm.load(), -20.0, 0.1) << fs;
        EXPECT_NEAR (words.loudnessIntegrated.load(), -20.0, 0.1) << fs;
        // 4 s gives 40 blocks of 100 ms, less the first three that are not yet full, which leaves
        // 37.
        EXPECT_EQ (words.loudnessBlockCount.load(), 37) << fs;
    }
}

TEST (LoudnessMeter, SilenceStaysAtRest)
{
    LoudnessMeter meter;
    meter.prepare (48000.0);
    Reference reference (48000.0);
    const auto expected = measure (meter, reference, [] (int) { return Frame { 0.0f, 0.0f }; }, 5 * 48000);

    // The reference has no loudness to report either.
    EXPECT_TRUE (std::isinf (expected.integrated) && expected.integrated < 0);
    EXPECT_EQ (meter.getMomentary(), LoudnessMeter::restLufs);
    EXPECT_EQ (meter.getShortTerm(), LoudnessMeter::restLufs);
    EXPECT_EQ (meter.getIntegrated(), LoudnessMeter::restLufs);
    EXPECT_EQ (meter.getBlockCount(), 0);
}

TEST (LoudnessMeter, FirstBlocksGiveMomentaryButNoIntegratedYet)
{
    LoudnessMeter meter;
    meter.prepare (48000.0);
    const auto signal = sine (997.0, 0.1, true) (48000.0);
    // Three blocks of 4800 frames (0.3 s at 48 kHz) already give a momentary reading, but the
    // integrated reading waits for the fourth block.
    for (int i = 0; i < 3 * 4800; ++i)
    {
        const auto f = signal (i);
        meter.process (f.left, f.right);
    }
    EXPECT_NEAR (meter.getMomentary(), -20.0f, 0.1f);
    EXPECT_EQ (meter.getIntegrated(), LoudnessMeter::restLufs);

    for (int i = 3 * 4800; i < 4 * 4800; ++i)
    {
        const auto f = signal (i);
        meter.process (f.left, f.right);
    }
    EXPECT_NEAR (meter.getIntegrated(), -20.0f, 0.1f);
    EXPECT_EQ (meter.getBlockCount(), 1);
}

TEST (LoudnessMeter, ResetReturnsEveryReadingToRest)
{
    LoudnessMeter meter;
    meter.prepare (48000.0);
    for (int i = 0; i < 48000; ++i)
        meter.process (0.5f, 0.5f);
    ASSERT_GT (meter.getBlockCount(), 0);

    // The meter is reset after one second of constant 0.5, which has produced blocks.
    meter.reset();
    MeterWords words;
    meter.publish (words);
    EXPECT_EQ (words.loudnessMomentary.load(), -100.0f);
    EXPECT_EQ (words.loudnessShortTerm.load(), -100.0f);
    EXPECT_EQ (words.loudnessIntegrated.load(), -100.0f);
    EXPECT_EQ (words.loudnessBlockCount.load(), 0);

    // The filters start clean too: a quiet signal right after a loud one reads its own level.
    for (int i = 0; i < 4 * 4800; ++i)
        meter.process (0.0f, 0.0f);
    EXPECT_EQ (meter.getMomentary(), LoudnessMeter::restLufs);
}

TEST (LoudnessMeter, KWeightingAt48kHzMatchesThePublishedCoefficients)
{
    BiquadSection shelf, highPass;
    // The high-pass numerator must be exactly 1, -2, 1; only its poles are compared with a
    // tolerance.
    LoudnessMeter::designKWeighting (shelf, highPass, 48000.0);
    EXPECT_NEAR (shelf.b0, 1.53512485958697, 1e-7);
    EXPECT_NEAR (shelf.b1, -2.69169618940638, 1e-7);
    EXPECT_NEAR (shelf.b2, 1.19839281085285, 1e-7);
    EXPECT_NEAR (shelf.a1, -1.69065929318241, 1e-7);
    EXPECT_NEAR (shelf.a2, 0.73248077421585, 1e-7);
    EXPECT_EQ (highPass.b0, 1.0);
    EXPECT_EQ (highPass.b1, -2.0);
    EXPECT_EQ (highPass.b2, 1.0);
    EXPECT_NEAR (highPass.a1, -1.99004745483398, 1e-7);
    EXPECT_NEAR (highPass.a2, 0.99007225036621, 1e-7);
}

TEST (LoudnessMeter, BlocksAreATenthOfASecondAndLowRatesFallBackTo48kHz)
{
    struct Case { double fs; int length; };
    // The block length is a tenth of the rate, rounded: 11025 gives 1102.5, which becomes 1103.
    // Rates of 1000 and 0 both fall back to 48 kHz's 4800.
    for (auto c : { Case { 44100.0, 4410 }, Case { 96000.0, 9600 }, Case { 22050.0, 2205 }, Case { 11025.0, 1103 },
                    Case { 1000.0, 4800 }, Case { 0.0, 4800 } })
    {
        LoudnessMeter meter;
        meter.prepare (c.fs);
        EXPECT_EQ (meter.getBlockLength(), c.length) << c.fs;
    }
}
