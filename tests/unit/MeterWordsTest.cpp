/*
 * Tests the block of atomic meter words and the per-band meter accumulator. MeterWords starts at
 * fixed rest values, and dropMetersToRest resets the live readings while keeping held scope bins,
 * band levels and the stats counter. The decibel helpers floor silence at a finite value.
 * BandMeters gathers samples between beginBlock and publish, then writes an averaged gain and a
 * peak level for each band into a MeterWords.
 */
#include "plugin/BandMeters.h"
#include "plugin/MeterWords.h"

#include <gtest/gtest.h>

using namespace vorna;

TEST (MeterWords, StartAtTheirRestValues)
{
    MeterWords w;
    for (int k = 0; k < numMeterBands; ++k)
    {
        EXPECT_EQ (w.bandGainDb[(size_t) k].load(), 0.0f);
        // Band levels rest at -60 dB, not at the -240 floor that gainToDb gives for silence.
        EXPECT_EQ (w.bandLevelDb[(size_t) k].load(), -60.0f);
        EXPECT_EQ (w.fizzActivity[(size_t) k].load(), 0.0f);
    }
    for (int j = 0; j < numScopeBins; ++j)
    {
        // Scope bins rest at -120, the floor powerToDb gives for zero power.
        EXPECT_EQ (w.scopeHoldDb[(size_t) j].load(), -120.0f);
        EXPECT_EQ (w.scopeDb[(size_t) j].load(), -120.0f);
    }
    EXPECT_EQ (w.inputPeakDb.load(), -60.0f);
    EXPECT_EQ (w.preLimiterPeakDb.load(), -60.0f);
    EXPECT_EQ (w.outputPeakDb.load(), -60.0f);
    EXPECT_EQ (w.trimOffsetDb.load(), 0.0f);
    EXPECT_EQ (w.loudnessMomentary.load(), -100.0f);
    EXPECT_EQ (w.loudnessIntegrated.load(), -100.0f);
    EXPECT_EQ (w.loudnessBlockCount.load(), 0);
}

TEST (MeterWords, DropToRestSetsThePauseValuesAndLeavesTheOthers)
{
    MeterWords w;
    w.preLimiterPeakDb = -3.0f;
    w.outputPeakDb = -1.0f;
    w.inputPeakDb = -6.0f;
    w.outputPeakAux = 5;
    for (auto& a : w.fizzActivity)
        a = 4.0f;
    w.limiterOvers = 2.0f;
    w.limiterReductionDb = 3.0f;
    for (auto& b : w.scopeDb)
        b = -10.0f;
    for (auto& b : w.scopeHoldDb)
        b = -10.0f;
    w.bandLevelDb[1] = -12.0f;
    w.limiterStatsCounter = 9;

    // Every field was moved away from its rest value, so the checks below can tell which fields
    // this call reset and which it left alone.
    dropMetersToRest (w);

    EXPECT_EQ (w.preLimiterPeakDb.load(), -60.0f);
    EXPECT_EQ (w.outputPeakDb.load(), -60.0f);
    EXPECT_EQ (w.inputPeakDb.load(), -60.0f);
    EXPECT_EQ (w.outputPeakAux.load(), 0);
    for (auto& a : w.fizzActivity)
        EXPECT_EQ (a.load(), 0.0f);
    EXPECT_EQ (w.limiterOvers.load(), 0.0f);
    EXPECT_EQ (w.limiterReductionDb.load(), 0.0f);
    for (int j = 0; j < numScopeBins; ++j)
    {
        EXPECT_EQ (w.scopeDb[(size_t) j].load(), -120.0f);
        // The held bins keep the -10 written above, while the live bins fall to -120.
        EXPECT_EQ (w.scopeHoldDb[(size_t) j].load(), -10.0f); // held bins only fall at a stereo reset
    }
    EXPECT_EQ (w.bandLevelDb[1].load(), -12.0f);
    EXPECT_EQ (w.limiterStatsCounter.load(), 9);
}

TEST (MeterWords, DecibelHelpersFloorSilence)
{
    EXPECT_DOUBLE_EQ (gainToDb (1.0), 0.0);
    EXPECT_NEAR (gainToDb (0.5), -6.0206, 1e-4);
    // Zero and negative gains both give -240 rather than a log of zero, so silence reads as a
    // finite value.
    EXPECT_DOUBLE_EQ (gainToDb (0.0), -240.0);
    EXPECT_DOUBLE_EQ (gainToDb (-1.0), -240.0);
    EXPECT_NEAR (powerToDb (0.0), -120.0, 1e-9);
    // powerToDb uses ten times log10, so 0.1 gives -10, and zero power floors at -120.
    EXPECT_NEAR (powerToDb (0.1), -10.0, 1e-9);
}

TEST (BandMeters, PublishDepthWeightedGainAndBandPeaks)
{
    BandMeters meters;
    MeterWords words;
    meters.beginBlock();
    for (int i = 0; i < 100; ++i)
    {
        // Band 0's single sample of -0.8 becomes its peak, so the level follows the absolute
        // sample value.
        meters.accumulate (0, 0.5, i == 10 ? -0.8 : 0.1);
        meters.accumulate (1, 1.0, 0.25);
        // Band 2's gains average to 0.5 in linear terms, giving -6.02 dB and then half that at
        // depth 0.5; averaging the decibels instead would give about -7.27 before the depth
        // scaling.
        meters.accumulate (2, i < 50 ? 0.25 : 0.75, 0.0);
    }
    // The final 0.5 is the depth that scales each band's gain in decibels, as the expected values
    // below show.
    meters.publish (100, true, 0.5, words);

    EXPECT_NEAR (words.bandGainDb[0].load(), gainToDb (0.5) * 0.5, 1e-5);
    EXPECT_NEAR (words.bandGainDb[1].load(), 0.0, 1e-6);
    EXPECT_NEAR (words.bandGainDb[2].load(), gainToDb (0.5) * 0.5, 1e-5);
    EXPECT_NEAR (words.bandLevelDb[0].load(), gainToDb (0.8), 1e-5);
    EXPECT_NEAR (words.bandLevelDb[1].load(), gainToDb (0.25), 1e-5);
    // An all-zero band reads the -240 floor, not the -60 rest value.
    EXPECT_NEAR (words.bandLevelDb[2].load(), -240.0, 1e-3);
}

TEST (BandMeters, CompressorOffRestsAndANewBlockStartsClean)
{
    BandMeters meters;
    MeterWords words;
    meters.beginBlock();
    meters.accumulate (0, 0.5, 0.9);
    // With the compressor off, publish writes the rest values whatever was accumulated, including
    // the 0.9 peak.
    meters.publish (1, false, 1.0, words);
    for (int k = 0; k < numMeterBands; ++k)
    {
        EXPECT_EQ (words.bandGainDb[(size_t) k].load(), 0.0f);
        EXPECT_EQ (words.bandLevelDb[(size_t) k].load(), -60.0f);
    }

    meters.beginBlock();
    meters.accumulate (0, 1.0, 0.1);
    meters.publish (1, true, 1.0, words);
    // beginBlock dropped the earlier 0.9 peak, so only 0.1 counts and gives -20 dB.
    EXPECT_NEAR (words.bandLevelDb[0].load(), -20.0, 1e-4);
    EXPECT_NEAR (words.bandGainDb[0].load(), 0.0, 1e-6);
}
