/*
 * Checks the pixel fonts from their pattern tables to the pixels they draw. It covers how many
 * code points have a tiny or a big glyph and how long each pattern string is, how characters are
 * counted and big text is measured, and where drawTinyText and drawBigText put lit pixels for each
 * alignment, scale and outline colour. Each drawing goes through paint into a fresh cleared image,
 * and the positions are read back with litPixels, leftmost and rightmost.
 */
#include "game/graphics/PixelFonts.h"

#include <gtest/gtest.h>

#include <set>
#include "support/TestHelpers.h"

using namespace vorna;

namespace
{
using vorna::test::litPixels;

// Runs the drawing on a cleared ARGB image, 240 by 80 unless asked otherwise, and returns that
// image.
template <typename Draw>
juce::Image paint (Draw&& draw, int w = 240, int h = 80)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics g (image);
    draw (g);
    return image;
}

// The x of the first entry of litPixels, which is the smallest x when its entries are ordered by x
// first, or -1 when nothing is lit; rightmost reads the last entry in the same way.
int leftmost (const juce::Image& image)
{
    const auto lit = litPixels (image);
    return lit.empty() ? -1 : lit.begin()->first;
}

int rightmost (const juce::Image& image)
{
    const auto lit = litPixels (image);
    return lit.empty() ? -1 : lit.rbegin()->first;
}
} // namespace

// Walks every code point below 0x10000. A tiny pattern is five rows of three cells joined by bars,
// 5 x 3 + 4 = 19 characters, and a big one is seven rows of five, 7 x 5 + 6 = 41.
TEST (PixelFonts, PatternTables)
{
    int tiny = 0, big = 0;
    for (uint32_t cp = 0; cp < 0x10000; ++cp)
    {
        if (const auto* p = tinyGlyphPattern (cp))
        {
            ++tiny;
            EXPECT_EQ (std::string (p).size(), 19u) << std::hex << cp;
        }
        if (const auto* p = bigGlyphPattern (cp))
        {
            ++big;
            EXPECT_EQ (std::string (p).size(), 41u) << std::hex << cp;
        }
    }
    EXPECT_EQ (tiny, 38);
    EXPECT_EQ (big, 46);
    // The letter O shares the digit's pattern, while some capitals and all lower case have none.
    EXPECT_STREQ (tinyGlyphPattern ('O'), tinyGlyphPattern ('0'));
    for (char c : std::string ("FJQWZabc"))
        EXPECT_EQ (tinyGlyphPattern ((uint32_t) c), nullptr) << c;
    EXPECT_EQ (bigGlyphPattern ('a'), nullptr);
    EXPECT_STREQ (tinyGlyphPattern ('X'), "...|#.#|.#.|#.#|...");
    EXPECT_STREQ (tinyGlyphPattern (0xFF38), "#.#|#.#|.#.|#.#|#.#");
}

TEST (PixelFonts, CharacterCountAndBigWidth)
{
    EXPECT_EQ (pixelFontCharacterCount (""), 0);
    EXPECT_EQ (pixelFontCharacterCount ("TIME"), 4);
    EXPECT_EQ (pixelFontCharacterCount ("\xef\xbc\xb8" "3"), 2); // U+FF38 and "3"
    // A big glyph is five cells wide with one cell of gap between glyphs, all times the scale:
    // TIME at 3 is (4 x 5 + 3) x 3 = 69, and GO at 2 is (2 x 5 + 1) x 2 = 22.
    EXPECT_EQ (bigTextWidth ("TIME", 3), 69);
    EXPECT_EQ (bigTextWidth ("GO", 2), 22);
    EXPECT_EQ (bigTextWidth ("A", 1), 5);
}

TEST (PixelFonts, TinyTextPlacement)
{
    // "10" centred at 101: x = 101 - 7 = 94; the "1" from 94, the "0" from 102.
    const auto ten = paint ([] (juce::Graphics& g) { drawTinyText (g, "10", 101, 10, 0xFFFFFFFF, 0); });
    // Tiny glyphs take two pixels per cell and start eight pixels apart: the 1 covers columns 94
    // to 99, the 0 columns 102 to 107, and both cover rows 10 to 19.
    auto lit = litPixels (ten);
    EXPECT_EQ (lit.count ({ 94, 12 }), 1u) << "row 1 of \"1\": ##.";
    EXPECT_EQ (lit.count ({ 94, 10 }), 0u) << "row 0 of \"1\": .#.";
    EXPECT_EQ (lit.count ({ 96, 10 }), 1u);
    EXPECT_EQ (lit.count ({ 102, 10 }), 1u) << "top row of \"0\"";
    EXPECT_EQ (lit.count ({ 107, 19 }), 1u) << "bottom right of \"0\"";
    EXPECT_EQ (leftmost (ten), 94);
    EXPECT_EQ (rightmost (ten), 107);

    // Right alignment starts at x + 2 minus eight per character; centring subtracts half the width
    // and moves an odd column to the even one below it.
    struct Case { const char* text; int x, align, left; };
    const Case cases[] = {
        { "8", 100, 1, 100 },  // left edge at x
        { "8", 100, 2, 94 },   // right edge at x: 100 + 2 - 8
        { "88", 100, 2, 86 },
        { "8", 101, 0, 98 },   // 101 - 3 = 98
        { "88", 100, 0, 92 },  // 100 - 7 = 93, made even
    };
    for (const auto& c : cases)
        EXPECT_EQ (leftmost (paint ([&] (juce::Graphics& g) { drawTinyText (g, c.text, c.x, 10, 0xFFFFFFFF, c.align); })), c.left)
            << c.text << " align " << c.align;

    // Lower case draws nothing but still takes its place.
    EXPECT_TRUE (litPixels (paint ([] (juce::Graphics& g) { drawTinyText (g, "ab", 100, 10, 0xFFFFFFFF, 2); })).empty());
    // The two lower-case places take 16 pixels from 78, so the 8 starts at 94.
    EXPECT_EQ (leftmost (paint ([] (juce::Graphics& g) { drawTinyText (g, "ab8", 100, 10, 0xFFFFFFFF, 2); })), 94); // 100 + 2 - 24, then two places
}

TEST (PixelFonts, BigTextPlacementAndOutline)
{
    // "GO" at scale 2 centred at 100: 100 - 11 = 89, made even: 88.
    const auto go = paint ([] (juce::Graphics& g) { drawBigText (g, "GO", 100, 10, 2, 0xFFFFFFFF, 0, 0); });
    EXPECT_EQ (leftmost (go), 88);
    EXPECT_EQ (rightmost (go), 88 + 22 - 1);
    EXPECT_EQ (litPixels (go).count ({ 88, 10 }), 0u) << "G's top row is .###.";
    EXPECT_EQ (litPixels (go).count ({ 90, 10 }), 1u);

    struct Case { const char* text; int x, scale, align, left; };
    const Case cases[] = {
        { "I", 50, 3, 0, 43 },   // 50 - 15 / 2 = 43, odd scale keeps it odd
        { "I", 50, 3, 2, 35 },   // 50 - 15
        { "I", 50, 3, 1, 50 },
        { "II", 51, 2, 0, 40 },  // 51 - 11 = 40
    };
    for (const auto& c : cases)
        EXPECT_EQ (leftmost (paint ([&] (juce::Graphics& g) { drawBigText (g, c.text, c.x, 10, c.scale, 0xFFFFFFFF, c.align, 0); })), c.left)
            << c.text << " scale " << c.scale << " align " << c.align;

    // An outline of alpha 0 draws nothing more; alpha 1 draws the eight copies around.
    const auto plain = paint ([] (juce::Graphics& g) { drawBigText (g, "I", 50, 20, 2, 0xFFFFFFFF, 1, 0x00FF0000); });
    EXPECT_EQ (litPixels (plain).size(), 4u * 15u);
    const auto outlined = paint ([] (juce::Graphics& g) { drawBigText (g, "I", 50, 20, 2, 0xFFFFFFFF, 1, 0x01FF0000); });
    EXPECT_EQ (leftmost (outlined), 48);
    EXPECT_EQ (rightmost (outlined), 50 + 10 + 1);
    EXPECT_EQ (outlined.getPixelAt (48, 18).getAlpha(), 1) << "outline corner";
    EXPECT_EQ (outlined.getPixelAt (50, 20).getARGB(), 0xFFFFFFFFu) << "the text is drawn over its outline";

    // Empty text draws nothing, not even its outline.
    EXPECT_TRUE (litPixels (paint ([] (juce::Graphics& g) { drawBigText (g, "", 50, 20, 2, 0xFFFFFFFF, 0, 0xFF000000); })).empty());
}
