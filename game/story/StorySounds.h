#pragma once

#include "game/sound/PuLeNApu.h"

#include <vector>

namespace vorna::storysound
{
/** The endings' and the finale's sound recipes. Each queues its notes under one hold of the
    chip's lock; whether sound may play at all is the caller's test. Voices: 0 and 1 the
    pulses, 2 the triangle, 3 the noise. */
void endingChime (PuLeNApu&);
void endingArpeggio (PuLeNApu&, int step);
void endingBlip (PuLeNApu&);
void endingLaunch (PuLeNApu&);
void endingNoiseHits (PuLeNApu&);

void finaleColourTick (PuLeNApu&, int tickCount);
void finaleColourChime (PuLeNApu&);
void finaleRisingWhistle (PuLeNApu&);
void fireworkBoom (PuLeNApu&, bool big);
void rocketWhistle (PuLeNApu&);

/** The sung phrase: five MIDI notes and when the first starts, for song time s. */
struct SingPhrase
{
    double beat = 0.0;           // song time of the first note
    int notes[5] {};
};
SingPhrase singPhraseAt (double songTime);
/** The chord (0..4) that sounds at song time t. */
int finaleChordAt (double songTime);
void singPhrase (PuLeNApu&, const SingPhrase& phrase, double firstDelay);
} // namespace vorna::storysound
