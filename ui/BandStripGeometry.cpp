/*
 * Maps crossover frequencies to strip pixels on a log scale pinned to editor coordinates, formats
 * crossover readouts, and computes the geometry behind the strip's gestures: which band a click
 * hits, solo mutes, captions and where dragged dividers land. The three move functions take
 * divider x positions plus crossoverLimits for the same stripX, and return clamped positions with
 * a flash request when the drag pushed a limit by more than 2 px.
 */
#include "ui/BandStripGeometry.h"

#include <cmath>

namespace vorna
{
namespace
{
    constexpr float anchorHz = 88.3f;
    constexpr float anchorX = 325.0f;
    constexpr float octaveSpanPx = 192.0f; // from 88.3 Hz to 2500 Hz
    // Worked example for stripX 300: bandStripX (2500, 300) = 25 + 192 * logSpan / logSpan = 217,
    // which is editor x 517.
    const float logSpan = std::log (2500.0f / anchorHz);

    bool pressedBeyond (float requested, float clamped) { return std::abs (requested - clamped) > 2.0f; }
} // namespace

float bandStripX (float hz, float stripX)
{
    // The jmax keeps the log finite: 0 Hz or a negative value maps to a far-left x instead of
    // minus infinity or NaN.
    return (anchorX - stripX) + octaveSpanPx * std::log (juce::jmax (1.0e-3f, hz) / anchorHz) / logSpan;
}

float bandStripHz (float x, float stripX)
{
    // Exact inverse of bandStripX for any hz of at least 1e-3.
    return anchorHz * std::exp ((x - (anchorX - stripX)) * logSpan / octaveSpanPx);
}

juce::String crossoverText (float hz)
{
    // The test runs before rounding, so 999.6 Hz reads "1000 Hz", not "1 kHz".
    if (hz < 1000.0f)
        return juce::String ((int) std::round (hz)) + " Hz";
    // 2500 gives "2.5", and 2000 gives "2.0", which is trimmed to "2".
    auto text = juce::String (hz / 1000.0f, 1);
    if (text.endsWith (".0"))
        text = text.dropLastCharacters (2);
    return text + " kHz";
}

juce::String crossoverRangeText (float lowHz, float highHz)
{
    return crossoverText (lowHz) + " - " + crossoverText (highHz);
}

int bandStripBandAt (float x, float xLow, float xHigh)
{
    // A click exactly on a divider belongs to the mid band.
    if (xLow > x)
        return 0;
    return xHigh >= x ? 1 : 2;
}

std::array<bool, 3> soloMutes (int band, std::array<bool, 3> muted)
{
    // True only when this band plays and both others are muted.
    bool onlyOnePlaying = ! muted[(size_t) band];
    for (int k = 0; k < 3; ++k)
        if (k != band && ! muted[(size_t) k])
            onlyOnePlaying = false;
    if (onlyOnePlaying)
        return { false, false, false };
    std::array<bool, 3> result {};
    for (int k = 0; k < 3; ++k)
        result[(size_t) k] = k != band;
    return result;
}

juce::String bandStripCaption (int band, std::array<bool, 3> muted)
{
    if (muted[(size_t) band])
        return "MUTE";
    const int mutedCount = (int) muted[0] + (int) muted[1] + (int) muted[2];
    // The band is unmuted here, so two muted bands means it alone plays; band must be 0..2 to
    // index "LMH".
    return juce::String::charToString ("LMH"[band]) + (mutedCount == 2 ? "  SOLO" : "");
}

CrossoverLimits crossoverLimits (float stripX)
{
    // The gap between 450 and 650 Hz keeps the low divider left of the high one.
    return { bandStripX (30.0f, stripX), bandStripX (450.0f, stripX), bandStripX (650.0f, stripX), bandStripX (16000.0f, stripX) };
}

CrossoverMove moveOneCrossover (int which, float xLow, float xHigh, float dx, const CrossoverLimits& l)
{
    CrossoverMove m { xLow, xHigh };
    // Any which other than 1 moves the high divider.
    const float requested = (which == 1 ? xLow : xHigh) + dx;
    const float clamped = which == 1 ? juce::jlimit (l.lowMin, l.lowMax, requested) : juce::jlimit (l.highMin, l.highMax, requested);
    (which == 1 ? m.lowX : m.highX) = clamped;
    if (pressedBeyond (requested, clamped))
    {
        m.flash = true;
        m.flashX = clamped;
    }
    return m;
}

CrossoverMove moveBothCrossovers (float xLow, float xHigh, float dx, const CrossoverLimits& l)
{
    // Clamping to the low range and then to the high one leaves s inside both, provided both
    // dividers start within their limits, because both ranges then contain 0.
    float s = juce::jlimit (l.lowMin - xLow, l.lowMax - xLow, dx);
    s = juce::jlimit (l.highMin - xHigh, l.highMax - xHigh, s);
    CrossoverMove m { xLow + s, xHigh + s };
    if (pressedBeyond (dx, s))
    {
        m.flash = true;
        // A cut rightward drag flashes the high divider, a cut leftward one the low; e.g. dx +10
        // with high 4 px from its max gives s 4, 6 px pressed, so highX flashes.
        m.flashX = s < dx ? m.highX : m.lowX;
    }
    return m;
}

CrossoverMove spreadCrossovers (float xLow, float xHigh, float k, const CrossoverLimits& l)
{
    // Example: dividers 100 and 200 with k 1.5 give centre 150, half 75, so 75 and 225 before
    // clamping.
    const float centre = (xLow + xHigh) / 2.0f, half = (xHigh - xLow) / 2.0f * k;
    const float wantLow = centre - half, wantHigh = centre + half;
    CrossoverMove m { juce::jlimit (l.lowMin, l.lowMax, wantLow), juce::jlimit (l.highMin, l.highMax, wantHigh) };
    // The high divider is checked first, so when both clamp only the high one flashes.
    if (pressedBeyond (wantHigh, m.highX))
    {
        m.flash = true;
        m.flashX = m.highX;
    }
    else if (pressedBeyond (wantLow, m.lowX))
    {
        m.flash = true;
        m.flashX = m.lowX;
    }
    return m;
}
} // namespace vorna
