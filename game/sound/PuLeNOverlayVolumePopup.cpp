#include "game/engine/PuLeNOverlay.h"
#include "game/engine/SideBar.h"
#include "game/sound/SoundConsole.h"
#include "platform/Clock.h"

namespace vorna
{
void PuLeNOverlay::drawVolumePopup (juce::Graphics& g)
{
    // The tick repaints every frame, which carries the popup's growing and shrinking.
    const auto m = computeSideBarMetrics (screenRect(), getWidth(), getHeight(), shell.bareWindowMode);
    sound::paintVolumePopup (*this, g, platform::nowMilliseconds(), m.scale);
}
} // namespace vorna
