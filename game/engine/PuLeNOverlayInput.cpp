// Pointer input: the mouse callbacks route each press, drag and release to the one handler
// that claims it (routing::routeMouse*), and the game's own press, drag and release dispatch
// by screen. Phone touches enter at pointerDown / pointerDrag / pointerUp from the tick.

#include "game/engine/PuLeNOverlay.h"

#include "game/engine/SideBar.h"
#include "game/sound/SoundConsole.h"
#include "platform/Clock.h"

#include <cmath>

namespace vorna
{
namespace
{
// The speaker icon's column under which the popup's column 11 falls.
int speakerIconCentreColumn()
{
    // Finds the leftmost and rightmost '#' across all speaker rows and returns their midpoint plus
    // one. For example, marks spanning columns 1–6 give 3 + 1 = 4.
    int first = 1000, last = -1;
    for (const char* row : sideBarIcons::speaker)
        for (int i = 0; row[i] != 0; ++i)
            if (row[i] == '#')
            {
                first = std::min (first, i);
                last = std::max (last, i);
            }
    return (first + last) / 2 + 1;
}
} // namespace

juce::Point<float> PuLeNOverlay::screenToGame (juce::Point<float> p) const
{
    // Maps component coordinates onto the 320×480 game screen. Example: screen x 100 and width 640
    // take p.x 420 to (320 × 320 / 640) = 160.
    const auto screen = (shell.shellWindowMode && shell.shellLayoutValid) ? shell.screenBounds : screenRect().toFloat();
    if (screen.getWidth() <= 0.0f || screen.getHeight() <= 0.0f)
        return { -1.0e7f, -1.0e7f };   // no screen: nothing can be hit
    return { (p.x - screen.getX()) * 320.0f / screen.getWidth(), (p.y - screen.getY()) * 480.0f / screen.getHeight() };
}

bool PuLeNOverlay::hitsCloseButton (juce::Point<float> p) const
{
    // The same circle test as hitTest, but without the half-pixel shift.
    const auto square = closeButtonSquare();
    return ! square.isEmpty() && p.getDistanceFrom (square.getCentre()) <= square.getWidth() / 2.0f + 2.0f;
}

void PuLeNOverlay::openVolumePopupAtSpeaker()
{
    // The popup is placed from the current side bar metrics and the speaker icon's centre column;
    // its open time is recorded for the sound code.
    const auto m = computeSideBarMetrics (screenRect(), getWidth(), getHeight(), shell.bareWindowMode);
    const auto place = routing::volumePopupPlace ({ m.scale, m.x, m.y, m.inset, m.rowOffset }, speakerIconCentreColumn(), getWidth(), getHeight());
    sound::openVolumePopup (*this, platform::nowMilliseconds(), place.x, place.y);
    repaint();
}

void PuLeNOverlay::toggleClock()
{
    setClockOn (! shell.clockOn);
    // Setting the minute to -1 makes the next updateSideBarClock see a change and repaint.
    shell.lastClockMinute = -1;   // redraw at the next minute check
    const auto r = screenRect();
    // Only the strip above the screen holds the clock, so only it is repainted.
    repaint (0, 0, getWidth(), std::max (1, r.getY()));
}

//==============================================================================
void PuLeNOverlay::mouseDown (const juce::MouseEvent& e)
{
    // Gathers every fact about the press, and routing::routeMousePress picks exactly one action.
    // An open volume popup may be closed before that action runs. Game coordinates are computed
    // once for all handlers.
    const auto pos = e.position;
    const auto ipos = e.getPosition();
    const bool skinShell = shell.shellWindowMode && shell.shellLayoutValid;
    const bool coverMode = shell.guestMode || shell.gameSelectOpen;
    const auto screen = skinShell ? shell.screenBounds : screenRect().toFloat();
    const auto metrics = computeSideBarMetrics (screenRect(), getWidth(), getHeight(), shell.bareWindowMode);
    // Side rows count only outside the skin shell, and only when that row exists in the current
    // mode.
    auto onRow = [&] (int row, bool exists) { return exists && ! skinShell && sideButtonRect (row).contains (ipos); };

    routing::PressFacts f;
    f.guestMode = shell.guestMode;
    f.gameSelectOpen = shell.gameSelectOpen;
    f.skinShell = skinShell;
    f.bareWindow = shell.bareWindowMode;
    f.menuOpen = shell.menuOpen;
    f.paused = play.paused;
    f.yesNoActive = yesNo.state >= 1;
    f.clockVisible = clockVisible();
    f.skinPictureShown = skinShell && shell.skinShellActive && ! shell.bareChosen;
    f.bareChosen = shell.bareChosen;
    f.menuBareHovered = bareEntryHovered();
    f.rightButton = e.mods.isRightButtonDown();
    f.onSpeaker = ! speakerButtonRect().isEmpty() && speakerButtonRect().contains (ipos);
    f.onRestartRow = onRow (0, true);
    f.onPauseButton = ! pauseButtonRect().isEmpty() && pauseButtonRect().contains (ipos);
    // The phone sits on row 2 in bare mode and row 3 otherwise and is absent in cover mode. The
    // menu button is row 1 in cover mode and row 4 otherwise, and is absent in bare mode.
    f.onPhoneButton = onRow (shell.bareWindowMode ? 2 : 3, ! coverMode);
    f.onMenuButton = onRow (coverMode ? 1 : 4, ! shell.bareWindowMode);
    f.popupOpen = sound.volumePopupOpen;
    // The popup's size is in side bar units, so it is scaled by the same metrics used to place it.
    f.inPopup = juce::Rectangle<float> (sound.volumePopupX, sound.volumePopupY, (float) volume::popupWidth * metrics.scale,
                                        (float) volume::popupHeight * metrics.scale)
                    .contains (pos);
    f.inCloseCircle = skinShell && hitsCloseButton (pos);
    f.inScreen = screen.contains (pos);
    const float k = screen.getWidth() / 320.0f;
    // The clock strip is 72 game units wide from the screen's left edge and spans from the
    // component top to the screen top.
    f.inClockStrip = pos.x >= screen.getX() && pos.x < screen.getX() + (float) juce::roundToInt (72.0f * k) && pos.y >= 0.0f
                     && pos.y < screen.getY();
    f.skinButton = skinShell ? skinButtonAt (pos) : -1;

    const auto route = routing::routeMousePress (f);
    const double now = platform::nowMilliseconds();
    if (route.closePopupFirst)
        sound::closeVolumePopup (*this, now);

    const auto g = screenToGame (pos);
    using routing::Press;
    switch (route.action)
    {
        case Press::dropped:
            break;
        case Press::toggleVolumePopup:
            openVolumePopupAtSpeaker();
            break;
        case Press::closePopup:
            sound::closeVolumePopup (*this, now);
            break;
        case Press::volumePopup:
            sound::volumePopupPress (*this, pos.x, pos.y, metrics.scale);
            break;
        case Press::closeWindow:
            closeSettingsMenu (false);
            if (onClose)
                onClose();
            break;
        case Press::skinButton:
            // The pressed button's look is kept until release. A short noise and tone are queued
            // when sound is allowed, then the menu is toggled.
            shell.pressedSkinButton = f.skinButton;
            shell.skinButtonDown = true;
            shell.skinButtonPressClock = 0.0f;
            if (canPlaySound())
            {
                apu.queueNoise (0.0, 0.03, 0.07f, 1.4f);
                apu.queueTone (1, 330.0, 0.02, 0.04, 0.04f, 0.125f);
            }
            if (shell.menuOpen)
                closeSettingsMenu (true);
            else
                openSettingsMenu();
            repaint();
            break;
        case Press::menu:
            menuPointerDown (g.x, g.y);
            break;
        case Press::windowDrag:
            if (auto* top = getTopLevelComponent())
            {
                input.windowDragging = true;
                input.shellDragger.startDraggingComponent (top, e.getEventRelativeTo (top));
            }
            break;
        case Press::menuRestartRow:
            closeSettingsMenu (false);
            // In cover mode this row closes the whole window through the host; otherwise it
            // returns to the title.
            if (coverMode)
            {
                if (onClose)
                    onClose();
            }
            else
            {
                returnToTitle();
            }
            break;
        case Press::menuCloseResume:
            playMenuClick();
            closeSettingsMenu (true);
            break;
        case Press::openMenu:
            openSettingsMenu();
            break;
        case Press::guestClose:
        case Press::gameSelectClose:
            if (onClose)
                onClose();
            break;
        case Press::gameSelectItem:
        {
            const int item = gameSelectItemAt ({ (int) g.x, (int) g.y });
            if (item >= 0)
                chooseGameSelectItem (item);
            break;
        }
        case Press::clockToggle:
            toggleClock();
            break;
        case Press::restart:
            returnToTitle();
            break;
        case Press::yesNo:
            yesNoClick (g.x, g.y);
            break;
        case Press::pauseToggle:
            if (play.paused)
                resumeGame();
            else
                pauseGame();
            break;
        case Press::phone:
            startPhoneRemote();
            break;
        case Press::pause:
            pausePointerDown (g.x, g.y);
            break;
        case Press::game:
        {
            const bool sameSource = input.activeSourceValid && input.activeSource == e.source;
            const bool holding = board.heldPiece >= 0 || board.heldGroup >= 0 || shell.magnetCharging;
            // A second pointer may take over or be ignored depending on what is held. With
            // endOtherFirst, the earlier gesture is released at its last position before the new
            // source owns input.
            const auto own = routing::gestureOwnership (input.activeSourceValid, sameSource, input.activeSource.isDragging(), holding);
            if (own == routing::Ownership::ignore)
                break;
            if (own == routing::Ownership::endOtherFirst)
                pointerUp (board.pointerX, board.pointerY);
            input.activeSource = e.source;
            input.activeSourceValid = true;
            pointerDown (g.x, g.y);
            break;
        }
    }
}

// Window drags also re-send the guest rect (unforced), so a guest follows the window as it moves.
void PuLeNOverlay::mouseDrag (const juce::MouseEvent& e)
{
    routing::DragFacts f;
    f.windowDragging = input.windowDragging;
    f.volumeDragging = sound.volumeDragGroup >= 0;
    f.guestMode = shell.guestMode;
    f.gameSelectOpen = shell.gameSelectOpen;
    f.activeSourceValid = input.activeSourceValid;
    f.sameSource = input.activeSource == e.source;
    f.paused = play.paused;

    switch (routing::routeMouseDrag (f))
    {
        case routing::Drag::window:
            if (auto* top = getTopLevelComponent())
                input.shellDragger.dragComponent (top, e.getEventRelativeTo (top), nullptr);
            notifyGuestRect (false);
            break;
        case routing::Drag::volume:
        {
            const auto m = computeSideBarMetrics (screenRect(), getWidth(), getHeight(), shell.bareWindowMode);
            sound::volumePopupDrag (*this, e.position.y, m.scale);
            break;
        }
        case routing::Drag::game:
        {
            const auto g = screenToGame (e.position);
            pointerDrag (g.x, g.y);
            break;
        }
        case routing::Drag::none:
            break;
    }
}

// The skin button's pressed look is cleared before any action runs, so it can't stay down
// whichever route is chosen.
void PuLeNOverlay::mouseUp (const juce::MouseEvent& e)
{
    routing::ReleaseFacts f;
    f.skinButtonDown = shell.skinButtonDown;
    f.windowDragging = input.windowDragging;
    f.volumeDragging = sound.volumeDragGroup >= 0;
    f.guestMode = shell.guestMode;
    f.gameSelectOpen = shell.gameSelectOpen;
    f.pauseButtonPressed = pressedPauseButton >= 0;
    f.activeSourceValid = input.activeSourceValid;
    f.sameSource = input.activeSource == e.source;
    f.paused = play.paused;

    const auto route = routing::routeMouseRelease (f);
    if (route.releaseSkinButton)
    {
        shell.skinButtonDown = false;
        shell.skinButtonPressClock = 0.0f;
        repaint();
    }

    const auto g = screenToGame (e.position);
    switch (route.action)
    {
        case routing::Release::windowDragEnd:
            input.windowDragging = false;
            // A window sized for the MENU page keeps that size where it was dropped.
            if (skinPictureShown() && menu.menuWindowEnlarged)
                placeShellWindow (screenRectOnDesktop().getPosition(), largestScreenOffset(), largestShellWindowSize(),
                                  false);
            notifyGuestRect (true);
            break;
        case routing::Release::volumeDragEnd:
            sound::volumePopupRelease (*this);
            break;
        case routing::Release::guestNotify:
            notifyGuestRect (true);
            break;
        case routing::Release::pauseUp:
            pausePointerUp (g.x, g.y);
            break;
        case routing::Release::gestureEndOnly:
            // Ends ownership without releasing anything in the game.
            input.activeSourceValid = false;
            break;
        case routing::Release::gestureEnd:
            input.activeSourceValid = false;
            pointerUp (g.x, g.y);
            break;
        case routing::Release::none:
            break;
    }
}

//==============================================================================
void PuLeNOverlay::pointerDown (float x, float y)
{
    // Unusable positions, such as the off-screen value screenToGame returns when there is no
    // screen, are dropped. The stored pointer becomes the fallback for a later release.
    if (! routing::isUsablePosition (x, y))
        return;
    board.pointerX = x;
    board.pointerY = y;
    play.pointerHeld = true;

    routing::GamePressFacts f;
    f.qrOpen = shell.phoneScreenOpen;
    f.sceneRunning = screens.sceneActive;
    f.endingRunning = screens.endingActive;
    f.finaleRunning = screens.finaleActive;
    f.boardSceneRunning = boardSceneRunning();
    f.fadeRunning = play.transitionClock >= 0.0f;
    f.phase = play.phase;
    f.phaseClock = play.phaseClock;
    f.titleGuardPassed = routing::guardPassed (platform::nowMilliseconds(), titleInputGuardMs);

    using routing::GamePress;
    // routeGamePress chooses by what is on screen: phone QR, scenes, ending, finale, board scene,
    // title entrance skip, title screens, then the play field.
    switch (routing::routeGamePress (f))
    {
        case GamePress::closeQr:
            shell.phoneScreenOpen = false;
            repaint();
            break;
        case GamePress::sceneTap: sceneTap (x, y); break;
        case GamePress::ending: endingPointerDown (x, y); break;
        case GamePress::finaleTap: finaleTap (x, y); break;
        case GamePress::boardScene: boardScenePointerDown (x, y); break;
        case GamePress::skipTitleEntrance: play.phaseClock = routing::titleSkipClock; break;
        case GamePress::titleScreens: titleScreenPress (x, y); break;
        case GamePress::playField: playFieldPress (x, y); break;
        case GamePress::ignored: break;
    }
}

void PuLeNOverlay::pointerDrag (float x, float y)
{
    if (! routing::isUsablePosition (x, y))
        return;
    board.pointerX = x;
    board.pointerY = y;
    // Drags reach the play field only in phases 1–7 and only while no overlay screen or fade is
    // running.
    const bool screenOver = shell.phoneScreenOpen || screens.sceneActive || screens.endingActive || screens.finaleActive
                            || boardSceneRunning() || play.transitionClock >= 0.0f;
    if (! screenOver && play.phase >= 1 && play.phase <= 7)
        playFieldDrag (x, y);
}

void PuLeNOverlay::pointerUp (float x, float y)
{
    // Releases also stop fast tallying and any count tone. During a fade they only clear pending
    // presses. Otherwise the screen buttons get first claim before the play field.
    if (! routing::isUsablePosition (x, y))
    {
        // A release must never be lost (it ends what the press began): use the last position.
        x = board.pointerX;
        y = board.pointerY;
    }
    play.pointerHeld = false;
    results.tallyFastHold = false;
    if (play.countToneOn)
    {
        play.countToneOn = false;
        apu.setCountTone (0.0);
    }

    if (play.transitionClock >= 0.0f)
    {
        input.practicePressedButton = -1;
        board.pressPending = false;
        return;
    }
    if (screenButtonsRelease (x, y))
        return;
    playFieldRelease();
}
} // namespace vorna
