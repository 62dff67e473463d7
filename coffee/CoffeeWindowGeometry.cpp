/*
 * Works out the coffee-break window's size, page zoom, work area and position from plain numbers
 * and display lists, without touching the desktop. A caller reads the height override, sizes the
 * console or page window from the placement height, picks the work area of the display under the
 * editor, and then places the window's content inside that area.
 */
#include "coffee/CoffeeWindowGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vorna
{
int parseWindowHeight (const juce::String& text)
{
    auto p = text.getCharPointer();
    while (p.isWhitespace())
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
    {
        negative = *p == '-';
        ++p;
    }
    juce::int64 value = 0;
    // The cap is one past INT_MAX so that "-2147483648" negates to exactly INT_MIN, while any
    // larger magnitude saturates at the final clamp.
    constexpr juce::int64 limit = (juce::int64) std::numeric_limits<int>::max() + 1;
    while (p.isDigit())
    {
        // Clamping on every digit keeps the int64 from overflowing, however long the digit run is.
        value = std::min (limit, value * 10 + (juce::int64) (*p - '0'));
        ++p;
    }
    if (negative)
        value = -value;
    return (int) juce::jlimit ((juce::int64) std::numeric_limits<int>::min(), (juce::int64) std::numeric_limits<int>::max(), value);
}

int coffeeHeightOverride()
{
    return parseWindowHeight (juce::SystemStats::getEnvironmentVariable ("VORNA_COFFEE_H", {}));
}

juce::Point<int> consoleWindowSize (int placementHeight, int heightOverride)
{
    // Example: a height of 480 gives a 320-pixel screen plus a 32-pixel bar, so 352 by 480; at 240
    // the bar would be 16 and is raised to 32, giving 192 by 240. An override below 240 is
    // ignored.
    int h = std::max (240, placementHeight);
    if (heightOverride >= 240)
        h = std::min (heightOverride, maxCoffeeWindowHeight);
    h = std::max (h, 1);
    const auto screen = (int) std::lround ((double) h * 320.0 / 480.0);
    const auto bar = (int) std::lround ((double) h * 32.0 / 480.0);
    return { screen + std::max (bar, 32), h };
}

juce::Point<int> pageWindowSize (int placementHeight, int userAreaHeight, int heightOverride)
{
    const int cap = std::max (userAreaHeight - 40, 300);
    // Example: a placement of 900 in an 800-pixel user area is capped at 760, so the width is
    // lround(760 * 195 / 398) = 372. Any placement below 300 gives 147 by 300.
    int h = placementHeight < 300 ? 300 : std::min (placementHeight, cap);
    if (heightOverride >= 300)
        h = std::min (heightOverride, maxCoffeeWindowHeight);
    const auto w = (int) std::lround ((float) h * 195.0f / 398.0f);
    return { w, h };
}

float pageZoomForHeight (int height)
{
    return std::max ((float) height / 398.05f, 0.5f);
}

juce::Rectangle<int> coffeeUserArea (juce::Rectangle<int> editorBounds, const std::vector<DisplayArea>& displays)
{
    const DisplayArea* found = nullptr;
    juce::int64 best = -1;
    for (const auto& d : displays)
    {
        const auto overlap = d.totalArea.getIntersection (editorBounds);
        const auto area = (juce::int64) overlap.getWidth() * overlap.getHeight();
        // With best starting at -1, the first display is taken even when nothing overlaps, and >=
        // lets a later display win ties.
        if (area >= best)
        {
            best = area;
            found = &d;
        }
    }
    return found != nullptr ? found->userArea : juce::Rectangle<int> (0, 0, 1280, 800);
}

juce::Point<int> coffeeWindowPosition (juce::Rectangle<int> editor, int w, int h, juce::Rectangle<int> u)
{
    int x = editor.getX() + editor.getWidth() / 2 - w / 2;
    int y = editor.getY() + editor.getHeight() / 2 - h / 2;
    // When the window is wider than the area, max(0, ...) collapses the range to the area's left
    // edge. In a 1920 by 1080 area, an 800-pixel-high window may have its top anywhere from y = 30
    // to y = 280.
    x = juce::jlimit (u.getX(), u.getX() + std::max (0, u.getWidth() - w), x);
    y = juce::jlimit (u.getY() + 30, u.getY() + 30 + std::max (0, std::max (0, u.getHeight() - 30) - h), y);
    return { x, y };
}
} // namespace vorna
