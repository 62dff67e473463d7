// The MENU page: its rows, opening and closing, presses, skin choice and the zoom steps.

#include "game/engine/PuLeNOverlay.h"

#include "game/engine/DeviceSkins.h"
#include "game/engine/SettingsMenuLayout.h"
#include "game/engine/WindowPlacement.h"
#include "game/sound/SoundConsole.h"
#include "platform/Clock.h"

namespace vorna
{
namespace
{
// True only for a display that exists and has a non-empty work area.
bool anyWorkArea (const juce::Displays::Display* display) { return display != nullptr && ! display->userArea.isEmpty(); }
} // namespace

bool PuLeNOverlay::skinPictureShown() const
{
    // The skin picture shows only in shell window mode with a valid layout, an active skin shell
    // and no bare window chosen.
    return shell.shellWindowMode && shell.skinShellActive && shell.shellLayoutValid && ! shell.bareChosen;
}

std::vector<int> PuLeNOverlay::menuItems() const
{
    // The rows are rebuilt from the current state on every call, so menuItemCount and menuItemAt
    // always match what is drawn.
    settingsmenu::RowFacts f;
    f.setupPage = shell.setupMenuShown;
    f.skinPictureShown = skinPictureShown();
    f.skinShellMode = shell.shellWindowMode;
    f.guestOrGameSelect = shell.guestMode || shell.gameSelectOpen;
    return settingsmenu::rowsFor (f);
}

int PuLeNOverlay::menuItemCount() const
{
    return (int) menuItems().size();
}

int PuLeNOverlay::menuItemAt (int row) const
{
    const auto rows = menuItems();
    // A row outside the list gives -1.
    return row >= 0 && row < (int) rows.size() ? rows[(size_t) row] : -1;
}

std::vector<int> PuLeNOverlay::skinChoices() const
{
    std::vector<int> choices;
    // Choice 64 means the bare window and, when offered, comes first, so it takes the first thumb
    // slot.
    if (onChooseBareWindow)
        choices.push_back (64);
    for (int i = 0; i < (int) skinTable().size(); ++i)
        choices.push_back (i);
    return choices;
}

juce::Rectangle<int> PuLeNOverlay::skinThumbRect (int choice) const
{
    const auto choices = skinChoices();
    const auto it = std::find (choices.begin(), choices.end(), choice);
    // A choice not on offer gets an empty rectangle, which contains no point.
    if (it == choices.end())
        return {};
    const auto geometry = settingsmenu::geometryFor (menuItemCount(), shell.setupMenuShown);
    // A thumb's slot comes from its position in the choice list, not from its value.
    return settingsmenu::thumbSlot ((int) (it - choices.begin()), (int) choices.size(), geometry.bandTop());
}

void PuLeNOverlay::toggleMusic() { sound::toggleMusic (*this); }
void PuLeNOverlay::toggleEffects() { sound::toggleEffects (*this); }

void PuLeNOverlay::playMenuTick()
{
    if (! canPlaySound())
        return;
    const juce::ScopedLock hold (apu.lock);
    apu.queueTone (1, 1568.0, 0.0, 0.025, 0.03f, 0.25f);
}

//==============================================================================
void PuLeNOverlay::openSettingsMenu()
{
    if (shell.menuOpen)
        return;
    // Keeps the skin from before opening. Closing puts it back unless chooseSkin has set both
    // values.
    shell.chosenSkin = shell.skinIndex;
    shell.menuOpen = true;
    menu.menuHover = -1;
    menu.skinHover = -1;
    menu.setupButtonHover = false;
    shell.menuClock = 0.0f;
    // Opening the menu pauses play. Only closeSettingsMenu(true) resumes it.
    if (! play.paused && ! shell.guestMode && ! shell.gameSelectOpen)
        pauseGame();
    if (skinPictureShown())
    {
        // While the menu is open, the shell window grows to its largest size to make room for it.
        menu.menuWindowEnlarged = true;
        placeShellWindow (screenRectOnDesktop().getPosition(), largestScreenOffset(), largestShellWindowSize(), true);
    }
    notifyGuestRect (false);
    playMenuClick();
    repaint();
}

void PuLeNOverlay::closeSettingsMenu (bool resume)
{
    if (! shell.menuOpen)
        return;
    shell.menuOpen = false;
    menu.menuHover = -1;
    menu.skinHover = -1;
    menu.setupButtonHover = false;
    // Ending the setup page clears setupPending, so tick will not open the menu again, and saves
    // the settings.
    if (shell.setupMenuShown)
    {
        shell.setupPending = false;
        shell.setupMenuShown = false;
        saveSkinSettings();
    }
    if (shell.skinIndex != shell.chosenSkin)
        shell.skinIndex = shell.chosenSkin;
    menu.menuWindowEnlarged = false;

    if (skinPictureShown())
    {
        const auto* display = displayOfScreen();
        if (shell.zoom > 0.0f && anyWorkArea (display))
        {
            const auto work = display->userArea;
            const auto unit = skinSizeAtUnitScale (shell.skinIndex);
            // Example: a skin of 400 × 700 at zoom 1.5 needs 602 × 1052. A work area of 1920 ×
            // 1040 leaves 1032 in height, so the skin does not fit.
            const bool fitsNow = unit.x * shell.zoom + 2.0f <= (float) work.getWidth() - 40.0f
                                 && unit.y * shell.zoom + 2.0f <= (float) work.getHeight() - 8.0f;
            if (! fitsNow)
            {
                const float scale = (float) display->scale;
                const int percent = juce::roundToInt (shell.zoom * 100.0f);
                const int step = settingsmenu::largestFittingStepBelow (percent, [&] (int p) { return zoomFits (p, work, scale, shell.skinIndex); });
                // Falls back to the largest zoom step that fits. If none fits, a computed zoom is
                // stored with zoomPercent 0, but only if it is smaller than the current zoom.
                if (step > 0)
                {
                    setZoomPercent (step);
                }
                else
                {
                    const float best = bestZoomFor (work, scale, 1.5f, shell.skinIndex);
                    if (best > 0.0f && best < shell.zoom)
                    {
                        shell.zoom = best;
                        shell.zoomPercent = 0;
                        saveSkinSettings();
                    }
                }
            }
        }
        fitShellWindowToSkin();
    }
    else
    {
        updateLayout();
    }

    if (resume && play.paused && ! shell.guestMode && ! shell.gameSelectOpen)
        resumeGame();
    notifyGuestRect (false);
    repaint();
}

void PuLeNOverlay::menuPointerDown (float x, float y)
{
    // Presses before the guard time are ignored, as are non-finite coordinates.
    if (platform::nowMilliseconds() < menu.menuGuardUntilMs)
        return;
    if (! std::isfinite (x) || ! std::isfinite (y))
        return;

    const auto geometry = settingsmenu::geometryFor (menuItemCount(), shell.setupMenuShown);
    const juce::Point<float> p { x, y };
    auto holds = [&p] (juce::Rectangle<int> r) { return r.toFloat().contains (p); };

    // The order of the checks sets the priority: the OK box, then the title band, the hovered
    // thumb, any thumb, and then the rows.
    if (shell.setupMenuShown && holds (geometry.okBox()))
    {
        playMenuClick();
        closeSettingsMenu (true);
        return;
    }
    if (holds (geometry.titleBand()))
    {
        if (shell.shellWindowMode && ! shell.setupMenuShown && ! shell.guestMode && ! shell.gameSelectOpen)
            cycleScreenFilter();
        return;
    }
    if (menu.skinHover >= 0)
    {
        const auto slot = skinThumbRect (menu.skinHover);
        // The hovered thumb is tested against a grown slot first, so a press at its edge still
        // picks it.
        if (! slot.isEmpty() && holds (settingsmenu::grownSlot (slot)))
        {
            chooseSkin (menu.skinHover);
            return;
        }
    }
    for (int choice : skinChoices())
    {
        if (holds (skinThumbRect (choice)))
        {
            chooseSkin (choice);
            return;
        }
    }
    const auto rows = menuItems();
    for (int i = 0; i < (int) rows.size(); ++i)
    {
        if (holds (geometry.rowBox (i)))
        {
            performMenuItem (rows[(size_t) i]);
            return;
        }
    }
    // A press inside the panel that hit nothing is ignored. A press outside it closes the menu,
    // but never on the setup page.
    if (holds (geometry.panel()) || shell.setupMenuShown)
        return;
    playMenuClick();
    closeSettingsMenu (true);
}

void PuLeNOverlay::performMenuItem (int kind)
{
    using namespace settingsmenu;
    switch (kind)
    {
        case music:
            toggleMusic();
            if (sound.seOn)
                playMenuClick();
            repaint();
            break;
        case effects:
            toggleEffects();
            if (sound.seOn)
                playMenuClick();
            repaint();
            break;
        case size:
        {
            playMenuClick();
            const auto* display = displayOfScreen();
            if (skinPictureShown() && anyWorkArea (display))
            {
                const auto work = display->userArea;
                const float scale = (float) display->scale;
                const int current = juce::roundToInt (shell.zoom * 100.0f);
                // Moves to the next zoom step that still fits the work area. The zoom is anchored
                // at x 160 and the centre of the size row.
                const int step = nextZoomStep (current, [&] (int p) { return zoomFits (p, work, scale, shell.skinIndex); });
                if (step > 0)
                {
                    const auto rows = menuItems();
                    // The row index is the position of the size entry in the current row list.
                    const int row = (int) (std::find (rows.begin(), rows.end(), (int) size) - rows.begin());
                    const auto geometry = geometryFor ((int) rows.size(), shell.setupMenuShown);
                    setZoomPercent (step, juce::Point<int> { 160, geometry.rowCentreY (row) });
                }
            }
            repaint();
            break;
        }
        case phonePlay:
            playMenuClick();
            closeSettingsMenu (true);
            startPhoneRemote();
            break;
        case toTitle:
            playMenuClick();
            closeSettingsMenu (false);
            returnToTitle();
            break;
        case closeGame:
            // Closes without resuming before handing control to onClose.
            closeSettingsMenu (false);
            if (onClose)
                onClose();
            break;
        default:
            break;
    }
}

void PuLeNOverlay::chooseSkin (int choice)
{
    playMenuClick();
    if (choice == 64)
    {
        if (shell.shellWindowMode)
        {
            // The current screen position is saved only while the window is showing.
            if (isShowing())
                shell.savedDesktopScreenRect = screenRectOnDesktop();
            shell.bareChosen = true;
        }
        shell.bareSkinSaved = true;
        if (shell.setupMenuShown)
            shell.setupPending = false;
        closeSettingsMenu (true);
        saveSkinSettings();
    }
    else
    {
        const int count = (int) skinTable().size();
        // Out-of-range choices are clamped into the skin table: 99 with 5 skins becomes 4.
        const int skin = juce::jlimit (0, count - 1, choice);
        shell.chosenSkin = shell.skinIndex = skin;
        shell.bareChosen = false;
        shell.bareSkinSaved = false;
        if (skinPictureShown())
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
        else if (shell.menuOpen && shell.shellLayoutValid)
        {
            // The screen stays where it is; the picture around it follows the new skin.
            const auto& s = skinTable()[(size_t) skin];
            // The scale makes the skin's screen rectangle as wide as 320 × shellScale: with
            // shellScale 2 and a skin screen 640 wide, the scale is 1.
            shell.pixelScale = shell.shellScale * 320.0f / s.screenRect.getWidth();
            const float px = shell.pixelScale;
            const auto screenTopLeft = shell.screenBounds.getPosition();
            // Places the skin so that its screen rectangle sits on the current screen's top-left
            // corner.
            shell.skinOrigin = screenTopLeft - s.screenRect.getPosition() * px;
            shell.skinSize = { (float) s.width * px, (float) s.height * px };
            shell.glassBounds = { shell.skinOrigin.x + px * s.glassRect.getX(), shell.skinOrigin.y + px * s.glassRect.getY(),
                                  px * s.glassRect.getWidth(), px * s.glassRect.getHeight() };
        }
        else
        {
            updateLayout();
        }
        saveSkinSettings();
        notifyGuestRect (true);
        // On the setup page of a shell window the menu stays open, so other skins can still be
        // tried.
        if (! (shell.setupMenuShown && shell.shellWindowMode))
            closeSettingsMenu (true);
    }
    if (onChooseBareWindow)
        onChooseBareWindow (choice == 64 ? -1 : choice);
}
} // namespace vorna
