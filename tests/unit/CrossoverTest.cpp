/*
 * Checks a three-band crossover through its frequency responses: impulse responses are taken
 * sample by sample from split, and single-frequency sums over them give magnitudes in dB. The
 * bands must add back to a flat response, each band must own its region at -6 dB at its split, and
 * splits are clamped to 45 % of the sample rate. A NaN input must not poison later outputs. The
 * splitter's sections must equal standard low- and high-pass designs. A follower must reproduce
 * its leader's output exactly while the leader glides.
 */
#include "plugin/DspMath.h"
#include "plugin/Crossover.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <random>
#include <vector>

using namespace vorna;

namespace
{

struct BandResponses
{
    std::vector<double> low, mid, high;
};

// Feeds a unit impulse and then zeros; split keeps state, so the crossover must be fresh for these
// to be impulse responses.
BandResponses impulseResponses (Crossover& x, int length)
{
    BandResponses r;
    for (int n = 0; n < length; ++n)
    {
        const auto b = x.split (n == 0 ? 1.0 : 0.0);
        r.low.push_back (b.low);
        r.mid.push_back (b.mid);
        r.high.push_back (b.high);
    }
    return r;
}

double magnitudeDb (const std::vector<double>& h, double hz, double fs)
{
    std::complex<double> acc;
    // step is e^(-j*2*pi*f/fs); multiplying z by it each sample sums h[n]*e^(-j*w*n), the response
    // at one frequency.
    const auto step = std::polar (1.0, -2.0 * pi * hz / fs);
    std::complex<double> z (1.0);
    for (double v : h)
    {
        acc += v * z;
        z *= step;
    }
    // A flat sum has magnitude 1, which is 0 dB; half amplitude is -6.02 dB.
    return 20.0 * std::log10 (std::abs (acc));
}

std::vector<double> sum (const BandResponses& r)
{
    std::vector<double> s (r.low.size());
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = r.low[i] + r.mid[i] + r.high[i];
    return s;
}
} // namespace

TEST (Crossover, ThreeBandsSumFlatOverTheAudioBand)
{
    const struct
    {
        double low, high, fs;
        bool prepared;
    } cases[] = { { 88.3, 2500.0, 48000.0, false }, // as constructed, before any preparation
                  { 88.3, 2500.0, 48000.0, true },
                  { 450.0, 650.0, 44100.0, true },
                  { 88.3, 2500.0, 96000.0, true } };

    for (const auto& c : cases)
    {
        Crossover x;
        if (c.prepared)
            x.prepare (c.fs);
        x.setFrequencies (c.low, c.high);
        const auto r = impulseResponses (x, 1 << 15);
        const auto s = sum (r);

        double worst = 0.0;
        for (int i = 0; i <= 200; ++i)
        {
            const double hz = 20.0 * std::pow (1000.0, i / 200.0); // 20 Hz .. 20 kHz
            worst = std::max (worst, std::abs (magnitudeDb (s, hz, c.fs)));
        }
        // Flat within 0.01 dB at all 201 log-spaced frequencies.
        EXPECT_LT (worst, 0.01) << c.low << "/" << c.high << " at " << c.fs;

        // The bands really split: each owns its region, -6 dB at the crossovers.
        const double midCentre = std::sqrt (c.low * c.high);
        EXPECT_NEAR (magnitudeDb (r.low, 20.0, c.fs), 0.0, 0.5);
        EXPECT_NEAR (magnitudeDb (r.high, 15000.0, c.fs), 0.0, 0.1);
        EXPECT_NEAR (magnitudeDb (r.low, c.low, c.fs), -6.02, 0.2);
        EXPECT_LT (magnitudeDb (r.low, 15000.0, c.fs), -60.0);
        EXPECT_LT (magnitudeDb (r.high, 20.0, c.fs), -60.0);
        if (c.high / c.low > 10.0)
        {
            EXPECT_NEAR (magnitudeDb (r.high, c.high, c.fs), -6.02, 0.2);
            EXPECT_NEAR (magnitudeDb (r.mid, midCentre, c.fs), 0.0, 0.2);
        }
    }
}

TEST (Crossover, RedesignsOnlyOnChangeAndLimitsToFortyFivePercent)
{
    Crossover x;
    // At 32 kHz the clamp is 0.45 * 32000 = 14400 Hz, so 16000 becomes 14400, and 20000 yields the
    // same split and returns false.
    x.prepare (32000.0);
    EXPECT_EQ (x.getLowFrequency(), 88.3);
    EXPECT_EQ (x.getHighFrequency(), 2500.0);
    // setFrequencies returns true only when a split actually changes.
    EXPECT_FALSE (x.setFrequencies (88.3, 2500.0));

    EXPECT_TRUE (x.setFrequencies (88.3, 16000.0));
    EXPECT_EQ (x.getHighFrequency(), 14400.0);
    EXPECT_FALSE (x.setFrequencies (88.3, 20000.0)); // limits to the same split

    // The low split is clamped the same way.
    EXPECT_TRUE (x.setFrequencies (30000.0, 30000.0));
    EXPECT_EQ (x.getLowFrequency(), 14400.0);
}

TEST (Crossover, NonFiniteSplitStaysFinite)
{
    Crossover x;
    x.prepare (48000.0);
    for (int n = 0; n < 100; ++n)
        x.split (std::sin (n * 0.1));
    // A single NaN input; every output after it must be finite.
    x.split (std::numeric_limits<double>::quiet_NaN());
    for (int n = 0; n < 100; ++n)
    {
        const auto b = x.split (std::sin (n * 0.1));
        ASSERT_TRUE (std::isfinite (b.low) && std::isfinite (b.mid) && std::isfinite (b.high));
    }
}

TEST (Crossover, SplitterDesignMatchesTheCookbookLowAndHighPass)
{
    const double rates[] = { 44100.0, 48000.0, 96000.0, 192000.0 };
    const double frequencies[] = { 30.0, 60.0, 88.3, 300.0, 1500.0, 2500.0, 8000.0, 16000.0, 19845.0 };
    for (double fs : rates)
        for (double f : frequencies)
        {
            BandSplitter s;
            s.design (f, fs);
            BiquadSection lp, hp;
            designLowPass (lp, f, fs, butterworthQ);
            designHighPass (hp, f, fs, butterworthQ);
            // Two low-pass sections come first, then two high-pass ones, each matching the
            // standard design with Butterworth Q within a relative 1e-9.
            const BiquadSection* expected[] = { &lp, &lp, &hp, &hp };
            for (size_t k = 0; k < 4; ++k)
            {
                const auto& got = s.sections[k];
                const auto& want = *expected[k];
                const double a[] = { got.b0, got.b1, got.b2, got.a1, got.a2 };
                const double b[] = { want.b0, want.b1, want.b2, want.a1, want.a2 };
                for (int c = 0; c < 5; ++c)
                    EXPECT_NEAR (a[c], b[c], 1.0e-9 * std::abs (b[c]) + 1.0e-15)
                        << f << " Hz at " << fs << ", section " << k << ", coefficient " << c;
            }
        }
}

TEST (Crossover, AFollowerSplitsExactlyAsItsLeaderThroughAGlide)
{
    // The follower starts elsewhere (other splits, or another rate) and never glides itself.
    const struct
    {
        double followerRate, followerLow, followerHigh;
    } cases[] = { { 44100.0, 450.0, 650.0 }, { 96000.0, 88.3, 2500.0 } };

    for (const auto& c : cases)
    {
        Crossover leader, follower;
        leader.prepare (44100.0);
        follower.prepare (c.followerRate);
        follower.setFrequencies (c.followerLow, c.followerHigh);
        // A NaN high target leaves the high split where it is.
        leader.glideTo (300.0, std::numeric_limits<double>::quiet_NaN()); // the high split stays at first

        // A fixed seed, so every run feeds the same noise.
        std::mt19937 random (7);
        std::uniform_real_distribution<double> noise (-1.0, 1.0);
        for (int n = 0; n < 44100; ++n)
        {
            if (n == 2000)
                leader.glideTo (150.0, 6000.0); // a new low target mid-glide
            const double x = noise (random);
            const auto a = leader.split (x);
            const auto b = follower.splitFollowing (x, leader);
            // Exact equality: the follower must compute with its leader's coefficients and rate,
            // not merely close ones.
            ASSERT_EQ (a.low, b.low) << "sample " << n << ", follower at " << c.followerRate;
            ASSERT_EQ (a.mid, b.mid) << "sample " << n << ", follower at " << c.followerRate;
            ASSERT_EQ (a.high, b.high) << "sample " << n << ", follower at " << c.followerRate;
        }
        EXPECT_FALSE (leader.isGliding());
        EXPECT_FALSE (follower.isGliding());
        EXPECT_EQ (follower.getLowFrequency(), 150.0);
        EXPECT_EQ (follower.getHighFrequency(), 6000.0);
        // The follower ends on its leader's rate, not the rate it was prepared at.
        EXPECT_EQ (follower.getSampleRate(), 44100.0);
    }
}
