#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

namespace vorna
{
/** The title logo's recoloured copy, rebuilt only when its key or effect mode changes. */
struct TitleLogoCache
{
    juce::Image recoloured;
    int64_t key = -1;
    int mode = -1;
};

/** Timing and geometry of the title and the stage-intro screens: pure functions the console's
    painters wire up (game/graphics/PuLeNOverlayTitle.cpp). */
namespace titlescreen
{
/** The logo rises from y 520 at 260 px/s and stops at 56. */
int logoTop (float phaseClock);
/** The logo's left edge for a logo `width` pixels wide drawn at twice its size. */
int logoLeft (int width);
/** Whether the plain logo's blink shows its grey twin at this game-clock time. */
bool blinkShowsGrey (float gameClock);

/** What the rainbow logo looks like at a moment: the stripe step, the sweep's cycle and front. */
struct RainbowStep
{
    int f0 = 0;      // stripe step, 12 a second
    int cycle = 0;   // sweep cycle (modes 5 and 6)
    int front = -1;  // the sweeping band's front in logo pixels, -1 none
    int64_t key = 0; // equal keys give equal pictures within one mode
};
RainbowStep rainbowStep (float gameClock, float phaseClock, int mode, int width, int height);

/** A recoloured copy of the logo for the mode (4, 5 or 6) and step; `classes` holds one
    LogoPixelClass per logo pixel, row-major. */
juce::Image recolourLogo (const juce::Image& logo, const std::vector<uint8_t>& classes, int mode, const RainbowStep& step);

/** The hi-score the title shows while its count-up runs (-1 idle: the whole score). */
int hiScoreShown (int hiScore, float countUp, int phase);
/** 1..256: a stage's number inside its world. */
int stageInWorld (int stage);
/** How long the presentation's flights take: 1 up to eight order kinds, down to 0.1. */
float presentationTimeScale (size_t orderKinds);

/** Where and how large the flying icon of the order presentation is. */
struct IconFlight
{
    float x = 160.0f, y = 236.0f;
    int size = 0;
};
/** d: seconds since the cue started; q: the time scale; (slotX, slotY, slotSize) its place in the strip. */
IconFlight iconFlight (bool firstAppearance, float d, float q, float slotX, float slotY, int slotSize);
} // namespace titlescreen
} // namespace vorna
