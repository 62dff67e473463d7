/*
 * Looks up and draws text in the game's 10 x 13 bitmap font. findGlyph tries the language's table,
 * then the base table, then a cache of glyphs rasterised on demand from the typeface. It remembers
 * failures, so each code point is rasterised at most once. textWidth and drawText both decode
 * UTF-8 with forEachCodePoint and look glyphs up through findGlyph, so the measured width matches
 * what is drawn. drawTextLeft limits lookups to the base table for the length of one call.
 */
#include "game/graphics/GlyphFont.h"

#include <algorithm>
#include <cmath>

namespace vorna
{
namespace
{
std::span<const Glyph> languageTable (int language)
{
    switch (language)
    {
        case 2: return zhGlyphs;
        case 3: return koGlyphs;
        case 4: return esGlyphs;
        // Languages 0 and 1 have no table of their own; only the base table and the typeface serve
        // them.
        default: return {};
    }
}

const Glyph* searchSorted (std::span<const Glyph> table, uint32_t cp)
{
    // This binary search relies on each table being sorted by code point.
    const auto it = std::lower_bound (table.begin(), table.end(), cp,
                                      [] (const Glyph& g, uint32_t c) { return g.codePoint < c; });
    return it != table.end() && it->codePoint == cp ? &*it : nullptr;
}

// Unicode White_Space, without the locale that iswspace depends on.
bool isWhiteSpace (uint32_t cp)
{
    return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680
        || (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F || cp == 0x205F
        || cp == 0x3000;
}

// Advances come from the typeface in thousandths of an em: round the sum (halves away from zero),
// then to whole font pixels of 100 units with ties to even.
int32_t advanceFromUnits (double units)
{
    const auto whole = (int64_t) std::round (units);
    auto q = whole / 100;
    auto r = whole % 100;
    if (r < 0)
    {
        r += 100;
        --q;
    }
    // Ties round to even. 1250 units is q 12, r 50 and stays 12, while 1350 becomes 14. A negative
    // value first gets a non-negative remainder, so -150 becomes q -2, r 50 and stays -2.
    if (r > 50 || (r == 50 && (q & 1) != 0))
        ++q;
    return (int32_t) q;
}
} // namespace

bool rasteriseGlyph (juce::Typeface& typeface, uint32_t codePoint, Glyph& out)
{
    const auto kind = juce::TypefaceMetricsKind::portable;
    const auto glyph = typeface.getNominalGlyphForCodepoint ((juce::juce_wchar) codePoint);
    // Glyph index 0 is the typeface's missing-glyph shape, so it is treated as no glyph.
    if (! glyph.has_value() || *glyph == 0)
        return false;

    // JUCE normalises outlines to the line height (ascent + descent); the inverse of heightToPoints is
    // that height in ems.
    const auto heightToPoints = typeface.getMetrics (kind).heightToPoints;
    if (! (heightToPoints > 0.0f) || ! std::isfinite (heightToPoints))
        return false;
    const auto lineHeight = 1.0f / heightToPoints;

    juce::Path outline;
    typeface.getOutlineForGlyph (kind, (int) *glyph, outline);
    // Scales the outline to thousandths of an em and flips y so that up is positive, matching the
    // grid's sample heights above the baseline.
    outline.applyTransform (juce::AffineTransform::scale (1000.0f * lineHeight, -1000.0f * lineHeight));
    if (outline.isEmpty() && ! isWhiteSpace (codePoint))
        return false;

    Glyph g;
    g.codePoint = codePoint;
    if (! outline.isEmpty())
        for (int j = 0; j < 13; ++j)
            for (int k = 0; k < 10; ++k)
                if (outline.contains (50.0f + 100.0f * (float) k, 1030.0f - 100.0f * (float) j, 0.25f))
                    g.rows[j] = (uint16_t) (g.rows[j] | (1u << k));

    const auto width = typeface.getStringWidth (kind, juce::String::charToString ((juce::juce_wchar) codePoint), 1.0f);
    // The width at height 1 is measured in line heights. Multiplying by lineHeight gives ems and
    // by 1000 gives thousandths, which advanceFromUnits turns into font pixels.
    g.advance = advanceFromUnits ((double) width * (double) lineHeight * 1000.0);
    out = g;
    return true;
}

const Glyph* findGlyph (GlyphFontContext font, uint32_t codePoint)
{
    auto& state = font.state;
    // Language tables are checked before the base table, so a language can redraw a character the
    // base table also has.
    if (! state.baseGlyphsOnly)
        if (const auto* g = searchSorted (languageTable (font.language), codePoint))
            return g;

    for (const auto& g : baseGlyphs)
        if (g.codePoint == codePoint)
            return &g;

    if (const auto it = state.glyphCache.find (codePoint); it != state.glyphCache.end())
        return &it->second;

    // No rasterising is tried without a typeface, or for a code point that has already failed.
    if (font.typeface == nullptr || state.missingGlyphs.count (codePoint) != 0)
        return nullptr;

    Glyph g;
    if (! rasteriseGlyph (*font.typeface, codePoint, g))
    {
        state.missingGlyphs.insert (codePoint);
        return nullptr;
    }
    // std::map nodes never move, so the returned pointer stays valid as the cache grows.
    return &state.glyphCache.emplace (codePoint, g).first->second;
}

int textWidth (GlyphFontContext font, std::string_view text, int size)
{
    int sum = 0;
    forEachCodePoint (text, [&] (uint32_t cp) {
        if (const auto* g = findGlyph (font, cp))
            sum += size * g->advance;
    });
    // Drops one trailing pixel column per size unit; two glyphs of advance 6 at size 2 give 24 - 2
    // = 22. With no glyphs, the max keeps the width at 0 instead of -size.
    return std::max (0, sum - size);
}

void drawText (juce::Graphics& g, GlyphFontContext font, std::string_view text, int x, int y, uint32_t argb, int size)
{
    const int w = textWidth (font, text, size);
    g.setColour (juce::Colour (argb));
    int x0 = x - w / 2;
    if (size == 2)
    {
        // Halving and doubling clears the low bit of a non-negative origin, so size-2 cells land
        // on even pixels.
        x0 = x0 / 2 * 2;
        y = y / 2 * 2;
    }

    forEachCodePoint (text, [&] (uint32_t cp) {
        const auto* glyph = findGlyph (font, cp);
        if (glyph == nullptr)
            return;
        for (int j = 0; j < 13; ++j)
            if (const auto bits = glyph->rows[j]; bits != 0)
                for (int k = 0; k < 10; ++k)
                    if ((bits >> k) & 1)
                        g.fillRect (x0 + k * size, y + j * size, size, size);
        x0 += size * glyph->advance;
    });
}

void drawTextLeft (juce::Graphics& g, GlyphFontContext font, std::string_view text, int x, int y, uint32_t argb, int size)
{
    // The destructor puts the caller's flag value back on every exit from the function.
    struct Restore
    {
        bool& flag;
        bool saved;
        ~Restore() { flag = saved; }
    } restore { font.state.baseGlyphsOnly, font.state.baseGlyphsOnly };

    font.state.baseGlyphsOnly = true;
    // The width is measured with the flag already set, so it matches the base-only glyphs that are
    // drawn. Adding half of it to x turns the left edge into the centre that drawText expects.
    drawText (g, font, text, x + textWidth (font, text, size) / 2, y, argb, size);
}
} // namespace vorna
