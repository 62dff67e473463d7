/*
 * Covers palette reduction, the pixel-art drawing helpers and the frame overlay. The drawing
 * helpers paint into blank transparent 64 px squares and are judged by opaque-pixel counts or
 * single pixels. The frame tests render a PuLeNOverlay and read its current frame.
 */
#include "game/engine/PuLeNOverlay.h"
#include "game/graphics/DrawingKit.h"
#include "game/graphics/Palette.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace vorna;

TEST (GamePalette, ReduceToPaletteLevelTable)
{
    struct Row { uint32_t colour; int level; uint32_t expected; };
    const Row rows[] = {
        { 0x80123456, 0, 0x80123456 },   // level 0 leaves the colour, alpha included
        { 0xFFDD2222, 4, 0xFF000000 },
        { 0xFF191919, 1, 0xFF000000 },   // too dark
        { 0xFF808080, 1, 0xFF000000 },   // nearest is the row-0 grey
        { 0xFFDD2222, 1, 0xFFA81000 },
        { 0xFFFFFFFF, 1, 0xFFF8F8F8 },
        { 0xFFFFFFFF, 2, 0xFFBCBCBC },
        { 0xFFFFFFFF, 3, 0xFF7C7C7C },
        { 0xFF0000FC, 1, 0xFF000000 },   // a row-0 entry runs out of rows
    };
    for (const auto& r : rows)
        EXPECT_EQ (reduceToPaletteLevel (r.colour, r.level), r.expected) << std::hex << r.colour << " " << r.level;

    // Indices come in rows of 16. As the table above shows, white drops to a darker grey at each
    // of levels 1 to 3 and is black at level 4, and a row-0 colour is black from level 1.
    EXPECT_EQ (nearestPaletteIndex (0xDD2222), 0x16);
    EXPECT_EQ (nearestPaletteIndex (0xFFFFFF), 0x30);
    EXPECT_EQ (nearestPaletteIndex (0x808080), 0x00);
    for (uint32_t rgb : { 0x000000u, 0x787878u, 0xF8D8F8u, 0x101010u })
        EXPECT_NE (nearestPaletteIndex (rgb) % 16, 13) << std::hex << rgb;   // the never-chosen columns
}

namespace
{
juce::Image blankSquare() { return juce::Image (juce::Image::ARGB, 64, 64, true); }
int countOpaque (const juce::Image& img)
{
    int n = 0;
    for (int y = 0; y < img.getHeight(); ++y)
        for (int x = 0; x < img.getWidth(); ++x)
            n += img.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
    return n;
}
} // namespace

TEST (GameDrawingKit, SparkleArmsByTime)
{
    struct Row { float time; int pixels; };
    // The sparkle has four arms: 5 pixels each at 0.1 s, 9 at 0.2 s, gone by 0.36 s, and one pixel
    // each at 2.45 s.
    const Row rows[] = { { 0.1f, 5 * 4 }, { 0.2f, 9 * 4 }, { 0.36f, 0 }, { 2.0f, 0 }, { 2.45f, 4 } };
    for (const auto& r : rows)
    {
        auto img = blankSquare();
        {
            juce::Graphics g (img);
            drawSparkle (g, 30, 30, r.time);
        }
        EXPECT_EQ (countOpaque (img), r.pixels) << r.time;
    }
}

TEST (GameDrawingKit, PixelCircleRows)
{
    auto img = blankSquare();
    {
        juce::Graphics g (img);
        fillPixelCircle (g, 21, 21, 1, 0xFFFF0000);   // the centre snaps to (20, 20)
    }
    // Radius 1 fills a 4 × 4 block from 18 to 21 around the snapped centre, 16 pixels in all; x 22
    // is outside it.
    EXPECT_EQ (countOpaque (img), 16);
    EXPECT_EQ (img.getPixelAt (18, 18).getARGB(), 0xFFFF0000u);
    EXPECT_EQ (img.getPixelAt (21, 21).getARGB(), 0xFFFF0000u);
    EXPECT_EQ (img.getPixelAt (22, 20).getAlpha(), 0);

    auto none = blankSquare();
    {
        juce::Graphics g (none);
        fillPixelCircle (g, 20, 20, 0, 0xFFFF0000);
    }
    EXPECT_EQ (countOpaque (none), 0);
}

TEST (GameDrawingKit, DownMarkerBobsTwoPixelsAndHoverShadowNarrows)
{
    auto top = [] (uint8_t bob)
    {
        auto img = blankSquare();
        {
            juce::Graphics g (img);
            drawDownMarker (g, 30, 30, bob);
        }
        for (int y = 0; y < img.getHeight(); ++y)
            for (int x = 0; x < img.getWidth(); ++x)
                if (img.getPixelAt (x, y).getARGB() == 0xFFFFFFFFu)
                    return y;
        return -1;
    };
    // Bob 1 lifts the marker's topmost white pixel by 2 px.
    EXPECT_EQ (top (0) - top (1), 2);

    EXPECT_EQ (hoverShadowWidth (0.0f, 10.0f), 28);
    EXPECT_EQ (hoverShadowWidth (10.0f, 10.0f), 16);
    EXPECT_EQ (hoverShadowWidth (50.0f, 10.0f), 16);
    // The width runs from 28 at height 0 down to 16 at the full range, and stays 16 past it.
    EXPECT_EQ (hoverShadowWidth (0.5f, 0.0f), 20);   // range 0 counts as 1
}

TEST (GameFrame, FadeLevelsAndFeverScheme)
{
    EXPECT_EQ (PuLeNOverlay::fadeLevel (0.0f), 1);
    EXPECT_EQ (PuLeNOverlay::fadeLevel (0.1f), 2);
    // 0.35 s gives level 4, the level where white already reduces to black in the table above.
    EXPECT_EQ (PuLeNOverlay::fadeLevel (0.35f), 4);
    EXPECT_EQ (PuLeNOverlay::frameSchemeFor (true).background, 0xFF000000u);
    EXPECT_EQ (PuLeNOverlay::frameSchemeFor (true).text, 0xFFF2F2F2u);
    EXPECT_EQ (PuLeNOverlay::frameSchemeFor (false).background, 0xFFFFFFFFu);
}

TEST (GameFrame, RenderFrameFillsTheFrameAndFadesIntoALesson)
{
    vorna::test::ScopedGameSettingsFolder settings { "frame" };
    PuLeNOverlay console (true);
    console.play.introShown = true;   // no stage title card over the middle of the frame
    for (int phase = 0; phase <= 7; ++phase)
    {
        console.play.phase = phase;
        console.renderFrame();
        // Off-centre: the clear and time-up words sit in the middle.
        EXPECT_EQ (console.currentFrame().getPixelAt (4, 240).getARGB(), 0xFFFFFFFFu) << phase;
    }
    console.play.feverTimer = 1.0f;
    console.renderFrame();
    // A running fever timer switches the frame to the black scheme.
    EXPECT_EQ (console.currentFrame().getPixelAt (5, 5).getARGB(), 0xFF000000u);
    console.play.feverTimer = 0.0f;

    console.play.transitionClock = 0.0f;   // level 1: white becomes the next row's white
    console.renderFrame();
    // This matches reduceToPaletteLevel for white at level 1.
    EXPECT_EQ (console.currentFrame().getPixelAt (160, 240).getARGB(), 0xFFF8F8F8u);
    console.play.transitionClock = 0.35f;
    console.renderFrame();
    EXPECT_EQ (console.currentFrame().getPixelAt (160, 240).getARGB(), 0xFF000000u);
    console.play.paused = true;   // the pause screen dims the frame itself, without the fade
    console.renderFrame();
    // A red of 0xFF − 0x8C is white darkened by 0x8C out of 255, allowing 2 either way for
    // rounding.
    EXPECT_NEAR (console.currentFrame().getPixelAt (5, 5).getRed(), 0xFF - 0x8C, 2);
}
