#pragma once

#include <cstdint>

namespace vorna
{
/** The panel that ends a time-attack run on the ranking screen: how the run ended, its time
    and rank, and the clock of the panel's count-up. */
struct TimeAttackResult
{
    bool panelShown = false;
    bool cleared = false;
    bool newRecord = false;
    bool rankFromBoard = false;     // the rank came from the fetched world board
    float resultTime = 0.0f;        // seconds
    float panelClock = 0.0f;        // seconds since the panel appeared
    int32_t stageReached = 0;
    int32_t resultRank = 0;         // 0 none
};
} // namespace vorna
