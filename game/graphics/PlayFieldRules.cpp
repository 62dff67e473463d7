/*
 * Stateless helpers that turn plain play-field values into sprite sizes, indices, colours, frames,
 * positions and draw orders for the painter. They share no state, so each can be called per frame
 * in any order.
 */
#include "game/graphics/PlayFieldRules.h"

#include "game/engine/Orderings.h"

#include <algorithm>
#include <cmath>

namespace vorna
{
int groupSpriteSize (int members)
{
    // Example: 20 members gives 100; 70 members reaches the 150 cap.
    if (members <= 2) return 32;
    if (members <= 4) return 48;
    if (members <= 8) return 64;
    if (members <= 16) return 80;
    return std::min (members + 80, 150);
}

int highlightedGroupIndex (const std::vector<int>& memberCounts)
{
    // Starting `most` at 3 means a group of 3 or fewer is never chosen, and the strict comparison
    // keeps the first group on ties: counts {5, 7, 7} give 1.
    int best = -1, most = 3;
    for (int i = 0; i < (int) memberCounts.size(); ++i)
        if (memberCounts[(size_t) i] > most)
        {
            most = memberCounts[(size_t) i];
            best = i;
        }
    return best;
}

int stageInWorld (int stage)
{
    // Only stages above 256 are shifted, so 300 gives 44 and 256 stays 256.
    return stage > 256 ? stage - 256 : stage;
}

bool orderPictureShown (int stage, bool lessonShowsStrip, bool cursorInList, bool cutInRunning)
{
    const int n = stageInWorld (stage);
    // Stages 1 and 2 need the lesson strip, and an in-world index of 256 never shows the picture.
    return (n >= 3 || lessonShowsStrip) && n < 256 && cursorInList && ! cutInRunning;
}

float orderPictureOpacity (int stage, bool fever, bool lessonShowsStrip)
{
    // Outside fever or a lesson, stage 3 gives 0.125 × 0.45 ≈ 0.056, stage 10 or later reaches the
    // full 0.45, and stage 2 or lower gives 0.
    const float a = (fever || lessonShowsStrip) ? 1.0f
                                                 : juce::jlimit (0.0f, 1.0f, 0.125f * (float) (stageInWorld (stage) - 2));
    return 0.45f * a;
}

juce::String playTimerText (float seconds)
{
    // The tiny subtraction stops a value that sits a hair above a whole tenth in float from
    // rounding up a tenth. For example, 2.31 becomes 24 tenths and reads "2.4". Negative values
    // read " 0.0".
    const double tenths = std::max (0.0, std::ceil ((double) std::max (0.0f, seconds) * 10.0 - 1.0e-4));
    return juce::String (tenths / 10.0, 1).paddedLeft (' ', 4);
}

uint32_t playTimerColour (float seconds, bool bonusFlash, uint32_t textColour)
{
    if (bonusFlash)
        return 0xFF1A9E46;
    return seconds <= 5.05f ? 0xFFDD2222 : textColour;
}

int kingLiftUnits (int sizeClass)
{
    static constexpr int units[4] { 4, 6, 8, 10 };
    // Out-of-range classes take the nearest end value.
    return units[juce::jlimit (0, 3, sizeClass)];
}

uint32_t confettiColour (int index)
{
    static constexpr uint32_t colours[6] { 0xFFE7005B, 0xFFF8B800, 0xFF00AB00, 0xFF0078F8, 0xFF9878F8, 0xFFF87800 };
    return colours[juce::jlimit (0, 5, index)];
}

int footprintFrame (float age)
{
    // The 0.45 s of dust is split into six 0.075 s frames: age 0.2 gives frame 2, and any age past
    // 0.45 stays on frame 5.
    return juce::jlimit (0, 5, (int) (age / 0.45f * 6.0f));
}
} // namespace vorna

#include <algorithm>

namespace vorna
{
std::vector<int> boardPieceDrawOrder (const std::vector<bool>& drawable, const std::vector<float>& footY)
{
    std::vector<int> order;
    // Only indices present in both vectors are considered; extra entries in the longer one are
    // ignored.
    for (int i = 0; i < (int) drawable.size() && i < (int) footY.size(); ++i)
        if (drawable[(size_t) i])
            order.push_back (i);
    stableSortPiecesByY (order, footY);
    return order;
}

bool afterimageExpired (float time, float gameClock)
{
    return gameClock - time >= 0.13f || time > gameClock;
}

juce::Point<float> magnetPullPosition (juce::Point<float> from, juce::Point<float> target, float d)
{
    const float p = std::min (1.0f, std::max (0.0f, d) / 0.35f);
    // Squaring makes the pull start slowly and speed up. Halfway, at d = 0.175, it has covered a
    // quarter of the way.
    const float e = p * p;
    return from + (target - from) * e;
}

int magnetPullPieceSize (float d)
{
    const float p = std::min (1.0f, std::max (0.0f, d) / 0.35f);
    // d = 0 gives 32, d = 0.175 gives 20, and 0.35 or later gives the floor of 8.
    return std::max (8, (int) ((1.0f - 0.75f * p) * 32.0f));
}
float sproutProgress (float remaining)
{
    // Unclamped: remaining 0.25 gives 0.5, and a negative remaining gives more than 1.
    return (0.5f - remaining) * 2.0f;
}

KingArrivalPose kingArrivalPose (float clock)
{
    const float t = std::clamp (clock / 0.6f, 0.0f, 1.0f);
    // At clock 0.3 s (t = 0.5) the frame is 2 and the hop is at its 110 px peak. The frame clamp
    // keeps t = 1 on frame 4.
    return { std::clamp ((int) (5.0f * t), 0, 4), 110.0f * std::sin (juce::MathConstants<float>::pi * t) };
}
} // namespace vorna
