#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vorna
{
/** WCAG 2.0 relative luminance of the colour's RGB (alpha ignored), 0..1. */
float relativeLuminance (juce::Colour colour);

/** WCAG contrast ratio of two colours, 1..21. */
double contrastRatio (juce::Colour a, juce::Colour b);

/** True when the colour reaches the ratio against both backgrounds. */
bool meetsContrast (juce::Colour colour, juce::Colour background1, juce::Colour background2, float minimumRatio);

/** The colour itself when it is readable on both backgrounds, else the first of 24 ever darker
    (light backgrounds) or lighter (dark backgrounds) versions that is, else black or white. */
juce::Colour readableColour (juce::Colour colour, juce::Colour background1, juce::Colour background2, float minimumRatio);

/** HSP perceived brightness, 0..1. */
float perceivedBrightness (juce::Colour colour);

/** Tones an accent down so it does not glare on a light background; unchanged on dark ones.
    The method follows ThemePalette::hsbDarkening. */
juce::Colour capBrightness (juce::Colour colour, juce::Colour background);

/** How a scaled alpha byte is rounded: the rack's controls truncate, the scope rounds. */
enum class AlphaRounding
{
    truncate,
    nearest
};

/** The colour with its own alpha multiplied by a factor, kept within 0..255. */
juce::Colour alphaTimes (juce::Colour colour, float factor, AlphaRounding rounding = AlphaRounding::truncate);
} // namespace vorna
