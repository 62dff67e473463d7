#pragma once

#include <juce_core/juce_core.h>

#include <array>

namespace vorna
{
/** The band strip's logarithmic frequency scale in the strip's own coordinates, for a strip whose
    left edge sits at stripX in the editor: 88.3 Hz lands on editor x 325 and 2500 Hz on 517. */
float bandStripX (float hz, float stripX);
float bandStripHz (float x, float stripX);

/** "88 Hz" below 1 kHz (whole hertz), "2.5 kHz" / "2 kHz" from there on. */
juce::String crossoverText (float hz);
/** "88 Hz - 2.5 kHz". */
juce::String crossoverRangeText (float lowHz, float highHz);

/** The band (0 low, 1 mid, 2 high) under x for the dividers at xLow and xHigh. */
int bandStripBandAt (float x, float xLow, float xHigh);

/** The mutes after a solo click on a band: the solo is lifted (all unmuted) when that band was
    already the only one playing, else only that band plays. */
std::array<bool, 3> soloMutes (int band, std::array<bool, 3> muted);

/** A band's caption: "MUTE" when muted, else its letter, with "  SOLO" while it is the one band
    left playing. */
juce::String bandStripCaption (int band, std::array<bool, 3> muted);

/** Pixel limits of the two crossovers (30..450 Hz and 650..16000 Hz). */
struct CrossoverLimits
{
    float lowMin, lowMax, highMin, highMax;
};
CrossoverLimits crossoverLimits (float stripX);

/** Where a drag puts the dividers and whether it pressed against a limit by more than 2 px
    (then flashX is the clamped position to flash). */
struct CrossoverMove
{
    float lowX, highX;
    bool flash = false;
    float flashX = 0.0f;
};

/** One divider dragged by dx (which: 1 low, 2 high); the other is left where it is. */
CrossoverMove moveOneCrossover (int which, float xLow, float xHigh, float dx, const CrossoverLimits&);
/** Both dividers shifted by the same dx, bounded so that both stay in their ranges. */
CrossoverMove moveBothCrossovers (float xLow, float xHigh, float dx, const CrossoverLimits&);
/** The distance between the dividers scaled by k around their centre, each clamped. */
CrossoverMove spreadCrossovers (float xLow, float xHigh, float k, const CrossoverLimits&);
} // namespace vorna
