/*
 * Unit tests for the title screen. The pure helpers in the titlescreen namespace are checked first
 * against tables of clocks and expected values: logo position, blink timing, rainbow steps and
 * recolouring, hi-score count-up, stage numbering, presentation time scale and icon flights. The
 * TitleConsole fixture then drives a fresh PuLeNOverlay by writing its phase and clocks and
 * rendering. It checks each frame by counting non-white pixels in chosen bands, and checks cached
 * logo images by comparing addresses and pixel-data pointers.
 */
#include "game/engine/PuLeNOverlay.h"
#include "game/graphics/Palette.h"
#include "game/graphics/PixelOperations.h"
#include "game/graphics/TitleScreen.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace vorna;
namespace ts = vorna::titlescreen;

TEST (TitleScreenTest, LogoRisesAndStops)
{
    struct Row { float clock; int y; };
    // The logo starts at 520, below the 480-row frame, passes 260 at one second and stops at 56 by
    // 1.785 s, where it stays.
    const Row rows[] = { { 0.0f, 520 }, { 1.0f, 260 }, { 1.7f, 78 }, { 1.785f, 56 }, { 5.0f, 56 } };
    for (const auto& r : rows)
        EXPECT_EQ (ts::logoTop (r.clock), r.y) << r.clock;
    // Each extra pixel of logo width moves the left edge one pixel left: 138 gives 20 and 100
    // gives 58.
    EXPECT_EQ (ts::logoLeft (138), 20);
    EXPECT_EQ (ts::logoLeft (100), 58);
}

TEST (TitleScreenTest, BlinksOncePerWindowWithThreeOrFiveFlickers)
{
    bool sawShort = false, sawLong = false;
    // Forty 5.5 s windows are sampled every millisecond; the extra 0.0005 puts each sample half a
    // millisecond into its slot, away from interval edges.
    for (int window = 0; window < 40; ++window)
    {
        int greyMs = 0, firstGrey = -1, lastGrey = -1, runs = 0;
        bool wasGrey = false;
        for (int ms = 0; ms < 5500; ++ms)
        {
            const bool grey = ts::blinkShowsGrey ((float) (window * 5.5 + ms / 1000.0 + 0.0005));
            greyMs += grey ? 1 : 0;
            // Only a switch from plain to grey starts a new run, so each flicker counts once
            // however long it lasts.
            if (grey && ! wasGrey)
                ++runs;
            if (grey)
            {
                if (firstGrey < 0)
                    firstGrey = ms;
                lastGrey = ms;
            }
            wasGrey = grey;
        }
        // Intervals 0.10, 0.07, 0.13 (, 0.07, 0.08): grey during the first, third and fifth.
        ASSERT_TRUE (runs == 2 || runs == 3) << window;
        // Three flickers are grey for 100 + 130 = 230 ms over a 300 ms span; five add 80 ms for
        // 310 ms over a 450 ms span.
        EXPECT_NEAR (greyMs, runs == 2 ? 230 : 310, 3) << window;
        EXPECT_NEAR (lastGrey - firstGrey, runs == 2 ? 300 : 450, 3) << window;
        // The first grey flicker must fall between 0.5 s and 3.5 s into its window.
        EXPECT_GE (firstGrey, 499);
        EXPECT_LE (firstGrey, 3500);
        (runs == 2 ? sawShort : sawLong) = true;
    }
    // Forty windows must show both the short and the long pattern at least once.
    EXPECT_TRUE (sawShort);
    EXPECT_TRUE (sawLong);
}

TEST (TitleScreenTest, RainbowStepsByMode)
{
    const int w = 138, h = 55;
    struct Row { int mode; float phaseClock; int front; int cycle; };
    // A front of -1 means no sweeping band; for mode 4 the front is 0 at 1.81 s, 24 one second
    // later, and gone again by 12.81 s.
    const Row rows[] = {
        { 4, 1.0f, -1, 0 },   { 4, 1.81f, 0, 0 },  { 4, 2.81f, 24, 0 },  { 4, 12.75f, 262, 0 }, { 4, 12.81f, -1, 0 },
        { 4, 14.31f, 12, 0 }, { 5, 1.0f, -1, 0 },  { 5, 2.81f, 60, 0 },  { 5, 8.81f, 120, 1 },  { 6, 6.71f, -1, 0 },
        { 6, 5.61f, 228, 0 }, { 6, 37.81f, 60, 7 },
    };
    for (const auto& r : rows)
    {
        const auto s = ts::rainbowStep (0.0f, r.phaseClock, r.mode, w, h);
        EXPECT_EQ (s.front, r.front) << r.mode << " " << r.phaseClock;
        EXPECT_EQ (s.cycle, r.cycle) << r.mode << " " << r.phaseClock;
    }
    // Stripes step 12 times a second; equal steps share a key, a new step or front changes it.
    const auto a = ts::rainbowStep (1.0f, 3.0f, 5, w, h);
    // At 12 steps a second, a game clock of 1.0 s gives stripe step 12.
    EXPECT_EQ (a.f0, 12);
    // 1.08 s is still step 12 (12.96 truncated), so the key holds; 1.09 s reaches step 13 and the
    // key changes.
    EXPECT_EQ (ts::rainbowStep (1.08f, 3.0f, 5, w, h).key, a.key);
    EXPECT_NE (ts::rainbowStep (1.09f, 3.0f, 5, w, h).key, a.key);
    // A small phase-clock change moves the band front, which must also change the key.
    EXPECT_NE (ts::rainbowStep (1.0f, 3.02f, 5, w, h).key, a.key);
    EXPECT_NE (ts::rainbowStep (1.0f, 1.0f, 5, w, h).key, ts::rainbowStep (1.0f, 1.8f + 5.0f, 5, w, h).key);
}

TEST (TitleScreenTest, RecolouringByPixelClass)
{
    // An 8 x 8 logo: column 0 outline, column 1 dark inside, column 2 middle, column 3 bright.
    juce::Image logo (juce::Image::ARGB, 8, 8, true);
    // Classes run parallel to the pixels in row-major order (index y * 8 + x); columns 4 to 7 stay
    // transparent.
    std::vector<uint8_t> classes (64, logoTransparent);
    for (int y = 0; y < 8; ++y)
    {
        classes[(size_t) (y * 8 + 0)] = logoDarkEdge;
        classes[(size_t) (y * 8 + 1)] = logoDarkInside;
        classes[(size_t) (y * 8 + 2)] = logoMiddle;
        classes[(size_t) (y * 8 + 3)] = logoBright;
        for (int x = 0; x < 4; ++x)
            logo.setPixelAt (x, y, juce::Colour (0xFF102030));
    }
    const auto colourAt = [] (const juce::Image& img, int x, int y) { return img.getPixelAt (x, y).getARGB(); };
    // Diagonal stripes 6 pixels wide cycle through 7 colours in reverse. 42000 is a multiple of
    // both 6 and 7, so it keeps the dividend non-negative without shifting the result: x 0, y 7,
    // f0 0 gives 42007 / 6 = 7001, 7001 % 7 = 1, colour 5.
    auto stripe = [] (int x, int y, int f0) { return rainbowColours[(size_t) (6 - (((x + y - f0 + 42000) / 6) % 7))]; };

    ts::RainbowStep step;
    step.f0 = 0;
    step.front = 30;
    auto m4 = ts::recolourLogo (logo, classes, 4, step);
    EXPECT_EQ (colourAt (m4, 0, 0), stripe (0, 0, 0));
    EXPECT_EQ (colourAt (m4, 0, 7), stripe (0, 7, 0));
    // The band colour index is (front - x - y) / 10: (30 - 1 - 3) / 10 = 2.
    EXPECT_EQ (colourAt (m4, 1, 3), rainbowColours[(size_t) ((30 - 1 - 3) / 10)]);   // the sweeping band
    EXPECT_EQ (colourAt (m4, 2, 3), 0xFF102030u);                                    // middle: modes 5 and 6 only
    EXPECT_EQ (colourAt (m4, 3, 3), 0xFF102030u);
    // Pixels classed transparent stay fully clear.
    EXPECT_EQ (colourAt (m4, 5, 3), 0u);

    // The stripes move one pixel every step; long after start they still take valid colours.
    step.f0 = 6;
    EXPECT_EQ (colourAt (ts::recolourLogo (logo, classes, 4, step), 0, 6), stripe (0, 6, 6));
    // Five hours of stripe steps must still map into the seven-colour palette.
    step.f0 = 12 * 3600 * 5;
    const auto late = colourAt (ts::recolourLogo (logo, classes, 4, step), 0, 0);
    EXPECT_NE (std::find (rainbowColours.begin(), rainbowColours.end(), late), rainbowColours.end());

    // Mode 4 without a front leaves the inside dark.
    step.f0 = 0;
    step.front = -1;
    EXPECT_EQ (colourAt (ts::recolourLogo (logo, classes, 4, step), 1, 3), 0xFF102030u);

    // Modes 5 and 6: a dithered band over the middle pixels only; mode 5 is denser than mode 6.
    step.front = 22;
    const auto m5 = ts::recolourLogo (logo, classes, 5, step);
    // In mode 5 the dark inside column keeps its original colour in every row.
    for (int y = 0; y < 8; ++y)
        EXPECT_EQ (colourAt (m5, 1, y), 0xFF102030u);
    EXPECT_NE (colourAt (m5, 2, 0), 0xFF102030u);

    // A uniform 16 x 16 image of middle pixels lets the two dither densities be compared by
    // counting changed pixels.
    juce::Image middle (juce::Image::ARGB, 16, 16, true);
    middle.clear (middle.getBounds(), juce::Colour (0xFF808080));
    const std::vector<uint8_t> allMiddle (256, logoMiddle);
    step.front = 30;
    int coloured5 = 0, coloured6 = 0;
    const auto d5 = ts::recolourLogo (middle, allMiddle, 5, step);
    const auto d6 = ts::recolourLogo (middle, allMiddle, 6, step);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            coloured5 += colourAt (d5, x, y) != 0xFF808080u ? 1 : 0;
            coloured6 += colourAt (d6, x, y) != 0xFF808080u ? 1 : 0;
        }
    EXPECT_GT (coloured5, coloured6);
    // The lower bound makes sure mode 6 is sparser, not empty.
    EXPECT_GT (coloured6, 20);
}

TEST (TitleScreenTest, HiScoreCountUpStageInWorldAndPresentationScale)
{
    struct Count { float clock; int phase; int shown; };
    // A negative clock or phase 3 shows the full score; otherwise it counts up from 0 at clock 0,
    // shows 984 at 1.05 s and holds 1000 from 1.4 s.
    const Count counts[] = { { -1.0f, 0, 1000 }, { 0.7f, 3, 1000 }, { 0.0f, 0, 0 }, { 1.05f, 0, 984 }, { 1.4f, 0, 1000 },
                             { 2.0f, 0, 1000 } };
    for (const auto& c : counts)
        EXPECT_EQ (ts::hiScoreShown (1000, c.clock, c.phase), c.shown) << c.clock;

    // Stages wrap every 256 and 0 maps to 1: 257 gives 1, 300 gives 44, 512 gives 256.
    const std::pair<int, int> stages[] = { { 0, 1 }, { 1, 1 }, { 2, 2 }, { 256, 256 }, { 257, 1 }, { 300, 44 }, { 512, 256 } };
    for (const auto& [stage, inWorld] : stages)
        EXPECT_EQ (ts::stageInWorld (stage), inWorld) << stage;

    // Up to 8 kinds keep full speed; 16 halves it, and 80 or more stay at 0.1.
    const std::pair<size_t, float> scales[] = { { 0, 1.0f }, { 8, 1.0f }, { 16, 0.5f }, { 80, 0.1f }, { 200, 0.1f } };
    for (const auto& [kinds, scale] : scales)
        EXPECT_FLOAT_EQ (ts::presentationTimeScale (kinds), scale) << kinds;
}

TEST (TitleScreenTest, IconFlights)
{
    struct Row { bool first; float d; float q; float x, y; int size; };
    // The first icon grows at (160, 236) from 144 to 320 by 0.2 s, then flies to its slot at size
    // 24; at 0.43 s it is a quarter of the way. With q 0.1 it has landed by 0.06 s. Later icons
    // start at 208 and land by 0.3 s.
    const Row rows[] = {
        { true, 0.0f, 1.0f, 160, 236, 144 },   { true, 0.05f, 1.0f, 160, 236, 232 }, { true, 0.2f, 1.0f, 160, 236, 320 },
        { true, 0.3f, 1.0f, 160, 236, 320 },   { true, 0.6f, 1.0f, 40, 60, 24 },    { true, 2.0f, 1.0f, 40, 60, 24 },
        { true, 0.43f, 1.0f, 160 - 120 * 0.25f, 236 - 176 * 0.25f, 246 },
        { true, 0.06f, 0.1f, 40, 60, 24 },    { false, 0.0f, 1.0f, 160, 236, 208 }, { false, 0.3f, 1.0f, 40, 60, 24 },
        { false, 0.13f, 1.0f, 160 - 120 * 0.25f, 236 - 176 * 0.25f, 162 },
    };
    for (const auto& r : rows)
    {
        const auto f = ts::iconFlight (r.first, r.d, r.q, 40.0f, 60.0f, 24);
        EXPECT_NEAR (f.x, r.x, 1e-3) << r.first << " " << r.d;
        EXPECT_NEAR (f.y, r.y, 1e-3) << r.first << " " << r.d;
        EXPECT_EQ (f.size, r.size) << r.first << " " << r.d;
    }
}

namespace
{
struct TitleConsole : ::testing::Test
{
    test::ScopedGameSettingsFolder folder { "title" };
    std::unique_ptr<PuLeNOverlay> c;

    void SetUp() override
    {
        // Each test gets a new overlay; records and story are then cleared so no saved progress
        // leaks in.
        c = std::make_unique<PuLeNOverlay> (true);
        c->records = {};
        c->story = {};
    }

    // Phase and both clocks are set directly, so a frame at any moment renders without playing up
    // to it.
    juce::Image frameAt (int phase, float phaseClock, float gameClock = 0.0f)
    {
        c->play.phase = phase;
        c->play.phaseClock = phaseClock;
        c->play.gameClock = gameClock;
        c->renderFrame();
        return c->currentFrame();
    }

    /** Pixels in the rows that differ from the background. */
    static int inked (const juce::Image& img, int top, int bottom, int left = 0, int right = 320)
    {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                n += img.getPixelAt (x, y).getARGB() != 0xFFFFFFFFu ? 1 : 0;
        return n;
    }
};
} // namespace

TEST_F (TitleConsole, NothingButTheRisingLogoUntilItArrives)
{
    ASSERT_TRUE (c->sprites.logoClean.isValid());
    // At clock 0 the logo top is 520, fully below the frame, so nothing is drawn.
    EXPECT_EQ (inked (frameAt (0, 0.0f), 0, 480), 0);
    auto rising = frameAt (0, 1.0f);
    // At one second the 55-row logo sits at 260 to 315, inside this band.
    EXPECT_GT (inked (rising, 260, 370), 500);
    EXPECT_EQ (inked (rising, 0, 260), 0);
    EXPECT_EQ (inked (rising, 440, 480), 0);      // no hi-score before the logo arrives

    const auto arrived = frameAt (0, 3.0f);       // trunc (6) even: the start line shows
    EXPECT_GT (inked (arrived, 56, 166), 500);
    EXPECT_GT (inked (arrived, 272, 286), 40);
    // The hi-score fills the bottom-right band once the logo has arrived.
    EXPECT_GT (inked (arrived, 448, 478, 160, 320), 40);
    EXPECT_EQ (inked (arrived, 444, 466, 190, 216), 0);   // no crown
    EXPECT_EQ (inked (frameAt (0, 3.6f), 272, 286), 0);  // blinks off

    // Earning the crown adds its icon beside the hi-score.
    c->records.crownEarned = true;
    const auto crowned = frameAt (0, 3.0f);
    EXPECT_GT (inked (crowned, 446, 464, 196, 214), 10);
}

TEST_F (TitleConsole, RainbowLogoWhenTheFirstWorldIsDoneAndItsCache)
{
    EXPECT_FALSE (c->titleLogoIsRainbow());
    // Single stars on stages 0 to 253 are not enough; two stars on stage 254, any star on 255, or
    // the crown turns the logo rainbow.
    for (int i = 0; i < 254; ++i)
        c->records.stageStars[(size_t) i] = 1;
    EXPECT_FALSE (c->titleLogoIsRainbow());
    c->records.stageStars[254] = 2;
    EXPECT_TRUE (c->titleLogoIsRainbow());
    c->records = {};
    c->records.stageStars[255] = 1;
    EXPECT_TRUE (c->titleLogoIsRainbow());
    c->records = {};
    c->records.crownEarned = true;
    EXPECT_TRUE (c->titleLogoIsRainbow());

    c->play.phase = 0;
    c->play.titleVariant = 4;
    c->play.phaseClock = 3.0f;
    c->play.gameClock = 10.0f;
    // The recoloured copy is rebuilt only when its key changes; the same pixel-data pointer shows
    // it was reused.
    const auto* first = &c->titleLogoImage();
    const auto firstKey = c->titleLogo.key;
    const auto pixels = c->titleLogo.recoloured.getPixelData();
    c->titleLogoImage();
    EXPECT_EQ (c->titleLogo.recoloured.getPixelData(), pixels);   // cached, not rebuilt
    EXPECT_EQ (first, &c->titleLogo.recoloured);
    // 0.1 s of game clock moves the stripes 1.2 steps, so the key must change.
    c->play.gameClock += 0.1f;
    c->titleLogoImage();
    EXPECT_NE (c->titleLogo.key, firstKey);
    // Switching variant to mode 5 must rebuild the cached image in that mode.
    c->play.titleVariant = 5;
    const auto key = c->titleLogo.key;
    c->titleLogoImage();
    EXPECT_EQ (c->titleLogo.mode, 5);
    EXPECT_NE (c->titleLogo.recoloured.getPixelData(), nullptr);
    (void) key;

    // A rainbow logo never blinks: every game-clock moment gives the recoloured copy.
    for (float t = 0.0f; t < 11.0f; t += 0.01f)
    {
        c->play.gameClock = t;
        ASSERT_EQ (&c->titleLogoImage(), &c->titleLogo.recoloured) << t;
    }
}

TEST_F (TitleConsole, PlainLogoBlinksToItsGreyTwin)
{
    int grey = 0;
    // 1100 samples over two 5.5 s windows of 230 or 310 ms grey each give about 46 to 62 grey
    // samples.
    for (float t = 0.0f; t < 11.0f; t += 0.01f)
    {
        c->play.gameClock = t;
        const auto* img = &c->titleLogoImage();
        ASSERT_TRUE (img == &c->sprites.logoClean || img == &c->sprites.logoGreyImage);
        grey += img == &c->sprites.logoGreyImage ? 1 : 0;
    }
    EXPECT_GT (grey, 30);
    EXPECT_LT (grey, 70);
}

TEST_F (TitleConsole, StageIntroCardAndStageTitleCard)
{
    // Phase 1 draws only its intro card, around rows 228 to 270.
    EXPECT_GT (inked (frameAt (1, 0.5f), 228, 270), 80);
    EXPECT_EQ (inked (frameAt (1, 0.5f), 0, 226), 0);

    c->play.stage = 300;
    c->play.orderKinds = { 0, 1, 2 };
    c->play.presentation = buildPresentationCues (c->play.orderKinds, false, -1);
    auto card = frameAt (2, 1.0f);
    EXPECT_GT (inked (card, 228, 242), 40);
    // The TIME ATTACK line appears above the stage title only when timeAttack is set.
    EXPECT_EQ (inked (card, 198, 214), 0);           // no TIME ATTACK line
    c->play.timeAttack = true;
    EXPECT_GT (inked (frameAt (2, 1.0f), 200, 214), 40);
    c->play.timeAttack = false;

    // With the title skipped the presentation shows at once and no card is drawn.
    c->play.introShown = true;
    c->play.presentation = buildPresentationCues (c->play.orderKinds, true, -1);
    card = frameAt (2, 0.0f);
    EXPECT_EQ (inked (card, 226, 244), 0);
}

TEST_F (TitleConsole, PresentationSettlesIconsInTheirSlotsGreyAboveTheFirstWorld)
{
    c->play.orderKinds = { 3, 3, 5 };
    c->play.introShown = true;
    c->play.presentation = buildPresentationCues (c->play.orderKinds, true, -1);
    const float end = c->play.presentation.end;
    const int s = c->orderSlotIconSize();

    // Draws the sprite alone on white at the slot's top-left with the same low-quality scaling,
    // then requires all s x s pixels of the real frame to match.
    auto expectSlot = [&] (int slot, const juce::Image& sprite)
    {
        juce::Image expected (juce::Image::ARGB, 320, 480, true);
        {
            juce::Graphics g (expected);
            g.fillAll (juce::Colours::white);
            g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
            g.drawImage (sprite, (int) (c->orderSlotX (slot) - s / 2), (int) (c->orderSlotY (slot) - s / 2), s, s, 0, 0,
                         sprite.getWidth(), sprite.getHeight());
        }
        const auto& frame = c->currentFrame();
        const int x0 = (int) c->orderSlotX (slot) - s / 2, y0 = (int) c->orderSlotY (slot) - s / 2;
        int same = 0;
        for (int y = y0; y < y0 + s; ++y)
            for (int x = x0; x < x0 + s; ++x)
                same += frame.getPixelAt (x, y) == expected.getPixelAt (x, y) ? 1 : 0;
        EXPECT_EQ (same, s * s) << slot;
    };

    // Stage 12 is in the first world and shows coloured walk frames; stage 300 is past it and
    // shows the grey twins.
    c->play.stage = 12;
    frameAt (2, end - 0.01f);
    expectSlot (0, c->sprites.walkFrames[3][0][0]);
    expectSlot (2, c->sprites.walkFrames[5][0][0]);
    c->play.stage = 300;
    frameAt (2, end - 0.01f);
    expectSlot (1, c->sprites.greyWalkFrames[3][0]);

    // Mid-flight: the first icon is large at the centre, nothing settled yet.
    const auto& cue = c->play.presentation.cues[0];
    // About 0.2 s after its cue, the first icon is full size at the centre, so a large area is
    // inked.
    const auto flying = frameAt (2, cue.showFrom + 0.2f * 1.0f);
    EXPECT_GT (inked (flying, 100, 372, 0, 320), 3000);
}
