// The roulette's pure steps: candidate bands, the pick, the spin lists and the spin itself.

#include "game/records/Roulette.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>

using namespace vorna;

namespace
{
/** Stage j is locked and unstarred unless it is in `open`. */
roulette::LockedTest lockedExcept (std::set<int> open)
{
    // The set is captured by value, so the test outlives the call. Stages are asked by their
    // 1-based numbers; the candidate lists hold the number minus one, so stage 241 shows up as
    // 240.
    return [open] (int stage) { return open.count (stage) == 0; };
}

// Both ends are included.
std::set<int> rouletteRange (int first, int last)
{
    std::set<int> s;
    for (int j = first; j <= last; ++j)
        s.insert (j);
    return s;
}

std::set<int> rouletteUnite (std::set<int> a, const std::set<int>& b)
{
    a.insert (b.begin(), b.end());
    return a;
}

bool inList (const std::vector<int32_t>& v, int x) { return std::find (v.begin(), v.end(), x) != v.end(); }
} // namespace

TEST (Roulette, BandsSkipHundredsAndStagesBeyondTheDots)
{
    // No stage is open, so every stage in range is a candidate: band 0 is stages 201 to 241 (200
    // to 240 in the list).
    const auto band0 = roulette::bandCandidates (0, 256, lockedExcept ({}));
    ASSERT_EQ (band0.size(), 41u);   // 201..241
    EXPECT_EQ (band0.front(), 200);
    EXPECT_EQ (band0.back(), 240);
    EXPECT_FALSE (std::count (band0.begin(), band0.end(), 199));

    const auto band1 = roulette::bandCandidates (1, 256, lockedExcept ({}));
    // Band 1 leaves out 100 and 200; band 2 leaves out 1 and 100.
    EXPECT_EQ (band1.size(), 99u);   // 101..199
    const auto band2 = roulette::bandCandidates (2, 256, lockedExcept ({}));
    EXPECT_EQ (band2.size(), 98u);   // 2..99
    EXPECT_EQ (band2.front(), 1);
    // With 150 dots band 0 is empty and band 1 keeps only stages 101 to 150.
    EXPECT_TRUE (roulette::bandCandidates (0, 150, lockedExcept ({})).empty());
    EXPECT_EQ (roulette::bandCandidates (1, 150, lockedExcept ({})).size(), 50u);
    EXPECT_TRUE (roulette::bandCandidates (3, 256, lockedExcept ({})).empty());
    EXPECT_EQ (roulette::allCandidates (256, lockedExcept ({})).size(), 41u + 99u + 98u);
}

TEST (Roulette, FirstBandWithCandidatesWins)
{
    struct Case
    {
        std::set<int> open;
        int first, last;
        size_t size;
    };
    // Each case opens more stages: once the high band is fully open the next band down wins; when
    // every stage is open the list is empty and its ends are not checked.
    const Case cases[] = {
        { {}, 200, 240, 41 },
        { rouletteRange (201, 240), 240, 240, 1 },
        { rouletteRange (201, 241), 100, 198, 99 },
        { rouletteUnite (rouletteRange (101, 241), rouletteRange (150, 150)), 1, 98, 98 },
        { rouletteRange (2, 241), -1, -1, 0 },
    };
    for (const auto& c : cases)
    {
        const auto list = roulette::firstBandCandidates (256, lockedExcept (c.open));
        ASSERT_EQ (list.size(), c.size);
        if (c.size > 0)
        {
            EXPECT_EQ (list.front(), c.first);
            EXPECT_EQ (list.back(), c.last);
        }
    }
}

TEST (Roulette, PickPrefersStage241AndFallsBack)
{
    juce::Random random (42);
    const std::vector<int> withTarget { 210, 240, 230 };
    const std::vector<int> without { 110, 120, 130 };
    // 240 is chosen whenever it is in the list and either the first flag is set or the third is
    // cleared; with both the other way the pick is random within the list.
    EXPECT_EQ (roulette::pick (withTarget, true, false, true, random), 240);
    EXPECT_EQ (roulette::pick (withTarget, false, false, false, random), 240);   // before "map_roulette"
    for (int i = 0; i < 50; ++i)
    {
        const int a = roulette::pick (withTarget, false, false, true, random);
        EXPECT_TRUE (a == 210 || a == 240 || a == 230);
        const int b = roulette::pick (without, i % 2 == 0, true, false, random);   // 241 not among them
        EXPECT_TRUE (b == 110 || b == 120 || b == 130);
    }
    EXPECT_EQ (roulette::pick ({}, false, false, false, random), -1);
    EXPECT_EQ (roulette::pick ({}, true, false, false, random), -1);
    // An empty list gives -1 unless the second flag is set, when 240 is still returned.
    EXPECT_EQ (roulette::pick ({}, false, true, true, random), 240);   // a demonstration still spins
}

TEST (Roulette, StartFillsTheSpinListsFromTheStartBand)
{
    juce::Random random (7);
    RouletteState s;

    // Only 241 left in the first band: the next band fills the spin list.
    ASSERT_TRUE (roulette::start (s, false, 240, 256, lockedExcept (rouletteRange (201, 240)), random));
    EXPECT_TRUE (s.running);
    EXPECT_EQ (s.spinList.size(), 1u + 99u);
    EXPECT_EQ (s.spinList.front(), 240);
    EXPECT_EQ (s.sweepList.size(), 241u);
    EXPECT_EQ (s.sweepList.back(), 240);
    EXPECT_TRUE (inList (s.spinList, s.current));
    EXPECT_EQ (s.target, 240);
    EXPECT_FALSE (s.demo);

    // A demonstration starts from the target's band and appends the target when it is open.
    ASSERT_TRUE (roulette::start (s, true, 49, 256, lockedExcept (rouletteRange (40, 60)), random));
    // Band 2 holds 98 stages, 21 of them (40 to 60) are open, and the target 49 is appended: 78.
    EXPECT_EQ (s.spinList.size(), 98u - 21u + 1u);
    EXPECT_EQ (s.spinList.back(), 49);
    EXPECT_TRUE (s.demo);

    // Nothing at all to spin over still runs a demonstration on its target.
    ASSERT_TRUE (roulette::start (s, true, 240, 256, lockedExcept (rouletteRange (1, 256)), random));
    EXPECT_EQ (s.spinList, (std::vector<int32_t> { 240 }));

    // A target outside the dots leaves the roulette idle, reset.
    s.tickCount = 9;
    EXPECT_FALSE (roulette::start (s, false, 256, 256, lockedExcept ({}), random));
    EXPECT_FALSE (s.running);
    EXPECT_EQ (s.tickCount, 0);
    EXPECT_FALSE (roulette::start (s, false, -1, 256, lockedExcept ({}), random));
    EXPECT_FALSE (s.running);
    // A target of -1, one at or past the dot count, or more than the dots hold leaves start
    // returning false.
    EXPECT_FALSE (roulette::start (s, false, 40, 30, lockedExcept ({}), random));   // fewer dots than the target
}

TEST (Roulette, SpinSlowsSweepsThenNarrowsAndStopsOnTheTarget)
{
    juce::Random random (1234);
    RouletteState s;
    ASSERT_TRUE (roulette::start (s, false, 240, 256, lockedExcept (rouletteRange (201, 240)), random));
    // The clock starts at minus the delay, so the first tick falls as it reaches 0.
    s.clock = -roulette::startDelay;

    constexpr float dt = 1.0f / 60.0f;
    int ticks = 0, stops = 0, finishes = 0;
    float stopClock = -1.0f, firstTick = -1.0f, lastGap = 0.0f, previousTick = -1.0f;
    bool sweptWide = false;
    // At most 8 s of frames; the loop ends early once the roulette stops running.
    for (int frame = 0; frame < 60 * 8 && s.running; ++frame)
    {
        const auto r = roulette::advance (s, dt, random);
        if (r.ticked)
        {
            ++ticks;
            EXPECT_EQ (s.tickCount, ticks);
            ASSERT_FALSE (s.trail.empty());
            EXPECT_EQ (s.trail.back().dot, s.current);
            if (firstTick < 0.0f)
                firstTick = s.clock;
            if (previousTick >= 0.0f)
                lastGap = s.clock - previousTick;
            previousTick = s.clock;
            // Before 1.95 s a tick may land outside the spin list (the wide sweep); afterwards
            // every tick must be in it.
            if (s.clock < 1.95f)
                sweptWide |= ! inList (s.spinList, s.current);
            else
                EXPECT_TRUE (inList (s.spinList, s.current)) << s.clock;
            EXPECT_LE (s.current, 240);
        }
        // The trail never holds more than 8 dots; its last dot is always the current one.
        EXPECT_LE (s.trail.size(), 8u);
        if (r.stopped)
        {
            ++stops;
            stopClock = s.clock;
            EXPECT_EQ (s.current, 240);
            EXPECT_TRUE (s.spinDone);
        }
        if (r.finished)
            ++finishes;
    }
    EXPECT_GE (firstTick, 0.0f);
    EXPECT_LT (firstTick, 0.02f);          // the first step comes as the delay ends
    EXPECT_TRUE (sweptWide);
    EXPECT_GT (lastGap, 0.2f);             // the steps have slowed from 0.05 s towards a third of a second
    EXPECT_EQ (stops, 1);
    EXPECT_GE (stopClock, roulette::spinSeconds);
    EXPECT_LT (stopClock, roulette::spinSeconds + 0.35f);
    EXPECT_EQ (finishes, 1);
    EXPECT_FALSE (s.running);
    // The roulette stops running only after doneClock passes resultSeconds, after the single stop
    // on 240.
    EXPECT_GT (s.doneClock, roulette::resultSeconds);
    EXPECT_GT (ticks, 15);
}

TEST (Roulette, IdleRouletteDoesNothing)
{
    juce::Random random (1);
    RouletteState s;
    // A default state is idle: even a half-second step reports nothing and does not move the
    // clock.
    const auto r = roulette::advance (s, 0.5f, random);
    EXPECT_FALSE (r.ticked || r.stopped || r.finished);
    EXPECT_EQ (s.clock, 0.0f);
}
