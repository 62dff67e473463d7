// Threshold and split moves through the processor: a move that arrives in one host block must
// sound like the same move spread sample by sample, and a split move must take the same time at
// every block size. Renders are compared with each other; nothing is timed.
#include "unit/ProcessorTestSupport.h"
#include "plugin/BiquadSection.h"
#include "support/ParameterHelpers.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

using namespace vorna;
using vorna::test::setReal;

namespace
{
constexpr double rate = 48000.0;
constexpr int moveAt = 12 * 4096;   // one second in and a block start at every block size tried
constexpr int spread = 960;         // 20 ms
constexpr int classicProgram = 2;

struct Move
{
    const char* id;
    float from, to;
};

struct Scene
{
    int program = -1;                // a factory program loaded before preparation
    std::vector<Move> settings;      // further values before preparation (only their "from")
    double toneA = 60.0, toneB = 1000.0;
    float amplitude = 0.25f;
};

/** How the move arrives: all at once at the start of a block, one small step per sample over
    20 ms, or not at all. */
enum class Arrival
{
    oneBlock,
    perSample,
    none
};

/** Renders two tones through a fresh processor in blocks of blockSize; at moveAt the moves
    happen as asked (or the program, when programAtMove is set, is loaded there in one go). */
juce::AudioBuffer<float> render (const Scene& scene, const std::vector<Move>& moves, Arrival arrival, int blockSize,
                                 int length, int programAtMove = -1)
{
    test::ManualClock clock;
    VORNAProcessor p;
    if (scene.program >= 0)
        p.setCurrentProgram (scene.program);
    for (const auto& m : scene.settings)
        setReal (p, m.id, m.from);
    for (const auto& m : moves)
        setReal (p, m.id, m.from);
    p.prepareToPlay (rate, blockSize);

    juce::AudioBuffer<float> audio (2, length);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < length; ++i)
            audio.setSample (c, i, scene.amplitude * (float) (std::sin (juce::MathConstants<double>::twoPi * scene.toneA * i / rate + c)
                                                                + std::sin (juce::MathConstants<double>::twoPi * scene.toneB * i / rate)));

    juce::MidiBuffer midi;
    for (int pos = 0; pos < length;)
    {
        int n = std::min (blockSize, length - pos);
        if (pos < moveAt)
            n = std::min (n, moveAt - pos);

        if (arrival == Arrival::oneBlock && pos == moveAt)
        {
            if (programAtMove >= 0)
                p.setCurrentProgram (programAtMove);
            else
                for (const auto& m : moves)
                    setReal (p, m.id, m.to);
        }
        if (arrival == Arrival::perSample && pos >= moveAt && pos < moveAt + spread)
        {
            n = 1;
            const float f = (float) (pos - moveAt + 1) / (float) spread;
            for (const auto& m : moves)
                setReal (p, m.id, m.from + (m.to - m.from) * f);
        }

        juce::AudioBuffer<float> view (audio.getArrayOfWritePointers(), 2, pos, n);
        p.processBlock (view, midi);
        pos += n;
    }
    return audio;
}

/** The loudest 5 ms of the output above 14 kHz (eighth-order Butterworth high-pass) within
    [from, from + length), as mean power in dB relative to full scale, over both channels. */
double loudestHighBandDb (const juce::AudioBuffer<float>& b, int from, int length)
{
    constexpr int window = 240;
    const double qs[4] = { 0.50979558, 0.60134489, 0.89997622, 2.56291545 };
    double worst = 0.0;
    for (int c = 0; c < b.getNumChannels(); ++c)
    {
        BiquadSection hp[4];
        for (int k = 0; k < 4; ++k)
            designHighPass (hp[k], 14000.0, rate, qs[k]);
        std::vector<double> y ((size_t) b.getNumSamples());
        for (int i = 0; i < b.getNumSamples(); ++i)
        {
            double v = b.getSample (c, i);
            for (auto& s : hp)
                v = s.process (v);
            y[(size_t) i] = v * v;
        }
        for (int w = from; w + window <= from + length; w += window / 4)
        {
            double sum = 0.0;
            for (int i = w; i < w + window; ++i)
                sum += y[(size_t) i];
            worst = std::max (worst, sum / window);
        }
    }
    return 10.0 * std::log10 (worst + 1e-30);
}

std::string describe (const std::vector<Move>& moves)
{
    std::string s;
    for (const auto& m : moves)
        s += std::string (m.id) + " " + std::to_string (m.from) + " -> " + std::to_string (m.to) + "; ";
    return s;
}
} // namespace

TEST (ParameterMoves, AThresholdStepInOneBlockClicksNoMoreThanTheSameMoveSpreadOverTwentyMs)
{
    const Scene classic { classicProgram, {} };
    const Scene moved { classicProgram, { { "thresh_l", -40.0f, -40.0f }, { "thresh_m", -37.0f, -37.0f }, { "thresh_h", -42.0f, -42.0f } } };
    const struct
    {
        Scene scene;
        std::vector<Move> moves;
        int programAtMove;
    } cases[] = {
        { classic, { { "thresh_l", -28.0f, -25.0f } }, -1 },
        { classic, { { "thresh_m", -25.0f, -19.0f } }, -1 },
        { classic, { { "thresh_l", -28.0f, -31.0f } }, -1 },
        { classic, { { "thresh_m", -25.0f, -45.0f } }, -1 },
        // The full reset program returns the moved thresholds and the depth to their defaults.
        { moved, { { "thresh_l", -40.0f, -28.0f }, { "thresh_m", -37.0f, -25.0f }, { "thresh_h", -42.0f, -30.0f },
                   { "depth", 62.0f, 0.0f } }, 0 },
    };
    const int length = moveAt + 9600;

    for (const auto& c : cases)
        for (int block : { 64, 512, 4096 })
        {
            const auto stepped = render (c.scene, c.moves, Arrival::oneBlock, block, length, c.programAtMove);
            const auto smooth = render (c.scene, c.moves, Arrival::perSample, block, length);
            const double steppedDb = loudestHighBandDb (stepped, moveAt, length - moveAt);
            const double smoothDb = loudestHighBandDb (smooth, moveAt, length - moveAt);
            EXPECT_LE (steppedDb, -70.0) << describe (c.moves) << "block " << block;
            EXPECT_LE (steppedDb, smoothDb + 3.0) << describe (c.moves) << "block " << block << ", spread " << smoothDb;
        }
}

TEST (ParameterMoves, ASplitMoveStaysNearTheHighBandLevelAtRest)
{
    const Scene deep { -1, { { "depth", 80.0f, 80.0f } } };
    const std::vector<Move> cases[] = { { { "xover_hi", 2500.0f, 6000.0f } }, { { "xover_lo", 88.3f, 300.0f } } };
    const int length = moveAt + 24000;

    for (const auto& moves : cases)
        for (int block : { 64, 512, 4096 })
        {
            const auto moving = render (deep, moves, Arrival::oneBlock, block, length);
            const auto atRest = render (deep, moves, Arrival::none, block, length);
            const double movingDb = loudestHighBandDb (moving, moveAt, length - moveAt);
            const double restDb = loudestHighBandDb (atRest, moveAt, length - moveAt);
            EXPECT_LE (movingDb, restDb + 10.0) << describe (moves) << "block " << block;
        }
}

TEST (ParameterMoves, ASplitMoveTakesTheSameTimeAtEveryBlockSize)
{
    // Depth 0 with the low and high bands 12 dB down: a 180 Hz tone drops as the low split passes
    // it, a 4 kHz tone rises as the high split passes it. The move has settled once the output
    // matches a render that sat at the new splits throughout.
    Scene scene { -1, { { "depth", 0.0f, 0.0f }, { "gain_l", -12.0f, -12.0f }, { "gain_h", -12.0f, -12.0f } } };
    scene.toneA = 180.0;
    scene.toneB = 4000.0;
    const std::vector<Move> moves { { "xover_lo", 88.3f, 300.0f }, { "xover_hi", 2500.0f, 6000.0f } };
    const std::vector<Move> atTarget { { "xover_lo", 300.0f, 300.0f }, { "xover_hi", 6000.0f, 6000.0f } };
    const int length = moveAt + 96000;

    std::vector<int> settle;
    for (int block : { 64, 512, 4096 })
    {
        const auto moving = render (scene, moves, Arrival::oneBlock, block, length);
        const auto reference = render (scene, atTarget, Arrival::none, block, length);
        int last = moveAt;
        for (int c = 0; c < 2; ++c)
            for (int i = moveAt; i < length; ++i)
                if (std::abs (moving.getSample (c, i) - reference.getSample (c, i)) > 1.0e-3f)
                    last = std::max (last, i);
        ASSERT_LT (last, length - 4800) << "block " << block << " never settled";
        settle.push_back (last - moveAt);
    }

    const int shortest = *std::min_element (settle.begin(), settle.end());
    const int longest = *std::max_element (settle.begin(), settle.end());
    EXPECT_LE (longest - shortest, std::max (0.06 * rate, 0.3 * shortest))
        << "settled after " << settle[0] << ", " << settle[1] << ", " << settle[2] << " samples";
    // A glide, not a jump: a quarter of the way every 512 samples at 48 kHz.
    EXPECT_GT (shortest, (int) (0.1 * rate));
    EXPECT_LT (longest, (int) (0.6 * rate));
}

TEST (ParameterMoves, PreparationStartsAtTheCurrentThresholds)
{
    // The gain computers only see levels relative to their thresholds: thresholds 15 dB under the
    // defaults with the input 15 dB quieter must render the defaults' output 15 dB quieter, from
    // the first sample on (the start-up hold included), unless the thresholds glide in from the
    // defaults. Only the mid band plays, well above the gate; the limiter stays idle.
    const float factor = std::pow (10.0f, 15.0f / 20.0f);
    Scene quiet { -1, { { "depth", 100.0f, 100.0f }, { "gain_l", -15.0f, -15.0f }, { "gain_h", -15.0f, -15.0f },
                        { "thresh_l", -43.0f, -43.0f }, { "thresh_m", -40.0f, -40.0f }, { "thresh_h", -45.0f, -45.0f } } };
    quiet.toneA = 200.0;
    quiet.amplitude = 0.05f / factor;
    Scene loud { -1, { { "depth", 100.0f, 100.0f }, { "gain_l", -15.0f, -15.0f }, { "gain_h", -15.0f, -15.0f } } };
    loud.toneA = 200.0;
    loud.amplitude = 0.05f;

    const int length = 9600;
    const auto a = render (quiet, {}, Arrival::none, 512, length);
    const auto b = render (loud, {}, Arrival::none, 512, length);
    ASSERT_GT (test::peakOf (b, 4800), 0.02f);
    ASSERT_LT (test::peakOf (b), 0.9f);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < length; ++i)
            ASSERT_NEAR (a.getSample (c, i) * factor, b.getSample (c, i), 1.0e-4f) << "channel " << c << ", sample " << i;
}

TEST (ParameterMoves, PreparationStartsAtTheCurrentSplits)
{
    // 4 kHz with the high band 12 dB down plays in the mid band once the high split is at 6 kHz:
    // its level right after the 10 ms fade matches the level 0.4 s later.
    Scene scene { -1, { { "depth", 0.0f, 0.0f }, { "gain_h", -12.0f, -12.0f }, { "xover_hi", 6000.0f, 6000.0f } } };
    scene.toneA = 200.0;
    scene.toneB = 4000.0;
    scene.amplitude = 0.2f;
    const auto out = render (scene, {}, Arrival::none, 512, 24000);

    const int early = 600, late = 19200, span = 720; // whole periods of both tones
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_NEAR (juce::Decibels::gainToDecibels (test::rmsOf (out, ch, early, span)),
                     juce::Decibels::gainToDecibels (test::rmsOf (out, ch, late, span)), 0.1)
            << "channel " << ch;
}

TEST (ParameterMoves, ANonFiniteAutomaticSplitLeavesTheSplitWhereItWas)
{
    test::ManualClock clock;
    VORNAProcessor p;
    setReal (p, "depth", 0.0f);
    p.prepareToPlay (rate, 512);
    auto warm = test::makeSine (2, 4800, 1000.0, rate, 0.25f);
    test::runBlocks (p, warm, 512);

    setReal (p, "fz_auto", 1.0f);
    p.autoXoverLo = std::numeric_limits<float>::quiet_NaN();
    p.autoXoverHi = std::numeric_limits<float>::infinity();
    auto b = test::makeSine (2, 24000, 1000.0, rate, 0.25f);
    test::runBlocks (p, b, 512);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < b.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (b.getSample (c, i))) << i;
    // The crossover's sum still passes the tone at its level.
    EXPECT_NEAR (test::rmsOf (b, 0, 12000, 12000), 0.25f / std::sqrt (2.0f), 0.01f);
}

TEST (ParameterMoves, BothChannelsSplitAlikeWhileTheSplitsGlide)
{
    // The second channel takes its split designs from the first: the same input in both channels
    // comes out the same, sample for sample, while both splits sweep block after block.
    test::ManualClock clock;
    VORNAProcessor p;
    setReal (p, "depth", 80.0f);
    p.prepareToPlay (rate, 512);
    auto audio = test::makeDemoLoop (48000, rate, 0.5f);
    audio.copyFrom (1, 0, audio, 0, 0, audio.getNumSamples());
    test::runBlocks (p, audio, 512, [&p] (int pos) {
        const double sweep = 0.5 + 0.5 * std::sin (juce::MathConstants<double>::twoPi * pos / 24000.0);
        setReal (p, "xover_lo", (float) (60.0 + 240.0 * sweep));
        setReal (p, "xover_hi", (float) (1500.0 + 6500.0 * sweep));
    });

    ASSERT_GT (test::peakOf (audio, 4800), 0.05f);
    for (int i = 0; i < audio.getNumSamples(); ++i)
        ASSERT_EQ (audio.getSample (0, i), audio.getSample (1, i)) << "sample " << i;
}
