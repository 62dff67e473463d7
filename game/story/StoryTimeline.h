#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vorna::storytime
{
/** One moment of a scripted timeline: the event fires in the tick whose interval (from, to]
    holds the time. */
struct TimedCue
{
    float time;
    int event;
};

/** Whether the moment lies in (from, to]. */
inline bool passes (float from, float to, float moment) { return from < moment && moment <= to; }

/** The events of a table whose moments lie in (from, to], in table order; an event named by
    several moments of one tick fires once, so a long frame cannot repeat a sound. */
template <std::size_t N>
std::vector<int> firedCues (const TimedCue (&table)[N], float from, float to)
{
    std::vector<int> out;
    for (const auto& c : table)
        if (passes (from, to, c.time))
        {
            bool seen = false;
            for (int e : out)
                seen = seen || e == c.event;
            if (! seen)
                out.push_back (c.event);
        }
    return out;
}

/** The game's 48-bit generator step (the same one juce::Random uses), kept as a plain state
    so a scene's own random stream restarts from its seed on every run. */
struct StoryRandom
{
    uint64_t state = 0;

    int32_t next()
    {
        state = (state * 0x5DEECE66DULL + 11ULL) & 0xFFFFFFFFFFFFULL;
        return (int32_t) (uint32_t) (state >> 16);
    }
    /** An integer in 0..n-1. */
    int nextInt (int n) { return (int) (((uint64_t) (uint32_t) next() * (uint64_t) n) >> 32); }
    /** A float in 0..0.9999999. */
    float nextFloat()
    {
        const float f = (float) (uint32_t) next() / 4294967296.0f;
        return f < 0.9999999f ? f : 0.9999999f;
    }
};
} // namespace vorna::storytime
