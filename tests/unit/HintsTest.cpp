/*
 * Tests the editor hints: buildHintTargets turns a HintLayout into an ordered target list,
 * hintTargetAt picks the first target holding a point, and hintText looks up wording per language.
 * HintState tracks hover, a dwell delay and a warm state that lets later bubbles appear at once.
 * It is driven through pointerMoved, timerTick and pointerLeftEditor, each returning whether
 * anything visible changed, with time from a manual clock.
 */
#include "editor/Hints.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace vorna;

namespace
{
// Reduces targets to their ids so a whole order can be checked in one comparison.
std::vector<int> idsOf (const std::vector<HintTarget>& targets)
{
    std::vector<int> ids;
    for (const auto& t : targets)
        ids.push_back (t.id);
    return ids;
}

// Baseline for the two-section cases: fold switches in slots 0 and 3, the bottom bar fully
// revealed, the lamp visible and language 1. Cases then edit only the reveal and the lamp.
HintLayout twoSectionLayout()
{
    HintLayout layout;
    layout.sectionCount = 2;
    layout.foldSwitchRects[0] = { 10, 226, 20, 14 };
    layout.foldSwitchRects[3] = { 70, 226, 20, 14 };
    layout.bottomBarReveal = 1.0f;
    layout.bottomBarFoldOffset = 6;
    layout.fizzoLampVisible = true;
    layout.fizzoLampBounds = { 100, 50, 31, 20 };
    layout.language = 1;
    return layout;
}
} // namespace

TEST (HintTargets, OneSectionLeavesOnlyTheLampCentredSquare)
{
    HintLayout layout;
    layout.sectionCount = 1;
    layout.foldSwitchRects[3] = { 70, 226, 20, 14 };
    layout.fizzoLampVisible = true;
    layout.fizzoLampBounds = { 100, 50, 31, 20 };
    layout.language = 0;

    const auto targets = buildHintTargets (layout);
    ASSERT_EQ (targets.size(), 1u);
    EXPECT_EQ (targets[0].id, 14);
    // The expected square is 14 x 14 around the lamp centre with integer halves: 100 + 31 / 2 =
    // 115 and 50 + 20 / 2 = 60, less 7 each, giving 108 and 53.
    EXPECT_EQ (targets[0].area, juce::Rectangle<int> (108, 53, 14, 14));
    EXPECT_EQ (targets[0].text, juce::String::fromUTF8 ("AUTO FIZZO! — 音を聴いて自動で決める(実験)"));
}

TEST (HintTargets, OrderAndConditionsWithTwoSections)
{
    struct Case { float reveal; bool lamp; std::vector<int> ids; };
    // Reveal 0.5 drops id 7 while 0.51 keeps it, so the sheet button needs strictly more than
    // half; hiding the lamp removes id 14.
    const Case cases[] = {
        { 1.0f, true, { 0, 3, 7, 8, 14 } },
        { 0.5f, true, { 0, 3, 8, 14 } },     // the sheet button shows only above half reveal
        { 0.51f, false, { 0, 3, 7, 8 } },
    };
    for (const auto& c : cases)
    {
        auto layout = twoSectionLayout();
        layout.bottomBarReveal = c.reveal;
        layout.fizzoLampVisible = c.lamp;
        const auto targets = buildHintTargets (layout);
        EXPECT_EQ (idsOf (targets), c.ids) << "reveal " << c.reveal;
    }

    const auto targets = buildHintTargets (twoSectionLayout());
    EXPECT_EQ (targets[1].text, "VORNA");
    EXPECT_EQ (targets[2].area, juce::Rectangle<int> (886, 220, 24, 14));
    EXPECT_EQ (targets[3].area, juce::Rectangle<int> (946, 220, 24, 14));
    EXPECT_EQ (targets[3].text, "Change skin");
}

TEST (HintTargets, FirstContainingTargetWins)
{
    // The squares overlap on 10..19, so 15,15 lies in both and the earlier entry wins; a point in
    // neither yields id -1.
    std::vector<HintTarget> targets { { 1, { 0, 0, 20, 20 }, "a" }, { 2, { 10, 10, 20, 20 }, "b" } };
    EXPECT_EQ (hintTargetAt (targets, { 15, 15 }).id, 1);
    EXPECT_EQ (hintTargetAt (targets, { 25, 25 }).id, 2);
    EXPECT_EQ (hintTargetAt (targets, { 40, 40 }).id, -1);
}

TEST (HintTexts, EveryLanguageAndFallback)
{
    EXPECT_EQ (hintText (2, HintEntry::credits), juce::String::fromUTF8 ("스킨 바꾸기"));
    EXPECT_EQ (hintText (3, HintEntry::credits), juce::String::fromUTF8 ("更换皮肤"));
    EXPECT_EQ (hintText (4, HintEntry::autoFizzo), juce::String::fromUTF8 ("AUTO FIZZO! — Escucha y se ajusta solo (experimental)"));
    for (int lang = 0; lang < 5; ++lang)
        EXPECT_EQ (hintText (lang, HintEntry::shortcutSheet), "HOW TO VORNA");
    // A language out of range falls back to the language 1 wording, the same "Change skin" the
    // two-section layout shows.
    EXPECT_EQ (hintText (9, HintEntry::credits), "Change skin");
    EXPECT_EQ (juce::String::fromUTF8 (rackUnitNames[1]), juce::String::fromUTF8 ("(未使用)"));
}

//==============================================================================
class HintTiming : public ::testing::Test
{
protected:
    // Starts at 10000 ms; HintState takes its times from this clock, as the hintLeaveAt check
    // against clock.now() shows.
    test::ManualClock clock { 10000.0 };
    HintState hints;
    std::vector<HintTarget> targets { { 7, { 0, 0, 20, 20 }, "first" }, { 8, { 100, 0, 20, 20 }, "second" } };
    const juce::Point<int> onFirst { 5, 5 }, onSecond { 105, 5 }, offTargets { 60, 60 };
};

TEST_F (HintTiming, BubbleAppearsOnlyAfterMoreThanTheDwell)
{
    EXPECT_TRUE (hints.pointerMoved (targets, onFirst));
    EXPECT_FALSE (hints.bubbleDue());
    EXPECT_EQ (hints.hintText, "first");

    // 299 ms after entering the target is not enough; the bubble is due at 300 ms.
    clock.advance (299);
    EXPECT_FALSE (hints.timerTick());
    EXPECT_FALSE (hints.bubbleDue());

    clock.advance (1);
    EXPECT_TRUE (hints.timerTick());
    EXPECT_EQ (hints.hintShownId, 7);
    EXPECT_TRUE (hints.hintWarm);
    EXPECT_EQ (hints.hintRect, targets[0].area);

    // Moving within the same target changes nothing.
    EXPECT_FALSE (hints.pointerMoved (targets, { 6, 6 }));
}

TEST_F (HintTiming, WarmBubblesShowAtOnceUntilMoreThan800msOffTargets)
{
    hints.pointerMoved (targets, onFirst);
    clock.advance (400);
    hints.timerTick();
    ASSERT_TRUE (hints.bubbleDue());

    EXPECT_TRUE (hints.pointerMoved (targets, offTargets));
    EXPECT_FALSE (hints.bubbleDue());
    EXPECT_TRUE (hints.hintWarm);

    // Exactly 800 ms off the targets keeps warm; 801 ms below clears it, and the next hover waits
    // for the dwell again.
    clock.advance (800);
    hints.timerTick();
    EXPECT_TRUE (hints.hintWarm);
    hints.pointerMoved (targets, onSecond);
    EXPECT_EQ (hints.hintShownId, 8) << "a warm move shows the bubble without the dwell";
    EXPECT_EQ (hints.hintText, "second");

    hints.pointerMoved (targets, offTargets);
    clock.advance (801);
    hints.timerTick();
    EXPECT_FALSE (hints.hintWarm);
    hints.pointerMoved (targets, onFirst);
    EXPECT_FALSE (hints.bubbleDue());
}

TEST_F (HintTiming, WarmIsNotLostWhileHoveringATarget)
{
    hints.pointerMoved (targets, onFirst);
    clock.advance (300);
    hints.timerTick();
    clock.advance (5000);
    hints.timerTick();
    EXPECT_TRUE (hints.hintWarm);
}

TEST_F (HintTiming, LeavingTheEditorHidesAndKeepsWarm)
{
    EXPECT_FALSE (hints.pointerLeftEditor()) << "nothing hovered, nothing to repaint";

    hints.pointerMoved (targets, onFirst);
    EXPECT_TRUE (hints.pointerLeftEditor());
    EXPECT_FALSE (hints.hintWarm) << "no bubble was shown yet";
    EXPECT_EQ (hints.hintHoverId, -1);

    hints.pointerMoved (targets, onFirst);
    clock.advance (300);
    hints.timerTick();
    EXPECT_TRUE (hints.pointerLeftEditor());
    EXPECT_FALSE (hints.bubbleDue());
    EXPECT_TRUE (hints.hintWarm);
    // Leaving after a bubble records the leave time as the clock value cast to uint32_t, and 100
    // ms later a new target shows at once.
    EXPECT_EQ (hints.hintLeaveAt, (uint32_t) clock.now());

    clock.advance (100);
    hints.pointerMoved (targets, onSecond);
    EXPECT_TRUE (hints.bubbleDue());
}

TEST_F (HintTiming, DwellSurvivesTheCounterWrapping)
{
    // Times are held as 32-bit milliseconds: starting 100 below the wrap, 250 ms later the counter
    // reads 149, and the elapsed span must still come out as 250; 51 more ms then passes the
    // dwell.
    clock.set (4294967295.0 - 100.0);
    hints.pointerMoved (targets, onFirst);
    clock.advance (250);
    EXPECT_FALSE (hints.timerTick());
    clock.advance (51);
    EXPECT_TRUE (hints.timerTick());
}
