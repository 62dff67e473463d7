// Guest mode (another game laid over the console's screen) and the game-select menu. Both hang
// on host hooks; with the hooks empty nothing turns them on.

#include "game/engine/PuLeNOverlay.h"

#include "platform/Clock.h"

namespace vorna
{
// Detaches from every ancestor still alive, so no listener registration outlives the watcher.
PuLeNOverlay::GuestWatch::~GuestWatch()
{
    stopWatching();
}

// A move or resize of the overlay or any ancestor can shift the screen on the desktop; the
// unforced notify reports only if rect or visibility really changed.
void PuLeNOverlay::GuestWatch::componentMovedOrResized (juce::Component&, bool, bool)
{
    owner.notifyGuestRect (false);
}

void PuLeNOverlay::GuestWatch::componentVisibilityChanged (juce::Component&)
{
    owner.notifyGuestRect (false);
}

// Re-parenting changes the ancestor chain, so all listeners are dropped and rebuilt from the
// overlay upward before the rect is checked again.
void PuLeNOverlay::GuestWatch::componentParentHierarchyChanged (juce::Component&)
{
    stopWatching();
    watchAncestors();
    owner.notifyGuestRect (false);
}

// Removes entries for the component being deleted and any entry whose pointer has already gone
// null, so stopWatching won't touch them.
void PuLeNOverlay::GuestWatch::componentBeingDeleted (juce::Component& component)
{
    component.removeComponentListener (this);
    watched.erase (std::remove_if (watched.begin(), watched.end(),
                                   [&component] (const auto& p) { return p.getComponent() == nullptr || p.getComponent() == &component; }),
                   watched.end());
}

// Registers on the overlay and each parent up to the top, recording each one in `watched` so
// stopWatching can undo exactly these registrations.
void PuLeNOverlay::GuestWatch::watchAncestors()
{
    for (auto* c = static_cast<juce::Component*> (&owner); c != nullptr; c = c->getParentComponent())
    {
        c->addComponentListener (this);
        watched.emplace_back (c);
    }
}

void PuLeNOverlay::GuestWatch::stopWatching()
{
    for (auto& p : watched)
        if (auto* c = p.getComponent())
            c->removeComponentListener (this);
    watched.clear();
}

//==============================================================================
void PuLeNOverlay::setGuestMode (bool on)
{
    // Turning guest mode on closes the game-select menu first. Asking for the mode already in
    // force only re-sends the rect (forced) and changes nothing else. A real switch closes the
    // settings menu. Entering saves `silent`, forces it on, releases held input, hides the phone
    // screen, and stops events, music, BGM and SE. It then starts a GuestWatch on the overlay and
    // its ancestors. Leaving restores `silent` and drops the watch.
    if (on && shell.gameSelectOpen)
        closeGameSelectMenu();
    if (shell.guestMode == on)
    {
        notifyGuestRect (true);
        return;
    }
    if (shell.menuOpen)
        closeSettingsMenu (false);
    shell.guestMode = on;
    if (on)
    {
        guest.silentBeforeGuest = silent;
        silent = true;
        releaseHolds();
        shell.phoneScreenOpen = false;
        apu.clearEvents();
        {
            // `musicOn` is cleared under the APU's lock, so a reader holding that lock never sees
            // it change mid-use.
            const juce::ScopedLock hold (apu.lock);
            apu.musicOn = 0;
        }
        sound.bgmOn = false;
        sound.seOn = false;
        updateAudioDevice();
        auto watch = std::make_unique<GuestWatch> (*this);
        watch->watchAncestors();
        guest.guestWatch = std::move (watch);
    }
    else
    {
        silent = guest.silentBeforeGuest;
        guest.guestWatch.reset();
    }
    // Clearing this flag makes the next notify report even if rect and visibility match the last
    // ones sent.
    guest.guestRectSent = false;
    notifyGuestRect (true);
    repaint();
}

void PuLeNOverlay::closeGameSelectMenu()
{
    // Restores the `silent` value saved when the menu opened; closing an already closed menu does
    // nothing.
    if (! shell.gameSelectOpen)
        return;
    silent = guest.silentBeforeGameSelect;
    shell.gameSelectOpen = false;
    guest.gameSelectHover = -1;
}

int PuLeNOverlay::gameSelectItemAt (juce::Point<int> p) const
{
    // Items are rows 200 wide and 38 tall in game units, 40 apart from y 202. Item 1 exists only
    // when the launch hook is set. Example: (100, 250) misses row 0 (202–239) and hits row 1
    // (242–279), so it returns 1 if offered, else -1.
    const int offered = onLaunchShogi ? 2 : 1;
    for (int i = 0; i < offered; ++i)
        if (p.x >= 60 && p.x < 260 && p.y >= 202 + 40 * i && p.y < 240 + 40 * i)
            return i;
    return -1;
}

void PuLeNOverlay::chooseGameSelectItem (int item)
{
    // Item 1 hands the screen to the guest. Item 0 returns to phase 0 with phaseClock 3.0 and a
    // 400 ms title input guard. Any other value returns before the repaint and the hook.
    if (item == 1)
    {
        if (! onLaunchShogi)
            return;
        closeGameSelectMenu();
        setGuestMode (true);
    }
    else if (item == 0)
    {
        closeGameSelectMenu();
        enterPhase (0);
        play.phaseClock = 3.0f;
        titleInputGuardMs = platform::nowMilliseconds() + 400.0;
    }
    else
    {
        return;
    }
    repaint();
    if (onLaunchShogi)
        onLaunchShogi (item);
}

juce::Rectangle<int> PuLeNOverlay::screenRectOnDesktop() const
{
    // Uses the laid-out skin screen when valid, otherwise the fallback rect, converted to desktop
    // coordinates; empty when the component has no size.
    const auto screen = shell.shellLayoutValid ? shell.screenBounds.toNearestInt() : screenRect();
    if (screen.isEmpty() || getWidth() <= 0 || getHeight() <= 0)
        return {};
    // The framework's own local-to-global conversion walks the parents, native windows,
    // component scales and transforms the same way.
    return localAreaToGlobal (screen);
}

void PuLeNOverlay::notifyGuestRect (bool force)
{
    // Visible means the settings menu is closed, the component is showing and the rect is
    // non-empty. An unforced call is skipped when a rect was already sent, visibility is
    // unchanged, and either the rect is the same or the component isn't showing, so moves while
    // hidden send nothing.
    if (! shell.guestMode || ! onGuestScreenRect)
        return;
    const auto r = screenRectOnDesktop();
    const bool showing = isShowing();
    const bool visible = ! shell.menuOpen && showing && r.getWidth() >= 1 && r.getHeight() > 0;
    if (! force && guest.guestRectSent && visible == guest.lastGuestVisible && (r == guest.lastGuestRect || ! showing))
        return;
    guest.guestRectSent = true;
    guest.lastGuestRect = r;
    guest.lastGuestVisible = visible;
    onGuestScreenRect (r, visible);
}

void PuLeNOverlay::broughtToFront()
{
    // Forced, so the host re-places the guest after the window is raised even if nothing moved.
    notifyGuestRect (true);
}
} // namespace vorna
