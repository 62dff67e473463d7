// The console's sound effects and its direct chip controls. Effects and queued notes pass the
// sound gate; the song controls always reach the chip, so the song is in the right state the
// moment sound is switched back on.

#include "game/engine/PuLeNOverlay.h"
#include "game/sound/SoundConsole.h"

#include <algorithm>

namespace vorna
{
void PuLeNOverlay::playGrabSound() { sound::playGrabSound (*this); }
void PuLeNOverlay::playReleaseSound() { sound::playReleaseSound (*this); }
void PuLeNOverlay::playPosSound() { sound::playPosSound (*this); }
void PuLeNOverlay::playStarSound() { sound::playStarSound (*this); }
void PuLeNOverlay::playChainSound (int chain) { sound::playChainSound (*this, chain); }
void PuLeNOverlay::playReachSound() { sound::playReachSound (*this); }
void PuLeNOverlay::playTimeGainSound() { sound::playTimeGainSound (*this); }
void PuLeNOverlay::playTapSound() { sound::playTapSound (*this); }
void PuLeNOverlay::playLowCue() { sound::playLowCue (*this); }

void PuLeNOverlay::chipQueueTone (int voice, double hz, double delay, double duration, float volume, float duty, float pan)
{
    if (canPlaySound())
        apu.queueTone (voice, hz, delay, duration, volume, duty, pan);
}

void PuLeNOverlay::chipQueueNoise (double delay, double duration, float volume, float rate)
{
    if (canPlaySound())
        apu.queueNoise (delay, duration, volume, rate);
}

void PuLeNOverlay::chipReserveVoices (double seconds)
{
    // Only an effect that will sound may keep the song off its voices.
    if (canPlaySound())
        apu.reserveVoices (seconds);
}

void PuLeNOverlay::chipSetTempo (double tempo) { apu.setTempo (tempo); }
void PuLeNOverlay::chipSetSongSecondPart (bool on) { apu.setSongSecondPart (on); }
void PuLeNOverlay::chipSetBeatLayers (int n) { apu.setBeatLayers (n); }
void PuLeNOverlay::chipSetSongLayers (int n) { apu.setSongLayers (n); }
void PuLeNOverlay::chipSetFever (bool on) { apu.setFever (on); }
void PuLeNOverlay::chipSetMusicRunning (bool on) { apu.setMusicRunning (on); }

void PuLeNOverlay::chipSetSongVoiceLevels (int level)
{
    const juce::ScopedLock hold (apu.lock);
    for (auto& l : apu.layerLevels)
        l = std::clamp (level, 0, 15);
}
} // namespace vorna
