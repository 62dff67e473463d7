#pragma once

#include <cstdint>
#include <vector>

namespace vorna
{
/** Two or more paired pieces of one type, hopping about the board. */
struct PieceGroup
{
    int32_t type = 0;
    std::vector<int32_t> members;   // indices into the console's piece list
    float x = 0.0f, y = 0.0f;
    float hop = 0.0f;               // height above the ground, px
    float hopSpeed = 0.0f;          // upward px/s, gravity 560 px/s^2
    float vx = 0.0f, vy = 0.0f;
    float restClock = 0.0f;
    float restLength = 0.0f;
    bool held = false;
};
} // namespace vorna
