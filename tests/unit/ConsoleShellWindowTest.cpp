/*
 * Checks the geometry of the console's own shell window: how big each skin's window is at a zoom,
 * where a requested window lands against the desktop's work areas, which display holds a
 * rectangle, how a zoom change moves the screen around an anchor, and how the edge-dragging
 * constrainer keeps the screen's proportions. The free functions are tested with hand-built
 * display lists. The fixture then drives a real PuLeNOverlay whose display source reads a member
 * list, so a test can shrink the desktop between calls and watch the window bounds and the screen
 * rectangle inside them.
 */
#include "game/engine/DeviceSkins.h"
#include "game/engine/PuLeNOverlay.h"
#include "game/engine/ShellWindow.h"
#include "plugin/Folders.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace vorna;

namespace
{
// Builds a display from its total and work rectangles; the main flag marks the display that
// displayHolding falls back to.
DisplayArea display (juce::Rectangle<int> total, juce::Rectangle<int> work, float scale = 1.0f, bool main = false)
{
    return { total, work, scale, main };
}

// One 1920x1080 display whose work area ends 40 rows short of the bottom, so the placement rows
// fit windows into 1920x1040.
const std::vector<DisplayArea> oneHd { display ({ 0, 0, 1920, 1080 }, { 0, 0, 1920, 1040 }, 1.0f, true) };
// The second display starts at x 1920, and its work area starts 30 rows down, so a window pushed
// inside it lands at y 30, not 0.
const std::vector<DisplayArea> twoSideBySide { display ({ 0, 0, 1920, 1080 }, { 0, 0, 1920, 1040 }, 1.0f, true),
                                               display ({ 1920, 0, 2560, 1440 }, { 1920, 30, 2560, 1410 }, 2.0f) };
} // namespace

TEST (ShellWindowGeometry, WindowSizesHoldTheScreenForEverySkinAndZoom)
{
    for (float zoom : { 0.5f, 1.0f, 1.5f })
    {
        // The menu-sized window must hold every skin with the screen at the same place, so its
        // offset and size are compared with each skin's below.
        const auto largestOffset = largestScreenOffset (zoom);
        const auto largestSize = largestShellWindowSize (zoom);
        for (int skin = 0; skin < 7; ++skin)
        {
            SCOPED_TRACE (juce::String (zoom) + " skin " + juce::String (skin));
            const auto offset = screenOffsetInSkin (skin, zoom);
            const auto size = shellWindowSizeForSkin (skin, zoom);
            const auto unit = skinSizeAtUnitScale (skin);
            // The picture at this zoom, rounded up: the screen sits inside it.
            EXPECT_NEAR ((float) size.x, unit.x * zoom, 2.0f);
            EXPECT_NEAR ((float) size.y, unit.y * zoom, 2.0f);
            // 320x480 is the screen at unit zoom, rounded up like the sizes, so at zoom 1.5 a
            // 480x720 screen must end inside the picture.
            EXPECT_LE (offset.x + (int) std::ceil (320.0f * zoom), size.x);
            EXPECT_LE (offset.y + (int) std::ceil (480.0f * zoom), size.y);
            // The menu-sized window holds this skin around the same screen place.
            EXPECT_GE (largestOffset.x, offset.x);
            EXPECT_GE (largestOffset.y, offset.y);
            // Compares the room right of and below the screen, so every skin also fits on the far
            // side of the shared screen position.
            EXPECT_GE (largestSize.x - largestOffset.x, size.x - offset.x);
            EXPECT_GE (largestSize.y - largestOffset.y, size.y - offset.y);
        }
    }
}

TEST (ShellWindowGeometry, PlacementTable)
{
    // screenPos is where the screen's top-left should be on the desktop and offset is the screen's
    // place inside the window; window and screenOffset are the expected results.
    struct Row
    {
        const char* what;
        const std::vector<DisplayArea>* displays;
        juce::Point<int> screenPos, offset, size;
        bool keepInside;
        float zoom;
        juce::Rectangle<int> window;
        juce::Point<int> screenOffset;
    };
    const std::vector<DisplayArea> none;
    // The window starts at screenPos minus offset, e.g. 300-50 and 100-60 give 250, 40. With
    // keepInside it is shifted into the work area: 1750, 840 becomes 1920-535 = 1385 and 1040-945
    // = 95. Without it the window is cut instead, but never into the screen: at screenPos x -100
    // the left edge stops at -100, so the width drops by 50 to 485 and the screen sits at offset
    // 0.
    const Row rows[] = {
        { "inside stays", &oneHd, { 300, 100 }, { 50, 60 }, { 535, 945 }, true, 1.0f, { 250, 40, 535, 945 }, { 50, 60 } },
        { "pushed back in", &oneHd, { 1800, 900 }, { 50, 60 }, { 535, 945 }, true, 1.0f, { 1385, 95, 535, 945 }, { 50, 60 } },
        { "taller than the work area is cut", &oneHd, { 300, 200 }, { 50, 60 }, { 535, 1200 }, true, 1.0f, { 250, 0, 535, 1040 }, { 50, 60 } },
        { "second display's work area", &twoSideBySide, { 2000, 10 }, { 50, 60 }, { 535, 945 }, true, 1.0f, { 1950, 30, 535, 945 }, { 50, 60 } },
        { "cut at the left, the screen keeps its place", &oneHd, { 20, 100 }, { 50, 60 }, { 535, 945 }, false, 1.0f,
          { 0, 40, 505, 945 }, { 20, 60 } },
        { "the screen itself is never cut", &oneHd, { -100, 100 }, { 50, 60 }, { 535, 945 }, false, 1.0f,
          { -100, 40, 485, 945 }, { 0, 60 } },
        { "cut at the bottom", &oneHd, { 300, 500 }, { 50, 60 }, { 535, 945 }, false, 1.0f, { 250, 440, 535, 600 }, { 50, 60 } },
        { "no display: as asked", &none, { -100, 100 }, { 50, 60 }, { 535, 945 }, true, 1.0f, { -150, 40, 535, 945 }, { 50, 60 } },
    };
    for (const auto& r : rows)
    {
        // Returns the screen's offset as well as the window, because cutting the left edge moves
        // the screen inside the window: cutting 30 columns turns offset 50 into 20.
        const auto p = placeShellWindowRect (r.screenPos, r.offset, r.size, r.keepInside, r.zoom, *r.displays);
        EXPECT_EQ (p.window, r.window) << r.what;
        EXPECT_EQ (p.screenOffset, r.screenOffset) << r.what;
        if (! r.keepInside)   // the screen stays where it was asked to be on the desktop
        {
            EXPECT_EQ (p.window.getPosition() + p.screenOffset, r.screenPos) << r.what;
        }
    }
}

TEST (ShellWindowGeometry, DisplayHoldingAndZoomAnchor)
{
    // The rectangle overlaps display 0 by 20 columns and display 1 by 300, so the larger overlap
    // wins.
    EXPECT_EQ (displayHolding ({ 1900, 0, 320, 480 }, twoSideBySide), &twoSideBySide[1]);   // most of it
    EXPECT_EQ (displayHolding ({ 100, 100, 320, 480 }, twoSideBySide), &twoSideBySide[0]);
    EXPECT_EQ (displayHolding ({ -5000, 0, 320, 480 }, twoSideBySide), &twoSideBySide[0]);  // off every display: the main one
    // With no displays there is no main display to fall back to.
    EXPECT_EQ (displayHolding ({ 0, 0, 10, 10 }, {}), nullptr);

    struct Row { juce::Point<int> from; float oldZoom, newZoom; juce::Point<int> anchor; juce::Point<int> to; };
    // The anchor is a screen point at unit zoom that moves from anchor*oldZoom to anchor*newZoom,
    // and the position shifts by the difference. For example, 160 becomes 240 and 240 becomes 360,
    // moving 500, 300 to 420, 180. The result is then clamped so the 480x720 screen stays in the
    // 1920x1040 area: 1700 becomes 1920-480 = 1440 and 500 becomes 1040-720 = 320.
    const Row rows[] = {
        { { 500, 300 }, 1.0f, 1.5f, { 160, 240 }, { 420, 180 } },    // the centre holds still
        { { 500, 300 }, 1.5f, 1.0f, { 160, 240 }, { 580, 420 } },
        { { 500, 300 }, 1.0f, 1.5f, { 0, 0 }, { 500, 300 } },       // the top-left corner holds still
        { { 10, 10 }, 1.0f, 1.5f, { 160, 240 }, { 0, 0 } },          // kept inside the work area
        { { 1500, 500 }, 1.0f, 1.5f, { 320, 480 }, { 1340, 260 } },  // the bottom-right corner holds still
        { { 1700, 500 }, 1.0f, 1.5f, { 0, 0 }, { 1440, 320 } },       // pushed back into the work area
    };
    for (const auto& r : rows)
        EXPECT_EQ (zoomedScreenPosition (r.from, r.oldZoom, r.newZoom, r.anchor, { 0, 0, 1920, 1040 }), r.to)
            << r.from.x << "," << r.from.y << " " << r.newZoom;
}

TEST (ShellWindowGeometry, BareConstrainerFollowsTheDraggedEdge)
{
    // The frame is 20 rows on top and 2 on each other side, so a window is 4 wider and 22 taller
    // than its screen.
    PuLeNOverlay::BareConstrainer c;
    c.top = 20;
    c.left = c.right = c.bottom = 2;
    c.minimumScreenHeight = 240;
    // The previous window's screen is 352x480, and dragged sizes keep that ratio: width 708 gives
    // a 704-wide screen, 704*480/352 = 960 rows, plus 22 makes 982.
    const juce::Rectangle<int> previous (100, 100, 356, 502);

    struct Row { const char* what; juce::Rectangle<int> asked, limits; bool top, left, bottom, right; juce::Rectangle<int> expected; };
    // Dragging the left or top edge keeps the opposite edge put: the right edge 456 fixes x at
    // 456-708 = -252, and the bottom edge 602 fixes y at 602-742 = -140. Limits cap the height at
    // 1040, leaving a 1018-row screen whose width 1018*352/480 rounds to 747, plus 4 makes 751.
    // The minimum keeps the screen at 240 rows, 262 with the frame.
    const Row rows[] = {
        { "right edge to 352", { 100, 100, 356, 400 }, {}, false, false, false, true, { 100, 100, 356, 502 } },
        { "right edge to 704", { 100, 100, 708, 400 }, {}, false, false, false, true, { 100, 100, 708, 982 } },
        { "left edge keeps the right edge", { 0, 100, 708, 400 }, {}, false, true, false, false, { -252, 100, 708, 982 } },
        { "top edge keeps the bottom edge", { 100, 0, 356, 742 }, {}, true, false, false, false, { 100, -140, 532, 742 } },
        { "never below the minimum", { 100, 100, 60, 60 }, {}, false, false, true, false, { 100, 100, 196, 262 } },
        { "limits cap the height", { 100, 100, 2000, 3000 }, { 0, 0, 1920, 1040 }, false, false, true, true, { 100, 100, 751, 1040 } },
    };
    for (const auto& r : rows)
    {
        auto bounds = r.asked;
        c.checkBounds (bounds, previous, r.limits, r.top, r.left, r.bottom, r.right);
        EXPECT_EQ (bounds, r.expected) << r.what;
    }
}

namespace
{
// Builds a console drawing its own shell window with skin 0 at zoom 1, placed at 400,400 on a
// single 3000x2000 display.
class OwnShellWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        console = std::make_unique<PuLeNOverlay> (true);
        // Stopped so the timer does not run between a test's calls.
        console->stopTimer();
        // Reads the member on each call, so reassigning displays in a test changes what later
        // placements fit against.
        console->shell.displaySource = [this] { return displays; };
        console->shell.skinShellActive = console->shell.shellWindowMode = true;
        console->shell.zoom = 1.0f;
        console->shell.shellScreenOffset = screenOffsetInSkin (0, 1.0f);
        const auto size = shellWindowSizeForSkin (0, 1.0f);
        console->setBounds (400, 400, size.x, size.y);
    }
    void TearDown() override
    {
        console.reset();
    }

    // The screen's top-left on the desktop: the window position plus the screen rectangle's place
    // inside the window.
    juce::Point<int> screenOnDesktop() const { return console->getPosition() + console->screenRect().getPosition(); }

    std::vector<DisplayArea> displays { display ({ 0, 0, 3000, 2000 }, { 0, 0, 3000, 2000 }, 1.0f, true) };
    // Declared before console, so the settings folder is still there while the console is
    // destroyed.
    vorna::test::ScopedGameSettingsFolder settings { "shellwindow" };
    const juce::File& folder = settings.folder;
    std::unique_ptr<PuLeNOverlay> console;
};
} // namespace

TEST_F (OwnShellWindow, ZoomStepKeepsTheScreenCentreAndResizesTheWindow)
{
    ASSERT_TRUE (console->shell.shellLayoutValid);
    const auto before = screenOnDesktop();
    EXPECT_FALSE (console->setZoomPercent (75));   // 1.5 blocks per pixel at scale 1
    EXPECT_EQ (console->shell.zoom, 1.0f);

    ASSERT_TRUE (console->setZoomPercent (150));
    EXPECT_EQ (console->shell.zoom, 1.5f);
    EXPECT_EQ (console->shell.zoomPercent, 150);
    // The 320x480 screen grows to 480x720 about its centre, so its top-left moves by half of that
    // 160x240 growth.
    EXPECT_EQ (screenOnDesktop(), before - juce::Point<int> (80, 120));
    EXPECT_EQ (console->getWidth(), shellWindowSizeForSkin (0, 1.5f).x);
    EXPECT_EQ (console->getHeight(), shellWindowSizeForSkin (0, 1.5f).y);
    EXPECT_EQ (console->shell.shellScreenOffset, screenOffsetInSkin (0, 1.5f));
    EXPECT_EQ (console->screenRect().getWidth(), 480);
    EXPECT_GT (console->menu.menuGuardUntilMs, 0.0);

    // A zoom step that does not fit the display is refused and changes nothing.
    displays = { display ({ 0, 0, 1280, 800 }, { 0, 0, 1280, 800 }, 1.0f, true) };
    EXPECT_FALSE (console->setZoomPercent (150));
    EXPECT_EQ (console->shell.zoom, 1.5f);
}

TEST_F (OwnShellWindow, MenuSizedWindowHoldsEverySkinAndRefitsOnClose)
{
    const auto screen = screenOnDesktop();
    console->menu.menuWindowEnlarged = true;
    // keepInside is false, so the window is cut rather than moved, and the screen keeps its
    // desktop position.
    console->placeShellWindow (screen, largestScreenOffset (1.0f), largestShellWindowSize (1.0f), false);
    EXPECT_EQ (console->getWidth(), largestShellWindowSize (1.0f).x);
    EXPECT_EQ (screenOnDesktop(), screen);

    console->shell.skinIndex = 3;     // picked on the MENU page: the window stays menu-sized
    console->refreshShellGeometry();
    EXPECT_EQ (console->getWidth(), largestShellWindowSize (1.0f).x);
    EXPECT_EQ (screenOnDesktop(), screen);

    console->menu.menuWindowEnlarged = false;   // the page closed: fit the chosen skin
    console->refreshShellGeometry();
    // The page closing refits to skin 3, yet the screen stays where it was on the desktop.
    EXPECT_EQ (console->getWidth(), shellWindowSizeForSkin (3, 1.0f).x);
    EXPECT_EQ (console->getHeight(), shellWindowSizeForSkin (3, 1.0f).y);
    EXPECT_EQ (screenOnDesktop(), screen);
}

TEST_F (OwnShellWindow, WithoutTheOwnWindowZoomIsRefused)
{
    // With the own-window mode off, neither a zoom change nor a refit touches the bounds.
    console->shell.skinShellActive = false;
    const auto bounds = console->getBounds();
    EXPECT_FALSE (console->setZoomPercent (100));
    console->fitShellWindowToSkin();
    EXPECT_EQ (console->getBounds(), bounds);
}
