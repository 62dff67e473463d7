/*
 * Checks the lesson rules through tables of expected values: the per-lesson records and their
 * index clamping, the caption picked for each lesson step and where it sits, how caption text
 * splits into lines, which lessons unlock from the scene names already seen, the result buttons,
 * the outcome of each lesson event, the chain goal, and the caption layout and blocking geometry.
 * Every rule is called as a plain function of its arguments, and seen-state comes in as a
 * predicate from lessonSeenSet, so the tests share no state and may run in any order. Each failure
 * message names the lesson, step or point so the broken table row can be found.
 */
#include "game/engine/LessonRules.h"

#include <gtest/gtest.h>

#include <set>

using namespace vorna;
using namespace vorna::lessons;

namespace
{
// Turns a null name into "-" so EXPECT_EQ can compare optional scene and mark names, expected
// nulls included, as std::string without reading through a null pointer.
std::string lessonText (const char* s) { return s == nullptr ? std::string ("-") : std::string (s); }

// Builds the seen-predicate the selection functions take. The set is captured by value, so the
// lambda stays valid after the argument goes out of scope, and a name counts as seen only if it is
// in the set.
auto lessonSeenSet (std::set<juce::String> names)
{
    return [names] (const juce::String& s) { return names.count (s) > 0; };
}
} // namespace

TEST (LessonRecords, TableAndClamping)
{
    // One row per lesson. The first and last order kinds are read at indexes 0 and pieces - 1, so
    // a row's pieces must equal the record's pieceCount for the last-kind check to read the right
    // slot.
    struct Row { int lesson; const char* scene; int pieces; int firstKind; int lastKind; float speed; int position; int wallFirst, wallLast; };
    const Row rows[] = {
        { 0, nullptr, 5, 7, 7, 0.5f, 2, 7, 8 },
        { 1, "tip_stack", 4, 2, 3, 0.25f, 2, 7, 8 },
        { 2, "tip_chain", 7, 7, 1, 0.5f, 2, 7, 8 },
        { 3, "tip_time", 5, 2, 7, 0.5f, 2, 7, 8 },
        { 4, "tip_king", 10, 2, 6, 0.5f, 3, 0, 2 },
    };
    for (const auto& r : rows)
    {
        const auto& rec = lessonRecord (r.lesson);
        // Lesson 0 expects no scene name; lessonText maps the null on both sides to "-", so they
        // compare equal.
        EXPECT_EQ (lessonText (rec.sceneName), lessonText (r.scene)) << r.lesson;
        EXPECT_EQ (rec.pieceCount, r.pieces) << r.lesson;
        EXPECT_EQ (rec.orderKinds[0], r.firstKind) << r.lesson;
        EXPECT_EQ (rec.orderKinds[r.pieces - 1], r.lastKind) << r.lesson;
        EXPECT_FLOAT_EQ (rec.fallSpeed, r.speed) << r.lesson;
        EXPECT_EQ (rec.captionPosition, r.position) << r.lesson;
        EXPECT_EQ (rec.wallRowFirst, r.wallFirst) << r.lesson;
        EXPECT_EQ (rec.wallRowLast, r.wallLast) << r.lesson;
        // No preset cell lies in the lesson's own wall band.
        for (int i = 0; i < rec.pieceCount; ++i)
            if (rec.presetCells[i][1] >= 0)
            {
                // Cells with a negative second coordinate are skipped. The rest must lie outside
                // wallRowFirst..wallRowLast inclusive, which is rows 7 and 8 for lessons 0 to 3
                // and rows 0 to 2 for lesson 4.
                EXPECT_FALSE (rec.presetCells[i][1] >= rec.wallRowFirst && rec.presetCells[i][1] <= rec.wallRowLast) << r.lesson << " " << i;
            }
    }
    // Out-of-range numbers clamp to the ends of the table: -3 yields the very record object of
    // lesson 0 and 9 that of lesson 4. The addresses are compared, so lessonRecord must return a
    // reference into its table.
    EXPECT_EQ (&lessonRecord (-3), &lessonRecord (0));
    EXPECT_EQ (&lessonRecord (9), &lessonRecord (4));
    // The king lesson's first four pieces start paired; the rest have cells.
    EXPECT_EQ (lessonRecord (4).presetCells[3][0], -1);
    // Piece 9, the last of lesson 4's ten, starts at (3, 8), so row 8 is clear of that lesson's
    // 0..2 wall band.
    EXPECT_EQ (lessonRecord (4).presetCells[9][0], 3);
    EXPECT_EQ (lessonRecord (4).presetCells[9][1], 8);
}

TEST (LessonCaptions, StepTable)
{
    // Each row gives a lesson and step, the expected scene and two marks (null meaning none), the
    // hint number, and the position captionPositionFor should derive. Steps outside the main run,
    // -1, 90 and 91, still have captions, while 3/6 and 4/-1 have none at all.
    struct Row { int lesson, step; const char* scene; const char* m1; const char* m2; int hint, position; };
    const Row rows[] = {
        { 0, 0, "learn", "order_try", nullptr, 1, 2 },
        { 0, 1, "learn", "order_miss", nullptr, 1, 2 },
        { 0, 2, "learn", "order_ok", nullptr, 0, 2 },
        { 0, -1, "learn", "order_intro", nullptr, 0, 2 },
        { 1, 1, "tip_stack", "carry", nullptr, 2, 2 },
        { 1, 2, "tip_stack", "merge", nullptr, 0, 2 },
        { 1, 3, "learn", "pos_tap", nullptr, 0, 2 },
        { 1, 0, "tip_stack", "pair", "grab", 0, 2 },
        { 2, 0, "tip_chain", "tap", nullptr, 1, 2 },
        { 2, 1, "tip_chain", "star", nullptr, 3, 2 },
        { 2, 2, "tip_chain", "fever", nullptr, 0, 2 },
        { 2, 7, "tip_chain", "tap", nullptr, 0, 2 },
        { 3, 1, "tip_time", "gain", nullptr, 0, 2 },
        { 3, 2, "tip_time", "more", nullptr, 0, 2 },
        { 3, 3, "tip_time", "also", nullptr, 0, 2 },
        { 3, 4, "tip_time", "try", nullptr, 5, 2 },
        { 3, 5, "tip_time", "end", nullptr, 0, 1 },
        { 3, 6, nullptr, nullptr, nullptr, 0, 2 },
        { 3, 0, "tip_time", "link", nullptr, 0, 2 },
        { 4, 0, "learn", "king_star", nullptr, 3, 3 },
        { 4, 1, "tip_king", "grab", nullptr, 4, 3 },
        { 4, 2, "tip_king", "wait", nullptr, 0, 3 },
        { 4, 3, "tip_king", "dock", nullptr, 6, 3 },
        { 4, 4, "tip_king", "press", nullptr, 6, 3 },
        { 4, 5, "learn", "king_more", nullptr, 6, 3 },
        { 4, 6, "tip_king", "release", nullptr, 0, 3 },
        { 4, 7, "tip_king", "end", nullptr, 0, 3 },
        { 4, -1, nullptr, nullptr, nullptr, 0, 3 },
        { 1, 90, "learn", "good", nullptr, 0, 3 },
        { 2, 91, "learn", "chain_cut", nullptr, 0, 2 },
        { 3, 91, "learn", "again", nullptr, 0, 2 },
        { 4, 91, "learn", "again", nullptr, 0, 3 },
    };
    for (const auto& r : rows)
    {
        const auto c = captionStep (r.lesson, r.step);
        // The lesson/step tag, for example "3/5", identifies the failing row.
        const auto where = std::to_string (r.lesson) + "/" + std::to_string (r.step);
        EXPECT_EQ (lessonText (c.scene), lessonText (r.scene)) << where;
        EXPECT_EQ (lessonText (c.mark1), lessonText (r.m1)) << where;
        EXPECT_EQ (lessonText (c.mark2), lessonText (r.m2)) << where;
        EXPECT_EQ (c.hint, r.hint) << where;
        // Position is not fixed per lesson: every lesson 4 row gives 3 and most others give 2, but
        // 3/5 gives 1 and 1/90 gives 3, so the caption itself feeds into the choice.
        EXPECT_EQ (captionPositionFor (r.lesson, c), r.position) << where;
    }

    // The opening captions point at nothing.
    EXPECT_EQ (lessonText (initialCaption (2).mark1), "tap");
    // initialCaption(2) has the same "tap" mark as captionStep(2, 0) but hint 0 where the step has
    // hint 1.
    EXPECT_EQ (initialCaption (2).hint, 0);
    // The opening caption of lesson 1 keeps step 0's second mark.
    EXPECT_EQ (lessonText (initialCaption (1).mark2), "grab");
    // Lesson 4's opening caption has no scene, while its step 0 caption uses "learn".
    EXPECT_EQ (initialCaption (4).scene, nullptr);
}

// Both arguments are split on newlines and joined in order. Empty pieces are dropped, whether from
// a doubled or trailing newline or from an empty argument, so two empty inputs give an empty
// array.
TEST (LessonCaptions, LinesJoinAndDropEmptyOnes)
{
    EXPECT_EQ (captionLines ("a\nb", "c"), juce::StringArray ({ "a", "b", "c" }));
    EXPECT_EQ (captionLines ("a\n\nb\n", ""), juce::StringArray ({ "a", "b" }));
    EXPECT_TRUE (captionLines ("", "").isEmpty());
}

TEST (LessonSelection, UnlockedTipsAndNextLesson)
{
    // Lesson 0 appears even with nothing seen. Each later lesson joins the list, in ascending
    // order, once its record's scene name is seen, so "tip_chain" alone adds lesson 2.
    EXPECT_EQ (unlockedTips (lessonSeenSet ({})), std::vector<int> { 0 });
    EXPECT_EQ (unlockedTips (lessonSeenSet ({ "tip_chain" })), (std::vector<int> { 0, 2 }));
    EXPECT_EQ (unlockedTips (lessonSeenSet ({ "tip_king", "tip_stack", "tip_time", "tip_chain" })), (std::vector<int> { 0, 1, 2, 3, 4 }));

    struct Row { std::set<juce::String> seen; int current, next; };
    // The result is the first unlocked lesson after current, or -1 if none follows, and it does
    // not wrap. With only "tip_chain" seen, lesson 0 skips the locked lesson 1 and goes to 2, but
    // lesson 2 gets -1. Lesson 4 gets -1 even though lessons 0 and 1 are unlocked.
    const Row rows[] = {
        { {}, 0, -1 },
        { { "tip_chain" }, 0, 2 },
        { { "tip_chain", "tip_stack" }, 1, 2 },
        { { "tip_chain" }, 2, -1 },
        { { "tip_king" }, 3, 4 },
        { { "tip_stack", "tip_king" }, 4, -1 },
    };
    for (const auto& r : rows)
        EXPECT_EQ (nextUnlockedLesson (r.current, lessonSeenSet (r.seen)), r.next) << r.current;

    // Without a next lesson two buttons, with one three.
    EXPECT_EQ (resultButtons (false).size(), 2u);
    // Without a next lesson the buttons sit at x 120 and 200, and the second has id 1. With one,
    // the list starts with id 6 and ends with id 2 at (240, 390).
    EXPECT_EQ (resultButtons (false)[0].x, 120);
    EXPECT_EQ (resultButtons (false)[1].id, 1);
    EXPECT_EQ (resultButtons (false)[1].x, 200);
    const auto three = resultButtons (true);
    ASSERT_EQ (three.size(), 3u);
    EXPECT_EQ (three[0].id, 6);
    EXPECT_EQ (three[2].id, 2);
    EXPECT_EQ (three[2].x, 240);
    EXPECT_EQ (three[2].y, 390);

    // The practice row is at y 328 when both flags are false and moves down to 356 when either one
    // is true.
    EXPECT_EQ (practiceRowY (false, false), 328);
    EXPECT_EQ (practiceRowY (true, false), 356);
    EXPECT_EQ (practiceRowY (false, true), 356);
}

TEST (LessonSelection, TitleFallsBackToTheLessonNumber)
{
    // An empty name gives "LESSON" and the clamped index plus one, so 7 clamps to 4 and reads
    // "LESSON 5". A given name has its newline replaced by a space.
    EXPECT_EQ (lessonTitle (2, ""), "LESSON 3");
    EXPECT_EQ (lessonTitle (0, ""), "LESSON 1");
    EXPECT_EQ (lessonTitle (2, "chain\nthem"), "chain them");
    EXPECT_EQ (lessonTitle (7, ""), "LESSON 5");
}

TEST (LessonEvents, ReactionTable)
{
    // Each row feeds reactToEvent a lesson, step, merged flag, event code and argument plus the
    // freePair and lastSlot facts, and lists every outcome field. The expected step is a step
    // number or EventOutcome::noStep, and freeTaps is -1 in most rows.
    constexpr int no = EventOutcome::noStep;
    struct Row
    {
        int lesson, step;
        bool merged;
        int event, arg;
        bool freePair, lastSlot;
        int newStep, freeTaps;
        bool retry, resetHint, star, cutFever, stamp, strip, setsMerged;
    };
    // Rows differing in one input show what it selects. In lesson 1 step 1, event 4 goes to step 0
    // when unmerged but to step 2 when merged. In lesson 1 step 0, event 1 with arg 1 goes to step
    // 3 with a free pair and only sets retry without one. In lesson 3 step 1, event 1 with arg 3
    // goes to step 2, or to step 3 with one free tap when lastSlot holds.
    const Row rows[] = {
        // lesson 0
        { 0, -1, false, 0, 0, true, false, 0, -1, false, false, false, false, false, false, false },
        { 0, 0, false, 2, 0, true, false, 1, -1, false, false, false, false, false, true, false },
        { 0, 1, false, 1, 1, true, false, 2, -1, false, false, false, false, false, false, false },
        { 0, 2, false, 1, 2, true, false, no, -1, false, false, false, false, false, false, false },
        { 0, 0, false, 3, 0, true, false, no, -1, false, false, false, false, false, false, false },
        // lesson 1
        { 1, 0, false, 3, 0, true, false, 1, -1, false, false, false, false, false, false, false },
        { 1, 1, false, 4, 0, true, false, 0, -1, false, false, false, false, false, false, false },
        { 1, 1, true, 4, 0, true, false, 2, -1, false, false, false, false, false, false, false },
        { 1, 0, false, 4, 0, true, false, no, -1, false, false, false, false, false, false, false },
        { 1, 1, false, 5, 0, true, false, 2, -1, false, true, false, false, false, false, true },
        { 1, 0, false, 1, 1, true, false, 3, -1, false, false, false, false, false, false, false },
        { 1, 0, false, 1, 1, false, false, no, -1, true, false, false, false, false, false, false },
        { 1, 2, true, 1, 1, false, false, no, -1, false, false, false, false, false, false, false },
        // lesson 2
        { 2, 0, false, 7, 0, true, false, 1, 1, false, true, false, false, false, false, false },
        { 2, 1, false, 8, 0, true, false, 2, 0, false, false, false, false, false, false, false },
        { 2, 0, false, 2, 0, true, false, no, -1, false, false, false, false, false, false, false },
        // lesson 3
        { 3, 0, false, 1, 1, true, false, no, -1, false, false, false, false, false, false, false },
        { 3, 0, false, 1, 2, true, false, 1, -1, false, false, false, false, false, false, false },
        { 3, 1, false, 1, 2, true, false, no, -1, false, false, false, false, false, false, false },
        { 3, 1, false, 1, 3, true, false, 2, -1, false, true, false, false, false, false, false },
        { 3, 1, false, 1, 3, true, true, 3, 1, false, true, false, false, false, false, false },
        { 3, 0, false, 1, 1, true, true, 3, 1, false, false, false, false, false, false, false },
        { 3, 3, false, 1, 5, true, true, no, -1, false, false, false, false, false, false, false },
        { 3, 3, false, 13, 0, true, true, 5, -1, false, false, false, false, true, false, false },
        { 3, 4, false, 13, 0, true, true, 5, -1, false, false, false, false, true, false, false },
        { 3, 2, false, 13, 0, true, true, no, -1, false, false, false, false, false, false, false },
        { 3, 5, false, 14, 0, true, true, 6, 0, false, false, false, false, false, false, false },
        { 3, 4, false, 14, 0, true, true, no, -1, false, false, false, false, false, false, false },
        // lesson 4
        { 4, -1, false, 0, 0, true, false, 0, 1, false, false, true, false, false, false, false },
        { 4, 0, false, 8, 0, true, false, 1, -1, false, false, false, false, false, false, false },
        { 4, 1, false, 8, 0, true, false, no, -1, false, false, false, false, false, false, false },
        { 4, 1, false, 6, 3, true, false, no, -1, false, false, false, false, false, false, false },
        { 4, 1, false, 6, 4, true, false, 2, -1, false, true, false, true, false, false, false },
        { 4, 2, false, 6, 5, true, false, no, -1, false, false, false, false, false, false, false },
        { 4, 2, false, 10, 0, true, false, 3, -1, false, true, false, false, false, false, false },
        { 4, 3, false, 10, 0, true, false, no, -1, false, false, false, false, false, false, false },
        { 4, 2, false, 11, 0, true, false, no, -1, false, false, false, false, false, false, false },
        { 4, 4, false, 11, 0, true, false, 6, -1, false, false, false, false, false, false, false },
        { 4, 6, false, 11, 0, true, false, no, -1, false, false, false, false, false, false, false },
        { 4, 6, false, 12, 0, true, false, no, -1, false, false, false, false, false, false, false },
        { 4, 6, false, 12, 3, true, false, 7, 0, false, true, false, false, false, false, false },
        { 4, 7, false, 12, 3, true, false, no, -1, false, false, false, false, false, false, false },
    };
    for (const auto& r : rows)
    {
        // The two board facts are passed as a braced list, so their order must match the
        // declaration of the facts type: freePair first, then lastSlot.
        const auto o = reactToEvent (r.lesson, r.step, r.merged, r.event, r.arg, { r.freePair, r.lastSlot });
        const auto where = "lesson " + std::to_string (r.lesson) + " step " + std::to_string (r.step) + " event "
                           + std::to_string (r.event) + " arg " + std::to_string (r.arg);
        // The argument matters too. In lesson 4 step 1, event 6 with arg 3 gives no new step,
        // while arg 4 reaches step 2 with resetHint and cutFever. In step 6, event 12 needs arg 3
        // to reach step 7 with zero free taps.
        EXPECT_EQ (o.step, r.newStep) << where;
        EXPECT_EQ (o.freeTaps, r.freeTaps) << where;
        EXPECT_EQ (o.retry, r.retry) << where;
        EXPECT_EQ (o.resetHint, r.resetHint) << where;
        EXPECT_EQ (o.spawnStar, r.star) << where;
        EXPECT_EQ (o.cutFever, r.cutFever) << where;
        EXPECT_EQ (o.stampPause, r.stamp) << where;
        EXPECT_EQ (o.orderStripShown, r.strip) << where;
        // Only the row for lesson 1 step 1 event 5 expects merged to be set, together with
        // resetHint and a move to step 2.
        EXPECT_EQ (o.merged, r.setsMerged) << where;
    }
}

TEST (LessonEvents, ChainGoal)
{
    struct Row { int chain; float since; int open; bool reachable; };
    const Row rows[] = {
        { 0, 99.0f, 7, true },
        { 0, 99.0f, 5, false },
        { 2, 1.0f, 4, true },
        { 2, 5.0f, 4, true },
        { 2, 5.01f, 4, false },   // the chain has lapsed
        { 1, 0.0f, 4, false },
        { 3, 0.5f, 2, false },
    };
    // A chain of 0 passes with 7 open but not with 5. A chain of 2 with 4 open passes up to a
    // since value of 5.0 inclusive and fails at 5.01. Chain 1 with 4 open and chain 3 with 2 open
    // both fail.
    for (const auto& r : rows)
        EXPECT_EQ (chainGoalReachable (r.chain, r.since, r.open), r.reachable) << r.chain << " " << r.since << " " << r.open;
}

TEST (LessonCaptionLayout, BlockCoverAndBlockedPoints)
{
    // The first argument picks the origin: y 40, 376 and 140 at x 52 for 1, 2 and 3, and (126,
    // 196) for 0. The third argument becomes the width unchanged, and the second sets the height:
    // 90 for 2 and 50 for 0 or 1.
    EXPECT_EQ (captionBlockRect (1, 2, 100), juce::Rectangle<int> (52, 40, 100, 90));
    EXPECT_EQ (captionBlockRect (2, 2, 100), juce::Rectangle<int> (52, 376, 100, 90));
    EXPECT_EQ (captionBlockRect (3, 0, 100), juce::Rectangle<int> (52, 140, 100, 50));
    EXPECT_EQ (captionBlockRect (0, 1, 101), juce::Rectangle<int> (36 + 90, 196, 101, 50));

    // Cover: the chain flash covers a caption that reaches into y 148..166 during plain play.
    CoverFacts f;
    f.lineCount = 2;
    f.position = 3;
    f.inPlay = true;
    f.chainFlash = true;
    // Two lines at position 3 give a block over y 140..230, the same span captionBlockRect gives,
    // which overlaps the flash band 148..166.
    EXPECT_TRUE (captionCovered (f));
    f.position = 2;
    EXPECT_FALSE (captionCovered (f));
    f.position = 1;          // 40..130: ends above 148
    EXPECT_FALSE (captionCovered (f));
    f.position = 3;
    f.fever = true;
    // Fever clears the cover even though the chain flash is still set.
    EXPECT_FALSE (captionCovered (f));
    f.fever = false;
    f.inPlay = false;
    // Outside play the chain flash alone does not cover the caption.
    EXPECT_FALSE (captionCovered (f));
    f.maxMagnetCutIn = true;
    EXPECT_FALSE (captionCovered (f));
    f.inPlay = true;
    // Back in play, with chainFlash and maxMagnetCutIn both set, the caption is covered again.
    EXPECT_TRUE (captionCovered (f));
    f.lineCount = 0;
    // With no lines there is no block left to cover.
    EXPECT_FALSE (captionCovered (f));

    // A banner at y 0 counts as 168; one well below the block does not cover it.
    CoverFacts b;
    b.lineCount = 1;
    b.position = 3;   // 140..190
    b.bannerYs = { 0.0f };
    EXPECT_TRUE (captionCovered (b));
    b.bannerYs = { 191.0f };
    // The banner thresholds bracket the block's 140..190 span: 126 covers and 125 does not, and
    // 191, one past the bottom, does not.
    EXPECT_FALSE (captionCovered (b));
    b.bannerYs = { 126.0f };
    EXPECT_TRUE (captionCovered (b));
    b.bannerYs = { 125.0f };
    EXPECT_FALSE (captionCovered (b));

    // Each row tests one point against the wall band, the guide point and the caption block, with
    // the block width fixed at 100. For band 7..8, y 360 is the inclusive top edge, 359.5 is free
    // and 424 is inside. For band 0..2, y 136 is inside and 232.5 is free.
    struct Row { int wallFirst, wallLast; bool shown, hidden; int position, lines; float x, y; bool blocked; };
    const Row rows[] = {
        { 7, 8, false, false, 2, 0, 160, 360, true },    // the wall band's top edge
        { 7, 8, false, false, 2, 0, 160, 424, true },
        { 7, 8, false, false, 2, 0, 160, 359.5f, false },
        { 0, 2, false, false, 3, 0, 160, 136, true },
        { 0, 2, false, false, 3, 0, 160, 232.5f, false },
        { 7, 8, true, false, 1, 0, 20, 60, true },       // the guide at (16, 50)
        { 7, 8, false, false, 1, 0, 20, 60, false },
        { 7, 8, true, false, 1, 2, 100, 80, true },      // the caption block
        { 7, 8, true, true, 1, 2, 100, 80, false },      // hidden by a banner
        { 7, 8, true, false, 1, 2, 152, 80, false },     // right of a 100 px block
        { 0, 2, true, false, 3, 1, 60, 250, false },     // below the king lesson's walls and block
        { 7, 8, true, false, 3, 1, 60, 150, true },
        { 7, 8, true, false, 3, 1, 60, 190, false },     // 140 + 50 ends the block
    };
    for (const auto& r : rows)
    {
        BlockFacts bf;
        bf.wallRowFirst = r.wallFirst;
        bf.wallRowLast = r.wallLast;
        bf.captionShown = r.shown;
        bf.captionHidden = r.hidden;
        bf.position = r.position;
        bf.lineCount = r.lines;
        bf.blockWidth = 100;
        // The guide sits at (16, 50), (16, 426) or (16, 150) for position 1, 2 or any other. Near
        // it, (20, 60) is blocked only while captionShown is true.
        bf.guide = r.position == 1 ? juce::Point<int> (16, 50) : r.position == 2 ? juce::Point<int> (16, 426) : juce::Point<int> (16, 150);
        // The wall band blocks whether or not a caption is shown. The caption block stops blocking
        // when captionHidden is set, and its right and bottom edges are exclusive.
        EXPECT_EQ (blockedPoint (bf, r.x, r.y), r.blocked) << r.x << "," << r.y << " pos " << r.position;
    }
}
