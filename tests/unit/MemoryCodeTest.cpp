/*
 * Checks the five-digit memory code from both ends: every stage from 1 to 256 with every score
 * class from 0 to 15 must encode to digits 0..7 and decode back, and wrong check fields or
 * off-keypad digits must be refused. Further tests cover the share of all 32768 codes that decode,
 * that scramble reverses, the score class thresholds, the check arithmetic, and which stage and
 * score a results-screen code restores. The two helpers convert between a digit array and its
 * 15-bit number, so tests can walk every code or forge one.
 */
#include "game/records/MemoryCode.h"

#include <gtest/gtest.h>
#include <set>

using namespace vorna;
namespace mc = vorna::memorycode;

namespace
{
// Reads the five digits as one base-8 number with the first digit highest: {0,0,0,1,2} gives 1*8 +
// 2 = 10, so distinct digit arrays give distinct values in 0..32767.
int codeNumber (const mc::Digits& d)
{
    int n = 0;
    for (int x : d)
        n = n * 8 + x;
    return n;
}

// Inverse of codeNumber: digit i takes bits 12-3i up to 14-3i, so 10 gives {0,0,0,1,2}, and bits
// above the fifteenth are dropped.
mc::Digits digitsOf (int code)
{
    mc::Digits d {};
    for (int i = 0; i < 5; ++i)
        d[(size_t) i] = (code >> (3 * (4 - i))) & 7;
    return d;
}
} // namespace

TEST (MemoryCode, EveryStageAndClassRoundTrips)
{
    std::set<int> seen;
    for (int stage = 1; stage <= 256; ++stage)
    {
        for (int k = 0; k < 16; ++k)
        {
            // scoreThresholds[k] is the lowest score in class k, so it must decode to exactly that
            // class and that score.
            const auto digits = mc::encode (stage, mc::scoreThresholds[(size_t) k]);
            for (int d : digits)
                ASSERT_TRUE (d >= 0 && d <= 7);

            const auto back = mc::decode (digits);
            ASSERT_TRUE (back.has_value()) << "stage " << stage << " class " << k;
            EXPECT_EQ (back->stage, stage);
            EXPECT_EQ (back->scoreClass, k);
            EXPECT_EQ (back->score, mc::scoreThresholds[(size_t) k]);
            seen.insert (codeNumber (digits));
        }
    }
    // 256 stages by 16 classes makes 4096 pairs, so a set of 4096 numbers means no two pairs share
    // digits.
    EXPECT_EQ (seen.size(), 256u * 16u) << "two stages share a code";
}

TEST (MemoryCode, WrongCheckFieldIsRefusedEvenWithPlausibleStageBits)
{
    for (int stage = 1; stage <= 256; stage += 17)
    {
        for (int k : { 0, 5, 15 })
        {
            // The check lives in bits 12-14 of the packed word, above the 12 bits for stage and
            // class; each of the seven other check values is forged in and must be refused.
            const int good = mc::packWord (stage, k);
            for (int wrong = 0; wrong < 8; ++wrong)
            {
                if (wrong == (good >> 12))
                    continue;
                const int forged = (good & 0xFFF) | (wrong << 12);
                EXPECT_FALSE (mc::decode (digitsOf (mc::scramble (forged))).has_value())
                    << "stage " << stage << " class " << k << " check " << wrong;
            }
        }
    }
}

TEST (MemoryCode, AboutOneTypedCodeInEightIsAccepted)
{
    int accepted = 0;
    for (int code = 0; code < 32768; ++code)
        if (mc::decode (digitsOf (code)).has_value())
            ++accepted;
    // 4096 accepted out of 32768 is one in eight, the share a three-bit check leaves, and equals
    // the 256 x 16 real codes.
    EXPECT_EQ (accepted, 4096);
}

TEST (MemoryCode, DigitsOutsideTheKeypadAreRefused)
{
    auto digits = mc::encode (12, 5000);
    ASSERT_TRUE (mc::decode (digits).has_value());
    for (int bad : { -1, 8, 9 })
    {
        auto d = digits;
        d[2] = bad;
        EXPECT_FALSE (mc::decode (d).has_value()) << bad;
    }
}

TEST (MemoryCode, ScrambleIsOurOwnAndReversible)
{
    for (int w = 0; w < 32768; ++w)
        ASSERT_EQ (mc::unscramble (mc::scramble (w)), w);
    // Neighbouring stages must not show neighbouring codes.
    EXPECT_NE (mc::scramble (0), 0);
    // Stage 1 and stage 2 at score 0 must lie more than 7 apart when the digits are read as octal
    // numbers.
    EXPECT_GT (std::abs (codeNumber (mc::encode (2, 0)) - codeNumber (mc::encode (1, 0))), 7);
}

TEST (MemoryCode, ScoreClasses)
{
    struct Case { double score; int k; };
    const Case cases[] = { { -5, 0 }, { 0, 0 }, { 1999, 0 }, { 2000, 1 }, { 4999, 1 }, { 7999, 2 },
                           { 149999, 6 }, { 150000, 7 }, { 49999999, 14 }, { 50000000, 15 },
                           { 2.0e9, 15 } };
    for (const auto& c : cases)
        EXPECT_EQ (mc::scoreClass (c.score), c.k) << c.score;
}

TEST (MemoryCode, CheckIsTheSumOfTheFourOctalFields)
{
    EXPECT_EQ (mc::checkOf (0), 0);
    // 07777 has four fields of 7, so 28 mod 8 gives 4.
    EXPECT_EQ (mc::checkOf (07777), (7 * 4) % 8);
    EXPECT_EQ (mc::checkOf (01234), (1 + 2 + 3 + 4) % 8);
    // The low 12 bits hold the stage minus one plus 256 per class, so stage 37 in class 1 packs 36
    // + 256 = 292, and the check is taken over that value.
    EXPECT_EQ (mc::packWord (37, 1) >> 12, mc::checkOf (36 + 256));
}

TEST (MemoryCode, ResultsScreenCodes)
{
    struct Case { int stage; bool timedOut; double score, gameOverScore; int wantStage, wantScore; };
    // A timed-out stage gives the stage itself with the class of gameOverScore; a cleared one
    // gives the next stage, capped at 256, with the class of the current score, so 37 cleared at
    // 4999 gives stage 38 and score 2000.
    const Case cases[] = {
        { 12, true, 20000, 7999, 12, 5000 },     // time-out: the stage itself, its starting score
        { 37, true, 9000, 4999, 37, 2000 },
        { 37, false, 4999, 0, 38, 2000 },        // clear: the next stage, the current score
        { 256, false, 3.0e6, 0, 256, 2500000 },  // the last stage stays
        { 300, false, 100, 0, 256, 0 },          // second world clamps into the first
        { 1, true, 0, -20, 1, 0 },
        { 9, false, 9.9e8, 0, 10, 50000000 },    // never more than the top class
    };
    for (const auto& c : cases)
    {
        const auto back = mc::decode (mc::codeForResults (c.stage, c.timedOut, c.score, c.gameOverScore));
        ASSERT_TRUE (back.has_value());
        EXPECT_EQ (back->stage, c.wantStage) << c.stage;
        EXPECT_EQ (back->score, c.wantScore) << c.stage;
    }
}
