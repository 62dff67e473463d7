#pragma once

#include "game/sound/PuLeNApu.h"

namespace vorna::recipes
{
/** The magnet-clear banner's sound: a rising run over span seconds from delay, then four
    high notes and a noise hit at the payment. */
void magnetClear (PuLeNApu&, double delay, double span);
/** The "Super King POS!" fanfare: a held run on the music layer, then a hit and a decaying
    sparkle on the caller's layer. */
void superKing (PuLeNApu&);
} // namespace vorna::recipes
