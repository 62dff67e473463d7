/*
 * Queues the story's fixed sound recipes on a PuLeNApu, each under one hold of its lock, as tones,
 * sweeps and noise with frequencies in hertz and fixed delays and lengths. The finale's music is
 * also derived here. finaleChordAt maps song time to one of five chords through a 16-bar
 * progression. singPhraseAt picks a five-note phrase from the chord tones at the next usable beat.
 * singPhrase then plays that phrase on a pulse voice inside a music layer.
 */
#include "game/story/StorySounds.h"

#include <cmath>

namespace vorna::storysound
{
namespace
{
    // These voice indices match the header's numbering; noise is queued through its own calls, not
    // by index.
    constexpr int pulse1 = 0, pulse2 = 1, triangle = 2;

    void heldSweep (PuLeNApu& a, int voice, double from, double to, double delay, double duration, float volume,
                    float endVolume, float duty)
    {
        a.queueSweep (voice, from, to, delay, duration, volume, endVolume, duty);
    }
} // namespace

void endingChime (PuLeNApu& a)
{
    const juce::ScopedLock hold (a.lock);
    const double notes[4] { 2093.0, 2637.0, 3136.0, 4186.0 };
    for (int i = 0; i < 4; ++i)
        a.queueTone (pulse2, notes[i], 0.05 * i, i == 3 ? 0.6 : 0.06, 0.07f, 0.125f);
    a.queueTone (pulse1, 6279.0, 0.2, 0.45, 0.03f, 0.125f);
    a.queueNoise (0.0, 0.3, 0.06f, 0.9f);
}

void endingArpeggio (PuLeNApu& a, int step)
{
    const juce::ScopedLock hold (a.lock);
    const double notes[6] { 493.88, 622.25, 739.99, 987.77, 1244.51, 1479.98 };
    // Each step lifts the arpeggio four semitones: step 3 gives a factor of 2, one octave. Each
    // step also lowers the volume by 0.008, so step 1 plays at 0.042.
    const double lift = std::pow (2.0, 4.0 * step / 12.0);
    for (int j = 0; j < 6; ++j)
        a.queueTone (triangle, notes[j] * lift, 0.07 * j, 0.3, 0.05f - 0.008f * (float) step, 0.5f);
}

void endingBlip (PuLeNApu& a)
{
    const juce::ScopedLock hold (a.lock);
    a.queueTone (pulse1, 1760.0, 0.0, 0.025, 0.05f, 0.125f);
    a.queueTone (pulse1, 2637.0, 0.03, 0.03, 0.04f, 0.125f);
}

void endingLaunch (PuLeNApu& a)
{
    const juce::ScopedLock hold (a.lock);
    heldSweep (a, triangle, 392.0, 1568.0, 0.0, 0.16, 0.08f, -1.0f, 0.5f);
    a.queueTone (triangle, 1568.0, 0.16, 0.22, 0.07f, 0.5f);
    a.queueTone (pulse2, 3136.0, 0.16, 0.1, 0.03f, 0.125f);
}

void endingNoiseHits (PuLeNApu& a)
{
    const juce::ScopedLock hold (a.lock);
    for (int i = 0; i < 5; ++i)
        a.queueHeldNoise (0.02 + 0.05 * i, 0.06, 0.02f - 0.003f * (float) i, 2.0f + 0.5f * (float) i);
}

void finaleColourTick (PuLeNApu& a, int tickCount)
{
    const juce::ScopedLock hold (a.lock);
    // Each tick raises the pitch by a quarter tone, so tick 24 gives 1320 Hz.
    a.queueTone (pulse1, 660.0 * std::pow (2.0, tickCount / 24.0), 0.0, 0.05, 0.045f, 0.25f);
}

void finaleColourChime (PuLeNApu& a)
{
    const juce::ScopedLock hold (a.lock);
    const double notes[3] { 1568.0, 2093.0, 2637.0 };
    for (int i = 0; i < 3; ++i)
        a.queueTone (pulse2, notes[i], 0.05 * i, 0.07, 0.045f, 0.125f);
}

void finaleRisingWhistle (PuLeNApu& a)
{
    const juce::ScopedLock hold (a.lock);
    heldSweep (a, pulse1, 330.0, 990.0, 0.0, 0.2, 0.05f, 0.03f, 0.25f);
    a.queueTone (pulse1, 1320.0, 0.22, 0.06, 0.04f, 0.125f);
}

void fireworkBoom (PuLeNApu& a, bool big)
{
    const juce::ScopedLock hold (a.lock);
    // A small boom is noise only; a big one adds a 55 Hz triangle under longer noise.
    if (! big)
    {
        a.queueNoise (0.0, 0.16, 0.08f, 1.0f);
        return;
    }
    a.queueTone (triangle, 55.0, 0.0, 0.45, 0.16f, 0.5f);
    a.queueNoise (0.0, 0.55, 0.12f, 0.35f);
}

void rocketWhistle (PuLeNApu& a)
{
    const juce::ScopedLock hold (a.lock);
    for (int j = 0; j < 6; ++j)
        a.queueHeldNoise (0.1 * j, 0.1, 0.012f + 0.002f * (float) j, 1.4f + 0.35f * (float) j);
}

int finaleChordAt (double t)
{
    static constexpr int progression[16] { 0, 0, 1, 2, 0, 0, 1, 2, 0, 0, 1, 2, 3, 2, 4, 4 };
    // Bars are 2.4 long. The 0.01 margin keeps a time just under a boundary, such as 4.7999, in
    // bar 2. Bars 0 and 1 use chord 0, and from bar 2 the progression repeats every 16 bars.
    const int bar = (int) std::floor ((t + 0.01) / 2.4);
    if (bar < 2)
        return 0;
    return progression[(bar - 2) % 16];
}

SingPhrase singPhraseAt (double s)
{
    // Each row holds three pitch classes (0..11), indexed by the chord number from finaleChordAt.
    static constexpr int chords[5][3] { { 11, 3, 6 }, { 9, 1, 4 }, { 4, 8, 11 }, { 8, 11, 3 }, { 6, 10, 1 } };
    SingPhrase p;
    // This step finds the next 0.6 beat at least 0.05 after s. Example: s = 1.16 gives
    // ceil(2.0167) = 3, so the beat is 1.8. Its index 3 is the skipped fourth beat, which moves
    // the phrase on to 2.4.
    double b = 0.6 * std::ceil ((s + 0.05) / 0.6);
    const auto beatIndex = (long) std::lround (b / 0.6);
    if (((beatIndex % 4) + 4) % 4 == 3)
        b += 0.6;
    p.beat = b;
    const int* k1 = chords[finaleChordAt (b)];
    const int* k2 = chords[finaleChordAt (b + 1.2)];
    const auto inChord = [] (const int* chord, int note) {
        const int pc = ((note % 12) + 12) % 12;
        return chord[0] == pc || chord[1] == pc || chord[2] == pc;
    };
    int top = 75;
    // The search runs outward from 75, trying the higher note first on ties. The list covers
    // 70..81, all twelve pitch classes, so a chord tone is always found.
    for (int n : { 75, 76, 74, 77, 73, 78, 72, 79, 71, 80, 70, 81 })
        if (inChord (k1, n))
        {
            top = n;
            break;
        }
    int up = top + 12;
    for (int n = top + 1; n <= top + 12; ++n)
        if (inChord (k1, n))
        {
            up = n;
            break;
        }
    int down = top - 12;
    // The closing note is drawn from the chord two beats later, at b + 1.2.
    for (int n = top - 1; n >= top - 12; --n)
        if (inChord (k2, n))
        {
            down = n;
            break;
        }
    const int notes[5] { top, up, up, top, down };
    for (int i = 0; i < 5; ++i)
        p.notes[i] = notes[i];
    return p;
}

void singPhrase (PuLeNApu& a, const SingPhrase& phrase, double firstDelay)
{
    const juce::ScopedLock hold (a.lock);
    PuLeNApu::ScopedMusicLayer layer (a);
    for (int j = 0; j < 5; ++j)
        a.queueHeldTone (pulse2, 440.0 * std::pow (2.0, (phrase.notes[j] - 69) / 12.0), firstDelay + 0.3 * j,
                         j < 4 ? 0.27 : 0.87, 0.05f, 0.25f);
}
} // namespace vorna::storysound
