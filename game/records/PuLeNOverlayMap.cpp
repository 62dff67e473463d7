// The stage map: opening it, presses on its dots, page turns and buttons, and starting a stage
// from it. The rules are in StageMapLayout; the painter is game/graphics/PuLeNOverlayMapPaint.cpp.

#include "game/engine/PuLeNOverlay.h"

#include "game/records/StageMapLayout.h"
#include "game/records/StageRules.h"
#include "game/sound/MapSounds.h"
#include "game/sound/SoundConsole.h"

namespace vorna
{
namespace
{
// The dot geometry is derived from the current map image's pixel size.
stagemap::Geometry mapGeometry (const SpriteSet& sprites)
{
    return stagemap::geometryFor (sprites.mapImage.getWidth(), sprites.mapImage.getHeight());
}
} // namespace

void PuLeNOverlay::openMap()
{
    // Opening clears the share card, the pressed button, the cursor and the stage window, so
    // nothing from an earlier visit carries over.
    screens.mapOpen = true;
    playButtonBlip();
    screens.shareCardOpen = false;
    shareCard.flash = -1.0f;
    shareCard.savedTime = -1.0f;
    stageMap.mapPressedButton = -1;
    screens.mapCursor = -1;
    screens.stageWindowIndex = -1;

    const StageRules stageRules { records, story };
    // The map opens on page 1 only when the second world is open, its page has been seen, and the
    // first unstarred stage number is above 256; otherwise it opens on page 0.
    stageMap.mapPage = stageRules.isSecondWorldOpen() && story.hasSeen ("map_page2") && stageRules.firstUnstarredStage() > 256 ? 1 : 0;
    stageMap.mapFlipStart = -1.0f;

    // The roulette step applies only after story10 has been seen, and is skipped once map_roulette
    // has been seen or the second world is open.
    if (! story.isStory10Seen())
        return;
    if (story.hasSeen ("map_roulette") || stageRules.isSecondWorldOpen())
        return;

    // The roulette is offered only when stage index 240 has no stars, the page-1 frontier is below
    // 240, and stage 241 is not unlocked.
    if (records.stageStars[240] == 0 && stageRules.stageFrontier (1) < 240 && ! story.isUnlocked (241))
    {
        // A negative pick returns without marking map_roulette seen, so the next opening tries
        // again.
        const int target = pickRouletteStage (true, false);
        if (target < 0)
            return;
        startRoulette (false, target);
        // Starting the clock at minus startDelay gives the roulette a lead-in before its clock
        // reaches zero.
        roulette.clock = -roulette::startDelay;
        return;
    }

    // Nothing left for the roulette to show: it counts as seen.
    story.addSeen ("map_roulette");
    // Marking the roulette seen here stops later openings from re-checking it.
    saveStoryProgressIfAllowed();
}

bool PuLeNOverlay::isPageFlipping() const
{
    const float since = play.gameClock - stageMap.mapFlipStart;
    // A negative start means no flip is running. since < 0 covers a game clock that reads earlier
    // than the recorded start.
    return stageMap.mapFlipStart >= 0.0f && since >= 0.0f && since < stagemap::flipSeconds;
}

bool PuLeNOverlay::canFlipPage() const
{
    // A flip needs phase 0 on an open map, with no scene, roulette, stage window or share card
    // showing, and no flip already under way.
    return StageRules { records, story }.isSecondWorldOpen() && screens.mapOpen && play.phase == 0 && ! screens.sceneActive
           && ! roulette.running && screens.stageWindowIndex < 0 && ! screens.shareCardOpen && ! isPageFlipping();
}

void PuLeNOverlay::flipToPage (int page)
{
    // Only pages 0 and 1 exist; asking for the current page does nothing.
    if (page == stageMap.mapPage || page > 1 || page < 0)
        return;
    if (page == 1 && ! StageRules { records, story }.isSecondWorldOpen())
        return;
    // The page changes at once; the earlier page and the start time are kept so isPageFlipping can
    // time the flip.
    stageMap.mapFlipFromPage = stageMap.mapPage;
    stageMap.mapFlipStart = play.gameClock;
    stageMap.mapPage = page;
    // The cursor holds a dot index on the old page, so it is cleared.
    screens.mapCursor = -1;
    deletePreviewConsole();
    playPageFlipSound();
    // The first visit to page 1 records map_page2, which openMap needs before it will reopen on
    // that page.
    if (page == 1 && ! story.hasSeen ("map_page2"))
    {
        story.addSeen ("map_page2");
        saveStoryProgressIfAllowed();
    }
}

int PuLeNOverlay::nextStageDotOnPage() const
{
    const int page = juce::jlimit (0, 1, stageMap.mapPage);
    const StageRules stageRules { records, story };
    // The stars pointer is offset by 256 per page, so page 1 reads entries 256..511. The last
    // argument is true for page 0, and for page 1 only when the second world is open.
    return stagemap::nextStageDot (records.stageStars.data() + 256 * page, stageRules.isPageFinished (page),
                                   page == 0 || stageRules.isSecondWorldOpen());
}

std::vector<int> PuLeNOverlay::markedStageDots() const
{
    const int page = juce::jlimit (0, 1, stageMap.mapPage);
    return stagemap::markedDots (nextStageDotOnPage(), page, StageRules { records, story }.isPageFinished (page),
                                 story.unlockedStages, records.stageStars.data(), (int) sprites.stageDots.size());
}

int PuLeNOverlay::markedStageDotAt (float x, float y) const
{
    return stagemap::markedDotAt (markedStageDots(), sprites.stageDots, mapGeometry (sprites), x, y);
}

void PuLeNOverlay::mapPress (float x, float y)
{
    // While the roulette runs, every press is ignored.
    if (roulette.running)
        return;
    // An open stage window takes every press.
    if (screens.stageWindowIndex >= 0)
    {
        stageWindowPress (x, y);
        return;
    }
    // Buttons are checked before the flip guard, so they can still be pressed during a flip. The
    // press is only recorded here; mapButtonRelease acts on it.
    if (const int button = mapButtonAt (x, y); button >= 0)
    {
        stageMap.mapPressedButton = button;
        return;
    }
    if (isPageFlipping())
        return;

    if (canFlipPage())
    {
        if (const int target = stagemap::flipTargetAt (stageMap.mapPage, x, y); target >= 0)
        {
            flipToPage (target);
            return;
        }
    }

    const int page = juce::jlimit (0, 1, stageMap.mapPage);
    const StageRules stageRules { records, story };
    const auto hit = stagemap::dotAtPoint (sprites.stageDots, mapGeometry (sprites), x, y);

    // On a finished page, the first tap on a dot moves the cursor and pings. A second tap on the
    // same dot opens its window, but only once finishedTapGuard has passed since the first tap.
    if (stageRules.isPageFinished (page))
    {
        if (hit.dot < 0)
            return;
        if (hit.dot != screens.mapCursor)
        {
            screens.mapCursor = hit.dot;
            stageMap.finishedDotTapTime = play.gameClock;
            sound::playPing (*this, x);
            return;
        }
        if (play.gameClock - stageMap.finishedDotTapTime < stagemap::finishedTapGuard)
            return;
        // The stage number is 256 * page + dot + 1, so dot 9 on page 1 is stage 266.
        openStageWindow (hit.dot, false, 256 * page + hit.dot + 1);
        return;
    }

    // Candidates are tried in order: an open dot under the point, then a marked dot near it, then
    // any dot inside the grid even if closed, which then plays the denied sound. A press matching
    // none of these is ignored.
    int pos = -1;
    if (hit.dot >= 0 && stageRules.isStageOpen (hit.dot, page + 1))
        pos = hit.dot;
    else if (const int marked = markedStageDotAt (x, y); marked >= 0)
        pos = marked;
    else if (hit.insideGrid && hit.dot >= 0)
        pos = hit.dot;
    else
        return;

    screens.mapCursor = pos;
    if (! stageRules.isStageOpen (pos, page + 1))
    {
        playDeniedSound();
        return;
    }
    // A stage counts as played if it has stars, or on page 0 if it is unlocked. An unplayed stage
    // opens its window with the second argument true.
    const bool played = records.stageStars[(size_t) (256 * page + pos)] > 0 || (page == 0 && story.isUnlocked (pos + 1));
    openStageWindow (pos, ! played, 256 * page + pos + 1);
}

bool PuLeNOverlay::mapButtonRelease (float x, float y)
{
    // While a scene shows its pages over the map, its own release handling owns these buttons.
    if (stageMap.mapPressedButton < 0 || screens.sceneActive)
        return false;
    // The pressed id is cleared before any check, so every release ends the press.
    const int id = stageMap.mapPressedButton;
    stageMap.mapPressedButton = -1;
    // The action runs only if the release lands on the same button and nothing else has opened, or
    // the phase has not changed, since the press.
    if (roulette.running || screens.shareCardOpen || screens.stageWindowIndex >= 0 || ! screens.mapOpen || play.phase != 0
        || mapButtonAt (x, y) != id)
        return true;

    switch (id)
    {
        case stagemap::backButton:
            screens.mapOpen = false;
            screens.mapCursor = -1;
            deletePreviewConsole();
            playButtonBlip();
            break;
        case stagemap::shareButton:
            if (shareCard.guard <= 0.0f)
                openShareCard();
            break;
        case stagemap::playButton:
        {
            const StageRules stageRules { records, story };
            const int page = juce::jlimit (0, 1, stageMap.mapPage);
            const int chosenDot = screens.mapCursor;
            // The cursor is used when it is an open dot in 0..255. Otherwise the next stage dot on
            // the page is used, then firstUnstarredStage, which is already a stage number.
            const bool counted = chosenDot >= 0 && chosenDot <= 255 && stageRules.isStageOpen (chosenDot, page + 1);
            int n = 0;
            if (counted)
                n = chosenDot + 256 * page + 1;
            else if (const int next = nextStageDotOnPage(); next != -1)
                n = next + 256 * page + 1;
            else
                n = stageRules.firstUnstarredStage();
            screens.mapCursor = -1;
            deletePreviewConsole();
            // A pending ending plays instead of a stage only when the player did not pick an open
            // dot.
            if (! counted)
                if (const int kind = stageRules.pendingEndingKind(); kind != 0)
                {
                    results.endingPrevStars = 0;
                    startEnding (kind, false);
                    break;
                }
            // n is split back into an index within its world and a world number for
            // playStageFromMap.
            playStageFromMap (stagemap::stageIndexOf (n), stagemap::worldOfStage (n));
            break;
        }
        default:
            break;
    }
    return true;
}

void PuLeNOverlay::playStageFromMap (int index, int world)
{
    // A negative index is ignored before any rule is checked.
    if (index < 0)
        return;
    const StageRules stageRules { records, story };
    if (! stageRules.isStageOpen (index, world))
    {
        playDeniedSound();
        return;
    }
    screens.mapOpen = false;
    play.pendingStart = false;
    play.score = 0;
    // A stage on a finished page plays in replay mode.
    play.replayMode = stageRules.isPageFinished (world - 1);
    apu.playMainSong (0.0);
    // World 2, index 0 becomes stage 257, the same numbering the map uses.
    startStage (256 * (world - 1) + index + 1, false);
}

void PuLeNOverlay::playPageFlipSound()
{
    if (canPlaySound())
        recipes::pageFlip (apu);
}

void PuLeNOverlay::deletePreviewConsole()
{
    // The preview console is released each time the cursor is cleared, the page flips or the map
    // closes.
    previewConsole.reset();
}
} // namespace vorna
