/*
 * Tests the ending that plays after the final stage. storytime::firedCues reports the cues that
 * fall inside a tick. A set of pure functions in ending turns time into darkness, map scroll,
 * creature bob, eye state, burst offset, sparkles, rings and dot fills, with tripleRamp, the medal
 * spin frames and particle motion alongside. PuLeNOverlay is then driven through startEnding,
 * updateEnding, endingPointerDown, drawEnding and startPendingEnding, from the start of the ending
 * to the finale or back to the album.
 */
#include "game/engine/PuLeNOverlay.h"
#include "game/story/Endings.h"
#include "game/story/StoryTimeline.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace vorna;

namespace endingstest
{
// Lists the cues whose time lies after from and at or before to, in cue order.
std::vector<int> endingCuesFired (float from, float to) { return storytime::firedCues (ending::cues, from, to); }

std::unique_ptr<PuLeNOverlay> makeEndingConsole()
{
    auto c = std::make_unique<PuLeNOverlay> (true);
    c->stopTimer();
    c->records = {};
    c->story = {};
    return c;
}

// Steps dt at a time without shortening the last step, so the run can overshoot the requested
// seconds by up to one dt.
void runEnding (PuLeNOverlay& c, float seconds, float dt = 0.016f)
{
    for (float t = 0.0f; t < seconds - 1e-5f; t += dt)
        c.updateEnding (dt);
}
} // namespace endingstest

using namespace endingstest;

TEST (StoryEndings, CuesFireOnceInTheTickThatPassesThem)
{
    struct Row { float from, to; std::vector<int> events; };
    // The boundary rows show that a cue at exactly the tick's end time fires there and does not
    // fire again from the next tick.
    const Row rows[] = {
        { 0.0f, 0.39f, {} },
        { 0.39f, 0.4f, { ending::cueTitleUnderneath } },   // a moment equal to the new time fires
        { 0.4f, 0.45f, {} },                                  // ... and not again from it
        { 7.48f, 7.53f, { ending::cueBlipSecond } },
        { 7.19f, 7.80f, { ending::cueBlipFirst, ending::cueBlipSecond } },   // 7.5 and 7.75: one blip
        { 2.0f, 4.5f, { ending::cueChime, ending::cueArpeggio0, ending::cueArpeggio1, ending::cueArpeggio2 } },
        { 11.19f, 11.35f, { ending::cueLaunch, ending::cueNoiseHits } },
        { 0.0f, 20.0f, { ending::cueTitleUnderneath, ending::cueChime, ending::cueArpeggio0, ending::cueArpeggio1,
                         ending::cueArpeggio2, ending::cueBlipFirst, ending::cueBlipSecond, ending::cueLaunch,
                         ending::cueNoiseHits } },
    };
    for (const auto& r : rows)
        EXPECT_EQ (endingCuesFired (r.from, r.to), r.events) << r.from << " .. " << r.to;

    // However the time is cut into ticks, every moment fires exactly once.
    for (float dt : { 0.001f, 0.016f, 0.05f, 0.25f, 0.7f, 3.0f })
    {
        int count = 0;
        for (float t = 0.0f; t < 14.0f; t += dt)
            count += (int) endingCuesFired (t, t + dt).size();
        EXPECT_GE (count, 9) << dt;   // 7.5 and 7.75 share one blip when one tick holds both
        EXPECT_LE (count, 10) << dt;
    }
}

TEST (StoryEndings, DarknessScrollAndCreatureTimings)
{
    struct Row { float t; int level; };
    // Darkness steps from 4 down to 0 over 0.6 to 0.95 s, stays at 0, then climbs back to 4 by
    // 12.95 s, just before the 13 s finale.
    for (const auto& r : { Row { 0.0f, 4 }, Row { 0.59f, 4 }, Row { 0.65f, 3 }, Row { 0.75f, 2 }, Row { 0.85f, 1 },
                           Row { 0.95f, 0 }, Row { 6.0f, 0 }, Row { 12.6f, 0 }, Row { 12.65f, 1 }, Row { 12.75f, 2 },
                           Row { 12.95f, 4 } })
        EXPECT_EQ (ending::darkness (r.t), r.level) << r.t;

    // The map scrolls from 0 to 60 between 5.6 and 6.1 s, and every sampled value is even.
    EXPECT_EQ (ending::mapScroll (5.5f), 0);
    EXPECT_EQ (ending::mapScroll (5.6f), 0);
    EXPECT_EQ (ending::mapScroll (6.1f), 60);
    EXPECT_EQ (ending::mapScroll (9.0f), 60);
    for (float t = 5.6f; t < 6.2f; t += 0.01f)
        EXPECT_EQ (ending::mapScroll (t) % 2, 0) << t;

    EXPECT_EQ (ending::creatureBob (11.1f), -4);
    EXPECT_EQ (ending::creatureBob (5.6f), 0);
    EXPECT_EQ (ending::creatureBob (5.6f + 0.5f * 2.8f), 4);
    EXPECT_TRUE (ending::eyesClosed (6.0f));
    EXPECT_FALSE (ending::eyesClosed (7.3f));
    EXPECT_TRUE (ending::eyesClosed (7.55f));
    EXPECT_EQ (ending::burstOffset (11.19f), 0);
    // 0.25 s after 11.2 the offset is -2 × round(280 × 0.25) = -140. By 11.7 it is beyond -9000,
    // which takes the drawing far off screen.
    EXPECT_EQ (ending::burstOffset (11.45f), -2 * (int) std::floor (280.0f * 0.25f + 0.5f));
    EXPECT_LT (ending::burstOffset (11.7f), -9000);

    // Both sparkles are in state 2 at 7.19 s and off by 11.2 s. In between, the sampled states
    // include both off and centre.
    EXPECT_EQ (ending::sparkleState (0, 7.19f), 2);
    EXPECT_EQ (ending::sparkleState (1, 7.19f), 2);
    EXPECT_EQ (ending::sparkleState (0, 11.2f), 0);
    EXPECT_EQ (ending::sparkleState (1, 11.2f), 0);
    bool sawOff = false, sawCentre = false;
    for (float t = 7.2f; t < 11.2f; t += 0.12f)
        for (int which : { 0, 1 })
        {
            const int s = ending::sparkleState (which, t);
            sawOff |= s == 0;
            sawCentre |= s == 1;
        }
    EXPECT_TRUE (sawOff && sawCentre);
}

TEST (StoryEndings, RingsAndDotFills)
{
    // A dot 100 px from the last dot: the first ring covers it from 2.863 s until its inner
    // edge passes at 3.121 s; then it is full whenever no later ring lies on it.
    EXPECT_EQ (ending::ringBand (2.86f, 100.0f), -1);
    EXPECT_EQ (ending::ringBand (2.87f, 100.0f), 0);
    EXPECT_EQ (ending::ringBand (3.1f, 100.0f), 6);
    EXPECT_EQ (ending::ringBand (3.125f, 100.0f), -1);
    // Once the ring has passed, the dot is full at 14. Before that, its fill follows the star
    // count: 1 gives 4, 2 gives 10, and 7 clamps at 14.
    EXPECT_EQ (ending::dotFill (3.125f, 100.0f, 0), 14);
    EXPECT_EQ (ending::dotFill (2.0f, 100.0f, 1), 4);
    EXPECT_EQ (ending::dotFill (2.0f, 100.0f, 2), 10);
    EXPECT_EQ (ending::dotFill (2.0f, 100.0f, 7), 14);
    // The newest ring is tested first.
    EXPECT_EQ (ending::ringBand (4.0f + 10.0f / 380.0f, 0.0f), 0);

    EXPECT_TRUE (ending::isSparkleMarkCell (16, 3));
    EXPECT_TRUE (ending::isSparkleMarkCell (15, 3));
    EXPECT_TRUE (ending::isSparkleMarkCell (2, 21));
    EXPECT_FALSE (ending::isSparkleMarkCell (15, 2));
    // mapLeft gives 20 for a width of 20 and 153 for a width of 0.
    EXPECT_EQ (ending::mapLeft (20), 20);
    EXPECT_EQ (ending::mapLeft (0), 153);
}

TEST (StoryEndings, TripleRampAndSpinFrames)
{
    struct Row { float t; int value; };
    // The ramp stays at 0 until 1.6 s, then climbs about 255 every 0.8 s to 765 (3 × 255) at 4 s,
    // and holds there.
    for (const auto& r : { Row { 0.0f, 0 }, Row { 1.59f, 0 }, Row { 1.6f, 1 }, Row { 2.4f, 256 }, Row { 3.2f, 511 },
                           Row { 4.0f, 765 }, Row { 9.0f, 765 } })
        EXPECT_EQ (tripleRamp (r.t), r.value) << r.t;
    int last = 0;
    // Over the sampled times, the ramp never decreases.
    for (float t = 0.0f; t < 4.2f; t += 0.01f)
    {
        EXPECT_GE (tripleRamp (t), last);
        last = tripleRamp (t);
    }

    juce::Image gold (juce::Image::ARGB, 28, 28, true);
    gold.clear (gold.getBounds(), juce::Colour (0xFFF7B500));
    // From a 28 × 28 source, frames 0 to 4 are 14 px high and frames 5 to 9 are 56 px high. Within
    // each group the width narrows, ending on an edge-on frame.
    const auto frames = buildMedalSpinFrames (gold);
    const int widths[10] { 14, 10, 6, 2, 2, 56, 44, 28, 12, 4 };
    for (int i = 0; i < 10; ++i)
    {
        ASSERT_TRUE (frames[(size_t) i].isValid()) << i;
        EXPECT_EQ (frames[(size_t) i].getWidth(), widths[i]) << i;
        EXPECT_EQ (frames[(size_t) i].getHeight(), i < 5 ? 14 : 56) << i;
    }
    // Edge-on: a bar of the rim colour with two clear rows above and below.
    EXPECT_EQ (frames[9].getPixelAt (0, 0).getAlpha(), 0);
    // The edge-on frame is 4 px wide. Its rim colour fills rows 2 to 53, leaving two clear rows at
    // the top and bottom.
    EXPECT_EQ (frames[9].getPixelAt (1, 2).getARGB(), 0xFFB56B00u);
    EXPECT_EQ (frames[9].getPixelAt (1, 53).getARGB(), 0xFFB56B00u);
    EXPECT_EQ (frames[9].getPixelAt (1, 54).getAlpha(), 0);
    // The small pattern keeps its transparent corners.
    EXPECT_EQ (frames[0].getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_EQ (frames[0].getPixelAt (6, 6).getARGB(), 0xFFF7B500u);
    // An empty source image gives invalid frames.
    EXPECT_FALSE (buildMedalSpinFrames ({})[5].isValid());
}

TEST (StoryEndings, ParticlesSlowFallAndExpire)
{
    std::vector<EndingParticle> ps (2);
    ps[0].vx = 100.0f;
    ps[0].life = 1.0f;
    ps[1].life = 0.05f;
    // The particle with 0.05 s of life left is removed during the 0.1 s step. The other ends with
    // vx 100 → 84 and vy 0 → 4, and its x of 8.4 is the new vx times 0.1.
    ending::moveParticles (ps, 0.1f);
    ASSERT_EQ (ps.size(), 1u);
    EXPECT_NEAR (ps[0].vx, 84.0f, 1e-3);
    EXPECT_NEAR (ps[0].vy, 4.0f, 1e-3);
    EXPECT_NEAR (ps[0].x, 8.4f, 1e-3);
}

TEST (StoryEndings, ConsoleRunsTheEndingIntoTheFinale)
{
    auto c = makeEndingConsole();
    c->play.stage = 256;
    c->play.score = 5000;
    c->records.hiScore = 100;
    c->results.endingPrevStars = 9;
    c->screens.mapOpen = true;
    c->play.phase = 7;
    // Starting the ending raises the high score to the current 5000 and marks the ending screen
    // active.
    c->startEnding (1, false);
    ASSERT_TRUE (c->ending.active);
    EXPECT_EQ (c->ending.finalStarsBefore, 3);
    EXPECT_EQ (c->records.hiScore, 5000);
    EXPECT_TRUE (c->screens.endingActive);

    // A second start while it runs changes nothing.
    c->ending.time = 0.2f;
    c->startEnding (2, true);
    EXPECT_EQ (c->ending.kind, 1);
    EXPECT_FLOAT_EQ (c->ending.time, 0.2f);

    // One long tick across 0.4 s returns the console to its title underneath, once.
    EXPECT_TRUE (c->updateEnding (0.25f));
    EXPECT_EQ (c->play.phase, 0);
    EXPECT_EQ (c->play.stage, 1);
    EXPECT_EQ (c->play.score, 0);
    EXPECT_FALSE (c->screens.mapOpen);
    EXPECT_FLOAT_EQ (c->play.phaseClock, 3.0f);
    c->play.phaseClock = 5.0f;
    runEnding (*c, 0.5f);
    EXPECT_GT (c->play.phaseClock, 4.9f);   // not reset a second time

    // The burst at 11.2 s, then the finale in the tick that reaches 13 s.
    runEnding (*c, 11.0f - c->ending.time);
    EXPECT_TRUE (c->ending.particles.empty());
    runEnding (*c, 0.3f);
    // The burst adds three particles for each stage dot beyond the first 10.
    EXPECT_EQ (c->ending.particles.size(), 3 * (c->sprites.stageDots.size() - 10));
    // Runs to just short of 13 s. The next tick crosses it, so the ending hands over to a
    // non-replay finale of kind 1, and after that updateEnding returns false.
    runEnding (*c, 13.0f - c->ending.time - 0.02f);
    EXPECT_TRUE (c->ending.active);
    EXPECT_TRUE (c->updateEnding (0.05f));
    EXPECT_FALSE (c->ending.active);
    EXPECT_TRUE (c->finale.active);
    EXPECT_EQ (c->finale.kind, 1);
    EXPECT_FALSE (c->finale.replay);
    EXPECT_FALSE (c->updateEnding (0.05f));

    // The finale refuses a new ending.
    c->startEnding (1, false);
    EXPECT_FALSE (c->ending.active);
}

TEST (StoryEndings, ReplaySkipOnlyFromItsButtonAfterTheFadeIn)
{
    auto c = makeEndingConsole();
    test::ManualClock clock (10000.0);
    c->results.endingPrevStars = 2;
    c->startEnding (1, true);
    EXPECT_EQ (c->ending.finalStarsBefore, 0);
    runEnding (*c, 0.5f);
    // At 0.5 s the replay is still fading in, so the skip button is ignored.
    c->endingPointerDown (300.0f, 20.0f);
    EXPECT_TRUE (c->ending.active);
    runEnding (*c, 0.2f);
    // Neither press hits the button: one is too far left and the other too low.
    c->endingPointerDown (200.0f, 20.0f);   // outside the button
    c->endingPointerDown (300.0f, 50.0f);
    EXPECT_TRUE (c->ending.active);
    c->endingPointerDown (300.0f, 20.0f);
    EXPECT_FALSE (c->ending.active);
    EXPECT_FALSE (c->screens.endingActive);
    EXPECT_TRUE (c->screens.memoriesOpen);
    EXPECT_EQ (c->play.phase, 0);
    // Skipping returns to the album at phase 0, with the input guard set to 10000 + 400 ms.
    EXPECT_NEAR (c->titleInputGuardMs, 10400.0, 1e-6);
}

TEST (StoryEndings, PictureFollowsTheTimeline)
{
    auto c = makeEndingConsole();
    for (int i = 0; i < 255; ++i)
        c->records.stageStars[(size_t) i] = 3;
    c->results.endingPrevStars = 1;
    c->startEnding (1, false);
    juce::Image img (juce::Image::ARGB, 320, 480, true);
    // Sets the ending time directly and paints a single frame, without any ticks in between.
    const auto paintAt = [&] (float t) {
        c->ending.time = t;
        juce::Graphics g (img);
        c->drawEnding (g);
    };
    ASSERT_FALSE (c->sprites.stageDots.empty());
    const auto last = c->sprites.stageDots[255];
    const int x0 = ending::mapLeft (c->sprites.mapImage.getWidth());
    // Each map cell is 14 px. The probe sits 3 px into the last dot's column, with the row
    // measured from y 4.
    const int cellX = x0 + 14 * last.column + 3, cellTop = 4 + 14 * last.row;

    paintAt (0.5f);
    EXPECT_EQ (img.getPixelAt (160, 240).getARGB(), 0xFF000000u);
    // Before the chime the last dot shows the one star it had: a 4-px bar at the bottom.
    paintAt (1.2f);
    // At 1.2 s the dot's top is still the empty colour while its bottom shows the bar. By 2.2 s
    // the top is filled too.
    EXPECT_EQ (img.getPixelAt (cellX, cellTop + 2).getARGB(), 0xFF101014u);
    EXPECT_NE (img.getPixelAt (cellX, cellTop + 12).getARGB(), 0xFF101014u);
    paintAt (2.2f);
    EXPECT_NE (img.getPixelAt (cellX, cellTop + 2).getARGB(), 0xFF101014u);
    // The background away from the map and the rings.
    paintAt (1.2f);
    EXPECT_EQ (img.getPixelAt (2, 470).getARGB(), 0xFF2040DCu);
    paintAt (12.99f);
    EXPECT_EQ (img.getPixelAt (160, 240).getARGB(), 0xFF000000u);
}

TEST (StoryEndings, ContinueStartsTheEndingThatIsDue)
{
    auto c = makeEndingConsole();
    // With no stage-256 stars recorded, no ending is due.
    EXPECT_FALSE (c->startPendingEnding());
    EXPECT_FALSE (c->ending.active);
    // Two stars on the last stage make ending kind 1 due, and it starts as a live run rather than
    // a replay.
    c->records.stageStars[255] = 2;   // the last stage of world 1 cleared, its ending unseen
    c->results.endingPrevStars = 3;
    EXPECT_TRUE (c->startPendingEnding());
    EXPECT_TRUE (c->ending.active);
    EXPECT_EQ (c->ending.kind, 1);
    EXPECT_EQ (c->ending.finalStarsBefore, 0);
}
