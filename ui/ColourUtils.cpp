/*
 * Colour maths for the interface: WCAG-style luminance and contrast to pick text colours readable
 * on two backgrounds at once, HSP perceived brightness to tone accents down on light backgrounds,
 * and alpha-byte scaling. readableColour builds on meetsContrast, contrastRatio and
 * relativeLuminance in turn. capBrightness picks one of two darkening methods by
 * ThemePalette::hsbDarkening.
 */
#include "ui/ColourUtils.h"

#include "ui/ThemePalette.h"

#include <cmath>

namespace vorna
{
namespace
{
    float linearise (juce::uint8 byte)
    {
        const float v = (float) byte / 255.0f;
        // The sRGB curve with the WCAG 2.0 breakpoint of 0.03928.
        return v <= 0.03928f ? v / 12.92f : std::pow ((v + 0.055f) / 1.055f, 2.4f);
    }

    juce::Colour scaledBytes (juce::Colour c, float factor)
    {
        // Channels are truncated, and alpha is kept.
        return juce::Colour ((juce::uint8) (int) ((float) c.getRed() * factor),
                             (juce::uint8) (int) ((float) c.getGreen() * factor),
                             (juce::uint8) (int) ((float) c.getBlue() * factor),
                             c.getAlpha());
    }

    juce::Colour lightenedBytes (juce::Colour c, float factor)
    {
        // Moves each channel toward 255 so its distance from white shrinks by factor; factor 0.5
        // turns 100 into 177.
        const auto up = [factor] (juce::uint8 b) { return (juce::uint8) (int) (255.0f - (255.0f - (float) b) * factor); };
        return juce::Colour (up (c.getRed()), up (c.getGreen()), up (c.getBlue()), c.getAlpha());
    }
} // namespace

float relativeLuminance (juce::Colour colour)
{
    return 0.2126f * linearise (colour.getRed()) + 0.7152f * linearise (colour.getGreen())
           + 0.0722f * linearise (colour.getBlue());
}

double contrastRatio (juce::Colour a, juce::Colour b)
{
    // The ratio in double precision, so that black on white is 21 exactly.
    const double la = relativeLuminance (a);
    const double lb = relativeLuminance (b);
    // The smaller luminance is in the denominator, so the ratio is never below 1 and the argument
    // order does not matter.
    return (std::max (la, lb) + 0.05) / (std::min (la, lb) + 0.05);
}

bool meetsContrast (juce::Colour colour, juce::Colour background1, juce::Colour background2, float minimumRatio)
{
    return contrastRatio (colour, background1) >= (double) minimumRatio && contrastRatio (colour, background2) >= (double) minimumRatio;
}

juce::Colour readableColour (juce::Colour colour, juce::Colour background1, juce::Colour background2, float minimumRatio)
{
    if (meetsContrast (colour, background1, background2, minimumRatio))
        return colour;

    // The sum above 0.36 means the average luminance is above 0.18; light backgrounds darken the
    // colour, dark ones lighten it.
    const bool lightBackgrounds = relativeLuminance (background1) + relativeLuminance (background2) > 0.36f;
    for (int i = 1; i <= 24; ++i)
    {
        // f runs from about 0.893 at i 1 down to about 0.258 at i 24; each candidate comes from
        // the original colour, not from the previous candidate.
        const float f = 1.0f / (1.0f + 0.12f * (float) i);
        const auto candidate = lightBackgrounds ? scaledBytes (colour, f) : lightenedBytes (colour, f);
        if (meetsContrast (candidate, background1, background2, minimumRatio))
            return candidate;
    }
    // Reached when none of the 24 candidates meets the ratio.
    return lightBackgrounds ? juce::Colours::black : juce::Colours::white;
}

float perceivedBrightness (juce::Colour colour)
{
    const float r = colour.getFloatRed(), g = colour.getFloatGreen(), b = colour.getFloatBlue();
    return std::sqrt (0.241f * r * r + 0.691f * g * g + 0.068f * b * b);
}

juce::Colour capBrightness (juce::Colour colour, juce::Colour background)
{
    const float b = perceivedBrightness (background);
    // Backgrounds with a perceived brightness below 0.55 count as dark, and the colour is returned
    // unchanged.
    if (b < 0.55f)
        return colour;

    if (ThemePalette::hsbDarkening)
    {
        // The HSV path loops until the colour is at least 0.3 below the background, at most 10
        // steps of 0.9 times brightness and 1.05 times saturation (capped at 1); the result is
        // opaque.
        const float target = b - 0.3f;
        for (int i = 0; i < 10; ++i)
        {
            if (perceivedBrightness (colour) <= target)
                break;
            colour = juce::Colour::fromHSV (colour.getHue(),
                                            std::min (colour.getSaturation() * 1.05f, 1.0f),
                                            colour.getBrightness() * 0.9f,
                                            1.0f);
        }
        return colour;
    }

    const float t = b - 0.25f;
    const float p = perceivedBrightness (colour);
    if (p <= t)
        return colour;
    // r is how far the colour is above its target t, capped at 3 so the divisor is at most 4; e.g.
    // background 0.9 gives t 0.65, and colour 0.975 gives r 0.5, so the bytes are scaled by about
    // 0.667.
    const float r = juce::jlimit (0.0f, 3.0f, p / std::max (t, 0.05f) - 1.0f);
    return scaledBytes (colour, 1.0f / (1.0f + r));
}
juce::Colour alphaTimes (juce::Colour colour, float factor, AlphaRounding rounding)
{
    const float a = (float) colour.getAlpha() * factor;
    // 255 * 0.5 = 127.5 truncates to 127 and rounds to 128.
    const int byte = rounding == AlphaRounding::nearest ? juce::roundToInt (a) : (int) a;
    return colour.withAlpha ((juce::uint8) juce::jlimit (0, 255, byte));
}
} // namespace vorna
