/*
 * Pure timing and layout helpers for the board scene, all measured against the scene clock in
 * seconds. `colourCues` orders the pieces by distance from the centre and gives each one a cue
 * time. `colourProgress` and `pieceHop` look a piece up in that list by id. `addBurst` draws two
 * random numbers per particle from the caller's generator, so calling it in the same order repeats
 * the same burst. The other functions map the clock or a ramp value onto song levels, tone pitch,
 * fades, letterbox bars and medal positions.
 */
#include "game/story/BoardScene.h"

#include "game/engine/Orderings.h"
#include "game/engine/ParticleMotion.h"
#include "game/graphics/PixelSnap.h"

#include <algorithm>
#include <cmath>

namespace vorna::boardscene
{
std::vector<BoardSceneState::Cue> colourCues (std::vector<PiecePlace> pieces, float& lastCueTime)
{
    std::vector<std::pair<float, int32_t>> order;
    for (const auto& p : pieces)
        order.push_back ({ std::hypot (p.x - 160.0f, (p.y - 12.0f) - 280.0f), p.id });
    sortPiecesByDistance (order);
    std::vector<BoardSceneState::Cue> out;
    for (const auto& [d, id] : order)
    {
        // The cue time is distance / 110 + 5.85, and each cue comes at least 0.07 s after the one
        // before. For example, pieces at 110 and 112 px get 6.85 s and 6.92 s instead of 6.868 s.
        float q = d / waveSpeed + colourWaveStart;
        if (! out.empty() && out.back().cueTime + 0.07f > q)
            q = out.back().cueTime + 0.07f;
        out.push_back ({ id, q });
    }
    // With no pieces, the last cue falls back to the start of the wave.
    lastCueTime = out.empty() ? colourWaveStart : out.back().cueTime;
    return out;
}

// v = 0 gives 15, v = 0.5 gives 7, and v ≥ 15/16 gives 0.
int fadeLevel (float v) { return juce::jlimit (0, 15, 15 - (int) std::floor (16.0f * v)); }

WaveLevels waveLevels (float p)
{
    // Noise climbs from 0 to 15 over p from about 0.15 to 0.4. Pulse 1 ramps over 0.4 to 0.7, and
    // pulse 2 over 0.7 to 1.0.
    return { juce::jlimit (0, 15, (int) std::floor (64.0f * (p - 0.15f))),
             juce::jlimit (0, 15, (int) std::floor (16.0f * (p - 0.4f) / 0.3f)),
             juce::jlimit (0, 15, (int) std::floor (16.0f * (p - 0.7f) / 0.3f)) };
}

float colourProgress (const std::vector<BoardSceneState::Cue>& list, int pieceId, float clock)
{
    for (const auto& c : list)
        if (c.pieceId == pieceId)
            return c.cueTime < 0.0f || clock < c.cueTime ? 0.0f : std::min ((clock - c.cueTime) / 0.3f, 1.0f);
    return 0.0f;
}

int pieceHop (const std::vector<BoardSceneState::Cue>& list, int pieceId, float clock)
{
    for (const auto& c : list)
    {
        if (c.pieceId != pieceId)
            continue;
        if (c.cueTime < 0.0f)
            return 0;
        const float u = clock - c.cueTime - 0.3f;
        // The hop lasts 0.3 s, starting 0.3 s after the cue: 3·sin is rounded and doubled. It
        // peaks at 6 px at u = 0.15, while u = 0.03 gives 2 px.
        if (u >= 0.0f && u < 0.3f)
            return 2 * (int) std::floor (3.0f * std::sin (juce::MathConstants<float>::pi * u / 0.3f) + 0.5f);
        return 0;
    }
    return 0;
}

void addBurst (std::vector<BoardSceneParticle>& particles, storytime::StoryRandom& rng)
{
    const int counts[3] { 28, 20, 12 };
    const float speeds[3] { 170.0f, 110.0f, 60.0f };
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < counts[i]; ++j)
        {
            // Each ring is rotated by half a step per ring index; ring 1, for example, places
            // particle j at (j + 0.5)/20 of a turn.
            const float angle = juce::MathConstants<float>::twoPi * ((float) j + 0.5f * (float) i) / (float) counts[i];
            const float r1 = rng.nextFloat();
            const float r2 = rng.nextFloat();
            // The speed is the ring's speed scaled by 0.9 + 0.2·r1.
            const float speed = speeds[i] * (0.9f + 0.2f * r1);
            BoardSceneParticle p;
            p.x = 160.0f;
            p.y = 280.0f;
            p.vx = speed * std::cos (angle);
            p.vy = speed * std::sin (angle);
            p.life = 1.1f + 0.4f * r2;
            // Colours cycle through seven indices, shifted by one per ring.
            p.colourIndex = (j + i) % 7;
            particles.push_back (p);
        }
}

void moveParticles (std::vector<BoardSceneParticle>& particles, float dt)
{
    stepParticles (particles, dt, { 2.0f, 2.0f, 60.0f });
}

double counterTone (int m)
{
    // m from 1 to 255 rises 1.5 octaves from 880 Hz. Each further block of 255 restarts that climb
    // a quarter octave higher, so m = 256 gives about 1046.5 Hz; e stops at 2.
    const int e = juce::jlimit (0, 2, (m - 1) / 255);
    return 880.0 * std::pow (2.0, (double) ((m - 1) % 255) / 255.0 * 1.5 + 0.25 * e);
}

float letterbox (float t)
{
    // The bars close over 0.1 to 0.5 s, stay closed until the colour wave starts at 5.85 s, and
    // then open over 0.4 s.
    if (t < 0.1f)
        return 0.0f;
    if (t < colourWaveStart)
        return std::min (1.0f, (t - 0.1f) / 0.4f);
    return std::max (0.0f, 1.0f - (t - colourWaveStart) / 0.4f);
}

int fadeLevelAt (float t, bool finishing, float finishAt)
{
    // After finishing, the level starts at 1 and rises by one every 0.1 s until it stops at 4.
    if (finishing)
        return juce::jlimit (1, 4, 1 + (int) ((t - finishAt) / 0.1f));
    // A replay starts at −1.6 s at level 4 and steps down every 0.1 s to 1, then shows no
    // darkening from −1.2 s.
    if (t < -1.2f)
        return juce::jlimit (1, 4, 4 - (int) ((t + 1.6f) / 0.1f));
    return 0;
}

int stillLevel (float t)
{
    if (t < 0.3f || t >= 5.7f)
        return 0;
    // Levels 1, 2 and 3 begin at 0.3 s, 0.4 s and 0.5 s, and level 3 holds until 5.7 s.
    return juce::jlimit (1, 3, 1 + (int) ((t - 0.3f) / 0.1f));
}

juce::Point<int> medalCentre (int i, float t)
{
    // Before the slide, the three medals sit at x = 92, 160 and 228 on row 256.
    if (t < 5.4f)
        return { 92 + 68 * i, 256 };
    // Over 0.3 s from 5.4 s, squared easing brings every medal to x = 160 and moves it down 24 px
    // to y = 280.
    const float g0 = juce::jlimit (0.0f, 1.0f, (t - 5.4f) / 0.3f);
    const float g = g0 * g0;
    return { pixelsnap::snapEven (92.0f + 68.0f * (float) i + (68.0f - 68.0f * (float) i) * g),
             pixelsnap::snapEven (256.0f + 24.0f * g) };
}
} // namespace vorna::boardscene
