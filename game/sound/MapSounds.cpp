/*
 * Sound recipes for the stage map, each queued on the chip relative to its clock: a page turn, one
 * roulette step and the roulette fanfare. pageFlip and rouletteFanfare hold the chip lock, so all
 * their notes share one start time.
 */
#include "game/sound/MapSounds.h"

namespace vorna::recipes
{
void pageFlip (PuLeNApu& apu)
{
    const juce::ScopedLock l (apu.lock);
    apu.queueSweep (2, 1320.0, 660.0, 0.0, 0.1, 0.05f, -1.0f, 0.5f);
    apu.queueTone (1, 1760.0, 0.11, 0.05, 0.04f, 0.125f);
}

void rouletteTick (PuLeNApu& apu, int tickCount)
{
    apu.queueTone (0, tickCount % 2 == 0 ? 988.0 : 1175.0, 0.0, 0.03, 0.05f, 0.25f, 0.0f);
}

void rouletteFanfare (PuLeNApu& apu)
{
    const juce::ScopedLock l (apu.lock);
    for (int i = 0; i < 3; ++i)
    {
        apu.queueHeldTone (0, 1568.0, 0.18 * i, 0.06, 0.06f, 0.25f);
        apu.queueHeldTone (0, 2093.0, 0.18 * i + 0.07, 0.08, 0.06f, 0.25f);
    }
    apu.queueTone (2, 98.0, 0.0, 0.16, 0.1f, 0.5f);
    apu.queueNoise (0.0, 0.1, 0.08f, 0.25f);
}
} // namespace vorna::recipes
