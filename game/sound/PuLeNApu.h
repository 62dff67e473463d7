#pragma once

#include <algorithm>
#include <cmath>

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>
#include <cstdint>
#include <vector>

namespace vorna
{
/** An envelope (0..1) as one of the chip's sixteen volume steps (0..15). */
inline int quantisedChipLevel (double envelope) noexcept
{
    return std::clamp ((int) std::floor (envelope * 15.0 + 0.5), 0, 15);
}

/** The game's sound chip: two pulse voices, a triangle and a noise voice, rendered sample by
    sample inside the game's own audio-device callback. Each voice plays queued note events
    (effects, fanfares, scene songs) and, where no event holds it, the song and backing-beat
    sequencer.

    Everything below `lock` is shared with the render: the device thread holds the lock for a
    whole block, and every operation here takes it for its whole body, so notes queued under
    one hold are heard together. The lock is recursive: a caller that holds it may call in. */
class PuLeNApu : public juce::AudioIODeviceCallback
{
public:
    struct NoteEvent
    {
        double freq = 440.0;     // Hz; noise notes carry 440, which the noise voice ignores
        float volume = 0.0f;     // peak amplitude before quantisation
        float duty = 0.5f;       // fraction of a pulse period at +1
        float noiseRate = 1.0f;  // noise register steps at about noiseRate x 6000 Hz
        double startTime = 0.0;  // chip clock, seconds
        double duration = 0.0;   // seconds
        uint8_t held = 0;        // 1: constant level; 0: exponential decay over the duration
        double slideTo = 0.0;    // exponential glide target in Hz; 0 = none
        float endVolume = -1.0f; // linear volume ramp target; negative = none
        float pan = 0.0f;        // -1..+1, positive pulls to the right
        uint8_t music = 0;       // 1 music layer, 0 effects layer
    };

    struct Voice
    {
        std::vector<NoteEvent> events; // queue order, unsorted
        double phase = 0.0;            // oscillator phase in cycles
        double effectsBusyUntil = 0.0; // effect events keep the sequencer off until then
        double musicBusyUntil = 0.0;   // the same for music-layer events
        int32_t noiseTimer = 0;        // samples until the next noise step
        int32_t lfsr = 19681;          // 15-bit noise register (voice 3 only)
    };

    /** One note of a song table. */
    struct SongNote
    {
        int32_t startMs;
        int32_t lengthMs;
        uint8_t note;   // MIDI; on the noise voice a period index (kind 3) or 0 (drums)
        uint8_t volume; // 0..15
        uint8_t kind;   // 0 triangle, 1 pulse 25 %, 2/3 pulse 50 % (3 on noise: pitched noise), 4..6 drums
    };

    struct NoteSpan
    {
        const SongNote* notes = nullptr;
        int count = 0;
    };

    /** Marks every note queued during its life as music; an empty optional of it does nothing. */
    class ScopedMusicLayer
    {
    public:
        explicit ScopedMusicLayer (PuLeNApu& chip);
        ~ScopedMusicLayer();
        ScopedMusicLayer (const ScopedMusicLayer&) = delete;
        ScopedMusicLayer& operator= (const ScopedMusicLayer&) = delete;

    private:
        PuLeNApu* chip;
        uint8_t saved;
    };

    static constexpr double masterClock = 1789773.0;
    static constexpr double eventLead = 0.02;
    static constexpr double busyMargin = 0.03;
    static constexpr double pruneMargin = 0.05;
    static constexpr double envelopeFloor = 0.012;
    static constexpr double silenceThreshold = 0.0005;
    static constexpr double outputClamp = 0.9;
    static constexpr double outputGain = 0.85;
    /** A voice queue holds at most this many events; further notes are dropped, so a queue
        that is not drained (no render running) cannot grow without bound. */
    static constexpr size_t maxEventsPerVoice = 1024;

    PuLeNApu();
    ~PuLeNApu() override;

    //==============================================================================
    // Queue operations (message thread). Every note starts at clock + 0.02 + delay.
    void queueTone (int voice, double freq, double delay, double duration, float volume, float duty, float pan = 0.0f);
    void queueNoise (double delay, double duration, float volume, float noiseRate);
    void queueHeldTone (int voice, double freq, double delay, double duration, float volume, float duty);
    void queueHeldNoise (double delay, double duration, float volume, float noiseRate);
    void queueSweep (int voice, double freq, double slideTo, double delay, double duration,
                     float volume, float endVolume, float duty, float pan = 0.0f);
    /** Appends a ready-made event to a voice queue (voice clamped, pan clamped). */
    void queueEvent (int voice, const NoteEvent& event);
    void clearEvents();
    void reserveVoices (double seconds);
    void setCountTone (double hz);

    /** Whether queue operations keep their notes. The game's audio device switches it on when
        it starts opening and off when it closes or fails, so nothing piles up in queues that
        no render drains. Off after construction. */
    void setAcceptingEvents (bool accept);
    bool isAcceptingEvents() const;

    //==============================================================================
    // Song sequencer (message thread).
    void playMainSong (double delay);
    void playShortSong (double positionMs, bool once);
    void requestSongEnding();
    void stopSong();
    void setMusicRunning (bool on);
    void setDrumsOnly (bool on);
    void setSongHold (bool on);
    void setSongSecondPart (bool on);
    void setFever (bool on);
    void setSongLayers (int n);
    void setBeatLayers (int n);
    void setTempo (double t);
    void setBeatStart (double delay);
    NoteSpan songNotes (int table) const;
    void seekSong (double ms);
    const SongNote* currentNote (int voice) const;

    //==============================================================================
    void audioDeviceIOCallbackWithContext (const float* const* inputChannelData, int numInputChannels,
                                           float* const* outputChannelData, int numOutputChannels,
                                           int numSamples, const juce::AudioIODeviceCallbackContext& context) override;
    void audioDeviceAboutToStart (juce::AudioIODevice* device) override;
    void audioDeviceStopped() override;
    void audioDeviceError (const juce::String& errorMessage) override;

    /** The render itself, as the device callback runs it (also used for offline rendering). */
    void render (float* const* outputs, int numOutputs, int numSamples);

    //==============================================================================
    // Fields in the order the console reads and writes them (under `lock`, but the atomics).
    std::atomic<uint8_t> interrupted { 0 };
    std::atomic<uint8_t> deviceLost { 0 };
    std::atomic<uint8_t> needsRestart { 0 };
    std::atomic<int32_t> renderCount { 0 };

    uint8_t songActive = 0;
    int32_t songKind = 0;          // 0 main song, 1 short song
    uint8_t endingRequested = 0;
    double endingStartMs = -1.0;
    uint8_t playOnce = 0;
    double shortSongSeconds = 0.0;
    int32_t songSection = 0;       // 0 normal, 1 break, 2 second part, 3 fever part, 4 return
    int32_t songLayers = 3;
    int32_t layerLevels[4] { 15, 15, 15, 15 };
    uint8_t breakLeadsToFever = 0;
    uint8_t prevFever = 0;
    uint8_t prevSecondPart = 0;
    double songStart = 0.0;
    double songPosMs = 0.0;
    int32_t nextNote[6] {};
    int32_t noteIndex[6] { -1, -1, -1, -1, -1, -1 };
    double songNoiseHz = 0.0;
    double songNoisePhase = 0.0;

    Voice voices[4];
    juce::CriticalSection lock;

    double sampleRate = 44100.0;
    double clock = 0.0;
    uint8_t musicOn = 1;
    uint8_t effectsOn = 1;
    int32_t musicLevel = 10;
    int32_t effectsLevel = 10;
    uint8_t eventIsMusic = 0;
    uint8_t musicRunning = 0;
    uint8_t fever = 0;
    uint8_t drumsOnly = 0;
    uint8_t songHold = 0;
    uint8_t secondPart = 0;
    double beatStart = 0.0;
    double countToneHz = 0.0;
    double countToneStart = 0.0;
    double countToneEnd = 0.0;
    int32_t beatLayers = 0;
    double tempo = 1.0;

private:
    struct VoiceSetting
    {
        double freq = 0.0;  // negative: song noise clocked at songNoiseHz
        double amplitude = 0.0;
        double duty = 0.5;
        double noiseRate = 1.0;
        double pan = 0.0;
        bool music = true;
    };

    bool advanceSong (double t);
    void advanceCursors (int tables);
    bool songVoice (int v, VoiceSetting& out);
    const SongNote* soundingNote (int table, int voice) const;
    bool beatVoice (int v, double t, double stepLength, VoiceSetting& out) const;
    void stepRegister (Voice& voice);
    void pruneEvents();
    void append (int voice, NoteEvent event);

    uint8_t acceptingEvents = 0;
};

/** Frequency a song note of this MIDI number sounds at on the chip: the pitch turned into a
    chip period (32 steps for the triangle, 16 for the pulses), clamped to 8..2047. */
double songToneFrequency (int midiNote, bool triangle);

/** Register clock in Hz of a pitched song-noise note (period index clamped to 0..15). */
double songNoiseClock (int periodIndex);

/** The drum sounds of the song tables: noise rate, length in seconds, gain. */
struct DrumSound
{
    float rate;
    double length;
    double gain;
};
const DrumSound& songDrum (int index);

/** One of the backing beat's 32-step patterns: set 0 normal, 1 fever, 2 second part, 3 hold. */
const float* beatPattern (int set, int voice);
float beatHatLevel (int step);
} // namespace vorna
