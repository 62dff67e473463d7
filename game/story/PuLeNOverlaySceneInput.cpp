// Presses while a scene plays: skip the entrance, complete or turn a page, answer the question,
// and over the roulette's result pages work the chosen stage's dot and its window.

#include "game/engine/PuLeNOverlay.h"
#include "game/records/StageMapLayout.h"
#include "game/records/StageRules.h"

namespace vorna
{
using SP = ScenePlayback;

namespace
{
// Inclusive at both ends, so inSceneSpan (239, 80, 239) is true.
bool inSceneSpan (int v, int lo, int hi) { return v >= lo && v <= hi; }
} // namespace

// Handles one press during a scene. Checks run in priority order and each returns early: share
// card, tip clip, entrance skip, answer buttons, map buttons, page completion, stage window,
// target dot, then page turning or closing.
void PuLeNOverlay::sceneTap (float x, float y)
{
    auto& p = scenePlayback;
    if (! p.active)
        return;
    const Scene* scene = currentScene();
    const int ix = (int) x, iy = (int) y;

    // The share card takes presses in its own state, and also when it is opened over the
    // roulette's done pages.
    if (p.state == SP::shareCard || (screens.shareCardOpen && p.roulettePhase == 2))
    {
        shareCardPress (x, y);
        return;
    }
    if (p.clip.tipClipId >= 1)
    {
        tipClipTap (x, y);
        return;
    }
    // States ordered at or after beforeRoulette ignore presses here.
    if (p.state >= SP::beforeRoulette)
        return;

    // During the entrance phases a press skips ahead. Present cast get arrivalClock 99, which
    // updateScene no longer advances, and the first page is shown if none is yet.
    if (p.state <= SP::windowOpening)
    {
        for (int i = 0; i < p.castCount; ++i)
            if (p.cast[i].present)
                p.cast[i].arrivalClock = 99.0f;
        p.state = SP::page;
        p.stateClock = 0.0f;
        if (! p.pageShown)
            showNextPage();
        return;
    }

    // A map-quit scene with a question has one centred button (x 80–239, y 400–459) giving 0.
    // Otherwise a row at y 20–83 has a left button (0) and a right button (1), and presses between
    // them are dropped.
    const bool mapButton = scene != nullptr && scene->quit == sceneQuitMap && scene->ask.isNotEmpty();
    if (p.state == SP::buttons)
    {
        int side = -1;
        if (mapButton)
            side = inSceneSpan (ix, 80, 239) && inSceneSpan (iy, 400, 459) ? 0 : -1;
        else if (inSceneSpan (iy, 20, 83))
            side = inSceneSpan (ix, 16, 147) ? 0 : inSceneSpan (ix, 172, 303) ? 1 : -1;
        if (side < 0)
            return;
        playMenuClick();
        p.answered = true;
        p.answer = side;
        markSceneSeen();
        // A map answer returns to the map. Answering on the side that matches the quit mode
        // returns to the title: for example, quit Yes with the left button (0), or quit No with
        // the right button (1).
        if (mapButton)
            p.returnMode = SP::returnMap;
        else if (scene != nullptr
                 && ((scene->quit == sceneQuitYes && side == 0) || (scene->quit == sceneQuitNo && side == 1)))
            p.returnMode = SP::returnTitle;
        // updateScene waits 1/15 s in buttonPressed before queueing the follow-up page.
        p.state = SP::buttonPressed;
        p.stateClock = 0.0f;
        return;
    }

    if (p.state != SP::page)
        return;

    // On done pages the map's buttons take the press first. Only the pressed id is stored here;
    // sceneMapButtonRelease acts on release.
    if (p.roulettePhase == 2 && ! p.fromAlbum && ! p.stageWindowOpen)
    {
        const int button = mapButtonAt (x, y);
        if (button >= 0)
        {
            stageMap.mapPressedButton = button;
            return;
        }
    }

    // A sung page cannot be completed or turned by a press while its song plays.
    if (p.songPage && p.songActive)
        return;

    // The first press on a partly typed page completes it; only a later press turns it.
    if (! isPageFullyShown())
    {
        scenepages::completePage (p);
        return;
    }

    // With the stage window open, the play area starts the chosen stage. This happens only if the
    // stage is open and the window has been up at least 0.25 s, so a press landing within 0.25 s
    // of opening does nothing.
    if (p.stageWindowOpen && screens.stageWindowIndex >= 0)
    {
        const int dot = screens.stageWindowIndex;
        const bool onPlay = inSceneSpan (ix, 112, 207) && inSceneSpan (iy, 342, 399);
        if (! p.fromAlbum && onPlay)
        {
            if (StageRules { records, story }.isStageOpen (dot, 1) && play.gameClock - stageMap.stageWindowOpenedAt >= 0.25f)
            {
                p.stageWindowOpen = false;
                screens.stageWindowIndex = -1;
                playRouletteStage (dot);
            }
            return;
        }
        // Presses outside the frame x 48–271, y 40–399 close the window, as does the top-right
        // corner (x ≥ 228, y ≤ 79). Presses inside the frame do nothing.
        const bool outside = ix <= 47 || iy <= 39 || ix >= 272 || iy >= 400 || (ix >= 228 && iy <= 79);
        if (outside)
        {
            p.stageWindowOpen = false;
            screens.stageWindowIndex = -1;
            playButtonBlip();
        }
        return;
    }

    // The question page waits for pageMoveDue to switch to the buttons state, so presses are
    // ignored.
    if (p.askPage)
        return;

    // Shows the roulette target's window and preview. It sets stageWindowShown so the page-turn
    // path below opens the window only once per scene.
    const auto openTargetWindow = [this, &p]
    {
        screens.stageWindowIndex = p.rouletteTarget;
        screens.mapCursor = -1;
        renderStagePreview (p.rouletteTarget + 1);
        stageMap.stageWindowOpenedAt = play.gameClock;
        p.stageWindowOpen = true;
        p.stageWindowShown = true;
        playOpenSound();
    };

    // On done pages, a press outside the dialogue box (top to top+143) is checked in order. A hit
    // near the target dot opens its window, and any other press above the map's bottom edge is
    // dropped. Presses further down fall through to turning the page.
    if (p.roulettePhase == 2)
    {
        const int top = dialogueBoxY();
        const bool inWindow = iy >= top && iy <= top + 143;
        if (! inWindow)
        {
            const auto& dots = sprites.stageDots;
            if (p.rouletteTarget >= 0 && p.rouletteTarget < (int) dots.size())
            {
                const auto& dot = dots[(size_t) p.rouletteTarget];
                const int width = std::max (sprites.mapImage.getWidth(), 1);
                // Dots sit on 14-pixel cells with the map centred on a 320-wide screen. For a
                // 20-column map, left = column*14 + 20, and the hit box spans 12 px left to 26 px
                // right of that, and 18 px above to 30 px below the dot's top.
                const int left = dot.column * 14 + (320 - width * 14) / 2;
                const int dotTop = dot.row * 14;
                if (x >= left - 12 && x < left + 26 && y >= dotTop - 18 && y < dotTop + 30)
                {
                    openTargetWindow();
                    return;
                }
            }
            // The map's height counts at most 25 rows, so presses above y = 25*14+4 = 354 are
            // dropped at most.
            if (y < std::min (sprites.mapImage.getHeight(), 25) * 14 + 4)
                return;
        }
    }

    // Answer pages skip this block and close. Otherwise queued pages come first. A done-pages
    // roulette scene then opens the target window once before closing. A fresh roulette scene
    // (phase 0, not from the album) moves to beforeRoulette with the backing stopped.
    if (! p.answerPage)
    {
        playMenuClick();
        if (! p.pageQueue.isEmpty())
        {
            showNextPage();
            return;
        }
        if (scene != nullptr && scene->roulette)
        {
            if (p.roulettePhase == 2)
            {
                if (! p.stageWindowShown && p.rouletteTarget >= 0 && p.rouletteTarget < (int) sprites.stageDots.size())
                {
                    openTargetWindow();
                    return;
                }
            }
            else if (p.roulettePhase == 0 && ! p.fromAlbum)
            {
                p.state = SP::beforeRoulette;
                p.stateClock = 0.0f;
                p.musicStarted = false;
                {
                    const juce::ScopedLock hold (apu.lock);
                    apu.setDrumsOnly (false);
                    apu.setMusicRunning (false);
                }
                playSceneWhoosh();
                return;
            }
        }
    }
    closeScene();
}
// The pressed id is cleared first, so each press acts at most once. It acts only if the release
// lands on the same button while done-page map buttons still show, with no roulette, share card or
// stage window over them.
void PuLeNOverlay::sceneMapButtonRelease (float x, float y)
{
    auto& p = scenePlayback;
    const int id = stageMap.mapPressedButton;
    stageMap.mapPressedButton = -1;
    const bool showsMapButtons = p.active && p.roulettePhase == 2 && (p.state == SP::windowOpening || p.state == SP::page);
    if (id < 0 || roulette.running || ! showsMapButtons || screens.shareCardOpen || p.stageWindowOpen
        || screens.stageWindowIndex >= 0 || mapButtonAt (x, y) != id)
        return;

    if (id == stagemap::shareButton)
    {
        // The share button opens the card only once its guard has run out, and it leaves the scene
        // open.
        if (shareCard.guard <= 0.0f)
            openShareCard();
        return;
    }
    playMenuClick();
    // Back returns to the title. Any other button goes to the next stage, unless a given stage (≥
    // 1) is already set as the return.
    if (id == stagemap::backButton)
        p.returnMode = SP::returnTitle;
    else if (! (p.returnMode == SP::returnGivenStage && p.returnStage >= 1))
        p.returnMode = SP::returnNextStage;
    closeScene();
}
} // namespace vorna
