/*
 * Draws the game's panels and round widgets and picks where the dialogue box sits. Icons are '#'
 * patterns painted through drawBlockPattern in 2 x 2 blocks. Discs and rings use the same
 * nearest-rounded half-width per 2-pixel row as fillPixelCircle. Both rainbow pieces index
 * rainbowColours with a step that advances every 0.05 s of the caller's time.
 */
#include "game/graphics/DrawingKitPanels.h"

#include "game/graphics/DrawingKit.h"
#include "game/graphics/Palette.h"

#include <algorithm>
#include <cmath>

namespace vorna
{
namespace
{
    constexpr uint32_t lightColour = 0xFFF2F2F2;
    constexpr uint32_t darkColour = 0xFF111111;
    constexpr uint32_t gridHighlight = 0xFFE8A000;

    constexpr const char* replayIcon[] = { "...######....", "..########.#.", ".###....#####", "###......####",
                                           "##......#####", "##...........", "##...........", "##.........##",
                                           "###.......###", ".###.....###.", "..#########..", "...#######..." };
    constexpr const char* playIcon[] = { "##........", "####......", "#####.....", "#######...", "########..", "##########",
                                         "##########", "########..", "#######...", "#####.....", "####......", "##........" };
    constexpr const char* gridIcon[] = { "###.###.###", "###.###.###", "###.###.###", "...........",
                                         "###.###.###", "###.###.###", "###.###.###", "...........",
                                         "###.###.###", "###.###.###", "###.###.###" };
    constexpr const char* backIcon[] = { "........##", "......####", ".....#####", "...#######", "..########", "##########",
                                         "##########", "..########", "...#######", ".....#####", "......####", "........##" };
    constexpr const char* vibrationIcon[] = { "...#####...", "#..#...#..#", "#..#...#..#", ".#.#...#.#.", ".#.#...#.#.",
                                              "#..#...#..#", "#..#...#..#", "...#.#.#...", "...#####..." };

    // The half-width of a circle row at offset d from the centre, rounded to nearest; a negative
    // radicand becomes 0.
    int roundHalf (double r2, double d)
    {
        return (int) std::floor (std::sqrt (std::max (r2 - d * d, 0.0)) + 0.5);
    }
} // namespace

void drawNineSlicePanel (juce::Graphics& g, const juce::Image& picture, int x, int y, int width, int height,
                         bool fillWithColour)
{
    if (! picture.isValid())
        return;
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);

    struct Span { int source, sourceSize, dest, destSize; };
    // The source is read as 8 px corners around a 128 x 16 middle, 144 x 32 in all. Corners and
    // edges are drawn at 16 px, and the middle stretches over width − 32 by height − 32.
    const Span columns[] = { { 0, 8, x, 16 }, { 8, 128, x + 16, width - 32 }, { 136, 8, x + width - 16, 16 } };
    const Span rows[] = { { 0, 8, y, 16 }, { 8, 16, y + 16, height - 32 }, { 24, 8, y + height - 16, 16 } };
    for (const auto& row : rows)
    {
        // A panel 32 px high or less has no middle row; this also skips a negative size.
        if (row.destSize <= 0)
            continue;
        for (const auto& column : columns)
            if (column.destSize > 0)
                g.drawImage (picture, column.dest, row.dest, column.destSize, row.destSize, column.source, row.source,
                             column.sourceSize, row.sourceSize, fillWithColour);
    }
}

int dialogueBoxTop (const DialogueBoxFacts& f, const std::vector<MapCell>& stageDots)
{
    if (f.lowWindow)
        return 328;
    if (! f.rouletteResultShown)
        return 128;
    // An out-of-range target, including the default −1, gives 210.
    if (f.rouletteTarget < 0 || f.rouletteTarget >= (int) stageDots.size())
        return 210;
    // The dot's y is taken as row × 14 + 18, and above 206 the box moves up to 8. Row 14 gives
    // 214, so 8; row 13 gives 200, so 210.
    return stageDots[(size_t) f.rouletteTarget].row * 14 + 18 > 206 ? 8 : 210;
}

int rainbowRingColourIndex (int i, int j, int ringRadius, float time)
{
    const double angle = std::atan2 (2.0 * (i - ringRadius) + 1.0, 2.0 * j + 1.0);
    // The angle from −π to π is split into 7 sectors; the clamp catches angle = π, which would
    // otherwise give 7.
    const int sector = std::clamp ((int) ((angle + juce::MathConstants<double>::pi) / juce::MathConstants<double>::twoPi * 7.0), 0, 6);
    const int step = (int) std::floor (20.0 * (double) time);
    // The double modulo keeps the index in 0..6 even when time is negative.
    return ((6 + step - sector) % 7 + 7) % 7;
}

void drawRainbowRing (juce::Graphics& g, int x, int y, int r, float time)
{
    const int cx = even (x), cy = even (y);
    const int R = r + 1;
    for (int i = 0; i < 2 * R; ++i)
    {
        const int outer = roundHalf ((double) R * R, i - R + 0.5);
        // The first and last rows are solid. Other rows skip the span of the radius-r disc,
        // shifted one row because that disc sits centred inside R.
        const int inner = (i == 0 || i == 2 * R - 1) ? 0 : roundHalf ((double) r * r, i - 1 - r + 0.5);
        for (int j = -outer; j < outer; ++j)
        {
            if (j >= -inner && j < inner)
                continue;
            fillBlock (g, cx + 2 * j, cy + 2 * (i - R), rainbowColours[(size_t) rainbowRingColourIndex (i, j, R, time)]);
        }
    }
}

MiniPosGrid sampleMiniPosGrid (const juce::Image& picture)
{
    MiniPosGrid grid {};
    if (! picture.isValid())
        return grid;
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 6; ++column)
        {
            const int px = column + 5, py = row + 4;
            if (px >= picture.getWidth() || py >= picture.getHeight())
                continue;
            const auto c = picture.getPixelAt (px, py);
            // Kept cells are stored opaque, so alpha 0 alone marks an empty cell for
            // drawMiniPosGrid.
            if (c.getAlpha() >= 128)
                grid[(size_t) (row * 6 + column)] = c.withAlpha ((juce::uint8) 255).getARGB();
        }
    return grid;
}

void drawMiniPosGrid (juce::Graphics& g, const MiniPosGrid& grid, int x, int y, uint32_t light, uint32_t dark,
                      float time, int phase)
{
    const int ox = even (x), oy = even (y);
    const int step = time >= 0.0f ? (int) std::floor (20.0 * (double) time) : 0;
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 6; ++column)
        {
            const uint32_t c = grid[(size_t) (row * 6 + column)];
            if ((c >> 24) == 0)
                continue;
            // A cell counts as bright when its largest channel exceeds half: 0x80 gives 0.502 and
            // is bright, 0x7F is not.
            const uint32_t largest = std::max ({ (c >> 16) & 0xFFu, (c >> 8) & 0xFFu, c & 0xFFu });
            uint32_t colour = dark;
            if ((double) largest / 255.0 > 0.5)
                colour = time >= 0.0f ? rainbowColours[(size_t) (((phase + row + step) % 7 + 7) % 7)] : light;
            fillBlock (g, ox + 2 * column, oy + 2 * row, colour);
        }
    g.setColour (juce::Colours::black);
}

void drawRoundButtonShape (juce::Graphics& g, const RoundButton& b, bool pressed, bool light, int r, float time)
{
    const int d = pressed ? 2 : 0;
    const uint32_t disc = light ? lightColour : darkColour;
    const uint32_t icon = light ? darkColour : lightColour;
    const int x = b.x, y = b.y + d;

    // The ring is drawn first, and the disc of radius r is then painted over its inner edge.
    if (b.kind == 5)
        drawRainbowRing (g, x, y, r, time);
    fillPixelCircle (g, x, y, r, disc);

    switch (b.kind)
    {
        case 1: drawBlockPattern (g, replayIcon, 12, even (x - 13), even (y - 12), icon); break;
        case 2:
        case 4: drawBlockPattern (g, playIcon, 12, even (x - 8), even (y - 12), icon); break;
        case 3:
            drawBlockPattern (g, gridIcon, 11, even (x - 11), even (y - 11), icon);
            g.setColour (juce::Colour (gridHighlight));
            g.fillRect (even (x - 11), even (y - 11), 6, 6);
            break;
        case 5: break;   // the POS trio: the console draws it with its icon grid
        case 6: drawBlockPattern (g, backIcon, 12, even (x - 12), even (y - 12), icon); break;
        default: drawBlockPattern (g, gridIcon, 11, even (x - 11), even (y - 11), icon); break;
    }
}

void drawVibrationIcon (juce::Graphics& g, int x, int y, uint32_t argb)
{
    drawBlockPattern (g, vibrationIcon, 9, x, y, argb);
}

void drawBlurredImage (juce::Graphics& g, const juce::Image& frame)
{
    if (frame.isValid())
    {
        // 320 x 480 is 16 times 20 x 30, so each sample is spread over a 16 x 16 area.
        const auto small = frame.rescaled (20, 30, juce::Graphics::mediumResamplingQuality);
        g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);
        g.drawImage (small, 0, 0, 320, 480, 0, 0, 20, 30);
    }
    // These are reset even for an invalid frame, so callers always get low quality and black back.
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.setColour (juce::Colours::black);
}
} // namespace vorna
