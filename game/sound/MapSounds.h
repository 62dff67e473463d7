#pragma once

#include "game/sound/PuLeNApu.h"

namespace vorna::recipes
{
/** A page of the stage map turns: a falling triangle glide, then a short high blip. */
void pageFlip (PuLeNApu&);
/** One step of the roulette's highlight: alternating high notes on pulse 1. */
void rouletteTick (PuLeNApu&, int tickCount);
/** The roulette stops on its stage: three high pairs over a low thump and a noise hit. */
void rouletteFanfare (PuLeNApu&);
} // namespace vorna::recipes
