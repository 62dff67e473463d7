#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

namespace vorna
{
/** Small rules of the play field painter, kept apart so they can be checked by table. */

/** A group's sprite square: 32 up to 2 members, 48 up to 4, 64 up to 8, 80 up to 16, then
    min(members + 80, 150). */
int groupSpriteSize (int members);

/** The group the eight gold dots circle: the first with the most members among those with
    more than 3; -1 when none. memberCounts in list order, held groups given as 0. */
int highlightedGroupIndex (const std::vector<int>& memberCounts);

/** The stage's index within its world: 1..256 in both worlds. */
int stageInWorld (int stage);

/** Whether the big picture of the wanted character shows, and at what opacity (0.45 at most). */
bool orderPictureShown (int stage, bool lessonShowsStrip, bool cursorInList, bool cutInRunning);
float orderPictureOpacity (int stage, bool fever, bool lessonShowsStrip);

/** The timer text: ceil(10 v) / 10 with one decimal, padded with spaces to 4 characters. */
juce::String playTimerText (float seconds);
/** Green after a chain added time, red from 5.05 s down, else the frame's text colour. */
uint32_t playTimerColour (float seconds, bool bonusFlash, uint32_t textColour);

/** How high a king's pulls aim above its foot point, in units of 6.4 px, by size class. */
int kingLiftUnits (int sizeClass);

/** The confetti colours by index 0..5. */
uint32_t confettiColour (int index);

/** The footprint's dust frame 0..5 by its age. */
int footprintFrame (float age);
} // namespace vorna

namespace vorna
{
/** The order the board pieces are drawn in: the indices of the drawable ones, stably sorted
    by foot line y (pieces further down cover those above; ties keep list order). */
std::vector<int> boardPieceDrawOrder (const std::vector<bool>& drawable, const std::vector<float>& footY);

/** A ghost of a thrown piece shows for 0.13 s after its time; a time in the future is stale. */
bool afterimageExpired (float time, float gameClock);

/** A pulled item's position d seconds into its 0.35 s pull, easing into the target. */
juce::Point<float> magnetPullPosition (juce::Point<float> from, juce::Point<float> target, float d);
/** The size of a piece shrinking as it is pulled in: max(8, trunc((1 - 0.75 p) x 32)). */
int magnetPullPieceSize (float d);

/** How far a piece has come out of the ground, from the seconds it still has to sprout (the
    sprout lasts 0.5 s; a longer wait shows nothing yet): (0.5 - remaining) x 2, negative while
    nothing shows. */
float sproutProgress (float remaining);

/** The king's arrival jump, `clock` seconds into its 0.6 s: the flip frame (0..4) and the height
    of the jump above the king's place (110 sin(pi t), t the part of the jump done). */
struct KingArrivalPose
{
    int frame = 0;
    float hop = 0.0f;
};
KingArrivalPose kingArrivalPose (float clock);
} // namespace vorna
