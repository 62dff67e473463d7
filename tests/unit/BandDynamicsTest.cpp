/*
 * Checks the three-band dynamics. BandGainComputer maps a band's level to a gain: downward
 * compression above the threshold, upward gain below a lower threshold and unity between them,
 * with the upward part faded by a gate weight and capped. Free helpers give time coefficients,
 * power conversions, the depth map and the dry/wet mix. BandDynamics splits one channel into bands
 * and runs one computer per band. Each computer is prepared with a sample rate and band index
 * before it processes samples.
 */
#include "plugin/BandDynamics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include "support/TestHelpers.h"

using namespace vorna;

namespace
{
using vorna::test::toDb;

/** Runs a prepared band computer on a constant level (in dB of amplitude) until it settles. */
double settledGainDb (BandGainComputer& c, double levelDb, double seconds = 2.0, double sampleRate = 48000.0)
{
    // x is the linear amplitude; after two seconds the smoothed gain has settled, and the last one
    // is returned in dB.
    const double x = std::pow (10.0, levelDb / 20.0);
    double g = 1.0;
    for (int n = 0; n < (int) (seconds * sampleRate); ++n)
        g = c.process (x);
    return toDb (g);
}
} // namespace

TEST (BandDynamics, StaticCurveOfEachBand)
{
    // band, level relative to its threshold (dB), expected gain (dB)
    const struct
    {
        int band;
        double relativeDb, gainDb;
    } cases[] = {
        { 0, 10.0, -9.0 },   { 1, 10.0, -8.57 }, { 2, 10.0, -10.0 },   // downward, 10:1, 7:1, limiting
        { 0, -3.0, 0.0 },    { 1, -10.0, 0.0 },  { 2, -2.0, 0.0 },     // between the two thresholds
        { 0, -12.0, 4.0 },   { 1, -16.0, 4.0 },  { 2, -10.0, 4.0 },    // 5 dB under the lower threshold
    };
    // Above the threshold the bands compress 10:1 (10 dB over gives -9), 7:1 (-8.57) and limit
    // (-10); 5 dB under each lower threshold asks for +4 dB, and the lower thresholds sit 7, 11
    // and 5 dB under the main ones.
    for (const auto& c : cases)
    {
        BandGainComputer g;
        g.prepare (48000.0, c.band);
        EXPECT_NEAR (settledGainDb (g, bandSettings[(size_t) c.band].thresholdDb + c.relativeDb), c.gainDb, 0.01)
            << "band " << c.band << " at " << c.relativeDb;
    }
}

TEST (BandDynamics, GateFadesTheUpwardGainAndTheCapHolds)
{
    BandGainComputer g;
    g.prepare (48000.0, 0); // lower threshold -35 dB
    // -70 dB is 35 dB under the -35 dB lower threshold, so +28 dB scaled by a gate weight of
    // 0.0625.
    EXPECT_NEAR (settledGainDb (g, -70.0), 28.0 * 0.0625, 0.01);
    EXPECT_NEAR (g.getGateWeight(), 0.0625, 1e-6);

    // gateTargetWeight is 1 at the gate level, 0.25 at 8 dB under it and 0 by 22 dB under it.
    EXPECT_NEAR (gateTargetWeight (-58.0, -58.0), 1.0, 0.0);
    EXPECT_NEAR (gateTargetWeight (-66.0, -58.0), 0.25, 1e-12);
    EXPECT_NEAR (gateTargetWeight (-80.0, -58.0), 0.0, 0.0);

    g.setThresholdDb (0.0); // lower threshold -7 dB: 43 dB under it would ask for +34.4 dB
    // The +34.4 dB request is capped at 30.103 dB, a linear gain of 32.
    EXPECT_NEAR (settledGainDb (g, -50.0), 30.103, 1e-3);
}

TEST (BandDynamics, ConstantsForTheSampleRate)
{
    // 134.4 is 2.8 times 48 samples per millisecond.
    EXPECT_DOUBLE_EQ (bandTimeCoefficient (2.8, 48000.0), 1.0 / (134.4 + 1.0));
    EXPECT_DOUBLE_EQ (bandTimeCoefficient (0.05, 48000.0), 1.0 / 6.0);
    EXPECT_NEAR (decibelsToPower (-28.0), std::pow (std::pow (10.0, -1.4), 2.0), 1e-18);

    const struct
    {
        double fs;
        int hold;
    } holds[] = { { 48000.0, 576 }, { 44100.0, 529 }, { 96000.0, 1152 }, { 500.0, 8 } };
    // Hold lengths are 12 ms of samples, rounded (529.2 becomes 529), and at least 8: 12 ms at 500
    // Hz would give only 6.
    for (const auto& h : holds)
    {
        BandGainComputer g;
        g.prepare (h.fs, 1);
        EXPECT_EQ (g.getHoldLength(), h.hold) << h.fs;
        // Band 1's thresholds are -25 and -36 dB at every rate.
        EXPECT_NEAR (g.getThresholdPower(), std::pow (std::pow (10.0, -1.25), 2.0), 1e-15);
        EXPECT_NEAR (g.getLowerThresholdPower(), std::pow (std::pow (10.0, -1.8), 2.0), 1e-15);
    }
}

TEST (BandDynamics, AfterResetTheGainFollowsTheRunningMaximumForTwelveMs)
{
    BandGainComputer g;
    g.prepare (48000.0, 2); // H: threshold -30, k1 = 1
    const double loud = std::pow (10.0, -10.0 / 20.0);
    // Band 2 limits, so -10 dB against a -30 dB threshold gives -20 dB on the very first sample.
    const double first = toDb (g.process (loud));
    EXPECT_NEAR (first, -20.0, 1e-9); // no attack: the full 20 dB at once

    // Silence for the rest of the hold keeps the gain at the peak's value.
    for (int n = 1; n < g.getHoldLength(); ++n)
        ASSERT_NEAR (toDb (g.process (0.0)), -20.0, 1e-9) << n;

    // Hold over: the envelope releases.
    double last = 0.0;
    for (int n = 0; n < 480; ++n)
        last = toDb (g.process (0.0));
    EXPECT_GT (last, -18.0);
}

TEST (BandDynamics, DepthMapping)
{
    // fizzoDepth clamps to 0..1 and bends low settings down: 0.5 maps near 0.067, 0.8 near 0.419.
    EXPECT_NEAR (fizzoDepth (0.5f), 0.067f, 0.0005f);
    EXPECT_NEAR (fizzoDepth (0.8f), 0.419f, 0.0005f);
    EXPECT_EQ (fizzoDepth (0.0f), 0.0f);
    EXPECT_EQ (fizzoDepth (1.0f), 1.0f);
    EXPECT_EQ (fizzoDepth (1.7f), 1.0f);
    EXPECT_EQ (fizzoDepth (-0.2f), 0.0f);
}

TEST (BandDynamics, MixBlendsDryAndCompressedSums)
{
    const ThreeBands b { 0.5, -0.25, 0.125 };
    const std::array<double, 3> g { 0.5, 0.25, 2.0 };
    const std::array<double, 3> user { 1.0, 0.0, 2.0 }; // mid muted
    const auto& mk = bandMakeupGains();
    EXPECT_NEAR (mk[0], 6.5313, 1e-4);
    EXPECT_NEAR (mk[1], 3.8459, 1e-4);

    // Dry sums the bands times the user gains, 0.5 + 0.125 x 2 = 0.75 with mid muted; wet also
    // applies each band's gain and makeup; the mix interpolates linearly between them.
    const double dry = 0.5 + 0.25;
    const double wet = 0.5 * 0.5 * mk[0] + 2.0 * 0.125 * 2.0 * mk[2];
    EXPECT_DOUBLE_EQ (mixBands (b, g, user, 0.0), dry);
    EXPECT_DOUBLE_EQ (mixBands (b, g, user, 1.0), wet);
    EXPECT_NEAR (mixBands (b, g, user, 0.25), dry + 0.25 * (wet - dry), 1e-12);
}

TEST (BandDynamics, PreparedChannelSplitsComputesAndSurvivesNaN)
{
    BandDynamics d;
    d.prepare (44100.0);
    d.setThresholds (-28.0, -25.0, -30.0);
    EXPECT_TRUE (d.setCrossovers (450.0, 650.0));

    const std::array<double, 3> unity { 1.0, 1.0, 1.0 };
    for (int n = 0; n < 4410; ++n)
    {
        // At 44.1 kHz a step of 0.05 rad per sample is about 351 Hz.
        const double x = 0.5 * std::sin (n * 0.05);
        // One NaN sample mid-run must leave every output and every band gain finite.
        const double y = d.process (n == 1000 ? std::numeric_limits<double>::quiet_NaN() : x, unity, 1.0);
        ASSERT_TRUE (std::isfinite (y)) << n;
    }
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE (std::isfinite (d.getComputer (k).getLastGain()));
    EXPECT_LT (d.getComputer (0).getLastGain(), 0.5); // a loud 350 Hz tone sits in the low band
    EXPECT_GT (std::abs (d.split (0.5).low), 0.0);

    // reset returns every band gain to unity.
    d.reset();
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ (d.getComputer (k).getLastGain(), 1.0);
}
