/*
 * Tests the painters that draw the king sprite and its effects: the plain picture, rainbow rows,
 * the timed flash, magnet sparks, the flip frame, and the queue of kings with their hop arc. Most
 * tests paint a synthetic 16 × 20 king into a blank image, then count or sample its pixels. The
 * step, colour, scale and class functions are checked as tables. The size argument sets an integer
 * scale (64 gives 4, 96 gives 6, 160 gives 10). The queue drawing test uses the scales that
 * kingQueueScales gives for the same member counts.
 */
#include "game/graphics/KingPainters.h"
#include "game/graphics/Palette.h"
#include "game/graphics/PlayHud.h"

#include <gtest/gtest.h>

#include <map>
#include "support/TestHelpers.h"

using namespace vorna;

namespace
{
using vorna::test::blank;
// A 16 x 20 king: rows 0..9 bright white, rows 10..19 dark grey, column 0 transparent.
juce::Image testKing()
{
    // Leaving column 0 transparent shows where the opaque part of the picture begins, and it makes
    // a row 15 pixels wide, not 16.
    juce::Image image (juce::Image::ARGB, 16, 20, true);
    for (int y = 0; y < 20; ++y)
        for (int x = 1; x < 16; ++x)
            image.setPixelAt (x, y, y < 10 ? juce::Colours::white : juce::Colour (0xFF404040));
    return image;
}


// Counts non-transparent pixels by exact ARGB; an empty map means nothing was drawn.
std::map<uint32_t, int> colourCounts (const juce::Image& image)
{
    std::map<uint32_t, int> counts;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                ++counts[image.getPixelAt (x, y).getARGB()];
    return counts;
}
} // namespace

TEST (GameKingPainters, KingOfSize160IsTwoHundredTallAndSitsLow)
{
    auto image = blank();
    {
        juce::Graphics g (image);
        drawKingPicture (g, testKing(), 160.0f, 260.0f, 160);
    }
    // scale 10: 160 x 200, bottom edge 36 px below the foot point; column 0 is transparent
    EXPECT_EQ (image.getPixelAt (95, 260 + 36 - 200).getARGB(), 0xFFFFFFFFu);
    // The picture covers x 80..239 and y 96..295, so the last grey pixel is at (239, 295) and the
    // pixels just beyond each edge stay clear.
    EXPECT_EQ (image.getPixelAt (239, 295).getARGB(), 0xFF404040u);
    EXPECT_EQ (image.getPixelAt (239, 296).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (79, 200).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (240, 200).getAlpha(), 0);
}

TEST (GameKingPainters, RainbowRowsPaintOnlyBrightPixelsOfTheBottomRows)
{
    juce::Image allBright (juce::Image::ARGB, 16, 20, true);
    allBright.clear (allBright.getBounds(), juce::Colours::white);
    // rows is how many bottom sprite rows get the rainbow; 18 leaves the top 2 sprite rows
    // unpainted.
    for (const auto& [rows, unpaintedTop] : { std::pair { 20, 0 }, std::pair { 18, 2 } })
    {
        auto image = blank();
        {
            juce::Graphics g (image);
            drawKingRainbowRows (g, allBright, 160.0f, 300.0f, 64, rows, 0.0f, false);
        }
        // Size 64 uses scale 4, so sprite row r starts at box.getY() + 4 r.
        const auto box = kingSpriteBox (160.0f, 300.0f, 4, 16, 20);
        const auto counts = colourCounts (image);
        int painted = 0;
        for (const auto& [c, n] : counts)
            painted += n;
        // Every pixel of allBright is bright, so all 16 columns of each painted row are filled,
        // each sprite pixel as a 4 × 4 block: 16 × rows × 16.
        EXPECT_EQ (painted, 16 * rows * 16) << rows;
        EXPECT_EQ (image.getPixelAt (box.getX() + 2, box.getY() + unpaintedTop * 4 + 1).getAlpha(), 255);
        if (unpaintedTop > 0)
        {
            EXPECT_EQ (image.getPixelAt (box.getX() + 2, box.getY() + 1).getAlpha(), 0);
        }
    }
    // dark pixels keep the sprite's colours: nothing painted over the grey half
    auto image = blank();
    {
        juce::Graphics g (image);
        // Rows 10..19 of testKing are the grey half, so asking for the bottom 10 rows finds no
        // bright pixel to paint.
        drawKingRainbowRows (g, testKing(), 160.0f, 300.0f, 64, 10, 0.0f, false);
    }
    EXPECT_TRUE (colourCounts (image).empty());
}

TEST (GameKingPainters, RainbowStripesClimbOneRowPerStep)
{
    // Row 19 is the bottom of a 20-row sprite and takes colour 0 at step 0, and the row above
    // takes colour 1. Each step moves every colour up one row, so at step 1 the bottom row wraps
    // round to index 6.
    EXPECT_EQ (kingRainbowRowColour (19, 20, 0), rainbowColours[0]);
    EXPECT_EQ (kingRainbowRowColour (18, 20, 0), rainbowColours[1]);
    EXPECT_EQ (kingRainbowRowColour (18, 20, 1), rainbowColours[0]);
    EXPECT_EQ (kingRainbowRowColour (19, 20, 1), rainbowColours[6]);
}

TEST (GameKingPainters, FlashStepsTable)
{
    // Steps are 0.05 s apart up to 0.5 s (0.49 gives 9, 0.5 gives 10). Times at or below 0 give
    // step 0, and 0.65 gives only 11.
    const std::pair<float, int> cases[] { { -1.0f, 0 }, { 0.0f, 0 }, { 0.049f, 0 }, { 0.051f, 1 },
                                          { 0.49f, 9 }, { 0.5f, 10 }, { 0.65f, 11 } };
    for (const auto& [t, step] : cases)
        EXPECT_EQ (kingFlashStep (t), step) << t;
}

TEST (GameKingPainters, FlashColourTable)
{
    const juce::Colour green (0xFF20C020), red (0xFFE02020), other (0xFF808080);
    // The row is step % 4, and the columns hold the flash colour for a green, a red and any other
    // base colour, so steps 4..7 repeat steps 0..3.
    const uint32_t expected[4][3] { { 0xFF506018, 0xFF803010, 0xFFC09838 },
                                    { 0xFF307018, 0xFFF8F8F8, 0xFFC09830 },
                                    { 0xFF803010, 0xFFF8F8F8, 0xFFC09830 },
                                    { 0xFF000000, 0xFFE8C8C0, 0xFF604810 } };
    for (int step = 0; step < 8; ++step)
    {
        EXPECT_EQ (kingFlashColour (step, green), expected[step % 4][0]);
        EXPECT_EQ (kingFlashColour (step, red), expected[step % 4][1]);
        EXPECT_EQ (kingFlashColour (step, other), expected[step % 4][2]);
    }
    // 0.49 s is row 1, 0.5 s row 2, 0.65 s row 3
    EXPECT_EQ (kingFlashColour (kingFlashStep (0.49f), other), 0xFFC09830u);
    EXPECT_EQ (kingFlashColour (kingFlashStep (0.5f), green), 0xFF803010u);
    EXPECT_EQ (kingFlashColour (kingFlashStep (0.65f), green), 0xFF000000u);
}

TEST (GameKingPainters, FlashFillsEveryOpaquePixel)
{
    auto image = blank();
    {
        juce::Graphics g (image);
        // testKing is white and grey, neither of the two special base colours, so step 0 at clock
        // 0 takes the third column. That colour fills all 15 × 20 opaque sprite pixels, 16 image
        // pixels each at scale 4.
        drawKingFlash (g, testKing(), 160.0f, 300.0f, 64, 0.0f);
    }
    const auto counts = colourCounts (image);
    ASSERT_EQ (counts.size(), 1u);
    EXPECT_EQ (counts.begin()->first, 0xFFC09838u);
    EXPECT_EQ (counts.begin()->second, 15 * 20 * 16);
}

TEST (GameKingPainters, SparksStartOnTheArcWithoutPieces)
{
    // The count grows from 8 at time 0 to 32 at 1 s; with the flag set, 2 s gives 40.
    EXPECT_EQ (magnetSparkCount (0.0f, false), 8);
    EXPECT_EQ (magnetSparkCount (1.0f, false), 32);
    EXPECT_EQ (magnetSparkCount (2.0f, true), 40);

    auto image = blank();
    {
        juce::Graphics g (image);
        drawMagnetSparks (g, 160.0f, 300.0f, 64, 5, 0.5f, false, 0.0f, {});
    }
    // At the start of every trip the sparks sit on the arc (radius 60..150 above the filling top).
    const float ty = (float) (kingBaseline (300.0f, 4) - 4 * 5);
    int lit = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 320; ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
            {
                ++lit;
                EXPECT_LE ((float) y, ty + 2.0f);
            }
    EXPECT_GT (lit, 0);

    auto none = blank();
    {
        juce::Graphics g (none);
        // Neither of these two calls may leave a pixel, so colourCounts of the image stays empty.
        drawMagnetSparks (g, 160.0f, 300.0f, 64, 18, 1.0f, false, 0.3f, {});
        drawMagnetSparks (g, 160.0f, 300.0f, 64, 0, 1.0f, false, 0.3f, {});
    }
    EXPECT_TRUE (colourCounts (none).empty());
}

TEST (GameKingPainters, SparksStartAtFreePieces)
{
    std::vector<SparkSource> sources { { true, 40.0f, 400.0f } };
    auto image = blank();
    {
        juce::Graphics g (image);
        // w is ~0 for spark 0 at time 0: its three dots sit on the piece
        drawMagnetSparks (g, 160.0f, 300.0f, 64, 5, 0.0f, false, 0.0f, sources);
    }
    // The piece's own pixel must be lit, which shows that sparks start from a source when one is
    // given, not from the arc.
    EXPECT_NE (image.getPixelAt (40, 400).getAlpha(), 0);
}

TEST (GameKingPainters, QueueScalesNeverGrowBackwards)
{
    // Member counts 30, 5 and 20 give scales 8, 2 and 2. The third king's 20 members would rate
    // more than the second's 2, but a king is never drawn bigger than the one before it. With
    // kingScale(64) as the second argument, 30 members give only 4.
    EXPECT_EQ (kingQueueScales ({ 30, 5, 20 }, 12), (std::vector<int> { 8, 2, 2 }));
    EXPECT_EQ (kingQueueScales ({ 9, 17, 26 }, 12), (std::vector<int> { 4, 4, 4 }));
    EXPECT_EQ (kingQueueScales ({ 30 }, kingScale (64)), (std::vector<int> { 4 }));
    // Classes change at 9, 17 and 26 members: up to 8 is class 0, 9..16 class 1, 17..25 class 2,
    // and 26 or more class 3.
    const std::pair<int, int> classes[] { { 8, 0 }, { 9, 1 }, { 16, 1 }, { 17, 2 }, { 25, 2 }, { 26, 3 } };
    for (const auto& [members, cls] : classes)
        EXPECT_EQ (kingQueueClass (members), cls) << members;
}

TEST (GameKingPainters, FlipFrameSitsOnTheBaseline)
{
    juce::Image flip (juce::Image::ARGB, 16, 16, true);
    flip.clear (flip.getBounds(), juce::Colours::green);
    auto image = blank();
    {
        juce::Graphics g (image);
        // At scale 4 the 16 × 16 frame covers x 128..191 and y 252..315, centred on x 160 and
        // ending 16 px below the foot point.
        drawFlipFrame (g, flip, 160.0f, 300.0f, 64);
    }
    // scale 4: 64 x 64 with its bottom at 300 + 16
    EXPECT_NE (image.getPixelAt (128, 252).getAlpha(), 0);
    EXPECT_NE (image.getPixelAt (191, 315).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (191, 316).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (127, 300).getAlpha(), 0);
}

TEST (GameKingPainters, HopArcAndFullKing)
{
    KingQueueEntry k;
    k.x = 200.0f;
    k.y = 400.0f;
    k.fromX = 100.0f;
    k.fromY = 400.0f;
    // With animClock 0 the king is on its target. At 0.5 it is lifted 40 px and has covered a
    // quarter of the 100 px from fromX. At 1.0 it is back on the target.
    EXPECT_EQ (kingHopPosition (k), juce::Point<float> (200.0f, 400.0f));
    k.animClock = 0.5f;
    EXPECT_EQ (kingHopPosition (k), juce::Point<float> (125.0f, 360.0f));
    k.animClock = 1.0f;
    EXPECT_EQ (kingHopPosition (k), juce::Point<float> (200.0f, 400.0f));

    k.active = true;
    k.sizeValue = 256.0f;
    // A full king is active, has a sizeValue of at least 256 and is not magnetised; 255 is one
    // short.
    EXPECT_TRUE (isFullKing (k));
    k.magnetised = true;
    EXPECT_FALSE (isFullKing (k));
    k.magnetised = false;
    k.sizeValue = 255.0f;
    EXPECT_FALSE (isFullKing (k));
}

TEST (GameKingPainters, QueueDrawsEachKingAtItsScale)
{
    const auto king = testKing();
    // Both picture slots point at the same test king, so the white rows can be measured whichever
    // one the painter picks.
    KingPictures pictures { &king, &king, 0.0f };
    std::vector<KingQueueEntry> queue (3);
    const int members[3] { 30, 5, 20 };
    for (int i = 0; i < 3; ++i)
    {
        queue[(size_t) i].members = members[i];
        // The kings stand at x 240, 120 and 40, far enough apart that each measuring window holds
        // one king.
        queue[(size_t) i].x = i == 0 ? 240.0f : 200.0f - 80.0f * (float) i;
        queue[(size_t) i].y = 400.0f;
    }
    auto image = blank();
    {
        juce::Graphics g (image);
        drawKingQueueViews (g, pictures, queue, 12, true);
    }
    // scale 8 for the first (128 x 160), 2 for the others (32 x 40): measure the white top rows
    auto widthOfRow = [&] (int y, int x0, int x1) {
        int n = 0;
        for (int x = x0; x < x1; ++x)
            n += image.getPixelAt (x, y).getARGB() == 0xFFFFFFFF ? 1 : 0;
        return n;
    };
    // The test measures one row below each king's top, which is the foot at 400 plus 4 × scale
    // minus the picture height. There the 15 opaque columns are white, 15 × scale pixels wide.
    EXPECT_EQ (widthOfRow (400 + 32 - 160 + 1, 170, 310), 15 * 8);
    EXPECT_EQ (widthOfRow (400 + 8 - 40 + 1, 100, 140), 15 * 2);
    EXPECT_EQ (widthOfRow (400 + 8 - 40 + 1, 20, 60), 15 * 2);
}

TEST (GameKingPainters, ActiveKingFlashesThenStands)
{
    const auto king = testKing();
    KingPictures pictures { &king, &king, 0.0f };
    KingQueueEntry k;
    k.active = true;
    k.members = 9;
    k.x = 160.0f;
    k.y = 300.0f;
    // Samples the first pixel row of the king, drawn at scale 6 for size 96, at a given flash
    // clock.
    auto colourAtTop = [&] (float flashClock) {
        auto image = blank();
        {
            juce::Graphics g (image);
            drawActiveKingView (g, pictures, k, 96, flashClock);
        }
        // scale 6: top at 300 + 24 - 120
        return image.getPixelAt (160, 300 + 24 - 120 + 1).getARGB();
    };
    EXPECT_EQ (colourAtTop (0.0f), 0xFFC09838u);     // flash step 0, "other" column
    EXPECT_EQ (colourAtTop (0.7f), 0xFFFFFFFFu);     // the flash is over
    EXPECT_EQ (colourAtTop (-1.0f), 0xFFFFFFFFu);
    k.animClock = 0.2f;                             // hopping in: drawn by the queue's arrival instead
    EXPECT_EQ (colourAtTop (-1.0f), 0u);
}
