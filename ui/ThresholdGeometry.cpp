/*
 * Maps between bar position, decibels and pixels on a two-slope scale whose middle sits at the
 * band's pivot level.
 */
#include "ui/ThresholdGeometry.h"

#include "ui/ThemePalette.h"

// The palette's colours by their short name.
using P = vorna::ThemePalette;

namespace vorna
{
float thresholdPivotDb (int bandIndex)
{
    static constexpr float pivots[] = { -28.0f, -25.0f, -30.0f };
    return pivots[juce::jlimit (0, 2, bandIndex)];
}

float thresholdBarDb (float p, float pivotDb)
{
    // With pivot -28, p 0.25 gives -38 dB and p 0.75 gives -14 dB.
    if (p <= 0.5f)
        return -48.0f + 2.0f * p * (pivotDb + 48.0f);
    return pivotDb + (p - 0.5f) * 2.0f * (0.0f - pivotDb);
}

float thresholdBarX (float levelDb, float pivotDb, float width)
{
    const float v = juce::jlimit (-48.0f, 0.0f, levelDb);
    // Inverse of thresholdBarDb: -38 dB with pivot -28 gives f 0.25.
    const float f = v <= pivotDb ? 0.5f * (v + 48.0f) / (pivotDb + 48.0f)
                                 : 0.5f + 0.5f * (v - pivotDb) / (0.0f - pivotDb);
    return 2.0f + juce::jmax (0.0f, width - 4.0f) * f;
}

float thresholdBarPosition (int pointerX, float width)
{
    // Inverse of the 2-px inset and travel used by thresholdBarX.
    return juce::jlimit (0.0f, 1.0f, ((float) pointerX - 2.0f) / juce::jmax (1.0f, width - 4.0f));
}

int thresholdSegmentCount (float width)
{
    // A width of 74 gives 10 segments.
    return juce::jmax (0, (int) ((width - 4.0f) / 7.0f));
}

juce::Colour thresholdSegmentColour (bool lit, bool atOrAboveThreshold)
{
    if (lit)
        return atOrAboveThreshold ? P::thresholdLitOver : P::thresholdLitUnder;
    return atOrAboveThreshold ? P::thresholdUnlitOver : P::thresholdUnlitUnder;
}
} // namespace vorna
