#pragma once

#include "game/graphics/GlyphTables.h"

#include <juce_graphics/juce_graphics.h>

#include <map>
#include <set>
#include <string_view>

namespace vorna
{
/** The glyph font's own fields of the game console: the language switch for drawTextLeft and the
    glyphs rasterised from the typeface. Both sets only grow, so a Glyph pointer handed out stays
    valid for the life of the state. */
struct GlyphFontState
{
    bool baseGlyphsOnly = false;               // while set, the language tables are skipped
    std::map<uint32_t, Glyph> glyphCache;      // rasterised from the typeface
    std::set<uint32_t> missingGlyphs;          // code points the typeface cannot supply
};

/** What the text routines read: the glyph font state with the console's game language
    (0 ja, 1 en, 2 zh, 3 ko, 4 es) and its embedded typeface (may be null). */
struct GlyphFontContext
{
    GlyphFontState& state;
    int language = 1;
    juce::Typeface* typeface = nullptr;
};

/** Calls fn (uint32_t codePoint) for each code point of UTF-8 text. A sequence cut short by a byte
    that is not a continuation byte ends there and yields nothing; that byte starts the next one.
    Stray continuation bytes and invalid lead bytes yield nothing either. */
template <typename Fn>
void forEachCodePoint (std::string_view text, Fn&& fn)
{
    size_t i = 0;
    const auto n = text.size();
    while (i < n)
    {
        const auto lead = (uint8_t) text[i++];
        int more = 0;
        uint32_t cp = 0;
        if (lead < 0x80)            { cp = lead; }
        else if ((lead & 0xE0) == 0xC0) { cp = lead & 0x1Fu; more = 1; }
        else if ((lead & 0xF0) == 0xE0) { cp = lead & 0x0Fu; more = 2; }
        else if ((lead & 0xF8) == 0xF0) { cp = lead & 0x07u; more = 3; }
        else continue;

        bool complete = true;
        for (; more > 0; --more)
        {
            if (i >= n || ((uint8_t) text[i] & 0xC0) != 0x80)
            {
                complete = false;
                break;
            }
            cp = (cp << 6) | ((uint8_t) text[i++] & 0x3Fu);
        }
        if (complete)
            fn (cp);
    }
}

/** The glyph of a code point: the language's table (unless baseGlyphsOnly), the base table, the
    cache, then the typeface once (a failure is remembered in missingGlyphs). Null when none. */
const Glyph* findGlyph (GlyphFontContext font, uint32_t codePoint);

/** Rasterises a code point from the typeface onto the 10 x 13 grid (cell centres at
    x = 50 + 100 k, y = 1030 - 100 j in thousandths of an em above the baseline). False when the
    typeface has no glyph for it or gives an empty outline for a visible character. */
bool rasteriseGlyph (juce::Typeface& typeface, uint32_t codePoint, Glyph& out);

/** Width in screen pixels of text drawn at whole-pixel size s: the advances times s, less s
    (the trailing gap); 0 for text without glyphs. */
int textWidth (GlyphFontContext font, std::string_view text, int size);

/** Draws text centred on x with its cells' top at y; at size 2 the origin is snapped to even pixels. */
void drawText (juce::Graphics& g, GlyphFontContext font, std::string_view text, int x, int y, uint32_t argb, int size);

/** Draws text with its left edge at x, from the base glyphs only. */
void drawTextLeft (juce::Graphics& g, GlyphFontContext font, std::string_view text, int x, int y, uint32_t argb, int size);
} // namespace vorna
