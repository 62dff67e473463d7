/*
 * Pure functions for the results screen that turn flags and clocks into line positions, medal
 * boxes, flip frames, an icon row and a button number. None keeps state, so they can be called
 * every frame in any order.
 */
#include "game/graphics/EndScreenLayout.h"

#include <cmath>

namespace vorna::endscreen
{
Lines lineLayout (bool timedOut)
{
    return timedOut ? Lines { 232, 24, 296, 320 } : Lines { 180, 22, 224, 246 };
}

juce::Rectangle<int> medalBox (int slot, bool earned, float revealClock)
{
    // Slot i's reveal starts at 0.3 + 0.25 i seconds, so slot 2 pops during [0.8, 0.92). The large
    // box is 14 px bigger on each side and keeps the same centre.
    const float since = revealClock - (0.25f * (float) slot + 0.3f);
    if (earned && since >= 0.0f && since < 0.12f)
        return { 50 + 68 * slot, 256, 84, 84 };
    return { 64 + 68 * slot, 270, 56, 56 };
}

Flip groupFlip (float flipClock, float flipDuration, float stepClock)
{
    float d = flipDuration;
    if (stepClock > 3.0f)
        d = std::min (d, 0.08f);
    Flip f;
    // A negative clock holds progress at 0. The floor on the divisor keeps a zero duration from
    // dividing by zero; progress then jumps straight to 1.
    f.progress = flipClock < 0.0f ? 0.0f : std::min (1.0f, flipClock / std::max (d, 1.0e-4f));
    f.hop = 96.0f * std::sin (juce::MathConstants<float>::pi * f.progress);
    f.frame = juce::jlimit (0, 4, (int) (5.0f * f.progress));
    return f;
}

std::vector<GroupIcon> groupIcons (const std::vector<int>& groupSizes)
{
    int counts[3] {};
    for (const int n : groupSizes)
        ++counts[n < 8 ? 0 : n < 32 ? 1 : 2];

    std::vector<GroupIcon> icons;
    int width = 0;
    for (int c = 0; c < 3; ++c)
        if (counts[c] > 0)
        {
            GroupIcon icon;
            icon.sizeClass = c;
            icon.label = "X" + juce::String (counts[c]);
            width += 8 * icon.label.length() + 42;
            icons.push_back (icon);
        }
    // Labels X3 and X12 give 58 + 66 = 124 px, so the row starts at 98. The & ~1 keeps the start
    // even.
    int x = (160 - width / 2) & ~1;
    for (auto& icon : icons)
    {
        icon.x = x;
        x += 8 * icon.label.length() + 42;
    }
    return icons;
}

int recommendedButton (bool retryLayout, bool openedStageCleared)
{
    return retryLayout ? 1 : openedStageCleared ? 3 : 2;
}
} // namespace vorna::endscreen
