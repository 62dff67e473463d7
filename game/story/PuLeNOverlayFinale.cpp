// The finale: start, song-locked clock, timeline, fireworks, taps, screenshot and close. The
// line player is in PuLeNOverlayFinaleLines.cpp; the pure parts in game/story/Finale.

#include "game/engine/PuLeNOverlay.h"
#include "game/graphics/PixelOperations.h"
#include "game/story/StorySounds.h"
#include "platform/Clock.h"

namespace vorna
{
namespace
{
    using storytime::passes;
} // namespace

void PuLeNOverlay::startFinale (bool replay, int kind)
{
    // A second start while the finale runs is ignored.
    if (finale.active)
        return;
    finale = FinaleState();
    finale.active = true;
    finale.replay = replay;
    finale.kind = kind;
    finale.clock = finale::startClock;
    finaleShow.screenshotFlash = -1.0f;
    finaleShow.savedMessageTime = -1.0f;
    // The first scene with id "ending" gives sceneIndex; if none matches, the value from
    // FinaleState() stays.
    for (size_t i = 0; i < scenes.size(); ++i)
        if (scenes[i].id == "ending")
        {
            finale.sceneIndex = (int) i;
            break;
        }

    // Grey copies of all 8 by 4 by 2 walk frames and both vevore frames are made once here at
    // saturation 0; a missing source gives an empty image.
    for (int c = 0; c < 8; ++c)
        for (int f = 0; f < 4; ++f)
            for (int k = 0; k < 2; ++k)
            {
                const auto& src = sprites.walkFrames[c][f][k];
                finaleShow.greyFrames[c][f][k] = src.isValid() ? adjustSaturation (src, 0.0f) : juce::Image();
            }
    for (int k = 0; k < 2; ++k)
    {
        const auto& src = sprites.vevoreFrames[k];
        finaleShow.greyVevore[k] = src.isValid() ? adjustSaturation (src, 0.0f) : juce::Image();
    }

    silenceForStory();
    keepHiScoreOfStory (replay);
    syncStoryScreens();
}

// Returns how far the finale clock should move this frame. It is plain dt unless the finale is
// past songStart, not paused, sound is on with the device open and the short song (songKind 1) is
// playing. In that case followSong derives the step from the generator's render count, so the
// clock tracks the song.
float PuLeNOverlay::finaleTickStep (float dt)
{
    if (! finale.active || finale.clock < finale::songStart || play.paused)
        return dt;
    if (! ((sound.bgmOn || sound.seOn) && sound.audioDevice.isOpen()))
        return dt;
    const juce::ScopedLock hold (apu.lock);
    if (! (apu.songActive && apu.songKind == 1))
        return dt;
    const int rendered = apu.renderCount.load();
    const float stepped = finale::followSong (dt, finale.clock, finale.songStartClock, apu.shortSongSeconds, rendered,
                                              finale.renderCountSeen);
    // Storing the count seen makes the next call measure only the rendering done since this one.
    finale.renderCountSeen = rendered;
    return stepped;
}

void PuLeNOverlay::setFinaleSongSync (double finaleClock)
{
    // The song restarted from the position of this finale time: its elapsed seconds count from here.
    finale.songStartClock = (float) finaleClock;
    // Taking the current count makes followSong measure from the restart point, not from older
    // rendering.
    finale.renderCountSeen = apu.renderCount.load();
}

bool PuLeNOverlay::isFinaleCloseOffered() const
{
    // In a replay the close button is offered at once; otherwise only in stage 5, more than 6 s
    // after the grand burst.
    return finale.active && (finale.replay || (finale.stage == 5 && finale.grandTime >= 0.0f && finale.clock > finale.grandTime + 6.0f));
}

bool PuLeNOverlay::isFinaleCloseReady() const
{
    if (! finale.active)
        return false;
    if (finale.replay)
        return true;
    // Outside a replay, readiness also needs 0.4 s since closeShownTime, which updateFinale sets
    // on the first frame the button is offered.
    return finale.stage == 5 && finale.grandTime >= 0.0f && finale.clock > finale.grandTime + 6.0f
        && finale.closeShownTime >= 0.0f && finale.clock >= finale.closeShownTime + 0.4f;
}

bool PuLeNOverlay::updateFinale (float dt)
{
    // Returns false with no finale running. The steps below run in a fixed order each frame, and
    // each timed event is tested with passes over this frame's span from..t.
    if (! finale.active)
        return false;
    auto& f = finale;
    const float from = f.clock;
    f.clock += dt;
    const float t = f.clock;

    // The screenshot: taken while the flash is white, "Saved" only when the file was written.
    if (finaleShow.screenshotFlash >= 0.0f)
    {
        const float before = finaleShow.screenshotFlash;
        finaleShow.screenshotFlash += dt;
        // The file is written on the frame the flash crosses 0.1 s; the saved message starts only
        // if exportShareCard reports success.
        if (passes (before, finaleShow.screenshotFlash, 0.1f) && exportShareCard (renderFinaleScreenshot(), false))
            finaleShow.savedMessageTime = 0.0f;
        if (finaleShow.screenshotFlash > 0.35f)
            finaleShow.screenshotFlash = -1.0f;
    }
    if (finaleShow.savedMessageTime >= 0.0f)
    {
        finaleShow.savedMessageTime += dt;
        if (finaleShow.savedMessageTime > 1.8f)
            finaleShow.savedMessageTime = -1.0f;
    }

    if (isFinaleCloseOffered() && f.closeShownTime < 0.0f)
        f.closeShownTime = f.replay ? -1.0f : t;

    // The rising whistle comes 1.3 s into stage 4, and only while the grand burst is still ahead.
    if (f.stage4Time >= 0.0f && f.grandTime < 0.0f && passes (from, t, f.stage4Time + 1.3f) && canPlaySound())
        storysound::finaleRisingWhistle (apu);

    f.speakerTime += dt;
    f.prevSpeakerTime += dt;
    if (f.boxShown)
        f.boxTime += dt;

    // Colours come back: five ticks per cast position, then its chime.
    for (int i = 0; i < 9; ++i)
        for (int j = 0; j < 5; ++j)
            if (passes (from, t, finale::colourTickTime (i, j)))
            {
                // ticks[i] counts the ticks of position i, while tickCount runs across all 9
                // positions and is handed to the tick sound. The fifth tick of a position (ticks
                // above 4) sets its colour time 0.1 s later and plays the chime.
                ++f.ticks[i];
                if (canPlaySound())
                    storysound::finaleColourTick (apu, f.tickCount);
                ++f.tickCount;
                if (f.ticks[i] > 4)
                {
                    f.colourTime[i] = t + 0.1f;
                    if (canPlaySound())
                        storysound::finaleColourChime (apu);
                }
            }

    for (int cue : storytime::firedCues (finale::cues, from, t))
    {
        switch (cue)
        {
            case finale::cueSongStart:
                // The song restarts from 0 under the lock, and the render count and songStartClock
                // are taken together so finaleTickStep measures from this point. nextRocketTime
                // 6.5 is an absolute finale-clock time.
                f.stage = 1;
                {
                    const juce::ScopedLock hold (apu.lock);
                    apu.clearEvents();
                    apu.playShortSong (0.0, false);
                    apu.setMusicRunning (true);
                    f.renderCountSeen = apu.renderCount.load();
                }
                f.songStartClock = t;
                burstFirework (160.0f, 96.0f, 2, 5, 3, 1.1f);
                sendHapticEvent (23, 0.0f);
                f.nextRocketTime = 6.5f;
                break;
            case finale::cueFirstLine: showFinaleLine (0); break;
            case finale::cueDance:
                f.stage = 2;
                f.boxShown = false;
                break;
            case finale::cueLines:
                f.stage = 3;
                advanceFinaleLine();
                break;
            case finale::cueKick: f.kickTime = 0.0f; break;
            default: break;
        }
    }

    // Automatic rockets before the grand finale.
    if (f.stage > 0 && t >= f.nextRocketTime && f.grandTime < 0.0f)
    {
        bool loud;
        if (f.stage >= 3)
            loud = f.rng.nextInt (3) == 0;
        else
            loud = f.rng.next() >= 0;
        const float burstY = 50.0f + 90.0f * f.rng.nextFloat();
        const float x = 40.0f + 240.0f * f.rng.nextFloat();
        launchRocket (x, burstY, loud, f.stage <= 2 ? 3 : 2, f.stage <= 2);
        const float d4 = f.rng.nextFloat();
        // The next gap scales with d4: d4 of 0.5 gives 1.0 s in stages 1 and 2, and 1.5 s from
        // stage 3 on.
        f.nextRocketTime = t + (f.stage >= 3 ? 1.2f + 0.6f * d4 : 0.8f + 0.4f * d4);
    }

    // The kick booms once as it passes 0.55 s and is switched off with -1 after 1.2 s.
    if (f.kickTime >= 0.0f)
    {
        const float before = f.kickTime;
        f.kickTime += dt;
        if (passes (before, f.kickTime, 0.55f))
        {
            burstFirework (160.0f, 70.0f, 5, 0, 3, 1.05f);
            playFireworkBoom (false);
            sendHapticEvent (26, 0.0f);
        }
        if (f.kickTime > 1.2f)
            f.kickTime = -1.0f;
    }

    // Typing.
    if ((f.stage == 1 || f.stage >= 3) && f.lineIndex >= 0)
    {
        f.lineTime += dt;
        if (f.typeDelay > 0.0f)
            f.typeDelay -= dt;
        else if (f.typedChars < f.totalChars)
        {
            const float perChar = (language == 1 || language == 4) ? 1.0f / 150.0f : 1.0f / 90.0f;
            f.typedChars = std::min (f.totalChars, f.typedChars + dt / perChar);
        }
        else
            f.doneTime += dt;
    }

    if (f.stage == 3 && f.lineTag == "sing" && ! f.singStarted && isFinaleTypingDone())
    {
        // singStarted keeps the phrase from starting twice while this condition stays true on
        // later frames.
        f.singStarted = true;
        playSingPhrase();
    }

    if (f.stage == 3 && f.finaleMarkTime < 0.0f && f.lineIndex >= 0 && isFinaleTypingDone())
    {
        // Each line counts (width + 10) / 10 in integer units, so a 95-pixel line counts 10. The
        // line advances once doneTime reaches the reading time and, after a sung line, at least
        // 2.4 s past the phrase's beat.
        int units = 0;
        for (const auto& line : f.lines)
            units += (textWidth (line, 1) + 10) / 10;
        if (f.doneTime >= finale::readingTime (units) && (f.singTime < 0.0f || t >= f.singTime + 2.4f))
            advanceFinaleLine();
    }
    else if (f.stage == 3 && f.finaleMarkTime < 0.0f && f.lineIndex < 0)
    {
        advanceFinaleLine();   // no scene: the finale is marked at once
    }

    // The song's end: read from the chip, or by the bar formula without sound.
    if (f.finaleMarkTime >= 0.0f && f.songEndTime < 0.0f)
    {
        const bool withSound = (sound.bgmOn || sound.seOn) && sound.audioDevice.isOpen();
        if (! withSound)
            f.songEndTime = finale::barAfterMark (f.finaleMarkTime, t);
        else
        {
            bool shortPlaying, closing;
            double position;
            {
                const juce::ScopedLock hold (apu.lock);
                shortPlaying = apu.songActive && apu.songKind == 1;
                closing = shortPlaying && apu.playOnce && apu.songPosMs >= 43200.0;
                position = apu.songPosMs;
            }
            if (closing)
                f.songEndTime = t - (float) ((position - 43200.0) / 1000.0);
            else if (! shortPlaying || t - f.finaleMarkTime > 3.0f)
                f.songEndTime = finale::barAfterMark (f.finaleMarkTime, t);
        }
    }

    // Reaching the song's end moves stage 3 to stage 4, and the next page is shown at once only if
    // it belongs to the finale.
    if (f.stage == 3 && f.songEndTime >= 0.0f && f.songEndTime <= t)
    {
        f.stage = 4;
        f.stage4Time = t;
        if (nextPageIsFinale())
            showNextFinaleLine();
    }

    if (f.songEndTime >= 0.0f && f.grandTime < 0.0f && f.stage >= 4)
    {
        // The grand burst comes 4.8 s after the song's end. The big rocket leaves 1 s before that,
        // with a flight time that lands it on the grand time, but never shorter than 0.2 s.
        const float grand = f.songEndTime + 4.8f;
        if (t >= grand - 1.0f && ! f.bigRocketLaunched)
        {
            f.bigRocketLaunched = true;
            FinaleRocket big;
            big.x = 160.0f;
            big.startY = 234.0f;
            big.burstY = 76.0f;
            big.flightTime = std::max (grand - t, 0.2f);
            big.colourA = 2;
            big.colourB = 5;
            // Nine rings marks the big rocket: updateFireworks never bursts or removes it, so it
            // is erased here and replaced by the grand burst.
            big.rings = 9;
            big.loud = true;
            f.rockets.push_back (big);
            playRocketWhistle();
        }
        if (t >= grand)
        {
            f.grandTime = t;
            f.stage = 5;
            f.rockets.erase (std::remove_if (f.rockets.begin(), f.rockets.end(), [] (const FinaleRocket& r) { return r.rings == 9; }),
                             f.rockets.end());
            burstFirework (160.0f, 76.0f, 2, 1, 2, 1.6f);
            // Four smaller bursts sit at x 40, 120, 200 and 280, alternating between y 150 and
            // 162, with colours (2j) % 7 and (2j + 3) % 7.
            for (int j = 0; j < 4; ++j)
                burstFirework (40.0f + 80.0f * (float) j, 150.0f + 12.0f * (float) (j % 2), (2 * j) % 7, (2 * j + 3) % 7, 2, 0.8f);
            playFireworkBoom (true);
            sendHapticEvent (23, 0.0f);
            showNextFinaleLine();
            markFinaleSeen();
            f.nextRocketTime = t + 0.9f;
        }
    }

    // After the grand burst, rockets stay low (y from 130) and quiet. For the first 5.8 s the gaps
    // are longer; after that most gaps are shorter and a third of the draws give a quick 0.3 s
    // follow-up.
    if (f.grandTime >= 0.0f && t >= f.nextRocketTime)
    {
        const float burstY = 130.0f + 60.0f * f.rng.nextFloat();
        const float x = 30.0f + 260.0f * f.rng.nextFloat();
        launchRocket (x, burstY, false, 2, true);
        float interval;
        if (t > f.grandTime + 5.8f)
        {
            if (f.rng.nextInt (3) != 0)
                interval = 0.9f + 0.6f * f.rng.nextFloat();
            else
                interval = 0.3f;
        }
        else
            interval = 1.3f + 0.5f * f.rng.nextFloat();
        f.nextRocketTime = t + interval;
    }

    updateFireworks (dt);
    syncStoryScreens();
    return true;
}

void PuLeNOverlay::launchRocket (float x, float burstY, bool loud, int rings, bool whistle)
{
    FinaleRocket r;
    r.x = x;
    r.startY = 234.0f;
    r.burstY = burstY;
    // colourB is three steps after colourA, wrapping at 7, so q 5 gives colourB 1.
    const int q = finale.rng.nextInt (7);
    const float f2 = finale.rng.nextFloat();
    r.flightTime = 0.85f + 0.15f * f2;
    r.colourA = q;
    r.colourB = (q + 3) % 7;
    r.rings = rings;
    r.loud = loud;
    finale.rockets.push_back (r);
    // The whistle needs both loud and whistle; automatic loud rockets from stage 3 on pass whistle
    // false.
    if (loud && whistle)
        playRocketWhistle();
}

void PuLeNOverlay::burstFirework (float x, float y, int colourA, int colourB, int rings, float scale)
{
    finale::burst (finale.sparks, finale.rng, x, y, colourA, colourB, rings, scale);
}

void PuLeNOverlay::updateFireworks (float dt)
{
    auto& f = finale;
    // Bursting appends sparks (and may play), so walk by index over the rockets present now.
    for (size_t i = 0; i < f.rockets.size(); ++i)
    {
        auto& r = f.rockets[i];
        const float before = r.age;
        r.age += dt;
        // A rocket bursts only on the frame its age crosses flightTime, and the nine-ring big
        // rocket never does. It booms when loud, late in the show (over 5.8 s past the grand
        // burst) or with background music off.
        if (r.rings != 9 && before < r.flightTime && r.age >= r.flightTime)
        {
            const FinaleRocket fired = r;
            burstFirework (fired.x, fired.burstY, fired.colourA, fired.colourB, fired.rings, 1.0f);
            const bool late = f.stage > 3 && f.grandTime >= 0.0f && f.clock > f.grandTime + 5.8f;
            if (fired.loud || late || ! sound.bgmOn)
                playFireworkBoom (false);
            if (fired.loud)
                sendHapticEvent (26, 0.0f);
        }
    }
    // Only the rockets that have burst are removed; the big rocket stays until the grand burst
    // erases it.
    f.rockets.erase (std::remove_if (f.rockets.begin(), f.rockets.end(),
                                     [] (const FinaleRocket& r) { return r.rings != 9 && r.age >= r.flightTime; }),
                     f.rockets.end());
    finale::moveSparks (f.sparks, dt);
}

void PuLeNOverlay::playSingPhrase()
{
    // s is seconds into the song. singTime is the finale-clock time of the phrase's beat: at 10.0
    // s with a beat at 10.5, it is 0.5 s ahead, and the phrase is queued with that lead.
    const double s = (double) finale.clock - finale::songStart;
    const auto phrase = storysound::singPhraseAt (s);
    finale.singTime = finale.clock + (float) (phrase.beat - s);
    if (canPlaySound())
        storysound::singPhrase (apu, phrase, phrase.beat - s);
}

void PuLeNOverlay::playFireworkBoom (bool big)
{
    if (canPlaySound())
        storysound::fireworkBoom (apu, big);
}

void PuLeNOverlay::playRocketWhistle()
{
    if (canPlaySound())
        storysound::rocketWhistle (apu);
}

void PuLeNOverlay::finaleTap (float x, float y)
{
    auto& f = finale;
    if (! f.active)
        return;
    // The screenshot box (x 236 to under 278, top 42 pixels) always takes the tap, but starts a
    // new flash only when none is running.
    if (x >= 236.0f && x < 278.0f && y >= 0.0f && y < 42.0f)
    {
        if (finaleShow.screenshotFlash < 0.0f)
        {
            finaleShow.screenshotFlash = 0.0f;
            playShutterSound();
        }
        return;
    }
    // The close box takes taps only while close is offered, and acts only once it is ready.
    if (isFinaleCloseOffered() && x >= 278.0f && x < 320.0f && y >= 0.0f && y < 42.0f)
    {
        if (isFinaleCloseReady())
        {
            closeFinale();
            playButtonBlip();
        }
        return;
    }
    if (f.clock < finale::linesStart)
        return;
    if (f.stage == 3)
    {
        // In stage 3 a first tap finishes typing and pushes the speaker times to at least 0.8 and
        // 0.45; a tap after typing is done advances the line.
        if (isFinaleTypingDone())
            advanceFinaleLine();
        else
        {
            f.typeDelay = 0.0f;
            f.typedChars = f.totalChars;
            f.speakerTime = std::max (f.speakerTime, 0.8f);
            f.prevSpeakerTime = std::max (f.prevSpeakerTime, 0.45f);
        }
    }
    else if (f.stage == 4)
    {
        if (! isFinaleTypingDone())
        {
            f.typeDelay = 0.0f;
            f.typedChars = f.totalChars;
        }
    }
    else if (f.stage == 5 && f.grandTime >= 0.0f && f.clock >= f.grandTime + 5.7f)
    {
        FinaleRocket r;
        // x is clamped to 30..290, then rounded to an even pixel: 101.3 becomes 102. Taps at y 234
        // or below the top of that line burst at 160; others are clamped to 120..200.
        r.x = 2.0f * std::floor (juce::jlimit (30.0f, 290.0f, x) / 2.0f + 0.5f);
        r.burstY = y >= 234.0f ? 160.0f : juce::jlimit (120.0f, 200.0f, y);
        r.startY = 234.0f;
        r.flightTime = 0.7f;
        r.colourA = f.rng.nextInt (7);
        r.colourB = f.rng.nextInt (7);
        r.rings = 2;
        r.loud = true;
        f.rockets.push_back (r);
        playRocketWhistle();
    }
}

void PuLeNOverlay::closeFinale()
{
    // replay and kind are read before the reset clears them. A replay returns to the memories
    // screen with a 400 ms input guard. A live run goes to the title with the hi-score count-up
    // from 0 and a 600 ms guard, recording continue stage 257 for kind 1 and 0 otherwise, unless
    // in replay mode.
    const bool replay = finale.replay;
    const int kind = finale.kind;
    markFinaleSeen();
    finale = FinaleState();
    finaleShow.screenshotFlash = -1.0f;
    finaleShow.savedMessageTime = -1.0f;
    {
        const juce::ScopedLock hold (apu.lock);
        apu.clearEvents();
        apu.stopSong();
        apu.setMusicRunning (false);
    }
    results.pressedResultButton = -1;
    screens.mapOpen = false;
    play.stage = 1;
    play.score = 0;
    if (replay)
    {
        enterPhase (0);
        play.phaseClock = 3.0f;
        screens.memoriesOpen = true;
        titleInputGuardMs = platform::nowMilliseconds() + 400.0;
    }
    else
    {
        screens.memoriesOpen = false;
        if (! play.replayMode)
        {
            recordContinueStage (kind == 1 ? 257 : 0);
        }
        enterPhase (0);
        play.titleHiScoreCountUp = 0.0f;
        titleInputGuardMs = platform::nowMilliseconds() + 600.0;
    }
    syncStoryScreens();
}

void PuLeNOverlay::markFinaleSeen()
{
    // Progress is marked at most once per finale. In silent mode or a replay, seenMarked is set
    // without recording or saving anything.
    if (finale.seenMarked)
        return;
    finale.seenMarked = true;
    if (silent || finale.replay)
        return;
    story.addSeen (finale.kind == 2 ? "ending2" : "ending");
    // Kind 1 raises continueStage to 257 only when it was 256 or less, so a higher stage is kept.
    if (finale.kind == 1 && story.continueStage <= 256)
        story.continueStage = 257;
    saveStoryProgressIfAllowed();
}

juce::Image PuLeNOverlay::renderFinaleScreenshot()
{
    // The finale is drawn at 320 by 480 on black. The inner scope ends that Graphics before the
    // image is read, then it is scaled by 3 into 960 by 1440 with low resampling quality, so each
    // pixel becomes a 3 by 3 block.
    juce::Image small (juce::Image::ARGB, 320, 480, true);
    {
        juce::Graphics g (small);
        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
        g.fillAll (juce::Colours::black);
        drawFinale (g);
    }
    juce::Image big (juce::Image::RGB, 960, 1440, true);
    juce::Graphics g (big);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.drawImageTransformed (small, juce::AffineTransform::scale (3.0f));
    return big;
}
} // namespace vorna
