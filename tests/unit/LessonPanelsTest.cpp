/*
 * Checks the pure lessonpanel helpers that give the lesson and result screens their geometry,
 * timing and colours. Most tests run tables of inputs against expected outputs. No console is
 * built: each helper is called with explicit clocks and rectangles, so the tests pin exact pixel
 * values and time thresholds.
 */
#include "game/graphics/LessonPanels.h"

#include <gtest/gtest.h>

using namespace vorna::lessonpanel;

TEST (LessonPanels, MarkersHopEveryThirdOfASecond)
{
    struct Row { float x, y, clock; int mx, my, bob; };
    // The marker sits 12 px above y, with y rounded up to even and clamped at 4. bob follows the
    // parity of floor(clock × 3): 0.34 × 3 = 1.02 floors to an odd 1, which gives bob 0.
    const Row rows[] = {
        { 101.0f, 200.0f, 0.0f, 102, 188, 1 },
        { 100.9f, 200.0f, 0.34f, 100, 188, 0 },   // floor(1.02) is odd
        { 50.0f, 10.0f, 0.7f, 50, 4, 1 },         // never above y 4
        { 50.0f, 17.0f, 0.7f, 50, 6, 1 },         // 5 rounds up to 6
    };
    for (const auto& r : rows)
    {
        const auto m = markerAbove (r.x, r.y, r.clock);
        EXPECT_EQ (m.x, r.mx) << r.x;
        EXPECT_EQ (m.y, r.my) << r.y;
        EXPECT_EQ (m.bob, r.bob) << r.clock;
    }
}

TEST (LessonPanels, HintGeometry)
{
    // At clock 0 the queue head is 32 px: the outline is 36 px around (6, 12) for cursor 0.
    EXPECT_EQ (queueHeadOutline (0.0f, 0), juce::Rectangle<int> (4, 10, 36, 36));

    struct Row { int members, size; };
    // The rows sample the steps of the size curve, including the jump between 16 and 17 members.
    const Row rows[] = { { 2, 32 }, { 3, 48 }, { 4, 48 }, { 8, 64 }, { 16, 80 }, { 17, 97 }, { 90, 150 } };
    for (const auto& r : rows)
        EXPECT_EQ (groupMarkerSize (r.members), r.size) << r.members;

    EXPECT_EQ (kingOutline ({ 101, 51, 33, 40 }), juce::Rectangle<int> (98, 48, 42, 48));
}

TEST (LessonPanels, GuideHopsBlinksAndBounces)
{
    // Halfway through the hop it is midway and 24 px up; unchanged positions stand still.
    const auto mid = guideMove ({ 16, 426 }, { 16, 150 }, 0.2f, true);
    EXPECT_FLOAT_EQ (mid.x, 16.0f);
    EXPECT_FLOAT_EQ (mid.y, 288.0f - 24.0f);
    EXPECT_EQ (guideMove ({ 16, 426 }, { 16, 150 }, 0.4f, true), juce::Point<float> (16.0f, 150.0f));
    EXPECT_EQ (guideMove ({ 16, 426 }, { 16, 150 }, 0.1f, false), juce::Point<float> (16.0f, 150.0f));

    // guideBounce is 1 at 0.12 s and 0 both at the start and long after.
    EXPECT_FLOAT_EQ (guideBounce (0.12f), 1.0f);
    EXPECT_FLOAT_EQ (guideBounce (0.0f), 0.0f);
    EXPECT_FLOAT_EQ (guideBounce (9.0f), 0.0f);

    // The first 0.3 s blink at 30 Hz.
    EXPECT_TRUE (guideVisible (0.01f));
    // 0.04 s falls in an off half of the 30 Hz blink. From 0.3 s on the guide stays visible.
    EXPECT_FALSE (guideVisible (0.04f));
    EXPECT_TRUE (guideVisible (0.07f));
    EXPECT_TRUE (guideVisible (0.31f));
}

TEST (LessonPanels, BubbleWaitsForTheGuide)
{
    // First shown: the bubble opens 0.3 s after the caption appeared.
    EXPECT_LT (bubbleAge (0.29f, 9.0f, 9.0f, false), 0.0f);
    EXPECT_NEAR (bubbleAge (0.35f, 9.0f, 9.0f, false), 0.05f, 1e-5f);
    // After a move it waits 0.4 s more for the hop.
    EXPECT_LT (bubbleAge (5.0f, 0.0f + 0.3f, 0.3f, true), 0.0f);
    EXPECT_NEAR (bubbleAge (5.0f, 0.5f, 0.45f, true), 0.05f, 1e-5f);
    // New lines type in again.
    EXPECT_NEAR (bubbleAge (5.0f, 0.02f, 9.0f, false), 0.02f, 1e-6f);

    const juce::Rectangle<int> b (52, 40, 100, 90);
    // The opening starts as a wider, flatter box centred on the bubble: 132x74 around the 100x90
    // box, then 116x82 at 0.04 s, and the full bubble by 0.07 s.
    EXPECT_EQ (bubbleOpening (b, 0.0f), juce::Rectangle<int> (36, 48, 132, 74));
    EXPECT_EQ (bubbleOpening (b, 0.04f), juce::Rectangle<int> (44, 44, 116, 82));
    EXPECT_EQ (bubbleOpening (b, 0.07f), b);
    // The text waits until the opening is complete at 0.07 s.
    EXPECT_FALSE (bubbleTextShown (0.06f));
    EXPECT_TRUE (bubbleTextShown (0.07f));
}

TEST (LessonPanels, TimeAttackCountUpAndParade)
{
    EXPECT_EQ (countUpCentiseconds (40.0f, 0.0f), 0);
    EXPECT_EQ (countUpCentiseconds (40.0f, 0.45f), 3500);   // 4000 x (1 - 0.5^3)
    EXPECT_EQ (countUpCentiseconds (40.0f, 0.9f), 4000);
    // 12.345 s ends at 1235 centiseconds, so the final value is rounded; truncation would give
    // 1234.
    EXPECT_EQ (countUpCentiseconds (12.345f, 2.0f), 1235);

    // The colour turns orange only in a blinking window near 0.9 s. At 0.99 s it is dark again
    // because floor(1.125) is odd.
    EXPECT_EQ (runTimeColour (0.5f), 0xFF111111u);
    EXPECT_EQ (runTimeColour (0.91f), 0xFFE07818u);
    EXPECT_EQ (runTimeColour (0.99f), 0xFF111111u);   // floor(1.125) odd
    EXPECT_EQ (runTimeColour (1.4f), 0xFF111111u);

    EXPECT_EQ (paradeHop (3, 1.0f, false, 5.0f), 0);   // a timed-out run stands still
    EXPECT_EQ (paradeHop (3, 1.0f, true, 0.5f), 0);
    // For a cleared run, each hop is an even number of pixels from 0 to 8.
    for (int i = 0; i < 8; ++i)
    {
        const int hop = paradeHop (i, 0.37f, true, 1.0f);
        EXPECT_GE (hop, 0);
        EXPECT_LE (hop, 8);
        EXPECT_EQ (hop % 2, 0);
    }
}

TEST (LessonPanels, PracticeTitlesFitIn240Pixels)
{
    const auto width = [] (const juce::String& s) { return 12 * s.length() - 2; };   // 6 px glyphs at scale 2
    const auto exact = juce::String::repeatedString ("a", 20);                       // 238 px
    EXPECT_EQ (fitPracticeTitle (exact, width), exact);
    // edge reports 240 px for 20 characters and 241 px for 21, so 240 is the widest width kept and
    // 21 b's are cut to 20.
    const auto edge = [] (const juce::String& s) { return s.length() == 20 ? 240 : s.length() == 21 ? 241 : 12 * s.length(); };
    EXPECT_EQ (fitPracticeTitle (juce::String::repeatedString ("b", 20), edge).length(), 20);
    EXPECT_EQ (fitPracticeTitle (juce::String::repeatedString ("b", 21), edge).length(), 20);
    // A single character is returned even when it is too wide.
    EXPECT_EQ (fitPracticeTitle ("x", [] (const juce::String&) { return 999; }), "x");
}

TEST (LessonPanels, CodeTypewriter)
{
    EXPECT_EQ (typewriterCounts (0.0f, 9, 11), std::make_pair (0, 0));
    // The first string types in fully before the second starts. All 9 characters are shown by 0.66
    // s, the second string begins by 0.7 s, and the counts stop at 9 and 11.
    EXPECT_EQ (typewriterCounts (0.66f, 9, 11), std::make_pair (9, 0));
    EXPECT_EQ (typewriterCounts (0.71f, 9, 11), std::make_pair (9, 1));
    EXPECT_EQ (typewriterCounts (0.7f, 9, 11), std::make_pair (9, 1));
    EXPECT_EQ (typewriterCounts (30.0f, 9, 11), std::make_pair (9, 11));
}
