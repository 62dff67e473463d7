// Gallery pages of the stage map: both pages with some progress, a page turn, the roulette's
// result and the stage window with its live preview and with the question of an unplayed stage.
#include "GalleryConsole.h"
#include "GalleryPages.h"

#include "game/records/StageMapLayout.h"

#include <functional>

namespace
{
using vorna::PuLeNOverlay;

/** A console on the map with records set by hand (the gallery's own files are ignored). */
std::unique_ptr<PuLeNOverlay> mapConsole (const std::function<void (PuLeNOverlay&)>& setup)
{
    // Resets story and stars, then fixes the high score, the crown and the board's seed. `setup`
    // runs last, so it can override any of these.
    auto c = std::make_unique<PuLeNOverlay> (true);
    c->stopTimer();
    c->story = vorna::StoryProgress();
    c->records.stageStars.fill (0);
    c->records.hiScore = 58210;
    c->records.crownEarned = false;
    // A fixed seed makes pages that spin the roulette draw the same sequence on each run.
    c->board.rng.setSeed (2718);
    c->play.phase = 0;
    c->play.gameClock = 10.1f;   // the blink shows the next-stage label
    setup (*c);
    return c;
}

// Stars for stages 1 to 46 at index n−1: 1 on multiples of 7, else 2 on multiples of 5, else 3.
// Since 7 is checked first, stage 35 gets 1, stage 10 gets 2 and stage 11 gets 3.
void firstWorldProgress (PuLeNOverlay& c)
{
    for (int n = 1; n <= 46; ++n)
        c.records.stageStars[(size_t) (n - 1)] = (uint8_t) (n % 7 == 0 ? 1 : n % 5 == 0 ? 2 : 3);
    c.story.addSeen ("story10");
    c.story.addSeen ("map_roulette");
    c.story.addUnlocked (241);
    c.story.addUnlocked (120);
}

// Stages 1 to 256 get three stars. Stages 257 to 290 get 2 on multiples of 4 (260, 264, …) and 3
// otherwise, and the crown is earned.
void secondWorldProgress (PuLeNOverlay& c)
{
    for (int n = 1; n <= 256; ++n)
        c.records.stageStars[(size_t) (n - 1)] = 3;
    for (int n = 257; n <= 290; ++n)
        c.records.stageStars[(size_t) (n - 1)] = (uint8_t) (n % 4 == 0 ? 2 : 3);
    c.records.crownEarned = true;
    c.story.addSeen ("story10");
    c.story.addSeen ("map_roulette");
    c.story.addSeen ("ending");
    c.story.addSeen ("map_page2");
}

const RegisterGalleryPage firstPage ("stage-map-page1", [] {
    auto c = mapConsole (firstWorldProgress);
    c->openMap();
    return vorna::gallery::renderedFrame (*c);
});

const RegisterGalleryPage firstPageSelected ("stage-map-page1-closed-dot", [] {
    auto c = mapConsole (firstWorldProgress);
    c->openMap();
    const auto g = vorna::stagemap::geometryFor (c->sprites.mapImage.getWidth(), c->sprites.mapImage.getHeight());
    // Index 80 into the stage dots. Its cell is found with the same geometry the map is laid out
    // with.
    const auto cell = c->sprites.stageDots[80];
    // Presses 7 px right of and below the cell's top-left corner, inside the dot.
    c->mapPress ((float) g.cellLeft (cell.column) + 7.0f, (float) g.cellTop (cell.row) + 7.0f);
    return vorna::gallery::renderedFrame (*c);
});

const RegisterGalleryPage secondPage ("stage-map-page2", [] {
    auto c = mapConsole (secondWorldProgress);
    c->openMap();
    return vorna::gallery::renderedFrame (*c);
});

const RegisterGalleryPage turning ("stage-map-page-turn", [] {
    auto c = mapConsole (secondWorldProgress);
    // "map_page2" is taken out of the seen scenes before the map opens, so the map opens as if
    // that scene had not been seen.
    c->story.seenScenes.removeString ("map_page2");
    c->openMap();
    c->flipToPage (1);
    // Only the clock moves, by 0.1 s after the flip, without `update`.
    c->play.gameClock += 0.1f;
    return vorna::gallery::renderedFrame (*c);
});

const RegisterGalleryPage roulette ("stage-map-roulette", [] {
    auto c = mapConsole ([] (PuLeNOverlay& p) {
        for (int n = 1; n <= 30; ++n)
            p.records.stageStars[(size_t) (n - 1)] = 3;
        p.story.addSeen ("story10");
    });
    c->openMap();
    // Steps at 1/60 s up to 210 times (3.5 s) and stops once the spin is done and 0.3 s have
    // passed since. The clock advances together with `update`.
    for (int i = 0; i < 60 * 3 + 30 && ! (c->roulette.spinDone && c->roulette.doneClock > 0.3f); ++i)
    {
        c->play.gameClock += 1.0f / 60.0f;
        c->update (1.0f / 60.0f);
    }
    return vorna::gallery::renderedFrame (*c);
});

const RegisterGalleryPage spinning ("stage-map-roulette-spin", [] {
    auto c = mapConsole ([] (PuLeNOverlay& p) { p.story.addSeen ("story10"); });
    c->openMap();
    // Exactly one second of updates with no stop condition, so the frame comes from the middle of
    // the spin.
    for (int i = 0; i < 60; ++i)
    {
        c->play.gameClock += 1.0f / 60.0f;
        c->update (1.0f / 60.0f);
    }
    return vorna::gallery::renderedFrame (*c);
});

// Presses a dot, then moves only the game clock by `age` without calling `update`. `age` thus
// changes only what clock-driven drawing shows.
juce::Image stageWindow (int dot, float age)
{
    auto c = mapConsole (firstWorldProgress);
    c->openMap();
    const auto g = vorna::stagemap::geometryFor (c->sprites.mapImage.getWidth(), c->sprites.mapImage.getHeight());
    const auto cell = c->sprites.stageDots[(size_t) dot];
    c->mapPress ((float) g.cellLeft (cell.column) + 7.0f, (float) g.cellTop (cell.row) + 7.0f);
    c->play.gameClock += age;
    return vorna::gallery::renderedFrame (*c);
}

// Dot 20 after half a second.
const RegisterGalleryPage window ("stage-window", [] { return stageWindow (20, 0.5f); });
// Dot 46 after half a second; `firstWorldProgress` sets stars only up to index 45.
const RegisterGalleryPage question ("stage-window-unplayed", [] { return stageWindow (46, 0.5f); });
// The same dot as the stage-window page, 0.08 s in.
const RegisterGalleryPage zoom ("stage-window-zoom", [] { return stageWindow (20, 0.08f); });
} // namespace
