/*
 * Pure helpers for the finale: keeping its clock in step with the song, placing the song's end on
 * the 2.4 s bar grid, mapping speaker keys to cast positions, timing text, the cast's hops, homes
 * and one running path, the sky's stepped colour return, and firework bursts. Each takes the clock
 * or state it needs as arguments. Only burst and moveSparks change the spark vector they are
 * given, and burst also advances the StoryRandom passed in, so a seeded generator repeats the same
 * sparks.
 */
#include "game/story/Finale.h"

#include "game/engine/Characters.h"
#include "game/engine/ParticleMotion.h"

#include <algorithm>
#include <cmath>

namespace vorna::finale
{
float followSong (float dt, float clock, float songStartClock, double songSeconds, int renderCount, int renderCountSeen)
{
    // e is how far the song's elapsed time is ahead of where the clock would be after this step.
    // With dt = 0.016 and e = 0.2, the step becomes 0.216.
    const float e = (float) (songSeconds - (double) (clock + dt - songStartClock));
    if (e > 0.12f)
        return dt + e;
    // When the song is behind, the step is never less than half of dt: with dt = 0.016 and e =
    // -0.5 it is 0.008.
    if (e < -0.12f && renderCount != renderCountSeen)
        return std::max (dt + e, 0.5f * dt);
    return dt;
}

float barAfterMark (float markTime, float clock)
{
    // The 0.001 nudge sends a mark that falls exactly on a bar to the next bar. For a mark at 7.7,
    // (2.4 / 2.4) + 0.001 rounds up to 2, so the bar is 5.3 + 4.8 = 10.1.
    const float bar = songStart + 2.4f * std::ceil ((markTime - songStart) / 2.4f + 0.001f);
    return std::max (bar, clock);
}

int speakerForKey (const juce::String& key)
{
    // Both of these keys mean position 8, the princess.
    if (key == "hime" || key == "vevore")
        return 8;
    for (int pos = 0; pos < 8; ++pos)
        if (key == characterKeys[(size_t) castOrder[pos]])
            return pos;
    return -2;   // "all" and anything unknown: everyone
}

// A page 40 units wide reads for 0.065 * 40 + 1.1 = 3.7 s.
float readingTime (int widthUnits) { return 0.065f * (float) widthUnits + 1.1f; }

float hopCurve (float t, float height, float duration)
{
    // A half-sine arc that peaks at height when t is duration / 2, and 0 outside [0, duration).
    if (t >= 0.0f && t < duration)
        return height * std::sin (juce::MathConstants<float>::pi * t / duration);
    return 0.0f;
}

juce::Point<float> castHome (int pos, float clock)
{
    if (pos == 8)
        return { 160.0f, 96.0f };
    // Over the 0.5 s after linesStart each member slides from an even 40 px spread to two groups
    // of four, 32 px apart, one starting at 20 and one at 204. Position 5 goes from 220 to 236.
    const float spread = 20.0f + 40.0f * (float) pos;
    const float grouped = pos < 4 ? 20.0f + 32.0f * (float) pos : 204.0f + 32.0f * (float) (pos - 4);
    const float k = juce::jlimit (0.0f, 1.0f, (clock - linesStart) * 2.0f);
    return { spread + (grouped - spread) * k, 296.0f };
}

RunPoint rufoRunPath (float g)
{
    RunPoint p;
    // Before 0.2 and from 8.8 on, the default point (inactive, at 20, 296) is returned.
    if (g < 0.2f || g >= 8.8f)
        return p;
    p.active = true;
    if (g < 0.6f)
    {
        const float a = (g - 0.2f) / 0.4f;
        // A loop: diagonally down to (40, 336), right to x = 270, a half-sine bulge that drops to
        // y = 360 while the facing turns 3, 0, 2, left back to x = 40, then up to the start point.
        p = { 20.0f + 20.0f * a, 296.0f + 40.0f * a, 3, true };
    }
    else if (g < 4.2f)
        p = { 40.0f + 230.0f * (g - 0.6f) / 3.6f, 336.0f, 3, true };
    else if (g < 4.8f)
    {
        const float b = (g - 4.2f) / 0.6f;
        p = { 270.0f + 22.0f * std::sin (juce::MathConstants<float>::pi * b), 336.0f + 24.0f * b,
              b < 0.35f ? 3 : (b < 0.65f ? 0 : 2), true };
    }
    else if (g < 8.2f)
        p = { 270.0f - 230.0f * (g - 4.8f) / 3.4f, 360.0f, 2, true };
    else
    {
        const float a = (g - 8.2f) / 0.6f;
        p = { 40.0f - 20.0f * a, 360.0f - 64.0f * a, 2, true };
    }
    return p;
}

float skyProgress (float clock)
{
    if (clock < songStart)
        return 0.0f;
    const float x = (clock - songStart) / 0.3f;
    // Three steps of a third over 0.3 s, with the first third showing at once at songStart: x = 0
    // gives 1/3, and x from 1/3 gives 2/3.
    if (x < 1.0f)
        return std::floor (3.0f * x + 1.0f + 1e-4f) / 3.0f;   // 5.5 s is the third step, not float noise
    return 1.0f;
}

juce::Colour saturateColour (juce::Colour c, float p)
{
    const float r = c.getRed(), g = c.getGreen(), b = c.getBlue();
    // The channels are weighted by luma (0.299, 0.587, 0.114). p = 0 gives grey, p = 1 the
    // original, and p above 1 pushes the channels further out, clamped to 0..255. Alpha is always
    // 255.
    const float y = 0.299f * r + 0.587f * g + 0.114f * b;
    const auto channel = [y, p] (float v) { return (juce::uint8) juce::jlimit (0.0f, 255.0f, y + (v - y) * p); };
    return juce::Colour (channel (r), channel (g), channel (b), (juce::uint8) 255);
}

void burst (std::vector<EndingParticle>& sparks, storytime::StoryRandom& rng, float x, float y, int colourA,
            int colourB, int rings, float scale)
{
    for (int d = 0; d < rings; ++d)
    {
        // Rings from the third on repeat the third's 10 sparks at base speed 48.
        const int n = d == 0 ? 22 : (d == 1 ? 16 : 10);
        const float base = (d == 0 ? 140.0f : (d == 1 ? 92.0f : 48.0f)) * scale;
        for (int i = 0; i < n; ++i)
        {
            // Odd rings are turned half a step so their sparks sit between those of the ring
            // inside.
            const float angle = juce::MathConstants<float>::twoPi * ((float) i + 0.5f * (float) d) / (float) n;
            // Exactly two draws per spark, in a fixed order, keep the generator's sequence
            // repeatable. Speeds vary by ±8% and lives run from 1.2 to 1.55 s.
            const float f1 = rng.nextFloat();
            const float f2 = rng.nextFloat();
            const float speed = (0.92f + 0.16f * f1) * base;
            EndingParticle s;
            s.x = x;
            s.y = y;
            s.vx = speed * std::cos (angle);
            s.vy = speed * std::sin (angle);
            s.life = 1.2f + 0.35f * f2;
            // Ring colours alternate: even rings take colourA and odd rings colourB.
            s.colour = (uint32_t) (d % 2 == 0 ? colourA : colourB);
            sparks.push_back (s);
        }
    }
    // The centre flash has no velocity and lasts 0.1 s.
    EndingParticle flash;
    flash.x = x;
    flash.y = y;
    flash.life = 0.1f;
    flash.colour = flashColour;
    sparks.push_back (flash);
}

void moveSparks (std::vector<EndingParticle>& sparks, float dt)
{
    stepParticles (sparks, dt, { 2.0f, 2.0f, 60.0f });
}
} // namespace vorna::finale
