// Console members whose concerns are still to be built. Each one keeps its final name and
// does nothing (or answers the idle value) until its concern moves it into its own file.

#include "game/engine/PuLeNOverlay.h"
#include "game/sound/SoundConsole.h"

namespace vorna
{
void PuLeNOverlay::endTimeAttack (bool) {}
void PuLeNOverlay::advanceTimeAttack() {}
bool PuLeNOverlay::boardSceneRunning() const { return false; }
void PuLeNOverlay::startBoardScene (int) {}
void PuLeNOverlay::updateBoardScene (float) {}
void PuLeNOverlay::updateRankingScreen (float) {}
void PuLeNOverlay::resetPlayExtras() {}


void PuLeNOverlay::saveHiScore (bool)
{
    writeHiScoreFile (records.hiScore);
}



int PuLeNOverlay::memoriesRowY() const { return hasProgress() ? 328 : 300; }
bool PuLeNOverlay::hasReplayableScenes() const { return false; }
void PuLeNOverlay::drawRankingButton (juce::Graphics&, bool) {}
void PuLeNOverlay::drawBoardScene (juce::Graphics&) {}
// Called by the board rules; owned by the sound chip wiring, the magnet, the stage end, the
// lessons, the board scenes and the graphics.
void PuLeNOverlay::resetBoardSceneState() {}

// Called by the menus and overlay screens; owned by the drawing kit, the own
// window's placement and the screens of the map, album, ranking, practice, memory code and scenes.
void PuLeNOverlay::drawMemories (juce::Graphics&) {}
void PuLeNOverlay::drawRankingScreens (juce::Graphics&) {}
// Called by the pointer input; owned by the scenes, the endings, the screen buttons, the
// lessons and the map.
void PuLeNOverlay::boardScenePointerDown (float, float) {}
void PuLeNOverlay::rankingPress (float, float) {}
void PuLeNOverlay::memoriesPress (float, float) {}
bool PuLeNOverlay::startPendingEnding() { return false; }
bool PuLeNOverlay::boardSceneReplayRunning() const { return false; }
// Called by the scene player; owned by the demonstration clips, the map and the roulette.
} // namespace vorna
