#pragma once

#include <cstdint>
#include <juce_graphics/juce_graphics.h>

namespace vorna
{
/** The downward marker above a stage dot whose cell's top-left corner is (x, y): 14 px wide,
    its point 4 px above the dot, 2 px higher while bob is set; white on a dark outline. */
void drawMapCursor (juce::Graphics& g, int x, int y, bool bob);

/** The page-turn arrow at the map's side: +1 points right, -1 left; while bob is set it steps
    2 px forward and turns yellow. */
void drawPageArrow (juce::Graphics& g, int x, int direction, bool bob);

/** The 7 x 7 gold medal in 2 x 2 blocks with its top-left block at even (x, y). */
void drawMedalPixels (juce::Graphics& g, int x, int y);

/** A finished page's sparkle state 0..2 for sparkle `which` at step n (a new step every 0.12 s):
    a small hash, 2 for 55 %, 1 for 25 %, else 0. */
int mapSparkleState (int which, int n);

/** The bob of a finished page's picture at game time t: 0, 2, 4, 2, 0 over a 2 s cycle. */
int finishedPageBob (float t);
} // namespace vorna
