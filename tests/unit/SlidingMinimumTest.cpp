/*
 * Checks SlidingMinimum against a brute-force std::multiset minimum. Both receive identical
 * signals, and the minimum is compared after every push, for windows derived from limiterSizesFor
 * at three sample rates and four signal shapes. A second test pins the empty value of 1.0 and what
 * reset clears.
 */
#include "plugin/Limiter.h"
#include "plugin/SlidingMinimum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <string>
#include <vector>

using namespace vorna;

namespace
{
/** Checks a window against an independent multiset minimum over indices oldest..index. */
void expectMatchesReference (int window, const std::vector<double>& signal, const std::string& what)
{
    SlidingMinimum fast;
    fast.resize (window);
    std::multiset<double> live;
    for (size_t i = 0; i < signal.size(); ++i)
    {
        const auto index = (std::int64_t) i;
        // Entries from oldest to index stay live. With window 4 at i = 6, oldest is 1, so the
        // reference holds indices 1..6, which is window + 2 values.
        const auto oldest = index - window - 1;
        live.insert (signal[i]);
        if (oldest - 1 >= 0)
            live.erase (live.find (signal[(size_t) (oldest - 1)]));
        fast.push (index, signal[i], oldest);
        ASSERT_EQ (fast.minimum(), *live.begin()) << what << " window " << window << " at " << i;
        // The structure must never hold more entries than resize gave it room for, including on
        // the rising ramp where every entry stays.
        ASSERT_LE (fast.size(), fast.capacity());
    }
}

std::vector<double> sineGains (double fs, int n)
{
    // Gain that brings a +6 dB 100 Hz sine to full scale, as the stage-1 target sees it.
    std::vector<double> g ((size_t) n);
    for (int i = 0; i < n; ++i)
    {
        const double s = std::abs (2.0 * std::sin (2.0 * 3.14159265358979323846 * 100.0 * i / fs));
        // At the sine's peak s = 2, giving a gain of 0.5. Wherever |2 sin| stays at or below 1,
        // the gain is 1.
        g[(size_t) i] = s > 1.0 ? 1.0 / s : 1.0;
    }
    return g;
}
} // namespace

TEST (SlidingMinimum, EveryLimiterWindowMatchesABruteForceMinimum)
{
    for (double fs : { 44100.0, 48000.0, 96000.0 })
    {
        const auto sizes = limiterSizesFor (fs);
        for (int window : { sizes.nc + 2, sizes.nd + 2, 10 * sizes.ne })
        {
            // Three windows plus 1000 samples let each window fill and then slide through its own
            // length at least twice more.
            const int n = 3 * window + 1000;
            std::vector<double> rising ((size_t) n), falling ((size_t) n), noise ((size_t) n);
            std::mt19937 rng (7);
            std::uniform_real_distribution<double> u (0.0, 1.0);
            for (int i = 0; i < n; ++i)
            {
                rising[(size_t) i] = 0.1 + 0.9 * i / n; // a gain recovering steadily: every entry stays live
                falling[(size_t) i] = 1.0 - 0.9 * i / n;
                noise[(size_t) i] = u (rng);
            }
            const std::string rate = std::to_string ((int) fs);
            expectMatchesReference (window, rising, "rising ramp " + rate);
            expectMatchesReference (window, falling, "falling ramp " + rate);
            expectMatchesReference (window, noise, "noise " + rate);
            expectMatchesReference (window, sineGains (fs, n), "+6 dB 100 Hz sine " + rate);
        }
    }
}

TEST (SlidingMinimum, EmptyReadsOneAndResetForgets)
{
    SlidingMinimum m;
    m.resize (4);
    // An empty window reports 1.0 rather than any pushed value.
    EXPECT_EQ (m.minimum(), 1.0);
    // A negative oldest index keeps everything pushed so far.
    m.push (0, 0.25, -5);
    EXPECT_EQ (m.minimum(), 0.25);
    m.reset();
    EXPECT_EQ (m.minimum(), 1.0);
    m.push (10, 0.5, 5);
    EXPECT_EQ (m.minimum(), 0.5);
}
