/*
 * Lays out and draws the column of buttons to the right of the game screen. computeSideBarMetrics
 * derives the bar's width, an icon-pixel scale and a centring inset from the screen rectangle.
 * sideBarButtonRect turns a row index into its button square from those metrics, and drawRowIcon
 * paints the bitmap icons below at the same scale. The clock helpers format local time and decide
 * whether the clock fits above the screen.
 */
#include "game/engine/SideBar.h"

#include <cmath>
#include <ctime>

namespace vorna
{
namespace sideBarIcons
{
// Each string is one icon row: '#' is filled and any other character left empty, and each array's
// size is the rowCount to pass to drawRowIcon.
const char* const restart[8] = { ".#.###..", ".##...#.", ".###...#", ".......#", "#......#", "#......#", ".#....#.", "..####.." };
const char* const cross[7] = { "#.....#", ".#...#.", "..#.#..", "...#...", "..#.#..", ".#...#.", "#.....#" };
const char* const gear[10] = { "....##....", ".##.##.##.", ".########.", "..##..##..", "####..####",
                               "####..####", "..##..##..", ".########.", ".##.##.##.", "....##...." };
const char* const speaker[8] = { "...#..", "...##.", "...###", "...#.#", "...#.#", ".###..", "####..", ".##..." };
const char* const pause[8] = { "##..##", "##..##", "##..##", "##..##", "##..##", "##..##", "##..##", "##..##" };
const char* const play[9] = { "#....", "##...", "###..", "####.", "#####", "####.", "###..", "##...", "#...." };
const char* const phone[10] = { ".#####.", "#######", "#.....#", "#.....#", "#.....#",
                                "#.....#", "#.....#", "#######", "###.###", ".#####." };
} // namespace sideBarIcons

SideBarMetrics computeSideBarMetrics (juce::Rectangle<int> r, int w, int h, bool bare)
{
    SideBarMetrics m;
    // In bare hosting the width is 32 per 480 component pixels of height, at least 32 (height 960
    // gives 64); otherwise it is the room right of the screen, limited to 24..44.
    m.width = bare ? (float) std::max (32, juce::roundToInt (h * 32.0 / 480.0))
                   : juce::jlimit (24.0f, 44.0f, (float) (w - r.getX() - r.getWidth()));
    // Two component pixels per icon pixel at a 480-high screen; if a 10-pixel icon would then be
    // wider than the bar, the scale drops to the bar width / 10, rounded down to a half and at
    // least 1, e.g. width 30 at height 960 gives 3 instead of 4.
    float s = (float) r.getHeight() * 2.0f / 480.0f;
    if (s > m.width / 10.0f)
        s = std::max (1.0f, std::floor (m.width / 10.0f * 2.0f) * 0.5f);
    m.scale = std::max (0.5f, s);
    m.x = (float) (r.getX() + r.getWidth());
    m.y = (float) r.getY();
    // Empty icon columns on each side of a 10-wide icon, e.g. width 44 at scale 2 gives (22 - 10)
    // / 2 = 6.
    m.inset = std::max (0, (int) std::floor ((m.width / m.scale - 10.0f) * 0.5f));
    m.rowOffset = bare ? 2 : 0;
    // No screen, no bar: every button square comes out empty and no icon is drawn.
    if (r.isEmpty())
        m.width = 0.0f;
    return m;
}

juce::Rectangle<int> sideBarButtonRect (const SideBarMetrics& m, int row)
{
    const float s = m.scale;
    // Rows are 13 icon pixels apart, each square starting 1.5 icon pixels above and left of its
    // icon; the height is the rounded bottom minus the rounded top, so neighbouring rows meet with
    // no gap or overlap.
    const int top = juce::roundToInt (m.y + (float) (13 * row + m.rowOffset) * s - 1.5f * s);
    const int height = juce::roundToInt ((float) top + 13.0f * s) - top;
    const float left = m.x + (float) m.inset * s - 1.5f * s;
    // Cutting to the bar's span means a zero-width bar, as after an empty screen, always yields an
    // empty square.
    const float cutLeft = std::max (left, m.x);
    const float cutRight = std::min (left + 13.0f * s, m.x + m.width);
    if (cutRight <= cutLeft || height <= 0)
        return {};
    const int l = juce::roundToInt (cutLeft);
    return { l, top, std::max (0, juce::roundToInt (cutRight) - l), height };
}

void drawRowIcon (juce::Graphics& g, juce::Point<float> origin, float scale, const char* const* rows, int rowCount,
                  int columnOffset, int rowOffset, juce::Colour colour, int slashLength)
{
    // The device's physical pixel scale, at least 1; every edge is snapped to a whole device pixel
    // so adjacent runs share edges without seams.
    const float e = std::max (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    auto snap = [e] (float v) { return std::round (v * e) / e; };
    g.setColour (colour);
    for (int i = 0; i < rowCount; ++i)
    {
        const char* row = rows[i];
        for (int j = 0; row[j] != 0;)
        {
            if (row[j] != '#')
            {
                ++j;
                continue;
            }
            // A run of consecutive '#' is filled as one rectangle.
            int k = j;
            while (row[k] == '#')
                ++k;
            const float x0 = snap (origin.x + (float) (columnOffset + j) * scale), x1 = snap (origin.x + (float) (columnOffset + k) * scale);
            const float y0 = snap (origin.y + (float) (rowOffset + i) * scale), y1 = snap (origin.y + (float) (rowOffset + i + 1) * scale);
            g.fillRect (juce::Rectangle<float>::leftTopRightBottom (x0, y0, x1, y1));
            j = k;
        }
    }

    g.setColour (juce::Colour (0xffe7005a));
    for (int m = 0; m < slashLength; ++m)
    {
        const int column = columnOffset + m;
        // The slash climbs from row rowOffset + 8 at its first column toward the top; e.g. with
        // slashLength 10, column 5 sits on row rowOffset + 3.
        const int row = rowOffset + 8 - (int) std::floor (10.0 * m / slashLength + 0.5);
        const float x0 = snap (origin.x + (float) column * scale), x1 = snap (origin.x + (float) (column + 1) * scale);
        const float y0 = snap (origin.y + (float) row * scale), y1 = snap (origin.y + (float) (row + 1) * scale);
        g.fillRect (juce::Rectangle<float>::leftTopRightBottom (x0, y0, x1, y1));
    }
}

juce::String clockTextFor (juce::int64 epochMilliseconds)
{
    const std::time_t seconds = (std::time_t) (epochMilliseconds / 1000);
    std::tm local {};
    if (localtime_r (&seconds, &local) == nullptr)
        local = std::tm {};
    // The hour is not padded and the minutes are padded to two digits, e.g. 9:05.
    return juce::String (local.tm_hour) + ":" + juce::String (local.tm_min).paddedLeft ('0', 2);
}

bool clockFitsAbove (juce::Rectangle<int> r)
{
    if (r.getWidth() <= 0)
        return false;
    // Converts the margin above the screen into game pixels; e.g. a 640-wide screen gives k 2, so
    // a top at y 60 or more holds the clock.
    const float k = r.getWidth() < 1 ? 1.0f : (float) r.getWidth() / 320.0f;
    return (float) r.getY() / k >= 30.0f;
}
} // namespace vorna
