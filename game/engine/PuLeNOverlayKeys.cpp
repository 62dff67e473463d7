// The keyboard (every key is answered here and none reaches the host) and the hover over the
// MENU page and the game-select menu.

#include "game/engine/PuLeNOverlay.h"

#include "platform/Clock.h"

namespace vorna
{
bool PuLeNOverlay::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    const int code = key.getKeyCode();

    routing::KeyFacts f;
    // Guest mode and an open game-select menu count as one case for the router.
    f.guestOrSelect = shell.guestMode || shell.gameSelectOpen;
    f.menuOpen = shell.menuOpen;
    f.hasCloseHook = (bool) onClose;
    f.rankingKeys = rankingKeysActive();
    f.nameEntryOpen = rankingScreen.nameEntryOpen;
    f.shellLayout = shell.shellWindowMode && shell.shellLayoutValid;
    f.bareWindow = shell.bareWindowMode;
    f.shareCardClosable = screens.shareCardOpen && isShareCardClosable();
    // A stage window closes by key only while the map is open and play is in phase 0.
    f.stageWindowOpen = screens.stageWindowIndex >= 0 && screens.mapOpen && play.phase == 0;
    f.esc = code == juce::KeyPress::escapeKey;
    f.ret = code == juce::KeyPress::returnKey;
    f.backspace = code == juce::KeyPress::backspaceKey;
    f.del = code == juce::KeyPress::deleteKey;
    f.left = code == juce::KeyPress::leftKey;
    f.right = code == juce::KeyPress::rightKey;
    f.shift = mods.isShiftDown();
    f.ctrl = mods.isCtrlDown();
    f.alt = mods.isAltDown();
    // The typed character carries name letters, while the key codes above pick out the named keys.
    f.character = (char32_t) key.getTextCharacter();

    // routing::routeKey picks exactly one action from these facts, and the switch below performs
    // it.
    const auto route = routing::routeKey (f);
    using routing::Key;
    switch (route.action)
    {
        case Key::closeMenuResume:
            closeSettingsMenu (true);
            break;
        case Key::closeHook:
            if (onClose)
                onClose();
            break;
        case Key::cycleFilter:
            cycleScreenFilter();
            break;
        case Key::openMenu:
            openSettingsMenu();
            break;
        case Key::closeShareCard:
            closeShareCard();
            repaint();
            break;
        case Key::closeStageWindow:
            // -1 is the no-window value that the stageWindowOpen fact above tests for.
            screens.stageWindowIndex = -1;
            repaint();
            break;
        case Key::nameLetter:
        case Key::nameDelete:
        case Key::nameCommit:
        case Key::nameCancel:
        case Key::rankingEsc:
        case Key::rankingReturn:
        case Key::rankingTab:
            // Every name-entry and ranking action goes to rankingKey with the whole route, not
            // just its action.
            rankingKey (route);
            break;
        case Key::consumed:
            break;
    }
    // The result is true for every key, consumed or not, so no key is ever passed on.
    return true;
}

void PuLeNOverlay::mouseMove (const juce::MouseEvent& e)
{
    const auto g = screenToGame (e.position);
    // Game-select hover is tracked only while the settings menu is not over it. Resetting the
    // hover clock restarts the hover animation for the new item, which is -1 when the pointer is
    // off every item.
    if (shell.gameSelectOpen && ! shell.menuOpen)
    {
        const int item = gameSelectItemAt ({ (int) g.x, (int) g.y });
        if (item != guest.gameSelectHover)
        {
            guest.gameSelectHover = item;
            guest.gameSelectHoverClock = 0.0f;
            repaint();
        }
    }

    const bool shellLayout = shell.shellWindowMode && shell.shellLayoutValid;
    if (shellLayout)
    {
        // Skin buttons stop counting as clickable once the bare window is chosen or its entry is
        // hovered.
        const bool overSkinButton = ! (shell.bareChosen || bareEntryHovered()) && skinButtonAt (e.position) >= 0;
        setMouseCursor (hitsCloseButton (e.position) || overSkinButton ? juce::MouseCursor::PointingHandCursor
                                                                       : juce::MouseCursor::NormalCursor);
    }

    // Menu hover stops here while the menu is shut or before its guard time ends, so a pointer
    // resting where the menu appears does not hover or tick at once.
    if (! shell.menuOpen || platform::nowMilliseconds() < menu.menuGuardUntilMs)
        return;

    const int x = (int) g.x, y = (int) g.y;
    const int n = menuItemCount();
    const int row = routing::menuRowAt (n, shell.setupMenuShown, x, y);

    routing::SkinHoverFacts f;
    f.itemCount = n;
    f.setupShown = shell.setupMenuShown;
    f.choices = skinChoices();
    f.bareEntry = (bool) onChooseBareWindow;
    // The bare-window entry, when offered, counts among the choices but not in the thumbnail
    // table; for example, 5 choices including it give a table of 4.
    f.tableSize = (int) f.choices.size() - (f.bareEntry ? 1 : 0);
    f.currentHover = menu.skinHover;
    if (menu.skinHover >= 0)
    {
        const auto t = skinThumbRect (menu.skinHover).toFloat();
        f.currentThumb = { t.getX(), t.getY(), t.getWidth(), t.getHeight() };
    }
    const int skin = routing::skinChoiceAt (f, g.x, g.y);

    // Each hover change repaints, and only entering a row, the setup button or a skin plays a
    // tick; leaving one is silent.
    if (row != menu.menuHover)
    {
        menu.menuHover = row;
        if (row >= 0)
            playMenuTick();
        repaint();
    }
    if (shell.setupMenuShown)
    {
        const bool setup = routing::onSetupButton (n, true, x, y);
        if (setup != menu.setupButtonHover)
        {
            menu.setupButtonHover = setup;
            if (setup)
                playMenuTick();
            repaint();
        }
    }
    if (skin != menu.skinHover)
    {
        menu.skinHover = skin;
        if (shellLayout)
        {
            // In the shell layout, hovering a skin previews it, and hovering the bare entry or
            // nothing shows the chosen skin. The geometry is rebuilt only when the shown skin
            // actually changes.
            const int shown = (skin >= 0 && skin != routing::bareChoice) ? skin : shell.chosenSkin;
            if (shown != shell.skinIndex)
            {
                shell.skinIndex = shown;
                refreshShellGeometry();
            }
        }
        if (skin >= 0)
            playMenuTick();
        repaint();
    }
}

void PuLeNOverlay::mouseExit (const juce::MouseEvent& e)
{
    // The game-select hover is cleared even when the menu guard below returns early.
    if (shell.gameSelectOpen && ! shell.menuOpen && guest.gameSelectHover >= 0)
    {
        guest.gameSelectHover = -1;
        repaint();
    }
    if (! shell.menuOpen || platform::nowMilliseconds() < menu.menuGuardUntilMs)
        return;
    // In the shell layout, a pointer position inside the skin area leaves the menu hover as it is.
    if (shell.shellWindowMode && shell.shellLayoutValid
        && juce::Rectangle<float> (shell.skinOrigin.x, shell.skinOrigin.y, shell.skinSize.x, shell.skinSize.y).contains (e.position))
        return;
    menu.menuHover = -1;
    if (menu.skinHover >= 0)
    {
        menu.skinHover = -1;
        // Dropping a skin hover undoes its preview by returning to the chosen skin.
        if (shell.chosenSkin != shell.skinIndex)
        {
            shell.skinIndex = shell.chosenSkin;
            refreshShellGeometry();
        }
    }
    repaint();
}
} // namespace vorna
