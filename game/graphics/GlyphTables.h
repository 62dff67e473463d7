#pragma once

#include <cstdint>
#include <span>

namespace vorna
{
/** One glyph of the game's 10 x 13 bitmap font. */
struct Glyph
{
    uint32_t codePoint = 0;
    int32_t advance = 0;  // font pixels at size 1
    uint16_t rows[13] {}; // row 0 at the top; bit k is column k from the left (bits 0..9)
};

/** The compiled glyph tables, each sorted by code point without duplicates. GlyphTables.cpp is
    written by resources/game/font/make_font.py from the same bitmaps as the embedded typeface:
    the base table serves every language, the others only their own. */
extern const std::span<const Glyph> baseGlyphs;
extern const std::span<const Glyph> zhGlyphs;
extern const std::span<const Glyph> koGlyphs;
extern const std::span<const Glyph> esGlyphs;
} // namespace vorna
