/*
 * Table-driven checks of the pure helpers behind the coffee-break window and its chooser: reading
 * a height typed as text, sizing the console and page windows, the page zoom, picking the work
 * area of the editor's display, centring the window on the editor, and the chooser's button
 * rectangles and texts. Each row goes through one helper and is compared with EXPECT_EQ, and the
 * inputs are streamed after it so a failure names its row. Displays are plain DisplayArea values,
 * so no real screen or window is needed.
 */
#include "coffee/CoffeeWindowGeometry.h"
#include "editor/CoffeeChooser.h"
#include "game/engine/PuLeNOverlay.h"

#include <gtest/gtest.h>
#include <limits>

using namespace vorna;

TEST (CoffeeWindowGeometry, HeightTextReadsLikeADecimalInteger)
{
    // The rows pin a lenient integer read: leading spaces and a sign are accepted, and reading
    // stops at the first non-digit ("720px" gives 720, "12 34" gives 12, "0x400" stops after its
    // 0). Text with no digits gives 0, and values out of range saturate at the int limits.
    const struct { const char* text; int expected; } cases[] = {
        { "", 0 },           { "abc", 0 },        { "600", 600 },   { "  450", 450 },
        { "+300", 300 },     { "-5", -5 },        { "720px", 720 }, { "12 34", 12 },
        { "0x400", 0 },      { "99999999999", std::numeric_limits<int>::max() },
        { "-99999999999", std::numeric_limits<int>::min() },
    };
    for (const auto& c : cases)
        EXPECT_EQ (parseWindowHeight (c.text), c.expected) << '"' << c.text << '"';
}

TEST (CoffeeWindowGeometry, ConsoleSizeIsTheScreenPlusTheSideBar)
{
    // Width is a screen two thirds as wide as the height plus a bar one fifteenth of the height,
    // but at least 32. For example, 480 gives 320 + 32 = 352 and 4320 gives 2880 + 288 = 3168. An
    // override of 240 or more replaces the placement height, and heights are clamped to 240..4320.
    const struct { int placementHeight, heightOverride, w, h; } cases[] = {
        { 480, 0, 352, 480 },      // 320 x 480 screen, 32 bar
        { 720, 0, 528, 720 },      // bar 48
        { 1000, 0, 734, 1000 },    // 666.7 and 66.7 round up
        { 200, 0, 192, 240 },      // never below 240; the bar keeps 32
        { 0, 0, 192, 240 },        // no placement at all
        { 480, 239, 352, 480 },    // an override below 240 is ignored
        { 480, 240, 192, 240 },
        { 480, 2000, 1466, 2000 }, // taller than the display
        { 480, -600, 352, 480 },
        // A huge override behaves like the tallest display made.
        { 480, 4320, 3168, 4320 },
        { 480, 4321, 3168, 4320 },
        { 480, 100000, 3168, 4320 },
        { 480, std::numeric_limits<int>::max(), 3168, 4320 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (consoleWindowSize (c.placementHeight, c.heightOverride), juce::Point<int> (c.w, c.h))
            << c.placementHeight << " / " << c.heightOverride;
}

TEST (CoffeeWindowGeometry, PageSizeFollowsTheDesignAspect)
{
    // Width is about 0.49 of the height, rounded: 480 gives 235, 300 gives 147 and 4320 gives
    // 2117. Without an override, the height is the placement height, at least 300 and at most
    // userHeight - 40, and that cap is itself never below 300. An override of 300 or more passes
    // both caps, up to 4320.
    const struct { int placementHeight, userHeight, heightOverride, w, h; } cases[] = {
        { 480, 1040, 0, 235, 480 },
        { 250, 1040, 0, 147, 300 },    // never below 300
        { 900, 800, 0, 372, 760 },     // capped 40 below the work area
        { 480, 200, 0, 147, 300 },     // the cap itself is at least 300
        { 480, 1040, 299, 235, 480 },  // an override below 300 is ignored
        { 480, 1040, 300, 147, 300 },
        { 480, 600, 2000, 980, 2000 }, // 2000 even on a smaller display
        { 480, 1040, 4320, 2117, 4320 },
        { 480, 1040, 20000, 2117, 4320 },  // a huge override behaves like the tallest display made
        { 480, 1040, std::numeric_limits<int>::max(), 2117, 4320 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (pageWindowSize (c.placementHeight, c.userHeight, c.heightOverride), juce::Point<int> (c.w, c.h))
            << c.placementHeight << " / " << c.userHeight << " / " << c.heightOverride;

    // The first two expectations give the zoom as height / 398.05. That formula would give about
    // 0.38 for 150, so the expected 0.5 marks a lower limit.
    EXPECT_NEAR (pageZoomForHeight (398), 398.0f / 398.05f, 1.0e-6f);
    EXPECT_FLOAT_EQ (pageZoomForHeight (796), 796.0f / 398.05f);
    EXPECT_FLOAT_EQ (pageZoomForHeight (150), 0.5f);
}

TEST (CoffeeWindowGeometry, UserAreaOfTheEditorsDisplay)
{
    // Only the second rectangle of each DisplayArea, its userArea, is compared with the result.
    const DisplayArea left { { 0, 0, 1920, 1080 }, { 0, 0, 1920, 1040 }, 1.0f, true };
    const DisplayArea right { { 1920, 0, 2560, 1440 }, { 1920, 24, 2560, 1416 }, 2.0f, false };

    // With no displays, the result falls back to a 1280 x 800 area at the origin.
    EXPECT_EQ (coffeeUserArea ({ 100, 100, 980, 600 }, {}), juce::Rectangle<int> (0, 0, 1280, 800));
    EXPECT_EQ (coffeeUserArea ({ 100, 100, 980, 600 }, { left, right }), left.userArea);
    EXPECT_EQ (coffeeUserArea ({ 2000, 100, 980, 600 }, { left, right }), right.userArea);
    // Straddling: the display holding more of the editor.
    EXPECT_EQ (coffeeUserArea ({ 1500, 100, 980, 600 }, { left, right }), right.userArea);
    // An editor spanning x 1200..2180 has 720 px on the left display against 260 px on the right,
    // so the left display wins. The row above it splits 420 against 560.
    EXPECT_EQ (coffeeUserArea ({ 1200, 100, 980, 600 }, { left, right }), left.userArea);
    // On no display at all: every overlap is empty and the later display wins the tie.
    EXPECT_EQ (coffeeUserArea ({ -5000, -5000, 100, 100 }, { left, right }), right.userArea);
}

TEST (CoffeeWindowGeometry, PositionCentresOnTheEditorInsideTheWorkArea)
{
    const juce::Rectangle<int> work (0, 0, 1920, 1040);
    // Expected x is the editor's centre minus half the window width, with each half truncated: 100
    // + 490 - 176 = 414. The result is then clamped so the window stays inside the area and its
    // top sits at least 30 px below the area's top. When the window is larger than the area, the
    // top-left limits win, giving { 0, 30 }.
    const struct { juce::Rectangle<int> editor; int w, h; juce::Rectangle<int> area; juce::Point<int> expected; } cases[] = {
        { { 100, 100, 980, 600 }, 352, 480, work, { 414, 160 } },
        { { 0, 0, 981, 601 }, 353, 481, work, { 314, 60 } },        // halves truncated
        { { -900, -900, 200, 200 }, 352, 480, work, { 0, 30 } },     // 30 px kept for the title bar
        { { 1800, 1000, 200, 200 }, 352, 480, work, { 1568, 560 } }, // right and bottom edges
        { { 100, 100, 980, 600 }, 352, 480, { 0, 0, 300, 300 }, { 0, 30 } }, // larger than the area
        { { 2000, 300, 980, 600 }, 352, 480, { 1920, 24, 2560, 1416 }, { 2314, 360 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (coffeeWindowPosition (c.editor, c.w, c.h, c.area), c.expected) << c.editor.toString();
}

TEST (CoffeeChooser, ButtonsAndTextsByWebViewAndLanguage)
{
    // With the page available, three 90 px buttons sit 1 px apart starting at x 14. Without it,
    // the shogi button is empty and the other two widen to 95 px.
    const auto withPage = coffeeChooserLayout (true);
    EXPECT_EQ (withPage.gameButton, juce::Rectangle<int> (14, 92, 90, 28));
    EXPECT_EQ (withPage.shogiButton, juce::Rectangle<int> (105, 92, 90, 28));
    EXPECT_EQ (withPage.closeButton, juce::Rectangle<int> (196, 92, 90, 28));
    const auto gameOnly = coffeeChooserLayout (false);
    EXPECT_EQ (gameOnly.gameButton, juce::Rectangle<int> (50, 92, 95, 28));
    EXPECT_TRUE (gameOnly.shogiButton.isEmpty());
    EXPECT_EQ (gameOnly.closeButton, juce::Rectangle<int> (155, 92, 95, 28));

    // Index 0 has its own texts: only its shogi label is compared exactly, and its two lines only
    // by their final mark. Every other index tried gets the same English set.
    const auto ja = coffeeChooserTexts (0);
    EXPECT_EQ (ja.shogi, juce::String (juce::CharPointer_UTF8 ("\xe3\x81\x97\xe3\x82\x87\xe3\x81\x86\xe3\x81\x8e")));
    EXPECT_TRUE (ja.firstLine.endsWith ("!"));
    EXPECT_TRUE (ja.secondLine.endsWith ("?"));
    for (int language : { 1, 2, 3, 4, 7 })
    {
        const auto t = coffeeChooserTexts (language);
        EXPECT_EQ (t.game, "PuLeN");
        EXPECT_EQ (t.shogi, "SHOGI");
        EXPECT_EQ (t.close, "CLOSE");
        EXPECT_EQ (t.firstLine, "Nice work so far!");
        EXPECT_EQ (t.secondLine, "Time for a coffee break?");
    }
}
