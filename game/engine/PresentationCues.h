#pragma once

#include <vector>

namespace vorna
{
/** One order slot's turn in the order presentation: the slot is shown (and beeps) while
    showFrom <= phase clock < showTo. */
struct PresentationCue
{
    int index = 0;
    int kind = 0;
    bool firstOfKind = false;
    float showFrom = 0.0f;
    float showTo = 0.0f;
};

struct PresentationTimeline
{
    std::vector<PresentationCue> cues;
    float end = 0.0f;   // the length of the presentation phase
};

/** The cues for a stage's order kinds: a kind's first slot shows longer than its repeats, the
    whole is squeezed into 5 s, and a lead-in for the stage banner comes first unless it was
    already shown. Lessons other than lesson 0 show no cues (lesson -1 means none). */
PresentationTimeline buildPresentationCues (const std::vector<int>& orderKinds, bool introShown, int lesson);
} // namespace vorna
