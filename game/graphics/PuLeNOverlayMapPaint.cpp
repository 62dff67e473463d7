// The stage map screen, its roulette banner and the stage window, painted from the map's state.

#include "game/engine/PuLeNOverlay.h"

#include "game/graphics/DrawingKit.h"
#include "game/graphics/Palette.h"
#include "game/graphics/PixelFonts.h"
#include "game/graphics/PlayHud.h"
#include "game/graphics/StageMapPainter.h"
#include "game/records/StageMapLayout.h"
#include "game/records/StageRules.h"

#include <algorithm>
#include <cmath>

namespace vorna
{
namespace
{
// Returns the pixel's ARGB value, or 0 when the picture is invalid or the cell lies outside it.
// Callers can therefore pass any dot's column and row without checking the picture's size first.
uint32_t mapPixelAt (const juce::Image& picture, int column, int row)
{
    if (! picture.isValid() || column < 0 || row < 0 || column >= picture.getWidth() || row >= picture.getHeight())
        return 0;
    return picture.getPixelAt (column, row).getARGB();
}

void fillMapRect (juce::Graphics& g, int x, int y, int w, int h, uint32_t argb)
{
    g.setColour (juce::Colour (argb));
    g.fillRect (x, y, w, h);
}

// JUCE's drawRect paints the border inside the given bounds, so a 14×14 frame of thickness 2
// covers the outer ring of a cell.
void frameMapRect (juce::Graphics& g, int x, int y, int w, int h, int thickness, uint32_t argb)
{
    g.setColour (juce::Colour (argb));
    g.drawRect (x, y, w, h, thickness);
}

// True only when i indexes an existing dot. This lets -1, the "none" value used for the cursor,
// the next dot and the scene highlight, pass through without a separate check before the vector is
// indexed.
bool isMapDot (int i, const std::vector<MapCell>& dots) { return i >= 0 && i < (int) dots.size(); }
} // namespace

// Paints one page shifted right by xOffset pixels, so drawMap can call it twice during a flip. A
// finished page is handed whole to drawMapCells with its animation values. Any other page paints
// each dot as a 14-pixel cell filled from the bottom according to its stars.
void PuLeNOverlay::drawMapPage (juce::Graphics& g, int page, int xOffset)
{
    const auto geo = stagemap::geometryFor (sprites.mapImage.getWidth(), sprites.mapImage.getHeight());
    const int px0 = geo.left + xOffset;
    const float t = play.gameClock;
    fillMapRect (g, px0, stagemap::mapTop, geo.width(), geo.height(), 0xFF2040DC);

    const StageRules stageRules { records, story };
    if (stageRules.isPageFinished (page))
    {
        // n counts 0.12-second steps of the game clock; for example, t = 1.0 gives n = 8. Both
        // sparkle states are derived from it, so they change together on each step.
        const int n = (int) (t / 0.12f);
        const int sparkle[2] = { mapSparkleState (0, n), mapSparkleState (1, n) };
        int highlight = -1, lift = 0;
        // The tap highlight and lift apply only to the page the map is showing, with a cursor set
        // and no roulette running, because a flip may paint the other page beside it.
        if (page == stageMap.mapPage && screens.mapCursor >= 0 && ! roulette.running)
        {
            highlight = screens.mapCursor;
            // a is the number of seconds since the finished dot was tapped. The lift rounds
            // 5·sin(πa/0.4) to the nearest integer and doubles it, so it stays an even pixel
            // count. At a = 0.2 the sine is 1 and floor(5.5) = 5, giving a lift of 10 pixels; at a
            // = 0 the lift is 0.
            const float a = t - stageMap.finishedDotTapTime;
            if (a >= 0.0f && a < stagemap::finishedTapGuard)
                lift = 2 * (int) std::floor (5.0f * std::sin (juce::MathConstants<float>::pi * a / 0.4f) + 0.5f);
        }
        // The blink flag is true only in the last 0.15 s of every 3.1 s cycle. For example, at t =
        // 6.1 the remainder is 3.0, which is above 2.95, so the flag is set.
        drawMapCells (g, px0, stagemap::mapTop, finishedPageBob (t), std::fmod (t, 3.1f) > 2.95f, sparkle, 0, 0, highlight, lift);
        return;
    }

    // Page 1 takes its cell colours from the grey picture when one is loaded. Otherwise both pages
    // take them from the colour map.
    const auto& picture = (page == 1 && sprites.mapImageGrey.isValid()) ? sprites.mapImageGrey : sprites.mapImage;
    const auto& dots = sprites.stageDots;
    // A page holds at most 256 dots, because stars are stored at 256·page + i. Dots whose row
    // falls below the page's rows are skipped.
    for (int i = 0; i < 256 && i < (int) dots.size(); ++i)
    {
        const auto cell = dots[(size_t) i];
        if (cell.row >= geo.rows)
            continue;
        // h is how many of the cell's 14 rows show the map colour. The rows above it are painted
        // dark: h = 0 gives a fully dark cell and h = 14 a fully coloured one.
        const int h = stagemap::fillHeight (records.stageStars[(size_t) (256 * page + i)]);
        const int x = px0 + stagemap::cellSize * cell.column;
        const int y = geo.cellTop (cell.row);
        if (h < 14)
            fillMapRect (g, x, y, 14, 14 - h, 0xFF101014);
        if (h > 0)
            fillMapRect (g, x, y + 14 - h, 14, h, mapPixelAt (picture, cell.column, cell.row));
    }
}

// Paints the whole map screen from back to front. The order is the white ground, the clipped page
// or pages, the unlocked-stage cursors, the next-dot marker and cursor frame, the blinking frames,
// the roulette trail, the labels and star total, the page arrow, the buttons, the hi-score, the
// crown and finally the roulette banner. Each later step draws over the earlier ones.
void PuLeNOverlay::drawMap (juce::Graphics& g)
{
    const auto geo = stagemap::geometryFor (sprites.mapImage.getWidth(), sprites.mapImage.getHeight());
    const auto& dots = sprites.stageDots;
    const float t = play.gameClock;
    // blinkPhase counts thirds of a second; bob is set on even counts and blinkOdd on odd ones. At
    // t = 0.5, for example, trunc(1.5) = 1, so blinkOdd holds.
    const int blinkPhase = (int) std::trunc (3.0f * t);
    const bool bob = (blinkPhase & 1) == 0;
    const bool blinkOdd = ! bob;
    // The page is clamped to 0 or 1 because star lookups use 256·page, and only two pages of 256
    // are read.
    const int page = juce::jlimit (0, 1, stageMap.mapPage);
    const StageRules stageRules { records, story };
    const bool finished = stageRules.isPageFinished (page);
    const bool flipping = isPageFlipping();
    const bool idle = ! roulette.running;
    const bool windowClosed = screens.stageWindowIndex < 0;
    // The stopped roulette dot while a scene shows its done pages over the map.
    const int sceneHighlight = sceneShowsDonePages() ? scenePlayback.rouletteTarget : -1;
    const auto& picture = (page == 1 && sprites.mapImageGrey.isValid()) ? sprites.mapImageGrey : sprites.mapImage;

    const int next = nextStageDotOnPage();
    int starSum = 0;
    // Each stage contributes 0 to 3 stars, so a page's total is at most 256 × 3 = 768, which
    // matches the "/768" drawn later.
    for (int i = 0; i < 256; ++i)
        starSum += std::clamp<int> (records.stageStars[(size_t) (256 * page + i)], 0, 3);

    auto cellX = [&] (int i) { return geo.cellLeft (dots[(size_t) i].column); };
    auto cellY = [&] (int i) { return geo.cellTop (dots[(size_t) i].row); };
    auto unstarred = [&] (int i) { return records.stageStars[(size_t) i] == 0; };   // first world

    fillMapRect (g, 0, 0, 320, 480, 0xFFFFFFFF);

    {
        // The saved state restores the clip region when this block ends. Without it, every later
        // drawing would be cut to the map's rectangle.
        juce::Graphics::ScopedSaveState save (g);
        g.reduceClipRegion (geo.left, stagemap::mapTop, geo.width(), geo.height());
        if (flipping)
        {
            const int w = geo.width();
            // The slide offset is doubled. Going forward, the old page moves left by 2o while the
            // new one enters from the right at w − 2o, and it reaches 0 once 2o equals w. Going
            // back, the same movement is mirrored.
            const int o = stagemap::flipSlide (t, stageMap.mapFlipStart, w);
            const int from = stageMap.mapFlipFromPage;
            if (page > from)
            {
                drawMapPage (g, from, -2 * o);
                drawMapPage (g, page, w - 2 * o);
            }
            else
            {
                drawMapPage (g, from, 2 * o);
                drawMapPage (g, page, 2 * o - w);
            }
        }
        else
        {
            drawMapPage (g, page, 0);
        }
    }

    const bool pageZeroPlain = idle && windowClosed && page == 0 && ! finished && ! flipping;
    // Story stage numbers start at 1, while dot indices start at 0.
    auto inUnlockedList = [&] (int i) { return story.isUnlocked (i + 1); };

    if (pageZeroPlain)
    {
        // Each unlocked first-page stage that has no stars and is not the next dot gets a bobbing
        // cursor. While a scene highlights a dot, only that dot can get one.
        for (const int n : story.unlockedStages)
        {
            const int i = n - 1;
            if (isMapDot (i, dots) && i < 256 && i != next && unstarred (i) && (sceneHighlight == -1 || sceneHighlight == i))
                drawMapCursor (g, cellX (i), cellY (i), bob);
        }
        // The scene's dot gets a cursor even when it is not in the unlocked list, so the
        // highlighted stage is always marked.
        if (isMapDot (sceneHighlight, dots) && sceneHighlight != next && ! inUnlockedList (sceneHighlight))
            drawMapCursor (g, cellX (sceneHighlight), cellY (sceneHighlight), bob);
    }

    if (idle)
    {
        // The next dot alternates between its map colour and white as the blink phase changes. It
        // also gets an 18-pixel white frame two pixels outside the cell, a cursor, and a label 22
        // pixels below.
        if (windowClosed && ! flipping && isMapDot (next, dots))
        {
            const auto cell = dots[(size_t) next];
            const int x = geo.cellLeft (cell.column);
            const int y = stagemap::cellSize * cell.row;
            fillMapRect (g, x, y + 4, 14, 14, blinkOdd ? mapPixelAt (picture, cell.column, cell.row) : 0xFFFFFFFF);
            frameMapRect (g, x - 2, y + 2, 18, 18, 2, 0xFFFFFFFF);
            drawMapCursor (g, x, y + 4, bob);
            const auto label = juce::String ("NE") + juce::String::charToString ((juce::juce_wchar) 0xFF38) + "T";
            const auto text = label.toStdString();
            // The label is drawn eight times in dark ink at two-pixel offsets around its position,
            // then once in white on top, which gives it a dark outline.
            for (int dy = -2; dy <= 2; dy += 2)
                for (int dx = -2; dx <= 2; dx += 2)
                    if (dx != 0 || dy != 0)
                        drawTinyText (g, text, x + 7 + dx, y + 22 + dy, 0xFF111111, 0);
            drawTinyText (g, text, x + 7, y + 22, 0xFFFFFFFF, 0);
        }
        // On a finished page, drawMapPage already marks the cursor through its highlight, so the
        // white frame is left out there.
        if (isMapDot (screens.mapCursor, dots) && ! finished)
            frameMapRect (g, cellX (screens.mapCursor), cellY (screens.mapCursor), 14, 14, 2, 0xFFFFFFFF);
    }

    // The orange frames appear only on odd blink phases, so unlocked stages without stars flash
    // every third of a second.
    if (pageZeroPlain && blinkOdd)
    {
        for (const int n : story.unlockedStages)
            if (const int i = n - 1; isMapDot (i, dots) && i < 256 && unstarred (i))
                frameMapRect (g, cellX (i), cellY (i), 14, 14, 2, 0xFFE8A000);
        if (isMapDot (sceneHighlight, dots) && sceneHighlight < 256 && unstarred (sceneHighlight) && ! inUnlockedList (sceneHighlight))
            frameMapRect (g, cellX (sceneHighlight), cellY (sceneHighlight), 14, 14, 2, 0xFFE8A000);
    }

    // Each trail entry fades over 0.15 s. The level is 0 before 0.05 s, 1 until 0.1 s and 2 until
    // 0.15 s. Level 0 is always painted, but higher levels repaint only dots above 255 or
    // first-page dots without stars. Once the spin stops, the target is left to the current-dot
    // drawing.
    if (roulette.running && roulette.clock >= 0.0f)
    {
        for (const auto& entry : roulette.trail)
        {
            const float a = roulette.clock - entry.time;
            if (a < 0.0f || a >= 0.15f || ! isMapDot (entry.dot, dots) || dots[(size_t) entry.dot].row >= geo.rows
                || (roulette.spinDone && entry.dot == roulette.target))
                continue;
            const int level = std::min ((int) (a * 3.0f / 0.15f), 2);
            if (level == 0 || entry.dot > 255 || unstarred (entry.dot))
            {
                const auto cell = dots[(size_t) entry.dot];
                fillMapRect (g, geo.cellLeft (cell.column), geo.cellTop (cell.row), 14, 14,
                          reduceToPaletteLevel (mapPixelAt (sprites.mapImage, cell.column, cell.row), level));
            }
        }
        // While spinning, the current dot has a white frame. After the stop, int(8·doneClock) & 1
        // switches it every eighth of a second between a white fill and an orange frame.
        if (isMapDot (roulette.current, dots))
        {
            const int x = cellX (roulette.current), y = cellY (roulette.current);
            if (! roulette.spinDone)
                frameMapRect (g, x, y, 14, 14, 2, 0xFFFFFFFF);
            else if (((int) (8.0f * roulette.doneClock) & 1) == 0)
                fillMapRect (g, x, y, 14, 14, 0xFFFFFFFF);
            else
                frameMapRect (g, x, y, 14, 14, 2, 0xFFE8A000);
        }
    }

    // A done page's dialogue box at the top covers the labels' place.
    const bool labelsCovered = sceneShowsDonePages() && dialogueBoxY() == 8;
    if (! flipping && ! labelsCovered)
    {
        // The label is chosen in this order: the stopped roulette target in orange; the cursor, in
        // white when its stage is open and blue-grey otherwise; the scene's dot in orange; then
        // the next dot. The next-dot label is hidden on odd phases while idle with the window
        // closed, so it blinks. The stage number shown is 256·page + index + 1.
        int labelIndex = -1;
        uint32_t labelColour = 0xFFF7F7F7;
        if (roulette.running && roulette.spinDone)
        {
            labelIndex = roulette.target;
            labelColour = 0xFFE8A000;
        }
        else if (isMapDot (screens.mapCursor, dots) && idle)
        {
            labelIndex = screens.mapCursor;
            labelColour = stageRules.isStageOpen (labelIndex, page + 1) ? 0xFFF7F7F7 : 0xFF98A0E8;
        }
        else if (sceneHighlight != -1)
        {
            labelIndex = sceneHighlight;
            labelColour = 0xFFE8A000;
        }
        else if (next != -1 && ! (idle && windowClosed && blinkOdd))
        {
            labelIndex = next;
        }
        if (labelIndex >= 0)
            drawTinyText (g, ("STAGE " + juce::String (256 * page + labelIndex + 1)).toStdString(), geo.left + 8, 12,
                          labelColour, 1);
        drawMedalPixels (g, geo.left + 8, 28);
        drawTinyText (g, (juce::String (starSum) + "/768").toStdString(), geo.left + 26, 30, 0xFFF7F7F7, 1);
    }

    // The arrow points right at x = 280 on page 0 and left at x = 40 on page 1.
    if (canFlipPage())
    {
        if (page == 0)
            drawPageArrow (g, 280, 1, bob);
        else
            drawPageArrow (g, 40, -1, bob);
    }

    // Over a roulette scene's done pages the buttons act while the window opens and while a page shows.
    const bool donePageButtons = sceneShowsDonePages()
                                 && (scenePlayback.state == ScenePlayback::windowOpening || scenePlayback.state == ScenePlayback::page);
    // A button looks pressed only while the pointer is still held inside the square of the button
    // that was pressed. Dragging off it makes it look released again.
    if (idle && (! screens.sceneActive || donePageButtons))
        for (const auto& b : stagemap::mapButtons)
        {
            const bool pressed = stageMap.mapPressedButton == b.id && play.pointerHeld
                                 && stagemap::inButtonSquare (b, board.pointerX, board.pointerY);
            drawRoundButton (g, { b.id, b.x, b.y }, pressed, false, 14);
        }

    drawBigText (g, "HI-SCORE", 312, 448, 2, 0xFFDD2222, 2, 0);
    // During a scene, a running score above the record is shown in place of the record.
    const int shownScore = screens.sceneActive && play.score > records.hiScore ? play.score : records.hiScore;
    drawBigText (g, scoreText ((double) shownScore).toStdString(), 312, 464, 2, 0xFF111111, 2, 0);

    if (records.crownEarned)
        drawSpriteSquare (g, sprites.crownSprite, 196.0f, 446.0f, 18);

    // The banner is drawn last so that it covers the map and its buttons.
    drawRouletteBanner (g);
}

// Draws only after the roulette stops and until bannerSeconds have passed. For the first 0.05 s it
// shows a short flat panel, then the full panel. "UNLOCK!" starts at scale 5 and drops to 4 at
// 0.12 s, moving 4 pixels down. Its colour alternates between orange and white every eighth of a
// second until 1.8 s, then stays white.
void PuLeNOverlay::drawRouletteBanner (juce::Graphics& g)
{
    if (! roulette.running || ! roulette.spinDone || roulette.doneClock >= roulette::bannerSeconds)
        return;
    const int y = stagemap::rouletteBannerTop (roulette.target, sprites.stageDots);
    const float d = roulette.doneClock;
    g.setColour (juce::Colours::black);
    if (d < 0.05f)
    {
        drawPanel (g, 32, y + 26, 256, 32, false);
        return;
    }
    drawPanel (g, 40, y, 240, 84, false);
    drawBigText (g, "ROULETTE STAGE", 160, y + 16, 2, 0xFFF7F7F7, 0, 0);
    const bool big = d < 0.12f;
    const uint32_t colour = (d < 1.8f && ((int) (8.0f * d) & 1) == 0) ? 0xFFE8A000 : 0xFFF7F7F7;
    drawBigText (g, "UNLOCK!", 160, big ? y + 36 : y + 40, big ? 5 : 4, colour, 0, 0);
}

// t is clamped to 0–1 before zoomRect interpolates from the dot's cell. The inner frame sits 4
// pixels inside, and its size is clamped at 0 so that early, small rectangles never get a negative
// width or height.
void PuLeNOverlay::drawStageWindowZoom (juce::Graphics& g, float t)
{
    const auto& dots = sprites.stageDots;
    if (! isMapDot (screens.stageWindowIndex, dots))
        return;
    const auto geo = stagemap::geometryFor (sprites.mapImage.getWidth(), sprites.mapImage.getHeight());
    const auto cell = dots[(size_t) screens.stageWindowIndex];
    const auto r = stagemap::zoomRect (geo.cellLeft (cell.column), geo.cellTop (cell.row), juce::jlimit (0.0f, 1.0f, t));
    frameMapRect (g, r.getX(), r.getY(), r.getWidth(), r.getHeight(), 4, 0xFF000000);
    frameMapRect (g, r.getX() + 4, r.getY() + 4, std::max (0, r.getWidth() - 8), std::max (0, r.getHeight() - 8), 2, 0xFFF2F2F2);
}

void PuLeNOverlay::drawStageWindow (juce::Graphics& g, bool showPlay)
{
    const int index = screens.stageWindowIndex;
    // A scene's window belongs to the first world; the map's to the page shown.
    const bool secondWorld = screens.mapOpen && ! screens.sceneActive && stageMap.mapPage == 1;
    // A scene numbers its stage as index + 1. The map adds 256 per page, so index 4 on page 1 is
    // stage 261.
    const int stageNumber = screens.sceneActive ? index + 1 : 256 * stageMap.mapPage + index + 1;

    g.setColour (juce::Colours::black);
    drawPanel (g, 48, 40, 224, 360, false);
    drawBigText (g, ("STAGE " + juce::String (stageNumber)).toStdString(), 160, 54, 2, 0xFFF2F2F2, 0, 0);

    static constexpr int closeMark[][2] = { { 240, 54 }, { 252, 54 }, { 242, 56 }, { 250, 56 }, { 244, 58 }, { 248, 58 }, { 246, 60 },
                                            { 244, 62 }, { 248, 62 }, { 242, 64 }, { 250, 64 }, { 240, 66 }, { 252, 66 } };
    // The close mark is drawn as 2×2 squares at the listed points.
    for (const auto& p : closeMark)
        fillMapRect (g, p[0], p[1], 2, 2, 0xFFF2F2F2);

    const bool preview = ! stageMap.stageWindowNoPreview;
    int stars = 0;
    // Stars are read only when a preview is shown. The index is clamped to 0–255 inside the chosen
    // world's block of 256.
    if (preview)
        stars = std::clamp<int> (records.stageStars[(size_t) (256 * (secondWorld ? 1 : 0) + juce::jlimit (0, 255, index))], 0, 3);

    // Low resampling quality keeps the small medal images sharp-edged when they are scaled to 24
    // pixels.
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.setOpacity (1.0f);
    for (int i = 0; i < 3; ++i)
    {
        // The first `stars` medals are gold and the rest empty; for example, 2 stars gives gold,
        // gold, empty. A medal image that is not loaded is simply skipped.
        const auto& medal = i < stars ? sprites.medalMiniGold : sprites.medalMiniEmpty;
        if (medal.isValid())
            g.drawImage (medal, 120 + 28 * i, 74, 24, 24, 0, 0, medal.getWidth(), medal.getHeight());
    }

    // Without a preview image, a grey 160×240 frame with three text lines fills its place.
    if (preview && stageMap.stagePreviewImage.isValid())
    {
        g.drawImage (stageMap.stagePreviewImage, 80, 102, 160, 240, 0, 0, stageMap.stagePreviewImage.getWidth(),
                     stageMap.stagePreviewImage.getHeight());
    }
    else
    {
        frameMapRect (g, 80, 102, 160, 240, 2, 0xFF444444);
        drawText (g, uiString (8), 160, 184, 0xFFF2F2F2, 2);
        drawText (g, uiString (9), 160, 212, 0xFFF2F2F2, 2);
        drawText (g, uiString (10), 160, 240, 0xFFF2F2F2, 2);
    }

    if (showPlay)
    {
        drawRoundButton (g, { 2, 160, 370 }, false, true, 12);
        // The cursor beside the play button blinks every third of a second of game time.
        if (((int) std::trunc (3.0f * play.gameClock) & 1) == 0)
            drawMiniPos (g, 114, 364, 0xFFF7F7F7, 0xFF000000, -1.0f, 0);
    }
}
} // namespace vorna
