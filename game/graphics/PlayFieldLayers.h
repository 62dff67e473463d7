#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

namespace vorna
{
/** Single layers of the play field, each drawn from plain values so the console's play field
    only gathers its state and calls them in their fixed order. */

/** Seven rainbow bars over the top 130 px, shrinking from 320 px to nothing as the fever runs out. */
void drawFeverBar (juce::Graphics& g, float feverTimer, float feverDuration, float gameClock);
/** The time at the top centre in the 5 x 7 font at scale 2, outlined in the paper colour. */
void drawPlayTimer (juce::Graphics& g, float seconds, bool bonusFlash, uint32_t textColour, uint32_t paper);
/** "STAGE n" (or the lesson's caption) at y 256 and, unless a board scene is due, a blinking
    "START!" at y 288 (steady after 0.35 s). */
void drawStageCaption (juce::Graphics& g, const juce::String& caption, bool showStart, float phaseClock,
                       uint32_t textColour);
/** One confetti square swinging sideways as it falls. */
void drawConfetto (juce::Graphics& g, float x, float y, float swing, int colourIndex, int size);
/** The star item bouncing over its shadow, cycling blue, orange, pink. stars: three pictures. */
void drawStarItem (juce::Graphics& g, const juce::Image* stars, float x, float groundY, float bounce, float gameClock);
/** Whether "REACH!" shows this frame: the chain flash runs, no fever, no star item, blink on. */
bool reachShown (float chainFlashTimer, bool fever, bool starItemActive, float gameClock);
void drawReach (juce::Graphics& g);
/** The magnet charge number over the king (rainbow from 256 on). */
void drawChargeNumber (juce::Graphics& g, float x, float y, int charge, float gameClock);
/** The magnet clear interlude's dimmed board, its "MAGNET X n" line and its counting points. */
void drawMagnetClearBackdrop (juce::Graphics& g, int clearCount, int clearPoints, float elapsed, float gameClock);
/** A footprint's dust at its age (mirror image for a mirrored mark); frames: six pictures. */
void drawFootprint (juce::Graphics& g, const juce::Image* frames, const juce::Image* mirroredFrames, float x, float y,
                    float age, bool mirrored);
/** The eight gold dots circling the highlighted group (two frames of every three). */
void drawGroupHighlight (juce::Graphics& g, float x, float y, float lift, int size, float gameClock);
/** Which POS picture a board group shows: 0 ground, 1 air (lift above 4), 2 landing (the first
    0.09 s after touching down). */
int groupPictureKind (float lift, float landClock);
} // namespace vorna
