#pragma once

#include <cstdint>
#include <vector>

namespace vorna::timeattack
{
constexpr int stagesPerRun = 10;
/** The play generator's state for stage n of a run is this base plus n, so every run deals the
    same ten stages (lessons use a base of their own). */
constexpr int64_t seedBase = 0x5CE7E5;
inline int64_t stageSeed (int stage) { return seedBase + (int64_t) stage; }

/** The run's total to the nearest whole centisecond; a non-finite or negative total is 0. */
int64_t runCentiseconds (float seconds);

/** A cleared run with a positive time beats no best time (below 1) or a larger one; an equal
    time is no record. */
bool isNewRecord (bool cleared, int64_t runCs, int64_t bestCs);

/** The result panel's sounds between two clocks of one frame (the interval (before, after]). */
struct PanelCues
{
    int risingTickStep = -1;  // the count-up's tick with its step number, -1 none
    bool successChime = false;
    bool recordSound = false; // with vibration event 30
    bool endingChime = false;
};
PanelCues panelCues (float before, float after, bool cleared, bool newRecord, int resultRank);
} // namespace vorna::timeattack

namespace vorna
{
/** What a run adds up beyond the stage clock (the play rules' `timeAttackClock`). */
struct TimeAttackRun
{
    float timeAttackTotal = 0.0f;   // seconds of the stages completed in this run
};
} // namespace vorna
