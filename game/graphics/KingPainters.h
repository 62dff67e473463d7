#pragma once

#include "game/engine/KingQueueEntry.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

namespace vorna
{
/** Painters of king-sized POS sprites at an integer pixel scale (kingScale, kingBaseline and
    kingSpriteBox in PlayHud.h place them): the plain king, the rainbow rows of the magnet
    charge, the colour flash, the sparks streaming into the king and the flip frames. */

/** The plain king picture stretched into its box; nothing for a null picture. */
void drawKingPicture (juce::Graphics& g, const juce::Image& picture, float x, float y, int size);

/** The climbing stripe colour of image row i (of h rows) at step m. */
uint32_t kingRainbowRowColour (int row, int height, int step);
/** The bottom rows of the picture: its bright pixels (max channel >= 75 %) in climbing rainbow
    stripes, one row per step, 6 steps a second (12 when fast). */
void drawKingRainbowRows (juce::Graphics& g, const juce::Image& picture, float x, float y, int size, int rows,
                          float time, bool fast);

/** The flash step: 20 a second for the first 0.5 s, then 10 a second from step 10. */
int kingFlashStep (float flashTime);
/** The flash colour of a pixel colour at a step: green, red and other pixels each take their
    own column of the four-row table. */
uint32_t kingFlashColour (int step, juce::Colour pixel);
void drawKingFlash (juce::Graphics& g, const juce::Image& picture, float x, float y, int size, float flashTime);

/** A point a spark may start from: a board piece standing free. */
struct SparkSource
{
    bool usable = false;
    float x = 0.0f, y = 0.0f;   // the piece's x and its y - lift - 10
};
/** How many sparks stream in: 8 to 40 by the charge fraction, 8 more when fast. */
int magnetSparkCount (float fraction, bool fast);
/** Sparks from the pieces (or an arc above the king) into the top of the rainbow filling;
    nothing unless 1 <= segments <= 17. sources holds one entry per board piece. */
void drawMagnetSparks (juce::Graphics& g, float x, float y, int size, int segments, float fraction, bool fast,
                       float time, const std::vector<SparkSource>& sources);

/** The flip frame (a 16 x 16 picture) stretched to 16e x 16e with its bottom on the king's
    baseline. */
void drawFlipFrame (juce::Graphics& g, const juce::Image& picture, float x, float y, int size);

/** The queue scale of a king class 0..3: 2, 4, 6, 8. */
int kingQueueScaleForClass (int sizeClass);
/** The queue class of a king by members: 3 when members x 10 >= 256, 2 above 16, 1 above 8. */
int kingQueueClass (int members);
/** The scale of each waiting king: starting from the active king's scale (12 without one),
    lowered by every entry up to and including it, so no king is larger than one ahead. */
std::vector<int> kingQueueScales (const std::vector<int>& members, int activeKingScale);
} // namespace vorna

namespace vorna
{
/** Where a hopping king is drawn: eased from its start to its rest point along a 160 px arc. */
juce::Point<float> kingHopPosition (const KingQueueEntry& king);
/** Whether a king shows its full-size shimmer: active, not magnetised, size value 256 or more. */
bool isFullKing (const KingQueueEntry& king);

/** The king pictures of a moment. */
struct KingPictures
{
    const juce::Image* ground = nullptr;
    const juce::Image* air = nullptr;
    float clock = 0.0f;
    const juce::Image& at() const;
};

/** The waiting kings, last to first, at their queue scales with their shadows at the rest
    point; activeScale is the active king's scale (12 without one); band: the shimmer band may
    show (not while the magnet charges or holds a charge). */
void drawKingQueueViews (juce::Graphics& g, const KingPictures& pictures, const std::vector<KingQueueEntry>& queue,
                         int activeScale, bool band);
/** The active king standing (nothing while it hops in): shadow, flash or picture, shimmer
    when full. */
void drawActiveKingView (juce::Graphics& g, const KingPictures& pictures, const KingQueueEntry& king, int spriteSize,
                         float flashClock);
} // namespace vorna
