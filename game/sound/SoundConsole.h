#pragma once

// The console's sound operations: switches and device, volume levels, file and popup, the
// gate and every sound effect. They are written once against the console's own members, so
// `PuLeNOverlay` forwards each of its methods of the same name here, e.g.
//     void PuLeNOverlay::playDecideSound() { sound::playDecideSound (*this); }
//
// A console type C provides:
//   PuLeNApu apu; SoundState sound;       (declare `apu` before `sound`, so the device closes
//                                          before the chip goes)
//   SoundGameFacts soundFacts() const;    what the gate and the recipes read of the game
//   StoryMusicFacts storyMusicFacts() const; void queueSceneSong (double from, double delay);
//   void setFinaleSongSync (double finaleClock);   (the story's finale and scene songs)
//   void repaint(); void soundSwitchedOn (bool, bool); void playScoreTick();
//                                          (its own members, forwarding here)

#include "game/sound/SoundRecipes.h"
#include "game/sound/SoundState.h"
#include "game/sound/VolumePopupPainter.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace vorna
{
/** What the gate and the recipes read of the rest of the console (filled by the console
    from its play, shell and cut-in fields on each call). */
struct SoundGameFacts
{
    bool silent = false;          // headless or guest copy
    bool guestMode = false;
    bool gameSelectOpen = false;
    bool cutInActive = false;     // a MAX MAGNET cut-in (rather than the magnet-clear banner)
    bool cutInSeenBefore = false; // a repeated cut-in
    bool paused = false;
    bool countToneOn = false;     // the results tally drives the count tone
    float cutInTimer = 0.0f;
    float cutInLength = 0.0f;
    float feverTimer = 0.0f;
    float gameClock = 0.0f;
};

/** What switching sound on needs to know of the story's music (filled by the console). */
struct StoryMusicFacts
{
    bool finaleRunning = false;
    double finaleClock = 0.0;       // seconds since the finale began
    double finaleEndingAt = -1.0;   // finale time at which the song entered its ending; < 0 not yet
    bool finaleEndingAsked = false; // the finale has asked for the song's ending
    bool sceneSongPlaying = false;  // a scene with a song plays
    double sceneClock = 0.0;        // the scene song's time
};

/** Where the finale's short song stands when sound comes back on. */
struct FinaleResync
{
    enum class Action { wait, stop, play } action = Action::wait;
    double positionMs = 0.0;
    bool once = false;
    bool requestEnding = false;
};

/** The finale's song starts 5.3 s in; from its ending it plays once to 53700 ms, else it
    loops from 4800 to 43200 ms. */
inline FinaleResync finaleResync (double finaleClock, double endingAt, bool endingAsked)
{
    FinaleResync r;
    if (finaleClock < 5.3)
        return r;
    if (endingAt >= 0.0)
    {
        r.positionMs = (finaleClock - endingAt) * 1000.0 + 43200.0;
        r.action = r.positionMs >= 53700.0 ? FinaleResync::Action::stop : FinaleResync::Action::play;
        r.once = true;
        return r;
    }
    r.action = FinaleResync::Action::play;
    r.positionMs = (finaleClock - 5.3) * 1000.0;
    if (r.positionMs >= 43200.0)
        r.positionMs = std::fmod (r.positionMs - 4800.0, 38400.0) + 4800.0;
    r.requestEnding = endingAsked;
    return r;
}

namespace sound
{
    //==============================================================================
    // The gate.
    template <class C>
    bool canPlaySound (const C& c)
    {
        const SoundGameFacts f = c.soundFacts();
        return (c.sound.bgmOn || c.sound.seOn) && c.sound.audioDevice.isOpen() && ! f.guestMode
            && ! f.gameSelectOpen && ! (f.cutInActive && f.cutInTimer > 0.0f);
    }

    //==============================================================================
    // Device, switches and levels.
    template <class C>
    void updateAudioDevice (C& c)
    {
        {
            const juce::ScopedLock l (c.apu.lock);
            c.apu.musicOn = c.sound.bgmOn ? 1 : 0;
            c.apu.effectsOn = c.sound.seOn ? 1 : 0;
        }
        if (! c.sound.bgmOn && ! c.sound.seOn)
        {
            c.sound.audioDevice.close (c.apu);
            return;
        }
        // A headless or guest copy never sounds, so it never takes the sound card.
        if (c.soundFacts().silent || c.sound.audioDevice.exists())
            return;
        c.sound.audioDevice.open (c.apu, [&c]
        {
            if (c.sound.onAudioDeviceOpened)
                c.sound.onAudioDeviceOpened();
        });
    }

    template <class C>
    void pushVolumeLevels (C& c)
    {
        const juce::ScopedLock l (c.apu.lock);
        c.apu.musicLevel = std::clamp (c.sound.bgmLevel, 0, 15);
        c.apu.effectsLevel = std::clamp (c.sound.seLevel, 0, 15);
    }

    template <class C>
    void toggleMusic (C& c)
    {
        const bool wasSilent = ! c.sound.bgmOn && ! c.sound.seOn;
        c.sound.bgmOn = ! c.sound.bgmOn;
        updateAudioDevice (c);
        if (c.sound.bgmOn)
            c.soundSwitchedOn (wasSilent, true);
        c.repaint();
    }

    template <class C>
    void toggleEffects (C& c)
    {
        const bool wasSilent = ! c.sound.bgmOn && ! c.sound.seOn;
        c.sound.seOn = ! c.sound.seOn;
        updateAudioDevice (c);
        if (c.sound.seOn)
            c.soundSwitchedOn (wasSilent, false);
        c.repaint();
    }

    template <class C>
    void setVolumeLevel (C& c, int group, int level)
    {
        if (group < 0 || group > 1)
            return;
        level = std::clamp (level, 0, 15);
        if (level == c.sound.effectiveLevel (group))
            return;
        if (level > 0)
        {
            const bool wasOn = c.sound.switchOn (group);
            c.sound.level (group) = level;
            pushVolumeLevels (c);
            if (! wasOn)
                group == 0 ? toggleMusic (c) : toggleEffects (c);
            if (group == 1)
                c.playScoreTick();
        }
        else if (c.sound.switchOn (group))
        {
            group == 0 ? toggleMusic (c) : toggleEffects (c);
        }
        c.repaint();
    }

    template <class C>
    void loadVolumeSettings (C& c)
    {
        volume::load (c.sound.bgmLevel, c.sound.seLevel);
        pushVolumeLevels (c);
    }

    template <class C>
    void saveVolumeSettings (C& c)
    {
        if (! c.soundFacts().silent)
            volume::save (c.sound.bgmLevel, c.sound.bgmOn, c.sound.seLevel, c.sound.seOn);
    }

    //==============================================================================
    // The volume popup. `s` is the side bar's pixel scale, `nowMs` the millisecond clock.
    template <class C>
    void openVolumePopup (C& c, double nowMs, float x, float y)
    {
        auto& s = c.sound;
        s.volumePopupOpen = true;
        s.volumePopupVisible = true;
        s.volumePopupOpenedAt = nowMs;
        s.volumePopupClosedAt = -1.0;
        s.volumeDragGroup = -1;
        s.volumePopupX = x;
        s.volumePopupY = y;
        c.repaint();
    }

    template <class C>
    void closeVolumePopup (C& c, double nowMs)
    {
        auto& s = c.sound;
        if (! s.volumePopupOpen)
            return;
        s.volumePopupOpen = false;
        s.volumeDragGroup = -1;
        s.volumePopupClosedAt = nowMs;
        saveVolumeSettings (c);
        c.repaint();
    }

    template <class C>
    int volumeLevelAt (const C& c, float y, float s)
    {
        return volume::levelAt (y, c.sound.volumePopupY, s);
    }

    /** A press inside the open popup: the icon mutes or unmutes, the column starts a drag. */
    template <class C>
    void volumePopupPress (C& c, float x, float y, float s)
    {
        auto& st = c.sound;
        bool icon = false;
        const int group = volume::columnAt (x, y, st.volumePopupX, st.volumePopupY, s, icon);
        if (group < 0)
            return;
        if (icon)
        {
            const int level = (st.switchOn (group) && st.level (group) > 0) ? 0 : std::clamp (st.level (group), 1, 15);
            setVolumeLevel (c, group, level);
            saveVolumeSettings (c);
            return;
        }
        st.volumeDragGroup = group;
        st.volumeDragStartLevel = st.effectiveLevel (group);
        setVolumeLevel (c, group, volumeLevelAt (c, y, s));
    }

    template <class C>
    void volumePopupDrag (C& c, float y, float s)
    {
        if (c.sound.volumeDragGroup >= 0)
            setVolumeLevel (c, c.sound.volumeDragGroup, volumeLevelAt (c, y, s));
    }

    /** Ends a drag: a group dragged to zero keeps the level it had before, for switching on. */
    template <class C>
    void volumePopupRelease (C& c)
    {
        auto& st = c.sound;
        const int group = st.volumeDragGroup;
        if (group < 0)
            return;
        if ((! st.switchOn (group) || st.level (group) == 0) && st.volumeDragStartLevel > 0)
        {
            st.level (group) = st.volumeDragStartLevel;
            pushVolumeLevels (c);
        }
        st.volumeDragGroup = -1;
        saveVolumeSettings (c);
    }

    /** The popup's drawing stage now (1..3), or 0 once its closing animation is over, which
        also ends its visibility. */
    template <class C>
    int volumePopupStage (C& c, double nowMs)
    {
        auto& st = c.sound;
        if (! st.volumePopupVisible)
            return 0;
        const int stage = volume::popupStage (nowMs, st.volumePopupOpenedAt, st.volumePopupClosedAt);
        if (stage <= 0)
        {
            st.volumePopupVisible = false;
            st.volumePopupClosedAt = -1.0;
        }
        return stage;
    }

    /** Draws the popup at its origin while it is visible (s is the side bar's pixel scale,
        nowMs the millisecond clock); its closing animation ends its visibility. */
    template <class C>
    void paintVolumePopup (C& c, juce::Graphics& g, double nowMs, float s)
    {
        const int stage = volumePopupStage (c, nowMs);
        if (stage <= 0)
            return;
        const auto& st = c.sound;
        volume::drawPopup (g, { st.volumePopupX, st.volumePopupY }, s,
                           { stage, st.bgmOn, st.bgmLevel, st.seOn, st.seLevel });
    }

    //==============================================================================
    // Sound effects.
    template <class C> void playDecideSound (C& c) { if (canPlaySound (c)) recipes::decide (c.apu); }
    template <class C> void playChainSound (C& c, int chain) { if (canPlaySound (c)) recipes::chain (c.apu, chain); }
    template <class C> void playDeniedSound (C& c) { if (canPlaySound (c)) recipes::denied (c.apu); }
    template <class C> void playRecordSound (C& c) { if (canPlaySound (c)) recipes::record (c.apu); }
    template <class C> void playResultStarSound (C& c, int n) { if (canPlaySound (c)) recipes::resultStar (c.apu, n); }
    template <class C> void playOpenSound (C& c) { if (canPlaySound (c)) recipes::open (c.apu); }
    template <class C> void playSuccessChime (C& c) { if (canPlaySound (c)) recipes::successChime (c.apu); }
    template <class C> void playButtonBlip (C& c) { if (canPlaySound (c)) recipes::buttonBlip (c.apu); }
    template <class C> void playGrabSound (C& c) { if (canPlaySound (c)) recipes::grab (c.apu); }
    template <class C> void playReleaseSound (C& c) { if (canPlaySound (c)) recipes::release (c.apu, c.soundFacts().feverTimer > 0.0f); }
    template <class C> void playReachSound (C& c) { if (canPlaySound (c)) recipes::reach (c.apu); }
    template <class C> void playPosSound (C& c) { if (canPlaySound (c)) recipes::pos (c.apu); }
    template <class C> void playTapSound (C& c) { if (canPlaySound (c)) recipes::tap (c.apu); }
    template <class C> void playTimeGainSound (C& c) { if (canPlaySound (c)) recipes::timeGain (c.apu); }
    template <class C> void playStarSound (C& c) { if (canPlaySound (c)) recipes::star (c.apu); }
    template <class C> void playFeverSound (C& c) { if (canPlaySound (c)) recipes::fever (c.apu); }
    template <class C> void playMagnetChargeSound (C& c, int level) { if (canPlaySound (c)) recipes::magnetCharge (c.apu, level); }
    template <class C> void playMenuClick (C& c) { if (canPlaySound (c)) recipes::menuClick (c.apu); }
    template <class C> void playTypeTick (C& c) { if (canPlaySound (c)) recipes::typeTick (c.apu); }
    template <class C> void playSceneWhoosh (C& c) { if (canPlaySound (c)) recipes::sceneWhoosh (c.apu); }
    template <class C> void playLowCue (C& c) { if (canPlaySound (c)) recipes::lowCue (c.apu); }
    template <class C> void playSuccessArpeggio (C& c) { if (canPlaySound (c)) recipes::successArpeggio (c.apu); }
    template <class C> void playSparkleChime (C& c) { if (canPlaySound (c)) recipes::sparkleChime (c.apu); }

    template <class C>
    void playMagnetReleaseSound (C& c, const std::vector<float>& pullTimes, float span)
    {
        if (canPlaySound (c))
            recipes::magnetRelease (c.apu, pullTimes, span);
    }

    template <class C>
    void playScoreTick (C& c)
    {
        if (! canPlaySound (c) || c.soundFacts().countToneOn)
            return;
        recipes::scoreTick (c.apu, recipes::scoreTickVoice (c.apu, c.sound.bgmOn, c.soundFacts().feverTimer > 0.0f));
    }

    template <class C>
    void playRisingTick (C& c, int step)
    {
        if (canPlaySound (c) && ! c.soundFacts().countToneOn)
            recipes::risingTick (c.apu, step);
    }

    template <class C>
    void playPing (C& c, float x)
    {
        if (canPlaySound (c))
            recipes::ping (c.apu, x, c.soundFacts().gameClock, c.sound.pingCounter, c.sound.lastPingTime);
    }

    /** The cut-in score has its own gate: a switch on and the device open. */
    template <class C>
    void startCutInFanfare (C& c, double offset, bool repeat)
    {
        if ((c.sound.bgmOn || c.sound.seOn) && c.sound.audioDevice.isOpen())
            recipes::cutInFanfare (c.apu, offset, repeat);
    }

    /** After music or effects was switched on: bring back what was sounding when the game
        was silent (the cut-in score, the finale's song, a scene song), else confirm with the
        decide sound on the switched layer. */
    template <class C>
    void soundSwitchedOn (C& c, bool wasSilent, bool musicLayer)
    {
        const SoundGameFacts f = c.soundFacts();
        const bool cutIn = f.cutInActive && f.cutInTimer > 0.0f;
        const StoryMusicFacts story = c.storyMusicFacts();
        if (wasSilent)
        {
            if (cutIn && ! f.paused)
            {
                startCutInFanfare (c, (double) (f.cutInLength - f.cutInTimer), f.cutInSeenBefore);
                return;
            }
            if (story.finaleRunning)
            {
                const auto r = finaleResync (story.finaleClock, story.finaleEndingAt, story.finaleEndingAsked);
                if (r.action == FinaleResync::Action::stop)
                {
                    c.apu.stopSong();
                    c.apu.setMusicRunning (false);
                }
                else if (r.action == FinaleResync::Action::play)
                {
                    c.apu.playShortSong (r.positionMs, r.once);
                    if (r.requestEnding)
                        c.apu.requestSongEnding();
                    c.setFinaleSongSync (story.finaleClock);
                    c.apu.setMusicRunning (! f.paused);
                }
                return;
            }
            if (story.sceneSongPlaying && ! f.paused)
            {
                c.queueSceneSong (std::max (story.sceneClock, 0.0), std::max (-story.sceneClock, 0.0));
                return;
            }
        }
        else if (cutIn || story.finaleRunning || story.sceneSongPlaying)
        {
            return;
        }
        std::optional<PuLeNApu::ScopedMusicLayer> layer;
        if (musicLayer)
            layer.emplace (c.apu);
        playDecideSound (c);
    }
} // namespace sound
} // namespace vorna
