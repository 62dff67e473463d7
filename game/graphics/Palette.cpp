/*
 * Maps any colour onto the 64-colour console palette and darkens it by whole palette rows.
 * nearestPaletteIndex memoises searchNearest's weighted search in a process-wide map keyed by RGB,
 * and reduceToPaletteLevel builds on it, so after the first search for a colour each later fade
 * step is a hash lookup.
 */
#include "game/graphics/Palette.h"

#include <algorithm>
#include <unordered_map>

namespace vorna
{
const std::array<uint32_t, 64> consolePalette {
    0x7C7C7C, 0x0000FC, 0x0000BC, 0x4428BC, 0x940084, 0xA80020, 0xA81000, 0x881400,
    0x503000, 0x007800, 0x006800, 0x005800, 0x004058, 0x000000, 0x000000, 0x000000,
    0xBCBCBC, 0x0078F8, 0x0058F8, 0x6844FC, 0xD800CC, 0xE40058, 0xF83800, 0xE45C10,
    0xAC7C00, 0x00B800, 0x00A800, 0x00A844, 0x008888, 0x000000, 0x000000, 0x000000,
    0xF8F8F8, 0x3CBCFC, 0x6888FC, 0x9878F8, 0xF878F8, 0xF85898, 0xF87858, 0xFCA044,
    0xF8B800, 0xB8F818, 0x58D854, 0x58F898, 0x00E8D8, 0x787878, 0x000000, 0x000000,
    0xFCFCFC, 0xA4E4FC, 0xB8B8F8, 0xD8B8F8, 0xF8B8F8, 0xF8A4C0, 0xF0D0B0, 0xFCE0A8,
    0xF8D878, 0xD8F878, 0xB8F8B8, 0xB8F8D8, 0x00FCFC, 0xF8D8F8, 0x000000, 0x000000,
};

namespace
{
// A function-local static: built on first use, released with the module, never touched after.
std::unordered_map<uint32_t, int>& nearestCache()
{
    static std::unordered_map<uint32_t, int> cache;
    return cache;
}

int searchNearest (uint32_t rgb)
{
    const int r = (int) ((rgb >> 16) & 0xFF), g = (int) ((rgb >> 8) & 0xFF), b = (int) (rgb & 0xFF);
    int best = 0;
    long bestDistance = -1;
    for (int i = 0; i < 64; ++i)
    {
        // Columns 13..15 of each row are never candidates.
        if (i % 16 >= 13)
            continue;
        const auto p = consolePalette[(size_t) i];
        const int dr = r - (int) ((p >> 16) & 0xFF), dg = g - (int) ((p >> 8) & 0xFF), db = b - (int) (p & 0xFF);
        // Squared differences weighted 2 red, 4 green, 3 blue; e.g. a red difference of 10 alone
        // scores 200. The strict < keeps the lower index on ties, and bestDistance -1 marks that
        // nothing has been chosen yet.
        const long d = 3L * db * db + 4L * dg * dg + 2L * dr * dr;
        if (bestDistance < 0 || d < bestDistance)
        {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}
} // namespace

int nearestPaletteIndex (uint32_t rgb)
{
    // Alpha is dropped so colours differing only in alpha share one cache entry.
    rgb &= 0xFFFFFF;
    auto& cache = nearestCache();
    if (const auto it = cache.find (rgb); it != cache.end())
        return it->second;
    const int index = searchNearest (rgb);
    cache.emplace (rgb, index);
    return index;
}

uint32_t reduceToPaletteLevel (uint32_t argb, int level)
{
    if (level <= 0)
        return argb;
    const auto maxChannel = std::max ({ (argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF });
    // A brightest channel of 25 or less counts as black.
    if (maxChannel / 255.0f < 0.1f || level >= 4)
        return 0xFF000000;
    const int index = nearestPaletteIndex (argb);
    // Same column, level rows darker: index 37 (row 2, column 5) at level 1 gives index 21; at
    // level 3 the row is -1 and the result is black.
    const int row = index / 16 - level;
    if (row < 0)
        return 0xFF000000;
    return 0xFF000000 | consolePalette[(size_t) (row * 16 + index % 16)];
}
} // namespace vorna
