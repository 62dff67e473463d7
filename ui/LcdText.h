#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vorna
{
/** The backlit LCD look shared by the value readouts and the floating value flags: a rounded
    panel with its text centred, glowing when lit and dimmed when not. The text height is
    heightFactor times the rectangle's height. */
void drawLcdText (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& text, bool lit, float heightFactor);

/** A faint scan-line texture over a panel. The pattern depends only on the rectangle's position,
    so a panel looks the same on every paint. Nothing is drawn in the flat look. */
void drawScanlineGrain (juce::Graphics& g, juce::Rectangle<float> r, bool strong);
} // namespace vorna
