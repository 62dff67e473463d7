/*
 * Queues two short cut-in jingles on the sound chip, each under the chip's lock so its notes go in
 * together. magnetClear stretches a rising run over its caller's span and lands its chord and hit
 * at delay plus span; superKing uses fixed times.
 */
#include "game/sound/CutInSounds.h"

#include <algorithm>
#include <cmath>

namespace vorna::recipes
{
void magnetClear (PuLeNApu& apu, double delay, double span)
{
    const juce::ScopedLock l (apu.lock);
    // A span under 0.04 s still gives one note, and since i stays below count the last note stops
    // short of the full 1.5 octaves.
    const int count = std::max (1, (int) (span / 0.04));
    for (int i = 0; i < count; ++i)
        apu.queueTone (0, 880.0 * std::pow (2.0, 1.5 * i / count), delay + 0.04 * i, 0.035, 0.045f, 0.25f);

    const double d2 = delay + span;
    const double high[] = { 2093.0, 2637.0, 3136.0, 4186.0 };
    const double lengths[] = { 0.06, 0.06, 0.06, 0.4 };
    for (int j = 0; j < 4; ++j)
        apu.queueTone (1, high[j], d2 + 0.05 * j, lengths[j], 0.06f, 0.125f);
    apu.queueNoise (d2, 0.3, 0.06f, 0.9f);
}

void superKing (PuLeNApu& apu)
{
    const juce::ScopedLock l (apu.lock);
    {
        // The layer guard ends at the closing brace, so only the held run goes on the music layer.
        PuLeNApu::ScopedMusicLayer layer (apu);
        apu.reserveVoices (1.05);
        const double lead[] = { 987.77, 1318.51, 1661.22, 1975.53 };
        const double harmony[] = { 659.25, 830.61, 987.77, 1318.51 };
        for (int i = 0; i < 4; ++i)
        {
            apu.queueHeldTone (0, lead[i], 0.15 + 0.07 * i, 0.065, 0.05f, 0.25f);
            apu.queueHeldTone (1, harmony[i], 0.15 + 0.07 * i, 0.065, 0.035f, 0.5f);
        }
        apu.queueHeldTone (0, 2637.02, 0.43, 0.34, 0.055f, 0.25f);
        apu.queueHeldTone (1, 1661.22, 0.43, 0.34, 0.035f, 0.5f);
        apu.queueHeldTone (2, 164.81, 0.15, 0.26, 0.07f, 0.5f);
        apu.queueHeldTone (2, 329.63, 0.43, 0.34, 0.07f, 0.5f);
    }
    apu.queueNoise (0.43, 0.25, 0.07f, 0.9f);
    for (int j = 0; j < 4; ++j)
        apu.queueTone (1, (j % 2 == 0) ? 2637.02 : 3322.44, 0.79 + 0.04 * j, 0.04, 0.04f, 0.125f);
}
} // namespace vorna::recipes
