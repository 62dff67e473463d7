#pragma once

#include "game/engine/PuLeNOverlay.h"

#include <memory>
#include <vector>

// What the console pages share: a headless console, stepped in frames by its own game step,
// its frames read back and laid out on contact sheets.
namespace vorna::gallery
{
constexpr float frameTime = 1.0f / 60.0f;

/** One 60 Hz frame of the console's game step, its game clock along. */
void stepFrame (PuLeNOverlay& c);

/** As many whole frames as fit in `seconds`. */
void runFrames (PuLeNOverlay& c, float seconds);

/** Pairs the first two free pieces of a kind on the board into a group; false when none. */
bool pairTwo (PuLeNOverlay& c);

/** Takes a stopped console into play on `stage` with its board seeded: score and hi-score set,
    the order presentation run for 2.5 s and then left for play. */
void enterPlay (PuLeNOverlay& c, int stage, juce::int64 seed, int score, int32_t hiScore);

/** A silent console with its timer stopped and empty records and story, so the gallery never
    shows what the machine's own files hold. */
std::unique_ptr<PuLeNOverlay> freshConsole();

/** The console's frame, rendered now and copied. */
juce::Image renderedFrame (PuLeNOverlay& c);

/** Frames in 340 x 500 cells, `columns` to a row, on dark grey. */
juce::Image contactSheet (const std::vector<juce::Image>& frames, int columns);
} // namespace vorna::gallery
