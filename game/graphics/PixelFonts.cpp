/*
 * Draws text in two built-in bitmap fonts: a 3 x 5 font at 2 px per pixel with an 8 px advance,
 * and a 5 x 7 font at any scale with a 6-pixel advance. Each drawing call first counts the
 * characters to shift x for centre or right alignment, then walks the UTF-8 text one character at
 * a time, looks its code point up in a pattern table and fills a square for each set pixel.
 * Counting and walking both treat each non-continuation byte as one character, so the aligned
 * width matches what is drawn. drawBigText builds its outline by drawing the same text around the
 * main pass.
 */
#include "game/graphics/PixelFonts.h"

#include "game/graphics/GlyphFont.h"

namespace vorna
{
namespace
{
// One glyph of a table, found by lookup through its code point.
struct Pattern
{
    uint32_t codePoint;
    const char* rows;
};

// "O" shares the zero's pattern; "X" is a small times sign, U+FF38 the letter X.
constexpr Pattern tinyPatterns[] = {
    { '!', ".#.|.#.|.#.|...|.#." }, { '+', "...|.#.|###|.#.|..." }, { '-', "...|...|###|...|..." },
    { '.', "...|...|...|...|.#." }, { '/', "...|..#|.#.|#..|..." }, { '0', "###|#.#|#.#|#.#|###" },
    { '1', ".#.|##.|.#.|.#.|###" }, { '2', "###|..#|###|#..|###" }, { '3', "###|..#|.##|..#|###" },
    { '4', "#.#|#.#|###|..#|..#" }, { '5', "###|#..|###|..#|###" }, { '6', "###|#..|###|#.#|###" },
    { '7', "###|..#|.#.|.#.|.#." }, { '8', "###|#.#|###|#.#|###" }, { '9', "###|#.#|###|..#|###" },
    { ':', "...|.#.|...|.#.|..." }, { 'A', ".#.|#.#|###|#.#|#.#" }, { 'B', "##.|#.#|##.|#.#|##." },
    { 'C', ".##|#..|#..|#..|.##" }, { 'D', "##.|#.#|#.#|#.#|##." }, { 'E', "###|#..|##.|#..|###" },
    { 'G', ".##|#..|#.#|#.#|.##" }, { 'H', "#.#|#.#|###|#.#|#.#" }, { 'I', "###|.#.|.#.|.#.|###" },
    { 'K', "#.#|##.|#..|##.|#.#" }, { 'L', "#..|#..|#..|#..|###" }, { 'M', "#.#|###|###|#.#|#.#" },
    { 'N', "#.#|###|###|###|#.#" }, { 'O', "###|#.#|#.#|#.#|###" }, { 'P', "##.|#.#|##.|#..|#.." },
    { 'R', "##.|#.#|##.|##.|#.#" }, { 'S', ".##|#..|.#.|..#|##." }, { 'T', "###|.#.|.#.|.#.|.#." },
    { 'U', "#.#|#.#|#.#|#.#|###" }, { 'V', "#.#|#.#|#.#|#.#|.#." }, { 'X', "...|#.#|.#.|#.#|..." },
    { 'Y', "#.#|#.#|.#.|.#.|.#." }, { 0xFF38, "#.#|#.#|.#.|#.#|#.#" },
};

// Each 5 x 7 glyph is seven rows of five; the gap column comes from the 6-pixel advance, not the
// pattern.
constexpr Pattern bigPatterns[] = {
    { '!', "..#..|..#..|..#..|..#..|..#..|.....|..#.." }, { '#', ".#.#.|.#.#.|#####|.#.#.|#####|.#.#.|.#.#." },
    { '+', ".....|..#..|..#..|#####|..#..|..#..|....." }, { '-', ".....|.....|.....|####.|.....|.....|....." },
    { '.', ".....|.....|.....|.....|.....|.##..|.##.." }, { '/', "....#|....#|...#.|..#..|.#...|#....|#...." },
    { '0', ".###.|#..##|#.#.#|##..#|#...#|#...#|.###." }, { '1', "..#..|.##..|..#..|..#..|..#..|..#..|#####" },
    { '2', ".###.|#...#|....#|..##.|.#...|#....|#####" }, { '3', ".###.|#...#|....#|..##.|....#|#...#|.###." },
    { '4', "...#.|..##.|.#.#.|#..#.|#####|...#.|...#." }, { '5', "#####|#....|####.|....#|....#|#...#|####." },
    { '6', ".###.|#....|####.|#...#|#...#|#...#|.###." }, { '7', "#####|....#|...#.|..#..|.#...|.#...|.#..." },
    { '8', ".###.|#...#|#...#|.###.|#...#|#...#|.###." }, { '9', ".###.|#...#|#...#|.####|....#|....#|.###." },
    { ':', ".....|.##..|.##..|.....|.##..|.##..|....." }, { '<', "...#.|..#..|.#...|#....|.#...|..#..|...#." },
    { '>', "#....|.#...|..#..|...#.|..#..|.#...|#...." }, { '?', ".###.|#...#|....#|...#.|..#..|.....|..#.." },
    { 'A', ".###.|#...#|#...#|#####|#...#|#...#|#...#" }, { 'B', "####.|#...#|####.|#...#|#...#|#...#|####." },
    { 'C', ".###.|#...#|#....|#....|#....|#...#|.###." }, { 'D', "####.|#...#|#...#|#...#|#...#|#...#|####." },
    { 'E', "#####|#....|####.|#....|#....|#....|#####" }, { 'F', "#####|#....|#....|####.|#....|#....|#...." },
    { 'G', ".###.|#...#|#....|#.###|#...#|#...#|.###." }, { 'H', "#...#|#...#|#...#|#####|#...#|#...#|#...#" },
    { 'I', "#####|..#..|..#..|..#..|..#..|..#..|#####" }, { 'J', "..###|...#.|...#.|...#.|...#.|#..#.|.##.." },
    { 'K', "#...#|#..#.|#.#..|##...|#.#..|#..#.|#...#" }, { 'L', "#....|#....|#....|#....|#....|#....|#####" },
    { 'M', "#...#|##.##|#.#.#|#.#.#|#...#|#...#|#...#" }, { 'N', "#...#|##..#|#.#.#|#..##|#...#|#...#|#...#" },
    { 'O', ".###.|#...#|#...#|#...#|#...#|#...#|.###." }, { 'P', "####.|#...#|#...#|####.|#....|#....|#...." },
    { 'Q', ".###.|#...#|#...#|#...#|#.#.#|#..#.|.##.#" }, { 'R', "####.|#...#|#...#|####.|#.#..|#..#.|#...#" },
    { 'S', ".####|#....|#....|.###.|....#|....#|####." }, { 'T', "#####|..#..|..#..|..#..|..#..|..#..|..#.." },
    { 'U', "#...#|#...#|#...#|#...#|#...#|#...#|.###." }, { 'V', "#...#|#...#|#...#|#...#|#...#|.#.#.|..#.." },
    { 'W', "#...#|#...#|#...#|#.#.#|#.#.#|##.##|#...#" }, { 'X', "#...#|#...#|.#.#.|..#..|.#.#.|#...#|#...#" },
    { 'Y', "#...#|#...#|.#.#.|..#..|..#..|..#..|..#.." }, { 'Z', "#####|....#|...#.|..#..|.#...|#....|#####" },
};

template <size_t N>
const char* lookup (const Pattern (&table)[N], uint32_t cp)
{
    // Linear scan; the first entry with the code point wins, and a missing one gives nullptr,
    // which paintPattern draws as nothing.
    for (const auto& p : table)
        if (p.codePoint == cp)
            return p.rows;
    return nullptr;
}

// Fills a pixel square for every "#" of a pattern; "|" starts the next row.
void paintPattern (juce::Graphics& g, const char* pattern, int x, int y, int pixel)
{
    if (pattern == nullptr)
        return;
    // Any character other than '|' advances the column, so '.' leaves a gap.
    int row = 0, column = 0;
    for (const char* p = pattern; *p != 0; ++p)
    {
        if (*p == '|')
        {
            ++row;
            column = 0;
            continue;
        }
        if (*p == '#')
            g.fillRect (x + pixel * column, y + pixel * row, pixel, pixel);
        ++column;
    }
}

// One call per character: every byte that is not a continuation byte starts one, and a character
// that does not decode passes code point 0 (no pattern) so that it still takes its place.
template <typename Fn>
void forEachCharacter (std::string_view text, Fn&& fn)
{
    for (size_t i = 0; i < text.size();)
    {
        size_t end = i + 1;
        while (end < text.size() && ((uint8_t) text[end] & 0xC0) == 0x80)
            ++end;
        // cp starts at 0, so a character for which the callback never runs draws blank; if it runs
        // more than once the last code point is kept.
        uint32_t cp = 0;
        forEachCodePoint (text.substr (i, end - i), [&] (uint32_t c) { cp = c; });
        fn (cp);
        i = end;
    }
}

void drawBigTextPlain (juce::Graphics& g, std::string_view text, int x, int y, int s, uint32_t argb, int align)
{
    // The text is s x (6 n - 1) wide: five pixels per glyph and a one-pixel gap between glyphs,
    // none after the last.
    const int n = pixelFontCharacterCount (text);
    if (align == 0)
    {
        // E.g. "START!" at scale 2 centred on 160 is 70 wide, so x becomes 125, then 124 because
        // an even scale keeps x even.
        x -= s * (6 * n - 1) / 2;
        if (s % 2 == 0)
            x &= ~1;
    }
    else if (align == 2)
    {
        // The last glyph ends at x; any align other than 0 or 2 leaves x as the left edge.
        x -= s * (6 * n - 1);
    }

    g.setColour (juce::Colour (argb));
    forEachCharacter (text, [&] (uint32_t cp) {
        paintPattern (g, bigGlyphPattern (cp), x, y, s);
        // Every character advances, even one without a pattern.
        x += 6 * s;
    });
}
} // namespace

const char* tinyGlyphPattern (uint32_t codePoint) { return lookup (tinyPatterns, codePoint); }

const char* bigGlyphPattern (uint32_t codePoint) { return lookup (bigPatterns, codePoint); }

int pixelFontCharacterCount (std::string_view text)
{
    int n = 0;
    // Bytes of the form 10xxxxxx continue a character and are not counted.
    for (const auto c : text)
        if (((uint8_t) c & 0xC0) != 0x80)
            ++n;
    return n;
}

void drawTinyText (juce::Graphics& g, std::string_view text, int x, int y, uint32_t argb, int align)
{
    const int n = pixelFontCharacterCount (text);
    // Tiny text is 8 n - 2 wide (6 px glyphs, 2 px gaps): e.g. three characters centred on 160
    // give 160 - 11 = 149, made even: 148.
    if (align == 0)
        x = (x - (8 * n - 2) / 2) & ~1;
    else if (align == 2)
        x = x + 2 - 8 * n;

    g.setColour (juce::Colour (argb));
    forEachCharacter (text, [&] (uint32_t cp) {
        paintPattern (g, tinyGlyphPattern (cp), x, y, 2);
        x += 8;
    });
}

int bigTextWidth (std::string_view text, int scale)
{
    return scale * (6 * pixelFontCharacterCount (text) - 1);
}

void drawBigText (juce::Graphics& g, std::string_view text, int x, int y, int scale, uint32_t argb, int align,
                  uint32_t outlineArgb)
{
    // Each of the eight passes applies the same alignment, so the outline stays around the text;
    // each offset is one font pixel, scale screen pixels.
    if ((outlineArgb >> 24) != 0)
        for (int i = -1; i <= 1; ++i)
            for (int j = -1; j <= 1; ++j)
                if (i != 0 || j != 0)
                    drawBigTextPlain (g, text, x + j * scale, y + i * scale, scale, outlineArgb, align);

    // Drawn last so the main colour lies over the outline.
    drawBigTextPlain (g, text, x, y, scale, argb, align);
}
} // namespace vorna
