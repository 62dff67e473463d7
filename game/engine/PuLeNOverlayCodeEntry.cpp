// The memory-code page: its keypad with the code check, the shake after a wrong code and the
// typewriter's ticks.

#include "game/engine/PuLeNOverlay.h"

#include "game/records/MemoryCode.h"

#include <cmath>

namespace vorna
{
// Runs the memory-code keypad page. Opening it resets its state, a per-frame update decays the
// wrong-code shake and plays typewriter ticks, and presses go either to the eight digit keys or to
// a bottom row of delete, submit and close areas. Digits fill a five-slot buffer. Submitting a
// full buffer decodes it with memorycode::decode: a valid code stores the pending score and stage,
// closes the page and enters phase 1, while an invalid one starts the shake. Ticks advance only
// while the page is open and the phase is 0.
void PuLeNOverlay::updateCodeEntry (float dt)
{
    // The shake decays even while the page is closed and is clamped at zero.
    codeEntry.codeShake = std::max (0.0f, codeEntry.codeShake - dt);
    if (! screens.codeEntryOpen || play.phase != 0)
        return;
    const float before = codeEntry.codeEntryClock;
    codeEntry.codeEntryClock += dt;
    // One tick plays for each 0.07 s step the clock crosses, up to 20 ticks, alternating 1568 Hz
    // on odd steps and 1760 Hz on even ones. For example, a clock going from 0.13 to 0.15 gives
    // from 1 and to 2, so one 1760 Hz tick plays.
    const int from = (int) std::floor (before / 0.07f);
    const int to = std::min (20, (int) std::floor (codeEntry.codeEntryClock / 0.07f));
    for (int k = from + 1; k <= to; ++k)
    {
        // A tick skipped here is lost rather than deferred, because the clock has already moved
        // past it.
        if (! canPlaySound())
            continue;
        const juce::ScopedLock hold (apu.lock);
        apu.queueTone (1, k % 2 == 1 ? 1568.0 : 1760.0, 0.0, 0.035, 0.05f, 0.125f);
    }
}

void PuLeNOverlay::openCodeEntry()
{
    // Restores every codeEntry field to its default, so the digit count and the typewriter clock
    // restart from zero.
    codeEntry = {};
    screens.codeEntryOpen = true;
    playButtonBlip();
}

int PuLeNOverlay::codeKeyAt (float x, float y)
{
    // The keys sit in two rows of four, 56 px apart across and 48 px down, each with a 48 by 46
    // hit box. For example, d = 5 is centred at (132, 336).
    for (int d = 0; d < 8; ++d)
    {
        const float cx = 76.0f + 56.0f * (float) (d % 4);
        const float cy = 288.0f + 48.0f * (float) (d / 4);
        if (std::abs (x - cx) < 24.0f && std::abs (y - cy) < 23.0f)
            return d;
    }
    return -1;
}

void PuLeNOverlay::pressCodeKey (float x, float y)
{
    // Non-finite coordinates are dropped before any range test.
    if (! std::isfinite (x) || ! std::isfinite (y))
        return;
    const int digit = codeKeyAt (x, y);
    if (digit >= 0)
    {
        // Digits past the fifth are ignored, and a key hit never falls through to the bottom rows.
        if (codeEntry.codeDigitCount < 5)
        {
            codeEntry.codeDigits[codeEntry.codeDigitCount++] = digit;
            playButtonBlip();
        }
        return;
    }
    if (y > 374.0f && y < 402.0f)
    {
        if (x > 36.0f && x < 116.0f)
        {
            // Delete removes the last digit and marks its slot -1.
            if (codeEntry.codeDigitCount > 0)
                codeEntry.codeDigits[--codeEntry.codeDigitCount] = -1;
        }
        else if (x > 204.0f && x < 284.0f && codeEntry.codeDigitCount == 5)
        {
            // Submit is reached only with all five digits entered, so a partial buffer is never
            // decoded.
            memorycode::Digits digits {};
            std::copy (std::begin (codeEntry.codeDigits), std::end (codeEntry.codeDigits), digits.begin());
            if (const auto decoded = memorycode::decode (digits))
            {
                play.pendingScore = decoded->score;
                play.pendingStage = decoded->stage;
                play.pendingStart = true;
                screens.codeEntryOpen = false;
                apu.playMainSong (0.0);
                enterPhase (1);
            }
            else
            {
                // Starts a 0.8 s shake that updateCodeEntry counts down.
                codeEntry.codeShake = 0.8f;
                playDeniedSound();
            }
        }
        return;
    }
    // The lowest row closes the page and leaves the digits as they are.
    if (y > 410.0f && y < 436.0f)
        screens.codeEntryOpen = false;
}
} // namespace vorna
