// Console members whose concerns are still to be built. Each one keeps its final name and
// does nothing (or answers the idle value) until its concern moves it into its own file.

#include "game/engine/PuLeNOverlay.h"
#include "game/sound/SoundConsole.h"

namespace vorna
{
void PuLeNOverlay::startStage (int stage, bool)
{
    play.stage = stage;
    enterPhase (2);
}
void PuLeNOverlay::endTimeAttack (bool) {}
void PuLeNOverlay::advanceTimeAttack() {}
bool PuLeNOverlay::boardSceneRunning() const { return false; }
void PuLeNOverlay::startBoardScene (int) {}
void PuLeNOverlay::updateBoardScene (float) {}
bool PuLeNOverlay::updateScene (float) { return false; }
bool PuLeNOverlay::updateEnding (float) { return false; }
bool PuLeNOverlay::updateFinale (float) { return false; }
void PuLeNOverlay::updateRankingScreen (float) {}
void PuLeNOverlay::updateLesson (float) {}
void PuLeNOverlay::lessonEvent (int, int) {}
void PuLeNOverlay::startLesson (int) { play.transitionClock = -1.0f; }
void PuLeNOverlay::resetLessonState() {}
void PuLeNOverlay::resetPlayExtras() {}


void PuLeNOverlay::saveHiScore (bool)
{
    writeHiScoreFile (records.hiScore);
}

StoryMusicFacts PuLeNOverlay::storyMusicFacts() const { return {}; }
void PuLeNOverlay::queueSceneSong (double, double) {}
void PuLeNOverlay::setFinaleSongSync (double) {}


int PuLeNOverlay::memoriesRowY() const { return hasProgress() ? 328 : 300; }
int PuLeNOverlay::practiceRowY() const { return 356; }
bool PuLeNOverlay::hasReplayableScenes() const { return false; }
bool PuLeNOverlay::isRankingAvailable() const { return false; }
void PuLeNOverlay::drawRankingButton (juce::Graphics&, bool) {}
juce::String PuLeNOverlay::lessonTitle (int lesson) const { return "LESSON " + juce::String (lesson + 1); }
void PuLeNOverlay::drawEndScreens (juce::Graphics&) {}
void PuLeNOverlay::drawEnding (juce::Graphics&) {}
void PuLeNOverlay::drawFinale (juce::Graphics&) {}
void PuLeNOverlay::drawFinaleControls (juce::Graphics&) {}
void PuLeNOverlay::drawBoardScene (juce::Graphics&) {}
bool PuLeNOverlay::lessonShowsOrderStrip() const { return false; }
// Called by the board rules; owned by the sound chip wiring, the magnet, the stage end, the
// lessons, the board scenes and the graphics.
void PuLeNOverlay::resetBoardSceneState() {}
void PuLeNOverlay::finishLessonRound() {}
float PuLeNOverlay::lessonSpeedFactor() const { return 1.0f; }
bool PuLeNOverlay::placeLessonPiece (Piece&) { return false; }

// Called by the menus and overlay screens; owned by the drawing kit, the own
// window's placement and the screens of the map, album, ranking, practice, memory code and scenes.
void PuLeNOverlay::drawMemories (juce::Graphics&) {}
void PuLeNOverlay::drawRankingScreens (juce::Graphics&) {}
void PuLeNOverlay::drawPracticeScreen (juce::Graphics&) {}
void PuLeNOverlay::drawSceneScreen (juce::Graphics&) {}
void PuLeNOverlay::drawCodeEntry (juce::Graphics&) {}
void PuLeNOverlay::drawLessonOverlay (juce::Graphics&, bool) {}
// Called by the pointer input; owned by the scenes, the endings, the screen buttons, the
// lessons and the map.
void PuLeNOverlay::sceneTap (float, float) {}
void PuLeNOverlay::finaleTap (float, float) {}
void PuLeNOverlay::endingPointerDown (float, float) {}
void PuLeNOverlay::boardScenePointerDown (float, float) {}
void PuLeNOverlay::titleScreenPress (float, float) {}
bool PuLeNOverlay::screenButtonsRelease (float, float) { return false; }
bool PuLeNOverlay::handleKingLessonRelease() { return false; }
bool PuLeNOverlay::isLessonBlockedPoint (float, float) const { return false; }
bool PuLeNOverlay::lessonShowsDemo() const { return false; }
void PuLeNOverlay::lessonResultButtons (std::vector<PauseButton>& buttons) const { buttons.clear(); }
float PuLeNOverlay::lessonResultClock() const { return 0.0f; }
void PuLeNOverlay::selectLesson (int) {}
void PuLeNOverlay::exitLesson() {}
bool PuLeNOverlay::sceneInCardStep() const { return false; }
bool PuLeNOverlay::sceneShowsDonePages() const { return false; }
void PuLeNOverlay::finishScene() {}
// Called by the stage map; owned by the endings and the scene player.
void PuLeNOverlay::startEnding (int, bool) {}
void PuLeNOverlay::markSceneSeen() {}
void PuLeNOverlay::drawMapCells (juce::Graphics&, int, int, int, bool, const int[2], int, int, int, int) {}
} // namespace vorna
