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
void PuLeNOverlay::updateRoulette (float) {}
void PuLeNOverlay::updateRankingScreen (float) {}
void PuLeNOverlay::updateLesson (float) {}
void PuLeNOverlay::lessonEvent (int, int) {}
void PuLeNOverlay::startLesson (int) { play.transitionClock = -1.0f; }
void PuLeNOverlay::resetLessonState() {}
void PuLeNOverlay::updateShareCard (float) {}
void PuLeNOverlay::updateCodeEntry (float) {}
void PuLeNOverlay::ageEffects (float) {}
void PuLeNOverlay::resetPlayExtras() {}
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
// Called by the board rules; owned by the sound chip wiring, the magnet, the stage end, the
// lessons, the board scenes and the graphics.
void PuLeNOverlay::playGrabSound() {}
void PuLeNOverlay::playReleaseSound() {}
void PuLeNOverlay::playPosSound() {}
void PuLeNOverlay::playStarSound() {}
void PuLeNOverlay::playChainSound (int) {}
void PuLeNOverlay::playReachSound() {}
void PuLeNOverlay::playTimeGainSound() {}
void PuLeNOverlay::playTapSound() {}
void PuLeNOverlay::playLowCue() {}
void PuLeNOverlay::playSuperKingSound() {}
void PuLeNOverlay::chipQueueTone (int, double, double, double, float, float, float) {}
void PuLeNOverlay::chipQueueNoise (double, double, float, float) {}
void PuLeNOverlay::chipReserveVoices (double) {}
void PuLeNOverlay::chipSetTempo (double) {}
void PuLeNOverlay::chipSetSongSecondPart (bool) {}
void PuLeNOverlay::chipSetBeatLayers (int) {}
void PuLeNOverlay::chipSetSongLayers (int) {}
void PuLeNOverlay::chipSetFever (bool) {}
void PuLeNOverlay::chipSetMusicRunning (bool) {}
void PuLeNOverlay::chipSetSongVoiceLevels (int) {}
void PuLeNOverlay::addFloatingText (const juce::String&, float, float, uint32_t, float) {}
void PuLeNOverlay::advanceCutIn (float, float) {}
void PuLeNOverlay::playMagnetClearSound (double, double) {}
void PuLeNOverlay::resetCutInParticles() {}
void PuLeNOverlay::resetBoardSceneState() {}
void PuLeNOverlay::rebuildGreySprites() {}
void PuLeNOverlay::finishLessonRound() {}
float PuLeNOverlay::lessonSpeedFactor() const { return 1.0f; }
bool PuLeNOverlay::placeLessonPiece (Piece&) { return false; }
} // namespace vorna
