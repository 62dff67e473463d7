/*
 * Tests the panel and button drawing helpers: nine-slice panels cut from a picture, where the
 * dialogue box sits, round buttons when pressed and in light colours, the rainbow ring's timing,
 * how the mini position grid is sampled and drawn, and the full-screen blur. Each helper is first
 * drawn into a cleared offscreen ARGB image, then again through the console's own wrappers, which
 * feed it the console's sprites and state. The checks read pixels back: they count exact ARGB
 * values or find the topmost row that holds a colour, so a blended or shifted pixel shows up as a
 * changed count or row. The ConsoleKit fixture builds a fresh console for each test in its own
 * settings folder.
 */
#include "game/engine/PuLeNOverlay.h"
#include "game/graphics/DrawingKit.h"
#include "game/graphics/DrawingKitPanels.h"
#include "game/graphics/Palette.h"
#include "plugin/Folders.h"
#include "support/TestHelpers.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace vorna;

namespace
{
// Exact opaque colours, so the counts match only pixels copied without blending.
constexpr uint32_t corner = 0xFFFF0000, edge = 0xFF00FF00, middle = 0xFF0000FF;

// A 144 x 32 panel picture: its corners red, its edges green, its middle blue.
juce::Image panelPicture()
{
    // True clears the image, so every pixel the code doesn't paint keeps alpha 0.
    juce::Image p (juce::Image::ARGB, 144, 32, true);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 144; ++x)
        {
            // An 8 px border: 8 x 8 corners, edge strips, and a 128 x 16 middle.
            const bool midX = x >= 8 && x < 136, midY = y >= 8 && y < 24;
            p.setPixelAt (x, y, juce::Colour (midX && midY ? middle : (midX || midY ? edge : corner)));
        }
    return p;
}

template <class Paint>
juce::Image draw (int w, int h, Paint paint)
{
    // A fresh cleared image on each call, so a test never sees an earlier drawing.
    juce::Image img (juce::Image::ARGB, w, h, true);
    juce::Graphics g (img);
    paint (g);
    return img;
}

int count (const juce::Image& img, uint32_t argb) { return vorna::test::countColour (img, img.getBounds(), argb); }

// The scan goes row by row, so the first match is the smallest y. It returns -1 when the colour is
// absent.
int topmostRow (const juce::Image& img, uint32_t argb)
{
    for (int y = 0; y < img.getHeight(); ++y)
        for (int x = 0; x < img.getWidth(); ++x)
            if (img.getPixelAt (x, y).getARGB() == argb)
                return y;
    return -1;
}

// Any pixel with non-zero alpha counts, whatever its colour.
int topmostOpaqueRow (const juce::Image& img)
{
    for (int y = 0; y < img.getHeight(); ++y)
        for (int x = 0; x < img.getWidth(); ++x)
            if (img.getPixelAt (x, y).getAlpha() > 0)
                return y;
    return -1;
}

uint32_t at (const juce::Image& img, int x, int y) { return img.getPixelAt (x, y).getARGB(); }

class ConsoleKit : public ::testing::Test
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
    vorna::test::ScopedGameSettingsFolder settings { "consolekit" };
    const juce::File& folder = settings.folder;
    std::unique_ptr<PuLeNOverlay> console;
};
} // namespace

// The corners come out 16 px, so for a 100 x 60 panel the middle is (100 - 32) x (60 - 32) = 68 x
// 28. The edges are two 68 x 16 strips plus two 28 x 16 strips. At width 32 the middle column has
// width 0. At height 20 the middle row would be -12 high, so the two edge strips overlap and cover
// 68 x 20 between them.
TEST (GameDrawingKitPanels, NineSlicePanelParts)
{
    const auto picture = panelPicture();
    struct Row { int w, h; uint32_t atCentre; int middlePixels, edgePixels; };
    const Row rows[] = {
        { 100, 60, middle, 68 * 28, 2 * 68 * 16 + 2 * 28 * 16 },
        { 32, 60, edge, 0, 2 * 28 * 16 },    // no middle column: corners and the side edges only
        { 100, 20, edge, 0, 68 * 20 },       // the middle row (height -12) is skipped; the edges overlap
    };
    for (const auto& r : rows)
    {
        const auto img = draw (200, 100, [&] (juce::Graphics& g) { drawNineSlicePanel (g, picture, 10, 10, r.w, r.h, false); });
        EXPECT_EQ (at (img, 10, 10), corner) << r.w << "x" << r.h;
        EXPECT_EQ (at (img, 10 + r.w - 1, 10 + r.h - 1), corner) << r.w << "x" << r.h;
        EXPECT_EQ (count (img, middle), r.middlePixels) << r.w << "x" << r.h;
        EXPECT_EQ (count (img, edge), r.edgePixels) << r.w << "x" << r.h;
        if (r.h >= 32)
        {
            // The centre is checked only when a middle row exists.
            EXPECT_EQ (at (img, 10 + r.w / 2, 10 + r.h / 2), r.atCentre) << r.w << "x" << r.h;
        }
        // One pixel past the right edge stays transparent: the panel keeps within its width.
        EXPECT_EQ (img.getPixelAt (10 + r.w, 10).getAlpha(), 0);
    }

    // Filled with the current colour: the picture's shape in one colour.
    const auto filled = draw (200, 100, [&] (juce::Graphics& g)
    {
        g.setColour (juce::Colour (0xFF123456));
        // With fill set, every pixel of the picture's shape takes the current colour, which here
        // is all 100 x 60.
        drawNineSlicePanel (g, picture, 0, 0, 100, 60, true);
    });
    EXPECT_EQ (count (filled, 0xFF123456), 100 * 60);

    // An invalid picture draws nothing at all.
    const auto none = draw (50, 50, [] (juce::Graphics& g) { drawNineSlicePanel (g, juce::Image(), 0, 0, 40, 40, false); });
    EXPECT_EQ (topmostOpaqueRow (none), -1);
}

TEST (GameDrawingKitPanels, DialogueBoxTopTable)
{
    // rouletteTarget indexes this list. A target of -1, or 3 (past the end), falls back to the
    // plain roulette position.
    std::vector<MapCell> dots { { 3, 2 }, { 5, 13 }, { 7, 14 } };
    struct Row { DialogueBoxFacts facts; int top; };
    const Row rows[] = {
        { { false, false, -1 }, 128 },
        { { true, false, -1 }, 328 },
        { { true, true, 2 }, 328 },   // the low window wins
        { { false, true, -1 }, 210 },
        { { false, true, 3 }, 210 },  // beyond the dots
        { { false, true, 0 }, 210 },
        { { false, true, 1 }, 210 },  // row 13: 200 is not below the box
        { { false, true, 2 }, 8 },    // row 14: 214 would be covered
    };
    // Default 128 and low window 328, which wins over the roulette. With a roulette result shown
    // the top is 210, unless the target's dot would fall under the box, in which case it moves to
    // 8.
    for (const auto& r : rows)
        EXPECT_EQ (dialogueBoxTop (r.facts, dots), r.top) << r.facts.lowWindow << r.facts.rouletteResultShown << r.facts.rouletteTarget;
}

TEST (GameDrawingKitPanels, RoundButtonsPressLowerAndSwapColours)
{
    // Kind 5 is absent here: it is drawn by the console's drawRoundButton, tested below.
    for (int kind : { 1, 2, 3, 4, 6, 9 })
    {
        SCOPED_TRACE (kind);
        auto button = [kind] (bool pressed, bool light)
        {
            return draw (80, 80, [&] (juce::Graphics& g) { drawRoundButtonShape (g, { kind, 40, 40 }, pressed, light, 12, 0.0f); });
        };
        const auto up = button (false, false), down = button (true, false), light = button (false, true);
        // Pressing lowers both the dark body and the light icon by exactly 2 px. The light variant
        // swaps the two colours, so their counts trade places.
        EXPECT_EQ (topmostRow (down, 0xFF111111) - topmostRow (up, 0xFF111111), 2);
        EXPECT_EQ (topmostRow (down, 0xFFF2F2F2) - topmostRow (up, 0xFFF2F2F2), 2);   // the icon too
        EXPECT_EQ (count (light, 0xFFF2F2F2), count (up, 0xFF111111));
        EXPECT_EQ (count (light, 0xFF111111), count (up, 0xFFF2F2F2));
        EXPECT_GT (count (up, 0xFFF2F2F2), 20);
        // Only kind 3 draws the highlight colour, and only on 36 pixels.
        EXPECT_EQ (count (up, 0xFFE8A000), kind == 3 ? 36 : 0);   // the grid's highlighted square
    }
}

TEST (GameDrawingKitPanels, RainbowRingTurnsOneStepEachTwentiethOfASecond)
{
    // Times 0.01 s and 0.06 s are a twentieth of a second apart, so every cell's colour index is
    // one step further on, wrapping modulo 7.
    for (int i = 0; i < 14; ++i)
        for (int j = -8; j < 8; ++j)
            EXPECT_EQ (rainbowRingColourIndex (i, j, 7, 0.06f), (rainbowRingColourIndex (i, j, 7, 0.01f) + 1) % 7);
    const auto ring = draw (80, 80, [] (juce::Graphics& g) { drawRainbowRing (g, 40, 40, 12, 0.0f); });
    int coloured = 0;
    for (auto c : rainbowColours)
        coloured += count (ring, c);
    EXPECT_GT (coloured, 0);
    EXPECT_EQ (ring.getPixelAt (40, 40).getAlpha(), 0);   // a ring, the disc's place left free
}

TEST (GameDrawingKitPanels, MiniPosCellsAndColours)
{
    juce::Image picture (juce::Image::ARGB, 16, 16, true);
    picture.setPixelAt (5, 4, juce::Colour (0xFFFFFFFF));   // cell (0, 0): bright
    picture.setPixelAt (6, 4, juce::Colour (0xFF202020));   // cell (0, 1): dark
    picture.setPixelAt (7, 4, juce::Colour (0x40FFFFFF));   // too faint: empty
    picture.setPixelAt (10, 11, juce::Colour (0x90FFFFFF)); // cell (7, 5): kept, opaque
    // Here the cell index is row times six plus column, with row y - 4 and column x - 5. So pixel
    // (10, 11) is cell (7, 5), and 7 * 6 + 5 = 47.
    const auto grid = sampleMiniPosGrid (picture);
    EXPECT_EQ (grid[0], 0xFFFFFFFFu);
    EXPECT_EQ (grid[1], 0xFF202020u);
    EXPECT_EQ (grid[2], 0u);
    EXPECT_EQ (grid[47] >> 24, 0xFFu);   // stored opaque (its colour as the image keeps it)
    // The blue channel stays above 0xF0 after a partly transparent white is made opaque.
    EXPECT_GT (grid[47] & 0xFFu, 0xF0u);

    struct Row { float time; int phase; uint32_t bright; };
    // Time -1 keeps the given bright colour. Otherwise the rainbow colour follows time and phase:
    // phase 3 starts three colours on, and 0.05 s moves one colour.
    const Row rows[] = { { -1.0f, 0, 0xFFAA0000 }, { 0.0f, 0, rainbowColours[0] }, { 0.0f, 3, rainbowColours[3] },
                         { 0.05f, 0, rainbowColours[1] } };
    for (const auto& r : rows)
    {
        const auto img = draw (40, 40, [&] (juce::Graphics& g) { drawMiniPosGrid (g, grid, 11, 11, 0xFFAA0000, 0xFF0000AA, r.time, r.phase); });
        EXPECT_EQ (at (img, 10, 10), r.bright) << r.time;
        EXPECT_EQ (at (img, 12, 10), 0xFF0000AAu) << r.time;
        EXPECT_EQ (img.getPixelAt (14, 10).getAlpha(), 0) << r.time;
        // Only cell 1 is dark, and it covers 2 x 2 = 4 pixels; the third cell was too faint and
        // stays empty.
        EXPECT_EQ (count (img, 0xFF0000AA), 4) << r.time;
    }
}

TEST (GameDrawingKitPanels, BlurredImageSoftensEdgesOverTheWholeScreen)
{
    // The left half is black and the right half white, so one sharp vertical edge sits at x 160.
    juce::Image frame (juce::Image::ARGB, 320, 480, true);
    {
        juce::Graphics g (frame);
        g.fillAll (juce::Colours::white);
        g.setColour (juce::Colours::black);
        g.fillRect (0, 0, 160, 480);
    }
    const auto blurred = draw (320, 480, [&] (juce::Graphics& g) { drawBlurredImage (g, frame); });
    // Far from the edge the blur keeps the extremes, while at the seam the brightness lands
    // between them.
    EXPECT_LT (blurred.getPixelAt (10, 240).getBrightness(), 0.1f);
    EXPECT_GT (blurred.getPixelAt (310, 240).getBrightness(), 0.9f);
    const float seam = blurred.getPixelAt (160, 240).getBrightness();
    EXPECT_GT (seam, 0.2f);
    EXPECT_LT (seam, 0.8f);
}

TEST_F (ConsoleKit, PanelAndMiniPosUseTheConsoleSprites)
{
    ASSERT_TRUE (console->sprites.tutorialBubble.isValid());
    // The panel uses the tutorialBubble sprite. It is opaque inside x 40 to 240 and transparent at
    // 250, past its width.
    const auto panel = draw (320, 480, [&] (juce::Graphics& g) { console->drawPanel (g, 40, 40, 200, 80, false); });
    EXPECT_GT (panel.getPixelAt (140, 80).getAlpha(), 0);
    EXPECT_EQ (panel.getPixelAt (250, 80).getAlpha(), 0);

    // The grid is sampled from the sprite only on the first drawMiniPos.
    EXPECT_FALSE (console->miniPosGridReady);
    const auto icon = draw (40, 40, [&] (juce::Graphics& g) { console->drawMiniPos (g, 10, 10, 0xFFF2F2F2, 0xFF111111, -1.0f, 0); });
    EXPECT_TRUE (console->miniPosGridReady);
    EXPECT_GT (count (icon, 0xFFF2F2F2) + count (icon, 0xFF111111), 8);
    // With no dialogue facts set, the console reports the default top, 128, as in the table above.
    EXPECT_EQ (console->dialogueBoxY(), 128);
}

TEST_F (ConsoleKit, VibrationRowShowsTheHapticsSwitch)
{
    auto row = [this] (bool on, bool pressed)
    {
        // The switch state is set before each drawing, so each image shows one state.
        console->shell.hapticsOn = on;
        return draw (320, 480, [&] (juce::Graphics& g) { console->drawVibrationRow (g, pressed); });
    };
    const auto on = row (true, false), off = row (false, false), pressed = row (true, true);
    EXPECT_GT (count (on, 0xFFF2F2F2), 100);      // the disc, the label and "ON"
    EXPECT_EQ (count (on, 0xFF3C3C3C), 0);
    EXPECT_GT (count (off, 0xFF3C3C3C), 100);     // the dim disc
    EXPECT_GT (count (off, 0xFF8C8C8C), 50);      // grey icon and words
    // Pressing lowers the whole row by 2 px, as with the round buttons.
    EXPECT_EQ (topmostOpaqueRow (pressed) - topmostOpaqueRow (on), 2);
    EXPECT_GE (topmostOpaqueRow (on), 380);
}

TEST_F (ConsoleKit, RoundButtonFiveCarriesThreeMiniPosAndTheRing)
{
    // A fixed clock of 0 fixes the ring's colours.
    console->play.gameClock = 0.0f;
    const auto img = draw (100, 100, [&] (juce::Graphics& g) { console->drawRoundButton (g, { 5, 50, 50 }, false, false, 20); });
    int ring = 0;
    for (auto c : rainbowColours)
        ring += count (img, c);
    EXPECT_GT (ring, 40);
    // Drawing kind 5 also samples the mini position grid, since the button carries them.
    EXPECT_TRUE (console->miniPosGridReady);
}

TEST_F (ConsoleKit, BlurredFrameIsDrawnFromTheCurrentFrame)
{
    auto& frame = console->currentFrame();
    {
        juce::Graphics g (frame);
        g.fillAll (juce::Colours::white);
        g.setColour (juce::Colours::black);
        g.fillRect (0, 0, 160, 480);
        // The blur reads from the same frame that was just painted, so the grey seam shows it took
        // the current contents.
        console->drawBlurredFrame (g);
    }
    const float seam = frame.getPixelAt (160, 240).getBrightness();
    EXPECT_GT (seam, 0.2f);
    EXPECT_LT (seam, 0.8f);
}
