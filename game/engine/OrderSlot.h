#pragma once

#include <cstdint>

namespace vorna
{
/** One entry of a stage's order list. Open means neither done nor claimed. */
struct OrderSlot
{
    int32_t kind = 0;
    bool done = false;
    float tickTime = -1.0f;         // seconds since the tick, -1 before
    bool claimed = false;

    bool isOpen() const { return ! done && ! claimed; }
};
} // namespace vorna
