/*
 * Pure helpers that turn scope values into positions, colours, marker choices and guide timing for
 * the scope display; none keep state between calls.
 */
#include "ui/ScopeGeometry.h"

#include "ui/ThemePalette.h"

#include <cmath>

// The palette's colours by their short name.
using P = vorna::ThemePalette;

namespace vorna
{
namespace
{
    struct PresetRow
    {
        float focus, width;
    };
    // The focus and width pairs of the five preset rows, matched within 0.05 by scopeMarkerFor.
    constexpr PresetRow presetRows[] = { { 68.0f, 0.0f }, { -70.0f, 46.0f }, { 0.0f, 46.0f }, { 0.0f, 72.0f }, { 100.0f, 100.0f } };

    bool near (float a, float b) { return std::abs (a - b) < 0.05f; }
} // namespace

juce::Point<float> scopeCentre (float width, float height)
{
    return { width / 2.0f, height - 15.0f };
}

float scopeRadius (float width, float height)
{
    // A 200 x 120 display gives min(95, 94) = 94 px.
    return juce::jmax (0.0f, juce::jmin (height - 25.0f, width / 2.0f - 6.0f));
}

float scopeLevelRadius (float db, float radius)
{
    // Levels are clamped to -80..0 dB; -40 dB lands at half the radius.
    return (juce::jlimit (-80.0f, 0.0f, db) + 80.0f) / 80.0f * radius;
}

juce::Point<float> scopePolar (juce::Point<float> centre, float angle, float distance)
{
    // The y term is subtracted because screen y grows downward, so angle 0 points up.
    return { centre.x + distance * std::sin (angle), centre.y - distance * std::cos (angle) };
}

float scopeOpeningDegrees (float w)
{
    if (w >= 0.0f)
        return w / 100.0f * 45.0f + 45.0f;
    // Negative widths shrink the half-opening linearly from 45 degrees: -34 gives 22.5, -68 or
    // less gives 0.
    return juce::jmax (0.0f, 1.0f - (-w) / 68.0f) * 45.0f;
}

ScopeMarker scopeMarkerFor (float focus, float width)
{
    // The LCD case is tested first; otherwise the last matching preset row wins, and no match
    // keeps the guide colour.
    if (std::abs (focus) < 0.05f && (near (width, 0.0f) || near (width, 80.5f) || near (width, -100.0f)))
        return ScopeMarker::lcd;
    auto marker = ScopeMarker::guide;
    for (int i = 0; i < 5; ++i)
        if (near (presetRows[i].focus, focus) && near (presetRows[i].width, width))
            marker = (ScopeMarker) ((int) ScopeMarker::row0 + i);
    return marker;
}

juce::Colour scopeMarkerColour (ScopeMarker marker)
{
    switch (marker)
    {
        case ScopeMarker::lcd: return P::lcdText;
        case ScopeMarker::row0:
        case ScopeMarker::row1: return P::useCaseA;
        case ScopeMarker::row2:
        case ScopeMarker::row3: return P::useCaseC;
        case ScopeMarker::row4: return P::useCaseB;
        case ScopeMarker::guide: break;
    }
    return P::scopeGuide;
}

juce::Colour scopeGuideColour (int guideIndex)
{
    switch (guideIndex)
    {
        case 0:
        case 1: return P::useCaseA;
        case 2:
        case 3: return P::useCaseC;
        case 4: return P::useCaseB;
        default: return P::lcdText;
    }
}

GuideEllipse scopeGuideEllipse (int guideIndex)
{
    switch (guideIndex)
    {
        case 0: return { 0.16f, 0.92f };
        case 2: return { 0.58f, 0.85f };
        case 3: return { 0.8f, 0.85f };
        case 5: return { 0.04f, 0.96f };
        case 6: return { 0.3f, 0.94f };
        default: return { 1.3f, 0.62f };
    }
}

float scopeGuideGrowth (std::uint32_t e)
{
    return juce::jlimit (0.0f, 1.0f, (float) e / 700.0f);
}

float scopeGuideFade (std::uint32_t e)
{
    if (e <= 1600)
        return 1.0f;
    // At 1850 ms the fade is 0.5.
    return juce::jmax (0.0f, 1.0f - (float) (e - 1600) / 500.0f);
}

float scopeClearCaptionAlpha (std::uint32_t e)
{
    if (e >= 2000)
        return 0.0f;
    if (e <= 1400)
        return 1.0f;
    // At 1700 ms the alpha is 0.5.
    return 1.0f - (float) (e - 1400) / 600.0f;
}

float scopeDotJitter (int bin)
{
    // A fixed integer mix of the bin number, so each bin keeps the same offset on every paint. The
    // low 16 bits give 0..1; minus 0.35, times 4, plus 3 gives 1.6 to 5.6 px.
    auto x = (std::uint32_t) bin * 0x9E3779B1u;
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return ((float) (x & 0xFFFFu) / 65535.0f - 0.35f) * 4.0f + 3.0f;
}

juce::Colour scopeTint (juce::Colour colour, float t)
{
    // Very small t returns the colour untouched; otherwise the original alpha is put back so the
    // tint never changes transparency.
    if (t <= 0.01f)
        return colour;
    return colour.interpolatedWith (juce::Colour (0xFFFF4030), t * 0.85f).withAlpha (colour.getAlpha());
}
} // namespace vorna
