/*
 * Decides which covering screens a frame draws, and in what order, from a snapshot of flags in
 * Facts, and works out numbers some of those screens need: the finale's stepped fade, the QR
 * code's module size and left edge, and the phone address's font height. sectionsFor only appends,
 * so the vector's order is the layering order; every function depends on its arguments alone.
 */
#include "game/graphics/OverlayScreens.h"

#include <algorithm>

namespace vorna::overlay
{
std::vector<Section> sectionsFor (const Facts& f)
{
    std::vector<Section> s;
    // The fade is listed only for the first 0.45 s of the finale, the same range in which
    // finaleFadeAlpha is non-zero.
    if (f.finaleActive && f.finaleClock >= 0.0f && f.finaleClock < 0.45f)
        s.push_back (Section::finaleFade);

    if (f.mapOpen && f.phase == 0)
    {
        s.push_back (Section::map);
        // The window zooms while under 0.18 s old, except when the index is past the last stage
        // dot.
        if (f.stageWindowIndex >= 0 && ! f.sceneActive && ! f.rouletteRunning)
            s.push_back (f.stageWindowAge >= 0.18f || f.stageWindowIndex >= f.stageDotCount ? Section::mapStageWindow
                                                                                            : Section::mapStageWindowZoom);
        if (f.shareCardOpen)
            s.push_back (Section::mapShareCard);
    }
    if (f.memoriesOpen && f.phase == 0)
        s.push_back (Section::album);
    if (f.rankingOpen && f.phase == 0)
        s.push_back (Section::ranking);
    if (f.practiceOpen && f.phase == 0)
        s.push_back (Section::practice);

    if (f.sceneActive)
    {
        s.push_back (Section::scene);
        if (f.shareCardOpen && f.sceneRoulettePhase == 2 && f.sceneState != 12)
            s.push_back (Section::sceneShareCard);
        if (f.sceneStageWindowOpen && f.stageWindowIndex >= 0 && f.stageWindowIndex < f.stageDotCount)
            s.push_back (f.stageWindowAge < 0.18f ? Section::sceneStageWindowZoom : Section::sceneStageWindow);
    }
    if (f.codeEntryOpen && f.phase == 0)
        s.push_back (Section::memoryCode);
    if (f.phonePromptState != 0)
        s.push_back (Section::phonePrompt);
    if (f.phoneScreenOpen && f.remoteUrlKnown)
        s.push_back (Section::phoneScreen);
    // The settings menu and the pause screen never appear together; an open menu hides the pause
    // screen.
    if (f.menuOpen)
        s.push_back (Section::settingsMenu);
    else if (f.paused)
        s.push_back (Section::pauseScreen);
    return s;
}

int finaleFadeAlpha (float clock)
{
    // Three equal steps of 0.15 s: e.g. clock 0.2 gives 170.
    if (clock < 0.0f || clock >= 0.45f)
        return 0;
    if (clock < 0.15f)
        return 85;
    if (clock < 0.30f)
        return 170;
    return 255;
}

QrLayout qrLayoutFor (int modules)
{
    QrLayout q;
    if (modules <= 0)
        return q;
    // 190 / n rounded down to even, at least 2, centred in 320 px on an even edge: e.g. 25 modules
    // gives 7, then 6, a width of 150 and left (170 / 2) & ~1 = 84.
    q.module = std::max (2, (190 / modules) & ~1);
    q.left = ((320 - q.module * modules) / 2) & ~1;
    return q;
}

float pairingUrlFontHeight (float widthAt12)
{
    // The negated test also sends NaN to 12. E.g. a width of 305 gives 12 x 244 / 305 = 9.6; 488
    // would give 6 and is raised to 8.
    if (! (widthAt12 > pairingUrlRoom))
        return 12.0f;
    return std::max (8.0f, 12.0f * pairingUrlRoom / widthAt12);
}
} // namespace vorna::overlay
