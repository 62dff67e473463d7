// The scene's music and sounds on the game's chip: the sung pages (parse, reveal, queueing in
// time with the backing beat), the name-card fanfare, the entrance thump and chime, the
// gathering's arrivals and page effects.

#include "game/engine/PuLeNOverlay.h"
#include "game/engine/Characters.h"
#include "game/sound/SoundConsole.h"
#include "platform/Clock.h"

namespace vorna
{
namespace
{
using SceneChipLock = juce::ScopedLock;
// Channel numbers for the apu queue calls: two pulse channels and a triangle.
constexpr int scenePulse1 = 0, scenePulse2 = 1, sceneTriangle = 2;
} // namespace

// A page that begins a new song parses it and sets the song's time origin songLeadMs ahead of now.
// Pages continuing the same song reuse that origin. Every sung page then prepares its own reveal.
void PuLeNOverlay::startSungPage (const juce::String& pageText)
{
    auto& p = scenePlayback;
    const Scene* scene = currentScene();
    if (scene == nullptr || p.pageIndex < 0)
        return;
    if (! scenepages::pageInPlayingSong (p, p.pageIndex))
    {
        scenepages::parseSong (p, *scene, p.pageIndex);
        p.songStartStamp = platform::nowMilliseconds() + scenepages::songLeadMs;
        if (p.songActive)
            queueSceneSong (0.0, scenepages::songFirstNoteDelay);
    }
    scenepages::prepareSungPage (p, p.pageIndex, pageText, language == 0);
}

// Queues the song's notes from `from` seconds in, each shifted by delay, on the first pulse
// channel. It does nothing when the song is inactive or sound cannot play.
void PuLeNOverlay::queueSceneSong (double from, double delay)
{
    auto& p = scenePlayback;
    if (! p.songActive)
        return;
    if (! canPlaySound())
        return;
    PuLeNApu::ScopedMusicLayer layer (apu);
    {
        const SceneChipLock hold (apu.lock);
        // The beat starts 1.92 s before the first queued note. For example, from 0 and delay 0.5
        // give a beat start of -1.42.
        apu.setBeatStart (delay - from - 1.92);
    }
    for (const auto& n : scenepages::songNotesFrom (p, from, delay))
    {
        const SceneChipLock hold (apu.lock);
        apu.queueHeldTone (scenePulse1, n.frequency, n.delay, n.duration, 0.05f, 0.25f);
    }
}

// Snapshot read by the music code. The scene clock is filled only while a scene song plays, and
// the ending counts as asked once the finale mark is set.
StoryMusicFacts PuLeNOverlay::storyMusicFacts() const
{
    StoryMusicFacts f;
    f.sceneSongPlaying = scenePlayback.active && scenePlayback.songActive;
    if (f.sceneSongPlaying)
        f.sceneClock = sceneClock();
    f.finaleRunning = finale.active;
    f.finaleClock = finale.clock;
    f.finaleEndingAt = finale.songEndTime;
    f.finaleEndingAsked = finale.finaleMarkTime >= 0.0f;
    return f;
}

void PuLeNOverlay::startSceneBacking()
{
    // With a song playing, the origin is the negated scene clock less 1.92, matching
    // queueSceneSong's offset. A scene clock of 2.0 gives -3.92; without a song the origin is 0.
    const double origin = scenePlayback.songActive ? -(double) sceneClock() - 1.92 : 0.0;
    const SceneChipLock hold (apu.lock);
    apu.setDrumsOnly (true);
    apu.setBeatStart (origin);
    apu.setMusicRunning (true);
}

void PuLeNOverlay::playIntroThump()
{
    const SceneChipLock hold (apu.lock);
    apu.queueTone (sceneTriangle, 65.41, 0.0, 0.24, 0.16f, 0.5f);
    apu.queueNoise (0.0, 0.14, 0.1f, 0.22f);
}

void PuLeNOverlay::playCastChime()
{
    const SceneChipLock hold (apu.lock);
    apu.queueTone (scenePulse1, 1046.5, 0.0, 0.06, 0.045f, 0.25f);
    apu.queueTone (scenePulse1, 1568.0, 0.07, 0.09, 0.045f, 0.25f);
}

// Lead notes sit on a 0.24 s beat grid and are each held for their length in beats less 0.01 s.
// The last lead starts at 12*0.24 = 2.88 s and lasts 4*0.24 - 0.01 = 0.95 s.
void PuLeNOverlay::playNameCardFanfare()
{
    static constexpr int beats[] = { 1, 2, 3, 4, 5, 6, 7, 9, 10, 12 };
    static constexpr int lengths[] = { 1, 1, 1, 1, 1, 1, 2, 1, 2, 4 };
    static constexpr double leads[] = { 622.25, 830.61, 1244.51, 1108.73, 987.77, 830.61, 622.25, 554.37, 739.99, 622.25 };
    struct Held { double start, length, hz; };
    // Harmony and bass hold three chords, starting at 0, 0.96 and 1.92 s.
    static constexpr Held harmony[] = { { 0, 0.95, 246.94 }, { 0.96, 0.95, 233.08 }, { 1.92, 1.91, 369.99 } };
    static constexpr Held bass[] = { { 0, 0.95, 207.65 }, { 0.96, 0.95, 185.0 }, { 1.92, 1.91, 164.81 } };

    PuLeNApu::ScopedMusicLayer layer (apu);
    const SceneChipLock hold (apu.lock);
    for (int i = 0; i < 10; ++i)
        apu.queueHeldTone (scenePulse1, leads[i], beats[i] * 0.24, lengths[i] * 0.24 - 0.01, 0.045f, 0.5f);
    for (const auto& n : harmony)
        apu.queueHeldTone (scenePulse2, n.hz, n.start, n.length, 0.04f, 0.5f);
    for (const auto& n : bass)
        apu.queueHeldTone (sceneTriangle, n.hz, n.start, n.length, 0.07f, 0.5f);
    // Six noise hits every 0.48 s from 0.96 s, the last at 3.36 s.
    for (int i = 0; i < 6; ++i)
        apu.queueNoise (0.96 + 0.48 * i, 0.06, 0.07f, 0.15f);
}

// Each character key has its own pattern. An index outside characterKeys plays nothing.
void PuLeNOverlay::playArrivalSound (int character)
{
    if (character < 0 || character >= (int) characterKeys.size())
        return;
    const juce::String key (characterKeys[(size_t) character]);
    const SceneChipLock hold (apu.lock);
    if (key == "neko")
    {
        apu.queueSweep (scenePulse2, 220.0, 880.0, 0.0, 0.4, 0.045f, 0.0f, 0.25f);
    }
    else if (key == "succer")
    {
        apu.queueNoise (0.0, 0.05, 0.08f, 0.6f);
        apu.queueTone (sceneTriangle, 196.0, 0.0, 0.08, 0.1f, 0.5f);
    }
    else if (key == "tabizuki")
    {
        for (int i = 0; i < 4; ++i)
            apu.queueNoise (0.2 * i, 0.1, 0.06f, 1.2f);
    }
    else if (key == "pano")
    {
        for (int i = 0; i < 3; ++i)
            apu.queueTone (scenePulse2, 330.0, 0.22 * i, 0.05, 0.035f, 0.5f);
    }
    else if (key == "melody")
    {
        static constexpr double hz[] = { 523.25, 659.25, 783.99, 1046.5 };
        for (int i = 0; i < 4; ++i)
            apu.queueHeldTone (scenePulse2, hz[i], 0.24 * i, 0.1, 0.04f, 0.25f);
    }
    else if (key == "oji")
    {
        apu.queueHeldTone (scenePulse2, 392.0, 0.0, 0.3, 0.035f, 0.5f);
        apu.queueHeldTone (scenePulse2, 523.25, 0.32, 0.5, 0.035f, 0.5f);
    }
    else   // honya, rufo
    {
        for (int i = 0; i < 3; ++i)
            apu.queueNoise (0.12 * i, 0.03, 0.05f, 2.0f);
    }
}

// Unknown tags play nothing. Only "allhop" is queued inside a music layer.
void PuLeNOverlay::playPageEffectSound (const juce::String& fx)
{
    if (fx == "planes")
    {
        const SceneChipLock hold (apu.lock);
        for (int i = 0; i < 6; ++i)
            apu.queueHeldNoise (0.09 * i, 0.1, 0.03f, 1.6f + 0.2f * (float) i);
    }
    else if (fx == "allhop")
    {
        PuLeNApu::ScopedMusicLayer layer (apu);
        const SceneChipLock hold (apu.lock);
        static constexpr double rise[] = { 523.25, 659.25, 783.99 };
        for (int i = 0; i < 3; ++i)
            apu.queueHeldTone (scenePulse1, rise[i], 0.12 * i, 0.11, 0.045f, 0.5f);
        apu.queueHeldTone (scenePulse1, 1046.5, 0.36, 0.6, 0.045f, 0.5f);
        apu.queueHeldTone (sceneTriangle, 130.81, 0.0, 0.96, 0.08f, 0.5f);
    }
    else if (fx == "whistle")
    {
        const SceneChipLock hold (apu.lock);
        for (int i = 0; i < 8; ++i)
            apu.queueHeldTone (scenePulse1, i % 2 == 0 ? 2217.5 : 2349.3, 0.08 * i, 0.08, 0.035f, 0.5f);
    }
}
} // namespace vorna
