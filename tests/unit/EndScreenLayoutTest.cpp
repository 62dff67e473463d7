/*
 * Checks the end screen's layout functions as plain numbers: text line positions after a clear or
 * a time-out, medal boxes that grow while their star is revealed, group flip timing, icons grouped
 * by size class, and the recommended button.
 */
#include "game/graphics/EndScreenLayout.h"

#include <gtest/gtest.h>

using namespace vorna;
namespace es = vorna::endscreen;

TEST (EndScreenLayout, LinesAfterAClearAndAfterATimeOut)
{
    const auto clear = es::lineLayout (false);
    EXPECT_EQ (clear.firstLine, 180);
    EXPECT_EQ (clear.spacing, 22);
    // In both layouts the bonus value sits one spacing under the bonus line: 224 + 22 = 246 and
    // 296 + 24 = 320.
    EXPECT_EQ (clear.bonusLine, 224);
    EXPECT_EQ (clear.bonusValue, 246);
    const auto out = es::lineLayout (true);
    EXPECT_EQ (out.firstLine, 232);
    EXPECT_EQ (out.spacing, 24);
    EXPECT_EQ (out.bonusLine, 296);
    EXPECT_EQ (out.bonusValue, 320);
}

TEST (EndScreenLayout, MedalsPopAsTheirStarIsRevealed)
{
    struct Case { int slot; bool earned; float clock; juce::Rectangle<int> box; };
    // An enlarged box stays centred on its small one: slot 0 centres at (92, 298) either way. Each
    // slot sits 68 to the right of the last, with centres at 92, 160 and 228.
    const Case cases[] = { { 0, true, 0.29f, { 64, 270, 56, 56 } },  { 0, true, 0.3f, { 50, 256, 84, 84 } },
                           { 0, true, 0.43f, { 64, 270, 56, 56 } },  { 1, true, 0.6f, { 118, 256, 84, 84 } },
                           { 2, false, 0.85f, { 200, 270, 56, 56 } } };
    for (const auto& c : cases)
        EXPECT_EQ (es::medalBox (c.slot, c.earned, c.clock), c.box) << c.slot << " at " << c.clock;
}

TEST (EndScreenLayout, GroupFlipHopsAndSpeedsUpLate)
{
    auto f = es::groupFlip (0.25f, 0.5f, 1.0f);
    EXPECT_FLOAT_EQ (f.progress, 0.5f);
    EXPECT_NEAR (f.hop, 96.0f, 1e-3f);
    EXPECT_EQ (f.frame, 2);
    f = es::groupFlip (0.25f, 0.5f, 3.5f);   // past 3 s: at most 0.08 s per flip
    EXPECT_FLOAT_EQ (f.progress, 1.0f);
    EXPECT_EQ (f.frame, 4);
    // A negative first argument clamps progress to 0 and the frame to 0.
    f = es::groupFlip (-0.1f, 0.5f, 1.0f);
    EXPECT_FLOAT_EQ (f.progress, 0.0f);
    EXPECT_EQ (f.frame, 0);
}

TEST (EndScreenLayout, GroupIconsBySizeClass)
{
    const auto icons = es::groupIcons ({ 3, 12, 40 });
    ASSERT_EQ (icons.size(), 3u);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (icons[(size_t) i].sizeClass, i);
        EXPECT_EQ (icons[(size_t) i].label, "X1");
    }
    // Three labels of 2 characters: 3 x 58 = 174 wide, centred with an even start.
    EXPECT_EQ (icons[0].x, 72);
    EXPECT_EQ (icons[1].x, 130);
    EXPECT_EQ (icons[2].x, 188);

    // Thirteen counts fall into three size-class icons, each labelled X followed by how many
    // counts it holds.
    const auto some = es::groupIcons ({ 2, 2, 7, 8, 31, 32, 100, 5, 5, 5, 5, 5, 5 });
    ASSERT_EQ (some.size(), 3u);
    EXPECT_EQ (some[0].label, "X9");
    EXPECT_EQ (some[1].label, "X2");
    EXPECT_EQ (some[2].label, "X2");
    EXPECT_TRUE (es::groupIcons ({}).empty());
    const auto tens = es::groupIcons ({ 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 });
    ASSERT_EQ (tens.size(), 1u);
    EXPECT_EQ (tens[0].label, "X10");
    EXPECT_EQ (tens[0].x % 2, 0);
}

TEST (EndScreenLayout, RecommendedButton)
{
    EXPECT_EQ (es::recommendedButton (true, true), 1);
    EXPECT_EQ (es::recommendedButton (false, true), 3);
    EXPECT_EQ (es::recommendedButton (false, false), 2);
}
