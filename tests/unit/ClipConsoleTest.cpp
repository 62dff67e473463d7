/*
 * Plays the overlay's tip clips headlessly and checks their playback, painting, end screen and
 * replay through pixels read back from painted images. ClipConsole wraps one overlay: its
 * constructor stops the overlay's timer, finds the tip-demo scene by demo name, resets scene
 * playback and calls setUpTipClip; each frame() then moves the game clock and state clock on
 * before calling updateTipClipScene. paint() draws the clip into a 320 x 480 ARGB image and puts
 * back any particles it hid, so painting does not change later frames. The pixel helpers compare
 * two runs, read single colours or count non-white ink; clipBoardAt sets the clip clock and state
 * directly to paint any moment without playing up to it.
 */
#include "game/engine/PuLeNOverlay.h"
#include "game/graphics/ClipLayout.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace vorna;

namespace
{
// One frame at 60 Hz; the loop guards of 60 * 120 frames therefore stop after two minutes of clip
// time.
constexpr float clipFrameTime = 1.0f / 60.0f;

// Returns the index of the first scene that is a tip demo with this demo name, or -1 when none
// matches, which callers check before indexing.
int clipSceneWithDemo (const PuLeNOverlay& c, const juce::String& demo)
{
    for (int i = 0; i < (int) c.scenes.size(); ++i)
        if (c.scenes[(size_t) i].isTipDemo() && c.scenes[(size_t) i].demo == demo)
            return i;
    return -1;
}

/** A headless console playing one clip the way the scene player hands it its frames. */
struct ClipConsole
{
    PuLeNOverlay c { true };

    explicit ClipConsole (const char* demo, const juce::String& bg = {})
    {
        // With the timer stopped, only the test's frame() calls move playback on.
        c.stopTimer();
        const int index = clipSceneWithDemo (c, demo);
        EXPECT_GE (index, 0) << demo;
        // max (0, index) keeps the lookup in range when the demo is missing (the EXPECT above has
        // already failed). The scene is a copy, so a background override does not alter the
        // overlay's scene list.
        auto scene = c.scenes[(size_t) std::max (0, index)];
        if (bg.isNotEmpty())
            scene.bg = bg;
        // A fresh ScenePlayback marked active before setUpTipClip, so each console starts from the
        // same state.
        c.scenePlayback = ScenePlayback();
        c.scenePlayback.active = true;
        c.setUpTipClip (scene);
    }

    TipClipState& clip() { return c.scenePlayback.clip; }
    int state() const { return c.scenePlayback.state; }

    // Both clocks advance before the update, so updateTipClipScene sees the time the frame ends
    // at.
    void frame (float dt = clipFrameTime)
    {
        c.play.gameClock += dt;
        c.scenePlayback.stateClock += dt;
        c.updateTipClipScene (dt);
    }

    // Stops at the first frame whose clip clock reaches clipTime, so the clock may overshoot by up
    // to one frame; it also stops when the clip leaves playing or after two minutes of frames.
    void runUntil (float clipTime)
    {
        for (int guard = 0; clip().clipClock < clipTime && state() == tipclip::playingState && guard < 60 * 120; ++guard)
            frame();
    }

    void runToEnd()
    {
        for (int guard = 0; state() == tipclip::playingState && guard < 60 * 120; ++guard)
        {
            frame();
            // The time clip waits just short of 10.5 s for a press on its pause button, so after
            // 10.1 s one tap at (160, 20) is given; pauseTapped keeps it from repeating.
            if (clip().tipClipId == tipclip::time && clip().clipClock >= 10.1f && ! clip().pauseTapped)
                c.tipClipTap (160, 20);
        }
    }

    juce::Image paint (bool withParticles = true)
    {
        juce::Image image (juce::Image::ARGB, 320, 480, true);
        // Particles are saved before they may be cleared and restored after drawing, so paint
        // (false) hides them only for this image.
        auto effects = clip().clipEffects;
        auto confetti = clip().confetti;
        if (! withParticles)
        {
            clip().clipEffects.clear();
            clip().confetti.clear();
        }
        {
            // The Graphics context lives in its own scope so it is destroyed, and the drawing
            // finished, before the particles are restored and the image returned.
            juce::Graphics g (image);
            c.drawTipClip (g);
        }
        clip().clipEffects = effects;
        clip().confetti = confetti;
        return image;
    }
};

// Packed as 0xAARRGGBB, for example opaque white is 0xFFFFFFFF.
uint32_t clipPixel (const juce::Image& image, int x, int y) { return image.getPixelAt (x, y).getARGB(); }

// Compares raw 32-bit pixels; both images must be 32-bit ARGB of a's size, as paint() makes them.
int clipDifferingPixels (const juce::Image& a, const juce::Image& b)
{
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);
    int n = 0;
    for (int y = 0; y < a.getHeight(); ++y)
    {
        // Rows are read through their own line pointers because BitmapData lines may be padded
        // past the image width.
        const auto* ra = reinterpret_cast<const uint32_t*> (da.getLinePointer (y));
        const auto* rb = reinterpret_cast<const uint32_t*> (db.getLinePointer (y));
        for (int x = 0; x < a.getWidth(); ++x)
            n += ra[x] != rb[x] ? 1 : 0;
    }
    return n;
}
} // namespace

// Two consoles of the same clip step in lockstep and get the same taps; every 90 frames (1.5 s)
// their paintings must match exactly, and each must end on exactly its clip length.
TEST (ClipConsole, EveryClipRunsToItsEndAndFreshRunsPaintAlike)
{
    for (const char* demo : { "stack", "chain", "king", "time" })
    {
        ClipConsole a (demo), b (demo);
        EXPECT_EQ (a.state(), tipclip::playingState) << demo;
        int frameIndex = 0;
        while (a.state() == tipclip::playingState && frameIndex < 60 * 60)
        {
            a.frame();
            b.frame();
            if (a.clip().tipClipId == tipclip::time && a.clip().clipClock >= 10.1f && ! a.clip().pauseTapped)
            {
                a.c.tipClipTap (160, 20);
                b.c.tipClipTap (160, 20);
            }
            if (++frameIndex % 90 == 0)
            {
                ASSERT_EQ (clipDifferingPixels (a.paint(), b.paint()), 0) << demo << " at " << a.clip().clipClock;
            }
        }
        EXPECT_EQ (a.state(), tipclip::finishedState) << demo;
        EXPECT_FLOAT_EQ (a.clip().clipClock, tipClipLength (a.clip().tipClipId)) << demo;
    }
}

TEST (ClipConsole, ReplayPaintsTheSameFramesAsTheFirstRun)
{
    for (const char* demo : { "stack", "chain", "king", "time" })
    {
        ClipConsole run (demo);
        // First run: the title skipped by a tap (a seek to 2.3 s), then fixed frames.
        run.frame();
        run.c.tipClipTap (100, 100);
        ASSERT_FLOAT_EQ (run.clip().clipClock, 2.3f);

        // Each sampled frame pins the game clock to startClock plus i frames, in both runs, so
        // anything drawn from the game clock matches and only the clip's own state can make the
        // images differ.
        const float startClock = run.c.play.gameClock;
        std::vector<juce::Image> first;
        std::vector<float> firstTimes;
        for (int i = 1; i <= 420 && run.state() == tipclip::playingState; ++i)
        {
            run.frame();
            if (i % 35 == 0)
            {
                run.c.play.gameClock = startClock + (float) i * clipFrameTime;
                first.push_back (run.paint (false));
                firstTimes.push_back (run.clip().clipClock);
            }
        }

        run.runToEnd();
        ASSERT_EQ (run.state(), tipclip::finishedState) << demo;
        // Twenty more frames (a third of a second) play on the end screen before its layout is
        // read.
        for (int i = 0; i < 20; ++i)
            run.frame();
        const auto layout = run.c.endLineLayout();
        ASSERT_TRUE (layout.hasButton()) << demo;
        run.c.tipClipTap ((float) layout.buttonX + 2, (float) layout.buttonY + 2);
        ASSERT_EQ (run.clip().replayRequest, 1);
        // Frames of 0.05 s until the replay leaves the finished state; the replay starts at 2.3 s
        // like the first run, so sample k of the second run meets sample k of the first.
        while (run.state() == tipclip::finishedState)
            run.frame (0.05f);
        ASSERT_TRUE (run.clip().clipReplayed);
        ASSERT_FLOAT_EQ (run.clip().clipClock, 2.3f);

        size_t k = 0;
        for (int i = 1; i <= 420 && run.state() == tipclip::playingState && k < first.size(); ++i)
        {
            run.frame();
            if (i % 35 == 0)
            {
                run.c.play.gameClock = startClock + (float) i * clipFrameTime;
                ASSERT_FLOAT_EQ (run.clip().clipClock, firstTimes[k]) << demo;
                EXPECT_EQ (clipDifferingPixels (run.paint (false), first[k]), 0) << demo << " at " << firstTimes[k];
                ++k;
            }
        }
        EXPECT_EQ (k, first.size()) << demo;
    }
}

TEST (ClipConsole, BackgroundsAndFeverBand)
{
    struct Case
    {
        const char* demo;
        const char* bg;
        float at;
        // An empty bg keeps the scene's own background.
        uint32_t corner;   // (300, 470): far from the band, the captions and the board
    };
    const Case cases[] = {
        { "chain", "", 5.0f, 0xFFFFFFFF }, { "chain", "", 7.0f, 0xFF000000 }, { "chain", "black", 3.0f, 0xFF000000 },
        { "king", "", 1.0f, 0xFF000000 },  { "king", "", 9.0f, 0xFFFFFFFF }, { "king", "white", 1.0f, 0xFFFFFFFF },
        { "stack", "", 4.0f, 0xFFFFFFFF },
    };
    for (const auto& k : cases)
    {
        ClipConsole run (k.demo, k.bg);
        run.c.tipClipTap (0, 0);
        run.runUntil (k.at);
        const auto image = run.paint();
        EXPECT_EQ (clipPixel (image, 300, 470), k.corner) << k.demo << " " << k.bg << " " << k.at;
    }

    // The chain clip's band at 7.0 s is (10 - 0.25) x 32 = 312 px wide, 130 high.
    ClipConsole chain ("chain", "white");
    chain.c.tipClipTap (0, 0);
    chain.runUntil (7.0f);
    const auto image = chain.paint();
    // x 300 lies inside the 312 px band and is opaque but not white; x 318 lies past its right
    // edge and y 134 below its 130 px height, both white.
    EXPECT_EQ (image.getPixelAt (300, 100).getAlpha(), 255);
    EXPECT_NE (clipPixel (image, 300, 100), 0xFFFFFFFFu);
    EXPECT_EQ (clipPixel (image, 318, 100), 0xFFFFFFFFu);
    EXPECT_EQ (clipPixel (image, 300, 134), 0xFFFFFFFFu);
}

TEST (ClipConsole, CaptionPanelsAndNoPanelsOnBlack)
{
    for (const char* bg : { "white", "black" })
    {
        ClipConsole run ("stack", bg);
        run.c.tipClipTap (0, 0);
        run.runUntil (3.2f);   // "pair" at the top, 0.5 s old
        const auto& mark = run.clip().marks[(size_t) run.c.markIndexAt (run.clip().clipClock)];
        ASSERT_FALSE (mark.lines.isEmpty());
        const auto r = run.c.captionBubbleRect (mark);
        const auto image = run.paint();
        // Below the last line, inside the bubble.
        const auto p = clipPixel (image, r.getX() + 12, r.getY() + 40 * mark.lines.size() + 4);
        // On the white background the pixel takes the panel colour; on black no panel is drawn, so
        // it stays black.
        EXPECT_EQ (p, juce::String (bg) == "white" ? 0xFF007800u : 0xFF000000u) << bg;
    }
}

TEST (ClipConsole, PointerHandAtItsTrack)
{
    // Stack clip at 5.0 s: the hand rests at (68, 250), pressed (4 px lower).
    ClipConsole run ("stack", "white");
    run.c.tipClipTap (0, 0);
    run.runUntil (5.0f);
    // runUntil can overshoot 5.0 s by a frame, so the clock is only bounded to the hand's rest
    // before 5.9 s.
    ASSERT_GE (run.clip().clipClock, 5.0f);
    ASSERT_LT (run.clip().clipClock, 5.9f);
    const auto image = run.paint();
    EXPECT_EQ (clipPixel (image, 68, 254), pointerHandOutline);       // row 0, fingertip column
    EXPECT_EQ (clipPixel (image, 68, 256), 0xFFFFFFFFu);              // row 1 fill
}

TEST (ClipConsole, TimeClipWaitsOnItsPauseAndShowsThePausePicture)
{
    ClipConsole run ("time", "white");
    // 1500 frames are 25 s, yet the clip clock must stand at 10.499 s: it holds just short of its
    // pause until the pause button is pressed.
    for (int i = 0; i < 60 * 25; ++i)
        run.frame();
    EXPECT_EQ (run.state(), tipclip::playingState);
    EXPECT_FLOAT_EQ (run.clip().clipClock, 10.499f);
    const auto waiting = run.paint();
    // The lesson highlight waits for a press on the pause button; nothing darkens the board.
    EXPECT_EQ (clipPixel (waiting, 300, 470), 0xFFFFFFFFu);

    // A tap at (300, 300) misses the pause button and leaves pauseTapped false; (150, 20) hits it.
    run.c.tipClipTap (300, 300);
    EXPECT_FALSE (run.clip().pauseTapped);
    run.c.tipClipTap (150, 20);
    EXPECT_TRUE (run.clip().pauseTapped);
    run.frame();
    const auto paused = run.paint();
    // Darkened board, the pause button's area left clear.
    EXPECT_EQ (paused.getPixelAt (300, 470).getBrightness() < 0.5f, true);
    // The pixel at (130, 8) lies in the pause button's area and must be the same before and after
    // the board darkens.
    EXPECT_EQ (clipPixel (paused, 130, 8), clipPixel (waiting, 130, 8));
    for (int i = 0; i < 40; ++i)
        run.frame();
    EXPECT_EQ (run.state(), tipclip::finishedState);
    EXPECT_TRUE (run.clip().pauseShown);
}

TEST (ClipConsole, EndLineCursorAndReplayButton)
{
    ClipConsole run ("chain", "white");
    run.runToEnd();
    ASSERT_EQ (run.state(), tipclip::finishedState);
    const auto layout = run.c.endLineLayout();
    ASSERT_TRUE (layout.hasButton());
    EXPECT_GT (layout.secondCursorX, layout.firstCursorX);
    // The cursor blinks at the first word while nothing is chosen: on at 0 s, off at 0.3 s.
    auto cursorDrawn = [&] (int x) {
        const auto image = run.paint();
        int light = 0;
        for (int dy = 0; dy < 16; ++dy)
            for (int dx = 0; dx < 12; ++dx)
                light += clipPixel (image, x + dx, layout.lineTop + 8 + dy) == 0xFFF7F7F7u ? 1 : 0;
        return light;
    };
    // clipEndTimer is set directly to pick a blink phase: 0.1 s falls in the cursor's on phase,
    // 0.3 s in its off phase.
    run.clip().clipEndTimer = 0.1f;
    const int on = cursorDrawn (layout.firstCursorX);
    run.clip().clipEndTimer = 0.3f;
    const int off = cursorDrawn (layout.firstCursorX);
    EXPECT_GT (on, off);

    // A press on the replay word moves the cursor there and replays after a quarter second.
    run.c.tipClipTap ((float) (layout.buttonX + layout.buttonWidth - 1), (float) (layout.buttonY + layout.buttonHeight - 1));
    EXPECT_EQ (run.clip().replayRequest, 1);
    run.clip().clipEndTimer = 0.3f;
    EXPECT_GT (cursorDrawn (layout.secondCursorX), 0);
    int frames = 0;
    for (; run.state() == tipclip::finishedState && frames < 60; ++frames)
        run.frame();
    // At 1/60 s a frame, the 0.25 s replay wait takes 15 frames.
    EXPECT_EQ (frames, 15);   // 0.25 s
    EXPECT_EQ (run.state(), tipclip::playingState);
    EXPECT_FLOAT_EQ (run.clip().clipClock, 2.3f);
}

TEST (ClipConsole, EndLineBackOverTheAlbum)
{
    PuLeNOverlay c (true);
    c.stopTimer();
    const int index = clipSceneWithDemo (c, "king");
    ASSERT_GE (index, 0);
    // replay and memoriesOpen are set before setUpTipClip so the end mark is built for a replay
    // with the album open.
    c.scenePlayback.replay = true;
    c.screens.memoriesOpen = true;
    c.setUpTipClip (c.scenes[(size_t) index]);
    const auto& end = c.scenePlayback.clip.marks.back();
    ASSERT_TRUE (end.endMark);
    EXPECT_TRUE (end.lines[end.lines.size() - 1].contains (c.uiString (5)));
    EXPECT_FALSE (end.lines[end.lines.size() - 1].contains (c.uiString (6)));
}

namespace
{
/** Pixels in the rectangle that are not the white background. */
int clipInkIn (const juce::Image& image, juce::Rectangle<int> r)
{
    // Counts pixels that are not opaque white; only meaningful on a white background.
    int n = 0;
    for (int y = r.getY(); y < r.getBottom(); ++y)
        for (int x = r.getX(); x < r.getRight(); ++x)
            n += image.getPixelAt (x, y).getARGB() != 0xFFFFFFFFu ? 1 : 0;
    return n;
}

/** The clip painted at clip time t (the painter reads only the clip block and the clocks). */
juce::Image clipBoardAt (ClipConsole& run, float t, int state = tipclip::playingState)
{
    run.clip().clipClock = t;
    run.c.scenePlayback.state = state;
    // Effects are cleared for good, unlike paint (false), which hides effects and confetti only
    // while it draws.
    run.clip().clipEffects.clear();
    return run.paint (false);
}

/** Around a piece's ground point: the 32 x 32 picture standing on it. */
juce::Rectangle<int> clipAround (int x, int y) { return { x - 16, y - 30, 32, 30 }; }
} // namespace

TEST (ClipBoards, StackPiecesPopOutAreCarriedAndMerge)
{
    ClipConsole run ("stack", "white");
    // At 2.3 s only the first piece has begun its pop-out; the fifth begins at 2.5 s.
    auto image = clipBoardAt (run, 2.34f);
    EXPECT_GT (clipInkIn (image, clipAround (64, 248)), 0);
    EXPECT_EQ (clipInkIn (image, clipAround (224, 248)), 0);
    EXPECT_EQ (clipInkIn (image, clipAround (192, 344)), 0);
    image = clipBoardAt (run, 2.52f);
    EXPECT_GT (clipInkIn (image, { 176, 328, 32, 32 }), 0);

    // While carried, the left twin is only in the hand.
    image = clipBoardAt (run, 6.2f);
    EXPECT_EQ (clipInkIn (image, clipAround (64, 248)), 0);
    EXPECT_GT (clipInkIn (image, clipAround (224, 248)), 0);
    float hx = 0, hy = 0;
    ASSERT_TRUE (run.c.tipClipPointerAt (6.2f, hx, hy));
    // The carried piece is looked for in a 32 x 40 box whose top is 52 px above the hand point.
    EXPECT_GT (clipInkIn (image, { (int) hx - 16, (int) hy - 8 - 44, 32, 40 }), 0);

    // At 7.7 s both twins vanish and the merged POS springs up at (212, 244).
    image = clipBoardAt (run, 7.75f);
    EXPECT_EQ (clipInkIn (image, clipAround (64, 248)), 0);
    EXPECT_EQ (clipInkIn (image, { 230, 218, 10, 30 }), 0);   // the right twin's place beside the new POS
    EXPECT_GT (clipInkIn (image, { 212 - 16, 244 - 60, 32, 60 }), 0);
}

TEST (ClipBoards, MergedPosHopsWhileTheClipWaitsAtItsEnd)
{
    ClipConsole run ("stack", "white");
    run.clip().clipClock = 10.5f;
    run.c.scenePlayback.state = tipclip::finishedState;
    // Period 200 / 280 + 1.2 s: resting at the start of each period, mid-hop 0.36 s after its pause.
    auto topInk = [&] (float endTimer) {
        run.clip().clipEndTimer = endTimer;
        const auto image = run.paint (false);
        for (int y = 150; y < 250; ++y)
            for (int x = 196; x < 228; ++x)
                if (image.getPixelAt (x, y).getARGB() != 0xFFFFFFFFu)
                    return y;
        return 999;
    };
    const int resting = topInk (0.5f);
    const int hopping = topInk (1.2f + 0.357f);
    // One full period later plus the same 0.5 s, so the POS must rest at exactly the same height
    // again.
    const int nextRest = topInk (1.2f + 200.0f / 280.0f + 0.5f);
    EXPECT_LT (hopping, resting - 20);
    EXPECT_EQ (nextRest, resting);
}

TEST (ClipBoards, KingClipHeldPosFlipsAndMagnetLines)
{
    ClipConsole run ("king", "white");
    // Held POS left of x 160 shows its mirrored picture: the two pictures differ.
    auto heldAt = [&] (float t) {
        const auto image = clipBoardAt (run, t);
        float hx = 0, hy = 0;
        run.c.tipClipPointerAt (t, hx, hy);
        return std::pair { image, juce::Point<float> (hx, hy) };
    };
    const auto [left, leftHand] = heldAt (4.0f);
    ASSERT_LT (64.0f + (leftHand.x - 64.0f), 160.0f);
    EXPECT_GT (clipInkIn (left, { (int) leftHand.x - 16, (int) leftHand.y - 8 - 14 - 24, 32, 32 }), 0);

    // Before 5.0 s the line to POS three (at (160, 344)) shows only within 110 px: at 4.0 s the
    // held POS is about 125 px away, at 4.85 s about 103 px.
    run.c.play.gameClock = 0.01f;
    // A 16 x 48 strip between the held POS and POS three at (160, 344); ink there means the magnet
    // line is drawn.
    const juce::Rectangle<int> between { 148, 270, 16, 48 };
    EXPECT_EQ (clipInkIn (clipBoardAt (run, 4.0f), between), 0);
    EXPECT_GT (clipInkIn (clipBoardAt (run, 4.85f), between), 0);
}
