/*
 * Tests the stage-256 board scene that PuLeNOverlay plays. The pure helpers in boardscene turn
 * scene time into colour cues, hops, colour progress, fade and wave levels, letterbox height,
 * medal positions and counter tones. The console side is tested by calling startBoardScene with 0
 * for the live run or 1 for a replay, advancing it with updateBoardScene, sending presses through
 * boardScenePointerDown, and drawing frames. The tests follow the scene from its grey board
 * through the colour wave, medals and particle burst, the typed pages, and the return to play or
 * the album.
 */
#include "game/engine/PuLeNOverlay.h"
#include "game/story/BoardScene.h"
#include "game/graphics/PiecePainter.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace vorna;

namespace boardscenetest
{
// Builds a console with its timer stopped, so that only the test's explicit ticks move time on.
// Records and story progress are emptied, and the language is set to 1.
std::unique_ptr<PuLeNOverlay> makeBoardSceneConsole()
{
    auto c = std::make_unique<PuLeNOverlay> (true);
    c->stopTimer();
    c->records = {};
    c->story = {};
    c->language = 1;
    return c;
}

// Ticks in dt steps until the clock reaches the target or the scene stops. The last step is cut
// short so the clock lands on the target, and the 1e-5 margin stops float error from adding a
// stray extra tick.
void runScene (PuLeNOverlay& c, float until, float dt = 0.016f)
{
    while (c.boardScene.active && c.boardScene.clock < until - 1e-5f)
        c.updateBoardScene (std::min (dt, until - c.boardScene.clock));
}
} // namespace boardscenetest

using namespace boardscenetest;

TEST (StoryBoardScene, ColourCuesSpreadOutwardsNearestFirst)
{
    float last = 0.0f;
    // With no pieces there are no cues, but the last cue time is still set to 5.85 s, where the
    // wave begins.
    EXPECT_TRUE (boardscene::colourCues ({}, last).empty());
    EXPECT_FLOAT_EQ (last, 5.85f);

    // Board centre (160, 292) measured 12 px above the feet; equal distances go by id, 0.07 s apart.
    const auto cues = boardscene::colourCues ({ { 9, 270.0f, 292.0f }, { 4, 50.0f, 292.0f }, { 7, 160.0f, 292.0f },
                                                { 2, 160.0f, 402.0f } },
                                              last);
    ASSERT_EQ (cues.size(), 4u);
    EXPECT_EQ (cues[0].pieceId, 7);
    EXPECT_FLOAT_EQ (cues[0].cueTime, 5.85f);
    EXPECT_EQ (cues[1].pieceId, 2);
    EXPECT_NEAR (cues[1].cueTime, 6.85f, 1e-4);
    EXPECT_EQ (cues[2].pieceId, 4);
    EXPECT_NEAR (cues[2].cueTime, 6.85f + 0.07f, 1e-4);
    EXPECT_EQ (cues[3].pieceId, 9);
    EXPECT_NEAR (cues[3].cueTime, 6.85f + 0.14f, 1e-4);
    // The out-parameter ends on the final cue time.
    EXPECT_FLOAT_EQ (last, cues[3].cueTime);

    // A hop is 0 at the cue plus 0.3 s (6.15), 6 at the cue plus 0.45 s (6.30), and back to 0 by
    // 6.46. A piece with no cue never hops.
    EXPECT_EQ (boardscene::pieceHop (cues, 7, 6.15f), 0);
    EXPECT_EQ (boardscene::pieceHop (cues, 7, 6.30f), 6);
    EXPECT_EQ (boardscene::pieceHop (cues, 7, 6.46f), 0);
    EXPECT_EQ (boardscene::pieceHop (cues, 99, 6.3f), 0);
    // Colour progress rises linearly from 0 at the cue to 1 over 0.3 s, so 6.0 gives 0.15 / 0.3 =
    // 0.5, and it clamps at both ends.
    const std::pair<float, float> progress[] = { { 5.8f, 0.0f }, { 5.85f, 0.0f }, { 6.0f, 0.5f }, { 6.15f, 1.0f }, { 9.0f, 1.0f } };
    for (const auto& [t, p] : progress)
        EXPECT_NEAR (boardscene::colourProgress (cues, 7, t), p, 1e-4) << t;
    EXPECT_EQ (boardscene::colourProgress (cues, 99, 9.0f), 0.0f);
    // A cue with a negative time never starts colouring, even long afterwards.
    EXPECT_EQ (boardscene::colourProgress ({ { 5, -1.0f } }, 5, 9.0f), 0.0f);
    for (float t = 6.0f; t < 6.5f; t += 0.01f)
        EXPECT_EQ (boardscene::pieceHop (cues, 7, t) % 2, 0);
}

TEST (StoryBoardScene, LevelsFadesAndLetterbox)
{
    struct Row { float v; int level; };
    // fadeLevel maps 0..1 onto levels 15..0 and clamps inputs outside that range. For example,
    // 0.07 gives 14, 0.5 gives 7 and 0.99 gives 0.
    for (const auto& r : { Row { -0.5f, 15 }, Row { 0.0f, 15 }, Row { 0.07f, 14 }, Row { 0.5f, 7 }, Row { 0.99f, 0 }, Row { 2.0f, 0 } })
        EXPECT_EQ (boardscene::fadeLevel (r.v), r.level) << r.v;
    // The wave channels start silent and end at full level 15. At half way, noise is already full
    // while pulse 2 has not yet risen.
    const auto start = boardscene::waveLevels (0.0f), end = boardscene::waveLevels (1.0f);
    EXPECT_EQ (start.noise + start.pulse1 + start.pulse2, 0);
    EXPECT_EQ (end.noise, 15);
    EXPECT_EQ (end.pulse1, 15);
    EXPECT_EQ (end.pulse2, 15);
    EXPECT_EQ (boardscene::waveLevels (0.5f).pulse2, 0);
    EXPECT_EQ (boardscene::waveLevels (0.5f).noise, 15);

    // The letterbox is fully closed from 0.5 s to 5.84 s, and open both before it slides in and
    // after 6.3 s.
    EXPECT_EQ (boardscene::letterbox (0.05f), 0.0f);
    EXPECT_FLOAT_EQ (boardscene::letterbox (0.5f), 1.0f);
    EXPECT_FLOAT_EQ (boardscene::letterbox (5.84f), 1.0f);
    EXPECT_EQ (boardscene::letterbox (6.3f), 0.0f);

    // The still darkens in steps from 0 to 3 and is back to 0 by 5.7 s.
    EXPECT_EQ (boardscene::stillLevel (0.29f), 0);
    EXPECT_EQ (boardscene::stillLevel (0.35f), 1);
    EXPECT_EQ (boardscene::stillLevel (0.45f), 2);
    EXPECT_EQ (boardscene::stillLevel (3.0f), 3);
    EXPECT_EQ (boardscene::stillLevel (5.7f), 0);

    // Without finishing, the level falls from 4 at -1.6 s to 0 by -1.2 s. When finishing at 3.0,
    // it rises from 1 at that moment to 4 by 0.35 s later.
    EXPECT_EQ (boardscene::fadeLevelAt (-1.6f, false, -1.0f), 4);
    EXPECT_EQ (boardscene::fadeLevelAt (-1.25f, false, -1.0f), 1);
    EXPECT_EQ (boardscene::fadeLevelAt (-1.2f, false, -1.0f), 0);
    EXPECT_EQ (boardscene::fadeLevelAt (3.0f, true, 3.0f), 1);
    EXPECT_EQ (boardscene::fadeLevelAt (3.35f, true, 3.0f), 4);

    EXPECT_EQ (boardscene::medalCentre (0, 5.0f), juce::Point<int> (92, 256));
    EXPECT_EQ (boardscene::medalCentre (2, 5.7f), juce::Point<int> (160, 280));
    EXPECT_NEAR (boardscene::counterTone (1), 880.0, 1e-6);
    // Counter 1 sounds at 880 Hz, and counter 256 sounds a quarter octave higher.
    EXPECT_NEAR (boardscene::counterTone (256), 880.0 * std::pow (2.0, 0.25), 1e-6);
}

// With no scenes to show, the text phase is skipped and the scene hands back to play phase 4.
TEST (StoryBoardScene, WithoutPiecesOrPagesPlayBeginsAfterTheWave)
{
    test::ScopedGameSettingsFolder settings ("boardscene");
    auto c = makeBoardSceneConsole();
    c->silent = false;
    c->scenes.clear();
    c->play.phase = 3;
    c->startBoardScene (0);
    ASSERT_TRUE (c->boardSceneRunning());
    EXPECT_FALSE (c->boardSceneReplayRunning());
    EXPECT_FLOAT_EQ (c->boardScene.lastCueTime, 5.85f);
    EXPECT_TRUE (c->medalSpinFrames[0].isValid());

    // One long tick from the start to past the burst: each moment once.
    c->updateBoardScene (5.69f);
    // A single 5.69 s tick brings the medal ramp to its full 765 while the burst has not yet
    // fired.
    EXPECT_EQ (c->boardScene.medalRamp, 765);
    EXPECT_TRUE (c->boardScene.particles.empty());
    runScene (*c, 5.75f);
    // The burst fires once, as 28 + 20 + 12 particles.
    EXPECT_EQ (c->boardScene.particles.size(), 28u + 20u + 12u);
    runScene (*c, 6.2f);
    EXPECT_TRUE (c->story.hasSeen ("color256"));   // at the last cue + 0.3 s
    runScene (*c, 6.76f);
    EXPECT_NEAR (c->boardScene.textStart, 6.75f, 0.02f);
    runScene (*c, 7.2f);
    EXPECT_EQ (c->boardScene.textState, 4);        // no scene: the text phase ends at once
    runScene (*c, 7.7f);
    // By 7.7 s the scene is over: play moves from phase 3 to 4 and the sprites are fully saturated
    // again.
    EXPECT_FALSE (c->boardSceneRunning());
    EXPECT_EQ (c->play.phase, 4);
    EXPECT_FLOAT_EQ (c->board.spriteSaturation, 1.0f);
}

TEST (StoryBoardScene, PagesTypeAndAdvanceByPresses)
{
    auto c = makeBoardSceneConsole();
    PuLeNOverlay::Scene scene;
    scene.id = "color256";
    scene.pages.add ("First page\nsecond line");
    scene.pages.add (juce::String::fromUTF8 ("\xe3\x80\x8cQuoted\nmore"));
    c->scenes = { scene };
    c->startBoardScene (0);
    // The first page has two lines.
    EXPECT_EQ (c->boardScene.pageLines, 2);
    runScene (*c, 7.3f);
    ASSERT_EQ (c->boardScene.textState, 2);
    // 21 characters, from 10 in "First page" plus 11 in "second line", since the line break is not
    // counted.
    EXPECT_EQ (c->boardScene.pageChars, 21);
    // A press while a page is still typing reveals the whole page at once.
    c->boardScenePointerDown (160.0f, 300.0f);   // completes the page
    EXPECT_FLOAT_EQ (c->boardScene.revealed, 21.0f);
    c->boardScenePointerDown (160.0f, 300.0f);   // within 0.3 s of the page: nothing
    EXPECT_EQ (c->boardScene.page, 0);
    runScene (*c, c->boardScene.clock + 0.31f);
    c->boardScenePointerDown (160.0f, 300.0f);
    // After 0.31 s a press moves on to the next page.
    EXPECT_EQ (c->boardScene.page, 1);
    runScene (*c, c->boardScene.clock + 0.5f);
    c->boardScenePointerDown (160.0f, 300.0f);
    // A press on the last page starts the closing state, and the scene ends within 0.6 s.
    EXPECT_EQ (c->boardScene.textState, 3);
    runScene (*c, c->boardScene.clock + 0.6f);
    EXPECT_FALSE (c->boardSceneRunning());
}

TEST (StoryBoardScene, ReplaySkipsFromItsButtonBackToTheAlbum)
{
    auto c = makeBoardSceneConsole();
    test::ManualClock clock (5000.0);
    c->startBoardScene (1);
    EXPECT_TRUE (c->boardSceneReplayRunning());
    // A replay starts at -1.6 s, inside its fade-in.
    EXPECT_FLOAT_EQ (c->boardScene.clock, -1.6f);
    runScene (*c, -1.3f);
    // The skip button at (300, 20) is ignored this early, at -1.3 s.
    c->boardScenePointerDown (300.0f, 20.0f);   // still fading in
    EXPECT_FALSE (c->boardScene.finishing);
    runScene (*c, -1.1f);
    c->boardScenePointerDown (300.0f, 20.0f);
    // A skip before 0 s of scene time still fades out and ends the scene.
    EXPECT_TRUE (c->boardScene.finishing);
    // The finish is stamped with the clock at the time of the press, about -1.1 s.
    EXPECT_NEAR (c->boardScene.finishAt, -1.1f, 0.02f);
    EXPECT_EQ (boardscene::fadeLevelAt (c->boardScene.finishAt + 0.35f, true, c->boardScene.finishAt), 4);
    runScene (*c, c->boardScene.finishAt + 0.5f);
    EXPECT_FALSE (c->boardSceneRunning());
    // A skipped replay returns to the album at phase 0 and does not mark the scene as seen.
    EXPECT_TRUE (c->screens.memoriesOpen);
    EXPECT_EQ (c->play.phase, 0);
    EXPECT_FALSE (c->story.hasSeen ("color256"));
}

TEST (StoryBoardScene, PainterDarkensTheStillAndDrawsTheMedals)
{
    auto c = makeBoardSceneConsole();
    c->play.phase = 3;
    c->startBoardScene (0);
    runScene (*c, 3.0f);
    juce::Image frame (juce::Image::ARGB, 320, 480, true);
    {
        juce::Graphics g (frame);
        g.fillAll (juce::Colours::white);
        c->drawBoardScene (g);
    }
    // At 3 s the still is at dark level 3 and the letterbox is fully in, so both bars paint black
    // over the white fill.
    EXPECT_EQ (c->boardSceneDarkLevel, 3);
    EXPECT_EQ (frame.getPixelAt (160, 10).getARGB(), 0xFF000000u);    // the letterbox's top bar
    EXPECT_EQ (frame.getPixelAt (160, 470).getARGB(), 0xFF000000u);   // ... and its bottom bar
    c->resetBoardSceneState();
    juce::Image idle (juce::Image::ARGB, 320, 480, true);
    {
        juce::Graphics g (idle);
        c->drawBoardScene (g);
    }
    // Once the scene state is reset, drawing leaves the image transparent.
    EXPECT_EQ (idle.getPixelAt (160, 10).getAlpha(), 0);
}

TEST (StoryBoardScene, StartsOverTheBoardOfStage256WithEveryPieceCued)
{
    auto c = makeBoardSceneConsole();
    // Three stars on each of the first 255 stages, before entering stage 256 through phases 2 and
    // 3 as normal play does.
    for (int i = 0; i < 255; ++i)
        c->records.stageStars[(size_t) i] = 3;
    c->play.stage = 256;
    c->play.introShown = true;
    c->enterPhase (2);
    // Phase 2 of stage 256 flags the scene as pending and greys the sprites.
    EXPECT_TRUE (c->play.boardScenePending);
    EXPECT_TRUE (c->board.greySprites);
    c->enterPhase (3);
    // Runs about one second of normal play updates before the scene starts.
    while (c->play.phase == 3 && c->play.phaseClock < 1.0f)
        c->update (0.016f);
    c->startBoardScene (0);
    EXPECT_FALSE (c->play.boardScenePending);
    int onBoard = 0;
    // Every piece on the board is drawn whole and already in place, and each one gets exactly one
    // cue.
    for (const auto& p : c->board.pieces)
        if (p.visible && ! p.gone)
        {
            ++onBoard;
            EXPECT_GE (p.popClock, 0.25f);   // drawn whole, not as a pop-out
            EXPECT_LE (p.appearDelay, 0.0f);
        }
    EXPECT_EQ (onBoard, std::min (c->pieceCount(), 28));   // the opening's pieces only
    EXPECT_EQ ((int) c->boardScene.cues.size(), onBoard);
    ASSERT_FALSE (c->boardScene.cues.empty());
    const int first = c->boardScene.cues.front().pieceId;
    EXPECT_EQ (c->boardScenePieceColourProgress (first), 0.0f);
    // 0.15 s after the first cue, colour progress is half way.
    runScene (*c, c->boardScene.cues.front().cueTime + 0.15f);
    EXPECT_NEAR (c->boardScenePieceColourProgress (first), 0.5f, 0.01f);

    // Half way the piece shows its colour in its lower half under a white edge, as the
    // colour-return painter draws it, not its whole colour at once.
    const Piece* piece = nullptr;
    for (const auto& p : c->board.pieces)
        if (p.id == first)
            piece = &p;
    ASSERT_NE (piece, nullptr);
    // The piece's screen box, and the faded and full-colour walk frames for its type, facing and
    // walk-frame parity.
    const auto box = pieceBox (piece->x, piece->y, piece->lift, 0, 0);
    const auto& faded = c->paintScratch.fadedWalkFrames[piece->type][piece->facing][piece->walkFrame & 1];
    const auto& colour = c->sprites.walkFrames[piece->type][piece->facing][piece->walkFrame & 1];
    // Three pictures of the same piece: what drawPiece paints, what the colour-return painter
    // paints directly, and the full-colour sprite.
    juce::Image drawn (juce::Image::ARGB, 320, 480, true), expected (juce::Image::ARGB, 320, 480, true),
        whole (juce::Image::ARGB, 320, 480, true);
    {
        juce::Graphics g (drawn);
        c->drawPiece (g, *piece);
        juce::Graphics e (expected);
        drawColourReturn (e, faded, colour, box, c->boardScenePieceColourProgress (first));
        juce::Graphics w (whole);
        drawPiecePicture (w, colour, box);
    }
    int differsFromExpected = 0, differsFromWhole = 0;
    // Compares pixel by pixel inside the piece's box. The drawn piece must match the colour-return
    // picture exactly and must differ somewhere from the full-colour one.
    for (int y = box.getY(); y < box.getBottom(); ++y)
        for (int x = box.getX(); x < box.getRight(); ++x)
        {
            differsFromExpected += drawn.getPixelAt (x, y) != expected.getPixelAt (x, y) ? 1 : 0;
            differsFromWhole += drawn.getPixelAt (x, y) != whole.getPixelAt (x, y) ? 1 : 0;
        }
    EXPECT_EQ (differsFromExpected, 0);
    EXPECT_GT (differsFromWhole, 0);

    runScene (*c, c->boardScene.cues.front().cueTime + 0.31f);
    // By 0.31 s after the cue the colour is complete.
    EXPECT_EQ (c->boardScenePieceColourProgress (first), 1.0f);
}

TEST (StoryBoardScene, AlbumReplayBuildsStage256AndEndsBackInTheAlbum)
{
    auto c = makeBoardSceneConsole();
    test::ManualClock clock (9000.0);
    c->screens.memoriesOpen = true;
    c->story.addSeen ("color256");
    for (int i = 0; i < 255; ++i)
        c->records.stageStars[(size_t) i] = 3;
    // A replay from the album rebuilds stage 256 at phase 3 with a grey board and closes the
    // album.
    c->replayBoardScene();
    EXPECT_FALSE (c->screens.memoriesOpen);
    EXPECT_EQ (c->play.stage, 256);
    EXPECT_EQ (c->play.phase, 3);
    EXPECT_FALSE (c->play.boardScenePending);   // the replay's own setup marks nothing
    EXPECT_TRUE (c->board.greySprites);         // ... but the board starts faded
    EXPECT_TRUE (c->boardSceneReplayRunning());
    // 30 s of 0.05 s ticks with no presses: the scene keeps waiting on its pages.
    runScene (*c, 30.0f, 0.05f);
    // No presses: the pages wait; a skip ends it.
    EXPECT_TRUE (c->boardSceneRunning());
    c->boardScenePointerDown (300.0f, 10.0f);
    runScene (*c, c->boardScene.clock + 0.5f);
    EXPECT_FALSE (c->boardSceneRunning());
    EXPECT_TRUE (c->screens.memoriesOpen);
    EXPECT_EQ (c->play.stage, 1);
    // Ending the replay restores stage 1 and sets the title input guard to the manual clock's 9000
    // ms plus 400 ms.
    EXPECT_NEAR (c->titleInputGuardMs, 9400.0, 1e-6);
}

TEST (StoryBoardScene, ColourWaveSongStartsWithOnlyTheTriangleSounding)
{
    auto c = makeBoardSceneConsole();
    {
        // The apu fields are written and read only while apu.lock is held.
        const juce::ScopedLock hold (c->apu.lock);
        std::fill (std::begin (c->apu.layerLevels), std::end (c->apu.layerLevels), 7);
    }
    c->startColourWaveSong();
    const juce::ScopedLock hold (c->apu.lock);
    EXPECT_TRUE (c->apu.songActive);
    // The song starts at 40320 ms into its track.
    EXPECT_DOUBLE_EQ (c->apu.songPosMs, 40320.0);
    // Pulse 1, pulse 2, triangle, noise: nothing but the triangle until the wave raises them.
    const int expected[] = { 0, 0, 15, 0 };
    for (int v = 0; v < 4; ++v)
        EXPECT_EQ (c->apu.layerLevels[v], expected[v]) << v;
}
