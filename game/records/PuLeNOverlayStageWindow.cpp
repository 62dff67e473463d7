// The stage window of the map: opening it, its presses and the live preview rendered by a
// second, headless and silent console.

#include "game/engine/PuLeNOverlay.h"

#include "game/records/StageMapLayout.h"

namespace vorna
{
void PuLeNOverlay::openStageWindow (int index, bool noPreview, int stageNumber)
{
    screens.stageWindowIndex = index;
    stageMap.stageWindowNoPreview = noPreview;
    if (! noPreview)
        stageMap.stagePreviewImage = renderStagePreview (stageNumber);
    stageMap.stageWindowOpenedAt = play.gameClock;
    playOpenSound();
}

juce::Image PuLeNOverlay::renderStagePreview (int stage)
{
    if (previewConsole == nullptr)
    {
        // Headless and silent from its constructor's first line: it reads the records but never
        // writes, sounds, vibrates or ticks by itself.
        previewConsole = std::make_unique<PuLeNOverlay> (true);
    }
    auto& r = *previewConsole;

    r.roulette = RouletteState();
    r.screens.sceneActive = false;
    r.shell.phoneScreenOpen = false;
    r.play.paused = false;
    r.screens.codeEntryOpen = false;
    r.screens.memoriesOpen = false;
    r.screens.mapOpen = false;

    r.rules.timeLimit = rules.timeLimit;
    r.records.hiScore = records.hiScore;
    r.play.score = 0;

    // Seeded from this console's play generator, so each preview deals a fresh board.
    const auto a = (uint32_t) board.rng.nextInt();
    const auto b = (uint32_t) board.rng.nextInt();
    r.board.rng.setSeed ((juce::int64) (((uint64_t) a << 32) | (uint64_t) b));

    r.play.stage = stage;
    r.play.introShown = true;   // no stage title card: the presentation starts at once
    r.enterPhase (2);
    r.enterPhase (3);

    constexpr float frame = 1.0f / 60.0f;
    const float limit = stagemap::previewSettleTime (r.pieceCount());
    for (int guard = 0; guard < 1000 && r.play.phase == 3 && limit >= r.play.phaseClock + frame; ++guard)
    {
        r.play.gameClock += frame;
        r.update (frame);
    }

    // No piece is shown half-sprouted.
    for (auto& p : r.board.pieces)
        if (p.onBoard)
            p.appearDelay = 0.0f;

    r.frameIndex = 0;
    r.renderFrame();
    return r.currentFrame().createCopy();
}

void PuLeNOverlay::stageWindowPress (float x, float y)
{
    switch (stagemap::stageWindowAreaAt (x, y))
    {
        case stagemap::WindowArea::closeBox:
            screens.stageWindowIndex = -1;
            playButtonBlip();
            break;
        case stagemap::WindowArea::playBox:
        {
            if (play.gameClock - stageMap.stageWindowOpenedAt < stagemap::windowPlayGuard)
                break;
            const int index = screens.stageWindowIndex;
            screens.stageWindowIndex = -1;
            deletePreviewConsole();
            if (index > 255)
                playDeniedSound();
            else
                playStageFromMap (index, stageMap.mapPage + 1);
            break;
        }
        case stagemap::WindowArea::outside:
            screens.stageWindowIndex = -1;
            break;
        case stagemap::WindowArea::inside:
            break;
    }
}
} // namespace vorna
