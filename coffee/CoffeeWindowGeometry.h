#pragma once

#include "game/engine/WindowPlacement.h"

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>
#include <vector>

namespace vorna
{
/** A height in pixels read from text as a decimal integer: leading blanks and a sign are
    taken, reading stops at the first other character, and text without digits reads as 0.
    Values beyond the int range saturate instead of wrapping. */
int parseWindowHeight (const juce::String& text);

/** VORNA_COFFEE_H read at this call (0 when absent or unreadable). */
int coffeeHeightOverride();

/** The tallest window the height override may ask for: the height of the largest displays made
    (8K, 4320 lines). The override may ask for more than the display in use shows, but a larger
    value only costs memory (the window's images grow with it, and past a point JUCE's image code
    fails), so it behaves like this one. */
inline constexpr int maxCoffeeWindowHeight = 4320;

/** The console window's content size (screen plus side bar) for the height the placement rule
    gives; an override of 240 or more replaces that height, up to maxCoffeeWindowHeight. */
juce::Point<int> consoleWindowSize (int placementHeight, int heightOverride);

/** The page window's content size: the placement height held to 300 .. max(user area height
    - 40, 300); an override of 300 or more replaces it, up to maxCoffeeWindowHeight. */
juce::Point<int> pageWindowSize (int placementHeight, int userAreaHeight, int heightOverride);

/** The page's zoom for a page height. */
float pageZoomForHeight (int height);

/** The work area of the display the editor is on, picked as the desktop picks a display for a
    rectangle (the most overlap, the later display on a tie); (0, 0, 1280, 800) when there is
    no display at all. */
juce::Rectangle<int> coffeeUserArea (juce::Rectangle<int> editorBounds, const std::vector<DisplayArea>& displays);

/** Where the window's content goes: centred on the editor, then kept inside the work area with
    30 pixels left free at its top for the title bar. */
juce::Point<int> coffeeWindowPosition (juce::Rectangle<int> editorBounds, int width, int height, juce::Rectangle<int> userArea);
} // namespace vorna
