#include "editor/VORNAEditorShell.h"
#include "plugin/VORNAProcessor.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Under AddressSanitizer a bare X server (no window manager) often takes focus away from a
// fresh window before a menu can settle; these interaction checks run in the normal build.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool menuTimingReliable = false;
#else
constexpr bool menuTimingReliable = true;
#endif

int modalCount() { return juce::ModalComponentManager::getInstance()->getNumModalComponents(); }

std::unique_ptr<VORNAEditorShell> openShell (VORNAProcessor& p)
{
    auto shell = std::make_unique<VORNAEditorShell> (p);
    shell->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    shell->setVisible (true);
    // Menus close at once while no window of the process has the focus (there is no window
    // manager to give it).
    shell->setWantsKeyboardFocus (true);
    shell->toFront (true);
    vorna::test::pumpMessages (300);
    shell->grabKeyboardFocus();
    vorna::test::pumpMessages (100);
    return shell;
}

// Opens the box's menu and waits for it to settle. JUCE's X11 layer closes a menu whenever the
// title-barred window under it reports a configure event, which a bare X server sometimes sends
// a moment after the window appeared; a menu closed that way before any input is opened again.
// Returns how many times the menu was opened, or 0 if it never stayed open.
int openSettledMenu (VORNAEditor::RescanComboBox& box)
{
    for (int attempt = 1; attempt <= 4; ++attempt)
    {
        box.showPopup();
        vorna::test::pumpMessages (300);
        if (modalCount() > 0)
            return attempt;
        vorna::test::pumpMessages (200);
    }
    return 0;
}
} // namespace

TEST (EditorShellWindow, ClosingWithThePresetMenuOpenDismissesItFirst)
{
    VORNAProcessor p;
    auto shell = openShell (p);
    auto* editor = shell->getEditor();
    ASSERT_TRUE (editor->isShowing());

    int chosen = -1;
    editor->presetBox.onItemChosen = [&chosen] (int id) { chosen = id; };
    const int opened = openSettledMenu (editor->presetBox);
    if (! menuTimingReliable && opened == 0)
        GTEST_SKIP() << "the menu closed before it settled (bare X server under the sanitizer)";
    ASSERT_GT (modalCount(), 0) << "the preset menu is open";

    shell.reset();
    vorna::test::pumpMessages (300);
    EXPECT_EQ (modalCount(), 0);
    EXPECT_EQ (chosen, -1) << "a menu closed by the editor's end chooses nothing";
}

TEST (EditorShellWindow, ClosingWithTheComboBoxesOwnMenuOpen)
{
    if (! menuTimingReliable)
        GTEST_SKIP() << "menu timing on a bare X server under the sanitizer";
    VORNAProcessor p;
    auto shell = openShell (p);
    auto* editor = shell->getEditor();
    editor->presetBox.onItemChosen = nullptr;
    editor->presetBox.onBeforePopup = nullptr;
    ASSERT_GT (openSettledMenu (editor->presetBox), 0);
    ASSERT_GT (modalCount(), 0);
    shell.reset();
    vorna::test::pumpMessages (300);
    EXPECT_EQ (modalCount(), 0);
}

TEST (EditorShellWindow, ChosenMenuItemReachesTheOwnerEvenWhenAlreadySelected)
{
    if (! menuTimingReliable)
        GTEST_SKIP() << "menu timing on a bare X server under the sanitizer";
    VORNAProcessor p;
    auto shell = openShell (p);
    auto* editor = shell->getEditor();
    int chosen = -1, rescans = 0;
    editor->presetBox.onBeforePopup = [&rescans] { ++rescans; };
    editor->presetBox.onItemChosen = [&chosen] (int id) { chosen = id; };
    const int selected = editor->presetBox.getSelectedId();
    ASSERT_GT (selected, 0);

    const int opened = openSettledMenu (editor->presetBox);
    ASSERT_GT (opened, 0);
    EXPECT_EQ (rescans, opened) << "each opening rescans the preset folder once";
    ASSERT_GT (modalCount(), 0);
    // Return picks the highlighted item; with nothing highlighted it closes without a choice.
    if (auto* menu = juce::Component::getCurrentlyModalComponent())
    {
        menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
        menu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    }
    vorna::test::pumpMessages (300);
    EXPECT_EQ (modalCount(), 0);
    EXPECT_EQ (chosen, 1);
    EXPECT_EQ (editor->presetBox.getSelectedId(), selected) << "the owner changes the selection, not the menu";
    EXPECT_FALSE (editor->presetBox.isPopupActive());
}
