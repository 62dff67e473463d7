// Console members whose concerns are still to be built. Each one keeps its final name and
// does nothing (or answers the idle value) until its concern moves it into its own file.

#include "game/engine/PuLeNOverlay.h"
#include "game/sound/SoundConsole.h"

namespace vorna
{
void PuLeNOverlay::endTimeAttack (bool) {}
void PuLeNOverlay::advanceTimeAttack() {}
void PuLeNOverlay::updateRankingScreen (float) {}
void PuLeNOverlay::resetPlayExtras() {}


void PuLeNOverlay::saveHiScore (bool)
{
    writeHiScoreFile (records.hiScore);
}



int PuLeNOverlay::memoriesRowY() const { return hasProgress() ? 328 : 300; }
bool PuLeNOverlay::hasReplayableScenes() const { return false; }
void PuLeNOverlay::drawRankingButton (juce::Graphics&, bool) {}
// Called by the menus and overlay screens; owned by the drawing kit, the own
// window's placement and the screens of the map, album, ranking, practice, memory code and scenes.
void PuLeNOverlay::drawMemories (juce::Graphics&) {}
void PuLeNOverlay::drawRankingScreens (juce::Graphics&) {}
// Called by the pointer input; owned by the scenes, the endings, the screen buttons, the
// lessons and the map.
void PuLeNOverlay::rankingPress (float, float) {}
void PuLeNOverlay::memoriesPress (float, float) {}
} // namespace vorna
