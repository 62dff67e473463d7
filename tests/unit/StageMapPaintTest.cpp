// The map painter and the stage window, read back from the frame at shape centres.

#include "game/engine/PuLeNOverlay.h"
#include "game/graphics/StageMapPainter.h"
#include "game/records/StageMapLayout.h"
#include "support/ConsoleFixtures.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace vorna;

namespace
{
// Reads the pixel as packed ARGB, so one comparison checks colour and alpha together.
uint32_t mapPixel (const juce::Image& image, int x, int y) { return image.getPixelAt (x, y).getARGB(); }

// Scans the half-open area row by row and stops at the first exact match; an empty area returns
// false.
bool mapHasPixel (const juce::Image& image, juce::Rectangle<int> area, uint32_t argb)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (mapPixel (image, x, y) == argb)
                return true;
    return false;
}

// The console c comes from the headless base class; the geometry is worked out once in SetUp from
// the map picture's size.
class StageMapPaint : public vorna::test::HeadlessConsoleTest
{
protected:
    void SetUp() override
    {
        HeadlessConsoleTest::SetUp();
        c->play.gameClock = 10.1f;   // blink phase 30: even, the label and the white marker show
        // Stored for cellCorner; it matches the painter only while the map picture keeps that
        // size.
        geo = stagemap::geometryFor (c->sprites.mapImage.getWidth(), c->sprites.mapImage.getHeight());
    }

    juce::Image paint()
    {
        // The image starts cleared to transparent, so a pixel that drawMap never touches reads 0.
        juce::Image image (juce::Image::ARGB, 320, 480, true);
        juce::Graphics g (image);
        c->drawMap (g);
        return image;
    }

    juce::Point<int> cellCorner (int dot) const
    {
        const auto cell = c->sprites.stageDots[(size_t) dot];
        // The cell's top-left pixel in screen coordinates; tests add 7 for its middle and 13 for
        // its bottom row.
        return { geo.cellLeft (cell.column), geo.cellTop (cell.row) };
    }
    // The map picture holds one pixel per cell, so the colour at the dot's column and row is what
    // a fully lit cell shows, on the grey picture for page 2.
    uint32_t pictureAt (int dot, bool grey = false) const
    {
        const auto cell = c->sprites.stageDots[(size_t) dot];
        return (grey ? c->sprites.mapImageGrey : c->sprites.mapImage).getPixelAt (cell.column, cell.row).getARGB();
    }

    vorna::test::ScopedGameSettingsFolder settings { "stagemappaint" };
    stagemap::Geometry geo;
};
} // namespace

TEST_F (StageMapPaint, EmptyWorldIsDarkWithTheNextMarkerOnTheFirstDot)
{
    c->openMap();
    const auto image = paint();
    EXPECT_EQ (mapPixel (image, 5, 300), 0xFFFFFFFFu);                      // outside the map
    for (int dot : { 5, 100, 255 })
    {
        const auto p = cellCorner (dot);
        // With no stars, dots across the page show the unfilled colour in their middles.
        EXPECT_EQ (mapPixel (image, p.x + 7, p.y + 7), 0xFF101014u) << dot;
    }
    // A cell without a stage shows the page's blue.
    EXPECT_EQ (mapPixel (image, geo.left + 1, 5), 0xFF2040DCu);
    // The next marker: dot 0 filled white, with the label "STAGE 1" (light pixels top left).
    const auto first = cellCorner (0);
    EXPECT_EQ (mapPixel (image, first.x + 7, first.y + 7), 0xFFFFFFFFu);
    EXPECT_TRUE (mapHasPixel (image, { geo.left + 8, 12, 48, 10 }, 0xFFF7F7F7));
    EXPECT_TRUE (mapHasPixel (image, { geo.left + 26, 30, 24, 10 }, 0xFFF7F7F7));   // "0/768"

    c->play.gameClock = 10.4f;   // odd blink phase: the label hides, the cell shows its colour
    const auto blink = paint();
    EXPECT_FALSE (mapHasPixel (blink, { geo.left + 8, 12, 48, 10 }, 0xFFF7F7F7));
    EXPECT_EQ (mapPixel (blink, first.x + 7, first.y + 7), pictureAt (0));
}

TEST_F (StageMapPaint, CellsFillFromTheBottomByStars)
{
    // Three stars everywhere except dots 10 to 13, so the page is not empty and each fill height
    // can be read.
    c->records.stageStars.fill (3);
    c->records.stageStars[10] = 1;
    c->records.stageStars[11] = 2;
    c->records.stageStars[12] = 0;
    c->records.stageStars[13] = 3;
    c->openMap();
    const auto image = paint();
    struct Case
    {
        int dot, filled;
    };
    // A cell fills upward from its bottom row p.y + 13: the top filled row is p.y + 14 - filled
    // and the row above it keeps the unfilled colour. Dot 13 is full, so there is no row above to
    // check, and dot 12 with no stars is not checked.
    for (const auto k : { Case { 10, 4 }, Case { 11, 10 }, Case { 13, 14 } })
    {
        const auto p = cellCorner (k.dot);
        EXPECT_EQ (mapPixel (image, p.x + 7, p.y + 13), pictureAt (k.dot)) << k.dot;
        EXPECT_EQ (mapPixel (image, p.x + 7, p.y + 14 - k.filled), pictureAt (k.dot)) << k.dot;
        if (k.filled < 14)
        {
            EXPECT_EQ (mapPixel (image, p.x + 7, p.y + 13 - k.filled), 0xFF101014u) << k.dot;
        }
    }
}

TEST_F (StageMapPaint, SecondPageUsesTheGreyPictureAndAnArrowBack)
{
    c->records.stageStars.fill (3);
    // Whole first world starred, ending and "map_page2" seen, and second-world stages starred, so
    // the map opens on page 1.
    c->story.addSeen ("ending");
    c->story.addSeen ("map_page2");
    for (int n = 257; n <= 270; ++n)
        c->records.stageStars[(size_t) (n - 1)] = 3;
    c->openMap();
    ASSERT_EQ (c->stageMap.mapPage, 1);
    ASSERT_TRUE (c->sprites.mapImageGrey.isValid());
    const auto image = paint();
    const auto p = cellCorner (5);
    EXPECT_EQ (mapPixel (image, p.x + 7, p.y + 7), pictureAt (5, true));
    // The grey picture must differ from the colour one at this cell, or the check above would
    // prove nothing.
    EXPECT_NE (pictureAt (5, true), pictureAt (5));
    // The arrow to the first page at the left edge, white or yellow by the blink.
    EXPECT_TRUE (mapHasPixel (image, { 30, 168, 20, 20 }, 0xFFFCFCFC) || mapHasPixel (image, { 30, 168, 20, 20 }, 0xFFF8D878));
}

TEST_F (StageMapPaint, SelectedClosedDotLabelAndTurningPageHideLabels)
{
    // Stage 257 starred opens the second world, so page 0 shows its right arrow near x 270 to 294.
    c->records.stageStars[256] = 1;   // the second world is open
    c->openMap();
    // Dot 60 is stage 61, not open: the press only moves the cursor, and its label is drawn in its
    // own colour.
    c->mapPress ((float) cellCorner (60).x + 7.0f, (float) cellCorner (60).y + 7.0f);
    ASSERT_EQ (c->screens.mapCursor, 60);
    auto image = paint();
    EXPECT_TRUE (mapHasPixel (image, { geo.left + 8, 12, 64, 10 }, 0xFF98A0E8));
    EXPECT_TRUE (mapHasPixel (image, { 270, 168, 24, 20 }, 0xFFFCFCFC) || mapHasPixel (image, { 270, 168, 24, 20 }, 0xFFF8D878));

    // 0.1 s into the turn, neither labels nor the arrow are drawn.
    c->flipToPage (1);
    c->play.gameClock += 0.1f;
    image = paint();
    EXPECT_FALSE (mapHasPixel (image, { geo.left + 8, 12, 64, 22 }, 0xFFF7F7F7));
    EXPECT_FALSE (mapHasPixel (image, { 270, 168, 24, 20 }, 0xFFFCFCFC));
}

TEST_F (StageMapPaint, StageWindowShowsQuestionOrPreviewAndTheZoomComesFirst)
{
    c->records.stageStars[0] = 2;
    c->openMap();
    // Only stage 1 is starred, so stage 2 gets the question window.
    c->mapPress ((float) cellCorner (1).x + 7.0f, (float) cellCorner (1).y + 7.0f);   // stage 2, never played
    ASSERT_TRUE (c->stageMap.stageWindowNoPreview);
    // renderFrame draws the whole screen, window included, which paint() does not.
    c->play.gameClock += 0.3f;
    c->renderFrame();
    auto frame = c->currentFrame().createCopy();
    EXPECT_EQ (mapPixel (frame, 81, 200), 0xFF444444u);
    EXPECT_TRUE (mapHasPixel (frame, { 100, 184, 120, 80 }, 0xFFF2F2F2));

    // A press on the close box shuts the question window before dot 0 is opened.
    c->mapPress (250.0f, 60.0f);
    c->mapPress ((float) cellCorner (0).x + 7.0f, (float) cellCorner (0).y + 7.0f);   // stage 1, two stars
    ASSERT_FALSE (c->stageMap.stageWindowNoPreview);
    const auto& preview = c->stageMap.stagePreviewImage;

    // While it zooms: only the growing frame, no texts.
    c->play.gameClock += 0.09f;
    c->renderFrame();
    frame = c->currentFrame().createCopy();
    // The zoom's progress is the time since opening divided by windowZoomSeconds, the same input
    // the painter uses, so r is the frame drawn at this moment.
    const auto r = stagemap::zoomRect (cellCorner (0).x, cellCorner (0).y,
                                       (c->play.gameClock - c->stageMap.stageWindowOpenedAt) / stagemap::windowZoomSeconds);
    EXPECT_EQ (mapPixel (frame, r.getX() + 1, r.getCentreY()), 0xFF000000u);
    EXPECT_EQ (mapPixel (frame, r.getX() + 5, r.getCentreY()), 0xFFF2F2F2u);
    EXPECT_FALSE (mapHasPixel (frame, { 100, 54, 120, 14 }, 0xFFF2F2F2));

    // After 0.29 s in all, the zoom has finished and the title text is drawn.
    c->play.gameClock += 0.2f;
    c->renderFrame();
    frame = c->currentFrame().createCopy();
    EXPECT_TRUE (mapHasPixel (frame, { 100, 54, 120, 14 }, 0xFFF2F2F2));   // "STAGE 1"
    // The preview at half size: its pixel (2x, 2y) lands on (80 + x, 102 + y).
    int same = 0, checked = 0;
    // 10 rows by 9 columns gives 90 samples; each counts when it equals any pixel of its 2 by 2
    // block in the preview, and more than 67 must match.
    for (int y = 20; y < 230; y += 23)
        for (int x = 10; x < 150; x += 17)
        {
            ++checked;
            const auto shown = mapPixel (frame, 80 + x, 102 + y);
            bool found = false;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx)
                    found |= shown == mapPixel (preview, 2 * x + dx, 2 * y + dy);
            same += found ? 1 : 0;
        }
    EXPECT_GT (same, checked * 3 / 4);
}

TEST (StageMapPieces, CursorArrowAndMedalPatterns)
{
    juce::Image image (juce::Image::ARGB, 320, 480, true);
    {
        juce::Graphics g (image);
        // Cursor at dot corner (100, 100); a bobbing cursor sits 2 pixels higher.
        drawMapCursor (g, 100, 100, false);   // top 88
        drawMapCursor (g, 200, 100, true);    // top 86
        drawPageArrow (g, 280, 1, false);
        drawPageArrow (g, 40, -1, true);
        // (11, 301) is snapped down to the even point (10, 300), whose own corner pixel stays
        // transparent.
        drawMedalPixels (g, 11, 301);
    }
    EXPECT_EQ (mapPixel (image, 100, 88), 0xFFFFFFFFu);
    EXPECT_EQ (mapPixel (image, 106, 94), 0xFFFFFFFFu);    // the point, 4 px above the dot's corner row
    EXPECT_EQ (mapPixel (image, 100, 86), 0xFF111111u);    // outline
    EXPECT_EQ (mapPixel (image, 200, 86), 0xFFFFFFFFu);    // raised by 2 while bobbing
    // Right arrow: left edge even(275) = 274, the tip row 4 reaches column 4.
    EXPECT_EQ (mapPixel (image, 274, 170), 0xFFFCFCFCu);
    EXPECT_EQ (mapPixel (image, 282, 178), 0xFFFCFCFCu);
    // Left arrow bobbing: even(35 - 2) = 32, mirrored; yellow.
    EXPECT_EQ (mapPixel (image, 40, 170), 0xFFF8D878u);
    EXPECT_EQ (mapPixel (image, 32, 178), 0xFFF8D878u);
    // Medal at even (10, 300): the outline's top and the bright highlight.
    EXPECT_EQ (mapPixel (image, 14, 300), 0xFFB56B00u);
    EXPECT_EQ (mapPixel (image, 14, 302), 0xFFFFDE5Au);
    EXPECT_EQ (mapPixel (image, 16, 306), 0xFFF7B500u);
    EXPECT_EQ (mapPixel (image, 10, 300), 0u);
}

TEST (StageMapPieces, FinishedPageSparkleAndBob)
{
    int counts[3] {};
    for (int n = 0; n < 2000; ++n)
    {
        // Feeds 2000 pairs, the first argument alternating 0 and 1, and checks every state is 0, 1
        // or 2; state 2 comes out about 1100 times and state 1 about 500.
        const int s = mapSparkleState (n % 2, n / 2);
        ASSERT_GE (s, 0);
        ASSERT_LE (s, 2);
        ++counts[s];
    }
    EXPECT_NEAR (counts[2], 1100, 120);
    EXPECT_NEAR (counts[1], 500, 100);
    // With the time offset by 4 s, the bob is 0 at 4.0, 2 at 4.7, 4 at 5.0, back to 2 at 5.7 and 0
    // at 5.9.
    const int bobs[][2] = { { 0, 0 }, { 70, 2 }, { 100, 4 }, { 170, 2 }, { 190, 0 } };   // t in hundredths
    for (const auto& b : bobs)
        EXPECT_EQ (finishedPageBob ((float) b[0] / 100.0f + 4.0f), b[1]) << b[0];
}

TEST_F (StageMapPaint, AScenesStoppedRouletteDotBlinksWhileItsDonePagesShow)
{
    c->openMap();
    const int dot = 40;
    const auto p = cellCorner (dot);
    c->play.gameClock = 10.4f;   // odd blink phase: the blinking frames show
    // With no scene, dot 40's left edge does not show the highlight colour, even in the blink
    // phase.
    EXPECT_NE (mapPixel (paint(), p.x, p.y + 7), 0xFFE8A000u);

    c->scenePlayback.active = true;
    c->scenePlayback.roulettePhase = 2;
    c->scenePlayback.rouletteTarget = dot;
    // Once the scene's roulette has stopped (phase 2) on dot 40, the dot's left edge blinks in
    // that colour.
    EXPECT_EQ (mapPixel (paint(), p.x, p.y + 7), 0xFFE8A000u);

    c->scenePlayback.roulettePhase = 1;   // still spinning in the scene: no highlight yet
    EXPECT_NE (mapPixel (paint(), p.x, p.y + 7), 0xFFE8A000u);
}

TEST_F (StageMapPaint, MapButtonsShowOverTheDonePagesWhereTheyAct)
{
    c->openMap();
    // Counts the non-white pixels in a 28-pixel square around each button centre; 0 means no
    // button is drawn.
    auto buttonInk = [this]
    {
        const auto image = paint();
        int n = 0;
        for (const auto& b : stagemap::mapButtons)
            for (int y = b.y - 14; y < b.y + 14; ++y)
                for (int x = b.x - 14; x < b.x + 14; ++x)
                    n += mapPixel (image, x, y) != 0xFFFFFFFFu ? 1 : 0;
        return n;
    };
    EXPECT_GT (buttonInk(), 0);   // the plain map

    using SP = ScenePlayback;
    struct Case { int roulettePhase; int state; bool shown; };
    // Buttons show only when the scene's roulette has stopped and the scene is on a page or
    // opening its window; the buttons state, the state before the roulette, or a roulette that is
    // spinning or not started hides them.
    const Case cases[] = {
        { 2, SP::page, true },
        { 2, SP::windowOpening, true },
        { 2, SP::buttons, false },
        { 2, SP::beforeRoulette, false },
        { 1, SP::page, false },
        { 0, SP::page, false },
    };
    c->screens.sceneActive = true;
    c->scenePlayback.active = true;
    c->scenePlayback.rouletteTarget = 40;
    for (const auto& k : cases)
    {
        c->scenePlayback.roulettePhase = k.roulettePhase;
        c->scenePlayback.state = k.state;
        EXPECT_EQ (buttonInk() > 0, k.shown) << k.roulettePhase << " " << k.state;
    }
}

TEST_F (StageMapPaint, DonePagesWithTheDialogueAtTheTopHideTheLabels)
{
    c->openMap();
    const auto& dots = c->sprites.stageDots;
    int high = -1, low = -1;
    for (int i = 0; i < (int) dots.size() && i < 256; ++i)
    {
        // row x 14 + 18 is the bottom of the dot's cell (top 4 plus 14 per row plus the cell's
        // 14); the first dot below 206 and the first at or above it are taken.
        if (dots[(size_t) i].row * 14 + 18 > 206 && low < 0)
            low = i;   // a dot low on the map puts the dialogue box at the top
        if (dots[(size_t) i].row * 14 + 18 <= 206 && high < 0)
            high = i;
    }
    ASSERT_GE (high, 0);
    ASSERT_GE (low, 0);
    c->screens.sceneActive = true;
    c->scenePlayback.active = true;
    c->scenePlayback.roulettePhase = 2;
    c->scenePlayback.state = ScenePlayback::page;
    const juce::Rectangle<int> labels { geo.left + 8, 12, 64, 22 };

    c->scenePlayback.rouletteTarget = high;
    // A target high on the map keeps the dialogue box away from the top, so the stopped dot's
    // label and the star count stay.
    ASSERT_NE (c->dialogueBoxY(), 8);
    auto image = paint();
    EXPECT_TRUE (mapHasPixel (image, labels, 0xFFE8A000));   // the stopped dot's label
    EXPECT_TRUE (mapHasPixel (image, labels, 0xFFF7F7F7));   // the star count

    c->scenePlayback.rouletteTarget = low;
    // A low target puts the box at y 8, over the labels, so neither is drawn.
    ASSERT_EQ (c->dialogueBoxY(), 8);
    image = paint();
    EXPECT_FALSE (mapHasPixel (image, labels, 0xFFE8A000));
    EXPECT_FALSE (mapHasPixel (image, labels, 0xFFF7F7F7));
}
