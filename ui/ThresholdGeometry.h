#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vorna
{
/** The level a band's threshold bar draws at its middle: -28, -25, -30 dB (index clamped). */
float thresholdPivotDb (int bandIndex);

/** The level at position p (0..1) along a bar: -48 dB..pivot over the left half, pivot..0 dB
    over the right half. */
float thresholdBarDb (float p, float pivotDb);

/** The x of a level (clamped to -48..0 dB) on a bar of the given width, inside its 2-px insets. */
float thresholdBarX (float levelDb, float pivotDb, float width);

/** The bar position (0..1) under an integer pointer x. A bar narrower than its insets still
    gives a number (the travel floors at 1 px). */
float thresholdBarPosition (int pointerX, float width);

/** Number of 7-px LED segments on a bar of the given width (0 when it is too narrow). */
int thresholdSegmentCount (float width);

/** The palette colour of a segment: lit or not, at or above the threshold or below it. */
juce::Colour thresholdSegmentColour (bool lit, bool atOrAboveThreshold);
} // namespace vorna
