#pragma once

#include "game/sound/PuLeNApu.h"

namespace vorna::songs
{
/** The short song's tables: 0 pulse 1, 1 pulse 2, 2 triangle, 3 noise; others are empty. */
PuLeNApu::NoteSpan shortSongTable (int table);

/** The main song's tables: 0 pulse 1, 1 pulse 2, 2 triangle, 3 noise, 4 the break's noise
    fill, 5 pulse 2 in the fever part; others are empty. */
PuLeNApu::NoteSpan mainSongTable (int table);
} // namespace vorna::songs
