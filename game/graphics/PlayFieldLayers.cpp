/*
 * Paints the play screen's overlay layers, each function drawing straight from the values it is
 * passed and keeping no state of its own. Animation and blinking come from the game clock cut into
 * whole steps of a rate times the clock, so every frame within a step draws the same; text goes
 * through drawBigText, centred on the given x.
 */
#include "game/graphics/PlayFieldLayers.h"
#include "game/graphics/PixelSnap.h"

#include "game/graphics/DrawingKit.h"
#include "game/graphics/PixelFonts.h"
#include "game/graphics/PlayFieldRules.h"
#include "game/graphics/PlayHud.h"

#include <cmath>

namespace vorna
{
namespace
{
using pixelsnap::nint;
using pixelsnap::evenStep;
} // namespace

void drawFeverBar (juce::Graphics& g, float feverTimer, float feverDuration, float gameClock)
{
    // A zero duration also returns here, before the division below.
    if (feverTimer <= 0.0f || feverDuration <= 0.0f)
        return;
    // The bar shrinks with the timer: half the duration left gives 160 of 320 px.
    const int w = nint (feverTimer * 320.0f / feverDuration);
    for (int i = 0; i < 7; ++i)
    {
        // Seven bands a seventh of the hue circle apart, all turning once every 2 s.
        const float hue = std::fmod (0.5f * gameClock + (float) i / 7.0f, 1.0f);
        g.setColour (juce::Colour::fromHSV (hue, 0.62f, 1.0f, 0.85f));
        // Integer edges tile w exactly: with w 160, band 0 spans 0..22 and band 1 22..45.
        const int x0 = i * w / 7, x1 = (i + 1) * w / 7;
        g.fillRect (x0, 0, x1 - x0, 130);
    }
}

void drawPlayTimer (juce::Graphics& g, float seconds, bool bonusFlash, uint32_t textColour, uint32_t paper)
{
    drawBigText (g, playTimerText (seconds).toStdString(), 160, 16, 2, playTimerColour (seconds, bonusFlash, textColour),
                 0, paper);
}

void drawStageCaption (juce::Graphics& g, const juce::String& caption, bool showStart, float phaseClock,
                       uint32_t textColour)
{
    drawBigText (g, caption.toStdString(), 160, 256, 2, textColour, 0, 0xFFFFFFFF);
    // START! is solid after 0.35 s; before that it shows on even eighths of a second, so it is
    // hidden from 0.125 to 0.25 s.
    if (showStart && (phaseClock > 0.35f || evenStep (8.0f * phaseClock)))
        drawBigText (g, "START!", 160, 288, 2, textColour, 0, 0xFFFFFFFF);
}

void drawConfetto (juce::Graphics& g, float x, float y, float swing, int colourIndex, int size)
{
    g.setColour (juce::Colour (confettiColour (colourIndex)));
    g.fillRect (nint (x + 6.0f * std::sin (swing)), nint (y), size, size);
}

void drawStarItem (juce::Graphics& g, const juce::Image* stars, float x, float groundY, float bounce, float gameClock)
{
    // The shadow is drawn even without star pictures.
    drawDropShadow (g, x, groundY, 20);
    if (stars == nullptr)
        return;
    // The size alternates 40 and 44 every eighth of a second while the picture cycles three frames
    // six times a second, so stars must hold at least three images; the square is centred on x
    // with a quarter of it below the bounced ground line.
    const int q = 40 + 4 * (int) (((int64_t) (8.0f * gameClock)) % 2);
    const auto& star = stars[((int64_t) (6.0f * gameClock)) % 3];
    drawSpriteSquare (g, star, x - (float) q / 2.0f, groundY - bounce - 0.75f * (float) q, q);
}

bool reachShown (float chainFlashTimer, bool fever, bool starItemActive, float gameClock)
{
    return chainFlashTimer > 0.0f && ! fever && ! starItemActive && evenStep (8.0f * gameClock);
}

void drawReach (juce::Graphics& g)
{
    drawBigText (g, "REACH!", 160, 148, 3, 0xFFE07818, 0, 0);
}

void drawChargeNumber (juce::Graphics& g, float x, float y, int charge, float gameClock)
{
    // From 256 up the number takes the rainbow colour.
    const auto colour = charge >= 256 ? rainbowColourAt (gameClock, 0).getARGB() : 0xFFE07818u;
    // x is rounded to the nearest even pixel, as pixelsnap::snapEven does.
    drawBigText (g, juce::String (charge).toStdString(), 2 * (int) std::floor (x / 2.0f + 0.5f), (int) y, 2, colour, 0, 0);
}

void drawMagnetClearBackdrop (juce::Graphics& g, int clearCount, int clearPoints, float elapsed, float gameClock)
{
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.fillRect (0, 130, 320, 350);
    // The label is hidden one sixth-second step in three.
    if (((int64_t) (6.0f * gameClock)) % 3 != 0)
        drawBigText (g, ("MAGNET X" + juce::String (clearCount)).toStdString(), 160, 176, 2, 0xFFE07818, 0, 0);
    // Points count up over 0.9 s: at 0.45 s half are shown, truncated.
    const auto shown = (int64_t) (std::min (1.0f, elapsed / 0.9f) * (float) clearPoints);
    drawBigText (g, ("+" + juce::String (shown)).toStdString(), 160, 200, 2, 0xFFF8F8F8, 0, 0);
}

void drawFootprint (juce::Graphics& g, const juce::Image* frames, const juce::Image* mirroredFrames, float x, float y,
                    float age, bool mirrored)
{
    const auto* set = mirrored ? mirroredFrames : frames;
    if (set == nullptr)
        return;
    drawSpriteSquare (g, set[footprintFrame (age)], x - 16.0f, y - 24.0f, 32);
}

void drawGroupHighlight (juce::Graphics& g, float x, float y, float lift, int size, float gameClock)
{
    // Hidden one fifth-second step in three.
    if (((int64_t) (5.0f * gameClock)) % 3 == 0)
        return;
    const float u = 0.72f * (float) size;
    // Eight squares 45 degrees apart turn 0.4 rad per step on an ellipse of horizontal radius 0.72
    // size and vertical radius 0.7 of that, centred 0.35 size above the lifted point; e.g. size 32
    // gives radii of about 23 and 16.
    const float base = 0.4f * std::floor (5.0f * gameClock);
    g.setColour (juce::Colour (0xFFF8B800));
    for (int j = 0; j < 8; ++j)
    {
        const float a = base + (float) j * juce::MathConstants<float>::pi / 4.0f;
        const float cx = x + u * std::cos (a);
        const float cy = y - lift - 0.35f * (float) size + 0.7f * u * std::sin (a);
        g.fillRect (nint (cx - 2.0f), nint (cy - 2.0f), 4, 4);
    }
}

int groupPictureKind (float lift, float landClock)
{
    // 1 while lifted more than 4 px, 2 for the first 0.09 s of landing, else 0.
    if (lift > 4.0f)
        return 1;
    return (landClock > 0.0f && landClock < 0.09f) ? 2 : 0;
}
} // namespace vorna
