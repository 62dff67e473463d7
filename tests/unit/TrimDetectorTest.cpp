/*
 * Checks how TrimDetector turns over-level peaks into a negative dB offset: a pair of overs close
 * together lowers the offset, and a lone over or an over during settling does not. It also checks
 * what prepare, clear and rearm each reset. The TrimDetectorSettled fixture prepares the detector
 * at fs and feeds quiet samples until settling has ended. Its overs helper then places peaks an
 * exact number of samples apart, so the window rules can be driven one sample at a time. Expected
 * offsets come from correction, which takes the largest peak of the pair.
 */
#include "plugin/TrimDetector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>
#include "support/TestHelpers.h"

using namespace vorna;

namespace
{
using vorna::test::fs;

/** A detector prepared at 48 kHz that has been fed 0.6 s of a quiet signal, so its settling
    period is over. */
struct TrimDetectorSettled : public ::testing::Test
{
    // OverRules also calls SetUp by hand before each case, so this routine has to leave a freshly
    // prepared, settled detector every time it runs.
    void SetUp() override
    {
        detector.prepare (fs);
        // At 48 kHz this is 28800 quiet samples, which is enough to end settling, as the assertion
        // below checks.
        feed (0.1f, (int) (0.6 * fs));
        ASSERT_FALSE (detector.isSettling());
    }

    // The second channel gets minus half the level, so with level 0.1 neither channel comes near
    // an over.
    void feed (float level, int count)
    {
        for (int i = 0; i < count; ++i)
            detector.process (level, -level * 0.5f);
    }

    /** Over peaks at the given sample distances (after the first), with quiet signal between. */
    void overs (const std::vector<float>& peaks, int spacing)
    {
        for (size_t k = 0; k < peaks.size(); ++k)
        {
            // Feeding spacing - 1 quiet samples and then the peak sample puts consecutive peaks
            // exactly spacing samples apart; threeMs at 48 kHz is 144.
            if (k > 0)
                feed (0.1f, spacing - 1);
            detector.process (0.2f, peaks[k]); // the larger channel counts
        }
    }

    // Gives the expected offset for a peak as 20·log10 of the constant over that peak;
    // correction(1.1) is about -1.8288 dB, the value the first test also pins.
    static double correction (double peak) { return 20.0 * std::log10 (0.8912509381337456 / peak); }

    TrimDetector detector;
};

// The two spacings fall on either side of the 5 ms window: at 48 kHz they are 144 and 288 samples.
const int threeMs = (int) (0.003 * fs);
const int sixMs = (int) (0.006 * fs);
} // namespace

TEST_F (TrimDetectorSettled, TwoOversWithinFiveMillisecondsLowerTheOffset)
{
    overs ({ 1.1f, 1.1f }, threeMs);
    EXPECT_NEAR (detector.getOffsetDb(), correction (1.1f), 1e-6);
    EXPECT_NEAR (detector.getOffsetDb(), -1.8288, 1e-3);
    EXPECT_TRUE (detector.hasOffsetChanged());
}

TEST_F (TrimDetectorSettled, OverRules)
{
    struct Case
    {
        const char* name;
        std::vector<float> peaks;
        int spacing;
        double trimDb;
        double expectedOffset;
    };
    // With 6 dB of trim, 0.6 becomes about 1.197 and so counts as an over. With -1 dB of trim, 1.1
    // becomes about 0.980, which is under 0.999. A third over that follows a finished pair only
    // opens a new window, so the offset stays at correction(1.1).
    const std::vector<Case> cases {
        { "single over", { 1.1f }, threeMs, 0.0, 0.0 },
        { "two overs 6 ms apart", { 1.1f, 1.1f }, sixMs, 0.0, 0.0 },
        { "just below 0.999 is no over", { 0.9989f, 0.9989f }, threeMs, 0.0, 0.0 },
        { "worst of the pair counts", { 1.1f, 1.5f }, threeMs, 0.0, correction (1.5f) },
        { "trim gain pushes into over", { 0.6f, 0.6f }, threeMs, 6.0, correction (0.6f * std::pow (10.0, 0.3)) },
        { "trim gain keeps below over", { 1.1f, 1.1f }, threeMs, -1.0, 0.0 },
        { "an over after a pair opens a new window", { 1.1f, 1.1f, 3.0f }, threeMs, 0.0, correction (1.1f) },
    };

    for (const auto& c : cases)
    {
        // Re-preparing here clears the offset and trim gain left by the previous case.
        SetUp();
        detector.setTrimGainDb (c.trimDb);
        overs (c.peaks, c.spacing);
        EXPECT_NEAR (detector.getOffsetDb(), c.expectedOffset, 1e-4) << c.name;
    }
}

TEST_F (TrimDetectorSettled, OffsetAppliesToLaterOversAndStopsAtMinusForty)
{
    overs ({ 1.1f, 1.1f }, threeMs);
    const double first = detector.getOffsetDb();

    // With the offset in place the same peaks no longer clip.
    feed (0.1f, sixMs);
    // The lowered offset brings the 1.1 peaks under the over level, so this pair must leave the
    // offset unchanged.
    overs ({ 1.1f, 1.1f }, threeMs);
    EXPECT_DOUBLE_EQ (detector.getOffsetDb(), first);

    // Each round of huge peaks asks for a far deeper cut, and the offset must then hold at -40 dB.
    for (int k = 0; k < 10; ++k)
    {
        feed (0.1f, sixMs);
        overs ({ 1000.0f, 1000.0f }, threeMs);
    }
    EXPECT_DOUBLE_EQ (detector.getOffsetDb(), -40.0);
}

TEST_F (TrimDetectorSettled, SilenceReArmsSettling)
{
    // A quarter second of zeros followed by one non-zero sample sends the detector back into
    // settling, so the following pair is ignored.
    feed (0.0f, (int) (0.25 * fs));
    detector.process (0.1f, 0.1f);
    EXPECT_TRUE (detector.isSettling());
    overs ({ 1.1f, 1.1f }, threeMs);
    EXPECT_EQ (detector.getOffsetDb(), 0.0);

    // A short pause does not.
    feed (0.1f, (int) (0.5 * fs));
    feed (0.0f, (int) (0.1 * fs));
    overs ({ 1.1f, 1.1f }, threeMs);
    EXPECT_NEAR (detector.getOffsetDb(), correction (1.1f), 1e-6);
}

TEST_F (TrimDetectorSettled, RearmKeepsTheOffsetAndForgetsTheWindow)
{
    overs ({ 1.1f, 1.1f }, threeMs);
    const double offset = detector.getOffsetDb();

    // This lone over is pending when rearm runs; rearm must drop it, so the over after settling
    // starts a new window instead of completing a pair.
    detector.process (0.0f, 1.5f); // a first over opens a window
    detector.rearm();
    EXPECT_TRUE (detector.isSettling());
    feed (0.1f, (int) (0.5 * fs));
    detector.process (0.0f, 1.5f); // alone again after settling
    EXPECT_DOUBLE_EQ (detector.getOffsetDb(), offset);
}

TEST_F (TrimDetectorSettled, ClearForgetsTheOffsetAndTheOpenWindow)
{
    overs ({ 1.1f, 1.1f }, threeMs);
    ASSERT_LT (detector.getOffsetDb(), 0.0);

    detector.process (0.0f, 1.5f);
    // Clear resets the offset, the changed flag and the pending over, but unlike rearm it leaves
    // settling off.
    detector.clear();
    EXPECT_EQ (detector.getOffsetDb(), 0.0);
    EXPECT_FALSE (detector.hasOffsetChanged());

    detector.process (0.0f, 1.5f); // would have been the second hit without the clear
    EXPECT_EQ (detector.getOffsetDb(), 0.0);
    EXPECT_FALSE (detector.isSettling()); // a clear does not pause detection
}

TEST (TrimDetector, OversDuringSettlingAreIgnored)
{
    TrimDetector detector;
    detector.prepare (fs);
    // This shows settling lasts longer than 0.4 s; the fixture's 0.6 s shows it ends before 0.6 s.
    for (int i = 0; i < (int) (0.4 * fs); ++i)
        detector.process (1.5f, 1.5f);
    EXPECT_EQ (detector.getOffsetDb(), 0.0);
    EXPECT_TRUE (detector.isSettling());
}

TEST (TrimDetector, PrepareStartsFromZeroOffset)
{
    TrimDetector detector;
    detector.prepare (fs);
    for (int i = 0; i < (int) (0.6 * fs); ++i)
        detector.process (1.5f, 1.5f);
    ASSERT_LT (detector.getOffsetDb(), 0.0);

    // Preparing again, even at another rate, must zero the offset and restart settling.
    detector.prepare (96000.0);
    EXPECT_EQ (detector.getOffsetDb(), 0.0);
    EXPECT_TRUE (detector.isSettling());
}
