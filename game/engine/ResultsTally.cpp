/*
 * Drives the results screen as a step machine over ResultsState. startResultsTally sets the shown
 * score to the score minus the four stage bonuses, plus any bonuses the stage adds silently.
 * stepResultsTally then runs the current step once per frame: 0 counts the score, 1 holds the
 * chain banner, 2 counts chain then magnet, 3 tallies groups and kings, 5 counts time, and 4 fills
 * the star gauge and reveals the stars. nextTallyStep chooses what follows a step. Sounds, effects
 * and record changes go out through a TallySink, and the TallyWorld snapshot may be changed in
 * place. tallySpeedStep scales the step for fast-forward.
 */
#include "game/engine/ResultsTally.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace vorna
{
namespace
{
    // Banners stay up 0.7 s after they are last shown; the three steps below are the seconds
    // between count ticks.
    constexpr float bannerHold = 0.7f;
    constexpr double scoreStep = 0.05;    // score, chain and magnet counts
    constexpr double groupStep = 0.06;    // POS and king counts
    constexpr double timeStep = 0.08;     // time count

    /** The score the bonuses were added to, taken from the current score. */
    double scoreWithoutBonuses (const ResultsState& r, int score)
    {
        // For example, a score of 12000 with 3000 in bonuses gives 9000.
        return (double) score - r.timeBonus - r.magnetBonus - r.groupsBonus - r.chainBonus;
    }

    double roundedRate (double points, double divisions)
    {
        // Points per tick, rounded up to a multiple of 50 and never below 50: 1234 points over 40
        // ticks is 30.85, giving 50, and 9000 over 40 is 225, giving 250.
        return std::max (50.0, std::ceil (points / divisions / 50.0) * 50.0);
    }

    void enterStep (ResultsState& r, int step)
    {
        // Each step starts with a fresh clock and an empty tick accumulator.
        r.tallyStep = step;
        r.tallyStepClock = 0.0f;
        r.tallyAccumulator = 0.0;
    }

    void updateBanner (ResultsState& r, const TallyWorld& w, float tdt)
    {
        // Banner 1 shows through step 1 and while the chain still counts or pauses in step 2.
        // Banner 2 shows for a late magnet line in step 2, and banner 3 shows in step 5 after 0.3
        // s. Each showing refills the 0.7 s hold; in other frames the hold runs down and then
        // clears the banner.
        auto show = [&r] (int banner)
        {
            r.resultsBanner = banner;
            r.resultsBannerTimer = bannerHold;
        };
        if (r.tallyStep == 1)
        {
            show (1);
            return;
        }
        if (r.tallyStep == 2)
        {
            if (r.chainBonus > 0 && (r.chainBonusLeft > 0.0 || r.magnetTallyPause > 0.0f))
            {
                show (1);
                return;
            }
            if (r.magnetBonus >= 1 && w.facts.magnetLineLate())
            {
                show (2);
                return;
            }
        }
        else if (r.tallyStep == 5)
        {
            if (r.tallyStepClock < 0.3f)
                return;   // the chain or magnet banner stays a moment
            show (3);
            return;
        }
        r.resultsBannerTimer -= tdt;
        if (r.resultsBannerTimer <= 0.0f)
        {
            r.resultsBannerTimer = 0.0f;
            r.resultsBanner = 0;
        }
    }

    void stepScore (ResultsState& r, TallyWorld& w, float tdt, TallySink& sink)
    {
        const double target = silentBonusPoints (w.facts, r) + scoreWithoutBonuses (r, w.score);
        // Once tallyScore reaches the base score plus the silent bonuses, the tally moves to the
        // step nextTallyStep picks.
        if (r.tallyScore >= target)
        {
            enterStep (r, nextTallyStep (r, w, false));
            return;
        }
        r.tallyAccumulator += tdt;
        const double rate = roundedRate (target - r.scoreBeforeStage, 40.0);
        // The leftover accumulator carries across frames, so a long frame gives several ticks,
        // each clamped to the target.
        while (r.tallyAccumulator >= scoreStep && r.tallyScore < target)
        {
            r.tallyAccumulator -= scoreStep;
            r.tallyScore = std::min (target, r.tallyScore + rate);
            sink.scoreTick();
        }
    }

    void stepChainBanner (ResultsState& r, const TallyWorld& w, float tdt, TallySink& sink)
    {
        r.chainLineShown = true;
        r.tallyStepClock += tdt;
        // After 0.35 s on the banner the tally moves to step 2 with a three-note rise.
        if (r.tallyStepClock < 0.35f)
            return;
        enterStep (r, 2);
        if (w.soundAllowed)
        {
            const double notes[] = { 659.0, 831.0, 988.0 };
            for (int i = 0; i < 3; ++i)
                sink.tone (1, notes[i], 0.06 * i, 0.12, 0.07f, 0.25f);
        }
    }

    void stepChainAndMagnet (ResultsState& r, const TallyWorld& w, float tdt, TallySink& sink)
    {
        r.tallyStepClock += tdt;
        // Counting waits 0.55 s. Chain points go first, then magnet points, each tick moving at
        // most rate, which is the combined total over 60 ticks, rounded as in roundedRate.
        if (r.tallyStepClock < 0.55f)
            return;
        r.tallyAccumulator += tdt;
        const double rate = roundedRate ((double) r.chainBonus + r.magnetBonus, 60.0);
        if (r.magnetTallyPause > 0.0f)
        {
            r.magnetTallyPause = std::max (0.0f, r.magnetTallyPause - tdt);
            // During the pause the accumulator is held at zero, so no ticks bank up to burst out
            // afterwards.
            r.tallyAccumulator = 0.0;
        }
        else
        {
            while (r.tallyAccumulator >= scoreStep && (r.chainBonusLeft > 0.0 || r.magnetBonusLeft > 0.0))
            {
                r.tallyAccumulator -= scoreStep;
                if (r.chainBonusLeft > 0.0)
                {
                    const double moved = std::min (r.chainBonusLeft, rate);
                    r.chainBonusLeft -= moved;
                    r.tallyScore += moved;
                    sink.scoreTick();
                    if (r.chainBonusLeft <= 0.0 && r.magnetBonusLeft > 0.0)
                    {
                        r.magnetTallyPause = 0.5f;
                        // Breaking out starts the pause in this frame instead of letting the
                        // leftover accumulator begin the magnet count.
                        break;
                    }
                }
                else
                {
                    r.magnetLineCounting = true;
                    const double moved = std::min (r.magnetBonusLeft, rate);
                    r.magnetBonusLeft -= moved;
                    r.tallyScore += moved;
                    sink.scoreTick();
                }
            }
        }
        if (r.chainBonusLeft <= 0.0 && r.magnetBonusLeft <= 0.0 && r.magnetTallyPause <= 0.0f)
            enterStep (r, r.timeBonus >= 1 && w.facts.timeLineLate() ? 5 : 4);
    }

    void countPoints (ResultsState& r, const TallyWorld& w, double points, float tdt, TallySink& sink)
    {
        r.tallyAccumulator += tdt;
        // The step is a sixth of the points and at least 50; for example, 800 points rise by 133 a
        // tick and are clamped at groupTallyBase plus the points.
        const double step = std::max (50.0, std::floor (points / 6.0));
        while (r.tallyAccumulator >= groupStep)
        {
            r.tallyAccumulator -= groupStep;
            if (r.groupsBonusShown < r.groupTallyBase + points)
            {
                r.groupsBonusShown = std::min (r.groupsBonusShown + step, r.groupTallyBase + points);
                r.tallyScore = silentBonusPoints (w.facts, r) + scoreWithoutBonuses (r, w.score) + r.groupsBonusShown;
                sink.scoreTick();
            }
        }
    }

    void twoNoteChime (const TallyWorld& w, TallySink& sink)
    {
        // The chime is skipped while the fast-forward count tone plays.
        if (! w.soundAllowed || w.countToneOn)
            return;
        sink.tone (2, 660.0, 0.0, 0.06, 0.06f, 0.5f);
        sink.tone (0, 1319.0, 0.05, 0.07, 0.06f, 0.125f);
    }

    void stepGroups (ResultsState& r, TallyWorld& w, float tdt, TallySink& sink)
    {
        const int count = (int) w.groups.size();
        // On the first frame (cursor -1) the groups are ordered smallest first, keeping board
        // order among equal sizes, and the interval is set from their size bands.
        if (r.groupTallyCursor < 0)
        {
            std::vector<int> sizes;
            for (const auto& g : w.groups)
                sizes.push_back (g.members);
            r.groupTallyOrder = sortGroupsBySize (sizes);
            r.groupsTallied.assign ((size_t) count, false);
            r.groupTallyCursor = 0;
            r.groupTallyTimer = 0.0f;
            r.tallyStepClock = 0.0f;
            r.tallyAccumulator = 0.0;
            r.groupsLineShown = true;
            std::vector<int> ordered;
            for (auto g : r.groupTallyOrder)
                ordered.push_back (sizes[(size_t) g]);
            r.groupTallyInterval = groupTallyIntervalFor (ordered);
        }

        r.tallyStepClock += tdt;
        float interval = r.groupTallyInterval;
        // After 3 s the interval is capped at 0.08 s and any band pause is cut off, so many groups
        // finish quickly.
        if (r.tallyStepClock > 3.0f)
        {
            interval = std::min (interval, 0.08f);
            r.groupTallyTimer = std::max (r.groupTallyTimer, 0.0f);
        }
        if (r.tallyStepClock < 0.35f)
            return;

        const int orderSize = (int) r.groupTallyOrder.size();
        if (r.groupTallyCursor < orderSize)
        {
            const int g = r.groupTallyOrder[(size_t) r.groupTallyCursor];
            // Points depend on the position in the order, not the group's size: 100, 200, 400 and
            // so on.
            const int points = groupTallyPoints (r.groupTallyCursor);
            r.groupTallyTimer += tdt;
            countPoints (r, w, points, tdt, sink);
            if (r.groupTallyTimer >= interval)
            {
                // When the interval ends, the base advances by the full points even if countPoints
                // has not reached them yet.
                r.groupTallyBase += points;
                r.groupsBonusShown = r.groupTallyBase;
                r.tallyScore = silentBonusPoints (w.facts, r) + scoreWithoutBonuses (r, w.score) + r.groupsBonusShown;
                if (g >= 0 && g < (int) r.groupsTallied.size())
                    r.groupsTallied[(size_t) g] = true;
                const TallyGroup group = g >= 0 && g < count ? w.groups[(size_t) g] : TallyGroup {};
                sink.burst (group.x, group.y - 8.0f, false);
                sink.popup ("+" + juce::String (points), group.x, group.y - 40.0f, 0xff7a2ea8, 1.1f);
                twoNoteChime (w, sink);
                ++r.groupTallyCursor;
                r.groupTallyTimer = 0.0f;
                if (r.groupTallyCursor < orderSize)
                {
                    const int next = r.groupTallyOrder[(size_t) r.groupTallyCursor];
                    const int nextMembers = next >= 0 && next < count ? w.groups[(size_t) next].members : 0;
                    // A group in a different size band from the one just closed waits an extra 0.3
                    // s.
                    if (groupSizeBand (nextMembers) != groupSizeBand (group.members))
                        r.groupTallyTimer = -0.3f;
                }
            }
            return;
        }

        if (w.kingActive && ! w.facts.timedOut)
        {
            // For example, 10 magnetised members with magnet orders give m = 5 and 5*5*100*5 =
            // 12500.
            const int k = (w.kingMagnetised && w.ordersByMagnet) ? 5 : 3;
            const int m = std::max (1, w.kingMembers / 2);
            const int points = m * m * 100 * k;
            // The popup and sounds fire once per king. startKingBonus sets the overlay's leave
            // timer to 0, so the next snapshot no longer reads below zero.
            if (w.kingLeaveTimer < 0.0f)
            {
                w.kingLeaveTimer = 0.0f;
                sink.startKingBonus();
                r.kingsTallied = std::min (r.kingsTallied + 1, r.kingSizeCount);
                sink.popup ("KING BONUS!", w.kingX - 30.0f, w.kingY - 76.0f, 0xfff8b800, 1.3f);
                sink.popup ("+" + juce::String (points), w.kingX, w.kingY - 56.0f, 0xfff8b800, 1.3f);
                if (w.soundAllowed)
                {
                    const double notes[] = { 784.0, 1047.0, 1319.0, 1568.0 };
                    for (int i = 0; i < 4; ++i)
                        sink.tone (1, notes[i], 0.05 * i, 0.12, 0.08f, 0.25f);
                }
                twoNoteChime (w, sink);
            }
            r.kingBurstTimer += tdt;
            if (r.kingBurstTimer > 0.1f)
            {
                r.kingBurstTimer = 0.0f;
                sink.spray (w.kingX, w.kingY - 24.0f);
            }
            countPoints (r, w, points, tdt, sink);
            return;
        }

        if (! w.kingActive && w.kingQueued)
        {
            // promoteQueuedKing sets the overlay's leave timer back to -1, so the next frame opens
            // a fresh king bonus.
            sink.promoteQueuedKing();
            w.kingLeaveTimer = -1.0f;
            // The base catches up to the shown value so the next king counts on top of it.
            r.groupTallyBase = r.groupsBonusShown;
            return;
        }

        // With all groups and kings done, the shown value snaps to the full groupsBonus, and
        // tallyScore becomes the score minus the time, magnet and chain bonuses still to count.
        r.groupTallyBase = r.groupsBonusShown = r.groupsBonus;
        r.tallyScore = silentBonusPoints (w.facts, r) + (double) w.score - r.timeBonus - r.magnetBonus - r.chainBonus;
        enterStep (r, nextTallyStep (r, w, true));
    }

    void stepTime (ResultsState& r, const TallyWorld& w, float tdt, TallySink& sink)
    {
        r.timeLineShown = true;
        r.tallyStepClock += tdt;
        if (r.tallyStepClock >= 0.3f)
        {
            r.tallyAccumulator += tdt;
            // Each 0.08 s tick adds one second's 200 points and takes a second off the shown
            // seconds; the tone alternates between two pitches.
            while (r.tallyAccumulator >= timeStep && r.timeBonusShown < r.timeBonus)
            {
                r.tallyAccumulator -= timeStep;
                r.timeBonusShown += 200.0;
                r.tallyScore += 200.0;
                r.timeBonusSeconds = std::max (0.0f, r.timeBonusSeconds - 1.0f);
                if (w.soundAllowed && ! w.countToneOn)
                {
                    const bool odd = ((int) (r.timeBonusShown / 200.0)) % 2 == 1;
                    sink.tone (1, odd ? 1175.0 : 988.0, 0.02, 0.045, 0.06f, 0.25f);
                }
            }
        }
        // The step also ends at once when nothing is left, as when the time line is not late and
        // timeBonusShown starts at the full bonus.
        if (r.timeBonusShown >= r.timeBonus)
        {
            r.timeBonusSeconds = 0.0f;
            enterStep (r, 4);
        }
    }

    void stepDone (ResultsState& r, TallyWorld& w, float dt, float tdt, TallySink& sink)
    {
        r.tallyStepClock += tdt;

        // The new hi score is announced once, only outside replays, and only when the shown score
        // has caught up with a score above the record.
        if (! r.newHiScore && ! w.facts.replayMode && w.hiScore < w.score && r.tallyScore >= w.score)
        {
            w.hiScore = w.score;
            r.newHiScore = true;
            // The fanfare plays for a time-out or from stage 6 on.
            sink.newHiScore (w.facts.timedOut || w.facts.stage >= 6);
        }

        // A time-out gets no star gauge and no stars.
        if (w.facts.timedOut)
            return;

        // The gauge waits until no banner is showing.
        if (r.starGaugeClock < 0.0f && r.resultsBanner == 0)
        {
            r.starGaugeClock = 0.0f;
            r.starGaugeTicks = 0;
        }
        if (r.starGaugeClock >= 0.0f && ! r.starGaugeDone)
        {
            r.starGaugeClock += tdt;
            const float p = std::min (r.starGaugeClock / 0.9f, 1.0f);
            const double points = std::max (0, w.stagePoints);
            // The gauge eases out over 0.9 s: at p = 0.5 it shows 87.5% of the stage points.
            r.starGaugeValue = (1.0 - std::pow (1.0 - p, 3.0)) * points;
            // Rising ticks sound once per 0.06 s while the gauge fills.
            while (p < 1.0f && r.starGaugeTicks < (int) std::floor (r.starGaugeClock / 0.06f))
                sink.risingTick (++r.starGaugeTicks);
            if (p >= 1.0f)
            {
                sink.countTone (0.0);
                r.starGaugeValue = points;
                r.starGaugeDone = true;
                r.starRevealClock = 0.0f;
                sink.successChime();
                sink.burst (160.0f, 324.0f, true);
            }
        }
        if (r.starGaugeDone)
        {
            // The reveal uses the unscaled dt, so fast-forward does not hurry the stars.
            r.starRevealClock += dt;
            // Star n appears at 0.3 + 0.25*(n-1) s, so three stars show at 0.3, 0.55 and 0.8 s.
            while (r.starsShown < r.starsEarned && r.starRevealClock >= (float) r.starsShown * 0.25f + 0.3f)
            {
                ++r.starsShown;
                sink.resultStar (r.starsShown);
                sink.haptic (29, (float) r.starsShown);
                // The bursts land at x = 92, 160 and 228 for stars 1 to 3.
                sink.burst ((float) (r.starsShown * 68 + 24), 298.0f, true);
            }
        }
    }
} // namespace

double silentBonusPoints (const ResultsFacts& facts, const ResultsState& r)
{
    // Returns zero for time-outs and replays. Otherwise each bonus below its stage threshold is
    // added, so stage 7 includes chain and magnet but not time.
    if (facts.timedOut || facts.replayMode)
        return 0.0;
    double sum = 0.0;
    if (facts.stage < 8)
        sum += r.chainBonus;
    if (facts.stage < 10)
        sum += r.magnetBonus;
    if (facts.stage < 6)
        sum += r.timeBonus;
    return sum;
}

std::vector<ResultButton> resultButtonsFor (bool timedOut, bool openedStageCleared)
{
    // Three layouts: after a time-out ids 0 and 1, for an opened stage ids 1 and 3, otherwise ids
    // 0, 1 and 2.
    if (timedOut)
        return { { 0, 120, 390 }, { 1, 200, 390 } };
    if (openedStageCleared)
        return { { 1, 120, 390 }, { 3, 200, 390 } };
    return { { 0, 80, 390 }, { 1, 160, 390 }, { 2, 240, 390 } };
}

int resultButtonAt (const std::vector<ResultButton>& buttons, float x, float y)
{
    // Non-finite coordinates are rejected before the conversion to integers.
    if (! std::isfinite (x) || ! std::isfinite (y))
        return -1;
    const auto px = (int64_t) x, py = (int64_t) y;
    for (const auto& b : buttons)
        if (b.x - 32 <= px && px < b.x + 32 && b.y - 32 <= py && py < b.y + 32)
            return b.id;
    return -1;
}

int groupSizeBand (int members)
{
    // Size bands split at 4, 8, 16 and 32 members.
    if (members >= 32) return 4;
    if (members >= 16) return 3;
    if (members >= 8) return 2;
    if (members >= 4) return 1;
    return 0;
}

std::vector<int32_t> sortGroupsBySize (const std::vector<int>& memberCounts)
{
    std::vector<int32_t> order ((size_t) memberCounts.size());
    std::iota (order.begin(), order.end(), 0);
    // Returns group indices sorted by size, smallest first; the stable sort keeps equal sizes in
    // board order.
    std::stable_sort (order.begin(), order.end(),
                      [&memberCounts] (int32_t a, int32_t b) { return memberCounts[(size_t) a] < memberCounts[(size_t) b]; });
    return order;
}

float groupTallyIntervalFor (const std::vector<int>& sizesInOrder)
{
    int runs = 0;
    // runs counts the stretches of consecutive groups in the same band.
    for (size_t i = 0; i < sizesInOrder.size(); ++i)
        if (i == 0 || groupSizeBand (sizesInOrder[i]) != groupSizeBand (sizesInOrder[i - 1]))
            ++runs;
    const float groups = (float) std::max<size_t> (1, sizesInOrder.size());
    // For example, five groups in two bands give (4 - 0.3)/5 = 0.74, clamped to 0.55, and twenty
    // groups in one band give 0.2. An empty list gives 0.55.
    return std::clamp ((4.0f - 0.3f * (float) std::max (0, runs - 1)) / groups, 0.1f, 0.55f);
}

int groupTallyPoints (int position)
{
    // Points double from 100 up to 6400 at position 6 and are 8000 from position 7 on.
    if (position >= 7)
        return 8000;
    return std::min (8000, 100 << std::max (0, position));
}

int nextTallyStep (const ResultsState& r, const TallyWorld& w, bool afterGroups)
{
    // The order is groups (3), chain (1), magnet (2), time (5), then done (4). afterGroups keeps
    // the group step from being entered again.
    if (! afterGroups && (r.groupsBonus >= 1 || (w.kingActive && ! w.facts.timedOut)))
        return 3;
    if (r.chainBonus >= 1 && w.facts.chainLineLate())
        return 1;
    if (r.magnetBonus >= 1 && w.facts.magnetLineLate())
        return 2;
    if (r.timeBonus >= 1 && w.facts.timeLineLate())
        return 5;
    return 4;
}

void startResultsTally (ResultsState& r, const TallyWorld& w)
{
    // The score before the stage never goes below zero.
    r.scoreBeforeStage = std::max (0, w.score - w.stagePoints);
    const double base = scoreWithoutBonuses (r, w.score);
    r.tallyAccumulator = 0.0;
    r.resultsBanner = 0;
    r.resultsBannerTimer = 0.0f;
    r.magnetTallyPause = 0.0f;
    r.tallyStep = 0;
    r.tallyStepClock = 0.0f;
    // A line that is not counted late starts fully counted: its remainder is zero, or its shown
    // time bonus is already full.
    r.chainBonusLeft = w.facts.chainLineLate() ? r.chainBonus : 0.0;
    r.magnetBonusLeft = w.facts.magnetLineLate() ? r.magnetBonus : 0.0;
    r.timeBonusShown = w.facts.timeLineLate() ? 0.0 : r.timeBonus;
    r.starGaugeClock = -1.0f;
    r.starGaugeValue = 0.0;
    r.starGaugeTicks = 0;
    r.starGaugeDone = false;
    r.starRevealClock = 0.0f;
    r.starsShown = 0;
    r.tallyScore = silentBonusPoints (w.facts, r) + base;
    r.groupsLineShown = r.chainLineShown = r.magnetLineCounting = r.timeLineShown = false;

    // What the previous results screen left behind.
    r.groupTallyOrder.clear();
    r.groupsTallied.clear();
    r.groupTallyCursor = -1;
    r.groupTallyTimer = 0.0f;
    r.groupTallyBase = 0.0;
    r.groupTallyInterval = 0.55f;
    r.groupsBonusShown = 0.0;
    r.kingBurstTimer = 0.0f;
    r.kingsTallied = 0;
    r.newHiScore = false;
    r.resultsDoneClock = 0.0f;
    r.tallyFastTimer = 0.0f;
    r.tallyFastHold = false;
}

bool resultsTallySettled (const ResultsState& r, bool timedOut, float phaseClock, int score)
{
    if (r.tallyStep != 4)
        return false;
    if (timedOut)
        return phaseClock > 1.2f && r.tallyScore >= score;
    if (! r.starGaugeDone || r.starsShown < r.starsEarned)
        return false;
    if (r.starsEarned <= 0)
        return r.starRevealClock > 0.25f;
    // With three stars the tally settles once the reveal clock passes 2*0.25 + 0.3 + 0.35 = 1.15
    // s, which is 0.35 s after the last star.
    return r.starRevealClock > (float) (r.starsEarned - 1) * 0.25f + 0.3f + 0.35f;
}

void stepResultsTally (ResultsState& r, TallyWorld& w, float dt, float tdt, TallySink& sink)
{
    // The banner is updated before the step, so a step change in this frame affects the banner
    // only from the next frame.
    updateBanner (r, w, tdt);
    switch (r.tallyStep)
    {
        case 0: stepScore (r, w, tdt, sink); break;
        case 1: stepChainBanner (r, w, tdt, sink); break;
        case 2: stepChainAndMagnet (r, w, tdt, sink); break;
        case 3: stepGroups (r, w, tdt, sink); break;
        case 5: stepTime (r, w, tdt, sink); break;
        case 4: stepDone (r, w, dt, tdt, sink); break;
        default: break;
    }
}

TallySpeed tallySpeedStep (ResultsState& r, bool& countToneOn, const TallySpeedFacts& f, float dt)
{
    TallySpeed out;
    out.step = dt;
    // Fast-forward runs while the pointer is held with tallyFastHold set, or while tallyFastTimer
    // counts down. It stops once the done step is settled and makes the step 8 times dt.
    r.tallyFastTimer = std::max (0.0f, r.tallyFastTimer - dt);
    const bool settledStep = r.tallyStep == 4 && (f.timedOut || r.starGaugeDone);
    const bool fast = ! settledStep && ((f.pointerHeld && r.tallyFastHold) || r.tallyFastTimer > 0.0f);
    // Leaving fast mode keeps dt unscaled and returns toneHz 0 to silence the count tone.
    if (countToneOn && ! fast)
    {
        countToneOn = false;
        out.toneHz = 0.0;
        return out;
    }
    countToneOn = fast;
    if (! fast)
        return out;
    if (f.soundAllowed && f.pointerHeld && r.tallyFastHold)
    {
        if (r.tallyStep == 4)
        {
            // While held with sound allowed, the tone rises from 1200 to 1600 Hz as the star gauge
            // fills.
            out.toneHz = 1200.0 + 400.0 * std::clamp (r.starGaugeClock / 0.9f, 0.0f, 1.0f);
        }
        else
        {
            const double total = (double) r.timeBonus + r.magnetBonus + r.groupsBonus + r.chainBonus;
            // Otherwise the tone follows counting progress: with 2000 in bonuses and tallyScore
            // 1000 below the score, p = 0.5 and the tone is 900 Hz.
            const double p = total <= 0.0 ? 1.0 : std::clamp ((r.tallyScore - ((double) f.score - total)) / total, 0.0, 1.0);
            out.toneHz = 600.0 + 600.0 * p;
        }
    }
    out.step = 8.0f * dt;
    return out;
}
} // namespace vorna
