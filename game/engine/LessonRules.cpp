/*
 * Holds the five lessons' fixed stage table and the stateless rules a lesson runs by: the caption
 * each (lesson, step) shows, the step machine that turns game events into an EventOutcome, the
 * unlock order, and the caption block geometry. The caller keeps the LessonState and applies only
 * the outcome fields that were set. lessonRecord and captionStep clamp the lesson index, so
 * initialCaption, captionPositionFor, unlockedTips and nextUnlockedLesson never read outside the
 * table. captionBlockTop and captionBlockHeight feed the drawn rectangle, the cover test and the
 * press-blocking test alike, so all three agree on where the caption sits.
 */
#include "game/engine/LessonRules.h"

namespace vorna
{
namespace
{
// A (noCell, noCell) pair marks a preset cell entry that holds nothing.
constexpr int noCell = -1;

// clang-format off
constexpr LessonRecord lessonRecords[numLessons] = {
    { nullptr, 5, { 7, 1, 6, 1, 7 },
      { { 2, 1 }, { 6, 1 }, { 4, 3 }, { 1, 5 }, { 7, 5 }, { noCell, noCell }, { noCell, noCell }, { noCell, noCell }, { noCell, noCell }, { noCell, noCell } },
      0.5f, 2, 7, 8 },
    { "tip_stack", 4, { 2, 2, 3, 3 },
      { { 2, 2 }, { 6, 2 }, { 2, 5 }, { 6, 5 }, { noCell, noCell }, { noCell, noCell }, { noCell, noCell }, { noCell, noCell }, { noCell, noCell }, { noCell, noCell } },
      0.25f, 2, 7, 8 },
    { "tip_chain", 7, { 7, 1, 6, 3, 2, 7, 1 },
      { { 1, 1 }, { 4, 1 }, { 7, 1 }, { 2, 3 }, { 6, 3 }, { 3, 5 }, { 7, 5 }, { noCell, noCell }, { noCell, noCell }, { noCell, noCell } },
      0.5f, 2, 7, 8 },
    { "tip_time", 5, { 2, 3, 1, 6, 7 },
      { { 2, 1 }, { 6, 1 }, { 4, 3 }, { 1, 5 }, { 7, 5 }, { noCell, noCell }, { noCell, noCell }, { noCell, noCell }, { noCell, noCell }, { noCell, noCell } },
      0.5f, 2, 7, 8 },
    { "tip_king", 10, { 2, 2, 3, 3, 7, 1, 6, 7, 1, 6 },
      { { noCell, noCell }, { noCell, noCell }, { noCell, noCell }, { noCell, noCell }, { 1, 4 }, { 4, 4 }, { 7, 3 }, { 2, 6 }, { 5, 6 }, { 3, 8 } },
      0.5f, 3, 0, 2 },
};
// clang-format on

lessons::CaptionStep captionOf (const char* scene, const char* mark1, int hint = 0, int position = 0, const char* mark2 = nullptr)
{
    // The helper takes mark2 last so most calls can omit it; the braces follow CaptionStep's field
    // order (scene, mark1, mark2, hint, position).
    return { scene, mark1, mark2, hint, position };
}
} // namespace

const LessonRecord& lessonRecord (int index)
{
    // Clamped, so index -3 reads lesson 0 and index 7 reads lesson 4.
    return lessonRecords[juce::jlimit (0, numLessons - 1, index)];
}

namespace lessons
{
CaptionStep captionStep (int lesson, int step)
{
    lesson = juce::jlimit (0, numLessons - 1, lesson);
    // Cleared and retry are tested before the lesson switch, so they apply to every lesson.
    // Cleared always sits at position 3, while retry keeps the lesson's own position; only lesson
    // 2 retries with "chain_cut".
    if (step == stepCleared)
        return captionOf ("learn", "good", 0, 3);
    if (step == stepRetry)
        return captionOf ("learn", lesson == 2 ? "chain_cut" : "again");

    // Each lesson's default branch covers step -1 and any unlisted step. Lesson 0 at step -1 gives
    // "order_intro", lesson 1 at step 0 or -1 gives "pair" plus "grab", and lesson 4 gives an
    // empty step, which means no lines.
    switch (lesson)
    {
        case 0:
            switch (step)
            {
                case 0: return captionOf ("learn", "order_try", 1);
                case 1: return captionOf ("learn", "order_miss", 1);
                case 2: return captionOf ("learn", "order_ok");
                default: return captionOf ("learn", "order_intro");
            }
        case 1:
            switch (step)
            {
                case 1: return captionOf ("tip_stack", "carry", 2);
                case 2: return captionOf ("tip_stack", "merge");
                case 3: return captionOf ("learn", "pos_tap");
                default: return captionOf ("tip_stack", "pair", 0, 0, "grab");
            }
        case 2:
            switch (step)
            {
                case 0: return captionOf ("tip_chain", "tap", 1);
                case 1: return captionOf ("tip_chain", "star", 3);
                case 2: return captionOf ("tip_chain", "fever");
                default: return captionOf ("tip_chain", "tap");
            }
        case 3:
            switch (step)
            {
                case 1: return captionOf ("tip_time", "gain");
                case 2: return captionOf ("tip_time", "more");
                case 3: return captionOf ("tip_time", "also");
                case 4: return captionOf ("tip_time", "try", 5);
                case 5: return captionOf ("tip_time", "end", 0, 1);
                case 6: return {};
                default: return captionOf ("tip_time", "link");
            }
        default:
            switch (step)
            {
                case 0: return captionOf ("learn", "king_star", 3);
                case 1: return captionOf ("tip_king", "grab", 4);
                case 2: return captionOf ("tip_king", "wait");
                case 3: return captionOf ("tip_king", "dock", 6);
                case 4: return captionOf ("tip_king", "press", 6, 3);
                case 5: return captionOf ("learn", "king_more", 6);
                case 6: return captionOf ("tip_king", "release");
                case 7: return captionOf ("tip_king", "end");
                default: return {};
            }
    }
}

CaptionStep initialCaption (int lesson)
{
    // Step -1 lands in each lesson's default branch. The hint is cleared so that no lesson opens
    // with a hint, even one whose default step carries one.
    auto c = captionStep (lesson, -1);
    c.hint = 0;
    return c;
}

int captionPositionFor (int lesson, const CaptionStep& step)
{
    // Position 0 defers to the record. For example, lesson 4 step 2 ("wait") gives 3 from the
    // table, and lesson 1 step 1 gives 2.
    return step.position != 0 ? step.position : (int) lessonRecord (lesson).captionPosition;
}

juce::StringArray captionLines (const juce::String& first, const juce::String& second)
{
    juce::StringArray out;
    // The first text's lines come before the second's, and blank lines are dropped. For example,
    // ("a\n\nb", "c") gives {a, b, c}.
    for (const auto* text : { &first, &second })
    {
        juce::StringArray part;
        part.addLines (*text);
        for (const auto& line : part)
            if (line.isNotEmpty())
                out.add (line);
    }
    return out;
}

std::vector<int> unlockedTips (const std::function<bool (const juce::String&)>& seen)
{
    // Lesson 0 is unlocked unconditionally, and the loop starts at 1, so `seen` is never handed
    // lesson 0's null scene name.
    std::vector<int> out { 0 };
    for (int i = 1; i < numLessons; ++i)
        if (seen (lessonRecord (i).sceneName))
            out.push_back (i);
    return out;
}

int nextUnlockedLesson (int current, const std::function<bool (const juce::String&)>& seen)
{
    // A negative current starts at 0, which is returned at once. The i == 0 test short-circuits
    // before `seen`. For example, current 1 with lesson 2 unseen and lesson 3 seen gives 3;
    // current 4 gives -1.
    for (int i = std::max (0, current + 1); i < numLessons; ++i)
        if (i == 0 || seen (lessonRecord (i).sceneName))
            return i;
    return -1;
}

juce::String lessonTitle (int lesson, const juce::String& captionText)
{
    // "\r\n" pairs first collapse to one blank, then any lone '\r' or '\n' becomes a blank. Both
    // "A\r\nB" and "A\nB" give "A B".
    auto title = captionText.replace ("\r\n", " ").replaceCharacters ("\r\n", "  ");
    if (title.isEmpty())
        return "LESSON " + juce::String (juce::jlimit (0, numLessons - 1, lesson) + 1);
    return title;
}

std::vector<routing::ScreenButton> resultButtons (bool hasNextLesson)
{
    if (hasNextLesson)
        return { { 6, 80, 390 }, { 1, 160, 390 }, { 2, 240, 390 } };
    return { { 6, 120, 390 }, { 1, 200, 390 } };
}

int practiceRowY (bool story10Seen, bool anyFirstWorldStar)
{
    return story10Seen || anyFirstWorldStar ? 356 : 328;
}

EventOutcome reactToEvent (int lesson, int step, bool merged, int event, int arg, const EventFacts& facts)
{
    // A default outcome changes nothing: step is noStep and freeTaps -1 keeps the flag.
    EventOutcome o;
    switch (lesson)
    {
        case 0:
            if (event == 0)
                o.step = 0;
            else if (event == 2)
            {
                o.orderStripShown = true;
                o.step = 1;
            }
            else if (event == 1 && step != 2)
                o.step = 2;
            break;

        case 1:
            if (event == 0)
                o.step = 0;
            else if (event == 3)
                o.step = 1;
            else if (event == 4 && step == 1)
                o.step = merged ? 2 : 0;
            else if (event == 5)
            {
                o.merged = true;
                o.step = 2;
                o.resetHint = true;
            }
            else if (event == 1 && ! merged)
            {
                if (facts.hasFreePair)
                    o.step = 3;
                else
                    o.retry = true;
            }
            break;

        case 2:
            if (event == 0)
                o.step = 0;
            else if (event == 7)
            {
                o.step = 1;
                o.freeTaps = 1;
                o.resetHint = true;
            }
            else if (event == 8)
            {
                o.step = 2;
                o.freeTaps = 0;
            }
            break;

        case 3:
            if (event == 0)
                o.step = 0;
            else if (event == 1)
            {
                // `s` carries the step as already advanced by this event, so the last-slot check
                // sees it. For example, step 1 with arg 3 moves to 2, and if the last slot is
                // reached the step becomes 3 while resetHint stays set. Because of the else-if, at
                // most one count step is taken per event.
                int s = step;
                if (s == 0 && arg > 1)
                    o.step = s = 1;
                else if (s == 1 && arg > 2)
                {
                    o.step = s = 2;
                    o.resetHint = true;
                }
                if (s <= 2 && facts.lastSlotReached)
                {
                    o.step = 3;
                    o.freeTaps = 1;
                }
            }
            else if (event == 13 && (step == 3 || step == 4))
            {
                o.step = 5;
                o.stampPause = true;
            }
            else if (event == 14 && step == 5)
            {
                o.step = 6;
                o.freeTaps = 0;
            }
            break;

        // reactToEvent does not clamp the lesson, so any index outside 0..3, negative ones
        // included, uses these lesson-4 rules. The `step <= k` guards stop an event from pulling
        // the step back once a later step is reached; only event 0 restarts at 0.
        default:
            if (event == 0)
            {
                o.step = 0;
                o.freeTaps = 1;
                o.spawnStar = true;
            }
            else if (event == 8 && step <= 0)
                o.step = 1;
            else if (event == 6 && arg >= 4 && step <= 1)
            {
                o.step = 2;
                o.resetHint = true;
                o.cutFever = true;
            }
            else if (event == 10 && step <= 2)
            {
                o.step = 3;
                o.resetHint = true;
            }
            else if (event == 11 && step >= 3 && step <= 5)
                o.step = 6;
            else if (event == 12 && arg >= 1 && step <= 6)
            {
                o.step = 7;
                o.freeTaps = 0;
                o.resetHint = true;
            }
            break;
    }
    return o;
}

bool chainGoalReachable (int chain, float sinceLastDelivery, int openSlots)
{
    // The chain counts only while it is at least 1 and the last delivery is at most 5 s back. For
    // example, chain 3 at 4.0 s with 3 open slots gives 6, which is reachable; at 5.5 s it gives 0
    // + 3, which is not.
    const int counted = chain >= 1 && sinceLastDelivery <= 5.0f ? chain : 0;
    return counted + openSlots >= 6;
}

int captionBlockHeight (int lineCount)
{
    // Zero or negative line counts still give one 40 px line.
    return 40 * std::max (1, lineCount);
}

int captionBlockTop (int position, int lineCount)
{
    switch (position)
    {
        case 1: return 40;
        // The bottom position anchors the block's bottom at 456, so 2 lines give a top of 376.
        case 2: return 456 - captionBlockHeight (lineCount);
        case 3: return 140;
        default: return 196;
    }
}

juce::Rectangle<int> captionBlockRect (int position, int lineCount, int blockWidth)
{
    // The offset inside the 284 px span is rounded down to even. Width 100 gives 36 + 92 = 128;
    // width 101 gives 36 + 90 = 126. The height adds the 10 px tail.
    const int x = (position >= 1 && position <= 3) ? 52 : 36 + (((284 - blockWidth) / 2) & ~1);
    return { x, captionBlockTop (position, lineCount), blockWidth, captionBlockHeight (lineCount) + 10 };
}

bool captionCovered (const CoverFacts& f)
{
    // A caption with no lines cannot be covered.
    if (f.lineCount <= 0)
        return false;
    if (f.inPlay && f.maxMagnetCutIn)
        return true;
    const int top = captionBlockTop (f.position, f.lineCount);
    const int bottom = top + captionBlockHeight (f.lineCount) + 10;
    // The chain flash band, y 148 to 166, covers the block only outside fever and the star item.
    if (f.inPlay && f.chainFlash && ! f.fever && ! f.starItem && top <= 166 && bottom >= 148)
        return true;
    for (float y : f.bannerYs)
    {
        // A banner with y at or below 0 is taken to be at 168. Each banner counts as 14 px tall
        // and covers the block when the two spans touch.
        const float at = y > 0.0f ? y : 168.0f;
        if (at + 14.0f >= (float) top && at <= (float) bottom)
            return true;
    }
    return false;
}

bool blockedPoint (const BlockFacts& f, float x, float y)
{
    // This test runs first, whatever the caption is doing. The default rows 7 and 8 block y 360 to
    // 424, and lesson 4's rows 0 to 2 block y 136 to 232, both inclusive.
    if ((float) (32 * f.wallRowFirst + 136) <= y && y <= (float) (32 * f.wallRowLast + 168))
        return true;
    const auto inside = [x, y] (juce::Rectangle<int> r)
    { return x >= (float) r.getX() && x < (float) r.getRight() && y >= (float) r.getY() && y < (float) r.getBottom(); };
    if (f.captionShown)
    {
        // The guide's square blocks presses only while the caption is shown.
        if (inside ({ f.guide.x, f.guide.y, 32, 32 }))
            return true;
    }
    // The caption block blocks presses whenever it has lines and is not hidden, even when
    // captionShown is false.
    return f.lineCount > 0 && ! f.captionHidden && inside (captionBlockRect (f.position, f.lineCount, f.blockWidth));
}
} // namespace lessons
} // namespace vorna
