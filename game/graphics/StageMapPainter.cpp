/*
 * Draws the stage map's small pixel pieces, namely the cursor marker, page arrows and gold medal.
 * Each is built from squares placed on even coordinates. It also passes the finished-page sparkle
 * and bob timings through from the map-cell motion helpers.
 */
#include "game/graphics/StageMapPainter.h"

#include "game/graphics/DrawingKit.h"
#include "game/graphics/MapCellMotion.h"

#include <cmath>

namespace vorna
{
namespace
{
void fillMapSquare (juce::Graphics& g, int x, int y, int size, uint32_t argb)
{
    g.setColour (juce::Colour (argb));
    g.fillRect (x, y, size, size);
}
} // namespace

void drawMapCursor (juce::Graphics& g, int x, int y, bool bob)
{
    // The play screen's down marker, placed on the cell's corner without rounding to even pixels.
    drawDownMarkerAt (g, x, y - 2 * (bob ? 1 : 0) - 12);
}

void drawPageArrow (juce::Graphics& g, int x, int direction, bool bob)
{
    static constexpr const char* rows[] = { "#....", "##...", "###..", "####.", "#####", "####.", "###..", "##...", "#...." };
    const int ax = even (x - 5 + (bob ? 2 * direction : 0));
    // Pass 0 puts a 6 px dark square behind each '#', leaving a 2 px outline around the 2 px fill
    // drawn in pass 1, which turns yellow while bobbing. With a direction below 1, columns count
    // back from ax + 8, which mirrors the shape.
    for (int pass = 0; pass < 2; ++pass)
        for (int j = 0; j < 9; ++j)
            for (int k = 0; rows[j][k] != 0; ++k)
                if (rows[j][k] == '#')
                {
                    const int kx = direction >= 1 ? ax + 2 * k : ax + 8 - 2 * k;
                    if (pass == 0)
                        fillMapSquare (g, kx - 2, 168 + 2 * j, 6, 0xFF111111);
                    else
                        fillMapSquare (g, kx, 170 + 2 * j, 2, bob ? 0xFFF8D878 : 0xFFFCFCFC);
                }
}

void drawMedalPixels (juce::Graphics& g, int x, int y)
{
    static constexpr const char* rows[] = { "..ooo..", ".oyymo.", "oymmmmo", "ommmmmo", "ommmmmo", ".ommmo.", "..ooo.." };
    for (int j = 0; j < 7; ++j)
        for (int k = 0; k < 7; ++k)
        {
            const char c = rows[j][k];
            if (c == '.')
                continue;
            // 'o' takes the dark rim colour, 'y' the highlight, and any other letter the main
            // gold.
            fillMapSquare (g, even (x) + 2 * k, even (y) + 2 * j, 2, c == 'o' ? 0xFFB56B00 : c == 'y' ? 0xFFFFDE5A : 0xFFF7B500);
        }
}

int mapSparkleState (int which, int n)
{
    return mapcells::sparkle (which, (uint32_t) n);
}

int finishedPageBob (float t)
{
    return mapcells::hop (t, 2.0f);
}
} // namespace vorna
