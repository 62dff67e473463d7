// The chip's song and backing-beat sequencer: advanced once per sample inside the render.
#include "game/sound/PuLeNApu.h"
#include "game/sound/SongTables.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vorna
{
namespace
{
    // Short-song positions in ms: the loop runs from 4800 to 43200, endings wait for 2400 ms bar
    // lines, and the song stops at 53700.
    constexpr double shortLoopStart = 4800.0;
    constexpr double shortLoopEnd = 43200.0;
    constexpr double shortBar = 2400.0;
    constexpr double shortSongEnd = 53700.0;

    // Main-song positions in ms: play starts at the pickup, the looped body begins at 1920, the
    // break runs up to the second part, which loops at mainEnd; mainBlock is the unit at which the
    // second part may hand back to the body.
    constexpr double mainPickup = 1440.0;
    constexpr double mainIntroEnd = 1920.0;
    constexpr double breakStart = 38382.0;
    constexpr double secondStart = 40320.0;
    constexpr double mainEnd = 71040.0;
    constexpr double mainBlock = 7680.0;

    // Register periods for the 16 pitched-noise indices; songNoiseClock divides the master clock
    // by one of them.
    constexpr std::array<int, 16> noisePeriods { 4, 8, 16, 32, 64, 96, 128, 160, 202, 254, 380, 508, 762, 1016, 2034, 4068 };

    // Rate, length in seconds and gain for drum kinds 4, 5 and 6.
    constexpr std::array<DrumSound, 3> drums { { { 0.3f, 0.22, 0.11 }, { 0.6f, 0.05, 0.10 }, { 2.2f, 0.05, 0.06 } } };

    // Hat level for each step of the beat's 8-step cycle; 0 means no hat.
    constexpr std::array<float, 8> hatLevels { 0.016f, 0.0f, 0.03f, 0.0f, 0.016f, 0.0f, 0.03f, 0.012f };

    // [set][voice][step]: sets normal, fever, second part, hold.
    constexpr float patterns[4][3][32] = {
        { { 880, 0, 659, 0, 523, 659, 880, 0, 698, 0, 523, 0, 440, 523, 698, 0, 784, 0, 587, 0, 494, 587, 784, 0, 659, 523, 587, 494, 440, 0, 0, 0 },
          { 440, 523, 659, 523, 440, 523, 659, 523, 349, 440, 523, 440, 349, 440, 523, 440, 392, 494, 587, 494, 392, 494, 587, 494, 440, 523, 659, 523, 440, 523, 659, 523 },
          { 110, 0, 220, 0, 110, 0, 220, 0, 87.31f, 0, 174.6f, 0, 87.31f, 0, 174.6f, 0, 98, 0, 196, 0, 98, 0, 196, 0, 110, 0, 220, 0, 110, 0, 164.8f, 0 } },
        { { 880, 1047, 1319, 1047, 880, 1047, 1319, 1568, 698, 880, 1047, 880, 698, 880, 1047, 1319, 784, 988, 1175, 988, 784, 988, 1175, 1568, 880, 1047, 1319, 1568, 1319, 1047, 880, 659 },
          { 659, 880, 659, 880, 659, 880, 659, 880, 523, 698, 523, 698, 523, 698, 523, 698, 587, 784, 587, 784, 587, 784, 587, 784, 659, 880, 659, 880, 659, 880, 1047, 1319 },
          { 110, 110, 220, 110, 110, 110, 220, 110, 87.31f, 87.31f, 174.6f, 87.31f, 87.31f, 87.31f, 174.6f, 87.31f, 98, 98, 196, 98, 98, 98, 196, 98, 110, 110, 220, 110, 110, 165, 220, 247 } },
        { { 1047, 0, 0, 784, 0, 0, 880, 0, 0, 659, 0, 0, 698, 0, 880, 0, 784, 0, 0, 587, 0, 0, 659, 0, 0, 784, 0, 1047, 0, 1175, 0, 0 },
          { 523, 659, 784, 988, 523, 659, 784, 988, 698, 880, 1047, 1319, 698, 880, 1047, 1319, 587, 698, 880, 1047, 587, 698, 880, 1047, 523, 659, 784, 988, 784, 988, 1175, 1568 },
          { 131, 0, 0, 0, 131, 0, 0, 0, 87.31f, 0, 0, 0, 87.31f, 0, 0, 0, 98, 0, 0, 0, 98, 0, 0, 0, 131, 0, 0, 0, 131, 0, 0, 0 } },
        { { 523, 0, 659, 0, 784, 0, 659, 0, 880, 0, 784, 0, 659, 0, 587, 0, 659, 0, 784, 0, 1047, 0, 784, 0, 880, 784, 659, 587, 523, 0, 0, 0 },
          { 0, 330, 0, 392, 0, 330, 0, 392, 0, 349, 0, 440, 0, 349, 0, 440, 0, 330, 0, 392, 0, 330, 0, 392, 0, 392, 0, 494, 0, 392, 523, 659 },
          { 131, 0, 98, 0, 131, 0, 98, 0, 87.31f, 0, 131, 0, 87.31f, 0, 131, 0, 131, 0, 98, 0, 131, 0, 98, 0, 98, 0, 98, 0, 131, 0, 131, 0 } },
    };

    // Chip pitch for every MIDI note: the equal-tempered frequency becomes an 11-bit period and
    // back. MIDI 69 gives round(1789773 / 7040) − 1 = 253 on the pulses and 126 on the triangle,
    // and both sound at 1789773 / 4064 ≈ 440.40 Hz.
    struct ToneTable
    {
        std::array<double, 128> triangle {};
        std::array<double, 128> pulse {};

        ToneTable()
        {
            for (int n = 0; n < 128; ++n)
            {
                const double f = 440.0 * std::pow (2.0, (n - 69) / 12.0);
                for (int k = 0; k < 2; ++k)
                {
                    const double m = k == 0 ? 32.0 : 16.0;
                    // At the clamps, the lowest pulse notes all sound at 1789773 / (2048 × 16) ≈
                    // 54.6 Hz, and the pulse ceiling is 1789773 / 144 ≈ 12429 Hz.
                    const double period = std::clamp (std::round (PuLeNApu::masterClock / (m * f)) - 1.0, 8.0, 2047.0);
                    (k == 0 ? triangle : pulse)[(size_t) n] = PuLeNApu::masterClock / ((period + 1.0) * m);
                }
            }
        }
    };

    const ToneTable& toneTable()
    {
        // Built on the first call and reused after.
        static const ToneTable table;
        return table;
    }


    // True when a boundary lies between a and b: with unit 2400, 2399.9 and 2400.02 cross it,
    // while 2400.02 and 2400.04 do not.
    bool crossed (double a, double b, double unit) { return (long long) std::floor (a / unit) != (long long) std::floor (b / unit); }
} // namespace

double songToneFrequency (int midiNote, bool triangle)
{
    const auto n = (size_t) std::clamp (midiNote, 0, 127);
    return triangle ? toneTable().triangle[n] : toneTable().pulse[n];
}

double songNoiseClock (int periodIndex)
{
    return PuLeNApu::masterClock / noisePeriods[(size_t) std::clamp (periodIndex, 0, 15)];
}

const DrumSound& songDrum (int index)
{
    return drums[(size_t) std::clamp (index, 0, 2)];
}

const float* beatPattern (int set, int voice)
{
    return patterns[std::clamp (set, 0, 3)][std::clamp (voice, 0, 2)];
}

float beatHatLevel (int step)
{
    // Wraps any step, negatives included, into 0..7: step -3 reads entry 5.
    return hatLevels[(size_t) (((step % 8) + 8) % 8)];
}

//==============================================================================
void PuLeNApu::playMainSong (double delay)
{
    // Restarts the main song at the pickup with full levels and tempo 1; advanceSong holds it
    // until songStart. endingRequested and playOnce are left as they were.
    const juce::ScopedLock sl (lock);
    songKind = 0;
    std::fill (std::begin (layerLevels), std::end (layerLevels), 15);
    tempo = 1.0;
    songActive = 1;
    songSection = 0;
    breakLeadsToFever = prevFever = prevSecondPart = 0;
    songPosMs = mainPickup;
    songStart = clock + eventLead + delay;
    seekSong (mainPickup);
}

void PuLeNApu::playShortSong (double position, bool once)
{
    // position is in song ms, non-finite becomes 0. With once set, the song plays from position to
    // its end without looping; otherwise it loops until requestSongEnding.
    const juce::ScopedLock sl (lock);
    if (! std::isfinite (position))
        position = 0.0;
    songStart = clock + eventLead;
    songKind = 1;
    tempo = 1.0;
    songActive = 1;
    songSection = 0;
    std::fill (std::begin (layerLevels), std::end (layerLevels), 15);
    endingRequested = 0;
    playOnce = once ? 1 : 0;
    endingStartMs = once ? position : -1.0;
    songPosMs = position;
    shortSongSeconds = 0.0;
    seekSong (std::floor (position));
}

void PuLeNApu::requestSongEnding()
{
    // Only a looping short song takes the request; advanceSong acts on it at the next 2400 ms bar
    // line.
    const juce::ScopedLock sl (lock);
    if (songKind == 1 && ! playOnce)
        endingRequested = 1;
}

void PuLeNApu::stopSong()
{
    // Only songActive is cleared; the backing beat, gated by musicRunning, can keep playing.
    const juce::ScopedLock sl (lock);
    songActive = 0;
}

void PuLeNApu::setMusicRunning (bool on) { const juce::ScopedLock sl (lock); musicRunning = on ? 1 : 0; }
void PuLeNApu::setDrumsOnly (bool on) { const juce::ScopedLock sl (lock); drumsOnly = on ? 1 : 0; }
void PuLeNApu::setSongHold (bool on) { const juce::ScopedLock sl (lock); songHold = on ? 1 : 0; }
void PuLeNApu::setSongSecondPart (bool on) { const juce::ScopedLock sl (lock); secondPart = on ? 1 : 0; }
void PuLeNApu::setFever (bool on) { const juce::ScopedLock sl (lock); fever = on ? 1 : 0; }
void PuLeNApu::setSongLayers (int n) { const juce::ScopedLock sl (lock); songLayers = std::clamp (n, 0, 3); }
void PuLeNApu::setBeatLayers (int n) { const juce::ScopedLock sl (lock); beatLayers = std::clamp (n, 0, 3); }

void PuLeNApu::setTempo (double t)
{
    const juce::ScopedLock sl (lock);
    // Tempo scales main-song speed and beat step length, within 0.5..2; the short song ignores it.
    tempo = std::isfinite (t) ? std::clamp (t, 0.5, 2.0) : 1.0;
}

void PuLeNApu::setBeatStart (double delay)
{
    const juce::ScopedLock sl (lock);
    // A non-finite delay keeps the previous beat start.
    if (std::isfinite (delay))
        beatStart = clock + eventLead + delay;
}

PuLeNApu::NoteSpan PuLeNApu::songNotes (int table) const
{
    // Takes no lock itself; seekSong and the render call it while holding lock. The main song maps
    // any table outside 0..4 to 5.
    if (songKind == 1)
        return songs::shortSongTable (table);
    return songs::mainSongTable (table < 0 || table > 4 ? 5 : table);
}

void PuLeNApu::seekSong (double ms)
{
    const juce::ScopedLock sl (lock);
    // For each table, nextNote becomes the first note starting at or after ms, and noteIndex the
    // note before it if still sounding at ms, else -1. The scan stops at the first later start, so
    // tables must be ordered by startMs.
    for (int k = 0; k < 6; ++k)
    {
        const auto span = songNotes (k);
        int next = 0;
        while (next < span.count && span.notes[next].startMs < ms)
            ++next;
        nextNote[k] = next;
        noteIndex[k] = (next > 0 && span.notes[next - 1].startMs + span.notes[next - 1].lengthMs > ms) ? next - 1 : -1;
    }
}

const PuLeNApu::SongNote* PuLeNApu::currentNote (int voice) const
{
    const juce::ScopedLock sl (lock);
    if (voice < 0 || voice > 3)
        return nullptr;
    // Table and voice are the same number here, so the break and fever tables (4, 5) are never
    // reported.
    return soundingNote (voice, voice);
}

const PuLeNApu::SongNote* PuLeNApu::soundingNote (int table, int voice) const
{
    const auto span = songNotes (table);
    const int idx = noteIndex[table];
    // An index of -1 or past the table means nothing sounds; songVoice ends drums by their own
    // drum length.
    if (idx < 0 || idx >= span.count)
        return nullptr;
    const auto& n = span.notes[idx];
    // A drum hit lasts as long as its sound, whatever its table length says.
    if ((voice == 3 && n.kind >= 4) || n.startMs + n.lengthMs > songPosMs)
        return &n;
    return nullptr;
}

void PuLeNApu::advanceCursors (int tables)
{
    // Makes each note whose start has been reached current in turn, so after one step noteIndex
    // holds the latest started note. The short song passes 4, leaving tables 4 and 5 alone.
    for (int k = 0; k < tables; ++k)
    {
        const auto span = songNotes (k);
        while (nextNote[k] < span.count && span.notes[nextNote[k]].startMs <= songPosMs)
            noteIndex[k] = nextNote[k]++;
    }
}

bool PuLeNApu::advanceSong (double t)
{
    // Returns false, with the position frozen, while the song is stopped, not running, not yet
    // started or held.
    if (! songActive || ! musicRunning || t < songStart || songHold)
        return false;

    if (songKind == 1)
    {
        const double old = songPosMs;
        // Short-song ms advance at real speed, 1000 / sampleRate per sample.
        double pos = old + 1000.0 / sampleRate;
        shortSongSeconds += 1.0 / sampleRate;
        // An ending waits for the next bar line, then jumps to the same offset past shortLoopEnd
        // and plays once to the end: 12000.01 becomes 43200.01.
        if (endingRequested && ! playOnce && crossed (pos, old, shortBar))
        {
            endingStartMs = pos;
            endingRequested = 0;
            playOnce = 1;
            pos = pos - shortBar * std::floor (pos / shortBar) + shortLoopEnd;
            seekSong (std::floor (pos));
        }
        // Loop wrap: 43200.02 becomes 4800.02.
        if (! playOnce && pos >= shortLoopEnd)
        {
            pos = pos - shortLoopEnd + shortLoopStart;
            seekSong (std::floor (pos));
        }
        songPosMs = pos;
        // Reaching 53700 also clears musicRunning, which silences the backing beat too.
        if (pos >= shortSongEnd)
        {
            songActive = 0;
            musicRunning = 0;
            return false;
        }
        advanceCursors (4);
        return true;
    }

    const double p0 = songPosMs;
    // Main-song ms advance at tempo; fever and second part act on their rising and falling edges.
    double p = p0 + tempo * 1000.0 / sampleRate;
    const bool feverRise = fever && ! prevFever;
    const bool feverFall = ! fever && prevFever;
    const bool secondRise = secondPart && ! prevSecondPart;
    const bool intro = songSection == 0 && p < mainIntroEnd;
    const bool inBreak = (songSection == 0 && p >= breakStart && p < secondStart) || songSection == 1;
    prevFever = fever;
    // Frozen during the intro, so a second part switched on there still counts as a rising edge
    // once the intro ends.
    if (! intro)
        prevSecondPart = secondPart;

    const auto jumpTo = [this, &p] (double ms)
    {
        p = ms;
        songPosMs = p;
        seekSong (p);
    };

    // Fever start enters a break marked as leading to fever, jumping to breakStart unless a break
    // is already playing; cursors do not advance on this sample.
    if (feverRise)
    {
        breakLeadsToFever = 1;
        songSection = 1;
        if (! inBreak)
            jumpTo (breakStart);
        songPosMs = p;
        return true;
    }
    // Fever end during the fever part, or a break leading to it, restarts from the pickup in
    // section 4.
    if (feverFall && (songSection == 3 || (songSection == 1 && breakLeadsToFever)))
    {
        songSection = 4;
        jumpTo (mainPickup);
        return true;
    }
    // A second part switched on during normal play after the intro, without fever, enters a plain
    // break.
    if (secondRise && ! fever && songSection == 0 && ! intro)
    {
        breakLeadsToFever = 0;
        songSection = 1;
        if (! inBreak)
            jumpTo (breakStart);
        songPosMs = p;
        return true;
    }

    switch (songSection)
    {
        case 2:
            // Section 2 returns to normal only at a mainBlock boundary counted from secondStart,
            // keeping the offset: 48000.02 is 7680.02 in and becomes 1920.02.
            if (! secondPart && ! fever && p >= secondStart && crossed (p - secondStart, p0 - secondStart, mainBlock))
            {
                songSection = 0;
                const double into = p - secondStart;
                jumpTo (into - mainBlock * std::floor (into / mainBlock) + mainIntroEnd);
                return true;
            }
            if (p >= mainEnd)
                jumpTo (p - mainEnd + secondStart);
            break;
        case 1:
            // The break ends at secondStart; cursors are reseeked there while p keeps its value.
            // Fever leads to section 3, a second part to 2, otherwise 0.
            if (p >= secondStart)
            {
                songSection = breakLeadsToFever ? 3 : (secondPart ? 2 : 0);
                songPosMs = p;
                seekSong (secondStart);
            }
            break;
        case 4:
            // After the pickup, play moves to the second part at the matching offset (1920.02
            // becomes 40320.02) or to normal play.
            if (p >= mainIntroEnd)
            {
                if (secondPart && ! fever)
                {
                    songSection = 2;
                    jumpTo (p - mainIntroEnd + secondStart);
                }
                else
                {
                    songSection = 0;
                }
            }
            break;
        case 3:
            if (p >= mainEnd)
                jumpTo (p - mainEnd + secondStart);
            break;
        default:
            // Normal play loops past the intro: 71040.02 becomes 1920.02.
            if (p >= mainEnd)
                jumpTo (p - mainEnd + mainIntroEnd);
            break;
    }

    songPosMs = p;
    advanceCursors (6);
    return true;
}

bool PuLeNApu::songVoice (int v, VoiceSetting& s)
{
    const bool mainSong = songKind != 1;
    if (mainSong)
    {
        bool plays;
        // Main-song voice gating: a break or drumsOnly leaves only noise; the fever part plays
        // both pulses with three layers, else only noise; otherwise pulse 0 needs three layers,
        // pulse 1 two (or the intro), the triangle one, and noise none.
        if (songSection == 1 || drumsOnly)
            plays = v == 3;
        else if (songSection == 3)
            plays = songLayers < 3 ? v == 3 : (v == 0 || v == 1);
        else if (v == 0)
            plays = songLayers >= 3;
        else if (v == 1)
            plays = songLayers >= 2 || songPosMs < mainIntroEnd;
        else if (v == 2)
            plays = songLayers >= 1;
        else
            plays = true;
        if (! plays)
            return false;
    }

    const int level0 = layerLevels[v];
    if (level0 <= 0)
        return false;

    // Noise reads table 4 during the break and pulse 1 reads table 5 in the fever part; otherwise
    // table equals voice.
    int table = v;
    if (mainSong && v == 3 && (songSection == 1 || (songSection == 0 && songPosMs >= breakStart && songPosMs < secondStart)))
        table = 4;
    else if (mainSong && v == 1 && songSection == 3)
        table = 5;
    const SongNote* note = soundingNote (table, v);
    if (note == nullptr)
        return false;

    // Rounded product of note volume and voice level: volume 10 at level 7 gives (70 + 7) / 15 =
    // 5.
    const int level = (note->volume * level0 + 7) / 15;

    if (v == 3)
    {
        if (note->kind >= 4)
        {
            const auto& drum = songDrum (std::min (note->kind - 4, 2));
            // Song ms run at tempo, so dividing by tempo gives real seconds since the hit.
            const double elapsed = (songPosMs - note->startMs) / 1000.0 / tempo;
            if (elapsed >= drum.length)
                return false;
            const int l = quantisedChipLevel (std::pow (envelopeFloor, elapsed / drum.length));
            s.amplitude = l * (drum.gain * 0.4 * level / 15.0) / 15.0;
            s.freq = 440.0;
            s.noiseRate = drum.rate;
        }
        else
        {
            // Pitched noise: note is a period index, and freq -1 tells render to clock the
            // register at songNoiseHz.
            songNoiseHz = songNoiseClock (std::min ((int) note->note, 15));
            s.amplitude = level * 0.028 / 15.0;
            s.freq = -1.0;
        }
        s.pan = 0.0;
        return true;
    }

    s.freq = songToneFrequency (note->note, v == 2);
    // The triangle plays at a fixed 0.042 regardless of level; kind 1 gives the pulses 25 % duty,
    // any other kind 50 %.
    s.amplitude = v == 2 ? 0.042 : level * 0.028 / 15.0;
    s.duty = note->kind == 1 ? 0.25 : 0.5;
    s.pan = 0.0;
    return true;
}

bool PuLeNApu::beatVoice (int v, double t, double stepLength, VoiceSetting& s) const
{
    const auto& voice = voices[v];
    const double gate = std::max (voice.musicBusyUntil, effectsOn ? voice.effectsBusyUntil : 0.0);
    if (! musicRunning || ! musicOn || t < gate || t < beatStart)
        return false;

    const double e = t - beatStart;
    // step counts whole step lengths since beatStart, modulo 32; w is the time into the current
    // step.
    const int step = std::clamp ((int) std::fmod (e / stepLength, 32.0), 0, 31);
    const double w = std::fmod (e, stepLength);

    if (v == 3)
    {
        double level = beatHatLevel (step);
        // Fever fills empty hat steps at 0.012; each hit is a 60 ms burst decaying to 0.012 of its
        // level.
        if (fever && level <= 0.0)
            level = 0.012;
        if (level > 0.0 && w < 0.06)
        {
            s.amplitude = std::pow (envelopeFloor, w / 0.06) * level;
            s.freq = 440.0;
            s.noiseRate = 2.2;
            s.pan = 0.0;
            return true;
        }
        return false;
    }

    int set;
    // drumsOnly silences the tonal voices in every case except a hold without the second part;
    // beatLayers gates them only in normal play.
    if (songHold)
    {
        if (secondPart && drumsOnly)
            return false;
        set = 3;
    }
    else if (secondPart)
    {
        if (drumsOnly)
            return false;
        set = fever ? 1 : 2;
    }
    else
    {
        if (drumsOnly)
            return false;
        if ((v == 2 && beatLayers < 1) || (v == 1 && beatLayers < 2) || (v == 0 && beatLayers < 3))
            return false;
        set = fever ? 1 : 0;
    }

    const double f = beatPattern (set, v)[step];
    if (f <= 0.0)
        return false;
    // w stays under one step, so the triangle's 1.9-step window never cuts it and its decay only
    // reaches 0.05^(1/1.9) ≈ 0.21, level 3, by the step's end; the pulses stop after 92 % of a
    // step.
    const double window = v == 2 ? stepLength * 1.9 : stepLength * 0.92;
    if (w >= window)
        return false;
    const int level = std::clamp ((int) std::floor (std::pow (0.05, w / window) * 15.0 + 0.5), 0, 15);
    s.freq = f;
    s.pan = 0.0;
    if (v == 0)
    {
        s.amplitude = level * 0.045 / 15.0;
        s.duty = 0.5;
    }
    else if (v == 1)
    {
        s.amplitude = level * 0.028 / 15.0;
        s.duty = 0.25;
    }
    else
    {
        s.amplitude = level * 0.06 / 15.0;
    }
    return true;
}
} // namespace vorna
