// processBlock as a host drives it: block sizes, the play head, band mutes and the automatic
// values in the audio path, and the real-time rules while the assistants have work to post.
#include "ProcessorTestSupport.h"
#include "plugin/AutoTracking.h"
#include "support/ParameterHelpers.h"
#include "support/RealtimeChecks.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include "support/TestHelpers.h"

using namespace vorna;
using namespace vorna::test;

namespace
{
using vorna::test::fs;

// Bass and a bright partial with some noise, loud enough to keep the limiter reducing.
juce::AudioBuffer<float> heavyMaterial (int n)
{
    juce::AudioBuffer<float> b (2, n);
    juce::Random random (3);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < n; ++i)
            b.setSample (c, i, 2.0f * (0.6f * std::sin (0.0131f * (float) i + (float) c) + 0.3f * std::sin (0.71f * (float) i)
                                       + 0.1f * (random.nextFloat() * 2.0f - 1.0f)));
    return b;
}

struct Statistics
{
    float reductionDb, overs, activity[3], depthCap;
    int windows;
};

Statistics runHeavyLimiting (int blockSize, int numSamples)
{
    // Loud drums at full depth: the compressor pumps hard and the limiter keeps reducing.
    ManualClock clock;
    VORNAProcessor p;
    seedAutoFizzo (p, 100.0f, 0.0f, 0.0f, 0.0f, 88.3f, 2500.0f);
    setReal (p, "fz_auto", 1.0f);
    p.prepareToPlay (fs, blockSize);
    auto audio = makeDemoLoop (numSamples, fs, 5.0f);
    runBlocks (p, audio, blockSize);
    return { p.meters.limiterReductionDb.load(), p.meters.limiterOvers.load(),
             { p.meters.fizzActivity[0].load(), p.meters.fizzActivity[1].load(), p.meters.fizzActivity[2].load() },
             p.autoDepthCap.load(), p.meters.limiterStatsCounter.load() };
}
} // namespace

TEST (ProcessorBlocks, FiftyMillisecondStatisticsDoNotDependOnTheBlockSize)
{
    // 24 blocks of 8192: every size ends on the same sample, so the last published window is
    // the same 50 ms of audio for all of them.
    const int n = 24 * 8192;
    const auto small = runHeavyLimiting (64, n);
    const auto medium = runHeavyLimiting (512, n);
    const auto large = runHeavyLimiting (8192, n);

    EXPECT_GT (medium.reductionDb, 3.0f) << "the material must keep the limiter busy";
    EXPECT_GT (medium.depthCap, 0.05f);
    EXPECT_LT (medium.depthCap, 0.9f) << "heavy pumping must have pulled the depth cap down";
    for (const auto* s : { &small, &large })
    {
        EXPECT_EQ (s->windows, n / 2400);
        EXPECT_NEAR (s->reductionDb, medium.reductionDb, 0.25f);
        EXPECT_NEAR (s->overs, medium.overs, 0.1f * medium.overs + 0.5f);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR (s->activity[k], medium.activity[k], 0.1f * medium.activity[k] + 0.02f) << k;
        EXPECT_NEAR (s->depthCap, medium.depthCap, 0.03f);
    }
}

TEST (ProcessorBlocks, AssistantsPostTheirResultsWithoutLockingOrAllocating)
{
    // Everything below runs inside the check: the first block reports the limiter's delay, AUTO
    // FIZZO settles and AUTO GAIN hands over its result.
    ManualClock clock;
    VORNAProcessor p;
    setReal (p, "depth", 60.0f);
    setReal (p, "eq_auto", 1.0f);
    p.limAuto = true;
    setReal (p, "fz_auto", 1.0f);

    auto audio = heavyMaterial (48000);
    for (int c = 0; c < 2; ++c)
        audio.applyGain (c, 0, audio.getNumSamples(), 0.4f);
    const int block = 512;
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> buffer (2, block);
    bool latencyPosted = false, fizzoPosted = false, gainPosted = false, seeded = false;
    int pos = 0;

    test::RealtimeScope scope;
    for (int b = 0; b < (int) (30.0 * fs) / block && ! (latencyPosted && fizzoPosted && gainPosted); ++b)
    {
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom (c, 0, audio, c, pos, block);
        pos = (pos + block) % (audio.getNumSamples() - block);
        p.processBlock (buffer, midi);

        latencyPosted = latencyPosted || p.latencyChangePending.load();
        fizzoPosted = fizzoPosted || p.autoSettleFired.load();
        gainPosted = gainPosted || p.autoGainFired.load();

        // Once the classifier has decided, start AUTO FIZZO from its targets so it settles soon.
        if (! seeded && p.sourceClass.load() >= 0)
        {
            const auto& row = fizzoTargetsForClass (p.sourceClass.load());
            seedAutoFizzo (p, row.depth, row.gainL, row.gainM, row.gainH, row.xoverLo, row.xoverHi);
            seeded = true;
        }
    }
    const auto allocations = scope.allocations(), locks = scope.locks();

    EXPECT_TRUE (latencyPosted);
    EXPECT_TRUE (fizzoPosted);
    EXPECT_TRUE (gainPosted);
    EXPECT_TRUE (p.updateRequest.load()) << "the audio thread raises the request word";
    EXPECT_EQ (allocations, 0u);
    EXPECT_EQ (locks, 0u);

    // The message thread picks the request up by itself.
    test::FakeMouseButtons mouse;
    ASSERT_TRUE (test::pumpMessagesUntil ([&] { return ! p.updateRequest.load(); }));
    EXPECT_FALSE (p.latencyChangePending.load());
    EXPECT_EQ (p.getLatencySamples(), p.getLimiter().getLatencySamples());
    EXPECT_FALSE (p.autoSettleFired.load());
    EXPECT_FALSE (p.autoGainFired.load());
    EXPECT_EQ (real (p, "fz_auto"), 0.0f);
}

//==============================================================================
namespace
{
struct TransportFixture : ::testing::Test
{
    ManualClock clock;
    ManualPlayHead head;
    VORNAProcessor p;
    static constexpr int block = 480; // 10 ms
    bool music = false;
    juce::AudioBuffer<float> loop = makeDemoLoop (2 * 48000, fs, 0.5f);
    int loopPosition = 0;

    void SetUp() override
    {
        p.setPlayHead (&head);
        p.prepareToPlay (fs, block);
    }

    /** Runs ms of a signal (a tone, or clipping when asked) with the transport as set;
        a playing transport advances its time. */
    void play (double ms, float amplitude = 0.3f)
    {
        const int blocks = (int) std::lround (ms / 10.0);
        for (int b = 0; b < blocks; ++b)
        {
            auto buffer = makeSine (2, block, 220.0, fs, amplitude);
            if (music)
            {
                for (int c = 0; c < 2; ++c)
                    buffer.copyFrom (c, 0, loop, c, loopPosition, block);
                loopPosition = (loopPosition + block) % (loop.getNumSamples() - block);
            }
            juce::MidiBuffer midi;
            p.processBlock (buffer, midi);
            if (head.playing)
                head.timeInSamples += block;
        }
    }
};
} // namespace

TEST_F (TransportFixture, AStoppedTransportAfterPlaybackSilencesTheActivityWord)
{
    play (200);
    EXPECT_TRUE (p.meters.signalActive.load()) << "never played yet: not a stop";

    head.playing = true;
    play (200);
    EXPECT_TRUE (p.meters.signalActive.load());

    head.playing = false;
    play (100);
    EXPECT_FALSE (p.meters.signalActive.load()) << "stopped with the signal still coming";

    // Moving the position while stopped (scrubbing) counts as activity, standing still does not.
    head.timeInSamples += 4800;
    play (10);
    EXPECT_TRUE (p.meters.signalActive.load());
    play (10);
    EXPECT_FALSE (p.meters.signalActive.load());

    head.playing = true;
    play (10);
    EXPECT_TRUE (p.meters.signalActive.load());
}

TEST_F (TransportFixture, NoPositionOrOfflineRenderingNeverStops)
{
    head.playing = true;
    play (100);
    head.playing = false;
    head.available = false;
    play (100);
    EXPECT_TRUE (p.meters.signalActive.load()) << "a host without position information";

    head.available = true;
    p.setNonRealtime (true);
    play (100);
    EXPECT_TRUE (p.meters.signalActive.load()) << "offline rendering";
    p.setNonRealtime (false);
    play (10);
    EXPECT_FALSE (p.meters.signalActive.load());
}

TEST_F (TransportFixture, StoppedBlocksDoNotFeedTheClassifier)
{
    setReal (p, "fz_auto", 1.0f);
    music = true;
    head.playing = true;
    play (100);
    head.playing = false;
    play (10);
    p.classifierResetRequest = true;
    play (3000);
    EXPECT_EQ (p.sourceClass.load(), -1) << "three stopped seconds must leave the classifier undecided";
    head.playing = true;
    play (3000);
    EXPECT_GE (p.sourceClass.load(), 0);
}

TEST_F (TransportFixture, StartingTheTransportResetsTheLoudnessMeter)
{
    head.playing = true;
    play (3000);
    const int before = p.meters.loudnessBlockCount.load();
    EXPECT_GT (before, 20);

    head.playing = false;
    play (500);
    EXPECT_GE (p.meters.loudnessBlockCount.load(), before) << "stopping keeps the measurement";

    head.playing = true;
    play (300);
    EXPECT_LT (p.meters.loudnessBlockCount.load(), 5);
}

TEST_F (TransportFixture, StartingTheTransportReArmsTheTrimDetectorsSettling)
{
    // Played long enough to be past the settling; clipping input then lowers the offset at once.
    head.playing = true;
    play (1000);
    head.playing = false;
    play (200);
    ASSERT_EQ (p.meters.trimOffsetDb.load(), 0.0f);

    // The start re-arms the 500 ms settling: overs in the first 400 ms change nothing.
    head.playing = true;
    play (400, 1.5f);
    EXPECT_EQ (p.meters.trimOffsetDb.load(), 0.0f);
    play (300, 1.5f);
    EXPECT_LT (p.meters.trimOffsetDb.load(), -1.0f);
}

TEST_F (TransportFixture, TheSameOversWithoutATransportStartLowerTheOffset)
{
    // The control case of the test above: nothing re-arms, so the overs count at once.
    head.playing = true;
    play (1000);
    play (400, 1.5f);
    EXPECT_LT (p.meters.trimOffsetDb.load(), -1.0f);
}

//==============================================================================
namespace
{
struct BandCase
{
    const char* name;
    double hz;
    const char* mute;
    const char* gain;
    const char* otherMute;
};

float steadyOutput (const std::function<void (VORNAProcessor&)>& setup, double hz)
{
    ManualClock clock;
    VORNAProcessor p;
    setReal (p, "depth", 40.0f);
    setup (p);
    p.prepareToPlay (fs, 512);
    auto audio = makeSine (2, 24000, hz, fs, 0.1f);
    runBlocks (p, audio, 512);
    return rmsOf (audio, 0, 12000, 12000);
}
} // namespace

TEST (ProcessorBands, AMutedBandIsSilentAndTheOthersPlayOn)
{
    const BandCase cases[] = { { "low", 30.0, "mute_l", "gain_l", "mute_h" },
                               { "mid", 700.0, "mute_m", "gain_m", "mute_l" },
                               { "high", 8000.0, "mute_h", "gain_h", "mute_m" } };
    for (const auto& c : cases)
    {
        const float open = steadyOutput ([] (VORNAProcessor&) {}, c.hz);
        const float muted = steadyOutput ([&] (VORNAProcessor& p) { setReal (p, c.mute, 1.0f); }, c.hz);
        const float otherMuted = steadyOutput ([&] (VORNAProcessor& p) { setReal (p, c.otherMute, 1.0f); }, c.hz);
        EXPECT_GT (open, 0.02f) << c.name;
        EXPECT_LT (muted, open * 0.05f) << c.name << ": the muted band must be gone";
        EXPECT_NEAR (otherMuted, open, open * 0.12f) << c.name << ": another band's mute leaves it";
        // The mute wins over the band's gain.
        const float mutedLoud = steadyOutput ([&] (VORNAProcessor& p) { setReal (p, c.mute, 1.0f); setReal (p, c.gain, 12.0f); }, c.hz);
        EXPECT_LT (mutedLoud, open * 0.05f) << c.name;
    }
}

TEST (ProcessorBands, AutoFizzoDrivesTheBandGainsInsteadOfTheParameters)
{
    // With "fz_auto" on the audio follows the automatic words, not the knobs: a high tone whose
    // knob mutes it plays at the automatic gain, and with "fz_auto" off the knob rules again.
    const auto withAuto = [] (bool fzAuto) {
        return steadyOutput ([fzAuto] (VORNAProcessor& p) {
            setReal (p, "gain_h", -15.0f);
            setReal (p, "fz_auto", fzAuto ? 1.0f : 0.0f);
            seedAutoFizzo (p, 40.0f, 0.0f, 0.0f, 0.0f, 88.3f, 2500.0f);
        }, 8000.0);
    };
    const float knob = withAuto (false);
    const float automatic = withAuto (true);
    EXPECT_GT (automatic, 0.05f);
    EXPECT_LT (knob, automatic * 0.03f);
}
