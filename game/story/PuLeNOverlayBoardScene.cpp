// The scene over the board of stage 256: start, replay, timeline, sounds, text box, presses
// and end. The pure steps are in game/story/BoardScene.

#include "game/engine/PuLeNOverlay.h"
#include "game/sound/SoundConsole.h"
#include "game/story/StorySounds.h"
#include "platform/Clock.h"

namespace vorna
{
namespace
{
    using storytime::passes;
    // Voice indices into apu.layerLevels and channel arguments of queueTone and queueSweep.
    constexpr int bsPulse1 = 0, bsPulse2 = 1, bsTriangle = 2, bsNoise = 3;
} // namespace

bool PuLeNOverlay::boardSceneRunning() const { return boardScene.active; }

bool PuLeNOverlay::boardSceneReplayRunning() const { return boardScene.active && boardScene.replay; }

void PuLeNOverlay::resetBoardSceneState()
{
    // A level of -1, together with the empty frame, means no darkened frame is held.
    boardScene = BoardSceneState();
    boardSceneDarkFrame = {};
    boardSceneDarkLevel = -1;
}

void PuLeNOverlay::startBoardScene (int mode)
{
    // Mode 0 is the first showing and any other value is a replay.
    const bool replay = mode != 0;
    boardScene = BoardSceneState();
    auto& b = boardScene;
    b.active = true;
    b.replay = replay;
    // The first showing starts just below zero, so the first update's interval already contains
    // time 0.
    b.clock = replay ? boardscene::replayStart : -0.001f;
    play.boardScenePending = false;
    boardSceneDarkFrame = {};
    boardSceneDarkLevel = -1;

    // pageLines is the most lines on any page of the scene, clamped to the four that
    // showBoardSceneLine keeps. If no scene has this id, sceneIndex keeps its reset value,
    // showBoardSceneLine then returns false, and the text phase ends at once.
    for (size_t i = 0; i < scenes.size(); ++i)
        if (scenes[i].id == "color256")
        {
            b.sceneIndex = (int) i;
            int most = 0;
            for (const auto& page : scenes[i].pages)
                most = std::max (most, juce::StringArray::fromLines (page).size());
            b.pageLines = juce::jlimit (1, 4, most);
            break;
        }
    releaseHolds();

    // Pieces of the opening (marked spawned by the stage setup) that have not come in yet come
    // in now; every pop-out finishes.
    for (int i = 0; i < pieceCount(); ++i)
    {
        auto& p = board.pieces[(size_t) i];
        if (p.spawned && ! p.visible && ! p.gone && p.active && ! p.respawnPending && respawnPiece (p))
        {
            p.visible = true;
            p.spawned = true;
            p.idleTimer = 0.4f * board.rng.nextFloat();
        }
    }
    // Every visible, active non-chaser piece has its pop-out ended and its place recorded.
    // colourCues turns these places into the per-piece colour timings that later steps read,
    // together with b.lastCueTime.
    std::vector<boardscene::PiecePlace> places;
    for (auto& p : board.pieces)
        if (p.active && p.visible && ! p.gone && ! p.chaser)
        {
            p.appearDelay = 0.0f;
            p.popClock = std::max (p.popClock, 1.0f);   // the pop-out is over
            places.push_back ({ p.id, p.x, p.y });
        }
    b.cues = boardscene::colourCues (places, b.lastCueTime);

    // A replay starts from silence: queued events are dropped and the song stopped, under the
    // audio lock.
    if (replay)
    {
        const juce::ScopedLock hold (apu.lock);
        apu.clearEvents();
        apu.songActive = 0;
        apu.musicRunning = 0;
    }
    // The spin frames are built once, the first time a scene starts.
    if (! medalSpinFrames[0].isValid())
        buildMedalSpinFrames();
}

void PuLeNOverlay::replayBoardScene()
{
    screens.memoriesOpen = false;
    screens.mapOpen = false;
    scenePlayback = ScenePlayback();
    roulette = RouletteState();
    {
        const juce::ScopedLock hold (apu.lock);
        apu.clearEvents();
        apu.songActive = 0;
        apu.musicRunning = 0;
    }
    play.stage = 256;
    play.score = 0;
    play.introShown = true;
    // The flag is set only around enterPhase (2). The phase and phaseClock are then set by hand
    // before the scene starts as a replay.
    boardSceneSuppressed = true;
    enterPhase (2);
    boardSceneSuppressed = false;
    play.phase = 3;
    play.phaseClock = 1.0f;
    startBoardScene (1);
}

int PuLeNOverlay::boardScenePieceHop (int pieceId) const
{
    // Both queries return 0 when no scene is running.
    return boardScene.active ? boardscene::pieceHop (boardScene.cues, pieceId, boardScene.clock) : 0;
}

float PuLeNOverlay::boardScenePieceColourProgress (int pieceId) const
{
    return boardScene.active ? boardscene::colourProgress (boardScene.cues, pieceId, boardScene.clock) : 0.0f;
}

void PuLeNOverlay::setSongVoiceLevel (int voice, int level)
{
    const juce::ScopedLock hold (apu.lock);
    apu.layerLevels[voice] = level;
}

void PuLeNOverlay::startColourWaveSong()
{
    const juce::ScopedLock hold (apu.lock);
    apu.playMainSong (0.0);
    apu.setTempo (1.0);
    apu.songSection = 2;
    apu.secondPart = 1;
    apu.prevSecondPart = 1;
    apu.songPosMs = 40320.0;
    apu.seekSong (40320.0);
    // Starting the song fills every level; the wave brings pulse and noise back itself, so they
    // start silent before the audio thread can play a block of them.
    apu.layerLevels[bsTriangle] = 15;
    apu.layerLevels[bsPulse1] = apu.layerLevels[bsPulse2] = apu.layerLevels[bsNoise] = 0;
    // The song only runs when play is not paused.
    apu.musicRunning = play.paused ? 0 : 1;
}

void PuLeNOverlay::updateBoardScene (float dt)
{
    auto& b = boardScene;
    if (! b.active)
        return;
    // T0 and T bound this tick's interval. firedCues and passes test moments against it, so a
    // moment inside it is handled in this tick even when dt is large.
    const float T0 = b.clock;
    b.clock += dt;
    const float T = b.clock;

    // Once finishing, the scene only waits 0.45 s; no cues, sounds or text run.
    if (b.finishing)
    {
        if (T >= b.finishAt + 0.45f)
            finishBoardScene();
        return;
    }
    // sounding gates only the queued sounds; haptic events are sent either way.
    const bool sounding = canPlaySound();

    for (int cue : storytime::firedCues (boardscene::cues, T0, T))
    {
        switch (cue)
        {
            case boardscene::cueStart:
                boardSceneDarkLevel = -1;
                if (sounding)
                {
                    const juce::ScopedLock hold (apu.lock);
                    apu.queueNoise (0.0, 0.05, 0.1f, 3.0f);
                    apu.queueTone (bsTriangle, 82.41, 0.0, 0.14, 0.1f, 0.5f);
                }
                sendHapticEvent (9, 0.0f);
                break;
            case boardscene::cueMedal1:
            case boardscene::cueMedal2:
            case boardscene::cueMedal3: playButtonBlip(); break;
            case boardscene::cueFull1:
            case boardscene::cueFull2:
            case boardscene::cueFull3:
            {
                // cueFull1 gives 1, and the following cues count on from it by their enum values.
                const int i = cue - boardscene::cueFull1 + 1;
                sound::playResultStarSound (*this, i);
                sendHapticEvent (29, (float) i);
                break;
            }
            case boardscene::cueChime: playSuccessChime(); break;
            case boardscene::cueSparkle:
                if (sounding)
                    sound::playSparkleChime (*this);
                sendHapticEvent (24, 0.0f);
                break;
            case boardscene::cueSlide:
                if (sounding)
                {
                    const juce::ScopedLock hold (apu.lock);
                    apu.queueSweep (bsTriangle, 220.0, 880.0, 0.0, 0.3, 0.08f, -1.0f, 0.5f);
                }
                break;
            case boardscene::cueBurst:
                if (sounding)
                {
                    const juce::ScopedLock hold (apu.lock);
                    apu.queueTone (bsTriangle, 55.0, 0.0, 0.5, 0.16f, 0.5f);
                    apu.queueNoise (0.0, 0.7, 0.12f, 0.35f);
                    apu.queueNoise (0.0, 0.12, 0.1f, 2.5f);
                }
                playEndingArpeggio (0);
                boardscene::addBurst (b.particles, b.random);
                sendHapticEvent (23, 0.0f);
                break;
            default: break;
        }
    }

    // First showing only: pulse 2, pulse 1 and noise have their levels set through fadeLevel,
    // staggered 0.2 s apart, the noise over a shorter 0.16 s. From 0.62 s a running song is
    // stopped.
    if (! b.replay && T >= 0.0f && T < 0.8f)
    {
        setSongVoiceLevel (bsPulse2, boardscene::fadeLevel (T / 0.2f));
        setSongVoiceLevel (bsPulse1, boardscene::fadeLevel ((T - 0.2f) / 0.2f));
        setSongVoiceLevel (bsNoise, boardscene::fadeLevel ((T - 0.4f) / 0.16f));
        if (T >= 0.62f)
        {
            const juce::ScopedLock hold (apu.lock);
            if (apu.songActive)
            {
                apu.songActive = 0;
                apu.musicRunning = 0;
            }
        }
    }

    const int m = tripleRamp (T);
    if (m > b.medalRamp)
    {
        // medalRamp follows the counter every tick, but a tick sound plays at most once per 0.04
        // s.
        if (b.lastTickTime < 0.0f || T - b.lastTickTime >= 0.04f)
        {
            b.lastTickTime = T;
            if (sounding)
                apu.queueTone (bsPulse1, boardscene::counterTone (m), 0.0, 0.03, 0.04f, 0.25f);
        }
        b.medalRamp = m;
    }

    const int n = (int) b.cues.size();
    for (int k = 0; k < n; ++k)
    {
        if (! passes (T0, T, b.cues[(size_t) k].cueTime))
            continue;
        if (k == 0)
            startColourWaveSong();
        if (sounding)
            apu.queueTone (bsPulse2, 523.25 * std::pow (2.0, 2.0 * k / std::max (1, n - 1)), 0.0, 0.05, 0.05f, 0.125f);
    }

    if (n > 0 && T >= b.cues[0].cueTime)
    {
        const float first = b.cues[0].cueTime;
        const float span = b.lastCueTime + 0.3f - first;
        // p runs from the first cue to 0.3 s after the last. A span that is not positive counts as
        // finished. These levels overwrite the zeros that startColourWaveSong set.
        const float p = span > 0.0f ? juce::jlimit (0.0f, 1.0f, (T - first) / span) : 1.0f;
        const auto levels = boardscene::waveLevels (p);
        const juce::ScopedLock hold (apu.lock);
        apu.layerLevels[bsNoise] = levels.noise;
        apu.layerLevels[bsPulse1] = levels.pulse1;
        apu.layerLevels[bsPulse2] = levels.pulse2;
    }

    if (passes (T0, T, b.lastCueTime + 0.3f))
    {
        if (sounding)
        {
            const juce::ScopedLock hold (apu.lock);
            const double notes[4] { 1046.5, 1318.5, 1568.0, 2093.0 };
            for (int i = 0; i < 4; ++i)
                apu.queueTone (bsPulse2, notes[i], 0.04 * i, i == 3 ? 0.4 : 0.05, 0.07f, 0.125f);
            apu.queueTone (bsPulse1, 2637.0, 0.12, 0.36, 0.04f, 0.25f);
        }
        sendHapticEvent (28, 0.0f);
        // The scene is recorded as seen when the wave ends, before the text, so skipping the text
        // does not lose it.
        markBoardSceneSeen();
    }

    boardscene::moveParticles (b.particles, dt);

    // The text box opens 0.9 s after the last cue with a whoosh, and its first page shows 0.4 s
    // later.
    if (passes (T0, T, b.lastCueTime + 0.9f))
    {
        b.textStart = T;
        sound::playSceneWhoosh (*this);
    }
    // textState: 0 none, 1 opening for 1/15 s, 2 typing and reading, 3 closing for 1/15 s, 4
    // closed. If the first page cannot be shown, the state goes straight to 4 and the end starts.
    if (b.textStart >= 0.0f && b.textState == 0 && b.endAt < 0.0f && T >= b.textStart + 0.4f)
    {
        if (showBoardSceneLine (0))
        {
            b.textState = 1;
            b.textTimer = 0.0f;
            playOpenSound();
        }
        else
        {
            b.textState = 4;
            b.endAt = T;
            sound::playSceneWhoosh (*this);
        }
    }

    if (b.textState > 0)
    {
        b.textTimer += dt;
        if (b.textState == 1 && b.textTimer >= 1.0f / 15.0f)
            b.textState = 2;
        else if (b.textState == 2)
        {
            b.typeTimer += dt;
            // Languages 1 and 4 reveal 150 characters/s and the others 90. At 90/s a 1/60 s tick
            // reveals 1.5 characters. A type tick sounds each time another three characters are
            // revealed, but not on the tick that completes the page.
            const float r = (language == 1 || language == 4) ? 1.0f / 150.0f : 1.0f / 90.0f;
            const int before = (int) (b.revealed / 3.0f);
            b.revealed = std::min ((float) b.pageChars, b.revealed + dt / r);
            if ((int) (b.revealed / 3.0f) > before && b.revealed < (float) b.pageChars)
                sound::playTypeTick (*this);
        }
        else if (b.textState == 3 && b.textTimer >= 1.0f / 15.0f)
        {
            b.textState = 4;
            b.endAt = T;
            sound::playSceneWhoosh (*this);
        }
    }

    // 0.4 s after the text closes, a first showing finishes at once, while a replay goes through
    // the 0.45 s finishing wait.
    if (b.endAt >= 0.0f && T >= b.endAt + 0.4f)
    {
        if (b.replay)
        {
            b.finishing = true;
            b.finishAt = T;
        }
        else
            finishBoardScene();
    }
}

bool PuLeNOverlay::showBoardSceneLine (int page)
{
    auto& b = boardScene;
    // false for a missing scene or a page past the end; updateBoardScene and the tap handler read
    // that as the end of the text.
    if (b.sceneIndex < 0 || b.sceneIndex >= (int) scenes.size())
        return false;
    const auto& pages = scenes[(size_t) b.sceneIndex].pages;
    if (page < 0 || page >= pages.size())
        return false;
    b.page = page;
    b.typeTimer = 0.0f;
    b.revealed = 0.0f;
    b.lines = juce::StringArray::fromLines (pages[page]);
    // Only the first four lines are kept, and pageChars counts the characters of those lines
    // alone.
    while (b.lines.size() > 4)
        b.lines.remove (4);
    b.pageChars = 0;
    for (const auto& line : b.lines)
        b.pageChars += line.length();
    return true;
}

void PuLeNOverlay::boardScenePointerDown (float x, float y)
{
    auto& b = boardScene;
    if (! b.active)
        return;
    // A replay can be skipped by a tap in the top-right area (x 277..320, y 0..42) once the clock
    // reaches -1.2.
    if (b.replay && ! b.finishing && b.clock >= -1.2f && x > 277.0f && x < 320.0f && y >= 0.0f && y < 42.0f)
    {
        playButtonBlip();
        b.finishing = true;
        b.finishAt = b.clock;
        return;
    }
    if (b.textState == 2)
    {
        // While typing, the first tap completes the page. A later tap advances only once 0.3 s
        // have passed since the page was shown, and after the last page it starts closing.
        if (b.revealed < (float) b.pageChars)
            b.revealed = (float) b.pageChars;
        else if (b.typeTimer >= 0.3f)
        {
            playMenuClick();
            if (! showBoardSceneLine (b.page + 1))
            {
                b.textState = 3;
                b.textTimer = 0.0f;
            }
        }
    }
}

void PuLeNOverlay::markBoardSceneSeen()
{
    auto& b = boardScene;
    // This runs once per scene. Replays and silent mode record nothing; otherwise the id is added
    // and progress saved.
    if (b.seenMarked)
        return;
    b.seenMarked = true;
    if (b.replay || silent)
        return;
    story.addSeen ("color256");
    saveStoryProgressIfAllowed();
}

void PuLeNOverlay::finishBoardScene()
{
    // replay is read before the reset clears it.
    const bool replay = boardScene.replay;
    if (! replay)
        markBoardSceneSeen();
    resetBoardSceneState();
    {
        const juce::ScopedLock hold (apu.lock);
        // Every voice level goes back to full, undoing the colour wave's levels.
        for (auto& level : apu.layerLevels)
            level = 15;
    }
    board.spriteSaturation = 1.0f;
    board.greySprites = false;
    if (replay)
    {
        {
            const juce::ScopedLock hold (apu.lock);
            apu.clearEvents();
            apu.songActive = 0;
            apu.musicRunning = 0;
        }
        play.stage = 1;
        play.score = 0;
        enterPhase (0);
        play.phaseClock = 3.0f;
        screens.memoriesOpen = true;
        // Title input is ignored for 400 ms from now.
        titleInputGuardMs = platform::nowMilliseconds() + 400.0;
        return;
    }
    enterPhase (4);
    const juce::ScopedLock hold (apu.lock);
    // A first showing goes on to phase 4 with the main song running, and starts the song if it has
    // stopped.
    if (! apu.songActive)
        apu.playMainSong (0.0);
    apu.musicRunning = 1;
}
} // namespace vorna
