#pragma once

#include <vector>

namespace vorna::overlay
{
/** The covering screens of a frame, in the order they are laid over it. */
enum class Section
{
    finaleFade,
    map,
    mapStageWindow,
    mapStageWindowZoom,
    mapShareCard,
    album,
    ranking,
    practice,
    scene,
    sceneShareCard,
    sceneStageWindow,
    sceneStageWindowZoom,
    memoryCode,
    phonePrompt,
    phoneScreen,
    settingsMenu,
    pauseScreen
};

/** What picks the sections: flags of the console. */
struct Facts
{
    int phase = 0;
    bool finaleActive = false;
    float finaleClock = -1.0f;
    bool mapOpen = false;
    int stageWindowIndex = -1;
    int stageDotCount = 0;
    float stageWindowAge = 1.0f;   // game clock minus the stage window's opening time
    bool rouletteRunning = false;
    bool shareCardOpen = false;
    bool memoriesOpen = false;
    bool rankingOpen = false;
    bool practiceOpen = false;
    bool sceneActive = false;
    bool sceneReplay = false;
    int sceneState = 0;
    int sceneRoulettePhase = 0;
    bool sceneStageWindowOpen = false;
    bool codeEntryOpen = false;
    int phonePromptState = 0;
    bool phoneScreenOpen = false;
    bool remoteUrlKnown = false;
    bool menuOpen = false;
    bool paused = false;
};

std::vector<Section> sectionsFor (const Facts& facts);

/** Alpha of the black that covers the screen as the finale starts; 0 once it is over. */
int finaleFadeAlpha (float clock);

/** The QR code's module size and left edge for n modules a side. */
struct QrLayout
{
    int module = 2;
    int left = 0;
};
QrLayout qrLayoutFor (int modules);

/** The phone-remote screen's address line is 252 pixels wide; this much of it holds text. */
inline constexpr float pairingUrlRoom = 244.0f;

/** The address's font height, given its width at 12 px: 12, or smaller in proportion when
    that is wider than the room (never below 8). The address is drawn whole: a reader may type it. */
float pairingUrlFontHeight (float widthAt12);
} // namespace vorna::overlay
