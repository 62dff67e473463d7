// The world endings: start, timeline, burst, skip and their sounds. The pure parts (levels,
// scroll, rings, flicker, cue table) are in game/story/Endings.

#include "game/engine/PuLeNOverlay.h"
#include "game/records/StageRules.h"
#include "game/story/StorySounds.h"
#include "platform/Clock.h"

namespace vorna
{
void PuLeNOverlay::syncStoryScreens()
{
    // A clock of -1 marks "not running", so the screens can tell an inactive story from one at
    // time 0.
    screens.endingActive = ending.active;
    screens.endingClock = ending.active ? ending.time : -1.0f;
    screens.finaleActive = finale.active;
    screens.finaleClock = finale.active ? finale.clock : -1.0f;
}

// Used by both startEnding and startFinale. It drops held inputs and the pressed result button,
// then resets every generator setting under apu.lock, so the story starts with no song, count
// tone, fever or beat layers.
void PuLeNOverlay::silenceForStory()
{
    releaseHolds();
    results.pressedResultButton = -1;
    const juce::ScopedLock hold (apu.lock);
    apu.setCountTone (0.0);
    apu.clearEvents();
    apu.stopSong();
    apu.setMusicRunning (false);
    apu.setSongHold (false);
    apu.setFever (false);
    apu.setDrumsOnly (false);
    apu.setSongSecondPart (false);
    apu.setTempo (1.0);
    apu.setBeatLayers (0);
}

void PuLeNOverlay::keepHiScoreOfStory (bool replay)
{
    // Only a live run raises the hi score: not a story replay, not replay mode, and only when
    // strictly higher, so a tie saves nothing.
    if (! replay && ! play.replayMode && play.score > records.hiScore)
    {
        records.hiScore = play.score;
        saveHiScore (true);
    }
}

void PuLeNOverlay::startEnding (int kind, bool replay)
{
    // A request while an ending or the finale is already running is ignored, so nothing restarts
    // midway.
    if (ending.active || finale.active)
        return;
    deletePreviewConsole();   // the stage window's preview is not needed behind the ending
    ending = EndingState();
    ending.active = true;
    ending.kind = kind;
    ending.replay = replay;
    // The stars shown before are 0 in a replay; otherwise endingPrevStars is clamped to 0..3, so 5
    // becomes 3 and -1 becomes 0.
    ending.finalStarsBefore = replay ? 0 : juce::jlimit (0, 3, results.endingPrevStars);
    silenceForStory();
    keepHiScoreOfStory (replay);
    syncStoryScreens();
}

bool PuLeNOverlay::startPendingEnding()
{
    const int kind = StageRules { records, story }.pendingEndingKind();
    // Kind 0 means no ending is due. endingPrevStars is cleared first, so startEnding records 0
    // stars before.
    if (kind == 0)
        return false;
    results.endingPrevStars = 0;
    screens.mapCursor = -1;
    startEnding (kind, false);
    return true;
}

// Run by an ending cue while the ending still covers the screen. It closes the map, memories and
// share card, resets stage and score, and enters phase 0 with phaseClock 3.0, so the title is
// ready once the story ends.
void PuLeNOverlay::returnToTitleUnderStory()
{
    screens.memoriesOpen = false;
    screens.mapOpen = false;
    screens.shareCardOpen = false;
    screens.stageWindowIndex = -1;
    screens.mapCursor = -1;
    results.pressedResultButton = -1;
    play.stage = 1;
    play.score = 0;
    enterPhase (0);
    play.phaseClock = 3.0f;
}

bool PuLeNOverlay::updateEnding (float dt)
{
    // Returns false when no ending runs, so the caller can fall through to other updates.
    if (! ending.active)
        return false;
    const float from = ending.time;
    ending.time += dt;
    const float to = ending.time;
    // The cues come from the span the clock moved over this frame, from the old time to the new
    // one.
    for (int cue : storytime::firedCues (ending::cues, from, to))
    {
        switch (cue)
        {
            case ending::cueTitleUnderneath: returnToTitleUnderStory(); break;
            case ending::cueChime:
                playEndingChime();
                sendHapticEvent (16, 0.0f);
                break;
            case ending::cueArpeggio0: playEndingArpeggio (0); break;
            case ending::cueArpeggio1: playEndingArpeggio (1); break;
            case ending::cueArpeggio2: playEndingArpeggio (2); break;
            case ending::cueBlipFirst:
            case ending::cueBlipSecond: playEndingBlip(); break;
            case ending::cueLaunch:
                playEndingLaunchSound();
                spawnEndingBurst();
                sendHapticEvent (20, 0.0f);
                break;
            case ending::cueNoiseHits:
                if (canPlaySound())
                    storysound::endingNoiseHits (apu);
                break;
            default: break;
        }
    }
    ending::moveParticles (ending.particles, dt);

    // replay and kind are copied out before the reset clears them, then handed to startFinale.
    if (ending.time >= ending::length)
    {
        const bool replay = ending.replay;
        const int kind = ending.kind;
        ending = EndingState();
        syncStoryScreens();
        startFinale (replay, kind);
    }
    syncStoryScreens();
    return true;
}

void PuLeNOverlay::endingPointerDown (float x, float y)
{
    // Skipping works only in a replay and only after ending::skipFrom. The button is the 42 by 42
    // box at the top right (x 278 to under 320, y 0 to under 42). It goes straight to the memories
    // screen without the finale and blocks title input for 400 ms.
    if (! ending.active || ! ending.replay || ending.time < ending::skipFrom)
        return;
    if (x < 278.0f || x >= 320.0f || y < 0.0f || y >= 42.0f)
        return;
    ending = EndingState();
    {
        const juce::ScopedLock hold (apu.lock);
        apu.clearEvents();
        apu.setMusicRunning (false);
    }
    screens.mapOpen = false;
    play.stage = 1;
    play.score = 0;
    enterPhase (0);
    play.phaseClock = 3.0f;
    screens.memoriesOpen = true;
    titleInputGuardMs = platform::nowMilliseconds() + 400.0;
    playButtonBlip();
    syncStoryScreens();
}

int PuLeNOverlay::endingMapScroll() const { return ending::mapScroll (ending.time); }

int PuLeNOverlay::endingSparkleState (int which) const { return ending::sparkleState (which, ending.time); }

void PuLeNOverlay::spawnEndingBurst()
{
    const auto& map = sprites.mapImage;
    // With no valid map image, a width of 1 is passed to mapLeft.
    const int x0 = ending::mapLeft (map.isValid() ? map.getWidth() : 1);
    const int s = endingMapScroll();
    for (const auto& dot : sprites.stageDots)
    {
        // Each stage dot except sparkle-mark cells gives three particles. They take the map
        // pixel's colour at the dot's column and row, or 0 when the map is invalid or the dot lies
        // outside it.
        if (ending::isSparkleMarkCell (dot.column, dot.row))
            continue;
        uint32_t colour = 0;
        if (map.isValid() && dot.column < map.getWidth() && dot.row < map.getHeight())
            colour = map.getPixelAt (dot.column, dot.row).getARGB();
        for (int k = 0; k < 3; ++k)
        {
            auto& r = ending.rng;
            const int jx = r.nextInt (7);
            const int jy = r.nextInt (7);
            const float f1 = r.nextFloat(), f2 = r.nextFloat(), f3 = r.nextFloat();
            EndingParticle p;
            // Particles sit on a 14-pixel grid from x0 and the scroll, jittered in steps of 2; for
            // example column 3 with jx 2 gives x0 + 46.
            p.x = (float) (x0 + 14 * dot.column + 2 * jx);
            p.y = (float) (s + 14 * dot.row + 4 + 2 * jy);
            // Horizontal speed pushes away from x0 + 140, the vertical from s + 186, plus a fixed
            // upward pull of at least 70; a particle at x0 + 40 gets about -90 plus up to 30 of
            // random drift.
            p.vx = (f1 - 0.5f) * 60.0f + (p.x - (float) (x0 + 140)) * 0.9f;
            p.vy = (p.y - (float) (s + 186)) * 0.5f - 70.0f - 90.0f * f2;
            p.life = 0.75f + 0.55f * f3;
            p.colour = colour;
            ending.particles.push_back (p);
        }
    }
}

void PuLeNOverlay::buildMedalSpinFrames() { medalSpinFrames = vorna::buildMedalSpinFrames (sprites.medalGold); }

void PuLeNOverlay::playEndingChime()
{
    if (canPlaySound())
        storysound::endingChime (apu);
}

void PuLeNOverlay::playEndingArpeggio (int step)
{
    if (canPlaySound())
        storysound::endingArpeggio (apu, step);
}

void PuLeNOverlay::playEndingBlip()
{
    if (canPlaySound())
        storysound::endingBlip (apu);
}

void PuLeNOverlay::playEndingLaunchSound()
{
    if (canPlaySound())
        storysound::endingLaunch (apu);
}
} // namespace vorna
