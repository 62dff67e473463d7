#pragma once

#include "game/graphics/PixelOperations.h"

#include <array>
#include <cstdint>
#include <juce_graphics/juce_graphics.h>
#include <vector>

namespace vorna
{
/** The map's bottom buttons: the id of the button whose 64 x 64 square holds the truncated
    point, first in table order (back 6, share card 5, play 2); -1 none. */
int mapButtonAt (float x, float y);

namespace stagemap
{
    inline constexpr int cellSize = 14;
    inline constexpr int mapTop = 4;
    inline constexpr int maxRows = 25;               // the picture's last row carries no stage
    inline constexpr float flipSeconds = 0.32f;
    inline constexpr float finishedTapGuard = 0.4f;   // a second tap on a finished page's dot

    inline constexpr int backButton = 6, shareButton = 5, playButton = 2;
    struct MapButton
    {
        int id = 0, x = 0, y = 0;
    };
    inline constexpr std::array<MapButton, 3> mapButtons { { { backButton, 80, 390 }, { shareButton, 160, 390 }, { playButton, 240, 390 } } };
    bool inButtonSquare (const MapButton& b, float x, float y);

    /** Where the page's cells lie: W columns (the picture's width, at least 1), H rows (its
        height clamped to 1..25), left edge (320 - 14 W) / 2, top 4. */
    struct Geometry
    {
        int columns = 1, rows = 1, left = 153;
        int cellLeft (int column) const { return left + cellSize * column; }
        int cellTop (int row) const { return mapTop + cellSize * row; }
        int width() const { return cellSize * columns; }
        int height() const { return cellSize * rows; }
    };
    Geometry geometryFor (int pictureWidth, int pictureHeight);

    /** The dot whose cell holds the point (-1 when the cell is empty) and whether the point lies
        in the grid at all. */
    struct DotHit
    {
        int dot = -1;
        bool insideGrid = false;
    };
    DotHit dotAtPoint (const std::vector<MapCell>& dots, const Geometry& g, float x, float y);

    /** The page's next stage: the first index 0..255 without a star whose predecessor has one
        (index 0 when it has none); -1 for a finished or unavailable page or when there is none.
        `pageStars` holds the 256 stars of the page's world. */
    int nextStageDot (const uint8_t* pageStars, bool pageFinished, bool pageAvailable);

    /** The dots that carry a marker: the next dot, then on an unfinished page 0 every stage the
        roulette opened (stage n as index n - 1) that is a dot, is not the next one and has no
        star, in list order. */
    std::vector<int> markedDots (int nextDot, int page, bool pageFinished, const std::vector<int>& unlockedStages,
                                 const uint8_t* worldOneStars, int dotCount);

    /** A marked dot is also hit from its marker above it: 2 px to either side and up to 16 px
        above the cell's top. */
    bool inMarkedHitArea (const MapCell& cell, const Geometry& g, float x, float y);
    int markedDotAt (const std::vector<int>& marked, const std::vector<MapCell>& dots, const Geometry& g, float x, float y);

    /** The page a press in the page-turn strip asks for: 1 from page 0 at the right edge, 0 from
        page 1 at the left edge; -1 elsewhere. */
    int flipTargetAt (int page, float x, float y);

    /** Stage number n as its index inside its world ((n - 1) mod 256, 0 below 2) and world. */
    inline int stageIndexOf (int n) { return n < 2 ? 0 : (n - 1) % 256; }
    inline int worldOfStage (int n) { return n <= 256 ? 1 : 2; }

    /** Filled pixels of a cell, from its bottom, for its stars (0..3, clamped). */
    int fillHeight (int stars);

    /** How far the pages have slid at game time t of a flip that began at `start`: even steps with
        a cubic ease-out, reaching half the width w once the flip is over (the painter doubles it). */
    int flipSlide (float t, float start, int width);

    //==========================================================================
    // The stage window.
    enum class WindowArea { closeBox, playBox, inside, outside };
    WindowArea stageWindowAreaAt (float x, float y);
    inline constexpr float windowZoomSeconds = 0.18f;
    inline constexpr float windowPlayGuard = 0.25f;

    /** The zooming frame at progress t: grows from the dot's cell (cx, cy) to the window with an
        ease-out, in even steps. */
    juce::Rectangle<int> zoomRect (int cellX, int cellY, float t);

    /** The game time a preview lets the stage run so that every piece has sprouted. */
    float previewSettleTime (int pieces);

    /** The roulette's banner top: 150, or clear of the stopped dot when that dot lies mid-screen. */
    int rouletteBannerTop (int target, const std::vector<MapCell>& dots);
} // namespace stagemap
} // namespace vorna
