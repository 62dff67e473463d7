/*
 * Tests the results-screen tally in two ways. Pure helpers (silent bonus sum, late lines, button
 * layout and hit test, group order, bands, intervals and points, the speed step and the settled
 * rule) are checked against tables of cases. The whole tally is also walked frame by frame through
 * TallyWalk. Recorder stands in for TallySink and logs every call with the walk's clock, so tests
 * can check order, timing and values afterwards. clearedStage builds a walk whose world score
 * already holds the bonuses; start must run before frame or run.
 */
#include "game/engine/ResultsTally.h"

#include <gtest/gtest.h>

#include <map>

using namespace vorna;

namespace
{
/** Records what the tally asks for, with the walk's clock. */
struct Recorder : TallySink
{
    // One sink call: its name (a popup carries its text in it), the walk clock when it came, and
    // the one number the call is judged by.
    struct Event
    {
        juce::String what;
        float at = 0.0f;
        // Holds whichever number the call carries: a frequency, a rising step, a star count, a
        // haptic code, a burst's x or a popup's scale.
        double value = 0.0;
    };
    std::vector<Event> events;
    // Set by TallyWalk::frame before each step, so every event is stamped with the end time of the
    // frame that raised it.
    float now = 0.0f;
    // The argument of the latest newHiScore call only.
    bool fanfare = false;
    // Counters for calls that are tallied but add no event.
    int hiScores = 0, kingBonuses = 0, promotions = 0;

    // The default value of 0.0 is kept for calls that carry no useful number.
    void add (const juce::String& what, double value = 0.0) { events.push_back ({ what, now, value }); }
    void scoreTick() override { add ("tick"); }
    // Only the frequency is kept, so tests can compare exact pitches such as 831 or 988 Hz.
    void tone (int, double hz, double, double, float, float) override { add ("tone", hz); }
    void risingTick (int step) override { add ("rising", step); }
    void successChime() override { add ("chime"); }
    void resultStar (int stars) override { add ("star", stars); }
    void countTone (double hz) override { add ("countTone", hz); }
    void haptic (int code, float) override { add ("haptic", code); }
    // Large and small bursts are logged under different names so each kind can be counted alone.
    void burst (float x, float, bool large) override { add (large ? "burstLarge" : "burst", x); }
    // The text goes into the name, so a count of "popup +100" matches that popup exactly; the
    // value is the popup's scale.
    void popup (const juce::String& text, float, float, uint32_t, float scale) override { add ("popup " + text, scale); }
    void newHiScore (bool withFanfare) override
    {
        ++hiScores;
        fanfare = withFanfare;
        add ("hiScore");
    }
    void startKingBonus() override { ++kingBonuses; }
    void promoteQueuedKing() override { ++promotions; }

    // Matches whole names, so "popup" alone counts nothing; prefix tests use startsWith on the
    // events instead.
    int count (const juce::String& what) const
    {
        int n = 0;
        for (const auto& e : events)
            n += e.what == what ? 1 : 0;
        return n;
    }
    // Values come back in the order the calls were made.
    std::vector<double> values (const juce::String& what) const
    {
        std::vector<double> v;
        for (const auto& e : events)
            if (e.what == what)
                v.push_back (e.value);
        return v;
    }
};

/** One results screen walked frame by frame; the step history says when each step began. */
struct TallyWalk
{
    ResultsState r;
    TallyWorld w;
    Recorder sink;
    float clock = 0.0f;
    // The first entry is recorded by start at time 0; each later entry is a step change seen after
    // a frame.
    std::vector<std::pair<int, float>> steps;   // (step, time entered)
    // Starts far above any score so the first std::min takes the start score; tests use it to
    // prove the shown score never drops below where it began.
    double lowestShown = 1e30;

    void start()
    {
        // Must come before any frame, since frame compares against steps.back().
        startResultsTally (r, w);
        steps.push_back ({ r.tallyStep, 0.0f });
        lowestShown = r.tallyScore;
    }

    void frame (float dt)
    {
        // The clock is advanced before stepping, so an event and a step change are stamped with
        // the frame's end time; enteredAt is only as exact as one frame.
        clock += dt;
        sink.now = clock;
        stepResultsTally (r, w, dt, dt, sink);
        lowestShown = std::min (lowestShown, r.tallyScore);
        if (r.tallyStep != steps.back().first)
            steps.push_back ({ r.tallyStep, clock });
    }

    /** Runs until the tally settles (or the limit), with the given frame time. */
    void run (float dt, float limit = 60.0f)
    {
        // The limit of 60 s keeps a tally that never settles from looping forever; it then fails
        // on the later checks instead of hanging.
        while (clock < limit && ! resultsTallySettled (r, w.facts.timedOut, clock, w.score))
            frame (dt);
    }

    // A step entered twice would appear twice, so the order also shows any repeat.
    std::vector<int> stepOrder() const
    {
        std::vector<int> v;
        for (auto& s : steps)
            v.push_back (s.first);
        return v;
    }
    // Gives the first time the step was entered, or -1 if it never was.
    float enteredAt (int step) const
    {
        for (auto& s : steps)
            if (s.first == step)
                return s.second;
        return -1.0f;
    }
};

/** A cleared stage: the bonuses are already in the score, as the clear leaves them. */
TallyWalk clearedStage (int stage, int chain, int magnet, int groupsBonus, int time, std::vector<int> groupSizes, int stars = 3)
{
    TallyWalk k;
    // Stage, not timed out, not a replay.
    k.w.facts = { stage, false, false };
    k.r.chainBonus = chain;
    k.r.magnetBonus = magnet;
    k.r.groupsBonus = groupsBonus;
    k.r.timeBonus = time;
    // Integer division: 1600 gives 8 seconds, which is why the time count later makes 8 ticks; 400
    // gives 2.
    k.r.timeBonusSeconds = (float) (time / 200);
    k.r.starsEarned = stars;
    const int bonuses = chain + magnet + groupsBonus + time;
    // The stage points are 3000 plus every bonus, and the score adds 10000 before the stage, so a
    // start score of 13000 means no bonus was counted in silently.
    k.w.stagePoints = 3000 + bonuses;
    k.w.score = 10000 + k.w.stagePoints;
    // A hi score out of reach keeps newHiScore from firing unless a test lowers it.
    k.w.hiScore = 1000000;
    k.w.soundAllowed = true;
    float x = 60.0f;
    // Groups sit 50 px apart from x = 60 on the line y = 300.
    for (int s : groupSizes)
    {
        k.w.groups.push_back ({ s, x, 300.0f });
        x += 50.0f;
    }
    return k;
}
} // namespace

// The table shows bonuses leaving the silent sum as the stage rises: time from stage 6, chain from
// 8, magnet by 12; a time-out or a replay makes every line late and the silent sum 0. groupsBonus
// is in no silent sum.
TEST (ResultsTally, LateLinesAndTheSilentSumFollowTheStage)
{
    ResultsState r;
    r.chainBonus = 300;
    r.magnetBonus = 1240;
    r.timeBonus = 2000;
    r.groupsBonus = 700;
    struct Case
    {
        int stage;
        bool timedOut, replay;
        double silent;
        bool chainLate, magnetLate, timeLate;
    } cases[] = {
        { 5, false, false, 300 + 1240 + 2000, false, false, false },
        { 6, false, false, 300 + 1240, false, false, true },
        { 7, false, false, 300 + 1240, false, false, true },
        { 8, false, false, 1240, true, false, true },
        { 9, false, false, 1240, true, false, true },
        { 12, false, false, 0, true, true, true },
        { 3, true, false, 0, true, true, true },
        { 3, false, true, 0, true, true, true },
    };
    for (const auto& c : cases)
    {
        const ResultsFacts f { c.stage, c.timedOut, c.replay };
        EXPECT_DOUBLE_EQ (silentBonusPoints (f, r), c.silent) << c.stage;
        EXPECT_EQ (f.chainLineLate(), c.chainLate) << c.stage;
        EXPECT_EQ (f.magnetLineLate(), c.magnetLate) << c.stage;
        EXPECT_EQ (f.timeLineLate(), c.timeLate) << c.stage;
    }
}

TEST (ResultsTally, ButtonLayoutsAndTheirSquares)
{
    // When the first flag is set the second changes nothing; only with it cleared does the second
    // choose between two buttons (ids 1 and 3) and three (ids 0 to 2).
    EXPECT_EQ (resultButtonsFor (true, false), (std::vector<ResultButton> { { 0, 120, 390 }, { 1, 200, 390 } }));
    EXPECT_EQ (resultButtonsFor (true, true), (std::vector<ResultButton> { { 0, 120, 390 }, { 1, 200, 390 } }));
    EXPECT_EQ (resultButtonsFor (false, true), (std::vector<ResultButton> { { 1, 120, 390 }, { 3, 200, 390 } }));
    EXPECT_EQ (resultButtonsFor (false, false), (std::vector<ResultButton> { { 0, 80, 390 }, { 1, 160, 390 }, { 2, 240, 390 } }));

    const auto buttons = resultButtonsFor (false, false);
    struct Case
    {
        float x, y;
        int id;
    } cases[] = {
        // 32 px right of a centre misses, 31.9 px hits; the point is truncated first.
        { 160.0f, 390.0f, 1 },  { 191.9f, 390.0f, 1 }, { 192.0f, 390.0f, -1 }, { 128.0f, 390.0f, 1 },
        { 127.9f, 390.0f, -1 }, { 111.9f, 390.0f, 0 }, { 80.0f, 358.0f, 0 },   { 80.0f, 357.9f, -1 },
        { 240.0f, 421.9f, 2 },  { 240.0f, 422.0f, -1 }, { 48.0f, 390.0f, 0 },  { 47.9f, 390.0f, -1 },
        { std::nanf (""), 390.0f, -1 },
    };
    // -1 means no button. Right and bottom edges are exclusive, left and top inclusive: 111.9
    // truncates to 111 and still hits button 0 at 80, while 127.9 becomes 127 and misses button 1
    // at 160. NaN hits nothing.
    for (const auto& c : cases)
        EXPECT_EQ (resultButtonAt (buttons, c.x, c.y), c.id) << c.x << ", " << c.y;
}

TEST (ResultsTally, GroupOrderBandsIntervalAndPoints)
{
    // The result is indices in ascending size; the two groups of 2 keep their first order (1
    // before 3).
    EXPECT_EQ (sortGroupsBySize ({ 40, 2, 9, 2 }), (std::vector<int32_t> { 1, 3, 2, 0 }));
    // Band edges fall at 4, 8, 16 and 32 in these cases.
    EXPECT_EQ (groupSizeBand (3), 0);
    EXPECT_EQ (groupSizeBand (4), 1);
    EXPECT_EQ (groupSizeBand (8), 2);
    EXPECT_EQ (groupSizeBand (16), 3);
    EXPECT_EQ (groupSizeBand (32), 4);
    // Bands 0, 0, 2, 4: three runs, (4 - 0.6) / 4 = 0.85 is clamped.
    EXPECT_FLOAT_EQ (groupTallyIntervalFor ({ 2, 2, 9, 40 }), 0.55f);
    // Ten groups in one band give 0.4; twenty groups whose band changes at every step give 0.1.
    EXPECT_FLOAT_EQ (groupTallyIntervalFor ({ 2, 2, 2, 2, 2, 2, 2, 2, 2, 2 }), 0.4f);
    EXPECT_FLOAT_EQ (groupTallyIntervalFor ({ 2, 5, 9, 17, 40, 2, 5, 9, 17, 40, 2, 5, 9, 17, 40, 2, 5, 9, 17, 40 }), 0.1f);
    // Points double from 100 per group and stop at 8000 from the eighth group on.
    const int points[] = { 100, 200, 400, 800, 1600, 3200, 6400, 8000, 8000, 8000 };
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ (groupTallyPoints (i), points[i]) << i;
}

TEST (ResultsTally, LateStageCountsGroupsThenChainThenMagnetThenTime)
{
    // Three groups, chain 500, magnet 1240, time 1600 (8 seconds), all counted aloud at stage 12.
    auto k = clearedStage (12, 500, 1240, 700, 1600, { 3, 5, 2 });
    k.start();
    const double start = k.r.tallyScore;
    EXPECT_DOUBLE_EQ (start, 10000.0 + 3000.0);   // nothing counted in silently at stage 12
    k.run (1.0f / 60.0f);

    // Read with the test's name: 3 is the groups step, 1 chain, 2 magnet, 5 time and 4 the last
    // step, where the walks below stop.
    EXPECT_EQ (k.stepOrder(), (std::vector<int> { 0, 3, 1, 2, 5, 4 }));
    // The chain step lasts about 0.35 s here.
    EXPECT_NEAR (k.enteredAt (2) - k.enteredAt (1), 0.35f, 0.02f);
    EXPECT_DOUBLE_EQ (k.r.tallyScore, (double) k.w.score);
    EXPECT_GE (k.lowestShown, start);
    EXPECT_TRUE (k.r.groupsLineShown && k.r.chainLineShown && k.r.magnetLineCounting && k.r.timeLineShown);

    // The chord of the chain banner sounds once, when its step ends.
    EXPECT_EQ (k.sink.count ("tone") > 0, true);
    const auto tones = k.sink.values ("tone");
    // 831 Hz is taken as the chain chord's tone; it must appear exactly once.
    EXPECT_EQ (std::count (tones.begin(), tones.end(), 831.0), 1);

    // Three groups counted, each with its "+points" popup, smallest first.
    std::vector<juce::String> popups;
    for (const auto& e : k.sink.events)
        if (e.what.startsWith ("popup"))
        {
            popups.push_back (e.what);
            EXPECT_NEAR (e.value, 1.1, 1e-6) << e.what;   // a group's popup is drawn a little larger
        }
    // Sizes 3, 5 and 2 are counted as 2, 3, 5; the points follow the counting position (100, 200,
    // 400), not the size.
    EXPECT_EQ (popups, (std::vector<juce::String> { "popup +100", "popup +200", "popup +400" }));
    EXPECT_EQ (k.r.groupsTallied, (std::vector<bool> { true, true, true }));

    // Time count: 8 ticks of 200 alternating 988 / 1175 Hz, then the seconds are gone.
    std::vector<double> timeTicks;
    for (const auto& e : k.sink.events)
        if (e.what == "tone" && e.at >= k.enteredAt (5))
            timeTicks.push_back (e.value);
    EXPECT_EQ (timeTicks, (std::vector<double> { 1175, 988, 1175, 988, 1175, 988, 1175, 988 }));
    EXPECT_FLOAT_EQ (k.r.timeBonusSeconds, 0.0f);
}

TEST (ResultsTally, ChainAndMagnetArePausedHalfASecondApart)
{
    // Only chain (300) and magnet (2000), so the steps go straight from chain to magnet to the
    // end.
    auto k = clearedStage (12, 300, 2000, 0, 0, {});
    k.start();
    float lastChainMove = -1.0f, firstMagnetMove = -1.0f;
    double before = k.r.tallyScore;
    while (k.r.tallyStep != 4 && k.clock < 20.0f)
    {
        const double chainBefore = k.r.chainBonusLeft, magnetBefore = k.r.magnetBonusLeft;
        // Frames of 1/120 s make the measured gap exact to within about 8 ms.
        k.frame (1.0f / 120.0f);
        if (k.r.chainBonusLeft < chainBefore)
            lastChainMove = k.clock;
        if (k.r.magnetBonusLeft < magnetBefore && firstMagnetMove < 0.0f)
            firstMagnetMove = k.clock;
        EXPECT_GE (k.r.tallyScore, before);
        before = k.r.tallyScore;
    }
    EXPECT_EQ (k.stepOrder(), (std::vector<int> { 0, 1, 2, 4 }));
    ASSERT_GT (lastChainMove, 0.0f);
    // The gap from the chain's last move to the magnet's first is expected as 0.5 s plus 0.05 s,
    // within 0.02 s.
    EXPECT_NEAR (firstMagnetMove - lastChainMove, 0.5f + 0.05f, 0.02f);
    EXPECT_DOUBLE_EQ (k.r.tallyScore, (double) k.w.score);
}

TEST (ResultsTally, EarlyStageCountsTimeSilentlyAndNeverDrops)
{
    // At stage 3 the time bonus of 2000 is counted in silently, so it is in the start score and
    // already shown, and no time step runs.
    auto k = clearedStage (3, 0, 0, 700, 2000, { 2, 3, 4 });
    k.start();
    const double start = k.r.tallyScore;
    EXPECT_DOUBLE_EQ (start, 10000.0 + 3000.0 + 2000.0);
    EXPECT_DOUBLE_EQ (k.r.timeBonusShown, 2000.0);
    k.run (1.0f / 60.0f);
    EXPECT_EQ (k.stepOrder(), (std::vector<int> { 0, 3, 4 }));
    EXPECT_GE (k.lowestShown, start);
    EXPECT_DOUBLE_EQ (k.r.tallyScore, (double) k.w.score);
    EXPECT_FALSE (k.r.timeLineShown);
}

TEST (ResultsTally, MixedBandsPauseBeforeEachNewBand)
{
    // Sorted sizes 2, 2, 9, 40 fall in bands 0, 0, 2, 4.
    auto k = clearedStage (12, 0, 0, 1500, 0, { 40, 2, 9, 2 });
    k.start();
    std::vector<float> timerAfterGroup;
    int cursor = 0;
    while (k.r.tallyStep != 4 && k.clock < 20.0f)
    {
        k.frame (1.0f / 60.0f);
        if (k.r.groupTallyCursor > cursor)
        {
            cursor = k.r.groupTallyCursor;
            // The timer is read right after the cursor moves: 0 when the next group is in the same
            // band or none is left, -0.3 when the band changes, which adds the pause before the
            // next band.
            timerAfterGroup.push_back (k.r.groupTallyTimer);
        }
    }
    EXPECT_FLOAT_EQ (k.r.groupTallyInterval, 0.55f);
    EXPECT_EQ (k.r.groupTallyOrder, (std::vector<int32_t> { 1, 3, 2, 0 }));
    EXPECT_EQ (timerAfterGroup, (std::vector<float> { 0.0f, -0.3f, -0.3f, 0.0f }));
    EXPECT_DOUBLE_EQ (k.r.groupsBonusShown, 1500.0);
}

TEST (ResultsTally, GaugeThenStarsAtTheirRealPaceEvenAcrossOneLongFrame)
{
    // A single 0.5 s frame must raise the same stars, chime, bursts and haptics as 60 frames a
    // second, so long frames skip nothing.
    for (float dt : { 1.0f / 60.0f, 0.5f })
    {
        auto k = clearedStage (12, 0, 0, 0, 0, {}, 3);
        k.start();
        k.run (dt);
        EXPECT_EQ (k.sink.values ("star"), (std::vector<double> { 1, 2, 3 })) << dt;
        EXPECT_EQ (k.sink.count ("chime"), 1) << dt;
        EXPECT_EQ (k.sink.count ("burstLarge"), 4) << dt;
        EXPECT_EQ (k.sink.values ("haptic"), (std::vector<double> { 29, 29, 29 })) << dt;
        EXPECT_DOUBLE_EQ (k.r.starGaugeValue, (double) k.w.stagePoints);
        EXPECT_TRUE (k.r.starGaugeDone);
    }

    // At 60 frames a second: rising ticks every 0.06 s of the 0.9 s gauge, stars at 0.3,
    // 0.55 and 0.8 s of the reveal, settled 0.35 s after the last one.
    auto k = clearedStage (12, 0, 0, 0, 0, {}, 3);
    k.start();
    k.run (1.0f / 60.0f);
    EXPECT_EQ (k.sink.count ("rising"), 14);
    float chimeAt = 0.0f;
    std::vector<float> starTimes;
    for (const auto& e : k.sink.events)
    {
        if (e.what == "chime")
            chimeAt = e.at;
        if (e.what == "star")
            starTimes.push_back (e.at - chimeAt);
    }
    ASSERT_EQ (starTimes.size(), 3u);
    EXPECT_NEAR (starTimes[0], 0.3f, 0.02f);
    EXPECT_NEAR (starTimes[1], 0.55f, 0.02f);
    EXPECT_NEAR (starTimes[2], 0.8f, 0.02f);
    // 0.8 s to the last star plus 0.35 s until settled.
    EXPECT_NEAR (k.clock - chimeAt, 1.15f, 0.02f);
}

TEST (ResultsTally, TimeOutGivesEveryBonusALineAndSkipsTheStars)
{
    // Stage 3 would count time silently, but the time-out below makes every line late, so the
    // start score is 13000 with nothing silent.
    auto k = clearedStage (3, 300, 500, 0, 400, {}, 0);
    k.w.facts.timedOut = true;
    k.start();
    EXPECT_DOUBLE_EQ (k.r.tallyScore, 13000.0);
    k.run (1.0f / 60.0f);
    EXPECT_EQ (k.stepOrder(), (std::vector<int> { 0, 1, 2, 5, 4 }));
    // -1 marks a gauge that was never started.
    EXPECT_FLOAT_EQ (k.r.starGaugeClock, -1.0f);
    EXPECT_FALSE (k.r.starGaugeDone);
    EXPECT_EQ (k.sink.count ("star"), 0);
    // A timed-out tally settles only after 1.2 s, as SettledRuleFollowsTheStars checks.
    EXPECT_GT (k.clock, 1.2f);
}

TEST (ResultsTally, NewHiScoreIsTakenOnceWithTheFanfareOnlyWhereItIsDue)
{
    struct Case
    {
        int stage;
        bool timedOut, replay;
        int hiScores;
        bool fanfare;
    } cases[] = {
        { 1, false, false, 1, false }, { 5, false, false, 1, false }, { 6, false, false, 1, true },
        { 3, true, false, 1, true },   { 12, false, true, 0, false },
    };
    for (const auto& c : cases)
    {
        // The score of 13400 beats the hi score of 5000 set below in every case.
        auto k = clearedStage (c.stage, 0, 0, 0, 400, {}, 1);
        k.w.facts.timedOut = c.timedOut;
        k.w.facts.replayMode = c.replay;
        k.w.hiScore = 5000;
        k.start();
        k.run (1.0f / 60.0f);
        // Thirty frames past settling prove the new hi score is not taken a second time.
        for (int i = 0; i < 30; ++i)
            k.frame (1.0f / 60.0f);
        EXPECT_EQ (k.sink.hiScores, c.hiScores) << c.stage;
        EXPECT_EQ (k.r.newHiScore, c.hiScores == 1) << c.stage;
        EXPECT_EQ (k.sink.fanfare, c.fanfare) << c.stage;
        EXPECT_EQ (k.w.hiScore, c.hiScores == 1 ? k.w.score : 5000) << c.stage;
    }
}

TEST (ResultsTally, ActiveKingIsCountedThenAQueuedKingIsPromoted)
{
    // The groups bonus is the two king popups together: 120000 plus 1200.
    auto k = clearedStage (12, 0, 0, 20 * 20 * 300 + 2 * 2 * 300, 0, {}, 1);
    k.w.kingActive = true;
    k.w.kingMembers = 40;
    k.w.kingQueued = true;
    k.r.kingSizeCount = 2;
    k.start();
    // The king leaves 0.7 s after its show starts; the console's king-leave step does that.
    while (k.r.tallyStep != 4 && k.clock < 20.0f)
    {
        k.frame (1.0f / 60.0f);
        // The loop plays the console's part: once the tally sets kingLeaveTimer to 0 or more, it
        // counts up, and after 0.7 s the king leaves.
        if (k.w.kingLeaveTimer >= 0.0f)
        {
            k.w.kingLeaveTimer += 1.0f / 60.0f;
            if (k.w.kingLeaveTimer > 0.7f)
            {
                k.w.kingLeaveTimer = -1.0f;
                k.w.kingActive = false;
            }
        }
        // Once the sink is asked to promote, the queued king becomes active with 4 members, so the
        // tally can count it as the second king.
        if (k.sink.promotions == 1 && k.w.kingQueued)
        {
            k.w.kingQueued = false;
            k.w.kingActive = true;
            k.w.kingMembers = 4;
        }
    }
    EXPECT_EQ (k.sink.kingBonuses, 2);
    EXPECT_EQ (k.sink.promotions, 1);
    EXPECT_EQ (k.r.kingsTallied, 2);
    EXPECT_EQ (k.sink.count ("popup KING BONUS!"), 2);
    EXPECT_EQ (k.sink.count ("popup +120000"), 1);
    EXPECT_EQ (k.sink.count ("popup +1200"), 1);
    for (const auto& e : k.sink.events)
    {
        if (e.what == "popup KING BONUS!" || e.what == "popup +120000" || e.what == "popup +1200")
        {
            EXPECT_NEAR (e.value, 1.3, 1e-6) << e.what;   // the king's popups larger still
        }
    }
    EXPECT_DOUBLE_EQ (k.r.groupsBonusShown, (double) k.r.groupsBonus);
    EXPECT_DOUBLE_EQ (k.r.tallyScore, (double) k.w.score);
}

TEST (ResultsTally, HoldingFastForwardsWithARisingToneAndLettingGoStopsIt)
{
    ResultsState r;
    r.timeBonus = 1000;
    r.tallyStep = 0;
    r.tallyFastHold = true;
    bool countTone = false;
    TallySpeedFacts f;
    f.pointerHeld = true;
    f.soundAllowed = true;
    f.score = 5000;

    r.tallyScore = 4000.0;
    // Held with sound allowed: the step is 8 times dt and a count tone starts; the tone is 600 Hz
    // at 4000 of a 5000 score and 1200 Hz at 5000.
    auto s = tallySpeedStep (r, countTone, f, 0.016f);
    EXPECT_FLOAT_EQ (s.step, 8.0f * 0.016f);
    EXPECT_DOUBLE_EQ (s.toneHz, 600.0);
    EXPECT_TRUE (countTone);
    r.tallyScore = 5000.0;
    EXPECT_DOUBLE_EQ (tallySpeedStep (r, countTone, f, 0.016f).toneHz, 1200.0);

    f.pointerHeld = false;
    // Let go: the step falls back to dt, the tone is 0 and countTone is cleared.
    s = tallySpeedStep (r, countTone, f, 0.016f);
    EXPECT_FLOAT_EQ (s.step, 0.016f);
    EXPECT_DOUBLE_EQ (s.toneHz, 0.0);
    EXPECT_FALSE (countTone);

    // A tap lingers 0.12 s without a tone of its own.
    r.tallyFastTimer = 0.12f;
    // 0.05 s times 8 gives 0.4; -1 is the tone value for a tap that adds no tone.
    s = tallySpeedStep (r, countTone, f, 0.05f);
    EXPECT_FLOAT_EQ (s.step, 0.4f);
    EXPECT_DOUBLE_EQ (s.toneHz, -1.0);

    // No fast-forward once the stars are being revealed, nor in the last step after a time-out.
    f.pointerHeld = true;
    r.tallyStep = 4;
    r.starGaugeDone = true;
    EXPECT_FLOAT_EQ (tallySpeedStep (r, countTone, f, 0.016f).step, 0.016f);
    r.starGaugeDone = false;
    r.starGaugeClock = 0.45f;
    // While the gauge is still filling (clock 0.45) holding still speeds up, here with a 1400 Hz
    // tone.
    EXPECT_DOUBLE_EQ (tallySpeedStep (r, countTone, f, 0.016f).toneHz, 1400.0);
    f.timedOut = true;
    EXPECT_FLOAT_EQ (tallySpeedStep (r, countTone, f, 0.016f).step, 0.016f);
}

TEST (ResultsTally, SettledRuleFollowsTheStars)
{
    ResultsState r;
    r.tallyStep = 4;
    r.starGaugeDone = true;
    struct Case
    {
        int stars, shown;
        float reveal;
        bool settled;
    } cases[] = {
        { 0, 0, 0.25f, false }, { 0, 0, 0.26f, true }, { 1, 1, 0.65f, false }, { 1, 1, 0.66f, true },
        { 3, 3, 1.15f, false }, { 3, 3, 1.16f, true }, { 3, 2, 5.0f, false },
    };
    for (const auto& c : cases)
    {
        r.starsEarned = c.stars;
        r.starsShown = c.shown;
        r.starRevealClock = c.reveal;
        // With step 4 and the gauge done, the reveal must pass 0.35 s after the last star (0.3,
        // then 0.25 s per star: 0.65 for one, 1.15 for three), or 0.25 s with no stars; every
        // earned star must also be shown.
        EXPECT_EQ (resultsTallySettled (r, false, 9.0f, 0), c.settled) << c.stars << " " << c.reveal;
    }
    r.tallyScore = 100.0;
    // After a time-out, settling needs step 4, a clock above 1.2 s and the shown score equal to
    // the world score.
    EXPECT_FALSE (resultsTallySettled (r, true, 1.2f, 100));
    EXPECT_TRUE (resultsTallySettled (r, true, 1.21f, 100));
    EXPECT_FALSE (resultsTallySettled (r, true, 5.0f, 101));
    r.tallyStep = 5;
    EXPECT_FALSE (resultsTallySettled (r, true, 5.0f, 100));
}
