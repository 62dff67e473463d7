#pragma once

#include <algorithm>
#include <vector>

namespace vorna
{
/** How a show's burst particles slow down and fall. Each velocity axis loses drag x dt of itself
    per step (a long step stops it dead rather than turning it round); gravity in px/s^2 adds to
    the downward speed. */
struct ParticleDrag
{
    float dragX, dragY, gravity;
};

/** One step of burst particles (any type with x, y, vx, vy, age and life): age, drag and
    gravity, move, then those whose life is over go, the others keeping their order. */
template <typename Particle>
void stepParticles (std::vector<Particle>& particles, float dt, ParticleDrag drag)
{
    const float kx = std::max (0.0f, 1.0f - drag.dragX * dt);
    const float ky = std::max (0.0f, 1.0f - drag.dragY * dt);
    for (auto& p : particles)
    {
        p.age += dt;
        p.vx *= kx;
        p.vy = p.vy * ky + drag.gravity * dt;
        p.x += p.vx * dt;
        p.y += p.vy * dt;
    }
    particles.erase (std::remove_if (particles.begin(), particles.end(),
                                     [] (const Particle& p) { return p.age >= p.life; }),
                     particles.end());
}
} // namespace vorna
