#pragma once

#include "game/engine/WindowPlacement.h"

#include <juce_graphics/juce_graphics.h>
#include <vector>

namespace vorna
{
/** The own shell window's geometry at a zoom: where the screen sits inside the window and how
    large the window is, for one skin or for every skin at once (while the MENU page lets the
    player switch skins, the window holds them all so the screen stays put). */
juce::Point<int> screenOffsetInSkin (int skin, float zoom);
juce::Point<int> shellWindowSizeForSkin (int skin, float zoom);
juce::Point<int> largestScreenOffset (float zoom);
juce::Point<int> largestShellWindowSize (float zoom);

/** The skin picture laid out around the screen's top-left at a shell scale (component pixels). */
struct SkinLayout
{
    float pixelScale = 1.0f;   // component pixels per skin pixel
    juce::Point<float> origin, size;
    juce::Rectangle<float> screen, glass;
};
SkinLayout skinLayoutAround (int skin, float shellScale, juce::Point<float> screenTopLeft);

/** The display that holds an area: the largest overlap, else the main display, else the
    first; null without displays. */
const DisplayArea* displayHolding (juce::Rectangle<int> area, const std::vector<DisplayArea>& displays);

/** A rectangle moved into a work area (left and top win when it is larger) and cut to it. */
juce::Rectangle<int> clampIntoWorkArea (juce::Rectangle<int> r, juce::Rectangle<int> workArea);

/** Where the own window goes and where the screen then sits inside it. */
struct ShellWindowPlacement
{
    juce::Rectangle<int> window;
    juce::Point<int> screenOffset;
};

/** Places a window of `size` whose screen (320 x 480 at zoom) has its top-left at `screenPos`
    and lies `offset` inside the window. keepInsideWorkArea moves the window into the work area
    of the display that holds the screen; otherwise only what sticks out of the work area is cut
    off, never the screen itself. */
ShellWindowPlacement placeShellWindowRect (juce::Point<int> screenPos, juce::Point<int> offset, juce::Point<int> size,
                                           bool keepInsideWorkArea, float zoom, const std::vector<DisplayArea>& displays);

/** The screen's new top-left on the desktop when the zoom changes with the screen point
    `anchor` (game pixels) held still, kept inside the work area. */
juce::Point<int> zoomedScreenPosition (juce::Point<int> screenPos, float oldZoom, float newZoom, juce::Point<int> anchor,
                                       juce::Rectangle<int> workArea);
} // namespace vorna
