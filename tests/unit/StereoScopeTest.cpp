/*
 * Runs stereo test signals through StereoScope and checks what it writes into MeterWords: a
 * decaying level and a held level for each angle bin, plus the antiphase amount and the mid level.
 * Each block follows the same order of calls: beginBlock, then one process call per sample, then
 * finishBlock with the block's sample count. A silent or empty bin reads -120 dB. The mono,
 * inverted and one-sided cases pin down where energy lands across the bins.
 */
#include "plugin/StereoScope.h"

#include <gtest/gtest.h>

#include <cmath>
#include "support/TestHelpers.h"

using namespace vorna;

namespace
{
using vorna::test::fs;
using vorna::test::twoPi;

/** Runs blocks of 512 samples of (left, right) = f(i) through the scope. */
template <typename Pair>
void run (StereoScope& scope, MeterWords& words, double seconds, Pair pair)
{
    // Total sample count for the run. It is split into 512-sample blocks, and the last block
    // carries the remainder, so 1000 samples become blocks of 512 and 488.
    const int total = (int) (seconds * fs);
    for (int start = 0; start < total; start += 512)
    {
        const int n = std::min (512, total - start);
        scope.beginBlock();
        for (int i = 0; i < n; ++i)
        {
            // The sample index counts from the start of the run, not the block, so the sine stays
            // continuous across block boundaries.
            const auto [l, r] = pair (start + i);
            scope.process (l, r);
        }
        // The true count n is passed so that a short final block is not treated as a full 512
        // samples.
        scope.finishBlock (n, words);
    }
}

// A 440 Hz sine with a peak of 0.5 unless another amplitude is given.
float sine (int i, double amplitude = 0.5) { return (float) (amplitude * std::sin (twoPi * 440.0 * i / fs)); }

// Returns the bin with the highest held level. Because the comparison is strict, a tie goes to the
// lower bin index.
int loudestHeldBin (const MeterWords& words)
{
    int best = 0;
    for (int j = 1; j < numScopeBins; ++j)
        if (words.scopeHoldDb[(size_t) j] > words.scopeHoldDb[(size_t) best])
            best = j;
    return best;
}
} // namespace

TEST (StereoScope, AngleBinsRunFromLeftEdgeThroughCentreToRightEdge)
{
    struct Case { double angle; int bin; };
    for (auto c : { Case { -1.0, 0 }, Case { -0.5, 23 }, Case { 0.0, 45 }, Case { 0.5, 68 }, Case { 1.0, 90 },
                    Case { -3.0, 0 }, Case { 2.0, 90 } })
        EXPECT_EQ (StereoScope::angleToBin (c.angle), c.bin) << c.angle;
}

// Before prepare, the window is 240 samples. At 44100 Hz, 5 ms is 220.5 samples and reads 220. At
// 1000 Hz, 5 ms is only 5 samples, so the 16-sample floor applies.
TEST (StereoScope, WindowIsFiveMillisecondsButAtLeastSixteenSamples)
{
    StereoScope scope;
    EXPECT_EQ (scope.getWindowLength(), 240);
    scope.prepare (44100.0);
    EXPECT_EQ (scope.getWindowLength(), 220);
    scope.prepare (1000.0);
    EXPECT_EQ (scope.getWindowLength(), 16);
}

// With L equal to R, every window sits at angle 0, so only bin 45 may rise above the -120 dB
// floor.
TEST (StereoScope, MonoFillsOnlyTheCentreBinAndShowsNoAntiphase)
{
    StereoScope scope;
    MeterWords words;
    scope.prepare (fs);
    run (scope, words, 1.0, [] (int i) { return std::pair (sine (i), sine (i)); });

    for (int j = 0; j < numScopeBins; ++j)
    {
        if (j == 45)
            continue;
        EXPECT_FLOAT_EQ (words.scopeHoldDb[(size_t) j].load(), -120.0f) << j;
        EXPECT_FLOAT_EQ (words.scopeDb[(size_t) j].load(), -120.0f) << j;
    }
    // The window's largest L² + R² of a 0.5 sine in both channels is 0.5.
    EXPECT_NEAR (words.scopeHoldDb[45].load(), 10.0 * std::log10 (0.5), 0.05);
    // The decaying bin gets a looser tolerance than the held one.
    EXPECT_NEAR (words.scopeDb[45].load(), 10.0 * std::log10 (0.5), 0.1);
    EXPECT_EQ (words.antiphaseAmount.load(), 0.0f);
    EXPECT_NEAR (words.midLevelDb.load(), 10.0 * std::log10 (0.125), 0.1); // mean of (0.5 sin)²
}

// With R equal to -L the signal is pure side. It peaks at both edges with the same L² + R² as the
// mono case, and nothing lands in the centre.
TEST (StereoScope, InvertedPolarityGoesToTheEdgesAndReadsAsAntiphase)
{
    StereoScope scope;
    MeterWords words;
    scope.prepare (fs);
    run (scope, words, 2.0, [] (int i) { return std::pair (sine (i), -sine (i)); });

    const float edge = words.scopeHoldDb[0].load();
    EXPECT_NEAR (edge, 10.0 * std::log10 (0.5), 0.05);
    EXPECT_FLOAT_EQ (words.scopeHoldDb[90].load(), edge);
    EXPECT_FLOAT_EQ (words.scopeHoldDb[45].load(), -120.0f); // no mid at all
    // Moving from edge bin 0 towards the centre, each bin holds strictly less than the one before
    // it.
    for (int j = 1; j <= 44; ++j)
        EXPECT_LT (words.scopeHoldDb[(size_t) j].load(), words.scopeHoldDb[(size_t) j - 1].load()) << j;

    // The antiphase amount reads near 1, and with no mid signal at all the mid level sits on the
    // floor.
    EXPECT_GT (words.antiphaseAmount.load(), 0.99f);
    EXPECT_FLOAT_EQ (words.midLevelDb.load(), -120.0f);
}

TEST (StereoScope, OneSidedSignalLeansToItsSide)
{
    struct Case { bool leftOnly; int bin; };
    // A left-only signal should peak near bin 23 and a right-only one near bin 68, each half way
    // from the centre to its edge.
    for (auto c : { Case { true, 23 }, Case { false, 68 } })
    {
        StereoScope scope;
        MeterWords words;
        scope.prepare (fs);
        run (scope, words, 1.0, [&] (int i) {
            return c.leftOnly ? std::pair (sine (i), 0.0f) : std::pair (0.0f, sine (i));
        });
        // Half way to the edge sits on a bin boundary, so rounding may pick the bin below.
        EXPECT_NEAR (loudestHeldBin (words), c.bin, 1);
        for (int j = 0; j < numScopeBins; ++j)
        {
            // Only bins within 2 of the expected one may hold any energy.
            if (std::abs (j - c.bin) > 2)
            {
                EXPECT_FLOAT_EQ (words.scopeHoldDb[(size_t) j].load(), -120.0f) << j;
            }
        }
        EXPECT_LT (words.antiphaseAmount.load(), 0.01f); // side equals mid: 0 dB is below the 6 dB start
    }
}

TEST (StereoScope, DecayingBinsFallWhileHeldBinsStayUntilReset)
{
    StereoScope scope;
    MeterWords words;
    scope.prepare (fs);
    run (scope, words, 0.5, [] (int i) { return std::pair (sine (i), sine (i)); });
    const float held = words.scopeHoldDb[45].load();
    const float decaying = words.scopeDb[45].load();

    // One silent block of 18 ms lowers the decaying bin by a factor e (4.34 dB).
    const int n = (int) (0.018 * fs);
    scope.beginBlock();
    for (int i = 0; i < n; ++i)
        scope.process (0.0f, 0.0f);
    scope.finishBlock (n, words);
    // 4.3429 dB is 10·log10(e).
    EXPECT_NEAR (words.scopeDb[45].load(), decaying - 4.3429f, 0.01);
    // The held peak is unchanged by the silent block.
    EXPECT_FLOAT_EQ (words.scopeHoldDb[45].load(), held);

    // After reset, one empty finishBlock is enough to publish the floor to every bin, both
    // decaying and held.
    scope.reset();
    scope.beginBlock();
    scope.finishBlock (1, words);
    for (int j = 0; j < numScopeBins; ++j)
    {
        EXPECT_FLOAT_EQ (words.scopeHoldDb[(size_t) j].load(), -120.0f);
        EXPECT_FLOAT_EQ (words.scopeDb[(size_t) j].load(), -120.0f);
    }
}

TEST (StereoScope, QuietTailBelowTheHeldPeakLeavesNoMark)
{
    // Windows more than 30 dB below the recent peak do not paint, so a fade's tail does not
    // smear the display.
    StereoScope scope;
    MeterWords words;
    scope.prepare (fs);
    run (scope, words, 0.2, [] (int i) { return std::pair (sine (i), sine (i)); });
    scope.reset();
    // At an amplitude of 0.005 against the earlier 0.5, the quiet antiphase run is 40 dB down,
    // beyond the 30 dB limit. Since reset has cleared the bins, edge bin 0 can only show what this
    // quiet run paints.
    run (scope, words, 0.005, [] (int i) { return std::pair (sine (i, 0.005), -sine (i, 0.005)); });
    EXPECT_FLOAT_EQ (words.scopeHoldDb[0].load(), -120.0f);
}

// A block with zero samples, on a scope that was never prepared, must still leave every output a
// finite number.
TEST (StereoScope, EmptyBlockKeepsEverythingFinite)
{
    StereoScope scope;
    MeterWords words;
    scope.beginBlock();
    scope.finishBlock (0, words);
    EXPECT_TRUE (std::isfinite (words.antiphaseAmount.load()));
    EXPECT_TRUE (std::isfinite (words.midLevelDb.load()));
    EXPECT_TRUE (std::isfinite (words.scopeDb[45].load()));
}
