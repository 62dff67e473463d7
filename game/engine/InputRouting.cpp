/*
 * Decides, without keeping any state, which single handler gets each mouse press, drag, release,
 * touch and key, from facts the caller gathers. It also holds the fixed hit tests and small score
 * and time rules of the pause screen, play field and settings menu. In each routing function the
 * order of the tests is the priority: the first condition that matches wins, and later handlers
 * never see the event.
 */
#include "game/engine/InputRouting.h"

#include <algorithm>
#include <cmath>

namespace vorna::routing
{
PressRoute routeMousePress (const PressFacts& f)
{
    PressRoute r;
    // claim returns the whole route, so a closePopupFirst flag set earlier is kept in the result.
    auto claim = [&r] (Press p)
    {
        r.action = p;
        return r;
    };

    // The side bar's popup and buttons; a guest game and the game-select menu cover them.
    if (! f.guestMode && ! f.gameSelectOpen)
    {
        // A press on the side bar's own buttons while the popup is open closes the popup and still
        // acts, so it is flagged rather than consumed.
        const bool outsideSideButtons = ! (f.onRestartRow || f.onPauseButton || f.onPhoneButton || f.onMenuButton);
        if (f.onSpeaker)
            return claim (f.popupOpen ? Press::closePopup : Press::toggleVolumePopup);
        if (f.popupOpen && f.inPopup)
            return claim (Press::volumePopup);
        if (f.popupOpen)
        {
            if (outsideSideButtons)
                return claim (Press::closePopup);
            r.closePopupFirst = true;
        }
    }

    // In the device-shaped window the close circle wins. Skin buttons are skipped while the bare
    // window is chosen or hovered in the menu.
    if (f.skinShell)
    {
        if (f.inCloseCircle)
            return claim (Press::closeWindow);
        if (! (f.bareChosen || (f.menuOpen && f.menuBareHovered)) && f.skinButton >= 0)
            return claim (Press::skinButton);
        if (f.menuOpen && f.inScreen)
            return claim (Press::menu);
        if (f.skinPictureShown && ! f.inScreen)
            return claim (Press::windowDrag);
        // Any press not yet claimed that misses the screen, or lands while the menu or a guest
        // game is up, is dropped rather than reaching the game.
        if (f.menuOpen || f.guestMode || ! f.inScreen)
            return claim (Press::dropped);
    }
    else if (! f.bareWindow)
    {
        // In a framed window an open menu takes every press: inside the screen it goes to the
        // menu, and outside it closes the menu.
        if (f.menuOpen)
        {
            if (f.inScreen)
                return claim (Press::menu);
            return claim (f.onRestartRow ? Press::menuRestartRow : Press::menuCloseResume);
        }
        if (f.onMenuButton)
            return claim (Press::openMenu);
        if (f.rightButton && ! f.guestMode)
            return claim (Press::openMenu);
    }

    // From here the priority runs: guest game, game select, clock strip, restart row, yes/no
    // prompt, pause button, phone button, pause screen, then the game.
    if (f.guestMode)
        return claim (f.onRestartRow ? Press::guestClose : Press::dropped);
    if (f.gameSelectOpen)
    {
        if (f.onRestartRow)
            return claim (Press::gameSelectClose);
        return claim (f.inScreen ? Press::gameSelectItem : Press::dropped);
    }
    if (f.clockVisible && f.inClockStrip)
        return claim (Press::clockToggle);
    if (f.onRestartRow)
        return claim (Press::restart);
    if (f.yesNoActive)
        return claim (Press::yesNo);
    if (f.onPauseButton)
        return claim (Press::pauseToggle);
    if (f.onPhoneButton)
        return claim (Press::phone);
    if (f.paused)
        return claim (Press::pause);
    return claim (Press::game);
}

PopupPlace volumePopupPlace (const SideBarPlace& m, int k, int w, int h)
{
    // With scale 2, bar at (100, 0), inset 5, row offset 0 and k 15, the result is x 110 + 4 * 2 =
    // 118 and y 26 + 20 = 46.
    const float s = m.scale;
    const float cx = m.x + (float) m.inset * s;
    const float cy = m.y + (float) (13 + m.rowOffset) * s;
    PopupPlace p { cx + (float) (k - 11) * s, cy + 10.0f * s };
    // A clamped position is floored to whole scale steps from the bar origin. With w 200, s 2 and
    // m.x 100: (200 - 74 - 100) / 2 = 13, so x = 126.
    if (p.x > (float) w - 37.0f * s)
        p.x = m.x + s * std::floor (((float) w - 37.0f * s - m.x) / s);
    if (p.y > (float) h - 70.0f * s)
        p.y = m.y + s * std::floor (((float) h - 70.0f * s - m.y) / s);
    return p;
}

Ownership gestureOwnership (bool activeSourceValid, bool sameSource, bool otherSourceButtonDown, bool holdingSomething)
{
    if (! activeSourceValid || sameSource)
        return Ownership::take;
    if (otherSourceButtonDown && holdingSomething)
        return Ownership::ignore;
    return Ownership::endOtherFirst;
}

Drag routeMouseDrag (const DragFacts& f)
{
    if (f.windowDragging)
        return Drag::window;
    if (f.volumeDragging)
        return Drag::volume;
    // Window and volume drags go on even when the game takes no input. A game drag needs the
    // gesture's own source and an unpaused game.
    if (f.guestMode || f.gameSelectOpen || ! f.activeSourceValid || ! f.sameSource || f.paused)
        return Drag::none;
    return Drag::game;
}

ReleaseRoute routeMouseRelease (const ReleaseFacts& f)
{
    ReleaseRoute r;
    // The skin button is released on every mouse up, whichever action is chosen.
    r.releaseSkinButton = f.skinButtonDown;
    if (f.windowDragging)
        r.action = Release::windowDragEnd;
    else if (f.volumeDragging)
        r.action = Release::volumeDragEnd;
    else if (f.guestMode)
        r.action = Release::guestNotify;
    else if (f.gameSelectOpen)
        r.action = Release::none;
    else if (f.pauseButtonPressed)
        r.action = Release::pauseUp;
    else if (f.activeSourceValid && f.sameSource)
        r.action = f.paused ? Release::gestureEndOnly : Release::gestureEnd;
    return r;
}

Touch routeTouch (const TouchFacts& f, int kind)
{
    if (kind < 0 || kind > 2)
        return Touch::dropped;
    // While paused, moves are dropped. An open QR code closes only on a down, and its moves and
    // ups still reach the game.
    if (f.paused)
        return kind == 0 ? Touch::pauseDown : kind == 2 ? Touch::pauseUp : Touch::dropped;
    if (f.yesNoActive)
        return kind == 0 ? Touch::yesNo : Touch::dropped;
    if (f.qrOpen && kind == 0)
        return Touch::closeQr;
    return kind == 0 ? Touch::down : kind == 1 ? Touch::move : Touch::up;
}

bool isUsablePosition (float x, float y)
{
    // Far beyond any screen, but small enough that every later conversion to int is defined.
    constexpr float limit = 1.0e6f;
    return std::isfinite (x) && std::isfinite (y) && std::abs (x) < limit && std::abs (y) < limit;
}

GamePress routeGamePress (const GamePressFacts& f)
{
    if (f.qrOpen)
        return GamePress::closeQr;
    if (f.sceneRunning)
        return GamePress::sceneTap;
    if (f.endingRunning)
        return GamePress::ending;
    if (f.finaleRunning)
        return GamePress::finaleTap;
    if (f.boardSceneRunning)
        return GamePress::boardScene;
    if (f.fadeRunning)
        return GamePress::ignored;
    // In the title phase, a press in the first 2.4 s skips the entrance. After that it counts only
    // once the title guard has passed.
    if (f.phase == 0)
    {
        if (f.phaseClock < titleEntranceSeconds)
            return GamePress::skipTitleEntrance;
        return f.titleGuardPassed ? GamePress::titleScreens : GamePress::ignored;
    }
    if (f.phase >= 1 && f.phase <= 7)
        return GamePress::playField;
    return GamePress::ignored;
}

//==============================================================================
std::vector<PauseButton> pauseButtonsFor (bool stageButtons)
{
    // The boxes span 48 to 111, 128 to 191 and 208 to 271, leaving 16-pixel gaps between them.
    if (stageButtons)
        return { { pauseLeave, 80, 330 }, { pauseRetry, 160, 330 }, { pauseResume, 240, 330 } };
    return { { pauseResume, 160, 330 } };
}

int pauseButtonAt (const std::vector<PauseButton>& buttons, float x, float y)
{
    // Truncation and half-open boxes: with centre 160, x 191.9 truncates to 191 and hits, while
    // 192 misses.
    const int px = (int) x, py = (int) y;
    for (const auto& b : buttons)
        if (b.x - 32 <= px && px < b.x + 32 && b.y - 32 <= py && py < b.y + 32)
            return b.id;
    return -1;
}

bool inVibrationRow (float x, float y)
{
    return x >= 40.0f && x <= 279.0f && y >= 382.0f && y <= 433.0f;
}

int pausePressId (const std::vector<PauseButton>& buttons, bool vibrationRow, bool skinShell, float x, float y)
{
    // The vibration row is tested before the buttons, so it wins wherever the two overlap.
    if (vibrationRow && inVibrationRow (x, y))
        return pauseVibration;
    const int id = pauseButtonAt (buttons, x, y);
    if (id >= 0)
        return id;
    return skinShell ? -1 : pauseOutside;
}

bool musicRunsAfterResume (const ResumeMusicFacts& f)
{
    if (f.endingRunning)
        return false;
    if (f.boardSceneRunning)
        return f.songActive;
    // With the second mark at 20, music runs for finale clock 5.3 up to just below 25.7.
    if (f.finaleRunning)
        return f.finaleClock >= 5.3 && ! (f.finaleSecondMark >= 0.0 && f.finaleClock >= f.finaleSecondMark + 5.7);
    // This phase-4 silence must stay above the phase 3/4 rule below, which would otherwise resume
    // the music.
    if (f.phase == 4 && (f.pullRunning || f.cutInOrBanner))
        return false;
    if ((f.phase == 1 || f.phase == 2) && f.songActive)
        return true;
    if (f.phase == 5 && f.timeAttack && f.songActive)
        return true;
    if (f.phase == 3 || f.phase == 4)
        return true;
    return f.storySceneMusic;
}

int32_t hiScoreAfterLeaving (int32_t hiScore, int32_t stageStartScore, bool replay)
{
    if (replay)
        return hiScore;
    // With hi-score 500 and stage start 800 the result is 800; the abandoned stage's points are
    // never seen here.
    return std::max (hiScore, stageStartScore);
}

//==============================================================================
bool inPauseStrip (float x, float y)
{
    return x >= pauseStripLeft && x <= pauseStripRight && y >= 0.0f && y <= pauseStripBottom;
}

bool inBoardArea (float x, float y)
{
    return x >= 8.0f && x <= 312.0f && y >= 120.0f && y <= 440.0f;
}

float groupReach (int n)
{
    // 17 members reach 97, and 70 or more reach the cap of 150.
    if (n > 16)
        return (float) std::min (n + 80, 150);
    if (n > 8)
        return 80.0f;
    if (n > 4)
        return 64.0f;
    if (n > 2)
        return 48.0f;
    return 32.0f;
}

Box kingGrabArea (const Box& k)
{
    // Each margin is half the shortfall to 48, but at least 4. A 20-wide king gets 14 a side (48
    // wide); a 60-wide king gets 4 (68 wide).
    const float mx = std::max (4.0f, (48.0f - k.w) / 2.0f);
    const float my = std::max (4.0f, (48.0f - k.h) / 2.0f);
    return { k.x - mx, k.y - my, k.w + 2.0f * mx, k.h + 2.0f * my };
}

Box pieceHitBox (float x, float y, float lift)
{
    return { x - 18.0f, y - lift - 26.0f, 36.0f, 36.0f };
}

Box pieceMarginBox (float x, float y, float lift)
{
    // Two pixels inside the hit box on every side, with the same centre.
    return { x - 16.0f, y - lift - 24.0f, 32.0f, 32.0f };
}

Tap resolveTap (const TapFacts& f)
{
    if (f.pressedGroup >= 0)
        return Tap::groupJump;
    if (f.pressedPiece == -2)
        return Tap::kingTap;
    if (f.pressedPiece >= 0)
    {
        // During fever, an active piece of the asked kind is delivered even when not visible. Any
        // other fever tap ripples.
        if (f.fever)
            return f.pieceActive && f.pieceAsked ? Tap::deliver : Tap::ripple;
        if (f.pieceActive && f.pieceVisible && f.pieceAsked)
            return Tap::deliver;
    }
    else if (f.fever)
    {
        return Tap::ripple;
    }
    // Outside fever, a piece tap that does not deliver ends here like an empty tap.
    if (f.tapNoMiss)
        return f.tapRipple ? Tap::ripple : Tap::nothing;
    return Tap::miss;
}

float timeUsedAfterMiss (float timeUsed, float timeLimit)
{
    return std::min (timeUsed + 0.5f, timeLimit);
}

int scoreAfterOniTap (int score)
{
    return std::max (0, score - 100);
}

//==============================================================================
int settingsMenuTop (int n, bool setupShown)
{
    // With 3 items and the setup button: (300 - 114 - 44) / 2 = 71, made even to 70. A negative
    // odd top such as -21 (nine items) becomes -22.
    int top = (300 - 38 * n - (setupShown ? 44 : 0)) / 2;
    if (top % 2 != 0)
        --top;
    return top;
}

int menuRowAt (int n, bool setupShown, int x, int y)
{
    const int top = settingsMenuTop (n, setupShown);
    int row = -1;
    if (x < 36 || x > 283)
        return row;
    // Rows are 38 high, starting at top + 50; with top 70, row 0 covers y 120 to 157.
    for (int i = 0; i < n; ++i)
        if (top + 38 * i + 50 <= y && y < top + 38 * i + 88)
            row = i;
    return row;
}

bool onSetupButton (int n, bool setupShown, int x, int y)
{
    const int top = settingsMenuTop (n, setupShown);
    return setupShown && x >= 36 && x <= 283 && top + 38 * n + 170 <= y && y < top + 38 * n + 208;
}

int skinChoiceAt (const SkinHoverFacts& f, float x, float y)
{
    if (f.currentHover >= 0)
    {
        const auto& t = f.currentThumb;
        if (x >= t.x - 3.0f && x < t.x + t.w + 3.0f && y >= t.y - 4.0f && y < t.y + t.h + 4.0f)
            return f.currentHover;
    }
    const int count = f.tableSize + (f.bareEntry ? 1 : 0);
    // The slots start 4 below the last row's bottom (top + 38 n + 88) and are 72 high.
    const float top = (float) (settingsMenuTop (f.itemCount, f.setupShown) + 38 * f.itemCount + 92);
    int found = -1;
    for (const int choice : f.choices)
    {
        int column = 0;
        if (choice != bareChoice)
            column = std::min (choice, f.tableSize - 1) + (f.bareEntry ? 1 : 0);
        const float left = (float) (160 - 16 * count + 32 * column);
        if (x >= left && x < left + 32.0f && y >= top && y < top + 72.0f)
            found = choice;
    }
    return found;
}

//==============================================================================
int asciiLetterIndex (char32_t c)
{
    if (c >= U'a' && c <= U'z')
        return (int) (c - U'a');
    if (c >= U'A' && c <= U'Z')
        return (int) (c - U'A');
    return -1;
}

KeyRoute routeKey (const KeyFacts& f)
{
    KeyRoute r;
    auto to = [&r] (Key k)
    {
        r.action = k;
        return r;
    };
    // Escape, Return, Backspace, Delete and the arrows act only without modifiers; name letters
    // and F accept any.
    const bool plain = ! f.shift && ! f.ctrl && ! f.alt;
    const bool plainEsc = plain && f.esc;

    if (f.guestOrSelect)
    {
        if (! plainEsc)
            return r;
        return to (f.menuOpen ? Key::closeMenuResume : f.hasCloseHook ? Key::closeHook : Key::consumed);
    }

    if (f.rankingKeys)
    {
        // Name entry captures the keyboard: keys it does not use are consumed here instead of
        // reaching the menu rules.
        if (f.nameEntryOpen)
        {
            const int letter = asciiLetterIndex (f.character);
            if (letter >= 0)
            {
                r.letterIndex = letter;
                return to (Key::nameLetter);
            }
            if (plain && (f.backspace || f.del))
                return to (Key::nameDelete);
            if (plain && f.ret)
                return to (Key::nameCommit);
            if (plainEsc)
                return to (Key::nameCancel);
            return r;
        }
        if (plainEsc)
            return to (Key::rankingEsc);
        if (plain && f.ret)
            return to (Key::rankingReturn);
        if (plain && (f.left || f.right))
        {
            r.tab = f.left ? 0 : 1;
            return to (Key::rankingTab);
        }
    }

    // A shell window with a layout, or any non-bare window, first lets Escape close the menu or
    // open it, when no share card or stage window is waiting to close.
    if (f.shellLayout || ! f.bareWindow)
    {
        if (plainEsc && f.menuOpen)
            return to (Key::closeMenuResume);
        if (f.shellLayout && (f.character == U'F' || f.character == U'f'))
            return to (Key::cycleFilter);
        if (plainEsc && ! f.shareCardClosable && ! f.stageWindowOpen)
            return to (Key::openMenu);
    }

    if (! plainEsc)
        return r;
    if (f.shareCardClosable)
        return to (Key::closeShareCard);
    if (f.stageWindowOpen)
        return to (Key::closeStageWindow);
    return to (f.hasCloseHook ? Key::closeHook : Key::consumed);
}
} // namespace vorna::routing
