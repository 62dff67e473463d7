#include "game/graphics/GameTexts.h"
#include "game/graphics/GlyphFont.h"

#include <gtest/gtest.h>
#include "support/TestHelpers.h"

using namespace vorna;

namespace
{
using vorna::test::litPixels;
// The typeface file as the game embeds it, read from the source tree.
juce::Typeface::Ptr loadGameTypeface()
{
    juce::MemoryBlock data;
    const juce::File file (juce::String (VORNA_TEST_SOURCE_DIR) + "/resources/game/embed/PuLeN-DOT.otf");
    if (! file.loadFileAsData (data))
        return nullptr;
    return juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
}

juce::Typeface::Ptr gameTypeface()
{
    static auto typeface = loadGameTypeface();
    return typeface;
}

juce::String rowsText (const Glyph& g)
{
    juce::String s;
    for (auto r : g.rows)
    {
        for (int k = 0; k < 10; ++k)
            s << (((r >> k) & 1) ? "#" : ".");
        s << "\n";
    }
    return s;
}

// Parses telling rows ("#" set, columns from the left) into masks.
uint16_t mask (const char* row)
{
    uint16_t m = 0;
    for (int k = 0; row[k] != 0; ++k)
        if (row[k] == '#')
            m = (uint16_t) (m | (1u << k));
    return m;
}

struct GlyphFontTest : ::testing::Test
{
    GlyphFontState state;
    juce::Typeface::Ptr typeface = gameTypeface();
    GlyphFontContext font (int language) { return { state, language, typeface.get() }; }
};

} // namespace

TEST (GlyphTables, SizesOrderAndAdvances)
{
    EXPECT_EQ (baseGlyphs.size(), 293u);
    EXPECT_EQ (esGlyphs.size(), 2u);
    for (auto table : { baseGlyphs, zhGlyphs, koGlyphs, esGlyphs })
        for (size_t i = 1; i < table.size(); ++i)
            EXPECT_LT (table[i - 1].codePoint, table[i].codePoint) << "sorted without duplicates";

    for (const auto& g : baseGlyphs)
    {
        for (auto r : g.rows)
            EXPECT_EQ (r & ~0x3FFu, 0) << std::hex << g.codePoint;
        if (g.codePoint < 0x80)
        {
            EXPECT_GE (g.advance, 4) << std::hex << g.codePoint;
            EXPECT_LE (g.advance, 7) << std::hex << g.codePoint;
            EXPECT_EQ (g.rows[0] | g.rows[1] | g.rows[2], 0) << "ASCII rows 0..2 are empty: " << (char) g.codePoint;
        }
        else
        {
            EXPECT_EQ (g.advance, 10) << std::hex << g.codePoint;
        }
    }
    for (auto table : { zhGlyphs, koGlyphs })
        for (const auto& g : table)
            EXPECT_EQ (g.advance, (g.codePoint == 0x300E || g.codePoint == 0x300F) ? 5 : 10) << std::hex << g.codePoint;
    EXPECT_EQ (esGlyphs[0].codePoint, 0xA1u);
    EXPECT_EQ (esGlyphs[0].advance, 5);
    EXPECT_EQ (esGlyphs[1].codePoint, 0xBFu);
    EXPECT_EQ (esGlyphs[1].advance, 6);
}

TEST (GlyphTables, TellingGlyphs)
{
    struct Case { uint32_t cp; int advance; const char* rows[10]; };
    const Case cases[] = {
        { 'A', 6, { ".###", "#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#", "#...#", "" } },
        { 'i', 4, { ".#", "", "", "##", ".#", ".#", ".#", ".#", "###", "" } },
        { 0x2026, 10, { "", "", "", "", "##.##.##", "##.##.##", "", "", "", "" } },
        { 0x3042, 10, { "...#", "########", "...#", "..#####", ".#.#.#.#", "#..#.#..#", "#...#...#", ".###...#", ".....##", "" } },
        { 0xA1, 5, { "", "", "..#", "", "..#", "..#", "..#", "..#", "..#", "..#" } },
        { ' ', 5, { "", "", "", "", "", "", "", "", "", "" } },
        { 0x3000, 10, { "", "", "", "", "", "", "", "", "", "" } },
    };
    for (const auto& c : cases)
    {
        const Glyph* g = nullptr;
        for (auto table : { baseGlyphs, esGlyphs })
            for (const auto& e : table)
                if (e.codePoint == c.cp)
                    g = &e;
        ASSERT_NE (g, nullptr) << std::hex << c.cp;
        EXPECT_EQ (g->advance, c.advance) << std::hex << c.cp;
        EXPECT_EQ (g->rows[0] | g->rows[1] | g->rows[2], 0) << std::hex << c.cp;
        for (int j = 0; j < 10; ++j)
            EXPECT_EQ (g->rows[3 + j], mask (c.rows[j])) << std::hex << c.cp << " row " << 3 + j << "\n" << rowsText (*g);
    }
}

TEST_F (GlyphFontTest, TypefaceReproducesEveryTableGlyph)
{
    ASSERT_NE (typeface, nullptr);
    for (auto table : { baseGlyphs, zhGlyphs, koGlyphs, esGlyphs })
        for (const auto& expected : table)
        {
            Glyph g;
            ASSERT_TRUE (rasteriseGlyph (*typeface, expected.codePoint, g)) << std::hex << expected.codePoint;
            EXPECT_EQ (g.codePoint, expected.codePoint);
            EXPECT_EQ (g.advance, expected.advance) << std::hex << expected.codePoint;
            EXPECT_TRUE (std::equal (std::begin (g.rows), std::end (g.rows), std::begin (expected.rows)))
                << std::hex << expected.codePoint << "\nfrom the typeface:\n" << rowsText (g) << "in the table:\n" << rowsText (expected);
        }
}

TEST_F (GlyphFontTest, LookupOrderAndCaches)
{
    // A language table comes first, the base table serves while baseGlyphsOnly is set.
    const auto* ko = findGlyph (font (3), 0x2026);
    ASSERT_NE (ko, nullptr);
    EXPECT_TRUE (ko >= koGlyphs.data() && ko < koGlyphs.data() + koGlyphs.size());
    state.baseGlyphsOnly = true;
    const auto* base = findGlyph (font (3), 0x2026);
    ASSERT_NE (base, nullptr);
    EXPECT_TRUE (base >= baseGlyphs.data() && base < baseGlyphs.data() + baseGlyphs.size());
    state.baseGlyphsOnly = false;

    // English has no table of its own: its "¡" comes from the typeface.
    const auto* en = findGlyph (font (1), 0xA1);
    ASSERT_NE (en, nullptr);
    EXPECT_EQ (state.glyphCache.count (0xA1), 1u);
    const auto* es = findGlyph (font (4), 0xA1);
    ASSERT_NE (es, nullptr);
    EXPECT_TRUE (es >= esGlyphs.data() && es < esGlyphs.data() + esGlyphs.size());

    // "é" is in no table: rasterised once, then served from the cache.
    state = {};
    const auto* e1 = findGlyph (font (1), 0xE9);
    ASSERT_NE (e1, nullptr);
    EXPECT_EQ (state.glyphCache.size(), 1u);
    EXPECT_EQ (e1->advance, 6);
    EXPECT_NE (e1->rows[3] | e1->rows[4], 0) << "the accent sits above the small letter";
    EXPECT_EQ (findGlyph (font (1), 0xE9), e1);
    EXPECT_EQ (state.glyphCache.size(), 1u);

    // A code point the typeface lacks is remembered as missing and never tried again.
    EXPECT_EQ (findGlyph (font (1), 0x1F600), nullptr);
    EXPECT_EQ (state.missingGlyphs.count (0x1F600), 1u);
    state.missingGlyphs.insert (0x4EBA); // 人: marked missing, so not rasterised any more
    EXPECT_EQ (findGlyph (font (0), 0x4EBA), nullptr);
    EXPECT_EQ (state.glyphCache.count (0x4EBA), 0u);

    // Without a typeface nothing is remembered.
    GlyphFontState bare;
    EXPECT_EQ (findGlyph ({ bare, 1, nullptr }, 0xE9), nullptr);
    EXPECT_TRUE (bare.missingGlyphs.empty());
    EXPECT_NE (findGlyph ({ bare, 1, nullptr }, 'A'), nullptr);
}

TEST_F (GlyphFontTest, TextWidth)
{
    struct Case { const char* text; int size; int width; };
    const Case cases[] = {
        { "", 2, 0 },
        { "A", 2, 10 },
        { "AA", 2, 22 },
        { "A", 1, 5 },
        { "i", 3, 9 },
        { "\xe3\x81\x82", 1, 9 },                 // あ
        { "A\xf0\x9f\x98\x80" "A", 2, 22 },       // U+1F600 has no glyph and adds nothing
        { "A\xe3\x81" "A", 2, 22 },               // a cut sequence yields nothing
        { "\x80\x80", 2, 0 },                     // stray continuation bytes
    };
    for (const auto& c : cases)
        EXPECT_EQ (textWidth (font (1), c.text, c.size), c.width) << c.text;
}

TEST_F (GlyphFontTest, DrawTextPlacesPixels)
{
    juce::Image image (juce::Image::ARGB, 200, 60, true);
    {
        juce::Graphics g (image);
        // "A" at x 100, size 2: width 10, left edge 95, snapped to 94; y 21 snaps to 20.
        drawText (g, font (1), "A", 100, 21, 0xFFFF0000, 2);
    }
    const auto lit = litPixels (image);
    // Row 3 ".###": columns 1..3 at x 94 + 2k, y 20 + 6.
    EXPECT_EQ (lit.count ({ 94, 26 }), 0u);
    EXPECT_EQ (lit.count ({ 96, 26 }), 1u);
    EXPECT_EQ (lit.count ({ 97, 27 }), 1u);
    EXPECT_EQ (lit.count ({ 101, 27 }), 1u);
    EXPECT_EQ (lit.count ({ 102, 26 }), 0u);
    // Row 11 "#...#": the feet at x 94 and 102, y 42.
    EXPECT_EQ (lit.count ({ 94, 42 }), 1u);
    EXPECT_EQ (lit.count ({ 102, 42 }), 1u);
    EXPECT_EQ (lit.size(), 4u * 22u) << "22 set pixels of 2 x 2";
    EXPECT_EQ (image.getPixelAt (96, 26).getARGB(), 0xFFFF0000u);

    // Size 1 and 3 keep the odd origin.
    juce::Image one (juce::Image::ARGB, 40, 20, true);
    {
        juce::Graphics g (one);
        drawText (g, font (1), "i", 11, 1, 0xFFFFFFFF, 1);
    }
    // "i": width 3, x0 = 11 - 1 = 10; the dot at column 1, row 3.
    EXPECT_EQ (litPixels (one).count ({ 11, 4 }), 1u);
    EXPECT_EQ (litPixels (one).count ({ 10, 7 }), 1u);
}

TEST_F (GlyphFontTest, MissingCodePointsLeaveNoGap)
{
    juce::Image a (juce::Image::ARGB, 120, 40, true), b (juce::Image::ARGB, 120, 40, true);
    {
        juce::Graphics g (a);
        drawText (g, font (1), "AB", 60, 4, 0xFFFFFFFF, 2);
    }
    {
        juce::Graphics g (b);
        drawText (g, font (1), "A\xf0\x9f\x98\x80" "B", 60, 4, 0xFFFFFFFF, 2);
    }
    EXPECT_EQ (litPixels (a), litPixels (b));
}

TEST_F (GlyphFontTest, DrawTextLeftUsesBaseGlyphsAndRestoresTheFlag)
{
    // With language 3 "…" would come from the Korean table; drawTextLeft draws the base glyph
    // at the left edge and leaves the flag as it was.
    juce::Image image (juce::Image::ARGB, 100, 40, true);
    {
        juce::Graphics g (image);
        drawTextLeft (g, font (3), "A", 10, 0, 0xFFFFFFFF, 2);
    }
    EXPECT_FALSE (state.baseGlyphsOnly);
    const auto lit = litPixels (image);
    ASSERT_FALSE (lit.empty());
    EXPECT_EQ (lit.begin()->first, 10) << "the left foot of A is at x 10";

    state.baseGlyphsOnly = true;
    {
        juce::Graphics g (image);
        drawTextLeft (g, font (3), "A", 10, 0, 0xFFFFFFFF, 2);
    }
    EXPECT_TRUE (state.baseGlyphsOnly);
}

TEST_F (GlyphFontTest, EveryInterfaceStringDrawsWithoutMissingGlyphs)
{
    ASSERT_NE (typeface, nullptr);
    for (int language = 0; language < 5; ++language)
        for (int row = 0; row < numUiStrings; ++row)
        {
            const auto text = uiString (language, row);
            forEachCodePoint (text.toRawUTF8(), [&] (uint32_t cp) {
                EXPECT_NE (findGlyph (font (language), cp), nullptr)
                    << "language " << language << " row " << row << " U+" << std::hex << cp;
            });
            if (text.isNotEmpty())
            {
                EXPECT_GT (textWidth (font (language), text.toRawUTF8(), 1), 0) << language << " " << row;
            }
        }
    EXPECT_TRUE (state.missingGlyphs.empty());

    // Japanese has no table of its own and the Spanish one holds only the opening marks: these come
    // from the typeface. (Which Chinese and Korean characters do depends on the scene scripts.)
    for (auto cp : { 0x4EBAu, 0x540Cu, 0x8AADu, 0xFF13u, 0xE9u, 0xF1u, 0xEDu, 0xF3u })
        EXPECT_EQ (state.glyphCache.count (cp), 1u) << std::hex << cp;
}

TEST (GameTexts, TableCells)
{
    EXPECT_EQ (uiString (0, 0), juce::String::fromUTF8 ("\xe3\x83\x87\xe3\x83\x80\xe3\x83\x89\xe3\x81\xb2\xe3\x82\x81"));
    EXPECT_EQ (uiString (1, 0), "Princess Dedad");
    EXPECT_EQ (uiString (4, 3), juce::String::fromUTF8 ("S\xc3\xad"));
    EXPECT_EQ (uiString (1, 26), "");
    EXPECT_EQ (uiString (4, 26), "");
    EXPECT_EQ (uiString (1, 51), "Scan this QR code?");
    EXPECT_EQ (uiString (1, 52), "");
    EXPECT_EQ (uiString (7, 0), "");

    // The ideographic space parts the Japanese words of these rows; all others use ASCII spaces.
    const int ideographic[] = { 11, 12, 21, 25, 27, 30, 33, 43, 44, 45, 46, 48, 49, 51 };
    for (int row = 0; row < numUiStrings; ++row)
    {
        const bool wide = std::find (std::begin (ideographic), std::end (ideographic), row) != std::end (ideographic);
        EXPECT_EQ (uiString (0, row).containsChar ((juce::juce_wchar) 0x3000), wide) << row;
        for (int language = 1; language < 5; ++language)
            EXPECT_FALSE (uiString (language, row).containsChar ((juce::juce_wchar) 0x3000)) << row;
    }
}
