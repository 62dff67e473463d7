/*
 * Works out the shell window's geometry from the skin pictures. Each skin is scaled so that its
 * screen rectangle covers 320 game pixels times the zoom. From that scale come the screen's offset
 * inside the window, the window size for each skin, and the largest of both over the whole skin
 * table. The placement functions then pick the display that holds the screen, either move the
 * window into or cut it to that display's work area, and find the screen's new top-left when the
 * zoom changes around an anchor. All of them are pure over their arguments and the skin table.
 */
#include "game/engine/ShellWindow.h"

#include "game/engine/DeviceSkins.h"

#include <cmath>

namespace vorna
{
namespace
{
    float skinPixelScale (const DeviceSkin& skin, float zoom)
    {
        // Gives component pixels per skin pixel, so that the skin's screen rectangle spans 320
        // game pixels at the zoom; e.g. a 160-pixel-wide screen rectangle at zoom 2 gives 2 * 320
        // / 160 = 4.
        return zoom * 320.0f / skin.screenRect.getWidth();
    }


    // Taking 1e-4 off before rounding up keeps float noise such as 240.00002 at 240, while 240.5
    // still becomes 241.
    int ceilInt (float v) { return (int) std::ceil (v - 1.0e-4f); }
} // namespace

SkinLayout skinLayoutAround (int skin, float shellScale, juce::Point<float> screenTopLeft)
{
    const auto& s = skinAt (skin);
    SkinLayout l;
    l.pixelScale = skinPixelScale (s, shellScale);
    const float p = l.pixelScale;
    // Steps back from the screen's top-left by the scaled position of the screen rectangle, so the
    // picture's screen lands exactly on screenTopLeft.
    l.origin = screenTopLeft - s.screenRect.getPosition() * p;
    l.size = { (float) s.width * p, (float) s.height * p };
    // The screen is sized from the shell scale alone, so it is always 320 x 480 game pixels
    // whatever the skin's screen rectangle measures.
    l.screen = { screenTopLeft.x, screenTopLeft.y, 320.0f * shellScale, 480.0f * shellScale };
    l.glass = { l.origin.x + p * s.glassRect.getX(), l.origin.y + p * s.glassRect.getY(), p * s.glassRect.getWidth(),
                p * s.glassRect.getHeight() };
    return l;
}

juce::Point<int> screenOffsetInSkin (int skin, float zoom)
{
    const auto& s = skinAt (skin);
    const float p = skinPixelScale (s, zoom);
    // Rounded up, so the screen starts at or right of and below its fractional place in the
    // picture.
    return { ceilInt (p * s.screenRect.getX()), ceilInt (p * s.screenRect.getY()) };
}

juce::Point<int> shellWindowSizeForSkin (int skin, float zoom)
{
    const auto& s = skinAt (skin);
    const float p = skinPixelScale (s, zoom);
    const auto offset = screenOffsetInSkin (skin, zoom);
    // The picture's left edge sits at offset - p * screenX, which is never negative because the
    // offset was rounded up; adding the scaled picture size and rounding up gives a window that
    // holds the whole picture.
    return { ceilInt ((float) offset.x - p * s.screenRect.getX() + (float) s.width * p),
             ceilInt ((float) offset.y - p * s.screenRect.getY() + (float) s.height * p) };
}

juce::Point<int> largestScreenOffset (float zoom)
{
    // Starts at (0, 0), so an empty skin table gives no offset; the x and y maxima may come from
    // different skins.
    juce::Point<int> r;
    for (int i = 0; i < (int) skinTable().size(); ++i)
    {
        const auto o = screenOffsetInSkin (i, zoom);
        r = { std::max (r.x, o.x), std::max (r.y, o.y) };
    }
    return r;
}

juce::Point<int> largestShellWindowSize (float zoom)
{
    juce::Point<int> below;
    for (int i = 0; i < (int) skinTable().size(); ++i)
    {
        // How far each skin reaches right of and below its screen's top-left; the largest reach
        // plus the largest offset gives one window in which every skin fits with the screen at a
        // common place.
        const auto rest = shellWindowSizeForSkin (i, zoom) - screenOffsetInSkin (i, zoom);
        below = { std::max (below.x, rest.x), std::max (below.y, rest.y) };
    }
    return below + largestScreenOffset (zoom);
}

const DisplayArea* displayHolding (juce::Rectangle<int> area, const std::vector<DisplayArea>& displays)
{
    const DisplayArea* best = nullptr;
    // Starting at 0 with a strict comparison lets only a positive overlap win, and on a tie the
    // earlier display stays chosen.
    long long bestArea = 0;
    for (const auto& d : displays)
    {
        const auto overlap = d.totalArea.getIntersection (area);
        // Multiplied in 64 bits so large desktop rectangles cannot overflow int.
        const long long a = (long long) overlap.getWidth() * overlap.getHeight();
        if (a > bestArea)
        {
            best = &d;
            bestArea = a;
        }
    }
    if (best != nullptr)
        return best;
    for (const auto& d : displays)
        if (d.isMain)
            return &d;
    return displays.empty() ? nullptr : &displays.front();
}

juce::Rectangle<int> clampIntoWorkArea (juce::Rectangle<int> r, juce::Rectangle<int> u)
{
    // The upper limit never falls below the area's left edge, so a rectangle wider than the area
    // is pinned there; e.g. a 500-wide rectangle in a 400-wide area starting at 100 goes to x 100
    // and is cut to 400.
    const int x = juce::jlimit (u.getX(), u.getX() + std::max (0, u.getWidth() - r.getWidth()), r.getX());
    const int y = juce::jlimit (u.getY(), u.getY() + std::max (0, u.getHeight() - r.getHeight()), r.getY());
    return { x, y, std::min (r.getWidth(), u.getWidth()), std::min (r.getHeight(), u.getHeight()) };
}

ShellWindowPlacement placeShellWindowRect (juce::Point<int> screenPos, juce::Point<int> offset, juce::Point<int> size,
                                           bool keepInsideWorkArea, float zoom, const std::vector<DisplayArea>& displays)
{
    // The display is chosen by the zoomed 320 x 480 screen, not by the window, because the skin
    // frame may reach onto another display.
    const juce::Rectangle<int> screen (screenPos.x, screenPos.y, ceilInt (320.0f * zoom), ceilInt (480.0f * zoom));
    ShellWindowPlacement result { { screenPos.x - offset.x, screenPos.y - offset.y, size.x, size.y }, offset };
    const auto* display = displayHolding (screen, displays);
    // Without displays, the window stays exactly where offset and size put it.
    if (display == nullptr)
        return result;
    const auto work = display->userArea;
    if (keepInsideWorkArea)
    {
        // The screen moves with the window, so it keeps its place inside it.
        result.window = clampIntoWorkArea (result.window, work);
        return result;
    }
    // Only what sticks out of the work area goes; the screen stays whole and where it is, so
    // its place inside the window moves by what was cut at the left and top.
    const auto keep = result.window.getIntersection (work).getUnion (screen);
    result.window = result.window.getIntersection (keep);
    result.screenOffset = screenPos - result.window.getPosition();
    return result;
}

juce::Point<int> zoomedScreenPosition (juce::Point<int> screenPos, float oldZoom, float newZoom, juce::Point<int> anchor,
                                       juce::Rectangle<int> workArea)
{
    // This is the anchor's desktop position at the old zoom; the new top-left keeps it in place,
    // e.g. anchor (160, 240) going from zoom 1 to 2 moves the top-left by (-160, -240).
    const float ax = (float) screenPos.x + (float) anchor.x * oldZoom;
    const float ay = (float) screenPos.y + (float) anchor.y * oldZoom;
    const juce::Rectangle<int> screen (juce::roundToInt (ax - (float) anchor.x * newZoom), juce::roundToInt (ay - (float) anchor.y * newZoom),
                                       ceilInt (320.0f * newZoom), ceilInt (480.0f * newZoom));
    // Clamping may shift the screen off the anchor when the zoomed screen would leave the work
    // area.
    return clampIntoWorkArea (screen, workArea).getPosition();
}
} // namespace vorna
