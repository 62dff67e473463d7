#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <functional>

namespace vorna::lessonpanel
{
// Geometry and timing of the lesson overlay, the time-attack result panel, the practice page
// and the memory-code page: pure functions of the clocks and the values they show.

/** Where a down marker stands above a point: x snapped to even, y 12 above snapped, never
    above 4; raised by 2 px (bob 1) every other third of a second. */
struct Marker
{
    int x = 0, y = 0;
    uint8_t bob = 0;
};
Marker markerAbove (float x, float y, float gameClock);
bool bobSet (float gameClock);

/** The outline around the order queue's head for the order cursor. */
juce::Rectangle<int> queueHeadOutline (float gameClock, int cursor);

/** The height at which a group's marker stands above it: 0.75 of its drawn size. */
int groupMarkerSize (int members);

/** The king hint's outline around its rounded box. */
juce::Rectangle<int> kingOutline (juce::Rectangle<int> box);

/** The guide at slide time B: it hops from the previous place to the new one in 0.4 s. */
juce::Point<float> guideMove (juce::Point<int> from, juce::Point<int> to, float slideClock, bool positionChanged);

/** The guide's bounce height (0..1) at hint time; it is raised by 8 x this. */
float guideBounce (float hintClock);

/** The guide blinks at 30 Hz for its first 0.3 s. */
bool guideVisible (float age);

/** The bubble's age: after the guide's 0.3 s, the typing and (after a move) the slide. */
float bubbleAge (float age, float typeClock, float slideClock, bool positionChanged);

/** The bubble pops open over three frames. */
juce::Rectangle<int> bubbleOpening (juce::Rectangle<int> bubble, float e);

/** The caption's text shows from the third frame of the bubble. */
inline bool bubbleTextShown (float e) { return e >= 2.0f / 30.0f; }

/** The count-up of a cleared time attack: centiseconds shown at panel time t. */
int64_t countUpCentiseconds (float runSeconds, float t);
/** The run time's colour: orange while it blinks after landing, else ink. */
uint32_t runTimeColour (float t);
/** The parade's hop for character i. */
int paradeHop (int i, float gameClock, bool cleared, float t);

/** Drops characters from the end while the title is wider than 240 px at scale 2. */
juce::String fitPracticeTitle (const juce::String& title, const std::function<int (const juce::String&)>& widthAtScale2);

/** How many characters of each line the memory-code typewriter shows at its clock. */
std::pair<int, int> typewriterCounts (float codeEntryClock, int firstLength, int secondLength);
} // namespace vorna::lessonpanel
