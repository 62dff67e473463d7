// The own shell window: zoom steps, placement on the desktop and the bare window's size rule.
// The geometry is game/engine/ShellWindow and WindowPlacement; these members apply it.

#include "game/engine/PuLeNOverlay.h"

#include "game/engine/ShellWindow.h"
#include "platform/Clock.h"

#include <cmath>

namespace vorna
{
namespace
{
    std::vector<DisplayArea> displaysOf (const PuLeNOverlay& c)
    {
        // An injected displaySource, when set, replaces the current desktop displays.
        return c.shell.displaySource ? c.shell.displaySource() : currentDisplayAreas();
    }

    bool ownWindow (const PuLeNOverlay& c)
    {
        // The overlay owns its window only when the skin shell is active, the shell is in window
        // mode and the zoom is positive.
        return c.shell.skinShellActive && c.shell.shellWindowMode && c.shell.zoom > 0.0f;
    }

    juce::Point<int> screenOnDesktop (const PuLeNOverlay& c)
    {
        // The screen rectangle's top-left corner, in desktop coordinates.
        return c.localPointToGlobal (c.screenRect().getPosition());
    }
} // namespace

const juce::Displays::Display* PuLeNOverlay::displayOfScreen() const
{
    auto& displays = juce::Desktop::getInstance().getDisplays();
    const auto screen = screenRect();
    // Uses the display under the screen rectangle in desktop coordinates, and falls back to the
    // primary display.
    if (const auto* d = displays.getDisplayForRect (localAreaToGlobal (screen)))
        return d;
    return displays.getPrimaryDisplay();
}

bool PuLeNOverlay::setZoomPercent (int percent, std::optional<juce::Point<int>> anchor)
{
    // Returns false with nothing changed when the skin shell is off or the zoom is not positive.
    if (! shell.skinShellActive || shell.zoom <= 0.0f)
        return false;
    const auto displays = displaysOf (*this);
    const auto from = screenOnDesktop (*this);
    // 320 by 480 is the unzoomed screen size; at zoom 1.5 it becomes 480 by 720, with fractions
    // rounded up.
    const juce::Rectangle<int> screen (from.x, from.y, (int) std::ceil (320.0f * shell.zoom), (int) std::ceil (480.0f * shell.zoom));
    const auto* display = displayHolding (screen, displays);
    // When no display holds the screen, a 1280 by 800 work area at scale 1 is assumed.
    const auto work = display != nullptr ? display->userArea : juce::Rectangle<int> (0, 0, 1280, 800);
    const float scale = display != nullptr ? display->scale : 1.0f;
    if (! zoomFits (percent, work, scale, shell.skinIndex))
        return false;

    // A percent that fits is saved even when it equals the current zoom; only a real change moves
    // the window.
    shell.zoomPercent = percent;
    saveSkinSettings();
    const float newZoom = (float) percent / 100.0f;
    if (std::abs (newZoom - shell.zoom) < 0.0001f)
        return true;

    // Without an anchor the zoom pivots on (160, 240), the centre of the 320 by 480 screen.
    const auto to = zoomedScreenPosition (from, shell.zoom, newZoom, anchor.value_or (juce::Point<int> (160, 240)), work);
    shell.zoom = newZoom;
    // An enlarged menu window keeps the largest size and is not held inside the work area.
    // Otherwise the window fits the skin and is kept inside.
    if (menu.menuWindowEnlarged)
        placeShellWindow (to, vorna::largestScreenOffset (newZoom), vorna::largestShellWindowSize (newZoom), false);
    else
        placeShellWindow (to, screenOffsetInSkin (shell.skinIndex, newZoom), shellWindowSizeForSkin (shell.skinIndex, newZoom), true);
    return true;
}

void PuLeNOverlay::placeShellWindow (juce::Point<int> screenPos, juce::Point<int> screenOffset, juce::Point<int> windowSize,
                                     bool keepInsideWorkArea)
{
    // The screen offset is stored from the placement result, because placeShellWindowRect may
    // change the one passed in.
    const auto placed = placeShellWindowRect (screenPos, screenOffset, windowSize, keepInsideWorkArea, shell.zoom, displaysOf (*this));
    shell.shellScreenOffset = placed.screenOffset;

    auto* window = getTopLevelComponent();
    auto bounds = placed.window;
    // placed.window is in desktop coordinates; when the top-level component has a parent, the
    // rectangle is converted into the parent's space before setBounds.
    if (auto* parent = window->getParentComponent())
        bounds = parent->getLocalArea (nullptr, bounds);
    window->setBounds (bounds);

    updateLayout();
    // Sets a menu guard 120 ms past the move.
    menu.menuGuardUntilMs = platform::nowMilliseconds() + 120.0;
    notifyGuestRect (false);
    repaint();
}

juce::Point<int> PuLeNOverlay::largestScreenOffset() const
{
    return vorna::largestScreenOffset (shell.zoom);
}

juce::Point<int> PuLeNOverlay::largestShellWindowSize() const
{
    return vorna::largestShellWindowSize (shell.zoom);
}

void PuLeNOverlay::fitShellWindowToSkin()
{
    if (! ownWindow (*this))
        return;
    placeShellWindow (screenOnDesktop (*this), screenOffsetInSkin (shell.skinIndex, shell.zoom),
                      shellWindowSizeForSkin (shell.skinIndex, shell.zoom), true);
}

void PuLeNOverlay::refreshShellGeometry()
{
    // In its own window, an enlarged menu is laid out again where it stands, and a normal window
    // is refitted to the skin.
    if (ownWindow (*this))
    {
        if (menu.menuWindowEnlarged)
        {
            layoutAtShellPosition();
            repaint();
        }
        else
        {
            fitShellWindowToSkin();
        }
    }
    else if (shell.shellLayoutValid)
    {
        // The skin may have changed under a screen that stays where it is.
        const auto l = skinLayoutAround (shell.skinIndex, shell.shellScale, shell.screenBounds.getPosition());
        shell.pixelScale = l.pixelScale;
        shell.skinOrigin = l.origin;
        shell.skinSize = l.size;
        shell.glassBounds = l.glass;
    }
    // The guest rectangle is reported on every path, including when nothing was recomputed.
    notifyGuestRect (true);
}

void PuLeNOverlay::BareConstrainer::checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previous,
                                                 const juce::Rectangle<int>& limits, bool stretchingTop, bool stretchingLeft,
                                                 bool stretchingBottom, bool stretchingRight)
{
    // Passes the constrainer's edge margins and minimum screen height to constrainBareBounds and
    // writes the result back into bounds.
    bounds = constrainBareBounds ({ top, left, bottom, right, minimumScreenHeight }, bounds, previous, limits, stretchingTop,
                                  stretchingLeft, stretchingBottom, stretchingRight);
}
} // namespace vorna
