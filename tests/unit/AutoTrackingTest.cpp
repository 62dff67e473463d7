/*
 * Checks the auto-tracking code in blocks of trackingBlock samples at the helper rate fs. The
 * Fizzo part moves an AutoFizzoState toward a per-class row of depth, three band gains and two
 * crossovers with a 2.5 s exponential constant. It slows rises while the compressor hold is high,
 * bounds the depth by a cap that fineStepDepthCap moves, and reports settling once per
 * seedAutoFizzo start through runAutoFizzo and the atomic AutoFizzoWords. The gain part drives
 * runAutoGain with an AutoGainInputs block whose limiter reduction feeds back into the gain
 * search. Tests either set the state structs directly or go through the words, as a message thread
 * would.
 */
#include "plugin/AutoTracking.h"

#include <gtest/gtest.h>

#include <cmath>
#include "support/TestHelpers.h"

using namespace vorna;

namespace
{
using vorna::test::fs;
constexpr int trackingBlock = 480; // 10 ms

//==============================================================================
// AUTO FIZZO

TEST (AutoFizzo, DepthRisesTowardTheClassRowWithA2500msConstant)
{
    AutoFizzoState s; // depth 0.3
    // 250 blocks span 2.5 s, one time constant, so each value below has closed all but e^-1 of its
    // gap to the class 4 row.
    for (int i = 0; i < 250; ++i)
        followFizzoTargets (s, 4, 0.0f, trackingBlock, fs);

    // class 4: depth 72 %, gains 1 / 0 / 2 dB, crossovers 88.3 / 3200 Hz
    const double decay = std::exp (-1.0);
    // From 0.3 toward 0.72 the gap is 0.42, so the depth should sit near 0.72 - 0.155 = 0.565.
    EXPECT_NEAR (s.depth, 0.72 - 0.42 * decay, 1e-3);
    EXPECT_NEAR (s.gainL, 1.0 - 1.0 * decay, 1e-3);
    EXPECT_NEAR (s.gainH, 2.0 - 2.0 * decay, 1e-3);
    // The high crossover starts at its 2500 Hz default, a 700 Hz gap to 3200; the low one already
    // sits at 88.3 Hz and stays there.
    EXPECT_NEAR (s.xoverHi, 3200.0 - 700.0 * decay, 0.5);
    EXPECT_NEAR (s.xoverLo, 88.3, 1e-3);
}

TEST (AutoFizzo, DepthNeverPassesTheCap)
{
    AutoFizzoState s;
    s.depthCap = 0.5f;
    // 3000 blocks are 30 s, twelve time constants, so the depth would have reached 0.72 long
    // before; the cap must clamp it at 0.5 on every single block.
    for (int i = 0; i < 3000; ++i)
    {
        followFizzoTargets (s, 4, 0.0f, trackingBlock, fs);
        ASSERT_LE (s.depth, 0.5f);
    }
    EXPECT_NEAR (s.depth, 0.5f, 1e-4);

    // a cap under the current depth pulls it down at full speed
    s.depthCap = 0.2f;
    // A hold of 1.0 blocks rises but not falls, so the depth still moves down toward the lower
    // cap.
    followFizzoTargets (s, 4, 1.0f, trackingBlock, fs);
    EXPECT_LT (s.depth, 0.5f);
}

struct HoldCase
{
    float hold;
    float speed; // fraction of the full rising step
};

class FizzoBusyTest : public testing::TestWithParam<HoldCase> {};

TEST_P (FizzoBusyTest, RisesSlowWhileTheCompressorIsBusyFallsAtFullSpeed)
{
    // One-block smoothing factor of the 2.5 s constant; a full rising or falling step moves a
    // value by this fraction of its gap.
    const float a = 1.0f - std::exp (-(float) trackingBlock / (2.5f * (float) fs));
    AutoFizzoState s;
    s.depth = 0.3f;   // below class 4's 0.72
    s.gainM = 2.0f;   // above class 4's 0
    followFizzoTargets (s, 4, GetParam().hold, trackingBlock, fs);

    EXPECT_NEAR (s.depth, 0.3f + 0.42f * a * GetParam().speed, 1e-6f);
    // The falling middle gain takes a full step whatever the hold is.
    EXPECT_NEAR (s.gainM, 2.0f - 2.0f * a, 1e-6f);
}

// Holds up to 0.5 leave the rise at full speed, 0.575, midway to 0.65, halves it, and 0.65 or more
// stops it.
INSTANTIATE_TEST_SUITE_P (Table, FizzoBusyTest,
                          testing::Values (HoldCase { 0.0f, 1.0f }, HoldCase { 0.5f, 1.0f },
                                           HoldCase { 0.575f, 0.5f }, HoldCase { 0.65f, 0.0f },
                                           HoldCase { 0.9f, 0.0f }));

TEST (AutoFizzo, ClassesOutsideTheTableLeaveTheWordsUntouched)
{
    // Class numbers outside the table make runAutoFizzo return false on every block and leave each
    // word at its prior value, including the 2500 Hz default high crossover and a zero settle
    // time.
    for (int cls : { -1, 14, 99 })
    {
        AutoFizzoWords w;
        w.autoDepth = 0.42f;
        w.autoDeviation = 7.0f;
        for (int i = 0; i < 100; ++i)
            EXPECT_FALSE (runAutoFizzo (w, cls, 0.0f, trackingBlock, fs));
        EXPECT_EQ (w.autoDepth.load(), 0.42f);
        EXPECT_EQ (w.autoXoverHi.load(), 2500.0f);
        EXPECT_EQ (w.autoDeviation.load(), 7.0f);
        EXPECT_EQ (w.autoSettleSeconds.load(), 0.0);
    }
}

/** Runs blocks of class 4 and returns the time of every fire, in seconds. */
std::vector<double> runFizzo (AutoFizzoWords& w, double seconds, float hold = 0.0f)
{
    std::vector<double> fires;
    // The block count is truncated; each fire is stamped with the end time of its 1-based block.
    const int blocks = (int) (seconds * fs / trackingBlock);
    for (int i = 1; i <= blocks; ++i)
        if (runAutoFizzo (w, 4, hold, trackingBlock, fs))
            fires.push_back (i * trackingBlock / fs);
    return fires;
}

TEST (AutoFizzo, SettlingFiresOncePerStartAfterOnePointFiveSecondsWithinTolerance)
{
    AutoFizzoWords w;
    // Seeds a depth of 30 percent, all three gains at 0 dB and crossovers at 88.3 / 2500 Hz; the
    // seed also sets the deviation to 100 and arms the notification.
    seedAutoFizzo (w, 30.0f, 0.0f, 0.0f, 0.0f, 88.3f, 2500.0f);

    // The depth is the last value within tolerance: 100 * 0.42 * e^(-t / 2.5) < 1.5 from
    // t = 2.5 ln 28 = 8.33 s; settled 1.5 s later.
    const auto fires = runFizzo (w, 20.0);
    ASSERT_EQ (fires.size(), 1u);
    EXPECT_NEAR (fires[0], 2.5 * std::log (28.0) + 1.5, 0.03);
    // After the single fire the notification is disarmed while settled and fired stay set, which
    // is why a 20 s run fires only once.
    EXPECT_TRUE (w.autoSettled.load());
    EXPECT_TRUE (w.autoSettleFired.load());
    EXPECT_FALSE (w.autoSettleNotify.load());
    EXPECT_LT (w.autoDeviation.load(), 1.5f);

    // the message thread consumes the result; a new start re-arms the notification
    w.autoSettleFired = false;
    // Reseeding resets depth and deviation and re-arms the notification, so a second 20 s run
    // fires exactly once more.
    seedAutoFizzo (w, 30.0f, 0.0f, 0.0f, 0.0f, 88.3f, 2500.0f);
    EXPECT_EQ (w.autoDepth.load(), 0.3f);
    EXPECT_EQ (w.autoDeviation.load(), 100.0f);
    EXPECT_EQ (runFizzo (w, 20.0).size(), 1u);
}

TEST (AutoFizzo, SettlingWithoutANotificationArmedFiresNothing)
{
    AutoFizzoWords w;
    seedAutoFizzo (w, 30.0f, 0.0f, 0.0f, 0.0f, 88.3f, 2500.0f);
    // With the notification cleared after seeding, the run still reaches the settled state but
    // never raises the fired flag.
    w.autoSettleNotify = false;

    EXPECT_TRUE (runFizzo (w, 20.0).empty());
    EXPECT_TRUE (w.autoSettled.load());
    EXPECT_FALSE (w.autoSettleFired.load());
}

TEST (AutoFizzo, ValuesHeldBackByABusyCompressorCountAsSettled)
{
    AutoFizzoWords w;
    // at class 4's row except the depth, which may not rise while the hold is 0.65 or more
    seedAutoFizzo (w, 30.0f, 1.0f, 0.0f, 2.0f, 88.3f, 3200.0f);

    // With a hold of 0.7 the depth cannot rise, and that held-back gap counts as within tolerance,
    // so settling fires after the bare 1.5 s wait, within about one block.
    const auto fires = runFizzo (w, 3.0, 0.7f);
    ASSERT_EQ (fires.size(), 1u);
    EXPECT_NEAR (fires[0], 1.5, 0.011);
    EXPECT_EQ (w.autoDepth.load(), 0.3f);
}

TEST (AutoFizzo, DeviationAboveTheToleranceRestartsTheSettleClock)
{
    AutoFizzoState s;
    s.depth = 0.72f;
    s.gainL = 1.0f;
    s.gainH = 2.0f;
    s.xoverHi = 3200.0f;
    for (int i = 0; i < 100; ++i)
        followFizzoTargets (s, 4, 0.0f, trackingBlock, fs);
    EXPECT_NEAR (s.settleSeconds, 1.0, 1e-9);

    s.gainM = 1.0f; // 3 x 1 dB
    // One block with the middle gain 1 dB off lifts the deviation to the 1.5 tolerance or more and
    // sends the clock back to zero.
    followFizzoTargets (s, 4, 0.0f, trackingBlock, fs);
    EXPECT_GE (s.deviation, 1.5f);
    EXPECT_EQ (s.settleSeconds, 0.0);
}

struct CapCase
{
    float cap, depth, activity, expected;
};

class DepthCapTest : public testing::TestWithParam<CapCase> {};

TEST_P (DepthCapTest, FineStep)
{
    const auto& c = GetParam();
    // fineStepDepthCap takes the cap, the current depth and the held activity, and returns the
    // next cap.
    EXPECT_NEAR (fineStepDepthCap (c.cap, c.depth, c.activity), c.expected, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P (Table, DepthCapTest,
                          testing::Values (CapCase { 1.0f, 0.5f, 0.8f, 0.48f },     // below the depth
                                           CapCase { 0.3f, 0.72f, 0.8f, 0.294f },   // at least 0.006 down
                                           CapCase { 0.052f, 0.6f, 0.9f, 0.05f },   // floor
                                           CapCase { 0.5f, 0.6f, 0.7f, 0.5f },      // 0.7 is not heavy
                                           CapCase { 0.5f, 0.6f, 0.6f, 0.5f },
                                           CapCase { 0.5f, 0.6f, 0.5f, 0.5f },      // 0.5 is not calm
                                           CapCase { 0.5f, 0.6f, 0.49f, 0.5015f },
                                           CapCase { 0.9995f, 0.6f, 0.0f, 1.0f })); // ceiling

TEST (AutoFizzo, HeavyPumpingDrivesTheCapDownAndCalmBringsItBack)
{
    float cap = 1.0f;
    const float depth = 0.9f;
    int steps = 0;
    // Under heavy activity each step lowers the cap by at least 0.006 until it lands exactly on
    // the 0.05 floor; the step guard ends the loop if it never gets there.
    while (cap > 0.05f && steps < 1000)
    {
        const float next = fineStepDepthCap (cap, depth, 0.8f);
        ASSERT_LE (next, std::max (0.05f, cap - 0.006f) + 1e-6f);
        cap = next;
        ++steps;
    }
    EXPECT_EQ (cap, 0.05f);

    // Calm activity then lifts the cap 0.0015 per step: 0.05 + 0.15 = 0.2 after 100 steps.
    for (int i = 0; i < 100; ++i)
        cap = fineStepDepthCap (cap, depth, 0.2f);
    EXPECT_NEAR (cap, 0.05f + 100 * 0.0015f, 1e-4f);
}

TEST (AutoFizzo, ActivityHoldReleasesAfterOnePointFiveSeconds)
{
    FizzActivityHold h;
    // A fresh hold returns the activity as given.
    EXPECT_EQ (h.update (0.8f), 0.8f);

    for (int i = 1; i <= 30; ++i)
        EXPECT_EQ (h.update (0.1f), 0.8f) << i; // 1500 ms held
    // Once the 30 held updates run out, the value falls 0.015 per update: 0.8, 0.785, 0.77.
    EXPECT_NEAR (h.update (0.1f), 0.785f, 1e-6f);
    EXPECT_NEAR (h.update (0.1f), 0.77f, 1e-6f);

    // never below the activity, and a new peak takes over at once
    EXPECT_EQ (h.update (0.9f), 0.9f);
    // A new peak also restarts the hold timer.
    EXPECT_EQ (h.timerMs, 0.0);
}

TEST (AutoFizzo, GainMovementIsInDecibelsOfThePreviousGain)
{
    GainMovement m;
    m.add (0.5);
    m.add (0.5);
    m.add (1.0);
    // 8.6859 is 20 / ln 10, so each add contributes the relative change from the previous gain
    // times that factor; the first term fits a starting previous gain of 1, and the repeated 0.5
    // adds nothing.
    EXPECT_NEAR (m.sum, 0.5 * 8.6859 + 0.5 / 0.5 * 8.6859, 1e-9);
}

//==============================================================================
// AUTO GAIN

struct StressCase
{
    double overs, reductionDb;
    double target;
};

class LimiterStressTest : public testing::TestWithParam<StressCase> {};

TEST_P (LimiterStressTest, AmberOrRedRaisesTheStressAverage)
{
    const auto& c = GetParam();
    AutoGainState s;
    // updateLimiterStress takes an over count and a linear limiter gain and returns the reduction
    // in dB; a stressed block lifts the average from zero by 1/30 and sets the flag.
    const double red = updateLimiterStress (s, c.overs, std::pow (10.0, -c.reductionDb / 20.0));
    EXPECT_NEAR (red, c.reductionDb, 1e-9);
    EXPECT_NEAR (s.stressAverage, c.target / 30.0, 1e-12);
    EXPECT_EQ (s.stressFlag, c.target > 0.0);
}

// More than 15 overs or more than 5 dB of reduction counts as stress; 15 overs and 4.99 dB do not,
// and 2e9 overs still counts as one stressed block.
INSTANTIATE_TEST_SUITE_P (Table, LimiterStressTest,
                          testing::Values (StressCase { 0.0, 0.0, 0.0 }, StressCase { 15.0, 0.0, 0.0 },
                                           StressCase { 15.5, 0.0, 1.0 }, StressCase { 0.0, 4.99, 0.0 },
                                           StressCase { 0.0, 5.001, 1.0 }, StressCase { 0.0, 7.5, 1.0 },
                                           StressCase { 2e9, 0.0, 1.0 }));

class AutoGainFixture : public testing::Test
{
protected:
    // Defaults put the search in play with the limiter on, no reduction and a -20 dB pre-limiter
    // peak and hold.
    AutoGainFixture()
    {
        in.pending = true;
        in.limiterOn = true;
        in.limiterGainDb = 0.0;
        in.signalActive = true;
        in.preLimiterPeakDb = -20.0;
        in.preLimiterHoldDb = -20.0;
        in.numSamples = trackingBlock;
        in.sampleRate = fs;
        setReduction (0.0);
    }

    void setReduction (double db)
    {
        // Raw and smoothed minimum gains are set together as the linear gain of -db; 3 dB gives
        // about 0.708.
        in.minimumRawGain = in.minimumSmoothedGain = std::pow (10.0, -db / 20.0);
    }

    /** Runs blocks; returns how many results were handed over. */
    int run (double seconds)
    {
        int results = 0;
        // The count is rounded, so run (0.01) is exactly one block and run (1.99) is 199 blocks.
        const int blocks = (int) std::lround (seconds * fs / in.numSamples);
        for (int i = 0; i < blocks; ++i)
        {
            if (runAutoGain (words, state, in))
            {
                ++results;
                // resultTime marks the end of the block that handed the result over.
                resultTime = elapsed + in.numSamples / fs;
            }
            elapsed += in.numSamples / fs;
            maxGain = std::max (maxGain, state.gain);
        }
        return results;
    }

    AutoGainState state;
    AutoGainInputs in;
    AutoGainWords words;
    double elapsed = 0.0, resultTime = -1.0, maxGain = 0.0;
};

TEST_F (AutoGainFixture, InactiveFollowsTheLimiterGainAndReportsNothing)
{
    in.limiterGainDb = 4.0;
    // Not pending, or the limiter off, makes the search inactive: the gain tracks limiterGainDb,
    // the cap returns to 30, the state goes back to fresh and the words drop any result.
    for (auto [pending, limiterOn] : { std::pair { false, true }, std::pair { true, false } })
    {
        in.pending = pending;
        in.limiterOn = limiterOn;
        state.done = true;
        state.cap = 3.0;
        EXPECT_EQ (run (15.0), 0);
        EXPECT_EQ (state.gain, 4.0);
        EXPECT_EQ (state.cap, 30.0);
        EXPECT_TRUE (state.fresh);
        EXPECT_FALSE (state.done);
        EXPECT_FALSE (words.autoGainDone.load());
        EXPECT_FALSE (words.autoGainFired.load());
        EXPECT_EQ (words.autoGainDb.load(), 4.0f);
    }
}

struct RiseCase
{
    double reductionDb;
    double stepPerBlock; // dB per 10 ms trackingBlock
};

class AutoGainRiseTest : public AutoGainFixture, public testing::WithParamInterface<RiseCase> {};

TEST_P (AutoGainRiseTest, FreshSearchRisesAtMostOnePointFiveDbPerSecondScaledByCloseness)
{
    setReduction (GetParam().reductionDb);
    run (0.01); // the first trackingBlock sets the reduction hold
    const double before = state.gain;
    run (0.01);
    // The full rate is 0.015 dB per 10 ms block; holds of 1, 3.5 and 4.4 dB give closeness 1.75
    // capped to 1, then 0.5 and 0.05, hence 0.015, 0.0075 and 0.00075 dB.
    EXPECT_NEAR (state.gain - before, GetParam().stepPerBlock, 1e-9);
}

// closeness = (4.5 - hold) / 2, at most 1
INSTANTIATE_TEST_SUITE_P (Table, AutoGainRiseTest,
                          testing::Values (RiseCase { 1.0, 0.015 }, RiseCase { 3.5, 0.0075 },
                                           RiseCase { 4.4, 0.00075 }));

TEST_F (AutoGainFixture, WithoutReductionTheFreshSearchReachesHalfTheHeadroomInFourSeconds)
{
    // estimate = 0.5 * ((5 - 0.3) - (-20)) / 1.093
    const double estimate = 0.5 * 24.7 / 1.093;
    // The estimate is about 11.30 dB; the fresh climb should reach half of it in 2 s and all of it
    // by 4 s, never going above it and staying fresh.
    run (2.0);
    EXPECT_NEAR (state.gain, estimate / 2.0, 0.01);
    run (1.99);
    EXPECT_LE (maxGain, estimate + 1e-9);
    EXPECT_NEAR (state.gain, estimate, 0.05);
    EXPECT_TRUE (state.fresh);
}

TEST_F (AutoGainFixture, ClimbsToThirtyDbAndHandsTheResultOverOnce)
{
    in.preLimiterPeakDb = in.preLimiterHoldDb = -40.0; // estimate capped: 0.5 * 30 = 15 dB

    // The gain climbs to 30 dB, stays there for 4 s of active signal and hands the result over
    // once, in both the words and the state.
    EXPECT_EQ (run (20.0), 1);
    EXPECT_EQ (state.resultDb, 30.0);
    EXPECT_TRUE (words.autoGainDone.load());
    EXPECT_TRUE (words.autoGainFired.load());
    EXPECT_EQ (words.autoGainResultDb.load(), 30.0f);
    EXPECT_EQ (words.autoGainDb.load(), 30.0f);
    // 15 dB after 4 s, +8 dB/s to 30 at 5.875 s, then held 4 s
    EXPECT_NEAR (resultTime, 9.875, 0.03);

    // Leaving the pending state clears the done word on the next block.
    in.pending = false;
    run (0.01);
    EXPECT_FALSE (words.autoGainDone.load());
}

TEST_F (AutoGainFixture, QuietOrStoppedBlocksDoNotCountTowardTheResult)
{
    in.preLimiterPeakDb = in.preLimiterHoldDb = -40.0;
    // Blocks without an active signal add no active time and the gain never leaves 0 dB, so no
    // result is reached in 20 s.
    in.signalActive = false;
    EXPECT_EQ (run (20.0), 0);
    EXPECT_EQ (state.activeMs, 0.0);
    EXPECT_EQ (state.gain, 0.0);
}

TEST_F (AutoGainFixture, DeepReductionDropsTheGainAtOnce)
{
    run (3.0);
    const double before = state.gain;
    ASSERT_GT (before, 6.0);

    // 12 dB of raw reduction: down by (12 - 7) / 1.093 in one trackingBlock
    in.minimumRawGain = std::pow (10.0, -12.0 / 20.0);
    run (0.01);
    EXPECT_FALSE (state.fresh);
    // 5 / 1.093 is about 4.57 dB, dropped in a single block; the cap follows the gain down.
    EXPECT_NEAR (state.gain, before - 5.0 / 1.093, 0.003);
    EXPECT_LE (state.cap, state.gain);

    // within 250 ms only a deeper reduction (by more than 1 dB) drops again
    const double afterFirst = state.gain;
    run (0.01);
    // Repeating the same 12 dB reduction within 250 ms does not drop the gain again.
    EXPECT_GE (state.gain, afterFirst);

    in.minimumRawGain = std::pow (10.0, -13.5 / 20.0);
    run (0.01);
    // 13.5 dB is 1.5 dB deeper than 12, so the gain drops a further 1.5 / 1.093, about 1.37 dB.
    EXPECT_NEAR (state.gain, afterFirst - 1.5 / 1.093, 0.006);
}

TEST_F (AutoGainFixture, EmergencyDropIsAtMostSixTenthsOfADbPerMillisecond)
{
    run (3.0);
    const double before = state.gain;
    in.numSamples = 48; // 1 ms
    // 60 dB of raw reduction asks for a drop far larger than 0.6 dB, yet one 48-sample block of 1
    // ms lowers the gain by exactly 0.6.
    in.minimumRawGain = std::pow (10.0, -60.0 / 20.0);
    run (0.001);
    EXPECT_NEAR (state.gain, before - 0.6, 1e-3);
}

TEST_F (AutoGainFixture, ReductionAtTheTargetEndsTheFreshPhase)
{
    run (1.0);
    const double before = state.gain;
    setReduction (5.0); // hold 5 >= 4.5
    run (0.01);
    EXPECT_FALSE (state.fresh);
    // The gain steps down 0.3 dB at once, and both caps are set to the new gain.
    EXPECT_NEAR (state.gain, before - 0.3, 1e-9);
    EXPECT_EQ (state.cap, state.gain);
    EXPECT_EQ (state.secondCap, state.gain);

    // further reduction lowers the cap by 0.3 dB at most every 300 ms
    const double cap = state.cap;
    run (0.3);
    // Over the next 31 blocks of steady reduction the cap falls twice, 0.3 dB each time.
    EXPECT_NEAR (state.cap, cap - 0.3, 1e-9);
    run (0.01);
    EXPECT_NEAR (state.cap, cap - 0.6, 1e-9);
}

TEST_F (AutoGainFixture, SourceClassThreeNeverReportsMoreThanOneDb)
{
    in.sourceClass = 3;
    in.preLimiterPeakDb = in.preLimiterHoldDb = -40.0;

    // Class 3 limits the gain to 1 dB, so the climb stops there and the single result lies between
    // 0.99 and 1.
    EXPECT_EQ (run (30.0), 1);
    EXPECT_LE (maxGain, 1.0);
    EXPECT_LE (state.resultDb, 1.0);
    EXPECT_GE (state.resultDb, 0.99);
}

TEST_F (AutoGainFixture, SwitchingToClassThreeFallsAtThirtyDbPerSecond)
{
    in.preLimiterPeakDb = in.preLimiterHoldDb = -40.0;
    run (4.0);
    ASSERT_NEAR (state.gain, 15.0, 0.05);

    in.sourceClass = 3;
    const double before = state.gain;
    // Within one 10 ms block: +0.08 dB at 8 dB/s, then -0.3 dB at 30 dB/s.
    run (0.01);
    EXPECT_NEAR (state.gain, before + 0.08 - 0.3, 1e-6); // the trackingBlock's rise, then the fall
    EXPECT_LE (state.cap, state.gain);
    run (1.0);
    // From about 14.8 dB, a fall at 30 dB/s reaches the 1 dB limit in under half a second and
    // stays there.
    EXPECT_NEAR (state.gain, 1.0, 1e-9);
}
} // namespace
