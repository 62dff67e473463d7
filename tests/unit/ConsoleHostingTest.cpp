/*
 * Tests the hosting helpers. The skin table's geometry, button hit testing and unit-scale sizes
 * are checked first. The window-placement functions are checked next, through worked pixel cases:
 * zoom fitting, bare-window heights, initial bounds on one, two or no displays, the bare resize
 * constrainer and the screen rectangles. The SkinFile fixture gives its test a settings folder
 * named "skin". Its test writes pulen_skin.txt by hand, reads it through readSkinSettings, then
 * checks exactly what saveSkinSettings writes back.
 */
#include "game/engine/DeviceSkins.h"
#include "game/engine/SkinSettings.h"
#include "game/engine/WindowPlacement.h"
#include "plugin/Folders.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace vorna;

TEST (DeviceSkinTable, ScreensAreTwoByThreeAndInsideTheirGlassAndPicture)
{
    const auto& table = skinTable();
    // The table must hold exactly seven skins, and buttonCounts lists the expected button count
    // for each index in order.
    ASSERT_EQ (table.size(), 7u);
    const int buttonCounts[] = { 5, 10, 5, 14, 6, 9, 7 };
    for (size_t i = 0; i < table.size(); ++i)
    {
        const auto& s = table[i];
        EXPECT_EQ (s.height, 700);
        // Every skin's screen must be two wide to three high: width × 3 must equal height × 2,
        // within 1e-3.
        EXPECT_NEAR (s.screenRect.getWidth() * 3.0f, s.screenRect.getHeight() * 2.0f, 1e-3) << i;
        // The glass must lie inside the whole skin picture, which spans 0..width by 0..height.
        EXPECT_TRUE (juce::Rectangle<float> (0, 0, (float) s.width, (float) s.height).contains (s.glassRect)) << i;
        EXPECT_EQ ((int) s.buttons.size(), buttonCounts[i]) << i;
    }
    EXPECT_EQ (table[6].backdropColour, 0xff0e0f0cu);
}

TEST (DeviceSkinTable, ButtonHitsAndPressDirections)
{
    const auto& skin0 = skinTable()[0];
    // skinButtonIndexAt returns the index of the button under the point, or -1 when the point hits
    // no button.
    EXPECT_EQ (skinButtonIndexAt (skin0, { 165.0f, 580.0f }), 0);
    EXPECT_EQ (skinButtonIndexAt (skin0, { 199.0f, 46.0f }), 2);
    EXPECT_EQ (skinButtonIndexAt (skin0, { 199.0f, 300.0f }), -1);   // the screen is no button
    const auto& skin4 = skinTable()[4];
    EXPECT_EQ (skinButtonIndexAt (skin4, { 177.0f, 600.0f }), 0);    // a polygon
    const auto& b = skinTable()[1].buttons[0];
    // Skin 1's button 0 presses along (-sin θ, cos θ) with θ = 20.1 degrees converted to radians:
    // mostly +y, tilted toward -x.
    EXPECT_NEAR (b.pressDirection.x, -std::sin (20.1f * 3.1415927f / 180.0f), 1e-5);
    EXPECT_NEAR (b.pressDirection.y, std::cos (20.1f * 3.1415927f / 180.0f), 1e-5);
    EXPECT_EQ (skinTable()[0].buttons[4].pressDirection, juce::Point<float> (-1.0f, 0.0f));
}

TEST (DeviceSkinTable, UnitSizes)
{
    // At unit scale skin 0 is 700 × 320 / 237 ≈ 945.15 tall. Indices are clamped, so -3 behaves as
    // 0 and 99 as 6. The largest skin uses 201 as the divisor, about 1114.43.
    EXPECT_NEAR (skinSizeAtUnitScale (0).y, 700.0f * 320.0f / 237.0f, 1e-3);
    EXPECT_EQ (skinSizeAtUnitScale (-3), skinSizeAtUnitScale (0));
    EXPECT_EQ (skinSizeAtUnitScale (99), skinSizeAtUnitScale (6));
    EXPECT_NEAR (largestSkinSizeAtUnitScale().y, 700.0f * 320.0f / 201.0f, 1e-3);
}

TEST (WindowPlacementTest, ZoomFitsAndBareHeights)
{
    const juce::Rectangle<int> big (0, 0, 3840, 2160);
    // Under one 3840×2160 area, 75 percent fails at scale 1.0 but passes at 2.0, and 100 passes at
    // 1.0. 150 percent does not fit an 800×600 area.
    EXPECT_FALSE (zoomFits (75, big, 1.0f, 0));
    EXPECT_TRUE (zoomFits (75, big, 2.0f, 0));
    EXPECT_TRUE (zoomFits (100, big, 1.0f, 0));
    EXPECT_FALSE (zoomFits (150, juce::Rectangle<int> (0, 0, 800, 600), 1.0f, 0));

    // These heights match the screen rectangles below: 352 wide is a 32 px strip plus a 320×480
    // screen, and 704 wide is 64 plus 640×960.
    EXPECT_EQ (bareHeightForWidth (352), 480);
    EXPECT_EQ (bareHeightForWidth (704), 960);
}

TEST (WindowPlacementTest, InitialWindowBoundsTable)
{
    const std::vector<DisplayArea> one { { { 0, 0, 1920, 1080 }, { 0, 0, 1920, 1040 }, 1.0f, true } };
    // No wanted rectangle, so the window is centred in the 1920×1040 usable area. Skin 0 at
    // 320×480 gives x = (1920 − 320) / 2 = 800 and y = (1040 − 480) / 2 = 280. Skin 6 at 480×720
    // gives x = 720 and y = 160.
    EXPECT_EQ (initialWindowBounds ({}, 0, 0, one), juce::Rectangle<int> (800, 280, 320, 480));
    EXPECT_EQ (initialWindowBounds ({}, 0, 6, one), juce::Rectangle<int> (720, 160, 480, 720));

    // With no displays at all the result must still keep a margin of 44 px at the sides and 34 at
    // the top, within a 1280-wide fallback.
    const auto none = initialWindowBounds ({}, 0, 0, {});
    EXPECT_GE (none.getX(), 44);
    EXPECT_GE (none.getY(), 34);
    EXPECT_LE (none.getRight(), 1280 - 44);

    // A wanted rectangle on the second display places the window there.
    const std::vector<DisplayArea> two { { { 0, 0, 1920, 1080 }, { 0, 0, 1920, 1040 }, 1.0f, true },
                                         { { 1920, 0, 1920, 1080 }, { 1920, 0, 1920, 1040 }, 1.0f, false } };
    // The wanted rectangle's centre, 2500 + 50 = 2550, lies on the second display. The window is
    // centred there and stays at least 44 px inside that display's left edge.
    const auto onSecond = initialWindowBounds ({ 2500, 300, 100, 100 }, 0, 0, two);
    EXPECT_GE (onSecond.getX(), 1920 + 44);
    EXPECT_EQ (onSecond.getCentreX(), 2550);
}

TEST (WindowPlacementTest, BareConstrainerKeepsProportionsAndTheDraggedEdge)
{
    // Judged by the results below, this frame adds 4 px to widths and 22 to heights, and 240 is
    // the smallest screen height allowed.
    const BareResize frame { 20, 2, 2, 2, 240 };
    const juce::Rectangle<int> previous (100, 100, 4 + 352, 22 + 480);

    // Right edge dragged to 704 content pixels: the height follows the width.
    auto r = constrainBareBounds (frame, { 100, 100, 4 + 704, 502 }, previous, {}, false, false, false, true);
    // The four flags name the dragged edge, here the last one. 704 content pixels become a 64 px
    // strip plus a 640 screen, so the height is 22 + 960 = 982.
    EXPECT_EQ (r.getHeight(), 22 + 960);
    EXPECT_EQ (r.getWidth(), 4 + 64 + 640);

    // Top edge dragged: the bottom stays.
    r = constrainBareBounds (frame, { 100, 50, 356, 552 }, previous, {}, true, false, false, false);
    // With the first flag set, the top moves and the bottom stays at the previous 602.
    EXPECT_EQ (r.getBottom(), previous.getBottom());
    EXPECT_EQ (r.getHeight(), 552);

    // Never below the minimum screen height.
    r = constrainBareBounds (frame, { 100, 100, 60, 60 }, previous, {}, false, false, true, false);
    // A 60×60 request is lifted to the minimum screen height: 22 + 240 = 262.
    EXPECT_EQ (r.getHeight(), 22 + 240);
}

TEST (WindowPlacementTest, ScreenRectsInBareAndPlainComponents)
{
    // bareScreenRect keeps 3:2. At width 200 the screen is 168 wide (200 − 32) and 252 tall (168 ×
    // 1.5), centred at y = (480 − 252) / 2 = 114. plainScreenRect centres 640×960 in 700×1000 at
    // (30, 20), or centres a given 400×600 at (150, 200).
    EXPECT_EQ (bareScreenRect (352, 480), juce::Rectangle<int> (0, 0, 320, 480));
    EXPECT_EQ (bareScreenRect (200, 480), juce::Rectangle<int> (0, 0, 168, 252).withY ((480 - 252) / 2));
    EXPECT_EQ (plainScreenRect (700, 1000, {}), juce::Rectangle<int> (30, 20, 640, 960));
    EXPECT_EQ (plainScreenRect (700, 1000, { 400, 600 }), juce::Rectangle<int> (150, 200, 400, 600));
}

namespace
{
class SkinFile : public ::testing::Test
{
protected:
    vorna::test::ScopedGameSettingsFolder settings { "skin" };
    const juce::File& folder = settings.folder;
};
} // namespace

TEST_F (SkinFile, ReadsClampsAndWritesBack)
{
    // "last -3" is read as a saved bare skin and written back as -1. fx 9 is clamped to 4, and
    // zoom 80 is rejected to 0. "setup 0" leaves setup pending, and the unknown "other" key is
    // dropped on save.
    ASSERT_TRUE (folder.getChildFile ("pulen_skin.txt").replaceWithText ("last -3\r\nfx 9\r\nzoom 80\r\nsetup 0\r\nother 5\r\n"));
    SkinSettings s;
    readSkinSettings (s);
    EXPECT_TRUE (s.bareSkinSaved);
    EXPECT_EQ (s.screenFilter, 4);
    EXPECT_EQ (s.zoomPercent, 0);
    EXPECT_TRUE (s.setupPending);
    EXPECT_EQ (readSkinFileZoom(), 0);

    ASSERT_TRUE (saveSkinSettings (s));
    // With zoom 0 no zoom line is written; the setup line is kept while setup is pending.
    EXPECT_EQ (folder.getChildFile ("pulen_skin.txt").loadFileAsString(), "last -1\r\nfx 4\r\nsetup 0\r\n");

    SkinSettings chosen;
    chosen.chosenSkin = 2;
    chosen.screenFilter = 2;
    chosen.zoomPercent = 100;
    ASSERT_TRUE (saveSkinSettings (chosen));
    // A chosen skin is saved as its index, and the zoom line appears only when a zoom is set.
    EXPECT_EQ (folder.getChildFile ("pulen_skin.txt").loadFileAsString(), "last 2\r\nfx 2\r\nzoom 100\r\n");
    EXPECT_EQ (readSkinFileZoom(), 100);
}
