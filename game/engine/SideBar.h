#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vorna
{
/** The column of icon buttons to the right of the game screen in plain and bare hosting. */
struct SideBarMetrics
{
    float scale = 1.0f;    // one icon pixel in component pixels
    float x = 0.0f, y = 0.0f;
    float width = 0.0f;
    int inset = 0;         // empty icon columns that centre a 10-pixel icon
    int rowOffset = 0;     // icon rows above the first button
};

/** What the bar's icons show, apart from its geometry: the bar is drawn from it, and the tick
    repaints the bar when it changes. */
struct SideBarLook
{
    bool cover = false;      // guest mode or the game-select menu: the cross (and the gear in plain mode)
    bool audible = false;    // the speaker in white, else grey and struck out
    bool paused = false;     // plain mode shows the play triangle instead of the pause bars
    bool phoneLit = false;   // a phone is connected
    bool operator== (const SideBarLook&) const = default;
};

SideBarMetrics computeSideBarMetrics (juce::Rectangle<int> screen, int componentWidth, int componentHeight, bool bare);

/** Row `row`'s 13 x 13 icon-pixel square, cut to the bar; empty when it misses the bar. */
juce::Rectangle<int> sideBarButtonRect (const SideBarMetrics& m, int row);

/** Draws an icon of '#' runs with every edge on whole device pixels; a slash of n pixels in red
    runs from the cell's bottom-left to its top-right. */
void drawRowIcon (juce::Graphics& g, juce::Point<float> origin, float scale, const char* const* rows, int rowCount,
                  int columnOffset, int rowOffset, juce::Colour colour, int slashLength);

namespace sideBarIcons
{
extern const char* const restart[8];
extern const char* const cross[7];
extern const char* const gear[10];
extern const char* const speaker[8];
extern const char* const pause[8];
extern const char* const play[9];
extern const char* const phone[10];
} // namespace sideBarIcons

/** The clock's text, "H:MM" from local time (0:00 when the conversion fails). */
juce::String clockTextFor (juce::int64 epochMilliseconds);
/** Whether the margin above the screen holds the clock (30 screen pixels). */
bool clockFitsAbove (juce::Rectangle<int> screen);
} // namespace vorna
