/*
 * Copies an image and scales each visible pixel's colour channels about that pixel's luma-weighted
 * grey, keeping alpha.
 */
#include "game/engine/Saturation.h"

#include <algorithm>

namespace vorna
{
juce::Image adjustSaturation (const juce::Image& image, float factor)
{
    if (! image.isValid())
        return {};
    juce::Image out = image.createCopy();
    out.duplicateIfShared();
    const juce::Image::BitmapData data (out, juce::Image::BitmapData::readWrite);
    for (int y = 0; y < data.height; ++y)
        for (int x = 0; x < data.width; ++x)
        {
            const auto c = data.getPixelColour (x, y);
            // Fully transparent pixels keep whatever colour they store.
            if (c.getAlpha() == 0)
                continue;
            const float r = c.getRed(), g = c.getGreen(), b = c.getBlue();
            const float grey = 0.299f * r + 0.587f * g + 0.114f * b;
            // Each channel moves factor times its distance from grey and is clamped, then
            // truncated: red 200 with grey 100 and factor 2 gives 300, clamped to 255.
            auto channel = [&] (float v) { return (juce::uint8) (int) std::clamp ((v - grey) * factor + grey, 0.0f, 255.0f); };
            data.setPixelColour (x, y, juce::Colour (channel (r), channel (g), channel (b), c.getAlpha()));
        }
    return out;
}
} // namespace vorna
