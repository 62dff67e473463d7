/*
 * Tests the low-cut and air-band rules of the automatic EQ analyser, first as free functions
 * driven from tables and then through a fixture that streams sine tones into an AutoEqAnalyzer.
 * The fixture cuts 10 ms blocks from a sine whose sample counter carries on between calls, so
 * several run calls form one continuous tone. Each call to analyse also gets the shared
 * AnalysisWords, so the tests can check both the analyser's getters and the atomic words it
 * publishes. Times are counted in 250 ms analysis periods, and results are checked at the period
 * where a lock, a proposal or a finished state is due.
 */
#include "plugin/AutoEqAnalyzer.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>
#include "support/TestHelpers.h"

using namespace vorna;

namespace
{
using vorna::test::twoPi;

//==============================================================================
struct RangeCase
{
    // Class number passed in, with the expected bounds of its low-cut range in Hz.
    int sourceClass;
    double low, high;
};

class LowCutRangeTest : public testing::TestWithParam<RangeCase> {};

TEST_P (LowCutRangeTest, ClassSelectsItsRange)
{
    const std::array<double, 24> levels {}; // all 0 dB: class 3 sees a strong low end
    const auto r = lowCutRangeForClass (GetParam().sourceClass, levels.data(), 0.0);
    EXPECT_EQ (r.low, GetParam().low) << GetParam().sourceClass;
    EXPECT_EQ (r.high, GetParam().high) << GetParam().sourceClass;
}

// Here the third argument equals every band level, so class 3 keeps a floor of 0. Most classes end
// at 320 Hz, but classes 0, 5 and 7 cap the cut at 20 or 30 Hz.
INSTANTIATE_TEST_SUITE_P (Table, LowCutRangeTest,
                          testing::Values (RangeCase { -1, 0, 320 }, RangeCase { 0, 0, 20 }, RangeCase { 1, 80, 320 },
                                           RangeCase { 2, 0, 320 }, RangeCase { 3, 0, 320 }, RangeCase { 4, 100, 320 },
                                           RangeCase { 5, 0, 30 }, RangeCase { 6, 100, 320 }, RangeCase { 7, 0, 30 },
                                           RangeCase { 8, 80, 320 }, RangeCase { 9, 200, 320 },
                                           RangeCase { 10, 0, 320 }, RangeCase { 11, 100, 320 },
                                           RangeCase { 12, 110, 320 }, RangeCase { 13, 80, 320 },
                                           RangeCase { 14, 0, 320 }));

TEST (LowCutRange, ClassThreeRaisesTheFloorWhenTheLowestBandsAreWeak)
{
    std::array<double, 24> levels {};
    levels.fill (-10.0);
    levels[0] = -40.0;
    levels[1] = -30.1;
    levels[2] = -35.0;
    // Against a reference of -12 dB, bands 0 to 2 sit 28, 18.1 and 23 dB under it. All three are
    // more than 18 dB under, so class 3's floor rises to 80 Hz.
    EXPECT_EQ (lowCutRangeForClass (3, levels.data(), -12.0).low, 80.0);

    // exactly 18 dB under is not "more than"
    levels[1] = -30.0;
    EXPECT_EQ (lowCutRangeForClass (3, levels.data(), -12.0).low, 0.0);
}

//==============================================================================
struct AirCase
{
    // Measured median deviation, class, the user's current band (frequency, gain) and rate, then
    // the expected proposal; in these rows 2000 Hz at 0 dB is what comes back when nothing is
    // decided.
    const char* name;
    double median;
    int sourceClass;
    double startFrequency, startGain, sampleRate;
    double frequency, gain;
};

class AirDecisionTest : public testing::TestWithParam<AirCase> {};

TEST_P (AirDecisionTest, Proposes)
{
    const auto& c = GetParam();
    const auto p = decideAirBand (c.median, c.sourceClass, c.startFrequency, c.startGain, c.sampleRate);
    EXPECT_NEAR (p.frequency, c.frequency, 1e-9) << c.name;
    EXPECT_NEAR (p.gainDb, c.gain, 1e-9) << c.name;
}

// Rows for class 4 place its limits between -30 and 2 dB of median: -10 is inside them, while -30
// and below boost and 2 cuts. A user gain above the proposed boost is kept; a smaller one is
// replaced.
INSTANTIATE_TEST_SUITE_P (
    Table, AirDecisionTest,
    testing::Values (
        // e = min(12 * 0.25 + 1, 3) = 3.0 at 100 * round((12000 - 4000) / 100)
        AirCase { "dull, class 4", -40.0, 4, 9000.0, 0.0, 48000.0, 8000.0, 3.0 },
        // e = round(10 * (2 * 0.25 + 1)) / 10 = 1.5 at 12000 - 1000
        AirCase { "slightly dull, class 4", -30.0, 4, 9000.0, 0.0, 48000.0, 11000.0, 1.5 },
        // 1.1 * 0.25 + 1 = 1.275 rounds to 1.3; 12000 - 600
        AirCase { "rounding, class 4", -29.1, 4, 9000.0, 0.0, 48000.0, 11400.0, 1.3 },
        // e = (2 + 2) * 0.5 + 1 = 3.0, a cut at 8 kHz
        AirCase { "bright, class 4", 2.0, 4, 9000.0, 0.0, 48000.0, 8000.0, -3.0 },
        AirCase { "inside the limits", -10.0, 4, 9000.0, 0.0, 48000.0, 2000.0, 0.0 },
        AirCase { "user boost above e stays", -40.0, 4, 9000.0, 3.5, 48000.0, 9000.0, 3.5 },
        AirCase { "user boost below e is replaced", -40.0, 4, 9000.0, 2.0, 48000.0, 8000.0, 3.0 },
        AirCase { "a 0.05 dB start is no boost", -10.0, 4, 9000.0, 0.05, 48000.0, 2000.0, 0.0 },
        // cut capped at 4 dB: (10 - 1) * 0.5 + 1 = 5.5
        AirCase { "very bright, class 0", 10.0, 0, 9000.0, 0.0, 48000.0, 8000.0, -4.0 },
        AirCase { "no decision for class 5", -40.0, 5, 9000.0, 0.0, 48000.0, 2000.0, 0.0 },
        AirCase { "no decision for class 10", 20.0, 10, 9000.0, 0.0, 48000.0, 2000.0, 0.0 },
        // no class yet: limits (-32, 3); (5 - 3) * 0.5 + 1 = 2
        AirCase { "no class", 5.0, -1, 9000.0, 0.0, 48000.0, 8000.0, -2.0 },
        AirCase { "class 2 accepts any dullness", -90.0, 2, 9000.0, 0.0, 48000.0, 2000.0, 0.0 },
        AirCase { "below 32 kHz no decision", -40.0, 4, 9000.0, 0.0, 31999.0, 2000.0, 0.0 },
        AirCase { "at 32 kHz a decision", -40.0, 4, 9000.0, 0.0, 32000.0, 8000.0, 3.0 }));

TEST (AirMedian, MiddleValueOrMeanOfTheTwoMiddleOnes)
{
    std::array<double, 8> scratch {};
    const double odd[] = { 5.0, -1.0, 3.0 };
    const double even[] = { 4.0, -2.0, 10.0, 1.0 };
    // Sorted, the odd set is -1, 3, 5, giving 3; the even set is -2, 1, 4, 10, giving (1 + 4) / 2
    // = 2.5.
    EXPECT_DOUBLE_EQ (medianOf (odd, 3, scratch.data()), 3.0);
    EXPECT_DOUBLE_EQ (medianOf (even, 4, scratch.data()), 2.5);
}

//==============================================================================
class AnalyserFixture : public testing::Test
{
protected:
    void prepare (double rate)
    {
        fs = rate;
        // At 48 kHz this gives 480 samples, and the 12000-sample period is exactly 25 blocks; at
        // 30 kHz it gives 300 and 7500 samples.
        blockSize = (int) (rate * 0.01); // divides the 250 ms period
        analyser.prepare (fs);
    }

    /** Feeds a sine in 10 ms blocks; stops after the given number of analysis periods. */
    void run (double hz, double amplitude, int periods, int sourceClass, bool active = true)
    {
        const int period = (int) (fs * 0.25);
        const int total = periods * period;
        std::vector<float> samples ((size_t) blockSize);
        for (int done = 0; done < total;)
        {
            const int n = std::min (blockSize, total - done);
            for (int i = 0; i < n; ++i)
                samples[(size_t) i] = (float) (amplitude * std::sin (twoPi * hz * (double) (phase++) / fs));
            // One buffer serves as both channels, and the same words object collects everything
            // the analyser publishes.
            analyser.analyse (samples.data(), samples.data(), n, sourceClass, active, words);
            done += n;
        }
    }

    double fs = 48000.0;
    int blockSize = 480;
    long long phase = 0;
    AutoEqAnalyzer analyser;
    AnalysisWords words;
};

// Tones whose lowest band within 22 dB of the loudest is band 4 (81.8 Hz) and band 6 (135.1 Hz).
constexpr double toneBand4 = 270.0;
constexpr double toneBand6 = 446.0;

TEST_F (AnalyserFixture, LowestStrongBandWithinTheClassRange)
{
    prepare (48000.0);
    // Forty periods of class 1 material go in, which is enough to reach the lock.
    run (toneBand4, 0.5, 40, 1);
    // band 4: cut 81.8 * 0.75 = 61.4 Hz, raised to the class's 80 Hz floor
    EXPECT_NEAR (analyser.getLowCutTargetHz(), 80.0, 1e-9);
    EXPECT_EQ (analyser.getLockedBand(), 4);

    // A fresh analyser and a zero phase drop the band history of the first tone, so the second
    // tone is judged alone.
    analyser = AutoEqAnalyzer {};
    prepare (48000.0);
    phase = 0;
    run (toneBand6, 0.5, 40, 1);
    // 135.1 * 0.75 is 101.3 Hz, which is above class 1's 80 Hz floor and so needs no raising.
    EXPECT_NEAR (analyser.getLowCutTargetHz(), AutoEqAnalyzer::bandCentre (6) * 0.75, 1e-9);
    EXPECT_NEAR (analyser.getLowCutTargetHz(), 101.3, 0.05);
}

TEST_F (AnalyserFixture, LowCutGlidesInTheLogDomainWithA700msConstant)
{
    prepare (48000.0);
    run (toneBand4, 0.5, 1, 1);
    ASSERT_NEAR (analyser.getLowCutTargetHz(), 80.0, 1e-9);
    ASSERT_NEAR (analyser.getLowCutHz(), 20.0, 1e-9); // the target moved at the end of the period

    run (toneBand4, 0.5, 1, 1);
    // The glide runs in log frequency: 80 * 0.25^exp(-0.25/0.7) = 80 * 0.25^0.700, which is about
    // 30.3 Hz after one period from 20 Hz.
    const double expected = 80.0 * std::pow (20.0 / 80.0, std::exp (-0.25 / 0.7));
    EXPECT_NEAR (analyser.getLowCutHz(), expected, 1e-6);
    // The published word is a float, so it is checked with a looser tolerance.
    EXPECT_NEAR (words.autoLowCutHz.load(), expected, 1e-3);
}

TEST_F (AnalyserFixture, LocksOnTheBandWithMostHitsAfter36LoudPeriods)
{
    prepare (48000.0);
    run (toneBand6, 0.5, 20, 1);
    // Thirty-five loud periods give band 6 twenty hits and band 4 fifteen, which is one short of a
    // lock.
    run (toneBand4, 0.5, 15, 1);
    EXPECT_FALSE (analyser.isLocked());
    EXPECT_EQ (words.analyserFlags.load() & 1, 0);
    // before the lock the band follows the material
    EXPECT_NEAR (analyser.getLowCutTargetHz(), 80.0, 1e-9);

    // The 36th period brings the lock: band 6 wins 20 to 16, so the target jumps from band 4's 80
    // Hz to 101.3 Hz and flag bit 1 goes up.
    run (toneBand4, 0.5, 1, 1);
    EXPECT_TRUE (analyser.isLocked());
    EXPECT_EQ (words.analyserFlags.load() & 1, 1);
    EXPECT_EQ (analyser.getLockedBand(), 6);
    EXPECT_EQ (analyser.getClassAtLock(), 1);
    EXPECT_NEAR (analyser.getLowCutTargetHz(), 101.3, 0.05);

    // the band and the class stay as they were at the lock
    run (toneBand4, 0.5, 8, 0);
    EXPECT_EQ (analyser.getLockedBand(), 6);
    EXPECT_EQ (analyser.getClassAtLock(), 1);
    EXPECT_NEAR (analyser.getLowCutTargetHz(), 101.3, 0.05);
}

TEST_F (AnalyserFixture, BeforeTheLockTheRangeFollowsTheCurrentClass)
{
    prepare (48000.0);
    run (toneBand6, 0.5, 10, 1);
    EXPECT_NEAR (analyser.getLowCutTargetHz(), 101.3, 0.05);
    run (toneBand6, 0.5, 1, 0);
    // Before the lock, 101.3 Hz is clamped into class 0's 0 to 20 Hz range, and then into class
    // 7's 0 to 30 Hz range.
    EXPECT_NEAR (analyser.getLowCutTargetHz(), 20.0, 1e-9);
    run (toneBand6, 0.5, 1, 7);
    EXPECT_NEAR (analyser.getLowCutTargetHz(), 30.0, 1e-9);
}

TEST_F (AnalyserFixture, QuietOrStoppedMaterialNeverLocksOrMovesTheLowCut)
{
    prepare (48000.0);
    run (toneBand6, 0.0003, 50, 1); // about -75 dB in its loudest band
    EXPECT_FALSE (analyser.isLocked());
    EXPECT_EQ (analyser.getLowCutTargetHz(), 20.0);

    // The last argument marks the material as stopped: even a loud tone neither locks nor moves
    // the cut, and the phase stays at 1.
    run (toneBand6, 0.5, 50, 1, false);
    EXPECT_FALSE (analyser.isLocked());
    EXPECT_EQ (analyser.getLowCutTargetHz(), 20.0);
    EXPECT_NEAR (analyser.getLowCutHz(), 20.0, 1e-9);
    EXPECT_EQ (analyser.getPhase(), 1);
}

TEST_F (AnalyserFixture, PhaseAndDoneAfterLockingAndSettling)
{
    prepare (48000.0);
    EXPECT_EQ (words.analyserPhase.load(), 0);
    run (toneBand6, 0.5, 4, 1);
    EXPECT_EQ (words.analyserPhase.load(), 2);

    run (toneBand6, 0.5, 36, 1);
    ASSERT_TRUE (analyser.isLocked());
    EXPECT_TRUE (analyser.isDone());
    // Flag 1 marks the lock and flag 4 marks done; they are set together after 40 loud periods.
    EXPECT_EQ (words.analyserFlags.load(), 1 | 4);

    // a new preparation restarts the search but never lowers the phase
    analyser.prepare (48000.0);
    EXPECT_FALSE (analyser.isLocked());
    EXPECT_FALSE (analyser.isDone());
    EXPECT_EQ (analyser.getPhase(), 2);
}

//==============================================================================
TEST_F (AnalyserFixture, AirSearchStartPublishesAtOnce)
{
    prepare (48000.0);
    // Both words are set beforehand so the test can show that starting the search resets them.
    words.autoAirClass = 9;
    words.autoAirDeviationDb = 7.0f;
    analyser.startAirAnalysis (30000.0, 1.5, 2.0, words);

    EXPECT_TRUE (words.autoAirReady.load());
    // The search starts at 20000 Hz with slope 1.0 rather than taking the 30000 and 2.0 it was
    // given, while the 1.5 dB gain passes through.
    EXPECT_EQ (words.autoAirHz.load(), 20000.0f);
    EXPECT_EQ (words.autoAirDb.load(), 1.5f);
    EXPECT_EQ (words.autoAirSlope.load(), 1.0f);
    EXPECT_EQ (words.autoAirAltHz.load(), 20000.0f); // the user's boost is the default proposal
    EXPECT_EQ (words.autoAirAltDb.load(), 1.5f);
    EXPECT_EQ (words.autoAirDeviationDb.load(), 0.0f);
    EXPECT_EQ (words.autoAirClass.load(), -1);

    analyser.stopAirAnalysis (words);
    EXPECT_FALSE (words.autoAirReady.load());
    EXPECT_FALSE (analyser.isAirActive());
}

TEST_F (AnalyserFixture, DullMaterialGetsAnAirBoostOnceMeasured)
{
    prepare (48000.0);
    analyser.startAirAnalysis (12000.0, 0.0, 0.0, words);

    // a 2 kHz tone: nothing above 7 kHz
    run (2000.0, 0.5, 7, -1);
    // Seven periods in, no proposal has been made yet.
    EXPECT_EQ (analyser.getAirTarget().frequency, 2000.0);
    EXPECT_EQ (analyser.getAirTarget().gainDb, 0.0);

    run (2000.0, 0.5, 1, -1);
    // The eighth period produces the first proposal. With no class, a deviation under -32 dB
    // counts as dull.
    EXPECT_EQ (analyser.getAirTarget().frequency, 8000.0);
    EXPECT_EQ (analyser.getAirTarget().gainDb, 3.0);
    EXPECT_LT (words.autoAirDeviationDb.load(), -32.0f);
    EXPECT_EQ (words.autoAirAltDb.load(), 0.0f); // not finished yet

    run (2000.0, 0.5, 40, -1);
    EXPECT_TRUE (analyser.isAirFinished());
    // Forty-eight periods were fed, yet the measurement count stops at 36, and the alternative
    // proposal is only published once the search is finished.
    EXPECT_EQ (analyser.getAirMeasurementCount(), 36);
    EXPECT_EQ (words.autoAirAltHz.load(), 8000.0f);
    EXPECT_EQ (words.autoAirAltDb.load(), 3.0f);
    ASSERT_TRUE (analyser.isDone());
    EXPECT_NEAR (words.autoAirHz.load(), 8000.0f, 1.0f);
    EXPECT_NEAR (words.autoAirDb.load(), 3.0f, 0.05f);
}

TEST_F (AnalyserFixture, BelowThirtyTwoKilohertzTheAirSearchOnlyMeasures)
{
    prepare (30000.0);
    analyser.startAirAnalysis (12000.0, 0.0, 0.0, words);
    run (2000.0, 0.5, 20, -1);

    // At 30 kHz each period is still measured, but, as with decideAirBand below 32 kHz, no boost
    // is proposed.
    EXPECT_EQ (analyser.getAirMeasurementCount(), 20);
    EXPECT_LT (words.autoAirDeviationDb.load(), -32.0f);
    EXPECT_EQ (analyser.getAirTarget().frequency, 2000.0);
    EXPECT_EQ (analyser.getAirTarget().gainDb, 0.0);
}

TEST_F (AnalyserFixture, ClassesWithoutAnAirDecisionKeepTheDefaults)
{
    prepare (48000.0);
    analyser.startAirAnalysis (12000.0, 0.0, 0.0, words);
    // Class 7 has no air decision, so the gain stays at 0 dB even though the class is published.
    run (2000.0, 0.5, 12, 7);
    EXPECT_EQ (words.autoAirClass.load(), 7);
    EXPECT_EQ (analyser.getAirTarget().gainDb, 0.0);
}
} // namespace
