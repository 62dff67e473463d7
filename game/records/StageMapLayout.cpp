/*
 * Turns screen points and clock values into stage-map answers: hit tests for buttons, dots,
 * markers and page turns, the page's next and marked dots, and the shapes of the flip, zoom and
 * banner animations. The Geometry built by geometryFor from the picture's size is the shared
 * frame, measured from its left edge and mapTop. The functions keep no state; callers pass page,
 * stars and clock each time.
 */
#include "game/records/StageMapLayout.h"

#include "game/graphics/PixelSnap.h"

#include <algorithm>
#include <cmath>

namespace vorna
{
int mapButtonAt (float x, float y)
{
    for (const auto& b : stagemap::mapButtons)
        if (stagemap::inButtonSquare (b, x, y))
            return b.id;
    return -1;
}

namespace stagemap
{
    bool inButtonSquare (const MapButton& b, float x, float y)
    {
        const int px = (int) x, py = (int) y;
        // This is a half-open 64-px square around the centre; the back button's square covers x
        // 48..111 and y 358..421.
        return b.x - 32 <= px && px < b.x + 32 && b.y - 32 <= py && py < b.y + 32;
    }

    Geometry geometryFor (int pictureWidth, int pictureHeight)
    {
        Geometry g;
        g.columns = std::max (1, pictureWidth);
        g.rows = std::clamp (pictureHeight, 1, maxRows);
        // Centres the grid on the 320-px screen with integer division: 20 columns give (320 - 280)
        // / 2 = 20.
        g.left = (320 - cellSize * g.columns) / 2;
        return g;
    }

    DotHit dotAtPoint (const std::vector<MapCell>& dots, const Geometry& g, float x, float y)
    {
        DotHit hit;
        // Bounds are tested on the floats before truncating, so points just left of or above the
        // grid are not pulled into column or row 0.
        if (! (x >= (float) g.left && x < (float) (g.left + g.width()) && y >= (float) mapTop
               && y < (float) (mapTop + g.height())))
            return hit;
        hit.insideGrid = true;
        const int column = (int) ((x - (float) g.left) / (float) cellSize);
        const int row = (int) ((y - (float) mapTop) / (float) cellSize);
        // A point on an empty cell still reports insideGrid with dot -1; the first dot on the cell
        // wins.
        for (size_t i = 0; i < dots.size(); ++i)
            if (dots[i].column == column && dots[i].row == row)
            {
                hit.dot = (int) i;
                break;
            }
        return hit;
    }

    int nextStageDot (const uint8_t* pageStars, bool pageFinished, bool pageAvailable)
    {
        if (pageFinished || ! pageAvailable)
            return -1;
        for (int i = 0; i < 256; ++i)
            if (pageStars[i] == 0 && (i == 0 || pageStars[i - 1] > 0))
                return i;
        return -1;
    }

    std::vector<int> markedDots (int nextDot, int page, bool pageFinished, const std::vector<int>& unlockedStages,
                                 const uint8_t* worldOneStars, int dotCount)
    {
        std::vector<int> marked;
        if (nextDot >= 0 && nextDot < dotCount)
            marked.push_back (nextDot);
        if (page != 0 || pageFinished)
            return marked;
        for (const int n : unlockedStages)
        {
            const int i = n - 1;
            // Stage n becomes index n - 1. Entries out of range, starred, repeated or equal to the
            // next dot are dropped.
            if (i >= 0 && i < dotCount && i < 256 && i != nextDot && worldOneStars[i] == 0
                && std::find (marked.begin(), marked.end(), i) == marked.end())
                marked.push_back (i);
        }
        return marked;
    }

    bool inMarkedHitArea (const MapCell& c, const Geometry& g, float x, float y)
    {
        const float left = (float) g.cellLeft (c.column);
        // rowTop omits mapTop, so y in [rowTop - 12, rowTop + 4) is the 16 px just above the
        // cell's top at rowTop + 4. x spans the 14-px cell plus 2 px on each side.
        const float rowTop = (float) (cellSize * c.row);
        return x >= left - 2.0f && x < left + 16.0f && y >= rowTop - 12.0f && y < rowTop + 4.0f;
    }

    int markedDotAt (const std::vector<int>& marked, const std::vector<MapCell>& dots, const Geometry& g, float x, float y)
    {
        for (const int i : marked)
            if (i >= 0 && i < (int) dots.size() && inMarkedHitArea (dots[(size_t) i], g, x, y))
                return i;
        return -1;
    }

    int flipTargetAt (int page, float x, float y)
    {
        const int px = (int) x, py = (int) y;
        if (py < 146 || py > 211)
            return -1;
        if (page == 0 && px >= 260 && px <= 319)
            return 1;
        if (page == 1 && px >= 0 && px <= 59)
            return 0;
        return -1;
    }

    int fillHeight (int stars)
    {
        static constexpr int heights[] = { 0, 4, 10, 14 };
        // Three stars fill the whole 14-px cell.
        return heights[std::clamp (stars, 0, 3)];
    }

    int flipSlide (float t, float start, int width)
    {
        // u falls from 1 to 0 over flipSeconds. With width 320 halfway through, u = 0.5 gives
        // floor(320 × 0.875 × 0.5 + 0.5) = 140, and 160 once the flip is over.
        const float u = 1.0f - std::clamp ((t - start) / flipSeconds, 0.0f, 1.0f);
        return (int) std::floor ((float) width * (1.0f - u * u * u) * 0.5f + 0.5f);
    }

    WindowArea stageWindowAreaAt (float x, float y)
    {
        const int px = (int) x, py = (int) y;
        // The close and play boxes lie inside the window rectangle, so they must be tested first.
        if (px >= 228 && px <= 271 && py >= 40 && py <= 79)
            return WindowArea::closeBox;
        if (px >= 112 && px <= 207 && py >= 342 && py <= 399)
            return WindowArea::playBox;
        if (px >= 48 && px <= 271 && py >= 40 && py <= 399)
            return WindowArea::inside;
        return WindowArea::outside;
    }

    juce::Rectangle<int> zoomRect (int cx, int cy, float t)
    {
        // Quadratic ease-out: t = 0.5 gives e = 0.75. Each edge moves from the 14-px cell toward
        // 48, 40, 272 or 400, and the size comes from the snapped edges.
        const float e = 1.0f - (1.0f - t) * (1.0f - t);
        using pixelsnap::snapEven;
        const int left = snapEven ((float) (48 - cx) * e + (float) cx);
        const int top = snapEven ((float) (40 - cy) * e + (float) cy);
        const int right = snapEven ((float) (272 - (cx + 14)) * e + (float) (cx + 14));
        const int bottom = snapEven ((float) (400 - (cy + 14)) * e + (float) (cy + 14));
        return { left, top, right - left, bottom - top };
    }

    float previewSettleTime (int pieces)
    {
        const float n = (float) std::max (pieces, 0);
        // Up to 92 pieces the second term wins: 0.55 + 0.05 n - 1/60, about 0.533 s for none. From
        // 93 pieces the cap of 1.1 + 0.05 × 81 = 5.15 s applies.
        return std::min (1.1f + 0.05f * std::min (n, 81.0f), 0.55f + 0.05f * n - 1.0f / 60.0f);
    }

    int rouletteBannerTop (int target, const std::vector<MapCell>& dots)
    {
        if (target < 0 || target >= (int) dots.size())
            return 150;
        const int top = cellSize * dots[(size_t) target].row + mapTop;
        if (top < 130 || top > 240)
            return 150;
        // Tops from 192 down put the banner above at 56, and higher tops put it below at 270. Row
        // 14 (top 200) gives 56; row 10 (top 144) gives 270.
        return top >= 192 ? 56 : 270;
    }
} // namespace stagemap
} // namespace vorna
