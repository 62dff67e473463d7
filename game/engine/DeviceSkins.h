#pragma once

#include <juce_graphics/juce_graphics.h>
#include <vector>

namespace vorna
{
/** One decorative button of a device skin, in skin pixels. */
struct SkinButton
{
    enum Kind { ellipse = 0, tiltedRoundedRect = 1, polygon = 2, roundedRect = 3 };
    int kind = ellipse;
    float x = 0, y = 0, w = 0, h = 0;
    float param = 0;                              // tilt in degrees, or corner radius
    std::vector<juce::Point<float>> points;       // the polygon
    juce::Point<float> pressDirection { 0.0f, 1.0f };
};

/** A handheld-device picture the game screen can sit in. */
struct DeviceSkin
{
    const char* resourceName = "";
    int width = 0, height = 0;
    juce::Rectangle<float> glassRect, screenRect;
    uint32_t backdropColour = 0xff000000;
    std::vector<SkinButton> buttons;
};

/** The seven skins, built once. */
const std::vector<DeviceSkin>& skinTable();

/** The skin at `index`, clamped into the table. */
const DeviceSkin& skinAt (int index);

/** The outline of a button in skin pixels. */
juce::Path shapeToPath (const SkinButton& button);

/** The first button whose outline holds the point (skin pixels, tolerance 1), or -1. */
int skinButtonIndexAt (const DeviceSkin& skin, juce::Point<float> skinPoint);

/** A skin picture's size when its screen is 320 wide; indices are clamped to the table. */
juce::Point<float> skinSizeAtUnitScale (int skin);
juce::Point<float> largestSkinSizeAtUnitScale();
} // namespace vorna
