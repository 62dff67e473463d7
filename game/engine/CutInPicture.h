#pragma once

#include <cstdint>
#include <juce_graphics/juce_graphics.h>

namespace vorna
{
/** Where an actor of the cut-in stands in one frame. */
struct CutInPose
{
    float x = 0.0f, y = 0.0f;   // centre of the sprite
    float shadowY = 300.0f;
    int32_t scale = 2;          // screen pixels per sprite pixel
    int32_t angle = 0;          // degrees
    int32_t airborne = 0;
    bool big = false;
    float landedAt = -1.0f;     // cut-in time of the last landing, -1 none
};

/** The choreography of the MAX MAGNET cut-in as pure functions of its time t. */
namespace cutinpicture
{
inline float easeOutBack (float u) { return 1.0f + 2.70158f * std::pow (u - 1.0f, 3.0f) + 1.70158f * (u - 1.0f) * (u - 1.0f); }
inline float easeOut (float u) { return 1.0f - (1.0f - u) * (1.0f - u); }
/** 2 x floor(v / 2 + 0.5): the nearest even pixel. */
inline int even (float v) { return 2 * (int) std::floor (v / 2.0f + 0.5f); }

/** Actor 0 (the POS character) or 1 (the princess); false while it is off the stage. */
bool actorPose (int actor, float t, CutInPose& pose);

/** Sprite keys of the rotation cache: 1 peek, 2 ground, 3 air (actor 0); 4, 5 (actor 1). */
int actorSpriteKey (int actor, const CutInPose& pose);

/** The line "GREAT!!" in one frame: pixel width and height, top (even), colour mode
    (0 dark, 1 orange, 2 rainbow) and the shine band's position (-99 none). */
struct LineLayout
{
    int pixelW = 6, pixelH = 6, top = 222;
    int mode = 0;
    float shine = -99.0f;
    bool trail = false;
};
LineLayout lineLayout (float t, bool repeated, int maxCol);

/** The left edge of the line's pixels at a pixel width. */
int lineOriginX (int minCol, int maxCol, int pixelW);

/** The x of the line's k-th of 48 parts (the sparkles' places). */
int lineColumnX (int k, int minCol, int maxCol);

/** The king of the cut-in: row height of its head rows, its base line, shadow and clip. */
struct KingLayout
{
    bool visible = false;
    int headRow = 6;       // 6 is an even enlargement
    float base = 300.0f;
    bool shadow = false;
    bool clipped = false;  // hidden below y 234 behind the line
};
KingLayout kingLayout (float t);

/** The timer text of the cut-in's top line: tenths rounded up, padded to four characters. */
juce::String timeText (float seconds);

/** A sprite rotated by whole degrees and scaled, n x n (n even), drawn at twice its size so
    one sprite pixel covers `scale` screen pixels; pixels below half alpha stay clear. */
juce::Image rotateSprite (const juce::Image& sprite, int scale, int angle);

/** The cache key of a rotated copy. */
inline uint64_t rotationKey (int spriteKey, int scale, int angle)
{
    const int a = ((angle % 360) + 360) % 360;
    return ((uint64_t) (uint32_t) spriteKey << 32) | ((uint64_t) (uint32_t) scale << 16) | (uint64_t) a;
}

/** The value a count-up banner shows at t: 0 before countFrom, easing out to the target at
    countTo (a span of at least 0.01 s). */
int bannerValue (int target, float t, float countFrom, float countTo);
} // namespace cutinpicture
} // namespace vorna
