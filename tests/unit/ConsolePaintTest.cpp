/*
 * Tests the console's painting. Pure helpers turn a screen rectangle and window size into side-bar
 * metrics, button squares and clock text. The ConsolePaint fixture builds a fresh PuLeNOverlay for
 * each test inside a scoped settings folder and paints it into a cleared image at a chosen size.
 * The tests then read pixels, layout fields and paint caches in bare, plain and shell window
 * modes. A separate check compares the bare window's RGB-copy path byte for byte against drawing
 * the frame over black.
 */
#include "game/engine/PuLeNOverlay.h"
#include "game/engine/SideBar.h"
#include "plugin/Folders.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace vorna;

TEST (SideBarTest, MetricsTable)
{
    // Each row pairs a screen rectangle, window size and bare flag with the expected metrics; in
    // the bare rows the expected width is the window width minus the screen width (352 - 320 = 32,
    // 880 - 800 = 80).
    struct Row { juce::Rectangle<int> screen; int w, h; bool bare; float width, scale; int inset, rowOffset; };
    const Row rows[] = {
        { { 0, 0, 320, 480 }, 352, 480, true, 32.0f, 2.0f, 3, 2 },
        { { 0, 0, 800, 1200 }, 880, 1200, true, 80.0f, 5.0f, 3, 2 },
        { { 340, 0, 320, 480 }, 1000, 480, false, 44.0f, 2.0f, 6, 0 },
        { { 0, 0, 640, 960 }, 650, 960, false, 24.0f, 2.0f, 1, 0 },   // a narrow bar shrinks the icons
    };
    for (const auto& r : rows)
    {
        const auto m = computeSideBarMetrics (r.screen, r.w, r.h, r.bare);
        EXPECT_FLOAT_EQ (m.width, r.width) << r.w << "x" << r.h;
        EXPECT_FLOAT_EQ (m.scale, r.scale) << r.w << "x" << r.h;
        EXPECT_EQ (m.inset, r.inset) << r.w << "x" << r.h;
        // Unlike the lines above, a rowOffset mismatch prints no size.
        EXPECT_EQ (m.rowOffset, r.rowOffset);
    }

    const auto m = computeSideBarMetrics ({ 0, 0, 320, 480 }, 352, 480, true);
    const auto row0 = sideBarButtonRect (m, 0);
    // With the first row's metrics, x 323 is the bar's left edge 320 plus the inset 3, and the
    // square is 26 px.
    EXPECT_EQ (row0, juce::Rectangle<int> (323, 1, 26, 26));
    // Consecutive rows are exactly one 26 px square apart.
    EXPECT_EQ (sideBarButtonRect (m, 1).getY() - row0.getY(), 26);

    // An empty screen gives empty button squares in every mode and size.
    for (const bool bare : { false, true })
        for (const auto& [w, h] : { std::pair { 0, 0 }, std::pair { 352, 480 }, std::pair { 1000, 480 } })
            for (int row = 0; row < 5; ++row)
                EXPECT_TRUE (sideBarButtonRect (computeSideBarMetrics ({}, w, h, bare), row).isEmpty())
                    << bare << " " << w << "x" << h << " row " << row;
}

TEST (SideBarTest, ClockText)
{
    // juce::Time counts months from 0 and the last argument selects local time, so the expected
    // text is independent of the machine's time zone; hours carry no leading zero, minutes always
    // two digits.
    const auto sevenPastMidnight = juce::Time (2026, 0, 1, 0, 7, 0, 0, true).toMilliseconds();
    EXPECT_EQ (clockTextFor (sevenPastMidnight), "0:07");
    const auto evening = juce::Time (2026, 5, 1, 23, 40, 0, 0, true).toMilliseconds();
    EXPECT_EQ (clockTextFor (evening), "23:40");
    // Only 20 px above the screen does not fit; 60 px does, unless the screen rectangle itself is
    // empty.
    EXPECT_FALSE (clockFitsAbove ({ 0, 20, 320, 480 }));
    EXPECT_TRUE (clockFitsAbove ({ 0, 60, 640, 960 }));
    EXPECT_FALSE (clockFitsAbove ({ 0, 60, 0, 0 }));
}

namespace
{
class ConsolePaint : public ::testing::Test
{
protected:
    void SetUp() override
    {
        console = std::make_unique<PuLeNOverlay> (true);
    }
    void TearDown() override
    {
        console.reset();
    }

    // The image starts fully transparent, so every pixel read afterwards was written by paint.
    juce::Image paintAt (int w, int h)
    {
        console->setSize (w, h);
        juce::Image image (juce::Image::ARGB, w, h, true);
        juce::Graphics g (image);
        console->paint (g);
        return image;
    }

    // A stand-in device picture: opaque body with transparent corners.
    static juce::Image fakeSkin (int w, int h)
    {
        // The 60 px corner radius leaves the corners transparent, which the hit test below relies
        // on; the body colour is the one checked after every filter.
        juce::Image img (juce::Image::ARGB, w, h, true);
        juce::Graphics g (img);
        g.setColour (juce::Colour (0xff3060a0));
        g.fillRoundedRectangle (0.0f, 0.0f, (float) w, (float) h, 60.0f);
        // The glass of skin 0 is a hole in the picture.
        img.clear ({ 80, 109, 237, 364 });
        return img;
    }

    // Declared before the console, so the folder exists while the console is built and outlives
    // it.
    vorna::test::ScopedGameSettingsFolder settings { "paint" };
    const juce::File& folder = settings.folder;
    std::unique_ptr<PuLeNOverlay> console;
};
} // namespace

TEST_F (ConsolePaint, BareModeDrawsTheFrameAndTheSideBar)
{
    // A 352 x 480 window in bare mode holds the 320 x 480 screen plus a 32 px bar on the right.
    console->shell.bareWindowMode = true;
    const auto image = paintAt (352, 480);
    EXPECT_EQ (image.getPixelAt (160, 240).getARGB(), 0xFFFFFFFFu);   // the title frame's white board
    EXPECT_EQ (image.getPixelAt (340, 470).getARGB(), 0xFF000000u);   // the bar's empty bottom

    // Only the top 120 rows of the bar are scanned, where the first buttons sit.
    int whiteInBar = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 320; x < 352; ++x)
            whiteInBar += image.getPixelAt (x, y).getARGB() == 0xFFFFFFFFu ? 1 : 0;
    EXPECT_GT (whiteInBar, 40);   // restart arrow and phone

    // Without sound the speaker is grey with a red slash.
    bool red = false;
    // Rows 26 to 55 cover the second button square (row 0 starts at y 1 and is 26 px tall).
    for (int y = 26; y < 56; ++y)
        for (int x = 320; x < 352; ++x)
            red = red || image.getPixelAt (x, y).getARGB() == 0xffe7005au;
    EXPECT_TRUE (red);
}

TEST_F (ConsolePaint, PlainModeFramesTheScreen)
{
    // Plain mode centres the screen: (400 - 320) / 2 = 40 across and (520 - 480) / 2 = 20 down.
    const auto image = paintAt (400, 520);
    const auto screen = console->screenRect();
    EXPECT_EQ (screen, juce::Rectangle<int> (40, 20, 320, 480));
    EXPECT_EQ (image.getPixelAt (200, 260).getARGB(), 0xFFFFFFFFu);
    // The column just left of the screen, where the outline lies.
    const auto frameEdge = image.getPixelAt (screen.getX() - 1, 200);
    EXPECT_GT (frameEdge.getBrightness(), 0.15f);   // the faint white outline
    EXPECT_LT (frameEdge.getBrightness(), 0.6f);
}

TEST_F (ConsolePaint, ShellLayoutHitTestAndFilters)
{
    console->paintCaches.skinImages[0] = fakeSkin (396, 700);
    console->shell.shellWindowMode = true;
    console->setSize (600, 900);
    console->updateLayout();
    EXPECT_FALSE (console->shell.shellLayoutValid);   // skin 0 alone needs 948 px
    // At 1000 px the same skin fits, so the layout becomes valid and the screen keeps its 320 x
    // 480 size.
    console->setSize (600, 1000);
    console->updateLayout();
    ASSERT_TRUE (console->shell.shellLayoutValid);
    const auto screen = console->screenRect();
    EXPECT_EQ (screen.getWidth(), 320);
    EXPECT_EQ (screen.getHeight(), 480);

    const auto origin = console->shell.skinOrigin;
    // Hits follow the skin's alpha, except that the glass counts as a hit although it is a hole in
    // the picture.
    EXPECT_FALSE (console->hitTest ((int) origin.x + 2, (int) origin.y + 2));      // transparent corner
    EXPECT_TRUE (console->hitTest ((int) origin.x + 150, (int) origin.y + 20));    // device body
    EXPECT_TRUE (console->hitTest (screen.getCentreX(), screen.getCentreY()));     // glass

    // Filters 1 to 4 must each change a white screen pixel and record themselves in
    // filterOverlayKind, while the device body keeps its exact colour, so filters stay on the
    // screen.
    for (int filter = 0; filter <= 4; ++filter)
    {
        console->shell.screenFilter = filter;
        const auto image = paintAt (600, 1000);
        const auto centre = image.getPixelAt (screen.getX() + 40, screen.getY() + 41).getARGB();
        if (filter == 0)
            EXPECT_EQ (centre, 0xFFFFFFFFu);
        else
            EXPECT_NE (centre, 0xFFFFFFFFu) << "filter " << filter;   // every filter leaves a mark on white
        if (filter > 0)
        {
            EXPECT_EQ (console->paintCaches.filterOverlayKind, filter);
        }
        EXPECT_EQ (image.getPixelAt ((int) origin.x + 150, (int) origin.y + 20).getARGB(), 0xff3060a0u);
    }
}

// Each paint advances frameIndex by one, wrapping after three frames.
TEST_F (ConsolePaint, FramesRotateOnEveryPaint)
{
    console->shell.bareWindowMode = true;
    paintAt (352, 480);
    const int first = console->frameIndex;
    paintAt (352, 480);
    EXPECT_EQ (console->frameIndex, (first + 1) % 3);
}

TEST_F (ConsolePaint, ClockSitsAboveTheScreenWhenAvailable)
{
    // Counts the clock's grey in the top 40 rows, which lie above the screen once the clock is
    // available.
    auto greyPixelsAtTop = [this]
    {
        const auto image = paintAt (400, 560);
        int n = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 400; ++x)
                n += image.getPixelAt (x, y).getARGB() == 0xff888888u ? 1 : 0;
        return n;
    };
    console->silent = false;   // a silent console never shows the clock
    EXPECT_EQ (greyPixelsAtTop(), 0);
    console->shell.clockAvailable = true;
    // Making the clock available moves the screen down to y 40.
    EXPECT_EQ (console->screenRect().getY(), 40);
    EXPECT_GT (greyPixelsAtTop(), 20);
    // Turning the clock off hides the digits even while it stays available.
    console->shell.clockOn = false;
    EXPECT_EQ (greyPixelsAtTop(), 0);
    console->silent = true;
}

namespace
{
// Compares bounds, then each row's raw bytes over width times pixel stride, so any padding past a
// row's end is ignored.
bool sameBytes (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < a.getHeight(); ++y)
        if (std::memcmp (da.getLinePointer (y), db.getLinePointer (y), (size_t) (a.getWidth() * da.pixelStride)) != 0)
            return false;
    return true;
}

// The frame as the bare window used to show it: blended over opaque black.
juce::Image frameOverBlack (const juce::Image& frame, juce::Rectangle<int> screen, juce::Rectangle<int> clip, juce::Image canvas)
{
    // The canvas is taken by value; the caller passes a copy so the shared starting canvas stays
    // untouched.
    juce::Graphics g (canvas);
    g.reduceClipRegion (clip);
    g.fillAll (juce::Colours::black);
    g.drawImage (frame, screen.toFloat());
    return canvas;
}
} // namespace

// The bare window copies its frame through an RGB image instead of blending it over black; the window
// must not change by a byte, whatever alpha the frame holds and however little of it is repainted.
TEST (BareFramePaint, RgbCopyEqualsTheFrameBlendedOverBlack)
{
    juce::Image opaque (juce::Image::ARGB, 320, 480, true);
    {
        juce::Graphics g (opaque);
        g.fillAll (juce::Colour (0xff2a6b3c));
        g.setColour (juce::Colour (0xfff0e020));
        // Fractional coordinates give antialiased edges, yet every pixel stays fully opaque.
        g.fillEllipse (40.5f, 60.25f, 200.0f, 150.0f);   // soft edges blended onto the opaque ground
    }
    juce::Image translucent (juce::Image::ARGB, 320, 480, true);
    {
        juce::Graphics g (translucent);
        // A gradient from clear red to opaque blue plus a half-alpha square gives the frame every
        // level of alpha.
        g.setGradientFill (juce::ColourGradient (juce::Colour (0x00ff0000), 0.0f, 0.0f, juce::Colour (0xff0040ff), 320.0f, 480.0f, false));
        g.fillRect (0, 0, 320, 400);   // the bottom rows stay fully clear
        g.setColour (juce::Colour (0x80ffffff));
        g.fillRect (100, 100, 50, 50);
    }
    struct Case { const char* name; juce::Image frame; juce::Rectangle<int> screen, clip; };
    // The cases vary where the screen sits and how little of the window is clipped in, including a
    // clip that misses the screen entirely.
    const Case cases[] = {
        { "opaque, whole window", opaque, { 0, 0, 320, 480 }, { 0, 0, 352, 480 } },
        { "translucent, whole window", translucent, { 0, 0, 320, 480 }, { 0, 0, 352, 480 } },
        { "translucent, offset screen", translucent, { 16, 7, 320, 480 }, { 0, 0, 352, 500 } },
        { "translucent, part repainted", translucent, { 16, 7, 320, 480 }, { 40, 90, 130, 200 } },
        { "opaque, only the side bar", opaque, { 0, 0, 320, 480 }, { 320, 0, 32, 480 } },
    };
    for (const auto& c : cases)
    {
        juce::Image canvas (juce::Image::ARGB, 352, 500, true);
        // A translucent starting colour exposes any pixel the copy path blends with, or leaves
        // unwritten, that the reference would overwrite.
        canvas.clear (canvas.getBounds(), juce::Colour (0x40123456));   // what the window held before
        const auto expected = frameOverBlack (c.frame, c.screen, c.clip, canvas.createCopy());

        auto actual = canvas.createCopy();
        juce::Image rgb;
        {
            juce::Graphics g (actual);
            // Like the bare window, everything inside the clip but outside the screen turns black
            // before the frame is drawn.
            g.reduceClipRegion (c.clip);
            {
                juce::Graphics::ScopedSaveState save (g);
                g.excludeClipRegion (c.screen);
                g.fillAll (juce::Colours::black);
            }
            // rgb starts empty and is passed by reference as the intermediate RGB image.
            PuLeNOverlay::drawFrameOnBlack (g, c.frame, c.screen, rgb);
        }
        EXPECT_TRUE (sameBytes (actual, expected)) << c.name;
    }
}

TEST_F (ConsolePaint, BareWindowShowsTheFrameAsBlendedOverBlack)
{
    console->shell.bareWindowMode = true;
    const auto image = paintAt (352, 480);
    const auto screen = console->screenRect();
    ASSERT_EQ (screen, juce::Rectangle<int> (0, 0, 320, 480));
    // Only the screen area is compared; the side bar is drawn differently.
    const auto shown = image.getClippedImage (screen).createCopy();
    const auto expected = frameOverBlack (console->currentFrame(), { 0, 0, 320, 480 }, { 0, 0, 320, 480 },
                                          juce::Image (juce::Image::ARGB, 320, 480, true));
    EXPECT_TRUE (sameBytes (shown, expected));
    // The cached opaque frame holds a non-ARGB format, showing that paint went through the RGB
    // copy rather than blending.
    EXPECT_NE (console->paintCaches.opaqueFrame.getFormat(), juce::Image::ARGB);   // the RGB copy was used
}
