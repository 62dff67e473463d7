#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

namespace vorna
{
/** A score as the game shows it: floor(value), never below 0, at least six digits with leading
    zeros (a seven-digit score stays whole). */
juce::String scoreText (double value);

/** Centiseconds as seconds with two decimals: negatives show 0.00, anything from 100000 on
    shows 999.99 (the widest the time boxes hold). */
juce::String formatCentiseconds (int64_t centiseconds);

/** The rainbow colour of a moment: rainbowColours[(offset + trunc(20 time)) mod 7], 20 steps a
    second, the modulo kept in 0..6 for negative sums. */
juce::Colour rainbowColourAt (float time, int offset);

/** What the bottom score bar reads; the console fills it from its play state. */
struct HudFacts
{
    int phase = 0;
    bool lessonActive = false;
    bool replayMode = false;
    bool timeAttack = false;
    bool fever = false;
    int score = 0;
    int hiScore = 0;
    double displayedScore = 0.0;
    double tallyScore = 0.0;
    int chainBonus = 0, posBonus = 0, magnetBonus = 0, timeBonus = 0;
    float timeAttackClock = 0.0f;
    float timeAttackTotal = 0.0f;
    int stageBestTime = 0;       // centiseconds of this stage's best clear, 0 none
    int64_t bestTimeAttack = 0;  // centiseconds, 0 none
};

/** The bar's two labels and two values; nothing is drawn when visible is false. */
struct HudTexts
{
    bool visible = false;
    juce::String leftLabel, rightLabel, leftValue, rightValue;
    uint32_t valueColour = 0xFF111111;
};

/** The shown score of a phase: the tally on the results, the score before the clear bonuses on
    the clear screen, the rolling score during play, else the score. */
double hudShownScore (const HudFacts& facts);
HudTexts hudTexts (const HudFacts& facts);
/** Labels in red at y 448, values at y 464, left column from x 8, right column up to x 312. */
void drawHudTexts (juce::Graphics& g, const HudTexts& texts);

/** Pixel-typeface text rendered at half resolution with hard edges and doubled, so vector text
    sits on the game's 2 x 2 pixel grid. Falls back to the default typeface without one. */
void drawCrispText (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area, juce::Colour colour,
                    float size, juce::Justification justification, juce::Typeface::Ptr typeface);

/** The integer scale of a king-sized sprite: clamp((size + 8) / 16, 2, 12). */
int kingScale (int size);
/** The y of a king sprite's bottom edge: the snapped foot point plus 4 min(scale, 9). */
int kingBaseline (float y, int scale);
/** Where a king picture of w x h pixels lies at scale e with its foot point at (x, y). */
juce::Rectangle<int> kingSpriteBox (float x, float y, int scale, int w, int h);

/** The king picture of a moment: ground while floor(2.5 clock) is even, air while odd. */
const juce::Image& kingFrameAt (const juce::Image& ground, const juce::Image& air, float clock);

/** The shimmer over a full king: a diagonal rainbow band that sweeps the sprite in 0.45 s every
    1.6 s (when band is set) and four out-of-step sparkles. picture is the king frame drawn. */
void drawKingShimmerOver (juce::Graphics& g, const juce::Image& picture, float cx, float cy, int size, bool band,
                          float clock);
/** The band's rainbow index of sprite pixel (row i, column j) at band time t, or -1 outside it. */
int shimmerBandIndex (int row, int column, int width, int height, float t);
} // namespace vorna
