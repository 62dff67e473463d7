// The share card's life: opening with a fresh style, the per-frame clocks and sounds, presses,
// closing, and the export of a picture into the pictures folder.

#include "game/engine/PuLeNOverlay.h"
#include "game/records/ShareCard.h"
#include "platform/Launcher.h"

namespace vorna
{
namespace
{
// True only on the frame whose step moves the clock from below the moment to at or past it, so
// each timed event fires once. For the moment 0.1, a step from 0.09 to 0.11 gives true and the
// next step, from 0.11 to 0.13, gives false.
bool crossed (float before, float after, float moment) { return before < moment && after >= moment; }
} // namespace

void PuLeNOverlay::openShareCard()
{
    screens.shareCardOpen = true;
    shareCard.age = 0.0f;
    shareCard.flash = -1.0f;
    shareCard.savedTime = -1.0f;
    // The 0.4 s guard blocks the close and shutter presses right after opening. updateShareCard
    // counts it down.
    shareCard.guard = 0.4f;

    // pickStyle receives the previous style and a random float in [0, 1). Style 3 is the only one
    // marked alt, and alt skips the second opening chime.
    shareCard.style = sharecard::pickStyle (shareCard.style, juce::Random::getSystemRandom().nextFloat());
    shareCard.layout = sharecard::layoutForStyle (shareCard.style);
    shareCard.altStyle = shareCard.style == 3;
    playOpenSound();
}

void PuLeNOverlay::closeShareCard()
{
    // This is read before the card's flag clears. If a scene is at its card step, closing the card
    // also finishes the scene.
    const bool cardStep = screens.sceneActive && sceneInCardStep();
    screens.shareCardOpen = false;
    shareCard.flash = -1.0f;
    shareCard.savedTime = -1.0f;
    shareCard.guard = 0.4f;
    if (cardStep)
        finishScene();
    playButtonBlip();
}

bool PuLeNOverlay::isShareCardClosable() const
{
    if (screens.mapOpen && play.phase == 0)
        return true;
    return screens.sceneActive && (sceneInCardStep() || sceneShowsDonePages());
}

bool PuLeNOverlay::isShareCardActive() const
{
    return screens.shareCardOpen && isShareCardClosable() && ! play.paused && ! shell.phoneScreenOpen;
}

void PuLeNOverlay::updateShareCard (float dt)
{
    // The guard counts down even while the card is closed.
    if (shareCard.guard > 0.0f)
        shareCard.guard = std::max (0.0f, shareCard.guard - dt);
    if (! screens.shareCardOpen)
        return;

    // When the screen underneath no longer allows closing, the card shuts quietly. It plays no
    // blip and does not finish a scene.
    if (! isShareCardClosable())
    {
        screens.shareCardOpen = false;
        shareCard.flash = -1.0f;
        shareCard.savedTime = -1.0f;
        return;
    }

    const float before = shareCard.age;
    shareCard.age += dt;
    // Chimes play only in layout 1: one at 0.1 s, and two more at 0.24 s unless the style is alt.
    if (shareCard.layout == 1 && canPlaySound())
    {
        if (crossed (before, shareCard.age, 0.1f))
            chipQueueTone (2, 523.0, 0.0, 0.04, 0.05f, 0.5f, 0.0f);
        if (crossed (before, shareCard.age, 0.24f) && ! shareCard.altStyle)
        {
            chipQueueTone (2, 784.0, 0.0, 0.05, 0.05f, 0.5f, 0.0f);
            chipQueueTone (0, 1568.0, 0.02, 0.06, 0.05f, 0.125f, 0.0f);
        }
    }

    // savedTime starts at 0 after a successful export and clears once it passes 1.8 s.
    if (shareCard.savedTime >= 0.0f)
    {
        shareCard.savedTime += dt;
        if (shareCard.savedTime > 1.8f)
            shareCard.savedTime = -1.0f;
    }

    if (shareCard.flash >= 0.0f)
    {
        const float flashBefore = shareCard.flash;
        shareCard.flash += dt;
        // A press sets flash to 0. The export runs once, on the frame that crosses 0.1 s, and the
        // flash ends after 0.35 s.
        if (crossed (flashBefore, shareCard.flash, 0.1f) && exportShareCard (renderShareCardImage(), true))
            shareCard.savedTime = 0.0f;
        if (shareCard.flash > 0.35f)
            shareCard.flash = -1.0f;
    }
}

void PuLeNOverlay::shareCardPress (float x, float y)
{
    // Presses count only in the column x 280 to 320. y 0 to 40 closes the card and y 40 to 80
    // takes the picture.
    if (x < 280.0f || x >= 320.0f)
        return;
    if (y >= 0.0f && y < 40.0f)
    {
        if (shareCard.guard <= 0.0f)
            closeShareCard();
    }
    else if (y >= 40.0f && y < 80.0f)
    {
        // The shutter needs no flash already running, a card at least 0.24 s old and an expired
        // guard.
        if (shareCard.flash < 0.0f && shareCard.age >= 0.24f && shareCard.guard <= 0.0f)
        {
            shareCard.flash = 0.0f;
            playShutterSound();
        }
    }
}

void PuLeNOverlay::playShutterSound()
{
    if (! canPlaySound())
        return;
    chipQueueNoise (0.0, 0.03, 0.09f, 2.0f);
    chipQueueNoise (0.07, 0.05, 0.08f, 1.2f);
}

bool PuLeNOverlay::exportShareCard (const juce::Image& image, bool reveal)
{
    // A silent console (the stage preview) writes nothing.
    if (silent)
        return false;
    const auto& custom = screenshotFolderOverride();
    const auto file = sharecard::exportPicture (image, sharecard::exportFolder (custom), juce::Time::getCurrentTime());
    // A default File means the export failed, and lastFile keeps its earlier value.
    if (file == juce::File())
        return false;
    shareCard.lastFile = file;
    // Linux file browsers cannot be asked to select one file portably: the folder opens instead.
    if (reveal && custom.isEmpty() && sharecard::desktopAvailable())
        platform::openWithDesktop (file.getParentDirectory().getFullPathName());
    return true;
}
} // namespace vorna
