/*
 * Runs a clip scene frame by frame over a TipClipState and the scene fields passed in through
 * ClipSceneLink. That struct's reference members let these functions write the scene player's
 * state, state clock and music flag. startTipClip sets up the clip and enters the playing state.
 * Each frame, updateTipClipScene dispatches on the scene state: playing advances the clip clock
 * through stepTipClip, finished ages effects and confetti and carries out a requested replay, and
 * closing finishes the scene after 0.5 s. Sounds and music switches go out through TipClipSink,
 * and every step or seek fires the scripted events over the clock interval it covers.
 */
#include "game/story/TipClipEngine.h"

#include <algorithm>

namespace vorna
{
namespace
{
constexpr float clipMarkSettle = 1.0f / 15.0f;   // a caption counts as shown from this long after its mark
constexpr float clipPauseFlashLength = 0.5f;
// The time clip accepts the pause tap from 10.1 s, its "try" mark. Until that tap its clock cannot
// pass 10.499 s, just short of the 10.5 s position mark.
constexpr float clipPauseWaitFrom = 10.1f;
constexpr float clipPauseWaitAt = 10.499f;
constexpr int clipMaxConfetti = 80;
constexpr float clipConfettiFloor = 428.0f;

bool isTimeClipState (const TipClipState& c) { return c.tipClipId == tipclip::time; }

void startClipReplay (TipClipState& c, ClipSceneLink scene, TipClipSink& sink)
{
    c.clipEffects.clear();
    c.confetti.clear();
    c.clipEndTimer = 0.0f;
    c.confettiDebt = 0.0f;
    // The link is passed by value but holds references, so these writes reach the scene player's
    // fields.
    scene.stateClock = 0.0f;
    c.pauseWaitTimer = 0.0f;
    c.pauseShown = false;
    c.clipReplayed = true;
    c.pauseTapped = false;
    scene.state = tipclip::playingState;
    c.replayRequest = -1;
    c.pauseFlashTimer = -1.0f;
    // The random state runs on, so a replay scatters its particles differently.
    seekTipClip (c, scene, tipclip::afterTitle, sink);
}
} // namespace

float clipUniform (juce::Random& random)
{
    return random.nextFloat();
}

//==============================================================================
void startTipClip (TipClipState& c, ClipSceneLink scene, int clipId, int background,
                   std::vector<CaptionBubble> marks, int centredCaptionWidth, TipClipSink& sink)
{
    c.tipClipId = clipId;
    c.clipBackground = background;
    scene.state = tipclip::playingState;
    c.marks = std::move (marks);
    c.centredCaptionWidth = centredCaptionWidth;
    sink.chipReset();
    sink.cue (ClipCue::sceneWhoosh, 0, 0.0f);
    // At clock 0 the beat is still off. Only the king clip is in fever here, so only it sends
    // chipFever (true) at start.
    updateClipMusic (c, scene, sink);
}

void updateTipClipScene (TipClipState& c, ClipSceneLink scene, float dt, TipClipSink& sink)
{
    switch (scene.state)
    {
        case tipclip::closingState:
            // The scene finishes once the closing state has lasted 0.5 s by the state clock.
            if (scene.stateClock >= 0.5f)
                sink.finishScene();
            break;
        case tipclip::playingState:
            stepTipClip (c, scene, dt, sink);
            break;
        case tipclip::finishedState:
            c.clipEndTimer += dt;
            ageClipEffects (c, dt);
            updateClipConfetti (c, dt);
            // The 0.25 s counts from the replay tap, which reset the state clock.
            if (c.replayRequest == 1 && scene.stateClock >= 0.25f)
                startClipReplay (c, scene, sink);
            break;
        default:
            break;
    }
}

void stepTipClip (TipClipState& c, ClipSceneLink scene, float dt, TipClipSink& sink)
{
    // The time clip's pause tap: the picture stands still for half a second, then the clip
    // jumps to its end with one blip and goes on from there.
    if (isTimeClipState (c) && c.pauseFlashTimer >= 0.0f)
    {
        // While the flash runs, the step returns before touching the clock, effects or confetti,
        // so the picture stands still.
        c.pauseFlashTimer += dt;
        if (c.pauseFlashTimer < clipPauseFlashLength)
            return;
        c.pauseFlashTimer = -1.0f;
        c.pauseShown = true;
        // Seeking to the clip length fires the events at 10.9 s. The rest of this step then cannot
        // advance the clamped clock, so the finish check below ends the clip in this same frame.
        seekTipClip (c, scene, tipClipLength (tipclip::time), sink);
        sink.cue (ClipCue::pauseBlip, 0, 0.0f);
    }

    const float a = c.clipClock;
    float b = a + dt;

    // The mark in force is taken at the clock before this step; a change of mark restarts its hold
    // timer.
    const int i = markIndexAt (c.marks, a);
    if (i != c.currentMark)
    {
        c.currentMark = i;
        c.markHoldTimer = 0.0f;
    }

    // Caption hold: the clip waits just before the next mark until the caption in force has
    // been on screen long enough to be read.
    if (i >= 0)
    {
        const auto& mark = c.marks[(size_t) i];
        if (! mark.positionMark && ! mark.lines.isEmpty())
        {
            // Reading time only starts counting 1/15 s after the mark's time.
            if (a - mark.time >= clipMarkSettle)
                c.markHoldTimer += dt;
            const bool hasNext = i + 1 < (int) c.marks.size();
            if (hasNext && ! (isTimeClipState (c) && c.pauseTapped))
            {
                const float next = c.marks[(size_t) i + 1].time;
                // A reading weight of 8, for example, needs 0.4 + 1.6 = 2.0 s. Until then the
                // clock is held 1 ms short of the next mark, never below a. After the time clip's
                // pause tap these holds are skipped.
                const float needed = 0.4f + 0.2f * (float) mark.readingWeight;
                if (b >= next && c.markHoldTimer < needed)
                    b = std::max (next - 0.001f, a);
            }
        }
    }

    float effectSpeed = 1.0f;
    switch (c.tipClipId)
    {
        case tipclip::stack:
            b = std::min (b, tipClipLength (tipclip::stack));
            break;
        case tipclip::chain:
            b = std::min (b, tipClipLength (tipclip::chain));
            // During the chain clip's slowed stretch, effects age at 0.6 speed to match
            // chainClipWarpedTime, while the clip clock itself keeps full speed.
            if (a >= 4.8f && a < 6.75f)
                effectSpeed = 0.6f;
            break;
        case tipclip::time:
            b = std::min (b, tipClipLength (tipclip::time));
            if (! c.pauseTapped)
            {
                if (a >= clipPauseWaitFrom)
                    c.pauseWaitTimer += dt;
                // Until the tap, the clock parks at 10.499 s while pauseWaitTimer counts the wait
                // from 10.1 s.
                if (b > clipPauseWaitAt)
                    b = std::max (clipPauseWaitAt, a);
            }
            break;
        default:
            b = std::min (b, tipClipLength (c.tipClipId));
            break;
    }

    ageClipEffects (c, dt * effectSpeed);
    // Confetti moves at real speed, even in the slowed stretch.
    updateClipConfetti (c, dt);

    c.clipPrevClock = a;
    c.clipClock = b;
    // Events fire over (a, b] only when the clock moved, so a held clock does not repeat them.
    if (b > a)
        runTipClipEvents (c, a, b, sink);
    updateClipMusic (c, scene, sink);

    // A clock within 0.00001 s of the length counts as ended.
    if (c.clipClock >= tipClipLength (c.tipClipId) - 0.00001f)
    {
        scene.state = tipclip::finishedState;
        scene.stateClock = 0.0f;
        c.clipEndTimer = 0.0f;
    }
}

void seekTipClip (TipClipState& c, ClipSceneLink scene, float t, TipClipSink& sink)
{
    c.clipPrevClock = c.clipClock = t;
    c.currentMark = markIndexAt (c.marks, t);
    // A huge hold timer marks the caption in force as already read, so the next step does not hold
    // on it.
    c.markHoldTimer = 1.0e9f;
    // runTipClipEvents excludes its lower bound, so this 0.5 ms window ending at t is what makes
    // events exactly at t fire.
    runTipClipEvents (c, t - 0.0005f, t, sink);
    updateClipMusic (c, scene, sink);
}

void tipClipTap (TipClipState& c, ClipSceneLink scene, float x, float y, const EndLineLayout& endLine,
                 TipClipSink& sink)
{
    const int xi = (int) x, yi = (int) y;
    if (isTimeClipState (c))
    {
        // Taps during the pause flash are ignored.
        if (c.pauseFlashTimer >= 0.0f)
            return;
        if (scene.state == tipclip::playingState && ! c.pauseTapped && c.clipClock >= clipPauseWaitFrom)
        {
            // Only the timer's pause area continues the waiting clip.
            if (xi >= 124 && xi <= 219 && yi >= 0 && yi <= 43)
            {
                c.pauseTapped = true;
                sink.cue (ClipCue::menuClick, 0, 0.0f);
                c.pauseFlashTimer = 0.0f;
            }
            // While the time clip waits, taps outside that area are swallowed as well.
            return;
        }
    }

    if (scene.state == tipclip::playingState)
    {
        if (c.clipClock < tipclip::afterTitle)
            seekTipClip (c, scene, tipclip::afterTitle, sink);
        return;
    }

    if (scene.state == tipclip::finishedState)
    {
        // Only one replay request is taken; further taps are ignored until it is carried out.
        if (c.replayRequest >= 0)
            return;
        sink.cue (ClipCue::menuClick, 0, 0.0f);
        if (endLine.buttonContains (xi, yi))
        {
            c.replayRequest = 1;
            // Resetting the state clock makes the replay start 0.25 s after this tap.
            scene.stateClock = 0.0f;
        }
        else
        {
            sink.closeScene();
        }
    }
}

void updateClipMusic (TipClipState& c, ClipSceneLink scene, TipClipSink& sink)
{
    const bool fever = tipClipFeverAt (c.tipClipId, c.clipClock);
    // The sink is called only on changes, so calling this every frame sends each switch once.
    if (fever != c.clipFeverMusic)
    {
        c.clipFeverMusic = fever;
        sink.chipFever (fever);
    }

    const bool running = tipClipBeatAt (c.tipClipId, c.clipClock);
    if (running != scene.musicRunning)
    {
        scene.musicRunning = running;
        if (running)
        {
            sink.chipDrumsOnly (true);
            // chipBeatStart goes out only on the first start of the beat, because startClipReplay
            // does not clear clipBeatStarted.
            if (! c.clipBeatStarted)
            {
                c.clipBeatStarted = true;
                sink.chipBeatStart();
            }
            sink.chipMusicRunning (true);
        }
        else
        {
            sink.chipMusicRunning (false);
        }
    }
}

void updateClipConfetti (TipClipState& c, float dt)
{
    if (tipClipFeverAt (c.tipClipId, c.clipClock))
    {
        // Pieces accrue at 120 per second, which is two per frame at dt = 1/60. The debt is still
        // spent while 80 pieces are on screen, so pieces over the cap are dropped rather than
        // saved for later.
        c.confettiDebt += 120.0f * dt;
        while (c.confettiDebt >= 1.0f)
        {
            c.confettiDebt -= 1.0f;
            if ((int) c.confetti.size() >= clipMaxConfetti)
                continue;
            ConfettiPiece p;
            // Each piece takes four uniform draws and then one integer draw from the seeded clip
            // random state, in this order.
            p.x = 320.0f * clipUniform (c.clipRandom);
            p.y = 128.0f;
            p.fallSpeed = 46.0f + 70.0f * clipUniform (c.clipRandom);
            p.angle = 6.28f * clipUniform (c.clipRandom);
            p.colourIndex = std::min (5, (int) (6.0f * clipUniform (c.clipRandom)));
            // The top bit of the draw picks size 2 or 3.
            p.size = 2 + (int) ((uint32_t) c.clipRandom.nextInt() >> 31);
            c.confetti.push_back (p);
        }
    }

    for (auto& p : c.confetti)
    {
        p.y += dt * p.fallSpeed;
        p.angle += 3.0f * dt;
    }
    // Pieces are removed once they fall past y = 428.
    c.confetti.erase (std::remove_if (c.confetti.begin(), c.confetti.end(),
                                      [] (const ConfettiPiece& p) { return p.y > clipConfettiFloor; }),
                      c.confetti.end());
}

void ageClipEffects (TipClipState& c, float dt)
{
    for (auto& e : c.clipEffects)
        e.age += dt;
    // remove_if keeps the surviving effects in their order.
    c.clipEffects.erase (std::remove_if (c.clipEffects.begin(), c.clipEffects.end(),
                                         [] (const FloatingEffect& e) { return e.age >= e.life; }),
                         c.clipEffects.end());
}
} // namespace vorna
