// The keyboard: every key is answered here and none reaches the host.

#include "game/engine/PuLeNOverlay.h"

namespace vorna
{
bool PuLeNOverlay::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    const int code = key.getKeyCode();

    routing::KeyFacts f;
    f.guestOrSelect = shell.guestMode || shell.gameSelectOpen;
    f.menuOpen = shell.menuOpen;
    f.hasCloseHook = (bool) onClose;
    // The ranking screen's name entry and tabs come with the ranking screen itself.
    f.rankingKeys = false;
    f.shellLayout = shell.shellWindowMode && shell.shellLayoutValid;
    f.bareWindow = shell.bareWindowMode;
    f.shareCardClosable = screens.shareCardOpen && isShareCardClosable();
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
    f.character = (char32_t) key.getTextCharacter();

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
        case Key::consumed:
            break;
    }
    return true;
}
} // namespace vorna
