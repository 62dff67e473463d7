/*
 * Screen geometry for the order icons on a 320 px wide screen: the grid of remaining orders, the
 * presentation strip the icons pop out of, how far the big picture moves down to clear the grid,
 * and the queue icons at the top left. orderGridLayout picks the first table entry whose rows fit,
 * then centreX and centreY place the kth shown icon. orderListClearanceFor reruns that layout for
 * nearby counts. No state is kept.
 */
#include "game/graphics/OrderQueueLayout.h"

#include <algorithm>
#include <cmath>

namespace vorna
{
float OrderGridLayout::centreX (int k) const
{
    const int row = k / perRow, column = k % perRow;
    const int inRow = std::min (perRow, count - row * perRow);
    // Each row, including a short last row, is centred in 320 px: 5 icons at spacing 22 leave (320
    // - 110) / 2 = 105, so column 0 is centred at 116.
    return (float) (column * spacing) + (float) (320 - inRow * spacing) / 2.0f + (float) spacing / 2.0f;
}

float OrderGridLayout::centreY (int k) const
{
    return (float) ((k / perRow) * spacing + 48) + (float) spacing / 2.0f;
}

OrderGridLayout orderGridLayout (int count)
{
    static constexpr int candidates[][2] { { 16, 22 }, { 16, 18 }, { 16, 16 }, { 14, 14 }, { 12, 12 },
                                           { 10, 10 }, { 8, 8 },   { 6, 6 },   { 4, 4 } };
    OrderGridLayout layout;
    layout.count = count;
    for (const auto& c : candidates)
    {
        layout.iconSize = c[0];
        layout.spacing = c[1];
        // 312 leaves a 4 px margin on each side; at spacing 22 that gives 14 icons a row.
        layout.perRow = std::max (1, 312 / c[1]);
        // A count of zero is treated as one, giving one row.
        layout.rows = (std::max (count, 1) + layout.perRow - 1) / layout.perRow;
        // The first size whose rows are under 85 px wins, and the 4 px entry is taken whatever its
        // height. For example, 100 icons need 6 rows at spacings 18 and 16 but 5 rows (70 px) at
        // 14, so they get size 14.
        if (layout.rows * layout.spacing < 85 || layout.iconSize == 4)
            break;
    }
    return layout;
}

namespace
{
struct StripGeometry
{
    int perRow, spacing, iconSize;
};

StripGeometry stripFor (int kindCount)
{
    if (kindCount <= 16)
        return { 8, 36, 24 };
    if (kindCount <= 36)
        return { 12, 25, 16 };
    return { 16, 19, 12 };
}
} // namespace

float orderStripX (int slot, int kindCount)
{
    const auto s = stripFor (kindCount);
    const int row = slot / s.perRow, column = slot % s.perRow;
    // The clamp to 1 stops slots past kindCount from getting a zero or negative row length.
    const int inRow = std::max (1, std::min (s.perRow, kindCount - row * s.perRow));
    return 160.0f + ((float) column - (float) (inRow - 1) / 2.0f) * (float) s.spacing;
}

float orderStripY (int slot, int kindCount)
{
    const auto s = stripFor (kindCount);
    // Rows are packed at 92 % of the spacing, starting from y 52.
    return (float) (slot / s.perRow) * (float) s.spacing * 0.92f + 52.0f;
}

int orderStripIconSize (int kindCount)
{
    return stripFor (kindCount).iconSize;
}

int orderListClearanceFor (int count, int firstOpaqueRow, int pictureHeight, int size)
{
    if (count <= 0)
        return 0;
    int bottom = 0;
    // The picture keeps still while the queue takes up to four slots out of the grid.
    for (int m = std::max (1, count - 4); m <= count; ++m)
        bottom = std::max (bottom, orderGridLayout (m).bottom());
    // An unknown height defaults to 16, so the division below stays finite.
    const double h = pictureHeight > 0 ? pictureHeight : 16;
    // The first opaque row sits at 300 - 0.75 x size plus that row scaled to size; d is how far
    // the grid bottom plus 4 px reaches below it.
    const double d = bottom + 4 - (300.0 - 0.75 * size + firstOpaqueRow * (double) size / h);
    if (d <= 0.0)
        return 0;
    const int up = (int) std::ceil (d);
    // Rounded up to even: d 13.2 gives 14, and d 14 stays 14.
    return (up % 2) == 0 ? up : up + 1;
}

std::vector<QueueIconPlace> queueIconPlaces (int queueLength, float gameClock, float slideStart)
{
    std::vector<QueueIconPlace> places;
    if (queueLength <= 0)
        return places;
    // slide falls from 1 to 0 over the 0.12 s after slideStart, which pushes positions 1..3 up to
    // 26 px to the right.
    const float slide = std::max (0.0f, 1.0f - (gameClock - slideStart) / 0.12f);
    const auto beat = (int64_t) std::floor (gameClock / 0.3f);
    const float phase = gameClock / 0.3f - std::floor (gameClock / 0.3f);
    // A half-sine of 0..6 px per 0.3 s beat, with the low bit cleared so sizes stay even.
    const int swell = ((int) (6.0f * std::sin (3.14159265358979f * phase))) & ~1;
    places.push_back ({ 22.0f, 32 + 4 * (int) std::lround (std::sin (gameClock * 1000.0f / 130.0f)) });
    static constexpr int bases[3] { 24, 20, 16 };
    float a = 44.0f + 26.0f * slide;
    for (int j = 1; j <= 3 && j < queueLength; ++j)
    {
        const int base = bases[j - 1];
        // Beat mod 3, plus one, picks which of positions 1..3 swells in turn.
        const int size = base + (j == (int) (beat % 3) + 1 ? swell : 0);
        places.push_back ({ (float) base / 2.0f + a + 1.0f, size });
        // Icons sit in a row with 3 px gaps: with slide 0 the first centre is 12 + 44 + 1 = 57 and
        // the next start is 71.
        a += (float) (base + 3);
    }
    return places;
}
} // namespace vorna
