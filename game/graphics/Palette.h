#pragma once

#include <array>
#include <cstdint>

namespace vorna
{
/** The game's 64-colour console palette as RGB in 4 brightness rows of 16 (row 0 darkest).
    Columns 13..15 are never chosen as a nearest colour. */
extern const std::array<uint32_t, 64> consolePalette;

/** The seven colours that logos, kings, shimmers, sparks and banners cycle through. */
inline constexpr std::array<uint32_t, 7> rainbowColours { 0xFFE7005B, 0xFFF87800, 0xFFF8B800, 0xFF00AB00,
                                                           0xFF00B8D8, 0xFF0078F8, 0xFF9878F8 };

/** The palette index nearest to an RGB colour (columns 13..15 skipped, lower index on ties);
    remembered process-wide, message thread only. */
int nearestPaletteIndex (uint32_t rgb);

/** Maps a colour to its nearest palette colour and moves it n rows darker: n <= 0 gives the
    colour unchanged, very dark colours and n >= 4 give opaque black, and so does a row that
    runs out. The game's fades step through these rows instead of blending. */
uint32_t reduceToPaletteLevel (uint32_t argb, int level);
} // namespace vorna
