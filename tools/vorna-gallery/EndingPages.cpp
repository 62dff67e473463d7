// Gallery pages of the world endings and the finale at their key moments.

#include "GalleryConsole.h"
#include "GalleryPages.h"

namespace
{
using namespace vorna;

// Starts from freshConsole's empty records and gives stages 0 to 254 a repeating 1, 2, 3 star
// pattern: i = 0 gives 1, i = 1 gives 1 + 7 % 3 = 2, i = 2 gives 1 + 14 % 3 = 3.
std::unique_ptr<PuLeNOverlay> makeStoryConsole()
{
    auto c = gallery::freshConsole();
    for (int i = 0; i < 255; ++i)
        c->records.stageStars[(size_t) i] = (uint8_t) (1 + (i * 7) % 3);
    return c;
}

/** The ending of world 1 (or 2) stepped through its moments. */
juce::Image endingPage (int kind)
{
    auto c = makeStoryConsole();
    c->results.endingPrevStars = 1;
    c->startEnding (kind, false);
    std::vector<juce::Image> frames;
    // Capture times in seconds of ending time, in rising order so each inner loop only moves
    // forward; twelve frames at four to a row make three rows.
    for (float t : { 0.2f, 1.0f, 1.8f, 2.13f, 2.9f, 3.6f, 4.4f, 5.8f, 7.6f, 11.0f, 11.4f, 12.0f })
    {
        // The 1e-4 slack ends the loop when the clock sits just under t, and the step min(0.02, t
        // − ending.time) shrinks to the remainder near t: at 2.12 heading for 2.13 it is 0.01.
        while (c->ending.time < t - 1e-4f)
        {
            c->play.gameClock += 0.02f;
            c->updateEnding (std::min (0.02f, t - c->ending.time));
        }
        frames.push_back (gallery::renderedFrame (*c));
    }
    return gallery::contactSheet (frames, 4);
}

/** The finale with the shipped scene: colours returning, song start, dance, lines, the creature
    rising, the grand finale and the close button. */
juce::Image finalePage (bool withControls)
{
    auto c = makeStoryConsole();
    c->language = 1;
    c->loadScenes();
    c->startFinale (false, 1);
    std::vector<juce::Image> frames;
    // Also stops as soon as finale.active turns false, so asking for a time past the finale's
    // close leaves the console where it ended.
    const auto runTo = [&c] (float t) {
        while (c->finale.active && c->finale.clock < t - 1e-4f)
        {
            c->play.gameClock += 0.02f;
            c->updateFinale (std::min (0.02f, t - c->finale.clock));
        }
    };
    // The screenshot is scaled to 320 x 480, which fills a 340 x 500 contact-sheet cell inside its
    // 10 px margin.
    const auto shoot = [&] { frames.push_back (withControls ? gallery::renderedFrame (*c) : c->renderFinaleScreenshot().rescaled (320, 480, juce::Graphics::lowResamplingQuality)); };
    for (float t : { 0.8f, 2.5f, 3.6f, 5.2f, 5.32f, 7.5f, 12.4f, 14.6f, 20.5f })
    {
        runTo (t);
        shoot();
    }
    // Through the pages by taps, as a player would.
    for (int i = 0; i < 40 && c->finale.finaleMarkTime < 0.0f; ++i)
    {
        // Each pass waits 0.7 s of finale time and then taps twice at one point; the loop ends
        // once finaleMarkTime is non-negative, or after 40 passes, at most 28 s of waiting.
        runTo (c->finale.clock + 0.7f);
        if (i == 3)
            shoot();
        c->finaleTap (160.0f, 300.0f);
        c->finaleTap (160.0f, 300.0f);
    }
    runTo (c->finale.clock + 0.05f);
    // A negative songEndTime skips the closing frames, and the sheet then holds the nine fixed
    // frames plus the tapping one if the loop reached its fourth pass.
    if (c->finale.songEndTime >= 0.0f)
    {
        runTo (c->finale.songEndTime + 0.5f);
        shoot();
        runTo (c->finale.songEndTime + 3.0f);
        shoot();
        runTo (c->finale.songEndTime + 4.85f);
        shoot();
        runTo (c->finale.songEndTime + 6.0f);
        shoot();
        runTo (c->finale.grandTime + 6.6f);
        shoot();
    }
    return gallery::contactSheet (frames, 4);
}

/** The board scene over stage 256: the still darkens, medals fill, rings and colours return,
    the princess's text box. */
juce::Image boardScenePage()
{
    auto c = makeStoryConsole();
    c->language = 1;
    for (int i = 0; i < 255; ++i)
        c->records.stageStars[(size_t) i] = 3;
    c->play.stage = 256;
    c->play.introShown = true;
    // The same phase 2 then 3 entry as gallery::enterPlay, but run only until 1.5 s into phase 3
    // or until the phase changes, and never forced on to phase 4.
    c->enterPhase (2);
    c->enterPhase (3);
    while (c->play.phase == 3 && c->play.phaseClock < 1.5f)
    {
        c->play.gameClock += 0.016f;
        c->update (0.016f);
    }
    c->startBoardScene (0);
    std::vector<juce::Image> frames;
    // Read after startBoardScene, so the last two capture times follow the scene's final cue: with
    // a lastCueTime of 8.0 they are 8.2 and 10.0.
    const float last = c->boardScene.lastCueTime;
    for (float t : { 0.2f, 1.3f, 2.0f, 2.46f, 3.5f, 4.85f, 5.25f, 5.5f, 5.71f, 6.3f, last + 0.2f, last + 2.0f })
    {
        while (c->boardScene.active && c->boardScene.clock < t - 1e-4f)
        {
            c->play.gameClock += 0.016f;
            c->updateBoardScene (std::min (0.016f, t - c->boardScene.clock));
        }
        frames.push_back (gallery::renderedFrame (*c));
    }
    return gallery::contactSheet (frames, 4);
}

const RegisterGalleryPage boardScene ("game-board-scene", [] { return boardScenePage(); });
const RegisterGalleryPage ending1 ("game-ending-1", [] { return endingPage (1); });
const RegisterGalleryPage ending2 ("game-ending-2", [] { return endingPage (2); });
const RegisterGalleryPage finaleScreen ("game-finale", [] { return finalePage (true); });
const RegisterGalleryPage finaleShot ("game-finale-screenshot", [] { return finalePage (false); });
} // namespace
