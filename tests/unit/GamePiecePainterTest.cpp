/*
 * Checks the piece painter and play-field layer functions in two ways. The pure calculations
 * (frame index, shake offset, chain window, piece box, colour-return rows, show/hide choices) are
 * compared against small tables of inputs and expected values. The drawing functions are run into
 * fresh images from blank() and judged by reading pixels back: ink bounds, exact ARGB values or
 * counts of one exact colour. Each drawing call sits in its own braces so the Graphics is gone
 * before any pixel is read.
 */
#include "game/graphics/PiecePainter.h"
#include "game/graphics/PlayFieldLayers.h"

#include <gtest/gtest.h>

#include <set>
#include "support/TestHelpers.h"

using namespace vorna;

namespace
{
using vorna::test::blank;
// Makes a w x h ARGB image filled with one colour, 16 x 16 by default, passed where the painters
// take sprite pictures.
juce::Image solid (juce::Colour c, int w = 16, int h = 16)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    image.clear (image.getBounds(), c);
    return image;
}


// Returns the smallest rectangle covering every pixel whose alpha is not zero, or an empty
// rectangle when nothing was drawn; pixels at (2, 3) and (5, 3) give (2, 3, 4, 1).
juce::Rectangle<int> inkBounds (const juce::Image& image)
{
    juce::Rectangle<int> r;
    bool any = false;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
            {
                const juce::Rectangle<int> p (x, y, 1, 1);
                // The flag makes the first lit pixel start the rectangle instead of joining it
                // with the default one at the origin.
                r = any ? r.getUnion (p) : p;
                any = true;
            }
    return r;
}
} // namespace

TEST (GamePiecePainter, OniFramesByAge)
{
    // Each tuple is age, attack time (negative in most rows), walk flag and expected frame; the
    // two 0.55 rows show the attack time and walk flag choosing between frames 5 and 3 at the same
    // age.
    const std::tuple<float, float, int, int> cases[] { { 0.0f, -1.0f, 0, 0 }, { 0.20f, -1.0f, 0, 1 },
                                                       { 0.40f, -1.0f, 0, 2 }, { 0.54f, 0.1f, 1, 2 },
                                                       { 0.55f, -1.0f, 1, 5 }, { 0.55f, 0.1f, 0, 3 },
                                                       { 3.0f, -1.0f, 0, 4 } };
    for (const auto& [age, attack, walk, frame] : cases)
        EXPECT_EQ (oniFrameIndex (age, attack, walk), frame) << age;
}

TEST (GamePiecePainter, OniShakesWhileLockedOrDuringAChain)
{
    EXPECT_EQ (oniShakeOffset (0.3f, 1, false, 0.0f), 0);    // still appearing
    EXPECT_EQ (oniShakeOffset (1.0f, 0, false, 0.0f), 0);    // roaming
    EXPECT_EQ (oniShakeOffset (1.0f, 1, false, 0.0f), -2);   // step 0 is even
    EXPECT_EQ (oniShakeOffset (1.0f, 1, false, 0.05f), 2);   // step 1
    EXPECT_EQ (oniShakeOffset (1.0f, 0, true, 0.05f), 2);
    // A third argument of 10.0 passes and 10.1 fails against 5.0, so the limit lies between them;
    // a first argument of 3 or a second of 0 closes the chain whatever the times.
    EXPECT_TRUE (deliveryChainOpen (4, 1, 10.0f, 5.0f));
    EXPECT_FALSE (deliveryChainOpen (4, 1, 10.1f, 5.0f));
    EXPECT_FALSE (deliveryChainOpen (3, 1, 6.0f, 5.0f));
    EXPECT_FALSE (deliveryChainOpen (4, 0, 6.0f, 5.0f));
}

TEST (GamePiecePainter, BoxSitsOnTheFootLine)
{
    // With no offsets the 32 px box is centred on x (100 - 16 = 84) and its top is 24 above the
    // foot line (200 - 24 = 176).
    EXPECT_EQ (pieceBox (100.0f, 200.0f, 0.0f, 0, 0), juce::Rectangle<int> (84, 176, 32, 32));
    // 100.4 lands on the same column, the 2 moves it right to 86, and the 10.0 and the 4 lift it
    // from 176 to 162.
    EXPECT_EQ (pieceBox (100.4f, 200.0f, 10.0f, 2, 4), juce::Rectangle<int> (86, 162, 32, 32));
}

TEST (GamePiecePainter, ColourReturnClimbsFromTheFeet)
{
    // Any progress above zero shows at least one row, and only a full 1.0 gives all 16.
    EXPECT_EQ (colourReturnRows (0.0f), 0);
    EXPECT_EQ (colourReturnRows (0.01f), 1);
    EXPECT_EQ (colourReturnRows (0.5f), 8);
    EXPECT_EQ (colourReturnRows (0.999f), 15);
    EXPECT_EQ (colourReturnRows (1.0f), 16);

    const auto faded = solid (juce::Colours::grey), colour = solid (juce::Colours::red);
    auto image = blank();
    const juce::Rectangle<int> box (100, 100, 32, 32);
    {
        juce::Graphics g (image);
        drawColourReturn (g, faded, colour, box, 0.5f);
    }
    // eight source rows (16 px) in colour at the bottom, a white edge row above, grey above that
    EXPECT_EQ (image.getPixelAt (110, 131).getARGB(), juce::Colours::red.getARGB());
    // The box ends at y 131; eight source rows at 2 px each cover y 116 to 131 in colour.
    EXPECT_EQ (image.getPixelAt (110, 116).getARGB(), juce::Colours::red.getARGB());
    EXPECT_EQ (image.getPixelAt (110, 114).getARGB(), 0xFFFCFCFCu);
    EXPECT_EQ (image.getPixelAt (110, 112).getARGB(), juce::Colours::grey.getARGB());

    auto start = blank();
    {
        juce::Graphics g (start);
        // With no progress nothing is recoloured, so even the bottom row stays grey.
        drawColourReturn (g, faded, colour, box, 0.0f);
    }
    EXPECT_EQ (start.getPixelAt (110, 131).getARGB(), juce::Colours::grey.getARGB());
}

TEST (GamePlayFieldLayers, FeverBarShrinksWithTheFever)
{
    // On the 320 px wide image the bar width is timer / 10 of the full width: 5 of 10 gives 160,
    // and zero draws nothing.
    for (const auto& [timer, width] : { std::pair { 10.0f, 320 }, std::pair { 5.0f, 160 }, std::pair { 0.0f, 0 } })
    {
        auto image = blank();
        {
            juce::Graphics g (image);
            drawFeverBar (g, timer, 10.0f, 0.0f);
        }
        const auto b = inkBounds (image);
        EXPECT_EQ (b.getWidth(), width) << timer;
        if (width > 0)
        {
            EXPECT_EQ (b.getHeight(), 130);
            // seven distinct hues
            std::set<uint32_t> colours;
            for (int i = 0; i < 7; ++i)
                colours.insert (image.getPixelAt (i * width / 7 + 2, 60).getARGB());
            EXPECT_EQ (colours.size(), 7u);
        }
    }
}

TEST (GamePlayFieldLayers, TimerSitsAtTheTopCentre)
{
    auto image = blank();
    {
        juce::Graphics g (image);
        drawPlayTimer (g, 4.0f, false, 0xFF111111, 0xFFFFFFFF);
    }
    const auto b = inkBounds (image);
    // The ink is centred within 8 px of x 160, and some of it in the top 40 rows must be exactly
    // 0xFFDD2222.
    EXPECT_NEAR (b.getCentreX(), 160, 8);
    EXPECT_EQ (b.getY(), 14);   // the outline reaches one scaled pixel above y 16
    int red = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 320; ++x)
            red += image.getPixelAt (x, y).getARGB() == 0xFFDD2222 ? 1 : 0;
    EXPECT_GT (red, 0);
}

TEST (GamePlayFieldLayers, StartBlinksUntilSteady)
{
    // Counts pixels of exactly the caption colour in rows 286 to 309, where the blinking start
    // line is drawn.
    auto inkBelow = [] (float phaseClock, bool showStart) {
        auto image = blank();
        {
            juce::Graphics g (image);
            drawStageCaption (g, "STAGE 3", showStart, phaseClock, 0xFF111111);
        }
        int n = 0;
        for (int y = 286; y < 310; ++y)
            for (int x = 0; x < 320; ++x)
                n += image.getPixelAt (x, y).getARGB() == 0xFF111111 ? 1 : 0;
        return n;
    };
    EXPECT_GT (inkBelow (0.0f, true), 0);
    EXPECT_EQ (inkBelow (0.13f, true), 0);    // trunc(8 x 0.13) = 1: off
    EXPECT_GT (inkBelow (0.5f, true), 0);
    EXPECT_EQ (inkBelow (0.5f, false), 0);    // a board scene is due
}

TEST (GamePlayFieldLayers, ReachAndGroupPictures)
{
    // Only the first call shows: a 0.13 clock, either flag set, or a first argument of zero each
    // hide it.
    EXPECT_TRUE (reachShown (0.5f, false, false, 0.0f));
    EXPECT_FALSE (reachShown (0.5f, false, false, 0.13f));
    EXPECT_FALSE (reachShown (0.5f, true, false, 0.0f));
    EXPECT_FALSE (reachShown (0.5f, false, true, 0.0f));
    EXPECT_FALSE (reachShown (0.0f, false, false, 0.0f));
    // A nonzero first argument gives kind 1; with zero there, 0.05 gives kind 2 while 0.0 and 0.2
    // give 0.
    EXPECT_EQ (groupPictureKind (5.0f, 0.05f), 1);
    EXPECT_EQ (groupPictureKind (0.0f, 0.05f), 2);
    EXPECT_EQ (groupPictureKind (0.0f, 0.0f), 0);
    EXPECT_EQ (groupPictureKind (0.0f, 0.2f), 0);
}

TEST (GamePlayFieldLayers, ChargeNumberTurnsRainbowAtFullCharge)
{
    // Collects every distinct colour drawn around the number; a set of one element means a single
    // hard colour with no blended edge pixels.
    auto colourOf = [] (int charge) {
        auto image = blank();
        {
            juce::Graphics g (image);
            drawChargeNumber (g, 160.0f, 100.0f, charge, 0.05f);
        }
        std::set<uint32_t> seen;
        for (int y = 100; y < 114; ++y)
            for (int x = 120; x < 200; ++x)
                if (image.getPixelAt (x, y).getAlpha() != 0)
                    seen.insert (image.getPixelAt (x, y).getARGB());
        return seen;
    };
    EXPECT_EQ (colourOf (12), std::set<uint32_t> { 0xFFE07818u });
    EXPECT_EQ (colourOf (300), std::set<uint32_t> { 0xFFF87800u });   // rainbow step 1 at 0.05 s
}

TEST (GamePlayFieldLayers, StarItemAndHighlight)
{
    const juce::Image stars[3] { solid (juce::Colours::blue), solid (juce::Colours::orange), solid (juce::Colours::pink) };
    auto image = blank();
    {
        juce::Graphics g (image);
        drawStarItem (g, stars, 100.0f, 300.0f, 0.0f, 0.0f);
    }
    // 40 px star with its bottom a quarter of its size below the ground line
    EXPECT_EQ (image.getPixelAt (100, 290).getARGB(), juce::Colours::blue.getARGB());
    EXPECT_EQ (inkBounds (image).getY(), 270);

    auto dots = blank();
    {
        juce::Graphics g (dots);
        drawGroupHighlight (g, 160.0f, 300.0f, 0.0f, 64, 0.25f);   // trunc(1.25) = 1: shown
    }
    int gold = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 320; ++x)
            gold += dots.getPixelAt (x, y).getARGB() == 0xFFF8B800 ? 1 : 0;
    // Exactly 8 x 16 pixels of this gold and no more are expected.
    EXPECT_EQ (gold, 8 * 16);
    auto none = blank();
    {
        juce::Graphics g (none);
        // A clock of 0.0 must leave the image untouched.
        drawGroupHighlight (g, 160.0f, 300.0f, 0.0f, 64, 0.0f);
    }
    EXPECT_TRUE (inkBounds (none).isEmpty());
}
