/*
 * Derives sprite variants from decoded images by visiting pixels through juce::Image::BitmapData.
 * In-place edits go through forEachPixel, which writes back only the pixels its callback returns;
 * paleGreyCopy and adjustSaturation copy first and then edit the copy the same way. mirroredCopy
 * and flippedCopy share remappedCopy, which moves every source pixel to a mapped position in a new
 * cleared ARGB image. readStageDots and classifyLogoPixels only read, turning pixels into stage
 * positions or brightness classes.
 */
#include "game/graphics/PixelOperations.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace vorna
{
namespace
{
// Applies f (Colour) -> optional Colour to every pixel in place. Pixels that f leaves alone are not
// written back, so premultiplying does not wear down the colour of faint pixels.
template <typename Function>
void forEachPixel (juce::Image& image, Function&& f)
{
    juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);
    for (int y = 0; y < data.height; ++y)
        for (int x = 0; x < data.width; ++x)
            if (const std::optional<juce::Colour> changed = f (data.getPixelColour (x, y)))
                data.setPixelColour (x, y, *changed);
}

int roundHalfAway (double v)
{
    // std::lround rounds halves away from zero, e.g. 2.5 to 3.
    return (int) std::lround (v);
}

template <typename Map>
juce::Image remappedCopy (const juce::Image& image, Map&& destinationOf)
{
    if (! image.isValid())
        return {};

    juce::Image result (juce::Image::ARGB, image.getWidth(), image.getHeight(), true);
    const juce::Image::BitmapData source (image, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData target (result, juce::Image::BitmapData::writeOnly);
    // Other formats go through getPixelColour and setPixelColour, which convert into the target's
    // ARGB.
    const auto rawCopy = image.getFormat() == juce::Image::ARGB; // same layout: move pixels unchanged
    for (int y = 0; y < source.height; ++y)
        for (int x = 0; x < source.width; ++x)
        {
            // The mapping is given the size so it can mirror about the far edge.
            const auto p = destinationOf (x, y, source.width, source.height);
            if (rawCopy)
                std::memcpy (target.getPixelPointer (p.x, p.y), source.getPixelPointer (x, y), sizeof (juce::PixelARGB));
            else
                target.setPixelColour (p.x, p.y, source.getPixelColour (x, y));
        }
    return result;
}
} // namespace

void makeSilhouette (juce::Image& image)
{
    if (! image.isValid())
        return;
    forEachPixel (image, [] (juce::Colour c) {
        // Alpha 7 or less counts as empty and is left unwritten.
        return c.getAlpha() > 7 ? std::optional (juce::Colour ((juce::uint8) 0x12, (juce::uint8) 0x12, (juce::uint8) 0x14, c.getAlpha()))
                                : std::nullopt;
    });
}

juce::Image mirroredCopy (const juce::Image& image)
{
    return remappedCopy (image, [] (int x, int y, int w, int) { return juce::Point<int> (w - 1 - x, y); });
}

juce::Image flippedCopy (const juce::Image& image)
{
    return remappedCopy (image, [] (int x, int y, int, int h) { return juce::Point<int> (x, h - 1 - y); });
}

void keyColourToTransparent (juce::Image& image, juce::Colour key)
{
    if (! image.isValid())
        return;
    // Converting first gives an image without alpha a channel to hold the transparency.
    image = image.convertedToFormat (juce::Image::ARGB);
    // Only RGB is compared, so the key matches at any alpha.
    const auto rgb = key.getARGB() & 0x00ffffffu;
    forEachPixel (image, [rgb] (juce::Colour c) {
        return (c.getARGB() & 0x00ffffffu) == rgb ? std::optional (juce::Colour (0x00000000u)) : std::nullopt;
    });
}

void hardenAlpha (juce::Image& image)
{
    if (! image.isValid())
        return;
    forEachPixel (image, [] (juce::Colour c) {
        // Opaque pixels are skipped and never rewritten.
        if (c.getAlpha() == 255)
            return std::optional<juce::Colour>();
        // At the 128 cut, alpha 127 becomes transparent black and 128 becomes fully opaque with
        // its colour kept.
        return std::optional (c.getAlpha() < 128 ? juce::Colour (0x00000000u) : c.withAlpha ((juce::uint8) 255));
    });
}

juce::Image paleGreyCopy (const juce::Image& image)
{
    if (! image.isValid())
        return {};
    auto copy = image.createCopy();
    forEachPixel (copy, [] (juce::Colour c) {
        if (c.getAlpha() < 128)
            return std::optional<juce::Colour>();
        // White gives L 255 and v 250, capped to 230; black gives v 110, so every result lies in
        // 110..230.
        const auto l = roundHalfAway (0.3 * c.getRed() + 0.59 * c.getGreen() + 0.11 * c.getBlue());
        const auto v = (juce::uint8) std::min (roundHalfAway (l * 0.55 + 110.0), 230);
        return std::optional (juce::Colour (v, v, v, c.getAlpha()));
    });
    return copy;
}

juce::Image adjustSaturation (const juce::Image& image, float factor)
{
    if (! image.isValid())
        return {};
    auto copy = image.convertedToFormat (juce::Image::ARGB);
    // When the image is already ARGB the conversion can hand back the same pixel data, so a real
    // copy is taken to leave the caller's image untouched.
    if (copy.getPixelData() == image.getPixelData())
        copy = image.createCopy();
    forEachPixel (copy, [factor] (juce::Colour c) {
        if (c.getAlpha() == 0)
            return std::optional<juce::Colour>();
        // The grey in thousandths, exact: a sum of doubles would put a grey pixel's own grey a hair
        // below its value, and truncation would then darken it by a level.
        const int l = 299 * c.getRed() + 587 * c.getGreen() + 114 * c.getBlue();
        const auto channel = [l, factor] (int v) {
            // In thousandths: factor 0 gives l / 1000, the grey, and factor 1 gives the channel
            // back; e.g. a grey 100 pixel has l 100000 and stays 100 at any factor.
            const double value = ((double) (1000 * v - l) * (double) factor + (double) l) / 1000.0;
            return (juce::uint8) std::clamp (value, 0.0, 255.0);   // truncated, not rounded
        };
        return std::optional (juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), c.getAlpha()));
    });
    return copy;
}

std::vector<MapCell> readStageDots (const juce::Image& map)
{
    std::vector<MapCell> dots;
    if (! map.isValid())
        return dots;
    const juce::Image::BitmapData data (map, juce::Image::BitmapData::readOnly);
    // Row-major scan, so dots come top row first and left to right within a row.
    for (int row = 0; row < data.height; ++row)
        for (int column = 0; column < data.width; ++column)
            if (data.getPixelColour (column, row).getAlpha() == 255)
                dots.push_back ({ column, row });
    return dots;
}

std::vector<std::uint8_t> classifyLogoPixels (const juce::Image& logo)
{
    std::vector<std::uint8_t> classes;
    if (! logo.isValid())
        return classes;

    const auto w = logo.getWidth(), h = logo.getHeight();
    // Every pixel starts transparent; the first pass overwrites only those with alpha 128 or more.
    classes.assign ((size_t) (w * h), logoTransparent);
    {
        const juce::Image::BitmapData data (logo, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const auto c = data.getPixelColour (x, y);
                if (c.getAlpha() < 128)
                    continue;
                const auto s = c.getRed() + c.getGreen() + c.getBlue();
                // A sum below 90 is dark, 760 or more bright, anything between middle.
                classes[(size_t) (y * w + x)] = s < 90 ? logoDarkInside : (s >= 760 ? logoBright : logoMiddle);
            }
    }

    // In place, in reading order: an edge pixel becomes 4, which is still non-zero, so the change does
    // not alter its neighbours' decisions.
    const auto classAt = [&] (int x, int y) -> int {
        // Outside the image counts as class 0, so dark pixels on the border become edges.
        return x < 0 || y < 0 || x >= w || y >= h ? 0 : classes[(size_t) (y * w + x)];
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (classes[(size_t) (y * w + x)] == logoDarkInside
                && (classAt (x - 1, y) == 0 || classAt (x + 1, y) == 0 || classAt (x, y - 1) == 0 || classAt (x, y + 1) == 0))
                classes[(size_t) (y * w + x)] = logoDarkEdge;
    return classes;
}
} // namespace vorna
