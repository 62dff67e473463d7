/*
 * Builds the order presentation's timeline. Each slot gets a show window, longer for the first
 * slot of a kind than for its repeats. The whole is scaled into 5 s, and a banner lead-in comes
 * first unless the intro was shown. Lessons above 0 get no cues, only the lead-in as the phase
 * length.
 */
#include "game/engine/PresentationCues.h"

#include <algorithm>

namespace vorna
{
PresentationTimeline buildPresentationCues (const std::vector<int>& orderKinds, bool introShown, int lesson)
{
    constexpr float leadIn = 1.7f;
    PresentationTimeline timeline;

    if (lesson > 0)
    {
        timeline.end = leadIn;
        return timeline;
    }

    const auto n = (float) std::max<size_t> (orderKinds.size(), 1);
    // n is at least 1, so an empty order never divides by zero: 4 slots give 8/4 = 2, clamped to 1
    // s; 20 slots give 0.4 s.
    const float step = std::clamp (8.0f / n, 0.1f, 1.0f);
    float t = 0.2f;
    std::vector<bool> kindSeen;
    for (size_t i = 0; i < orderKinds.size(); ++i)
    {
        const int kind = orderKinds[i];
        // Negative kinds fall into slot 0, so they share the first-of-kind flag with kind 0.
        const auto slot = (size_t) std::max (kind, 0);
        if (slot >= kindSeen.size())
            kindSeen.resize (slot + 1, false);
        const bool first = ! kindSeen[slot];
        kindSeen[slot] = true;
        const float next = t + step * (first ? 0.56f : 0.26f);
        timeline.cues.push_back ({ (int) i, kind, first, t, next });
        t = next;
    }

    timeline.end = t + 0.3f;
    if (timeline.end > 5.0f)
    {
        const float scale = 5.0f / timeline.end;
        for (auto& c : timeline.cues)
        {
            c.showFrom *= scale;
            c.showTo *= scale;
        }
        timeline.end = 5.0f;
    }

    if (! introShown)
    {
        for (auto& c : timeline.cues)
        {
            c.showFrom += leadIn;
            c.showTo += leadIn;
        }
        timeline.end += leadIn;
    }
    return timeline;
}
} // namespace vorna
