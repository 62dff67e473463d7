#pragma once

#include "game/story/StoryTimeline.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace vorna
{
/** One particle of the board scene's rainbow burst. */
struct BoardSceneParticle
{
    float x = 0.0f, y = 0.0f, vx = 0.0f, vy = 0.0f, age = 0.0f, life = 0.0f;
    int colourIndex = 0;
};

/** The scene over the board of stage 256 that gives the pieces their colours back. Reset as
    a whole to its idle value. */
struct BoardSceneState
{
    struct Cue
    {
        int pieceId = 0;
        float cueTime = 0.0f;
    };

    bool active = false;
    bool replay = false;
    float clock = 0.0f;
    std::vector<Cue> cues;          // nearest first
    float lastCueTime = 0.0f;
    int medalRamp = 0;
    float lastTickTime = -1.0f;
    bool seenMarked = false;
    std::vector<BoardSceneParticle> particles;
    float textStart = -1.0f;
    float endAt = -1.0f;
    int textState = 0;              // 0 none, 1 opening, 2 open, 3 closing, 4 done
    float textTimer = 0.0f;
    int sceneIndex = -1;
    int page = 0;
    int pageChars = 0;
    int pageLines = 3;
    juce::StringArray lines;
    float typeTimer = 0.0f;
    float revealed = 0.0f;
    float finishAt = -1.0f;
    bool finishing = false;         // fading out after a skip or the end (finishAt may be negative)
    storytime::StoryRandom random { 0x256C010Full };
};

namespace boardscene
{
    constexpr float colourWaveStart = 5.85f;
    constexpr float waveSpeed = 110.0f;
    constexpr float replayStart = -1.6f;

    enum Cue
    {
        cueStart, cueMedal1, cueMedal2, cueMedal3, cueFull1, cueFull2, cueFull3, cueChime, cueSparkle, cueSlide, cueBurst
    };
    inline constexpr storytime::TimedCue cues[] = {
        { 0.0f, cueStart },  { 0.7f, cueMedal1 }, { 0.8f, cueMedal2 },  { 0.9f, cueMedal3 },   { 2.4f, cueFull1 },
        { 3.2f, cueFull2 },  { 4.0f, cueFull3 },  { 4.2f, cueChime },   { 4.7f, cueSparkle },  { 5.4f, cueSlide },
        { 5.7f, cueBurst },
    };

    struct PiecePlace
    {
        int id = 0;
        float x = 0.0f, y = 0.0f;
    };
    /** Each piece's colour cue: outwards from the board centre at 110 px/s from 5.85 s, equal
        distances by the smaller id, at most one piece per 0.07 s. */
    std::vector<BoardSceneState::Cue> colourCues (std::vector<PiecePlace> pieces, float& lastCueTime);

    /** The song level 0..15 of a voice while the music fades out (v: that voice's progress). */
    int fadeLevel (float v);
    /** Levels of noise, pulse 1 and pulse 2 as the colour wave brings the song back (p 0..1). */
    struct WaveLevels { int noise, pulse1, pulse2; };
    WaveLevels waveLevels (float p);

    /** How far a piece's colour has come back, 0..1 over the 0.3 s from its cue; 0 without a
        cue, before it or with a negative cue time. */
    float colourProgress (const std::vector<BoardSceneState::Cue>& list, int pieceId, float clock);

    /** The hop in px of a piece 0.3 s after its colour returned (even, up to 6). */
    int pieceHop (const std::vector<BoardSceneState::Cue>& list, int pieceId, float clock);

    /** The rainbow burst: three rings of 28, 20 and 12 particles. */
    void addBurst (std::vector<BoardSceneParticle>& particles, storytime::StoryRandom& rng);
    void moveParticles (std::vector<BoardSceneParticle>& particles, float dt);

    /** The counter tone's frequency for ramp value m (1..765). */
    double counterTone (int m);

    /** How far the letterbox bars have closed (0..1). */
    float letterbox (float t);
    /** Palette darkness of the fade in of a replay or the fade out after the end, 0 none. */
    int fadeLevelAt (float t, bool finishing, float finishAt);
    /** The darkened still's level 1..3 (0 outside 0.3..5.7 s). */
    int stillLevel (float t);
    /** A medal's centre while it slides into the middle from 5.4 s. */
    juce::Point<int> medalCentre (int i, float t);
} // namespace boardscene
} // namespace vorna
