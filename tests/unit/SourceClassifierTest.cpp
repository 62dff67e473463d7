/*
 * Tests the source classifier at every layer. It covers the sizes prepare picks for several sample
 * rates, PitchDetector estimates on sine tones, lag selection by pickPitchLag on hand-built
 * correlation arrays, the rule order of classifySourceFeatures, the streak logic of
 * SourceClassDecision, and end-to-end feeds through SourceClassifier. Rule and decision tests
 * start from fixed inputs so each case isolates one branch. The feed tests check that a stable
 * class appears only after whole classification periods, and that silence and reset leave the
 * decision as expected.
 */
#include "plugin/SourceClassifier.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cmath>
#include <vector>
#include "support/TestHelpers.h"

using namespace vorna;

namespace
{
using vorna::test::twoPi;

std::vector<float> sine (double hz, double amplitude, double sampleRate, double seconds)
{
    // The length truncates: half a second at 44.1 kHz gives 22050 samples.
    std::vector<float> s ((size_t) (seconds * sampleRate));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = (float) (amplitude * std::sin (twoPi * hz * (double) i / sampleRate));
    return s;
}

// One row of expected sizes for a sample rate; minLag and maxLag count decimated samples.
struct ConfigCase
{
    double sampleRate;
    int period, decimation;
    double decimatedRate;
    int window, minLag, maxLag;
};

class PitchConfigTest : public testing::TestWithParam<ConfigCase> {};

TEST_P (PitchConfigTest, SizesFollowTheSampleRate)
{
    const auto& c = GetParam();
    SourceClassifier classifier;
    classifier.prepare (c.sampleRate);

    EXPECT_EQ (classifier.getPeriod(), c.period);
    const auto& p = classifier.getPitchConfig();
    EXPECT_EQ (p.decimationFactor, c.decimation);
    EXPECT_DOUBLE_EQ (p.decimatedRate, c.decimatedRate);
    EXPECT_EQ (p.window, c.window);
    EXPECT_EQ (p.minLag, c.minLag);
    EXPECT_EQ (p.maxLag, c.maxLag);
}

// In every row the decimated rate is the sample rate over the decimation factor (44100 / 6 =
// 7350). The period is a quarter of the sample rate, truncated to 5512 for 22050. Rates sharing a
// decimated rate share window and lags.
INSTANTIATE_TEST_SUITE_P (Rates, PitchConfigTest,
                          testing::Values (ConfigCase { 48000.0, 12000, 6, 8000.0, 320, 20, 134 },
                                           ConfigCase { 44100.0, 11025, 6, 7350.0, 294, 18, 123 },
                                           ConfigCase { 96000.0, 24000, 12, 8000.0, 320, 20, 134 },
                                           ConfigCase { 22050.0, 5512, 3, 7350.0, 294, 18, 123 },
                                           // 0.5 rounds away from zero to 1
                                           ConfigCase { 4000.0, 1000, 1, 4000.0, 160, 10, 67 }));

// Without prepare the sizes equal the 48 kHz row, and -1 marks that no class is stable yet.
TEST (SourceClassifier, ConstructedWithTheDesignsFor48kHz)
{
    SourceClassifier classifier;
    EXPECT_EQ (classifier.getPeriod(), 12000);
    EXPECT_EQ (classifier.getPitchConfig().decimationFactor, 6);
    EXPECT_EQ (classifier.getPitchConfig().window, 320);
    EXPECT_EQ (classifier.getStableClass(), -1);
    // The pitch buffers are only sized by prepare(): no estimate before it.
    EXPECT_EQ (classifier.estimatePitch(), 0.0);
}

//==============================================================================
class PitchToneTest : public testing::TestWithParam<double> {};

TEST_P (PitchToneTest, Reads220HzWithinOnePercent)
{
    const double fs = GetParam();
    PitchDetector detector;
    detector.prepare (fs);

    for (float x : sine (220.0, 0.5, fs, 0.5))
        detector.push (x);

    // 2.2 Hz is one percent of 220 Hz.
    EXPECT_NEAR (detector.estimate(), 220.0, 2.2);
}

TEST_P (PitchToneTest, ClassifierCountsA220HzToneAsHighPitched)
{
    const double fs = GetParam();
    SourceClassifier classifier;
    classifier.prepare (fs);

    const auto tone = sine (220.0, 0.5, fs, 3.0);
    // Passing the same buffer as both channels makes the input mono.
    classifier.feed (tone.data(), tone.data(), (int) tone.size());

    EXPECT_NEAR (classifier.getLastPitchHz(), 220.0, 2.2);
    EXPECT_GT (classifier.getFeatures().voiced, 0.8);
    EXPECT_GT (classifier.getFeatures().highPitch, 0.9);
    // Three seconds hold exactly twelve periods at both rates (144000 / 12000 and 132300 / 11025),
    // so every period must count as pitched.
    EXPECT_EQ (classifier.getFeatures().pitchedCount, 12);
}

INSTANTIATE_TEST_SUITE_P (Rates, PitchToneTest, testing::Values (48000.0, 44100.0));

TEST (PitchDetector, ToneLongerThanTheLongestLagIsRejected)
{
    // At 44.1 kHz the lags end at 123 decimated samples; a 56.5 Hz period is 130.
    PitchDetector detector;
    detector.prepare (44100.0);
    // 7350 / 130 is about 56.5 Hz. Its period is 130 decimated samples, seven past the 123
    // maximum, so no lag can match it.
    for (float x : sine (7350.0 / 130.0, 0.5, 44100.0, 0.5))
        detector.push (x);
    EXPECT_EQ (detector.estimate(), 0.0);
}

TEST (PitchDetector, SilenceHasNoPitch)
{
    PitchDetector detector;
    detector.prepare (48000.0);
    for (int i = 0; i < 24000; ++i)
        detector.push (0.0);
    // Zero is the no-pitch result, the same value a rejected lag gives.
    EXPECT_EQ (detector.estimate(), 0.0);
}

//==============================================================================
struct LagCase
{
    const char* name;
    std::vector<std::pair<int, double>> peaks; // lag -> correlation, everything else 0.1
    double expected;
};

class PitchLagTest : public testing::TestWithParam<LagCase> {};

TEST_P (PitchLagTest, PicksOrRejects)
{
    const auto& c = GetParam();
    // The 48 kHz lag range. The array has maxLag + 1 entries so index maxLag is addressable.
    constexpr int minLag = 20, maxLag = 134;
    std::vector<double> corr (maxLag + 1, 0.1);
    for (auto [k, v] : c.peaks)
        corr[(size_t) k] = v;

    // The 1e-9 tolerance means the parabolic refinement must come out exact.
    EXPECT_NEAR (pickPitchLag (corr.data(), minLag, maxLag), c.expected, 1e-9) << c.name;
}

// An expected 0.0 means rejection. A peak at either end of the lag range, or a lone peak of 0.69,
// gives no pitch; otherwise the result is a possibly fractional lag.
INSTANTIATE_TEST_SUITE_P (
    Table, PitchLagTest,
    testing::Values (
        LagCase { "peak at the minimum lag", { { 20, 0.95 }, { 21, 0.8 } }, 0.0 },
        LagCase { "peak at the maximum lag", { { 133, 0.8 }, { 134, 0.95 } }, 0.0 },
        LagCase { "weak peak", { { 50, 0.69 } }, 0.0 },
        // symmetric neighbours: no parabolic shift
        LagCase { "clean peak", { { 49, 0.5 }, { 50, 0.9 }, { 51, 0.5 } }, 50.0 },
        // q = 0.6 - 1.8 + 0.4 = -0.8; shift 0.5 * 0.2 / -0.8
        LagCase { "refined peak", { { 49, 0.6 }, { 50, 0.9 }, { 51, 0.4 } }, 49.875 },
        // the doubled period correlates best, the true one within 90 % wins
        LagCase { "prefers the shorter period", { { 40, 0.92 }, { 80, 1.0 } }, 40.0 },
        LagCase { "ignores a shorter peak under 90 %", { { 40, 0.85 }, { 80, 1.0 } }, 80.0 },
        LagCase { "first of equal peaks", { { 60, 0.9 }, { 90, 0.9 } }, 60.0 }));

//==============================================================================
ClassifierFeatures neutralFeatures()
{
    // Matches no rule: falls through to "keep".
    ClassifierFeatures f;
    // low, mid and high here sum to 1.0.
    f.width = 0.02;
    f.low = 0.3;
    f.mid = 0.4;
    f.high = 0.3;
    f.sub = 0.05;
    f.air = 0.005;
    f.presence = 0.3;
    f.sideHigh = 0.02;
    f.sideLow = 0.1;
    f.voiced = 0.3;
    f.highPitch = 0.5;
    f.flux = 0.15;
    f.crest = 3.0;
    f.pitchedCount = 0;
    return f;
}

// edit changes only the fields a case is about. The captureless lambdas in the table convert to
// this function pointer.
struct RuleCase
{
    const char* name;
    void (*edit) (ClassifierFeatures&);
    int expected;
};

class SourceRuleTest : public testing::TestWithParam<RuleCase> {};

TEST_P (SourceRuleTest, FirstMatchingRuleDecides)
{
    // Each case edits a fresh copy of the neutral features, so no edit leaks into another case.
    auto f = neutralFeatures();
    GetParam().edit (f);
    EXPECT_EQ (classifySourceFeatures (f), GetParam().expected) << GetParam().name;
}

// keepSourceClass is the no-match result; SourceClassDecision treats it as no new class.
constexpr int keep = keepSourceClass;

INSTANTIATE_TEST_SUITE_P (
    Table, SourceRuleTest,
    testing::Values (
        RuleCase { "neutral", [] (ClassifierFeatures&) {}, keep },
        RuleCase { "wide full-range, dynamic",
                   [] (ClassifierFeatures& f) { f.sideHigh = 0.1; f.air = 0.001; }, 0 },
        RuleCase { "full-range but static falls through to the steady mid",
                   [] (ClassifierFeatures& f) { f.sideHigh = 0.1; f.air = 0.001; f.crest = 1.5; f.flux = 0.1; }, 11 },
        RuleCase { "full-range with sideLow 0.65 falls through to keep",
                   [] (ClassifierFeatures& f) { f.sideHigh = 0.1; f.air = 0.001; f.sideLow = 0.65; }, keep },
        RuleCase { "low-dominant, dark",
                   [] (ClassifierFeatures& f) { f.low = 0.6; f.high = 0.02; f.air = 0.0002; }, 5 },
        RuleCase { "very low-dominant even when wide below",
                   [] (ClassifierFeatures& f) { f.low = 0.75; f.high = 0.02; f.air = 0.0002; f.sideLow = 0.8; }, 5 },
        RuleCase { "dark but wide below falls to the low-mid rule",
                   [] (ClassifierFeatures& f) { f.low = 0.6; f.high = 0.02; f.air = 0.0002; f.sideLow = 0.8; }, 6 },
        RuleCase { "near-mono pitched, low",
                   [] (ClassifierFeatures& f) { f.mid = 0.6; f.low = 0.2; f.high = 0.2; }, 1 },
        RuleCase { "near-mono pitched, high",
                   [] (ClassifierFeatures& f) { f.mid = 0.6; f.low = 0.2; f.high = 0.2; f.highPitch = 0.8; f.pitchedCount = 2; }, 12 },
        RuleCase { "high pitch needs two pitched periods",
                   [] (ClassifierFeatures& f) { f.mid = 0.6; f.low = 0.2; f.high = 0.2; f.highPitch = 0.8; f.pitchedCount = 1; }, 1 },
        RuleCase { "wide, peaky presence",
                   [] (ClassifierFeatures& f)
                   {
                       // The bands again total 1.0 (0.1 + 0.55 + 0.35), with crest 5.0 and flux
                       // 0.3 added on top.
                       f.width = 0.4; f.low = 0.1; f.sub = 0.01; f.mid = 0.55; f.high = 0.35;
                       f.presence = 0.5; f.crest = 5.0; f.flux = 0.3;
                   }, 13 },
        RuleCase { "unpitched, bright, no low end",
                   [] (ClassifierFeatures& f) { f.voiced = 0.1; f.high = 0.6; f.low = 0.05; f.mid = 0.35; }, 9 },
        RuleCase { "bright but voiced skips the unpitched rules",
                   [] (ClassifierFeatures& f) { f.high = 0.6; f.low = 0.05; f.mid = 0.35; }, keep },
        RuleCase { "unpitched, moving, low-heavy",
                   [] (ClassifierFeatures& f) { f.voiced = 0.1; f.flux = 0.35; f.low = 0.5; f.mid = 0.3; f.high = 0.2; }, 7 },
        RuleCase { "unpitched, moving, mid and high",
                   [] (ClassifierFeatures& f) { f.voiced = 0.1; f.flux = 0.35; }, 8 },
        RuleCase { "unpitched, moving, broadband",
                   [] (ClassifierFeatures& f) { f.voiced = 0.1; f.flux = 0.29; f.low = 0.5; f.mid = 0.3; f.high = 0.2; }, 10 },
        RuleCase { "steady sustained mid",
                   [] (ClassifierFeatures& f) { f.crest = 2.5; f.flux = 0.1; f.air = 0.001; }, 11 },
        RuleCase { "dark low-mid",
                   [] (ClassifierFeatures& f) { f.low = 0.5; f.mid = 0.45; f.high = 0.05; f.sub = 0.1; }, 6 },
        RuleCase { "wide and steady",
                   [] (ClassifierFeatures& f) { f.width = 0.6; f.sideLow = 0.7; }, 3 },
        RuleCase { "pitched wide mid",
                   [] (ClassifierFeatures& f)
                   { f.voiced = 0.6; f.width = 0.3; f.mid = 0.65; f.low = 0.1; f.sub = 0.02; f.high = 0.25; }, 11 },
        RuleCase { "moving, without air", [] (ClassifierFeatures& f) { f.flux = 0.25; f.air = 0.0005; }, 2 },
        RuleCase { "moving with little sub-bass", [] (ClassifierFeatures& f) { f.flux = 0.25; f.sub = 0.04; }, 6 },
        RuleCase { "moving otherwise keeps", [] (ClassifierFeatures& f) { f.flux = 0.25; }, keep },
        RuleCase { "airy, light low end", [] (ClassifierFeatures& f) { f.air = 0.01; f.low = 0.25; }, 4 },
        RuleCase { "wide with low 0.3 and few highs",
                   [] (ClassifierFeatures& f) { f.width = 0.6; f.high = 0.15; }, 3 },
        RuleCase { "slightly wide with few highs", [] (ClassifierFeatures& f) { f.width = 0.1; f.high = 0.15; }, 3 },
        RuleCase { "slightly wide but bright keeps", [] (ClassifierFeatures& f) { f.width = 0.1; }, keep }));

//==============================================================================
TEST (SourceClassDecision, BecomesStableOnTheSeventhEqualResult)
{
    // raw follows every input at once, while stable changes only after seven equal results in a
    // row.
    SourceClassDecision d;
    for (int period = 1; period <= 6; ++period)
    {
        d.apply (4);
        EXPECT_EQ (d.stable, -1) << period;
        EXPECT_EQ (d.raw, 4);
    }
    d.apply (4);
    EXPECT_EQ (d.stable, 4);
}

TEST (SourceClassDecision, AlternatingCandidateNeverBecomesStable)
{
    SourceClassDecision d;
    for (int period = 0; period < 100; ++period)
    {
        // Each result differs from the previous one, so the streak is back at 0 after every
        // period.
        d.apply (period % 2 == 0 ? 4 : 6);
        EXPECT_EQ (d.streak, 0);
        EXPECT_EQ (d.stable, -1);
    }
}

TEST (SourceClassDecision, KeepHoldsTheStableClassAndReportsNoRawClass)
{
    SourceClassDecision d;
    for (int i = 0; i < 7; ++i)
        d.apply (3);
    ASSERT_EQ (d.stable, 3);

    for (int i = 0; i < 10; ++i)
    {
        // keep reports raw as -1 and leaves stable untouched, however often it repeats.
        d.apply (keepSourceClass);
        EXPECT_EQ (d.raw, -1);
        EXPECT_EQ (d.stable, 3);
    }

    // A new class must again repeat six more times; keep in between restarts it.
    for (int i = 0; i < 6; ++i)
        d.apply (8);
    EXPECT_EQ (d.stable, 3);
    d.apply (keepSourceClass);
    d.apply (8);
    EXPECT_EQ (d.stable, 3);
    // Streak 0 on the first 8 after keep shows the count starts over rather than resuming from the
    // six earlier 8s.
    EXPECT_EQ (d.streak, 0);
}

//==============================================================================
TEST (SourceClassifier, SilenceFreezesTheDecisionAndResetClearsIt)
{
    SourceClassifier classifier;
    classifier.prepare (48000.0);

    // Four seconds are sixteen 12000-sample periods, more than the seven a stable class needs.
    const auto tone = sine (220.0, 0.5, 48000.0, 4.0);
    classifier.feed (tone.data(), tone.data(), (int) tone.size());
    const auto before = classifier.getDecision();
    ASSERT_NE (before.stable, -1);

    // Five seconds of silence, twenty periods at 48 kHz.
    const std::vector<float> silence (48000 * 5, 0.0f);
    classifier.feed (silence.data(), silence.data(), (int) silence.size());

    // Silence yields no raw class. The decision keeps its candidate and streak rather than
    // counting toward a change.
    EXPECT_EQ (classifier.getRawClass(), -1);
    EXPECT_EQ (classifier.getStableClass(), before.stable);
    EXPECT_EQ (classifier.getDecision().candidate, before.candidate);
    EXPECT_EQ (classifier.getDecision().streak, before.streak);

    classifier.reset();
    EXPECT_EQ (classifier.getStableClass(), -1);
    EXPECT_EQ (classifier.getDecision().candidate, -1);
    // reset restores highPitch 0.5 and crest 3.0, the same values neutralFeatures uses.
    EXPECT_DOUBLE_EQ (classifier.getFeatures().highPitch, 0.5);
    EXPECT_DOUBLE_EQ (classifier.getFeatures().crest, 3.0);
}

TEST (SourceClassifier, FirstStableClassNeedsSevenPeriods)
{
    SourceClassifier classifier;
    classifier.prepare (48000.0);
    const auto tone = sine (220.0, 0.5, 48000.0, 10.0);

    // Each classification period is 12000 samples; the earliest stable class is at the 7th.
    int firstStablePeriod = -1;
    // The tone holds exactly 40 periods (480000 samples), so the loop never reads past its end.
    for (int period = 1; period <= 40 && firstStablePeriod < 0; ++period)
    {
        classifier.feed (tone.data() + (period - 1) * 12000, tone.data() + (period - 1) * 12000, 12000);
        if (classifier.getStableClass() != -1)
            firstStablePeriod = period;
    }
    // Fewer than seven periods can never give a stable class; a later first period is allowed.
    EXPECT_GE (firstStablePeriod, 7);
}

TEST (SourceClassifier, WideDynamicFullRangeMaterialIsClassZero)
{
    // Sub-bass, side content above 180 Hz, air and a pulsing level.
    constexpr double fs = 48000.0;
    SourceClassifier classifier;
    classifier.prepare (fs);

    juce::Random random (7);
    std::vector<float> left (48000 * 6), right (left.size());
    for (size_t i = 0; i < left.size(); ++i)
    {
        const double t = (double) i / fs;
        // Full level for the first 0.1 s of every 0.5 s and a quarter otherwise, so the level
        // pulses.
        const double pulse = std::fmod (t, 0.5) < 0.1 ? 1.0 : 0.25;
        const double bass = 0.25 * std::sin (twoPi * 45.0 * t);
        const double noise = 0.3 * (random.nextDouble() * 2.0 - 1.0);
        const double sideTone = 0.15 * std::sin (twoPi * 900.0 * t);
        // The 900 Hz tone is subtracted on the left and added on the right, so it appears only in
        // the side signal. The noise, louder on the left, adds further side content.
        left[i] = (float) (pulse * (bass + noise - sideTone));
        right[i] = (float) (pulse * (bass + noise * 0.3 + sideTone));
    }
    // Six seconds at 48 kHz are 24 classification periods.
    classifier.feed (left.data(), right.data(), (int) left.size());

    EXPECT_EQ (classifier.getStableClass(), 0);
}
} // namespace
