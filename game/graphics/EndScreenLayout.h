#pragma once

#include <juce_graphics/juce_graphics.h>
#include <vector>

namespace vorna::endscreen
{
/** Where the results lines go: after a clear they start at 180, 22 apart, with the bonus line
    at 224 and its points at 246; after a time-out at 232, 24 apart, bonus at 296 and 320. */
struct Lines
{
    int firstLine, spacing, bonusLine, bonusValue;
};
Lines lineLayout (bool timedOut);

/** A medal slot i (0..2): an earned medal pops large for 0.12 s as its star is revealed. */
juce::Rectangle<int> medalBox (int slot, bool earned, float revealClock);

/** A counted group's flip: progress, hop height and frame 0..4. Past 3 s of the count every
    flip takes at most 0.08 s. */
struct Flip
{
    float progress = 0.0f, hop = 0.0f;
    int frame = 0;
};
Flip groupFlip (float flipClock, float flipDuration, float stepClock);

/** One icon of the counted groups: size class 0 (below 8), 1 (below 32) or 2, its "X n" label
    and its left edge; the row is centred on 160 with an even start. */
struct GroupIcon
{
    int sizeClass = 0;
    juce::String label;
    int x = 0;
};
std::vector<GroupIcon> groupIcons (const std::vector<int>& groupSizes);

/** The button the results recommend: retry in the retry layout, the next opened stage after
    clearing one beyond the frontier, else the next stage. */
int recommendedButton (bool retryLayout, bool openedStageCleared);
} // namespace vorna::endscreen
