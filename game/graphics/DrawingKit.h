#pragma once

#include <cstdint>
#include <juce_graphics/juce_graphics.h>

namespace vorna
{
/** Game pixels come in 2 x 2 blocks; even() snaps down to the block grid. */
inline int even (int v) { return v & ~1; }

/** A 2 x 2 block at (x, y) in the given colour. */
void fillBlock (juce::Graphics& g, int x, int y, uint32_t argb);

/** A four-armed sparkle that shows for 0.36 s of every 2.4 s, growing and shrinking. */
void drawSparkle (juce::Graphics& g, int x, int y, float time);

/** A disc 4r pixels across, built from 2-pixel rows; even centre. */
void fillPixelCircle (juce::Graphics& g, int cx, int cy, int radius, uint32_t argb);

/** A small white arrow pointing down with a dark two-pixel outline, raised by 2 bob. */
void drawDownMarker (juce::Graphics& g, int x, int y, uint8_t bob);
/** The same arrow with its pattern's top-left corner exactly at (left, top), not rounded. */
void drawDownMarkerAt (juce::Graphics& g, int left, int top);

/** The whole image stretched into a square with hard pixel edges; nothing for a null image. */
void drawSpriteSquare (juce::Graphics& g, const juce::Image& image, float x, float y, int size);

/** A faint 4-pixel shadow of the given width centred under (x, y). */
void drawDropShadow (juce::Graphics& g, float x, float y, int width);

/** A drop shadow that narrows from 28 to 16 pixels as an object rises h pixels out of range. */
void drawHoverShadow (juce::Graphics& g, float x, float y, float height, float range);
int hoverShadowWidth (float height, float range);

/** Draws a pattern of '#' cells as blocks with its top-left block at (x, y). */
void drawBlockPattern (juce::Graphics& g, const char* const* rows, int numRows, int x, int y, uint32_t argb);

/** A copy of the frame darkened by n palette rows (opaque wherever a colour was mapped). */
juce::Image makeDarkenedCopy (const juce::Image& frame, int level);
} // namespace vorna
