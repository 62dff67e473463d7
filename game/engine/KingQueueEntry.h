#pragma once

#include <cstdint>

namespace vorna
{
/** A king: the active one at the right of the king row, or one waiting to its left. */
struct KingQueueEntry
{
    bool active = false;
    bool magnetised = false;
    int32_t members = 0;
    float sizeValue = 0.0f;
    float x = 276.0f, y = 414.0f;   // rest position (target of the slide)
    float hopHeight = 0.0f;
    float animClock = -1.0f;        // 0..1 slide progress, -1 idle
    float fromX = 0.0f, fromY = 0.0f;

    static KingQueueEntry empty() { return {}; }
};
} // namespace vorna
