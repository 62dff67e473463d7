#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <set>
#include <utility>

// Small helpers that many test files use; a file takes what it needs with using-declarations.
namespace vorna::test
{
/** The sample rate most audio tests run at. */
inline constexpr double fs = 48000.0;
inline constexpr double twoPi = juce::MathConstants<double>::twoPi;

inline double toDb (double gain) { return 20.0 * std::log10 (gain); }

/** The game's embedded files in the source tree. */
inline juce::File embedFolder()
{
    return juce::File (VORNA_TEST_SOURCE_DIR).getChildFile ("resources/game/embed");
}

/** A transparent ARGB picture, by default the size of the game's screen. */
inline juce::Image blank (int w = 320, int h = 480)
{
    return juce::Image (juce::Image::ARGB, w, h, true);
}

/** The pixels of a picture that are not fully transparent. */
inline std::set<std::pair<int, int>> litPixels (const juce::Image& image)
{
    std::set<std::pair<int, int>> out;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                out.insert ({ x, y });
    return out;
}

/** How many pixels of an area have exactly the given colour. */
inline int countColour (const juce::Image& image, juce::Rectangle<int> area, uint32_t argb)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += image.getPixelAt (x, y).getARGB() == argb ? 1 : 0;
    return n;
}

/** Debian's Chromium, or an empty file when it is not installed. */
inline juce::File findChromium()
{
    for (const char* path : { "/usr/bin/chromium", "/usr/bin/chromium-browser" })
        if (juce::File (path).existsAsFile())
            return juce::File (path);
    return {};
}
} // namespace vorna::test
