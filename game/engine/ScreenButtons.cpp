/*
 * Hit tests for fixed touch areas in game-screen units, and the cleaning of ranking names. Only
 * the boxes built on inBox truncate the pointer; the row tests compare the raw floats, some with
 * open and some with half-open bounds.
 */
#include "game/engine/ScreenButtons.h"

#include <cmath>

namespace vorna::screenbuttons
{
bool inBox (float x, float y, int left, int top, int width, int height)
{
    // Non-finite coordinates never hit any box.
    if (! std::isfinite (x) || ! std::isfinite (y))
        return false;
    // Truncation towards zero, as the pointer's whole-pixel position.
    const double px = std::trunc ((double) x), py = std::trunc ((double) y);
    // The box is half-open: x 95.9 truncates to 95 and hits a box from 32 of width 64, while 96
    // misses.
    return px >= left && px < left + width && py >= top && py < top + height;
}

bool inBackBox (float x, float y)
{
    return inBox (x, y, 32, 408, 64, 64);
}

bool inPracticeRow (float x, float y, int row)
{
    return x >= 36.0f && x < 284.0f && y >= 56.0f + 58.0f * (float) row && y < 106.0f + 58.0f * (float) row;
}

bool inTitleRow (float x, float y, int rowY)
{
    return x > 70.0f && x < 250.0f && y >= (float) rowY - 4.0f && y < (float) rowY + 24.0f;
}

bool inTitleMapRow (float x, float y)
{
    return x > 90.0f && x < 230.0f && y > 290.0f && y < 324.0f;
}

bool inTitleStartRow (float x, float y)
{
    return x > 60.0f && x < 260.0f && y > 254.0f && y < 288.0f;
}

bool inTitleCodeButton (float x, float y)
{
    // The 48 px press box is the 32 px picture grown by 8 on each side.
    return inBox (x, y, titleCodeButtonX - 8, titleCodeButtonY - 8, 48, 48);
}

juce::String sanitizePlayerName (const juce::String& text)
{
    juce::String out;
    // Non-letters are skipped without counting towards the three.
    for (auto p = text.getCharPointer(); ! p.isEmpty() && out.length() < 3; ++p)
    {
        const auto c = *p;
        if (c >= 'a' && c <= 'z')
            out += (juce::juce_wchar) (c - 'a' + 'A');
        else if (c >= 'A' && c <= 'Z')
            out += c;
    }
    return out;
}
} // namespace vorna::screenbuttons
