#pragma once

#include <juce_core/juce_core.h>

namespace vorna::screenbuttons
{
/** The back buttons of the album, the practice list and the ranking screen: x 32..95, y 408..471
    (game-screen units, the pointer truncated to whole pixels). */
bool inBackBox (float x, float y);

/** The practice list's lesson row i: x 36..283, y 56 + 58 i .. 105 + 58 i. */
bool inPracticeRow (float x, float y, int row);

/** A title row band: 70 < x < 250 and rowY - 4 <= y < rowY + 24. */
bool inTitleRow (float x, float y, int rowY);

/** The title's MAP row (90 < x < 230, 290 < y < 324) and START row (60 < x < 260, 254 < y < 288). */
bool inTitleMapRow (float x, float y);
bool inTitleStartRow (float x, float y);

/** The title's way to the memory-code page: vevore, who keeps the memory codes, floats as a
    32 px picture at (titleCodeButtonX, titleCodeButtonY) in the left margin, clear of the title's
    rows and of the world rank below; its press box is x 8..55, y 396..443. */
constexpr int titleCodeButtonX = 16, titleCodeButtonY = 404;
bool inTitleCodeButton (float x, float y);

/** A ranking box of the given size at (left, top), tested on the truncated pointer. */
bool inBox (float x, float y, int left, int top, int width, int height);

/** A player's name as the ranking keeps it: ASCII letters upper-cased, everything else dropped,
    at most three letters. */
juce::String sanitizePlayerName (const juce::String& text);
} // namespace vorna::screenbuttons
