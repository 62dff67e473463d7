/*
 * Pixel-art drawing on juce::Graphics, built from 2 x 2 blocks or 2-pixel rows so shapes stay on
 * the game's block grid. Shapes set the context's colour and fill rectangles, and the shadows draw
 * translucent bars sized from height. makeDarkenedCopy remaps each pixel of a frame copy through
 * the palette. Most of these functions leave the colour changed, so callers should set their own
 * colour before filling.
 */
#include "game/graphics/DrawingKit.h"

#include "game/graphics/Palette.h"

#include <cmath>
#include <map>

namespace vorna
{
void fillBlock (juce::Graphics& g, int x, int y, uint32_t argb)
{
    g.setColour (juce::Colour (argb));
    g.fillRect (x, y, 2, 2);
}

void drawSparkle (juce::Graphics& g, int x, int y, float time)
{
    // fmod keeps the sign of time, so a negative time gives a negative phase and nothing is drawn.
    const float phase = std::fmod (time, 2.4f);
    if (phase >= 0.36f || phase < 0.0f)
        return;
    static constexpr int arms[] = { 0, 1, 2, 1, 0 };
    // Five steps of 0.072 s cover the 0.36 s window, and the arm length goes 0, 1, 2, 1, 0; phase
    // 0.15 gives step 2, which means two blocks each way.
    const int step = juce::jlimit (0, 4, (int) (phase / 0.072f));
    const int a = arms[step];
    constexpr uint32_t sparkle = 0xFFFCFCFC;
    fillBlock (g, x, y, sparkle);
    for (int i = 1; i <= a; ++i)
    {
        fillBlock (g, x + 2 * i, y, sparkle);
        fillBlock (g, x - 2 * i, y, sparkle);
        fillBlock (g, x, y + 2 * i, sparkle);
        fillBlock (g, x, y - 2 * i, sparkle);
    }
}

void fillPixelCircle (juce::Graphics& g, int cx, int cy, int r, uint32_t argb)
{
    cx = even (cx);
    cy = even (cy);
    g.setColour (juce::Colour (argb));
    // For each of the 2r slices, the half-width h is taken from the circle at the slice's midpoint
    // d and rounded to nearest. With r = 2 the values of d are −1.5, −0.5, 0.5, 1.5, giving h = 1,
    // 2, 2, 1. Each slice is 4h pixels wide.
    for (int i = 0; i < 2 * r; ++i)
    {
        const double d = i - r + 0.5;
        const int h = (int) std::floor (std::sqrt (std::max ((double) r * r - d * d, 0.0)) + 0.5);
        if (h > 0)
            g.fillRect (cx - 2 * h, cy + 2 * (i - r), 4 * h, 2);
    }
}

void drawBlockPattern (juce::Graphics& g, const char* const* rows, int numRows, int x, int y, uint32_t argb)
{
    g.setColour (juce::Colour (argb));
    for (int r = 0; r < numRows; ++r)
        for (int c = 0; rows[r][c] != 0; ++c)
            if (rows[r][c] == '#')
                g.fillRect (x + 2 * c, y + 2 * r, 2, 2);
}

void drawDownMarkerAt (juce::Graphics& g, int left, int top)
{
    static constexpr const char* pattern[] = { "#######", ".#####.", "..###..", "...#..." };
    g.setColour (juce::Colour (0xFF111111));
    for (int k = 0; k < 4; ++k)
        for (int c = 0; pattern[k][c] != 0; ++c)
            if (pattern[k][c] == '#')
                g.fillRect (left + 2 * c - 2, top + 2 * k - 2, 6, 6);
    drawBlockPattern (g, pattern, 4, left, top, 0xFFFFFFFF);
}

void drawDownMarker (juce::Graphics& g, int x, int y, uint8_t bob)
{
    drawDownMarkerAt (g, even (x - 7), even (y - 2 * (int) bob));
}

void drawSpriteSquare (juce::Graphics& g, const juce::Image& image, float x, float y, int size)
{
    if (! image.isValid() || g.isClipEmpty())
        return;
    // Low quality keeps hard pixel edges when scaling up; it stays set after the call.
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.drawImage (image, juce::roundToInt (x), juce::roundToInt (y), size, size, 0, 0, image.getWidth(), image.getHeight());
}

void drawDropShadow (juce::Graphics& g, float x, float y, int width)
{
    g.setColour (juce::Colour (0x24000000));
    g.fillRect (juce::roundToInt (x - (float) width / 2.0f), juce::roundToInt (y + 2.0f), width, 4);
    g.setColour (juce::Colours::black);
}

int hoverShadowWidth (float height, float range)
{
    const float t = juce::jlimit (0.0f, 1.0f, height / std::max (range, 1.0f));
    // The width falls linearly from 28 to 16 and is rounded down to a multiple of 4; t = 0.5 gives
    // 22, which becomes 20.
    return juce::roundToInt (28.0f - 12.0f * t) & ~3;
}

void drawHoverShadow (juce::Graphics& g, float x, float y, float height, float range)
{
    drawDropShadow (g, x, y, hoverShadowWidth (height, range));
}

juce::Image makeDarkenedCopy (const juce::Image& frame, int level)
{
    auto copy = frame.createCopy();
    if (! copy.isValid())
        return copy;
    // Caches each distinct colour, so the palette reduction runs once per colour instead of once
    // per pixel.
    std::map<uint32_t, uint32_t> darkened;
    juce::Image::BitmapData data (copy, juce::Image::BitmapData::readWrite);
    for (int y = 0; y < data.height; ++y)
    {
        for (int x = 0; x < data.width; ++x)
        {
            const auto argb = data.getPixelColour (x, y).getARGB();
            auto it = darkened.find (argb);
            if (it == darkened.end())
                it = darkened.emplace (argb, reduceToPaletteLevel (argb | 0xFF000000u, level)).first;
            data.setPixelColour (x, y, juce::Colour (it->second));
        }
    }
    return copy;
}
} // namespace vorna
