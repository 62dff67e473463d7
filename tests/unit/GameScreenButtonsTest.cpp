/*
 * Checks the screenbuttons hit tests and the player-name sanitiser against tables of expected
 * results.
 */
#include "game/engine/ScreenButtons.h"

#include <gtest/gtest.h>

using namespace vorna;
namespace sb = vorna::screenbuttons;

TEST (ScreenButtonsTest, BoxesOnTheTruncatedPointer)
{
    struct Row { float x, y; bool back; };
    // The back box spans x 32..95 and y 408..471 after truncation: 95.9 and 471.9 still hit, 96,
    // 31.9 and 407.9 miss, and NaN never hits.
    const Row table[] = {
        { 32, 408, true }, { 95.9f, 471.9f, true }, { 96, 440, false }, { 31.9f, 440, false },
        { 60, 407.9f, false }, { 60, 472, false }, { std::numeric_limits<float>::quiet_NaN(), 440, false },
    };
    for (const auto& r : table)
        EXPECT_EQ (sb::inBackBox (r.x, r.y), r.back) << r.x << "," << r.y;

    EXPECT_TRUE (sb::inPracticeRow (36, 56, 0));
    EXPECT_TRUE (sb::inPracticeRow (283.5f, 105.5f, 0));
    // The same x misses at y 106 with a third argument of 0, while y 114 hits with 1.
    EXPECT_FALSE (sb::inPracticeRow (160, 106, 0));
    EXPECT_TRUE (sb::inPracticeRow (160, 114, 1));
    EXPECT_TRUE (sb::inTitleRow (71, 296, 300));
    EXPECT_FALSE (sb::inTitleRow (70, 296, 300));
    EXPECT_FALSE (sb::inTitleRow (160, 324, 300));
    EXPECT_TRUE (sb::inTitleMapRow (160, 300));
    EXPECT_FALSE (sb::inTitleMapRow (160, 290));
    EXPECT_TRUE (sb::inTitleStartRow (61, 255));
    EXPECT_FALSE (sb::inTitleStartRow (260, 270));
}

TEST (ScreenButtonsTest, PlayerNamesAreAsciiLettersOnly)
{
    struct Row { const char* in; const char* out; };
    // Output keeps ASCII letters only, upper-cased and cut to three; multi-byte letters are
    // dropped rather than folded.
    const Row table[] = {
        { "abc", "ABC" }, { "abcd", "ABC" }, { "a1b", "AB" }, { "", "" }, { "zz!z", "ZZZ" },
        { "\xc3\xa9" "ab", "AB" },          // é is no letter of the name
        { "\xc4\xb1" "x", "X" },            // dotless i is not upper-cased to I
    };
    for (const auto& r : table)
        EXPECT_EQ (sb::sanitizePlayerName (juce::String::fromUTF8 (r.in)), juce::String (r.out)) << r.in;
}

