#pragma once

#include "game/story/BoardScene.h"
#include "game/story/Endings.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace vorna
{
/** A firework rocket in flight. rings 9 marks the grand finale's rocket, which never bursts by
    itself. */
struct FinaleRocket
{
    float x = 0.0f, startY = 234.0f, burstY = 0.0f;
    float age = 0.0f, flightTime = 1.0f;
    int colourA = 0, colourB = 3;
    int rings = 2;
    bool loud = false;
};

/** The finale after an ending: the night scene, its song-locked clock, lines, fireworks and
    taps. Reset as a whole to its initial value. */
struct FinaleState
{
    bool active = false;
    float clock = 0.0f;
    int sceneIndex = -1;
    int stage = 0;            // 0 colours return, 1 song, 2 dance, 3 lines, 4 song finish, 5 grand finale
    int ticks[9] {};
    float colourTime[9] {};
    int tickCount = 0;
    int lineIndex = -1;
    int speaker = -1;         // 0..7 a character's cast position, 8 the princess, -2 everyone, -1 none
    int prevSpeaker = -1;
    juce::StringArray lines;
    std::vector<int> lineIndents;
    float totalChars = 0.0f;
    float typedChars = 0.0f;
    float typeDelay = 0.0f;
    float doneTime = 0.0f;
    float boxTime = -1.0f;
    float speakerTime = 0.0f;
    float prevSpeakerTime = 0.0f;
    float lineTime = 0.0f;
    bool boxShown = false;
    juce::String lineTag;
    float finaleMarkTime = -1.0f;
    float songEndTime = -1.0f;
    float grandTime = -1.0f;
    bool seenMarked = false;
    std::vector<EndingParticle> sparks;   // colour: rainbow index, 0xFFFFFFFF (-1) a centre flash
    std::vector<FinaleRocket> rockets;
    float nextRocketTime = 0.0f;
    float kickTime = -1.0f;
    bool bigRocketLaunched = false;
    float stage4Time = -1.0f;
    bool spoken[9] {};
    float singTime = -1.0f;
    bool singStarted = false;
    float songStartClock = 0.0f;
    int renderCountSeen = 0;
    bool replay = false;
    int kind = 1;
    float closeShownTime = -1.0f;
    storytime::StoryRandom rng { 256 };
};

/** Pictures and flashes kept beside the finale's block (not reset with it). */
struct FinaleShow
{
    juce::Image greyFrames[8][4][2];
    juce::Image greyVevore[2];
    float screenshotFlash = -1.0f;
    float savedMessageTime = -1.0f;
};

/** A cast member's place and pose in one frame. */
struct CastPose
{
    float x = 0.0f, y = 0.0f, hop = 0.0f;
    int facing = 0, frame = 0;
    bool visible = true;
};

namespace finale
{
    constexpr float startClock = 0.45f;
    constexpr float songStart = 5.3f;
    constexpr float firstLine = 5.55f;
    constexpr float danceStart = 10.1f;
    constexpr float linesStart = 19.7f;
    constexpr float kickAt = 18.7f;
    constexpr uint32_t flashColour = 0xFFFFFFFF;   // a spark's colour index -1

    /** Cast positions 0..7 as character indices (rufo, oji, melody, pano, neko, tabizuki, succer,
        honya); position 8 is the princess. */
    inline constexpr int castOrder[8] { 7, 1, 6, 3, 2, 0, 5, 4 };

    enum Cue { cueSongStart, cueFirstLine, cueDance, cueLines, cueKick };
    inline constexpr storytime::TimedCue cues[] = {
        { songStart, cueSongStart }, { firstLine, cueFirstLine }, { danceStart, cueDance }, { linesStart, cueLines },
        { kickAt, cueKick },
    };

    /** When colour tick j (0..4) of cast position i (0..8) falls. */
    inline float colourTickTime (int pos, int j) { return 1.75f + 0.36f * (float) pos + 0.07f * (float) j; }

    /** The finale clock's step: dt stretched towards the song's elapsed seconds. A song ahead
        by more than 0.12 s is caught up at once; a song behind by more than 0.12 s slows the
        clock by at most half, and only when the chip has rendered since the last look (a
        stalled device must not stop the finale). */
    float followSong (float dt, float clock, float songStartClock, double songSeconds, int renderCount,
                      int renderCountSeen);

    /** The song end moment by the bar formula: the next 2.4 s bar after the finale mark. */
    float barAfterMark (float markTime, float clock);

    /** One speaker key of the scene to its cast position (-2 everyone). */
    int speakerForKey (const juce::String& key);

    /** The reading time of a fully typed page before it advances by itself. */
    float readingTime (int widthUnits);

    float hopCurve (float t, float height, float duration);
    juce::Point<float> castHome (int pos, float clock);

    struct RunPoint
    {
        float x = 20.0f, y = 296.0f;
        int facing = 3;
        bool active = false;
    };
    RunPoint rufoRunPath (float g);

    float skyProgress (float clock);
    juce::Colour saturateColour (juce::Colour c, float p);

    /** Adds a burst of rings of sparks (and a centre flash) drawing from the generator. */
    void burst (std::vector<EndingParticle>& sparks, storytime::StoryRandom& rng, float x, float y, int colourA,
                int colourB, int rings, float scale);
    /** Ages the sparks under drag and pull; expired ones go. */
    void moveSparks (std::vector<EndingParticle>& sparks, float dt);
} // namespace finale
} // namespace vorna
