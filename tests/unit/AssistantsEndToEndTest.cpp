// The assistants from audio in to parameters out: material through processBlock, the request
// word, the message thread's update and the gestures a host sees.
#include "ProcessorTestSupport.h"
#include "plugin/AutoTracking.h"
#include "support/ParameterHelpers.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include "support/TestHelpers.h"

using namespace vorna;
using namespace vorna::test;

namespace
{
using vorna::test::fs;
constexpr int block = 512;

using vorna::test::indexOf;

/** Plays the loop through the processor until the condition holds or the time runs out;
    returns the seconds of audio it took (or a negative number). */
double playUntil (VORNAProcessor& p, const juce::AudioBuffer<float>& loop, double maxSeconds,
                  const std::function<bool()>& done)
{
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    int pos = 0;
    for (int b = 0; b < (int) (maxSeconds * fs) / block; ++b)
    {
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom (c, 0, loop, c, pos, block);
        pos = (pos + block) % (loop.getNumSamples() - block);
        p.processBlock (buffer, midi);
        if (done())
            return (b + 1) * block / fs;
    }
    return -1.0;
}

/** What the editor's AUTO FIZZO start does. */
void startAutoFizzo (VORNAProcessor& p)
{
    p.classifierResetRequest = true;
    p.sourceClass = -1;
    seedAutoFizzo (p, real (p, "depth"), real (p, "gain_l"), real (p, "gain_m"), real (p, "gain_h"),
                   real (p, "xover_lo"), real (p, "xover_hi"));
    setReal (p, "fz_auto", 1.0f);
}
} // namespace

TEST (AssistantsEndToEnd, AutoFizzoSettlesOnMusicAndTheUpdateWritesItsValuesAsGestures)
{
    ManualClock clock;
    FakeMouseButtons mouse;
    VORNAProcessor p;
    setReal (p, "depth", 10.0f);
    p.prepareToPlay (fs, block);
    const auto loop = makeDemoLoop (4 * 48000, fs, 0.8f);

    startAutoFizzo (p);
    GestureRecorder gestures (p);
    const double seconds = playUntil (p, loop, 40.0, [&] { return p.updateRequest.load(); });
    ASSERT_GT (seconds, 1.5) << "AUTO FIZZO never settled";
    ASSERT_TRUE (p.autoSettleFired.load());

    // Settled: the automatic values have come to the class row; a busy compressor may hold a
    // rising value short of its target, but none stands above it.
    const int cls = p.sourceClass.load();
    ASSERT_GE (cls, 0);
    const auto& row = fizzoTargetsForClass (cls);
    EXPECT_LT (p.autoDepth.load(), std::min (row.depth * 0.01f, p.autoDepthCap.load()) + 0.016f);
    EXPECT_LT (std::abs (p.autoDepth.load() - 0.1f), std::abs (row.depth * 0.01f - 0.1f)) << "moved away from the start";
    EXPECT_LT (p.autoGainH.load(), row.gainH + 0.5f);
    EXPECT_LT (p.autoXoverHi.load(), row.xoverHi * 1.016f);
    EXPECT_LT (p.autoDeviation.load(), 1.5f);
    EXPECT_TRUE (gestures.events().empty()) << "the audio thread never touches a parameter";

    const float depth = p.autoDepth.load(), gainL = p.autoGainL.load(), xoverLo = p.autoXoverLo.load();
    // The request poll runs the update on the message thread.
    ASSERT_TRUE (test::pumpMessagesUntil ([&] { return ! p.autoSettleFired.load(); }));

    EXPECT_FALSE (p.updateRequest.load());
    EXPECT_FALSE (p.autoSettleFired.load());
    EXPECT_NEAR (real (p, "depth"), depth * 100.0f, 0.051f);
    EXPECT_NEAR (real (p, "gain_l"), gainL, 0.051f);
    EXPECT_NEAR (real (p, "xover_lo"), xoverLo, 0.051f);
    EXPECT_EQ (real (p, "fz_auto"), 0.0f);
    EXPECT_TRUE (gestures.balanced());
    EXPECT_EQ (gestures.count (GestureRecorder::Event::begin, indexOf (p, "depth")), 1);
    EXPECT_EQ (gestures.count (GestureRecorder::Event::begin, indexOf (p, "fz_auto")), 1);
    EXPECT_EQ (gestures.count (GestureRecorder::Event::change, indexOf (p, "fz_auto")), 1);
}

TEST (AssistantsEndToEnd, AutoGainFollowsTheLimitersStatistics)
{
    // Quiet material leaves the limiter idle and AUTO GAIN climbs; loud material keeps the
    // limiter reducing and AUTO GAIN stays at the bottom.
    const auto gainAfter = [] (float level, float& reductionDb) {
        ManualClock clock;
        VORNAProcessor p;
        p.limAuto = true;
        p.prepareToPlay (fs, block);
        const auto loop = makeDemoLoop (4 * 48000, fs, level);
        playUntil (p, loop, 4.0, [] { return false; });
        reductionDb = p.meters.limiterReductionDb.load();
        EXPECT_TRUE (p.autoGainRunning.load());
        return p.autoGainDb.load();
    };
    float quietReduction = 0.0f, loudReduction = 0.0f;
    const float quiet = gainAfter (0.1f, quietReduction);
    const float loud = gainAfter (3.0f, loudReduction);
    EXPECT_LT (quietReduction, 0.5f);
    EXPECT_GT (loudReduction, 2.0f);
    EXPECT_GT (quiet, 3.0f);
    EXPECT_LT (loud, 0.5f);
}

TEST (AssistantsEndToEnd, AutoGainHandsItsResultToTheParameterAndClearsItsFlag)
{
    ManualClock clock;
    FakeMouseButtons mouse;
    VORNAProcessor p;
    p.limAuto = true;
    p.parameters.state.setProperty ("limAuto", true, nullptr);
    p.prepareToPlay (fs, block);
    const auto loop = makeDemoLoop (4 * 48000, fs, 0.3f);
    GestureRecorder gestures (p);

    const double seconds = playUntil (p, loop, 40.0, [&] { return p.autoGainFired.load(); });
    ASSERT_GT (seconds, 8.0) << "AUTO GAIN needs eight active seconds before it reports";
    EXPECT_TRUE (p.autoGainDone.load());
    const float result = p.autoGainResultDb.load();
    EXPECT_GT (result, 0.5f);

    ASSERT_TRUE (test::pumpMessagesUntil ([&] { return ! p.autoGainFired.load(); }));
    EXPECT_NEAR (real (p, "lim_gain"), result, 0.051f);
    EXPECT_FALSE (p.limAuto.load());
    EXPECT_FALSE ((bool) p.parameters.state.getProperty ("limAuto"));
    EXPECT_TRUE (gestures.balanced());
    EXPECT_EQ (gestures.count (GestureRecorder::Event::begin, indexOf (p, "lim_gain")), 1);
    EXPECT_EQ (p.undoManager.getUndoDescription(), "AUTO GAIN");
}
