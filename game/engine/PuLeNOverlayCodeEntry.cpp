// The memory-code page's clocks: the shake after a wrong code and the typewriter's ticks.

#include "game/engine/PuLeNOverlay.h"

#include <cmath>

namespace vorna
{
void PuLeNOverlay::updateCodeEntry (float dt)
{
    codeEntry.codeShake = std::max (0.0f, codeEntry.codeShake - dt);
    if (! screens.codeEntryOpen || play.phase != 0)
        return;
    const float before = codeEntry.codeEntryClock;
    codeEntry.codeEntryClock += dt;
    const int from = (int) std::floor (before / 0.07f);
    const int to = std::min (20, (int) std::floor (codeEntry.codeEntryClock / 0.07f));
    for (int k = from + 1; k <= to; ++k)
    {
        if (! canPlaySound())
            continue;
        const juce::ScopedLock hold (apu.lock);
        apu.queueTone (1, k % 2 == 1 ? 1568.0 : 1760.0, 0.0, 0.035, 0.05f, 0.125f);
    }
}
} // namespace vorna
