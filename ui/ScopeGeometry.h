#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

namespace vorna
{
/** The scope's half-disc: centre 15 px above the bottom, radius never negative. */
juce::Point<float> scopeCentre (float width, float height);
float scopeRadius (float width, float height);

/** Distance from the centre of a level: -80 dB at the centre, 0 dB on the rim. */
float scopeLevelRadius (float db, float radius);

/** The point at angle a (radians, 0 straight up, negative to the left) and distance d. */
juce::Point<float> scopePolar (juce::Point<float> centre, float angle, float distance);

/** Half the opening of the width marker in degrees for st_width in percent: 45 at 0 %, 90 at
    +100 %, 0 at -68 % and below. */
float scopeOpeningDegrees (float widthPercent);

/** Which colour the width and focus marker takes: the centre, wide and mono settings use the
    LCD colour, a stereo preset row (0..4) its use-case colour, anything else the guide colour. */
enum class ScopeMarker
{
    lcd,
    row0, row1, row2, row3, row4,
    guide
};
ScopeMarker scopeMarkerFor (float focusPercent, float widthPercent);
juce::Colour scopeMarkerColour (ScopeMarker marker);

/** The use-case colour of a guide index (0..7; 5 is mono). */
juce::Colour scopeGuideColour (int guideIndex);

/** The guide ellipse of an index as fractions of the radius (index 1 draws lobes instead). */
struct GuideEllipse
{
    float width, height;
};
GuideEllipse scopeGuideEllipse (int guideIndex);

/** Guide timing: fully grown after 700 ms, full until 1600 ms, gone at 2100 ms. */
float scopeGuideGrowth (std::uint32_t elapsedMs);
float scopeGuideFade (std::uint32_t elapsedMs);
inline constexpr std::uint32_t scopeGuideMs = 2100;

/** Alpha of the "CLEAR" caption at a time after the clear; 0 once it is gone (2 s). */
float scopeClearCaptionAlpha (std::uint32_t elapsedMs);

/** The fixed per-bin jitter of the outer dots, 1.6..5.6 px. */
float scopeDotJitter (int bin);

/** A colour moved towards the warning red by t * 0.85 (unchanged for t <= 0.01), alpha kept. */
juce::Colour scopeTint (juce::Colour colour, float t);
} // namespace vorna
