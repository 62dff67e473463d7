#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

namespace vorna
{
/** Sprite variants derived from decoded pictures. Pixels are read as unpremultiplied ARGB (an image
    without alpha reads as opaque) and written premultiplied. Every operation leaves a null image
    alone, and a copy of a null image is null. */

/** Every pixel with alpha above 7 takes the colour 0x121214 and keeps its alpha; fainter pixels stay. */
void makeSilhouette (juce::Image& image);

/** A new ARGB image of the same size: pixel (x, y) goes to (width - 1 - x, y). */
juce::Image mirroredCopy (const juce::Image& image);

/** A new ARGB image of the same size: pixel (x, y) goes to (x, height - 1 - y). */
juce::Image flippedCopy (const juce::Image& image);

/** Converts the image to ARGB in place, then makes every pixel whose red, green and blue equal the
    key's (alpha not compared) transparent black. */
void keyColourToTransparent (juce::Image& image, juce::Colour key);

/** Alpha below 128 becomes transparent black; everything else keeps its colour at alpha 255. */
void hardenAlpha (juce::Image& image);

/** An independent copy in which every pixel with alpha 128 or more turns pale grey:
    L = round(0.3 R + 0.59 G + 0.11 B), v = min(round(0.55 L + 110), 230), alpha kept. */
juce::Image paleGreyCopy (const juce::Image& image);

/** A copy in which every pixel with non-zero alpha has each channel c replaced by
    clamp((c - L) x factor + L, 0, 255), L = 0.299 R + 0.587 G + 0.114 B; factor 0 gives grey. */
juce::Image adjustSaturation (const juce::Image& image, float factor);

/** The map cell {column, row} of every pixel with alpha exactly 255, rows from the top and columns
    from the left: the order of the stages on the map. Empty for a null image. */
struct MapCell
{
    int column = 0, row = 0;
    bool operator== (const MapCell&) const = default;
};
std::vector<MapCell> readStageDots (const juce::Image& map);

/** One class per logo pixel, row-major: 0 transparent (alpha below 128), 1 dark inside
    (R + G + B below 90), 2 middle, 3 bright (R + G + B at least 760), 4 dark edge (a dark pixel with
    a neighbour outside the image or transparent). Empty for a null image. */
enum LogoPixelClass : std::uint8_t
{
    logoTransparent = 0,
    logoDarkInside = 1,
    logoMiddle = 2,
    logoBright = 3,
    logoDarkEdge = 4
};
std::vector<std::uint8_t> classifyLogoPixels (const juce::Image& logo);
} // namespace vorna
