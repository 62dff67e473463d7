/*
 * Checks the play HUD: number formatting, the choice of labels and values by phase and mode, the
 * rainbow colour cycle, the drawn text bar and hard-edged text, and the king sprite's scale,
 * position, shimmer band and two-frame animation. Table tests pair inputs with expected strings or
 * numbers; hudTexts is fed a HudFacts with only the fields each case needs. Drawing tests render
 * into blank images and demand exact ARGB values, so any blended edge pixel would fail them.
 */
#include "game/graphics/Palette.h"
#include "game/graphics/PlayHud.h"

#include <gtest/gtest.h>
#include "support/TestHelpers.h"

using namespace vorna;

namespace
{
using vorna::test::blank;

// A 16 x 20 king picture: opaque everywhere, so every band cell shows.
juce::Image solidKing (juce::Colour colour = juce::Colour (0xFF203040))
{
    juce::Image image (juce::Image::ARGB, 16, 20, true);
    image.clear (image.getBounds(), colour);
    return image;
}
} // namespace

TEST (GamePlayHud, ScoreTextTable)
{
    // Negative scores clamp to zero, fractions are dropped (999.9 gives 000999), values are padded
    // to six digits, and longer ones are not cut.
    const std::pair<double, const char*> cases[] { { -5.7, "000000" }, { 0.0, "000000" }, { 999.9, "000999" },
                                                   { 1234.0, "001234" }, { 999999.0, "999999" },
                                                   { 1234567.0, "1234567" } };
    for (const auto& [value, text] : cases)
        EXPECT_EQ (scoreText (value), text) << value;
}

TEST (GamePlayHud, CentisecondsTable)
{
    // Negatives clamp to 0.00 and anything above 99999 is capped at 999.99; 1234 reads as 12.34.
    const std::pair<int64_t, const char*> cases[] { { -3, "0.00" }, { 5, "0.05" }, { 1234, "12.34" },
                                                    { 99999, "999.99" }, { 123456, "999.99" } };
    for (const auto& [cs, text] : cases)
        EXPECT_EQ (formatCentiseconds (cs), text) << cs;
}

TEST (GamePlayHud, RainbowColourAdvancesTwentyStepsASecond)
{
    // The step is the clock times 20 plus the offset, taken modulo 7: 0.05 s is step 1, 0.35 s is
    // step 7 and wraps to 0, -1 gives 6, and 9 gives 2.
    EXPECT_EQ (rainbowColourAt (0.0f, 0).getARGB(), rainbowColours[0]);
    EXPECT_EQ (rainbowColourAt (0.05f, 0).getARGB(), rainbowColours[1]);
    EXPECT_EQ (rainbowColourAt (0.35f, 0).getARGB(), rainbowColours[0]); // 7 steps wrap
    EXPECT_EQ (rainbowColourAt (0.0f, -1).getARGB(), rainbowColours[6]); // negative sums stay in range
    EXPECT_EQ (rainbowColourAt (0.0f, 9).getARGB(), rainbowColours[2]);
}

TEST (GamePlayHud, ShownScoreByPhase)
{
    HudFacts f;
    f.score = 5000;
    f.hiScore = 3000;
    f.displayedScore = 4200.7;
    f.tallyScore = 1500.0;
    f.chainBonus = 200;
    f.posBonus = 300;
    f.magnetBonus = 100;
    f.timeBonus = 400;
    // Phases 3 and 4 show the displayed score with its fraction dropped, 7 the tally, 6 and 0 the
    // stored score; phase 5 gives yet another value.
    const std::pair<int, const char*> cases[] { { 3, "004200" }, { 4, "004200" }, { 5, "004000" },
                                                { 7, "001500" }, { 6, "005000" }, { 0, "005000" } };
    for (const auto& [phase, text] : cases)
    {
        f.phase = phase;
        EXPECT_EQ (hudTexts (f).leftValue, text) << phase;
    }
}

TEST (GamePlayHud, HiScoreNeverBelowShownScore)
{
    HudFacts f;
    f.phase = 7;
    f.hiScore = 3000;
    f.tallyScore = 2999.0;
    // In phase 7 the right value is the larger of the hi-score and the tally: 2999 shows 003000,
    // 4321 shows 004321.
    EXPECT_EQ (hudTexts (f).rightValue, "003000");
    f.tallyScore = 4321.0;
    EXPECT_EQ (hudTexts (f).rightValue, "004321");
    EXPECT_EQ (hudTexts (f).leftLabel, "1P SCORE");
    EXPECT_EQ (hudTexts (f).rightLabel, "HI-SCORE");
}

TEST (GamePlayHud, TimeLayoutsReplayFirst)
{
    HudFacts f;
    f.replayMode = true;
    f.timeAttack = true;
    f.timeAttackClock = 12.345f;
    f.timeAttackTotal = 100.0f;
    auto t = hudTexts (f);
    EXPECT_EQ (t.leftLabel, "TIME");
    // The clock 12.345 is rounded to two places; without a stage best time the right value is
    // dashes, and 1020 centiseconds reads 10.20.
    EXPECT_EQ (t.leftValue, "12.35");
    EXPECT_EQ (t.rightValue, "--.--");
    f.stageBestTime = 1020;
    EXPECT_EQ (hudTexts (f).rightValue, "10.20");

    f.replayMode = false;
    t = hudTexts (f);
    EXPECT_EQ (t.rightLabel, "BEST");
    // Outside replay the left value is 112.35, the total 100 plus the clock 12.345, and the best
    // comes from bestTimeAttack (9876 reads 98.76).
    EXPECT_EQ (t.leftValue, "112.35");
    EXPECT_EQ (t.rightValue, "--.--");
    f.bestTimeAttack = 9876;
    EXPECT_EQ (hudTexts (f).rightValue, "98.76");
}

TEST (GamePlayHud, LessonHidesTheBarAndFeverLightensValues)
{
    HudFacts f;
    f.lessonActive = true;
    EXPECT_FALSE (hudTexts (f).visible);
    f.lessonActive = false;
    EXPECT_EQ (hudTexts (f).valueColour, 0xFF111111u);
    f.fever = true;
    EXPECT_EQ (hudTexts (f).valueColour, 0xFFF2F2F2u);
}

TEST (GamePlayHud, BarDrawsLabelsRedAndValuesInTheirRows)
{
    HudFacts f;
    f.score = 123;
    auto image = blank();
    {
        juce::Graphics g (image);
        drawHudTexts (g, hudTexts (f));
    }
    int red = 0, dark = 0, minX = 320, maxX = -1;
    for (int y = 440; y < 480; ++y)
        for (int x = 0; x < 320; ++x)
        {
            const auto c = image.getPixelAt (x, y);
            if (c.getAlpha() == 0)
                continue;
            minX = std::min (minX, x);
            maxX = std::max (maxX, x);
            if (c.getARGB() == 0xFFDD2222)
            {
                ++red;
                // Red label pixels must lie in rows 448 to 461 and dark value pixels in rows 464
                // to 477, with the ink spanning x 8 to 311: 8 px in from each side of the 320 px
                // width.
                EXPECT_TRUE (y >= 448 && y < 462) << y;
            }
            else if (c.getARGB() == 0xFF111111)
            {
                ++dark;
                EXPECT_TRUE (y >= 464 && y < 478) << y;
            }
        }
    EXPECT_GT (red, 0);
    EXPECT_GT (dark, 0);
    EXPECT_EQ (minX, 8);
    EXPECT_EQ (maxX, 311);
}

TEST (GamePlayHud, CrispTextIsHardEdgedAndDoubled)
{
    auto image = blank (100, 40);
    {
        juce::Graphics g (image);
        drawCrispText (g, "HELLO", { 0, 10, 100, 20 }, juce::Colour (0xFF123456), 10.0f,
                       juce::Justification::centred, nullptr);
    }
    int lit = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 100; ++x)
        {
            const auto c = image.getPixelAt (x, y);
            if (c.getAlpha() == 0)
                continue;
            ++lit;
            EXPECT_EQ (c.getARGB(), 0xFF123456u);
            // Lit pixels stay inside the 20 px tall area and carry exactly the given colour.
            EXPECT_TRUE (y >= 10 && y < 30);
            // 2 x 2 blocks on even pixels
            EXPECT_EQ (image.getPixelAt (x ^ 1, y).getARGB(), c.getARGB());
            EXPECT_EQ (image.getPixelAt (x, y ^ 1).getARGB(), c.getARGB());
        }
    EXPECT_GT (lit, 0);
}

TEST (GamePlayHud, CrispTextOnANarrowAreaStillRenders)
{
    // An area one to three pixels wide still gets a half image at least 2 px wide: the text that
    // does not fit shows as its ellipsis, hard-edged and inside the area.
    for (const int width : { 1, 2, 3 })
    {
        auto image = blank (10, 30);
        const juce::Rectangle<int> area { 2, 2, width, 20 };
        {
            juce::Graphics g (image);
            drawCrispText (g, "X", area, juce::Colours::black, 10.0f, juce::Justification::centred, nullptr);
        }
        const auto lit = vorna::test::litPixels (image);
        EXPECT_FALSE (lit.empty()) << width;
        for (const auto& [x, y] : lit)
        {
            EXPECT_TRUE (area.contains (x, y)) << width << ": " << x << "," << y;
            EXPECT_EQ (image.getPixelAt (x, y).getARGB(), 0xFF000000u) << width << ": " << x << "," << y;
        }
    }
}

TEST (GamePlayHud, KingScaleAndBaseline)
{
    // The scale rises by 2 for each 32 of size from 64 upward, with 0 giving 2, and stops at 12
    // from 200 on.
    const std::pair<int, int> scales[] { { 0, 2 }, { 64, 4 }, { 96, 6 }, { 128, 8 }, { 160, 10 }, { 200, 12 },
                                         { 400, 12 } };
    for (const auto& [size, scale] : scales)
        EXPECT_EQ (kingScale (size), scale) << size;
    // A position of 101.0 lands on 102 while 100.0 stays; the baseline then lies 16 lower at scale
    // 4 and 36 lower at scale 12.
    EXPECT_EQ (kingBaseline (101.0f, 4), 102 + 16);
    EXPECT_EQ (kingBaseline (100.0f, 12), 100 + 36);
    const auto box = kingSpriteBox (160.0f, 300.0f, 10, 16, 20);
    // At scale 10 the 16 x 20 picture becomes 160 x 200, centred on x 160 (left 80) and ending on
    // the baseline 336, so its top is 136.
    EXPECT_EQ (box, juce::Rectangle<int> (80, 300 + 36 - 200, 160, 200));
}

TEST (GamePlayHud, ShimmerBandSweepsFromTopLeft)
{
    EXPECT_EQ (shimmerBandIndex (0, 0, 16, 20, 0.0f), -1);   // at t = 0 every index is at least 7
    EXPECT_EQ (shimmerBandIndex (0, 0, 16, 20, 0.02f), 6);    // shift -1 at 0.02 s
    EXPECT_EQ (shimmerBandIndex (19, 15, 16, 20, 0.449f), -1); // gone just before 0.45 s
    EXPECT_EQ (shimmerBandIndex (19, 15, 16, 20, 0.42f), 1);  // reaches the bottom right late
}

TEST (GamePlayHud, ShimmerBandPaintsOnlyWhileSweeping)
{
    const auto king = solidKing();
    // Only pixels with alpha exactly 0xD9 are counted as the band's; the king picture is opaque
    // everywhere, so the band can show on any of its cells.
    auto countRainbow = [&] (float clock, bool band) {
        auto image = blank();
        {
            juce::Graphics g (image);
            drawKingShimmerOver (g, king, 160.0f, 300.0f, 64, band, clock);
        }
        int n = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 320; ++x)
                if (image.getPixelAt (x, y).getAlpha() == 0xD9)
                    ++n;
        return n;
    };
    EXPECT_GT (countRainbow (0.2f, true), 0);
    EXPECT_EQ (countRainbow (0.2f, false), 0);
    EXPECT_EQ (countRainbow (1.0f, true), 0);   // outside the 0.45 s window of each 1.6 s
    EXPECT_GT (countRainbow (1.8f, true), 0);   // the next sweep
}

TEST (GamePlayHud, KingFrameAlternatesEveryPointFourSeconds)
{
    const auto ground = solidKing (juce::Colours::red), air = solidKing (juce::Colours::blue);
    // kingFrameAt returns one of its arguments, compared by address: ground up to 0.4 s, air after
    // it, ground again after 0.8 s.
    EXPECT_TRUE (&kingFrameAt (ground, air, 0.0f) == &ground);
    EXPECT_TRUE (&kingFrameAt (ground, air, 0.41f) == &air);
    EXPECT_TRUE (&kingFrameAt (ground, air, 0.81f) == &ground);
}
