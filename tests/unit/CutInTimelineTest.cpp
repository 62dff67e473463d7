/*
 * Tests the cut-in's event timeline and particle helpers directly, then drives the whole cut-in
 * through the overlay. The walk helper steps from a start time to cutin::length in cycled frame
 * steps and tallies every event eventsBetween reports for each step. scheduledCodes lists the
 * haptic codes scheduled after a time, which is the sequence a walk from that time must reproduce.
 * The timeline tests together show that an event at time T fires for a call from p to t when p < T
 * <= t. The ConsoleCutIn fixture stops the overlay's timer and records haptic codes, so only
 * advanceCutIn calls move the show.
 */
#include "game/engine/CutInTimeline.h"
#include "game/engine/PuLeNOverlay.h"
#include "plugin/Folders.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <map>

using namespace vorna;
using cutin::Event;

namespace
{
struct Walk
{
    // Haptic codes in the order they fired, to be compared whole with the schedule.
    std::vector<int> haptics;
    int rings = 0, letters = 0, bonuses = 0, fireworks = 0, loudFireworks = 0;
    // The largest number of fireworks reported by a single eventsBetween call.
    int maxFireworksInOneCall = 0;
};

/** Walks the table from `from` to the end with the given frame steps (cycled). */
Walk walk (float from, std::vector<double> steps, bool repeated)
{
    Walk w;
    double t = from;
    size_t i = 0;
    while (t < cutin::length)
    {
        // Steps cycle through the plan by index modulo its size, and each step is clamped to
        // cutin::length, so the last one ends exactly at the end and the loop stops.
        const double now = std::min ((double) cutin::length, t + steps[i++ % steps.size()]);
        int fireworksHere = 0;
        for (const auto& f : cutin::eventsBetween (t, now, repeated))
        {
            switch (f.event)
            {
                case Event::haptic: w.haptics.push_back (f.value); break;
                case Event::ringBurst: ++w.rings; break;
                case Event::letterBurst: ++w.letters; break;
                case Event::bonus: ++w.bonuses; break;
                case Event::firework:
                    ++w.fireworks;
                    ++fireworksHere;
                    // Loud fireworks are tallied by adding each firework's value; the full walk
                    // below expects that sum to be 9.
                    w.loudFireworks += f.value;
                    break;
            }
        }
        w.maxFireworksInOneCall = std::max (w.maxFireworksInOneCall, fireworksHere);
        // The next call starts exactly where this one ended, leaving no gap or overlap in which an
        // event could be missed or fire twice.
        t = now;
    }
    return w;
}

std::vector<int> scheduledCodes (float from)
{
    std::vector<int> codes;
    // Strictly after `from`, matching a first call that starts at `from` and so cannot fire an
    // event scheduled at that exact time.
    for (const auto& b : cutin::hapticSchedule)
        if (b.time > from)
            codes.push_back (b.code);
    return codes;
}
} // namespace

TEST (CutInTimeline, EveryEventFiresOnceWhateverTheFrameSteps)
{
    // Plans range from a 16 ms frame to a single 11 s jump across the whole show, plus one mixed
    // plan that repeats 0.016, 0.25 and 0.033.
    const std::vector<std::vector<double>> stepPlans { { 0.016 }, { 0.05 }, { 0.016, 0.25, 0.033 }, { 0.15 },
                                                       { 0.7 },   { 1.3 },  { 3.0 },               { 11.0 } };
    for (const auto& plan : stepPlans)
    {
        const auto w = walk (0.0f, plan, false);
        // A mixed plan is traced as -1, any other plan by its single step.
        SCOPED_TRACE (plan.size() > 1 ? -1.0 : plan[0]);
        EXPECT_EQ (w.haptics, scheduledCodes (0.0f));
        EXPECT_EQ (w.rings, 1);
        EXPECT_EQ (w.letters, 1);
        EXPECT_EQ (w.bonuses, 1);
        EXPECT_LE (w.maxFireworksInOneCall, 1);
        // Only plans with steps under 3.5 s must fire at least one firework. Every plan may fire
        // at most one firework per call and no more than the 12 scheduled.
        if (plan[0] < 3.5)
        {
            EXPECT_GE (w.fireworks, 1);
        }
        EXPECT_LE (w.fireworks, 12);   // a jump across the whole window fires none
    }
}

TEST (CutInTimeline, FireworksEveryBoundaryAndOnlyTheLateOnesSound)
{
    const auto w = walk (0.0f, { 0.016 }, false);
    EXPECT_EQ (w.fireworks, 12);        // 6.9, 7.2, ..., 10.2
    EXPECT_EQ (w.loudFireworks, 9);     // 7.8 onwards

    struct Case { double p, t; bool fires; };
    // Each case is a call from p to t. 6.88 to 6.9 fires because the boundary is the closing end,
    // while 6.9 to 6.95 does not. Nothing fires after 10.2, and a call from 1.0 to 8.0 still
    // fires.
    const Case cases[] = { { 6.88, 6.9, true },  { 6.9, 6.95, false }, { 7.19, 7.21, true }, { 7.21, 7.3, false },
                           { 10.19, 10.21, true }, { 10.3, 10.4, false }, { 10.39, 10.45, false }, { 1.0, 8.0, true } };
    for (const auto& c : cases)
        EXPECT_EQ (cutin::fireworkFires (c.p, c.t), c.fires) << c.p << " -> " << c.t;
}

TEST (CutInTimeline, AJumpOverFourSecondsFiresTheRingAndItsBeatOnce)
{
    // A step across 4 s reports the haptic code 22 before the ring burst, and the following step
    // reports nothing again.
    const auto fired = cutin::eventsBetween (3.9, 4.05, false);
    ASSERT_EQ (fired.size(), 2u);
    EXPECT_EQ (fired[0].event, Event::haptic);
    EXPECT_EQ (fired[0].value, 22);
    EXPECT_EQ (fired[1].event, Event::ringBurst);
    EXPECT_TRUE (cutin::eventsBetween (4.05, 4.2, false).empty());
}

TEST (CutInTimeline, TheBonusLandsInTheCallThatHoldsNineAndAHalf)
{
    struct Case { double p, t; int bonuses; };
    // The bonus is at 9.5 s: 9.4 to 9.5 holds it, while 9.5 to 9.6 and 9.0 to 9.49 do not, and the
    // whole show holds it once.
    const Case cases[] = { { 9.4, 9.5, 1 }, { 9.5, 9.6, 0 }, { 9.0, 9.49, 0 }, { 0.0, 11.0, 1 } };
    for (const auto& c : cases)
    {
        int n = 0;
        for (const auto& f : cutin::eventsBetween (c.p, c.t, false))
            if (f.event == Event::bonus)
            {
                ++n;
                EXPECT_EQ (f.value, 300000);
            }
        EXPECT_EQ (n, c.bonuses) << c.p << " -> " << c.t;
    }
}

TEST (CutInTimeline, ARepeatedCutInSkipsTheEarlyBeatsAndTheRing)
{
    for (const double step : { 0.016, 0.4, 6.7 })
    {
        // A repeat walked from cutin::repeatSkip must open with code 23 and fire no ring, but
        // still fires the letters and the bonus once each, even with a single 6.7 s step.
        const auto w = walk (cutin::repeatSkip, { step }, true);
        ASSERT_FALSE (w.haptics.empty());
        EXPECT_EQ (w.haptics.front(), 23);
        EXPECT_EQ (w.haptics, scheduledCodes (cutin::repeatSkip));
        EXPECT_EQ (w.rings, 0);
        EXPECT_EQ (w.letters, 1);
        EXPECT_EQ (w.bonuses, 1);
    }
    // Even a call that starts before 4.3 s fires nothing early for a repeated cut-in.
    for (const auto& f : cutin::eventsBetween (0.0, 4.5, true))
        ADD_FAILURE() << "fired event " << (int) f.event << " value " << f.value;
}

TEST (CutInTimeline, NothingFiresWithoutTime)
{
    // Neither an empty range nor a backward one fires anything.
    EXPECT_TRUE (cutin::eventsBetween (4.0, 4.0, false).empty());
    EXPECT_TRUE (cutin::eventsBetween (5.0, 4.0, false).empty());
}

TEST (CutInParticles, MotionDragGravityAndRemovalKeepOrder)
{
    // Judged by the checks below, the first particle moves right at 100, the second is at age 0.95
    // of a life of 1.0, the third moves at vy -50, and the fourth is a short-lived flash with
    // colour -1.
    std::vector<CutInParticle> ps { { 0, 0, 100, 0, 0.0f, 1.0f, 0 },
                                    { 10, 10, 0, 0, 0.95f, 1.0f, 1 },
                                    { 20, 20, 0, -50, 0.2f, 1.0f, 2 },
                                    { 30, 30, 0, 0, 0.0f, 0.12f, -1 } };
    cutin::moveParticles (ps, 0.1f);
    // The three survivors keep their order, which the colours 0, 2 and -1 show.
    ASSERT_EQ (ps.size(), 3u);   // the one at 0.95 of 1.0 has gone
    EXPECT_EQ (ps[0].colour, 0);
    EXPECT_EQ (ps[1].colour, 2);
    EXPECT_EQ (ps[2].colour, -1);
    EXPECT_NEAR (ps[0].vx, 78.0f, 1e-4);           // 100 x (1 - 0.22)
    // x moves by the velocity after drag, 78 × 0.1 = 7.8, so drag is applied before the particle
    // moves.
    EXPECT_NEAR (ps[0].x, 7.8f, 1e-4);
    EXPECT_NEAR (ps[0].vy, 7.0f, 1e-4);            // gravity 70 px/s^2
    EXPECT_NEAR (ps[1].vy, -50.0f * 0.78f + 7.0f, 1e-4);
    EXPECT_NEAR (ps[0].age, 0.1f, 1e-6);

    cutin::moveParticles (ps, 0.5f);   // a long step stops them dead (k clamps at 0)
    EXPECT_FLOAT_EQ (ps[0].vx, 0.0f);
    // By now the flash is 0.6 s old, past its life of 0.12.
    EXPECT_EQ (ps.size(), 2u);         // the flash (life 0.12) went
}

TEST (CutInParticles, BurstsHaveTheirShapes)
{
    // A fixed seed keeps the bursts the same on every run.
    juce::Random rng (7);
    std::vector<CutInParticle> ps;
    cutin::addRingBurst (ps, rng);
    // Three rings of 12 particles with base speeds of 170, 120 and 70, each within 5 percent and
    // coloured 0, 2 and 5, then a single flash at index 36.
    ASSERT_EQ (ps.size(), 37u);
    EXPECT_EQ (ps[0].colour, 0);
    EXPECT_EQ (ps[12].colour, 2);
    EXPECT_EQ (ps[24].colour, 5);
    EXPECT_EQ (ps[36].colour, -1);
    EXPECT_FLOAT_EQ (ps[36].life, 0.12f);
    for (int i = 0; i < 36; ++i)
    {
        const float speed = std::hypot (ps[(size_t) i].vx, ps[(size_t) i].vy);
        const float base = i < 12 ? 170.0f : i < 24 ? 120.0f : 70.0f;
        EXPECT_GE (speed, base * 0.95f - 1e-3f);
        EXPECT_LT (speed, base * 1.05f + 1e-3f);
    }

    ps.clear();
    const std::vector<CutInTextPixel> pixels { { 0, 0, 0 }, { 1, 0, 0 }, { 12, 5, 1 }, { 20, 12, 6 } };
    cutin::addLetterBurst (ps, rng, pixels, 0, 20);
    // Two particles for each text pixel plus one closing flash.
    ASSERT_EQ (ps.size(), 2 * pixels.size() + 1);
    EXPECT_EQ (ps[0].colour, cutin::letterColourIndex (0));
    EXPECT_EQ (ps.back().colour, -1);
    // For indices 0 to 6, letterColourIndex only returns colours from the set 0, 1, 3, 5 and 6.
    for (int n = 0; n < 7; ++n)
    {
        const int c = cutin::letterColourIndex (n);
        EXPECT_TRUE (c == 0 || c == 1 || c == 3 || c == 5 || c == 6) << n;
    }

    ps.clear();
    cutin::addFirework (ps, rng);
    // A firework has 25 particles. Particle 12 takes the first particle's colour shifted by 3
    // modulo 7, and the burst is centred between x 40 and 280.
    ASSERT_EQ (ps.size(), 25u);
    EXPECT_EQ (ps[12].colour, (ps[0].colour + 3) % 7);
    EXPECT_GE (ps[0].x, 40.0f);
    EXPECT_LT (ps[0].x, 280.0f);
}

namespace
{
class ConsoleCutIn : public ::testing::Test
{
protected:
    void SetUp() override
    {
        console = std::make_unique<PuLeNOverlay>();
        // With the timer stopped, the show advances only through advanceCutIn calls made by the
        // test.
        console->stopTimer();
        // Only the code is kept; the float argument is ignored.
        console->onHaptic = [this] (int code, float) { haptics.push_back (code); };
    }
    void TearDown() override
    {
        console.reset();
    }

    /** Runs the cut-in as the play update does, from `from` with the given step. */
    void run (float from, float step)
    {
        float previous = from;
        while (previous < cutin::length)
        {
            // Clamped to cutin::length like walk. advanceCutIn gets the frame's length and the
            // elapsed time.
            const float elapsed = std::min (cutin::length, previous + step);
            console->advanceCutIn (elapsed - previous, elapsed);
            previous = elapsed;
        }
    }
    // Declared before console, so it is constructed before the overlay and destroyed after it.
    vorna::test::ScopedGameSettingsFolder settings { "cutin" };
    const juce::File& folder = settings.folder;
    std::unique_ptr<PuLeNOverlay> console;
    std::vector<int> haptics;
};
} // namespace

TEST_F (ConsoleCutIn, AFullCutInPaysOnceVibratesOnScheduleAndEndsWithoutParticles)
{
    console->play.score = 1000;
    console->rules.stagePoints = 10;
    bool sawLetters = false;
    float previous = 0.0f;
    while (previous < cutin::length)
    {
        const float elapsed = std::min (cutin::length, previous + 0.016f);
        console->advanceCutIn (elapsed - previous, elapsed);
        // Checked on the frame that crosses 6.4 s, just after the letter burst has been added.
        if (previous < 6.4f && elapsed >= 6.4f)
            sawLetters = console->cutInShow.cutInParticles.size() > 100;
        previous = elapsed;
    }
    EXPECT_TRUE (sawLetters) << "GREAT!! bursts into a few hundred particles";
    // The 300000 bonus is paid exactly once into both totals: 1000 + 300000 and 10 + 300000.
    EXPECT_EQ (console->play.score, 301000);
    EXPECT_EQ (console->rules.stagePoints, 300010);

    std::vector<int> expected = scheduledCodes (0.0f);
    std::vector<int> without26;
    int fireworkBeats = 0;
    for (int c : haptics)
        (c == 26 ? ++fireworkBeats : (without26.push_back (c), 0));
    EXPECT_EQ (without26, expected);
    EXPECT_EQ (fireworkBeats, 9);
    EXPECT_FALSE (console->cutInShow.cutInParticles.empty()) << "the last fireworks still fly at 11 s";
}

TEST_F (ConsoleCutIn, ARepeatedCutInSendsNoEarlyBeats)
{
    console->rules.cutInSeenBefore = true;
    run (cutin::repeatSkip, 0.05f);
    ASSERT_FALSE (haptics.empty());
    EXPECT_EQ (haptics.front(), 23);
    // Codes 18 to 22 must never reach the haptic callback for a repeated cut-in.
    for (int c : haptics)
        EXPECT_FALSE (c >= 18 && c <= 22) << c;
}

TEST_F (ConsoleCutIn, TheLineIsLaidOutOnceFromTheGlyphFont)
{
    const auto& pixels = console->layoutCutInText();
    ASSERT_FALSE (pixels.empty());
    const auto count = pixels.size();
    // The stored first column must equal the smallest column among the laid-out pixels.
    EXPECT_EQ (console->cutInShow.cutInTextMinCol, 0 + std::min_element (pixels.begin(), pixels.end(),
                                                                         [] (auto& a, auto& b) { return a.column < b.column; })->column);
    EXPECT_GT (console->cutInShow.cutInTextMaxCol, 25);   // "GREAT!!" spans a few dozen glyph columns
    EXPECT_LT (console->cutInShow.cutInTextMaxCol, 80);
    int maxCharacter = 0;
    for (const auto& p : pixels)
    {
        EXPECT_GE (p.row, 0);
        // Every pixel lies in glyph rows 0 to 12, the 13 rows the picture test allows for the
        // line.
        EXPECT_LT (p.row, 13);
        maxCharacter = std::max (maxCharacter, (int) p.character);
    }
    // Character indices reach 6, one for each of the seven characters.
    EXPECT_EQ (maxCharacter, 6);
    // A second layout call must leave the stored pixel count unchanged, so the text is laid out
    // only once.
    console->layoutCutInText();
    EXPECT_EQ (console->cutInShow.cutInTextPixels.size(), count);
}
