// The ending's picture and the map-cell painter it shares with the stage map.

#include "game/engine/PuLeNOverlay.h"
#include "game/graphics/DrawingKit.h"
#include "game/graphics/Palette.h"
#include "game/graphics/PixelSnap.h"
#include "game/story/Endings.h"

#include <cmath>

namespace vorna
{
namespace
{
    // Paints the ending and the stage map, turning each map cell into a 14 px square coloured from
    // one pixel of sprites.mapImage at that cell's column and row. drawEnding picks its picture
    // from ending.time: before 5.6 s, colour rings spread from the last stage's cell while each
    // stage cell fills from the bottom by its star count. After that, unless burstOffset hides it,
    // the whole map goes through drawMapCells with bob, blink and sparkle states from the ending
    // helpers. Every colour passes through endingShade at the current darkness level, so the
    // picture dims as one, and level 4 or more is plain black. drawMapCells draws any highlighted
    // cell last, on top.
    juce::Colour endingShade (uint32_t argb, int level) { return juce::Colour (reduceToPaletteLevel (argb, level)); }

    // Out-of-range cells and an invalid picture give 0, which fillShaded treats as transparent and
    // skips.
    uint32_t mapPixel (const juce::Image& picture, int col, int row)
    {
        if (! picture.isValid() || col < 0 || row < 0 || col >= picture.getWidth() || row >= picture.getHeight())
            return 0;
        return picture.getPixelAt (col, row).getARGB();
    }

    void fillShaded (juce::Graphics& g, uint32_t argb, int level, int x, int y, int w, int h)
    {
        // Transparent picture pixels (outside the picture, no picture) draw nothing.
        if ((argb >> 24) == 0 || w <= 0 || h <= 0)
            return;
        g.setColour (endingShade (argb, level));
        g.fillRect (x, y, w, h);
    }
} // namespace

void PuLeNOverlay::drawMapCells (juce::Graphics& g, int x0, int y0, int bob, bool blink, const int sparkle[2],
                                 int yOffset, int level, int highlight, int highlightLift)
{
    const auto& map = sprites.mapImage;
    // Lid and skin colours come from pixels (7,15) and (8,15) when the map is big enough;
    // otherwise they are 0 and draw nothing.
    const bool lidKnown = map.isValid() && map.getWidth() >= 8 && map.getHeight() >= 16;
    const bool skinKnown = map.isValid() && map.getWidth() >= 9 && map.getHeight() >= 16;
    const uint32_t lid = lidKnown ? mapPixel (map, 7, 15) : 0;
    const uint32_t skin = skinKnown ? mapPixel (map, 8, 15) : 0;
    // Eye cells are columns 7 and 12 in rows 15 and 16.
    const auto isEye = [] (int col, int row) { return (col == 7 || col == 12) && (row == 15 || row == 16); };

    const auto drawDot = [&] (int index, int lift) {
        const auto& dot = sprites.stageDots[(size_t) index];
        const int col = dot.column, row = dot.row;
        uint32_t colour = mapPixel (map, col, row);
        if (blink && isEye (col, row))
            colour = skin;
        // Rows above 20 rise by bob. Row 19 also grows by bob, so its bottom edge stays put and no
        // gap opens above the unmoved row 20.
        const int up = row < 20 ? bob : 0;
        const int height = (row == 19 && bob > 0) ? 14 + bob : 14;
        const int x = x0 + 14 * col;
        const int y = y0 + yOffset + 14 * row - up - lift;
        fillShaded (g, colour, level, x, y, 14, height);
        // On a blink, the row-16 eye cells also get a 4 px lid strip across their top edge.
        if (blink && isEye (col, row) && row == 16)
            fillShaded (g, lid, level, x, y - 2, 14, 4);
    };

    const int count = (int) sprites.stageDots.size();
    for (int i = 0; i < count; ++i)
    {
        const auto& dot = sprites.stageDots[(size_t) i];
        // The highlight is drawn last, and sparkle-mark cells are drawn only by the sparkle block
        // below.
        if (i == highlight || ending::isSparkleMarkCell (dot.column, dot.row))
            continue;
        drawDot (i, 0);
    }

    const int centres[2][2] { { 16, 3 }, { 2, 20 } };
    for (int m = 0; m < 2; ++m)
    {
        // A null sparkle array means no marks. State 1 fills the centre cell; state 2 or more adds
        // four arms in the colour of the cell above the centre. These cells ignore yOffset and
        // bob.
        const int state = sparkle != nullptr ? sparkle[m] : 0;
        if (state <= 0)
            continue;
        const int cx = centres[m][0], cy = centres[m][1];
        fillShaded (g, mapPixel (map, cx, cy), level, x0 + 14 * cx, y0 + 14 * cy, 14, 14);
        if (state >= 2)
        {
            const uint32_t arm = mapPixel (map, cx, cy - 1);
            const int offsets[4][2] { { -1, 0 }, { 1, 0 }, { 0, -1 }, { 0, 1 } };
            for (const auto& o : offsets)
                fillShaded (g, arm, level, x0 + 14 * (cx + o[0]), y0 + 14 * (cy + o[1]), 14, 14);
        }
    }

    // The highlighted cell goes on top, lifted by highlightLift, with a 2 px outline that follows
    // the same bob rule.
    if (highlight >= 0 && highlight < count)
    {
        drawDot (highlight, highlightLift);
        const auto& dot = sprites.stageDots[(size_t) highlight];
        const int up = dot.row < 20 ? bob : 0;
        g.setColour (endingShade (0xFFFFFFFF, level));
        g.drawRect (x0 + 14 * dot.column, y0 + yOffset + 14 * dot.row - up - highlightLift, 14, 14, 2);
    }
    g.setColour (juce::Colours::black);
}

void PuLeNOverlay::drawEnding (juce::Graphics& g)
{
    const float t = ending.time;
    const int level = ending::darkness (t);
    if (level >= 4)
    {
        g.fillAll (juce::Colours::black);
        return;
    }
    g.fillAll (endingShade (0xFF2040DC, level));

    const auto& map = sprites.mapImage;
    // An invalid map counts as width 1. last is the final dot capped at index 255, or a default
    // cell when there are no dots; lastX, lastY is its centre (cells sit 4 px below s, hence +11).
    const int width = map.isValid() ? map.getWidth() : 1;
    const int x0 = ending::mapLeft (width);
    const int s = endingMapScroll();
    const int dots = (int) sprites.stageDots.size();
    const MapCell last = dots > 0 ? sprites.stageDots[(size_t) std::min (dots - 1, 255)] : MapCell {};
    const float lastX = (float) (x0 + 14 * last.column + 7);
    const float lastY = (float) (s + 14 * last.row + 11);

    if (t < 5.6f)
    {
        // The rings cover the screen in 14-px cells aligned to the map grid.
        for (int row = -1;; ++row)
        {
            const int top = s + 4 + 14 * row;
            if (top > 479)
                break;
            // Columns start two cells left of x0 so the grid reaches the left edge; a negative
            // band leaves the cell empty.
            for (int cx = x0 - 28; cx <= 319; cx += 14)
            {
                const float d = std::hypot ((float) cx + 7.0f - lastX, (float) top + 7.0f - lastY);
                const int band = ending::ringBand (t, d);
                if (band >= 0)
                {
                    g.setColour (endingShade (ending::ringColours[band], level));
                    g.fillRect (cx, top, 14, 14);
                }
            }
        }

        const bool secondWorld = ending.kind == 2 && sprites.mapImageGrey.isValid();
        for (int i = 0; i < dots && i < 256; ++i)
        {
            const auto& dot = sprites.stageDots[(size_t) i];
            const int x = x0 + 14 * dot.column;
            const int y = s + 4 + 14 * dot.row;
            const float d = std::hypot ((float) x + 7.0f - lastX, (float) y + 7.0f - lastY);
            if (ending::ringBand (t, d) >= 0)
                continue;
            // Star count: 3 for every cell in a replay except the last. The last shows
            // finalStarsBefore until 2.1 s, then 3; the others read records.stageStars, offset by
            // 256 per ending kind.
            const bool isLast = i == std::min (dots - 1, 255);
            int stars;
            if (ending.replay && ! isLast)
                stars = 3;
            else if (isLast)
                stars = t >= 2.1f ? 3 : ending.finalStarsBefore;
            else
                stars = records.stageStars[(size_t) (256 * (ending.kind - 1) + i)];
            // dotFill gives the filled height in pixels: the top 14 - h stays dark, and the
            // picture colour fills the bottom h.
            const int h = ending::dotFill (t, d, stars);
            if (h < 14)
                fillShaded (g, 0xFF101014, level, x, y, 14, 14 - h);
            if (h > 0)
            {
                // In the second world a cell stays grey until the front at (t - 2.6) x 380 - 98 px
                // passes it: at t = 3.0 that is 54 px.
                const bool ringPassed = d < (t - 2.6f) * 380.0f - 98.0f;
                const auto& picture = (secondWorld && ! ringPassed) ? sprites.mapImageGrey : map;
                fillShaded (g, mapPixel (picture, dot.column, dot.row), level, x, y + 14 - h, 14, h);
            }
            if (isLast && t >= 2.1f && t < 2.167f)
                fillShaded (g, 0xFFFFFFFF, level, x, y, 14, 14);
        }
    }
    else
    {
        const int offset = ending::burstOffset (t);
        // An offset of -9000 or below hides the map.
        if (offset > -9000)
        {
            const int sparkle[2] { endingSparkleState (0), endingSparkleState (1) };
            drawMapCells (g, x0, s + 4, ending::creatureBob (t), ending::eyesClosed (t), sparkle, offset, level, -1, 0);
        }
    }

    if (dots > 0 && t >= 1.3f && t < 2.1f)
        drawEndingMedal (g, x0 + 14 * last.column, ending::medalY (t, s, last.row), level);
    if (dots > 0 && t >= 2.1f && t < 2.7f)
        drawSparkle (g, x0 + 14 * last.column + 14, 14 * last.row + s, t - 2.1f);

    const bool flickerOn = ((int) (20.0f * t)) % 2 == 1;
    for (const auto& p : ending.particles)
    {
        // Past 60 % of its life a particle shows only on odd 1/20 s ticks; transparent colours
        // never draw.
        if (p.age > 0.6f * p.life && ! flickerOn)
            continue;
        if ((p.colour >> 24) == 0)
            continue;
        g.setColour (endingShade (p.colour, level));
        g.fillRect (pixelsnap::snapEven (p.x), pixelsnap::snapEven (p.y), 2, 2);
    }

    if (ending.replay && level == 0)
        drawMiniPos (g, 294, 10 - idleHop (play.gameClock), 0xFFF7F7F7, 0xFF000000, play.gameClock, 0);
    g.setColour (juce::Colours::black);
}
} // namespace vorna
