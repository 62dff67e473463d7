/*
 * Turns each frame's clock interval into the cut-in's haptic, burst, firework and bonus events,
 * and builds the particle bursts that moveParticles then ages and removes. Every random value
 * comes from the juce::Random passed in, so the number of draws each burst makes fixes the stream
 * for the bursts after it.
 */
#include "game/engine/CutInTimeline.h"

#include "game/engine/ParticleMotion.h"

#include <algorithm>
#include <cmath>

namespace vorna::cutin
{
namespace
{
constexpr float twoPi = juce::MathConstants<float>::twoPi;

void addFlash (std::vector<CutInParticle>& particles, float x, float y)
{
    // A flash has no velocity, lives 0.12 s and uses colour -1.
    particles.push_back ({ x, y, 0.0f, 0.0f, 0.0f, 0.12f, -1 });
}

void addRing (std::vector<CutInParticle>& particles, juce::Random& rng, float x, float y, int ring, float baseSpeed,
              int colour)
{
    // Twelve particles evenly spaced around a circle. Each ring index turns the pattern by half a
    // step, so ring 1 starts at 15 degrees. Speed varies up to 5% above the base.
    for (int j = 0; j < 12; ++j)
    {
        const float a = (0.5f * (float) ring + (float) j) / 12.0f * twoPi;
        const float speed = baseSpeed * (0.95f + 0.1f * fraction (rng));
        particles.push_back ({ x, y, std::cos (a) * speed, std::sin (a) * speed, 0.0f, 1.0f, colour });
    }
}
} // namespace

float fraction (juce::Random& rng)
{
    return std::min (0.9999999f, rng.nextFloat());
}

bool fireworkFires (double previous, double now)
{
    // The window is [6.9, 10.4). The first frame inside it fires, then each 0.3 s boundary since
    // 6.9 fires once. For example previous 7.15 and now 7.25 cross the 7.2 boundary:
    // floor(0.35/0.3) = 1 is greater than floor(0.25/0.3) = 0.
    if (now < fireworksFrom || now >= fireworksUntil)
        return false;
    if (previous < fireworksFrom)
        return true;
    return std::floor ((now - fireworksFrom) / fireworksEvery) > std::floor ((previous - fireworksFrom) / fireworksEvery);
}

std::vector<Fired> eventsBetween (double previous, double now, bool repeated)
{
    // Raising previous to 4.3 drops every earlier event, including the ring burst at 4.0.
    if (repeated)
        previous = std::max (previous, 4.3);

    std::vector<Fired> fired;
    // An empty or backward interval fires nothing, so a paused or rewound clock triggers no
    // events.
    if (! (now > previous))
        return fired;

    for (const auto& beat : hapticSchedule)
        if (crosses (previous, now, beat.time))
            fired.push_back ({ Event::haptic, beat.code });
    if (crosses (previous, now, ringBurstTime))
        fired.push_back ({ Event::ringBurst, 0 });
    if (crosses (previous, now, letterBurstTime))
        fired.push_back ({ Event::letterBurst, 0 });
    if (fireworkFires (previous, now))
        fired.push_back ({ Event::firework, now >= fireworkSoundFrom ? 1 : 0 });
    if (crosses (previous, now, bonusTime))
        fired.push_back ({ Event::bonus, bonusPoints });
    return fired;
}

void moveParticles (std::vector<CutInParticle>& particles, float step)
{
    stepParticles (particles, step, { 2.2f, 2.2f, 70.0f });
}

void addRingBurst (std::vector<CutInParticle>& particles, juce::Random& rng)
{
    // Three rings from (160, 116) at base speeds 170, 120 and 70, with the flash added last.
    constexpr float bases[] = { 170.0f, 120.0f, 70.0f };
    constexpr int colours[] = { 0, 2, 5 };
    for (int r = 0; r < 3; ++r)
        addRing (particles, rng, 160.0f, 116.0f, r, bases[r], colours[r]);
    addFlash (particles, 160.0f, 116.0f);
}

int lineLeft (int minCol, int maxCol)
{
    return ((160 - ((minCol + maxCol) * 6 + 6) / 2) & ~1) + 1;
}

int letterColourIndex (int character)
{
    // The five-colour cycle red, orange, green, blue, violet as indices of the seven.
    constexpr int fiveInSeven[] = { 0, 1, 3, 5, 6 };
    // The double modulo keeps negative characters in 0..4. For example character 0 maps to 31 % 5
    // = 1 (orange), and character 1 maps to 3, which is rainbow index 5 (blue).
    return fiveInSeven[((2 * character + 31) % 5 + 5) % 5];
}

void addLetterBurst (std::vector<CutInParticle>& particles, juce::Random& rng,
                     const std::vector<CutInTextPixel>& pixels, int minCol, int maxCol)
{
    const int left = lineLeft (minCol, maxCol);
    particles.reserve (particles.size() + 2 * pixels.size() + 1);
    for (const auto& px : pixels)
    {
        for (int k = 0; k < 2; ++k)
        {
            // Each lit pixel gives two particles on its diagonal. They are pushed away from (160,
            // 264) at 60 to 200 px/s, with 30 px/s of jitter on each axis and a 60 px/s upward
            // kick. d has a floor of 1 so a particle at the centre does not divide by zero.
            const float x = (float) (left + (3 * px.column + k) * 2);
            const float y = (float) (223 + (3 * px.row + k) * 2);
            const float d = std::max (1.0f, std::hypot (x - 160.0f, y - 264.0f));
            const float u1 = fraction (rng), u2 = fraction (rng), u3 = fraction (rng), u4 = fraction (rng);
            const float speed = 60.0f + 140.0f * u1;
            CutInParticle p;
            p.x = x;
            p.y = y;
            p.vx = (x - 160.0f) / d * speed + (u2 - 0.5f) * 60.0f;
            p.vy = (y - 264.0f) / d * speed - 60.0f + (u3 - 0.5f) * 60.0f;
            p.life = 0.9f + 0.3f * u4;
            p.colour = letterColourIndex (px.character);
            particles.push_back (p);
        }
    }
    addFlash (particles, 160.0f, 264.0f);
}

void addFirework (std::vector<CutInParticle>& particles, juce::Random& rng)
{
    // The burst point lies in x 40..280 and y 150..340. The second ring's colour is three steps on
    // from the first, and its particles are offset half a step.
    const float x = 40.0f + 240.0f * fraction (rng);
    const float y = 150.0f + 190.0f * fraction (rng);
    const int c1 = rng.nextInt (7);
    const int c2 = (c1 + 3) % 7;
    addRing (particles, rng, x, y, 0, 150.0f, c1);
    addRing (particles, rng, x, y, 1, 90.0f, c2);
    addFlash (particles, x, y);
}
} // namespace vorna::cutin
