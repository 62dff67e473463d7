#pragma once

#include <cstdint>

namespace vorna
{
/** The roulette's block as the scene player reads it; the roulette's own concern replaces this
    declaration with its full block when it lands. */
struct RouletteState
{
    bool running = false;
    bool spinDone = false;
    bool demo = false;
    bool fromScene = false;
    float clock = 0.0f;
    float nextTick = 0.0f;
    float doneClock = 0.0f;
    int32_t current = -1;
    int32_t target = -1;
};
} // namespace vorna
