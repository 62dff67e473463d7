#pragma once

#include "game/graphics/GlyphFont.h"
#include "game/story/TipClip.h"

#include <juce_graphics/juce_graphics.h>

namespace vorna
{
/** Geometry and small drawings of the demonstration clips, shared with the lessons, the
    endings, the finale and the settings menu: caption bubbles, the end line with its replay
    button, the guide's place, the hand pointer, the HUD timers, centred 5 x 7 text and the
    upward marker. Pure functions over plain values. */

/** Block width of caption lines: per line the sum of 2 x glyph advance, plus 8 (10 for a
    line narrower than 3 px); the widest, at least 32, rounded down to even. */
int captionBlockWidth (GlyphFontContext font, const juce::StringArray& lines);
/** The bubble of a mark: 40 px a line plus 10; top, bottom, middle or centred by
    centredCaptionWidth. */
juce::Rectangle<int> captionBubbleRect (GlyphFontContext font, const CaptionBubble& bubble, int centredCaptionWidth);
/** The end caption's last line and its replay button; the idle layout unless the marks end
    with the end mark. */
EndLineLayout endLineLayout (GlyphFontContext font, const std::vector<CaptionBubble>& marks, int centredCaptionWidth);

/** Where the guide stands for a caption position (top-left of its 32 x 32 sprite). */
juce::Point<int> guidePlace (int position, int centredCaptionWidth);
/** The guide's top-left at clip time T: at its caption's place, hopping over to a new place
    after a position mark and at the clip's big moments. */
juce::Point<int> guidePosition (int clip, const std::vector<CaptionBubble>& marks, int centredCaptionWidth,
                                bool replayed, float T);

/** The hand pointer: 11 rows of 9 cells ('o' outline, 'f' fill, '.' empty). */
inline constexpr const char* pointerHandRows[11] = {
    "..oo.....", "..ofo....", "..ofo....", "..ofo....", "..ofoooo.", "..offfffo",
    "ooofffffo", "offfffffo", ".offffffo", "..offffo.", "..ooooo..",
};
inline constexpr uint32_t pointerHandOutline = 0xFF2060DC;
/** Draws the hand with its fingertip (column 3) at x; s the cell size, lower while pressed. */
void drawPointerHandAt (juce::Graphics& g, float x, float y, int scale, bool mirrored, bool pressed);

inline constexpr uint32_t confettiColours[6] = { 0xFFE7005B, 0xFFF8B800, 0xFF00AB00, 0xFF0078F8, 0xFF9878F8, 0xFFF87800 };

/** The chain clip's timer at t: it counts down from 20.0 at 2.3 s in the clip's slowed time and
    stops at the fever. Empty before 2.3 s. */
juce::String chainClipTimerText (float t);
/** The time clip's timer value: 10 s counting down at half speed from 2.3 s, with the chain
    bonuses, never below 3; it keeps running while the clip waits for the pause tap. */
float timeClipTimerValue (float t, float pauseWaitTimer);
/** Whether the time clip's timer shows the green of a time gain at time e. */
bool timeClipTimerGreen (float e);
/** One decimal, padded on the left with spaces to 4 characters. */
juce::String clipTimerText (float value);

/** The 5 x 7 font at scale 2 centred on centreX at even pixels. */
void drawBigTextCentred (juce::Graphics& g, const juce::String& text, int centreX, int y, juce::Colour colour,
                         juce::Colour outline);
/** The small upward pointer: a dark halo, then white 2 x 2 cells. */
void drawUpMarker (juce::Graphics& g, int x, int y);
} // namespace vorna
