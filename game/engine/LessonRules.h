#pragma once

#include "game/engine/InputRouting.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace vorna
{
/** One lesson's prepared stage: the order list, where each piece enters the board, how fast the
    pieces walk, where the caption sits and which rows are walls. */
struct LessonRecord
{
    const char* sceneName;          // the scene of its captions and title; null for lesson 0 ("learn")
    int32_t pieceCount;
    int32_t orderKinds[10];
    int32_t presetCells[10][2];     // column, row; (-1, -1) none
    float fallSpeed;
    int32_t captionPosition;        // 1 top, 2 bottom, 3 middle
    int32_t wallRowFirst, wallRowLast;
};

constexpr int numLessons = 5;

/** The lesson's record; an index below 0 reads lesson 0, above 4 lesson 4. */
const LessonRecord& lessonRecord (int index);

/** A running lesson: its step machine, caption clocks, hint and the retry and clear timers.
    The defaults are the reset values (long-expired clocks, bottom caption, idle timers). */
struct LessonState
{
    bool active = false;
    int32_t lessonIndex = 0;
    int32_t step = -1;
    float stepClock = 0.0f;
    float captionTypeClock = 9.0f;
    float captionSlideClock = 9.0f;
    float hintClock = 9.0f;
    float captionShownClock = 0.0f;
    bool captionShown = false;
    int32_t captionPosition = 2;
    int32_t previousCaptionPosition = 2;
    juce::StringArray captionLines;
    int32_t hintKind = 0;
    bool freeTaps = false;
    bool merged = false;
    bool orderStripShown = false;
    float retryTimer = -1.0f;
    float clearTimer = -1.0f;
    bool captionHidden = false;
    double pauseStamp = 0.0;        // high-resolution ms of the pause press in lesson 3
    int32_t captionWidth = 32;      // the block width of captionLines, kept with them
};

namespace lessons
{
/** Caption steps past the lessons' own: cleared and retrying. */
constexpr int stepCleared = 90, stepRetry = 91;

/** What one step shows: the scene and up to two caption marks (no scene: no lines), the hint
    kind and the position (0: the lesson's own). */
struct CaptionStep
{
    const char* scene = nullptr;
    const char* mark1 = nullptr;
    const char* mark2 = nullptr;
    int hint = 0;
    int position = 0;
};

/** The caption table of every (lesson, step); a lesson index is clamped. */
CaptionStep captionStep (int lesson, int step);

/** The caption a lesson starts with (step -1). */
CaptionStep initialCaption (int lesson);

/** The position a step's caption takes in that lesson. */
int captionPositionFor (int lesson, const CaptionStep& step);

/** Each text's lines in order, split at line breaks, empty lines dropped. */
juce::StringArray captionLines (const juce::String& first, const juce::String& second);

/** The selectable lessons: 0, then each of 1..4 whose scene has been seen. */
std::vector<int> unlockedTips (const std::function<bool (const juce::String&)>& seen);

/** The first lesson after `current` (up to 4) that is lesson 0 or whose scene has been seen;
    -1 when none. */
int nextUnlockedLesson (int current, const std::function<bool (const juce::String&)>& seen);

/** The title from its caption text: line breaks become blanks; empty gives "LESSON n+1". */
juce::String lessonTitle (int lesson, const juce::String& captionText);

/** The buttons under a cleared lesson: back, again and (with a next lesson) next. */
std::vector<routing::ScreenButton> resultButtons (bool hasNextLesson);

/** The title menu's PRACTICE row. */
int practiceRowY (bool story10Seen, bool anyFirstWorldStar);

/** A game event's effect on the step machine. `step` is the step to set (`noStep`: none);
    `freeTaps` -1 keeps the flag. */
struct EventFacts
{
    bool hasFreePair = false;
    bool lastSlotReached = false;   // the first undone order slot is the last one or past it
};
struct EventOutcome
{
    static constexpr int noStep = -1000;
    int step = noStep;
    int freeTaps = -1;
    bool merged = false;
    bool orderStripShown = false;
    bool resetHint = false;
    bool retry = false;
    bool spawnStar = false;
    bool cutFever = false;
    bool stampPause = false;
};
EventOutcome reactToEvent (int lesson, int step, bool merged, int event, int arg, const EventFacts& facts);

/** Lesson 2's goal: a chain of five. The chain counts while it is 1 or more and the last
    delivery lies at most 5 s back; with the open slots it must still reach 6. */
bool chainGoalReachable (int chain, float sinceLastDelivery, int openSlots);

/** The caption block's top and height (without the 10 px tail) for a position and line count. */
int captionBlockTop (int position, int lineCount);
int captionBlockHeight (int lineCount);

/** The caption's rectangle at a position: left 52 for positions 1 to 3; any other position is
    centred at y 196 by the block width. */
juce::Rectangle<int> captionBlockRect (int position, int lineCount, int blockWidth);

/** What may cover the caption this frame. */
struct CoverFacts
{
    int lineCount = 0;
    int position = 2;
    bool inPlay = false;            // phase 4
    bool maxMagnetCutIn = false;
    bool chainFlash = false;
    bool fever = false;
    bool starItem = false;
    std::vector<float> bannerYs;    // floating banners (effect kind 4)
};
bool captionCovered (const CoverFacts& f);

/** Whether a press must not act on the board during a lesson. */
struct BlockFacts
{
    int wallRowFirst = 7, wallRowLast = 8;
    bool captionShown = false;
    bool captionHidden = false;
    int position = 2;
    int lineCount = 0;
    int blockWidth = 32;
    juce::Point<int> guide;         // top-left of the guide's 32 px square
};
bool blockedPoint (const BlockFacts& f, float x, float y);
} // namespace lessons
} // namespace vorna
