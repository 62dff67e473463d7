/*
 * Picks and animates the roulette that opens one locked stage. bandCandidates turns a band's stage
 * numbers into dot indices through the caller's LockedTest. The other two helpers combine bands in
 * table order, and pick chooses the target from such a list. start must run before advance: it
 * resets the RouletteState, fills both lists and draws the first highlight. advance is then called
 * once a frame until it reports finished.
 */
#include "game/records/Roulette.h"

#include <algorithm>

namespace vorna::roulette
{
std::vector<int> bandCandidates (int band, int dotCount, const LockedTest& locked)
{
    std::vector<int> list;
    // An out-of-range band gives an empty list instead of indexing past the table.
    if (band < 0 || band >= (int) bands.size())
        return list;
    const auto b = bands[(size_t) band];
    // The loop walks stage numbers and stores j - 1, the dot index. For example, with 230 dots the
    // band {201, 241} can yield only indices 200..229.
    for (int j = b.first; j <= b.last; ++j)
        if (j <= dotCount && j % 100 != 0 && locked (j))
            list.push_back (j - 1);
    return list;
}

std::vector<int> firstBandCandidates (int dotCount, const LockedTest& locked)
{
    // Only the first non-empty band is returned, so stages 201..241 are used up before 101..199 is
    // considered.
    for (int band = 0; band < (int) bands.size(); ++band)
        if (auto list = bandCandidates (band, dotCount, locked); ! list.empty())
            return list;
    return {};
}

std::vector<int> allCandidates (int dotCount, const LockedTest& locked)
{
    std::vector<int> all;
    // The result is grouped by band, not sorted: stages 201..241 come before 101..199 and 2..99.
    for (int band = 0; band < (int) bands.size(); ++band)
    {
        const auto list = bandCandidates (band, dotCount, locked);
        all.insert (all.end(), list.begin(), list.end());
    }
    return all;
}

int pick (const std::vector<int>& list, bool preferStage241, bool allBands, bool mapRouletteSeen, juce::Random& random)
{
    // Dot 240 is forced when preferred, or when drawing from one band before the map roulette was
    // seen, but only when it is a candidate.
    if ((preferStage241 || (! allBands && ! mapRouletteSeen))
        && std::find (list.begin(), list.end(), stage241) != list.end())
        return stage241;
    // With an empty list, a demonstration over all bands still gets dot 240, and anything else
    // gets -1.
    if (list.empty())
        return allBands ? stage241 : -1;
    return list[(size_t) random.nextInt ((int) list.size())];
}

bool start (RouletteState& s, bool demo, int target, int dotCount, const LockedTest& locked, juce::Random& random)
{
    s = RouletteState();

    // A demonstration starts from the band holding the target's stage number, target + 1. A target
    // in no band, such as dot 99, falls through to the first band that has candidates.
    int startBand = -1;
    if (demo && target >= 0)
        for (int band = 0; band < (int) bands.size(); ++band)
            if (target + 1 >= bands[(size_t) band].first && target + 1 <= bands[(size_t) band].last)
                startBand = band;
    if (startBand < 0)
        for (int band = 0; band < (int) bands.size() && startBand < 0; ++band)
            if (! bandCandidates (band, dotCount, locked).empty())
                startBand = band;
    // Whole bands are appended while the list holds at most 5 entries, so it ends with 6 or more
    // when enough candidates exist.
    if (startBand >= 0)
        for (int band = startBand; band < (int) bands.size() && s.spinList.size() <= 5; ++band)
        {
            const auto list = bandCandidates (band, dotCount, locked);
            s.spinList.insert (s.spinList.end(), list.begin(), list.end());
        }

    // The lists are already filled when the target is rejected, but running stays false from the
    // reset.
    if (target < 0 || target >= dotCount)
        return false;

    // Adding the target keeps the list non-empty for the draw below, and lets the late spin pass
    // over the dot it stops on.
    if (std::find (s.spinList.begin(), s.spinList.end(), target) == s.spinList.end())
        s.spinList.push_back (target);
    for (int i = 0; i <= std::min (stage241, dotCount - 1); ++i)
        s.sweepList.push_back (i);
    s.running = true;
    s.demo = demo;
    s.target = target;
    s.current = s.spinList[(size_t) random.nextInt ((int) s.spinList.size())];
    return true;
}

StepReport advance (RouletteState& s, float dt, juce::Random& random)
{
    StepReport report;
    if (! s.running)
        return report;
    s.clock += dt;
    // A negative clock is the start delay; nothing ticks until it reaches 0.
    if (s.clock < 0.0f)
        return report;

    if (s.spinDone)
    {
        s.doneClock += dt;
        if (s.doneClock > resultSeconds)
        {
            s.running = false;
            report.finished = true;
        }
        return report;
    }

    if (s.clock < s.nextTick)
        return report;
    const float p = std::clamp (s.clock / spinSeconds, 0.0f, 1.0f);
    // The interval grows with the square of progress: 0.05 s at the start, 0.12 s at p = 0.5 and
    // 0.33 s at the end, so the highlight slows down.
    s.nextTick = s.clock + 0.05f + 0.28f * p * p;

    if (s.clock < spinSeconds)
    {
        // Until clock reaches 1.95 s (75% of spinSeconds) the highlight roams over every dot;
        // after that it moves only over the spin list.
        const auto& pool = (p < 0.75f && s.sweepList.size() >= 2) ? s.sweepList : s.spinList;
        if (pool.size() >= 2)
        {
            int drawn = s.current;
            // Up to six redraws avoid repeating the current dot; if all six hit it, the highlight
            // stays put.
            for (int attempt = 0; attempt < 6; ++attempt)
            {
                drawn = pool[(size_t) random.nextInt ((int) pool.size())];
                if (drawn != s.current)
                    break;
            }
            s.current = drawn;
        }
        s.trail.push_back ({ s.current, s.clock });
        if (s.trail.size() > maxTrail)
            s.trail.erase (s.trail.begin());
        ++s.tickCount;
        report.ticked = true;
        return report;
    }

    // The stop comes on the first tick at or after spinSeconds, so it can land somewhat after 2.6
    // s.
    s.current = s.target;
    s.spinDone = true;
    s.doneClock = 0.0f;
    report.stopped = true;
    return report;
}
} // namespace vorna::roulette
