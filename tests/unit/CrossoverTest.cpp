#include "plugin/DspMath.h"
#include "plugin/Crossover.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <vector>

using namespace vorna;

namespace
{

struct BandResponses
{
    std::vector<double> low, mid, high;
};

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
    const auto step = std::polar (1.0, -2.0 * pi * hz / fs);
    std::complex<double> z (1.0);
    for (double v : h)
    {
        acc += v * z;
        z *= step;
    }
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
    x.prepare (32000.0);
    EXPECT_EQ (x.getLowFrequency(), 88.3);
    EXPECT_EQ (x.getHighFrequency(), 2500.0);
    EXPECT_FALSE (x.setFrequencies (88.3, 2500.0));

    EXPECT_TRUE (x.setFrequencies (88.3, 16000.0));
    EXPECT_EQ (x.getHighFrequency(), 14400.0);
    EXPECT_FALSE (x.setFrequencies (88.3, 20000.0)); // limits to the same split

    EXPECT_TRUE (x.setFrequencies (30000.0, 30000.0));
    EXPECT_EQ (x.getLowFrequency(), 14400.0);
}

TEST (Crossover, NonFiniteSplitStaysFinite)
{
    Crossover x;
    x.prepare (48000.0);
    for (int n = 0; n < 100; ++n)
        x.split (std::sin (n * 0.1));
    x.split (std::numeric_limits<double>::quiet_NaN());
    for (int n = 0; n < 100; ++n)
    {
        const auto b = x.split (std::sin (n * 0.1));
        ASSERT_TRUE (std::isfinite (b.low) && std::isfinite (b.mid) && std::isfinite (b.high));
    }
}
