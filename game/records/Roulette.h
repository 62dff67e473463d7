#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <juce_core/juce_core.h>
#include <vector>

namespace vorna
{
/** One highlighted dot of the spin and the roulette clock at its step. */
struct RouletteTrailEntry
{
    int32_t dot = -1;
    float time = 0.0f;
    bool operator== (const RouletteTrailEntry&) const = default;
};

/** The roulette that opens one locked first-world stage out of order: a highlight races over
    the map's dots, slows down and stops on the target. Reset as a whole (a fresh value). */
struct RouletteState
{
    bool running = false;
    bool spinDone = false;
    bool demo = false;         // opens nothing, sends no vibration, leaves the map cursor alone
    bool fromScene = false;
    float clock = 0.0f;        // below 0: the start delay
    float nextTick = 0.0f;
    float doneClock = 0.0f;
    int32_t current = -1;
    int32_t target = -1;
    int32_t tickCount = 0;
    std::vector<int32_t> spinList;    // visited at the end of the spin
    std::vector<int32_t> sweepList;   // visited early in the spin
    std::vector<RouletteTrailEntry> trail;   // at most 8, oldest first
};

namespace roulette
{
    struct Band
    {
        int first = 0, last = 0;   // stage numbers
    };
    /** Tried in this order; stages 1, 100, 200 and 242..256 are never opened this way. */
    inline constexpr std::array<Band, 3> bands { { { 201, 241 }, { 101, 199 }, { 2, 99 } } };

    inline constexpr float startDelay = 0.45f;
    inline constexpr float spinSeconds = 2.6f;
    inline constexpr float resultSeconds = 2.4f;
    inline constexpr float bannerSeconds = 2.2f;
    inline constexpr size_t maxTrail = 8;
    inline constexpr int stage241 = 240;   // its dot index

    /** Whether stage j (1..256) is locked and unstarred: a candidate unless its number rules it out. */
    using LockedTest = std::function<bool (int stage)>;

    /** The candidates of one band as dot indices, ascending: j at most the dot count, not a
        multiple of 100, locked and unstarred. */
    std::vector<int> bandCandidates (int band, int dotCount, const LockedTest& locked);
    /** The first band that has any, or empty. */
    std::vector<int> firstBandCandidates (int dotCount, const LockedTest& locked);
    /** All three bands in table order. */
    std::vector<int> allCandidates (int dotCount, const LockedTest& locked);

    /** The target: 240 when preferred (or first opening) and in the list; a uniform draw from the
        list; with an empty list 240 for a demonstration over all bands, else -1. */
    int pick (const std::vector<int>& list, bool preferStage241, bool allBands, bool mapRouletteSeen, juce::Random& random);

    /** Resets the state and fills the spin lists; true when the roulette runs (a valid target). */
    bool start (RouletteState& s, bool demo, int target, int dotCount, const LockedTest& locked, juce::Random& random);

    /** What one frame of the roulette did. */
    struct StepReport
    {
        bool ticked = false;     // the highlight moved (tickCount is the new count)
        bool stopped = false;    // the spin stopped on the target this frame
        bool finished = false;   // the result display ended; the roulette is idle again
    };
    /** One frame of a running roulette (nothing for an idle one). */
    StepReport advance (RouletteState& s, float dt, juce::Random& random);
} // namespace roulette
} // namespace vorna
