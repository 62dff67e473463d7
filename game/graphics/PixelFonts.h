#pragma once

#include <juce_graphics/juce_graphics.h>

#include <string_view>

namespace vorna
{
/** Fixed-pitch pixel fonts for figures, short labels and banners. Glyph patterns are rows joined
    by "|", "#" a set pixel; characters without a pattern (lower case among them) draw nothing but
    still take their place. Characters are code points of the UTF-8 text; y is the top of the cells.
    align: 0 centred on x, 1 left edge at x, 2 right edge at x. */

/** The 3 x 5 pattern of a code point, or nullptr. */
const char* tinyGlyphPattern (uint32_t codePoint);

/** The 5 x 7 pattern of a code point, or nullptr. */
const char* bigGlyphPattern (uint32_t codePoint);

/** Number of characters (code points) of UTF-8 text: every byte that is not a continuation byte. */
int pixelFontCharacterCount (std::string_view text);

/** Draws text in the 3 x 5 font, each pixel a 2 x 2 square, 8 px per character. */
void drawTinyText (juce::Graphics& g, std::string_view text, int x, int y, uint32_t argb, int align);

/** Width of text in the 5 x 7 font at scale s: s x (6 n - 1). */
int bigTextWidth (std::string_view text, int scale);

/** Draws text in the 5 x 7 font, each pixel an s x s square; an outline colour with non-zero alpha
    first draws the text in that colour at the eight neighbouring offsets of one pixel. */
void drawBigText (juce::Graphics& g, std::string_view text, int x, int y, int scale, uint32_t argb, int align,
                  uint32_t outlineArgb);
} // namespace vorna
