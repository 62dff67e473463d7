/*
 * Chooses the shell window's zoom and first bounds from the display list and sizes the bare and
 * plain hosting layouts. Every zoom is kept so that 2 * zoom * displayScale is a whole number.
 * bestZoomFor tries the largest skin first so that every skin fits, then falls back to the given
 * skin. initialWindowBounds picks a display, uses a stored zoom if it fits, otherwise estimates
 * from a bare 320 x 480 screen, and centres and clamps the window with margins.
 * constrainBareBounds keeps a bare window's screen at 2:3 next to its side bar while it is
 * resized.
 */
#include "game/engine/WindowPlacement.h"

#include "game/engine/DeviceSkins.h"

#include <cmath>
#include <juce_gui_basics/juce_gui_basics.h>

namespace vorna
{
namespace
{
bool sizeFits (juce::Point<float> unit, float z, juce::Rectangle<int> workArea)
{
    // Leaves 40 pixels of width and 8 of height in the work area, plus 2 more each way.
    return (float) workArea.getWidth() - 40.0f >= unit.x * z + 2.0f && (float) workArea.getHeight() - 8.0f >= unit.y * z + 2.0f;
}

float bestZoomForSize (juce::Point<float> unit, juce::Rectangle<int> workArea, float displayScale, float maxZoom)
{
    float result = 0.0f;
    for (int i = 1; i <= 64; ++i)
    {
        // Candidate zooms are i / (2 * displayScale), e.g. 1/3, 2/3, 1, 4/3 at scale 1.5; the loop
        // stops at the first one that exceeds maxZoom or does not fit, and only zooms giving a
        // screen at least 300 pixels high (zoom 0.625 or more) count, so 0 means none qualified.
        const float q = (float) i / (2.0f * displayScale);
        if (q > maxZoom + 0.0001f || ! sizeFits (unit, q, workArea))
            break;
        if (q * 480.0f >= 300.0f)
            result = q;
    }
    return result;
}
} // namespace

std::vector<DisplayArea> currentDisplayAreas()
{
    std::vector<DisplayArea> result;
    if (auto* desktop = &juce::Desktop::getInstance())
        for (const auto& d : desktop->getDisplays().displays)
            result.push_back ({ d.totalArea, d.userArea, (float) d.scale, d.isMain });
    return result;
}

bool zoomFits (int percent, juce::Rectangle<int> workArea, float displayScale, int skin)
{
    const float z = (float) percent / 100.0f;
    const float blocks = 2.0f * z * displayScale;
    // A stored percent that breaks the half-block rule is refused, e.g. 125 at display scale 1
    // gives 2.5 blocks.
    if (std::abs (blocks - std::round (blocks)) > 0.001f)
        return false;
    return sizeFits (skinSizeAtUnitScale (skin), z, workArea);
}

float bestZoomFor (juce::Rectangle<int> workArea, float displayScale, float maxZoom, int skin)
{
    const float largest = bestZoomForSize (largestSkinSizeAtUnitScale(), workArea, displayScale, maxZoom);
    if (largest > 0.0f)
        return largest;
    return bestZoomForSize (skinSizeAtUnitScale (skin), workArea, displayScale, maxZoom);
}

int bareHeightForWidth (int width)
{
    // Above 352 the width holds the screen plus a bar of 32 per 480 of height (704 gives 960); at
    // or below it the bar stays 32 wide.
    if (width > 352)
        return juce::roundToInt ((double) width * 480.0 / 352.0);
    return juce::roundToInt ((double) (width - 32) * 480.0 / 320.0);
}

juce::Rectangle<int> initialWindowBounds (juce::Rectangle<int> wanted, int zoomPercent, int skin,
                                          const std::vector<DisplayArea>& displays)
{
    // Used when there are no displays at all.
    juce::Rectangle<int> work (0, 0, 1280, 800);
    float scale = 1.0f;
    if (! displays.empty())
    {
        const DisplayArea* chosen = nullptr;
        if (wanted.isEmpty())
        {
            for (const auto& d : displays)
                if (d.isMain)
                    chosen = &d;
            if (chosen == nullptr)
                chosen = &displays.front();
        }
        else
        {
            int bestArea = -1;
            for (const auto& d : displays)
            {
                const auto overlap = d.totalArea.getIntersection (wanted);
                const int area = overlap.getWidth() * overlap.getHeight();
                // With >=, a later display with equal overlap replaces an earlier one.
                if (chosen == nullptr || area >= bestArea)
                {
                    chosen = &d;
                    bestArea = area;
                }
            }
        }
        work = chosen->userArea;
        scale = chosen->scale;
    }

    float m = bestZoomFor (work, scale, 1.5f, skin);
    // A stored zoom replaces the computed one only when a computed one exists and the stored one
    // fits this display and skin.
    if (m > 0.0f && zoomPercent > 0 && zoomFits (zoomPercent, work, scale, skin))
        m = (float) zoomPercent / 100.0f;
    if (m <= 0.0f)
    {
        m = 0.5f;
        for (int i = 1; i <= 64; ++i)
        {
            const float t = (float) i / (2.0f * scale);
            // The estimate ignores the skin: a 320 x 480 screen plus 88 and 52 pixels of margin,
            // and zoom 0.5 if nothing larger fits.
            if (t > 1.5001f || 320.0f * t + 88.0f > (float) work.getWidth() || 480.0f * t + 52.0f > (float) work.getHeight())
                break;
            if (t >= 0.4999f)
                m = t;
        }
    }

    int w = juce::roundToInt (320.0f * m), h = juce::roundToInt (480.0f * m);
    const auto centre = wanted.isEmpty() ? work.getCentre() : wanted.getCentre();
    int x = centre.x - w / 2, y = centre.y - h / 2;

    const int b = std::max (0, work.getWidth() - 88), d = std::max (0, work.getHeight() - 34);
    // The window keeps 44 pixels from each side and 34 from the top and bottom edges of the work
    // area, and is cut when it is larger than the room left.
    x = juce::jlimit (work.getX() + 44, work.getX() + 44 + std::max (0, b - w), x);
    y = juce::jlimit (work.getY() + 34, work.getY() + 34 + std::max (0, d - h), y);
    return { x, y, std::min (w, b), std::min (h, d) };
}

juce::Rectangle<int> constrainBareBounds (const BareResize& f, juce::Rectangle<int> bounds, juce::Rectangle<int> previous,
                                          juce::Rectangle<int> limits, bool top, bool left, bool bottom, bool right)
{
    const int l = f.left + f.right, t = f.top + f.bottom;
    // A sideways drag takes its height from the width; a corner drag takes the larger of that and
    // the dragged height.
    const int fromWidth = bareHeightForWidth (bounds.getWidth() - l);
    const bool horizontal = left || right, vertical = top || bottom;
    int h = bounds.getHeight() - t;
    if (horizontal && ! vertical)
        h = fromWidth;
    else if (horizontal && vertical)
        h = std::max (h, fromWidth);

    // Caps the height at what fits the limits' width and height, never below the minimum screen
    // height.
    if (! limits.isEmpty())
        h = std::min (h, std::max (f.minimumScreenHeight, std::min (bareHeightForWidth (limits.getWidth() - l), limits.getHeight() - t)));
    h = std::max (1, std::max (f.minimumScreenHeight, h));

    // The width is rebuilt from the height, so the frame, the bar and the 2:3 screen always agree.
    const int width = l + std::max (32, juce::roundToInt (h * 32.0 / 480.0)) + juce::roundToInt (h * 320.0 / 480.0);
    const int height = h + t;
    int x = bounds.getX(), y = bounds.getY();
    // Dragging the left or top edge keeps the opposite edge of the previous bounds in place.
    if (left)
        x = previous.getRight() - width;
    if (top)
        y = previous.getBottom() - height;
    return { x, y, width, height };
}

juce::Rectangle<int> bareScreenRect (int w, int h)
{
    const int bar = std::max (32, juce::roundToInt (h * 32.0 / 480.0));
    const int available = std::max (1, w - bar);
    int height = std::max (1, h);
    int width = juce::roundToInt (height * 320.0 / 480.0);
    // When the window is too narrow, the screen takes the available width and its height follows
    // at 2:3, centred vertically.
    if (available < width)
    {
        width = available;
        height = std::max (1, juce::roundToInt (available * 480.0 / 320.0));
    }
    return { std::max (0, (w - bar - width) / 2), std::max (0, (h - height) / 2), width, height };
}

juce::Rectangle<int> plainScreenRect (int w, int h, juce::Point<int> preferred)
{
    // The preferred size is used whenever it fits; otherwise the screen is the largest whole
    // multiple of 320 x 480, at least 1, centred, so a window smaller than 320 x 480 gets negative
    // offsets.
    if (preferred.x > 0 && preferred.y > 0 && w >= preferred.x && h >= preferred.y)
        return { (w - preferred.x) / 2, (h - preferred.y) / 2, preferred.x, preferred.y };
    const int k = std::max (1, std::min (w / 320, h / 480));
    return { (w - 320 * k) / 2, (h - 480 * k) / 2, 320 * k, 480 * k };
}
} // namespace vorna
