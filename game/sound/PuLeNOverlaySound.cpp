// The console's sound members: each forwards to the shared sound operations, which read the
// rest of the game through soundFacts().

#include "game/engine/PuLeNOverlay.h"
#include "game/sound/SoundConsole.h"

namespace vorna
{
// Builds a fresh snapshot on each call, so the gate and the effect recipes always read the current
// play, shell and cut-in fields.
SoundGameFacts PuLeNOverlay::soundFacts() const
{
    SoundGameFacts f;
    f.silent = silent;
    f.guestMode = shell.guestMode;
    f.gameSelectOpen = shell.gameSelectOpen;
    f.cutInActive = rules.cutInActive;
    f.cutInSeenBefore = rules.cutInSeenBefore;
    f.paused = play.paused;
    f.countToneOn = play.countToneOn;
    f.cutInTimer = rules.cutInTimer;
    f.cutInLength = rules.cutInLength;
    f.feverTimer = play.feverTimer;
    f.gameClock = play.gameClock;
    return f;
}

bool PuLeNOverlay::canPlaySound() const { return sound::canPlaySound (*this); }
void PuLeNOverlay::updateAudioDevice() { sound::updateAudioDevice (*this); }
void PuLeNOverlay::loadVolumeSettings() { sound::loadVolumeSettings (*this); }
void PuLeNOverlay::saveVolumeSettings() { sound::saveVolumeSettings (*this); }
void PuLeNOverlay::soundSwitchedOn (bool wasSilent, bool musicLayer) { sound::soundSwitchedOn (*this, wasSilent, musicLayer); }
void PuLeNOverlay::playScoreTick() { sound::playScoreTick (*this); }
void PuLeNOverlay::playSuccessChime() { sound::playSuccessChime (*this); }
void PuLeNOverlay::playOpenSound() { sound::playOpenSound (*this); }
void PuLeNOverlay::playMenuClick() { sound::playMenuClick (*this); }
void PuLeNOverlay::playButtonBlip() { sound::playButtonBlip (*this); }
void PuLeNOverlay::playDecideSound() { sound::playDecideSound (*this); }
void PuLeNOverlay::playDeniedSound() { sound::playDeniedSound (*this); }

bool PuLeNOverlay::anySoundAudible() const
{
    // A group switched on but at level 0 counts as inaudible, as does a group at a level above 0
    // that is switched off.
    return (sound.bgmOn && sound.bgmLevel > 0) || (sound.seOn && sound.seLevel > 0);
}

void PuLeNOverlay::playPresentationBeep()
{
    if (canPlaySound())
        apu.queueTone (0, 1319.0, 0.0, 0.035, 0.05f, 0.125f);
}

void PuLeNOverlay::playClearFanfare()
{
    // The gate is checked once, so the fanfare either queues whole or not at all.
    if (! canPlaySound())
        return;
    const juce::ScopedLock hold (apu.lock);   // one chord: the render hears it whole
    PuLeNApu::ScopedMusicLayer layer (apu);
    // Each of the four notes starts 0.1 s after the last (0, 0.1, 0.2, 0.3 s), and voice 1 doubles
    // it a fifth up, e.g. 523 becomes 784.5 Hz; the closing 1319 Hz note enters at 0.4 s, as the
    // last pair ends at 0.41 s.
    const double notes[] = { 523.0, 659.0, 784.0, 1047.0 };
    for (int i = 0; i < 4; ++i)
    {
        apu.queueTone (0, notes[i], 0.1 * i, 0.11, 0.08f, 0.125f);
        apu.queueTone (1, notes[i] * 1.5, 0.1 * i, 0.11, 0.05f, 0.25f);
    }
    apu.queueTone (1, 1319.0, 0.4, 0.28, 0.08f, 0.125f);
}

void PuLeNOverlay::stopSong()
{
    // Like the song controls, this skips the gate and always reaches the chip.
    apu.stopSong();
}

void PuLeNOverlay::startMainSongIfIdle()
{
    const juce::ScopedLock hold (apu.lock);
    // The layer count is clamped to 0..3 and applied even when a song already plays; only an idle
    // chip (songActive 0) starts the main song, so a running song keeps its place.
    apu.setSongLayers (juce::jlimit (0, 3, play.songLayerLevel));
    if (apu.songActive == 0)
        apu.playMainSong (0.0);
}

void PuLeNOverlay::resetSongLayerLevels()
{
    const juce::ScopedLock hold (apu.lock);
    for (auto& level : apu.layerLevels)
        level = 15;
}

void PuLeNOverlay::holdSongForResults()
{
    apu.setSongHold (true);
    apu.setTempo (1.12);
}

void PuLeNOverlay::phaseMusicBeforeEntry (int newPhase)
{
    // Entering phase 1 returns both the play state and the chip to the song's first part with all
    // three layers, so the two agree.
    if (newPhase == 1)
    {
        play.secondPartOn = false;
        apu.setSongSecondPart (false);
        play.songLayerLevel = 3;
        apu.setSongLayers (3);
    }
    // The chip's count tone is zeroed only if it was on, but the flag is cleared either way.
    if (play.countToneOn)
        apu.setCountTone (0.0);
    play.countToneOn = false;
}

void PuLeNOverlay::setPhaseMusic (int newPhase, bool afterTimeOut)
{
    const juce::ScopedLock hold (apu.lock);
    // Only results reached by a time-out keep the song held; every other phase releases it.
    const bool resultsAfterTimeOut = newPhase == 7 && afterTimeOut;
    if (! resultsAfterTimeOut)
        apu.setSongHold (false);
    const bool songPlays = apu.songActive != 0;
    // E.g. phase 2 with no song active leaves the music stopped, and phase 5 runs only in time
    // attack with a song already playing.
    const bool running = newPhase == 3 || newPhase == 4 || ((newPhase == 1 || newPhase == 2) && songPlays)
                         || resultsAfterTimeOut || (newPhase == 5 && play.timeAttack && songPlays);
    apu.setMusicRunning (running);
    // Fever and drums-only are cleared on every phase except 4.
    if (newPhase != 4)
    {
        apu.setFever (false);
        apu.setDrumsOnly (false);
    }
}
} // namespace vorna
