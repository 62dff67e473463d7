// Console members whose concerns are still to be built. Each one keeps its final name and
// does nothing (or answers the idle value) until its concern moves it into its own file.

#include "game/engine/PuLeNOverlay.h"
#include "game/sound/SoundConsole.h"

namespace vorna
{
void PuLeNOverlay::playUpdate (float) {}
void PuLeNOverlay::setupStage() {}
void PuLeNOverlay::startStage (int stage, bool)
{
    play.stage = stage;
    enterPhase (2);
}
void PuLeNOverlay::endTimeAttack (bool) {}
void PuLeNOverlay::advanceTimeAttack() {}
void PuLeNOverlay::tickOrderSlotClocks (float) {}
float PuLeNOverlay::tallySpeed (float dt) const { return dt; }
bool PuLeNOverlay::isResultsTallyDone() const { return false; }
void PuLeNOverlay::prepareResults() {}
void PuLeNOverlay::updateResultsTally (float) {}
void PuLeNOverlay::advancePiecesAppearing (float) {}
int PuLeNOverlay::pieceCount() const { return 0; }
bool PuLeNOverlay::boardSceneRunning() const { return false; }
void PuLeNOverlay::startBoardScene (int) {}
void PuLeNOverlay::updateBoardScene (float) {}
bool PuLeNOverlay::updateScene (float) { return false; }
bool PuLeNOverlay::updateEnding (float) { return false; }
bool PuLeNOverlay::updateFinale (float) { return false; }
void PuLeNOverlay::updateRoulette (float) {}
void PuLeNOverlay::updateRankingScreen (float) {}
void PuLeNOverlay::updateLesson (float) {}
void PuLeNOverlay::lessonEvent (int, int) {}
void PuLeNOverlay::startLesson (int) { play.transitionClock = -1.0f; }
void PuLeNOverlay::resetLessonState() {}
void PuLeNOverlay::updateShareCard (float) {}
void PuLeNOverlay::updateCodeEntry (float) {}
void PuLeNOverlay::updateKingLeave (float) {}
void PuLeNOverlay::updateGroupsAfterTimeOut (float) {}
void PuLeNOverlay::ageEffects (float) {}
void PuLeNOverlay::resetPlayExtras() {}
void PuLeNOverlay::stopMagnetCharge() { shell.magnetCharging = false; }
void PuLeNOverlay::openSettingsMenu() {}
void PuLeNOverlay::closeSettingsMenu (bool) { shell.menuOpen = false; }
void PuLeNOverlay::releaseHolds() { play.pointerHeld = false; }
void PuLeNOverlay::notifyGuestRect (bool) {}
bool PuLeNOverlay::pauseMenuOpen() const { return play.paused; }
void PuLeNOverlay::pausePointerDown (float, float) {}
void PuLeNOverlay::pausePointerUp (float, float) {}
void PuLeNOverlay::pointerDown (float, float) {}
void PuLeNOverlay::pointerDrag (float, float) {}
void PuLeNOverlay::pointerUp (float, float) {}


void PuLeNOverlay::saveHiScore (bool)
{
    writeHiScoreFile (records.hiScore);
}
void PuLeNOverlay::loadRankFile() {}

void PuLeNOverlay::drawShareCardOver (juce::Graphics&, juce::Rectangle<float>) {}
void PuLeNOverlay::drawVolumePopup (juce::Graphics&) {}
StoryMusicFacts PuLeNOverlay::storyMusicFacts() const { return {}; }
void PuLeNOverlay::queueSceneSong (double, double) {}
void PuLeNOverlay::setFinaleSongSync (double) {}
void PuLeNOverlay::drawGameSelectMenu (juce::Graphics&) {}
void PuLeNOverlay::drawSettingsMenu (juce::Graphics&) {}


void PuLeNOverlay::drawTitleScreen (juce::Graphics&) {}
void PuLeNOverlay::drawStageIntro (juce::Graphics&) {}
void PuLeNOverlay::drawOrderPresentation (juce::Graphics&) {}
void PuLeNOverlay::drawPlayField (juce::Graphics&) {}
void PuLeNOverlay::drawEndScreens (juce::Graphics&) {}
void PuLeNOverlay::drawEnding (juce::Graphics&) {}
void PuLeNOverlay::drawFinale (juce::Graphics&) {}
void PuLeNOverlay::drawFinaleControls (juce::Graphics&) {}
void PuLeNOverlay::drawOverlayScreens (juce::Graphics&) {}
} // namespace vorna
