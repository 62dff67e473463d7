#pragma once

#include "game/story/StoryTimeline.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>
#include <vector>

namespace vorna
{
/** One burst particle of an ending (also a firework spark of the finale, whose colour then
    holds a rainbow index, -1 for a burst's centre flash). */
struct EndingParticle
{
    float x = 0.0f, y = 0.0f;    // screen px
    float vx = 0.0f, vy = 0.0f;  // px/s
    float age = 0.0f, life = 0.0f;
    uint32_t colour = 0;
};

/** The 13-second ending played on the stage map after a world's last stage. Reset as a whole
    to its initial value. */
struct EndingState
{
    bool active = false;
    float time = 0.0f;
    int kind = 1;                 // 1 after stage 256, 2 after stage 512
    int finalStarsBefore = 0;     // the last stage's stars before the clear (0 for a replay)
    bool replay = false;          // started from the album
    std::vector<EndingParticle> particles;
    storytime::StoryRandom rng { 512 };
};

namespace ending
{
    constexpr float length = 13.0f;
    constexpr float screenFrom = 0.4f;   // from here the ending paints the whole screen
    constexpr float skipFrom = 0.6f;

    enum Cue
    {
        cueTitleUnderneath,
        cueChime,
        cueArpeggio0,
        cueArpeggio1,
        cueArpeggio2,
        cueBlipFirst,
        cueBlipSecond,   // 7.5 and 7.75 s: one blip when both pass in one tick
        cueLaunch,
        cueNoiseHits
    };

    inline constexpr storytime::TimedCue cues[] = {
        { 0.4f, cueTitleUnderneath }, { 2.1f, cueChime },     { 2.6f, cueArpeggio0 },
        { 3.3f, cueArpeggio1 },       { 4.0f, cueArpeggio2 }, { 7.2f, cueBlipFirst },
        { 7.5f, cueBlipSecond },      { 7.75f, cueBlipSecond }, { 11.2f, cueLaunch },
        { 11.3f, cueNoiseHits },
    };

    /** Palette darkness 0..4 of the ending's picture at time t. */
    int darkness (float t);
    /** The map's downward scroll, 0 to 60 px (even) from 5.6 s. */
    int mapScroll (float t);
    /** How far rows 0..19 of the creature lift (0, 2, 4 or -4 just before the jump). */
    int creatureBob (float t);
    bool eyesClosed (float t);
    /** The creature's vertical offset in its jump: 0, then upwards; below -9000 once gone. */
    int burstOffset (float t);
    /** 0 none, 1 centre, 2 plus sign: the flicker of sparkle mark i (0 or 1). */
    int sparkleState (int which, float t);
    /** The medal's falling top at t for a last dot whose cell bottom row sits at cellY. */
    int medalY (float t, int scroll, int lastRow);

    /** The map's left edge for a picture w columns wide (w < 1 counts as 1). */
    inline int mapLeft (int width) { return (320 - 14 * juce::jmax (1, width)) / 2; }

    /** The ring band (0..6, outer first) covering a cell at distance d, or -1. */
    int ringBand (float t, float d);
    /** Fill height 0..14 of a dot that no ring covers. */
    int dotFill (float t, float d, int stars);
    inline constexpr uint32_t ringColours[7] { 0xFFE40058, 0xFFF87858, 0xFFF8B800, 0xFF58D854,
                                               0xFF3CBCFC, 0xFF0078F8, 0xFF9878F8 };

    /** Whether a map cell is one of the two sparkle marks (never drawn as plain dots). */
    bool isSparkleMarkCell (int col, int row);

    /** Advances the particles by dt under the ending's drag and pull; expired ones go. */
    void moveParticles (std::vector<EndingParticle>& particles, float dt);
} // namespace ending

/** The 0..765 medal counter of the board scene: three 0.8 s ramps from 1.6, 2.4 and 3.2 s. */
int tripleRamp (float t);

/** A medal picture squeezed to w of its n columns, at 2 px per pixel (a bar when w <= 2). */
juce::Image makeSpinFrame (const juce::Image& source, int n, int w);

/** The 7 x 7 medal pattern ('.' transparent) as an image of 7 x 7 px. */
juce::Image endingMedalPattern();

/** The ten medal spin frames: slots 0..4 the small pattern, 5..9 the gold medal (null without it). */
std::array<juce::Image, 10> buildMedalSpinFrames (const juce::Image& medalGold);

/** The medal pattern in 2 x 2 blocks from (even x, even y) at a palette darkness. */
void drawEndingMedal (juce::Graphics& g, int x, int y, int level);
} // namespace vorna
