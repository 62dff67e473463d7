/*
 * Runs three editor overlays as real desktop windows: the shortcut sheet, the stereo memory rename
 * field and the auto-scan layer. KeyCountingEditor is the parent window and counts every key that
 * reaches it, so a count above zero means a key got past an overlay. pumpUntil drives the message
 * loop until a condition holds or its time runs out. Each test needs the parent on the desktop
 * with the focus before an overlay opens, because focus and fading only move while messages are
 * pumped.
 */
#include "editor/AutoScanLayer.h"
#include "editor/ShortcutOverlay.h"
#include "editor/StereoMemories.h"
#include "platform/SpecialFolders.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace vorna;

namespace
{
// Stands in for the editor: a window that counts the keys that reach it.
struct KeyCountingEditor : public juce::Component
{
    KeyCountingEditor()
    {
        // Bounds and keyboard focus are set before addToDesktop, so the peer is created at this
        // size for a window that can take the focus.
        setWantsKeyboardFocus (true);
        setBounds (50, 50, 980, 400);
        addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        setVisible (true);
        // Kept rather than asserted here, so a test can stop with a clear failure when the window
        // never got the focus.
        focused = test::focusDesktopWindow (*this);
    }
    // Takes the peer away while the component is still whole.
    ~KeyCountingEditor() override { removeFromDesktop(); }

    bool keyPressed (const juce::KeyPress&) override
    {
        // Every key is taken and counted; returning true stops it from being passed any further.
        ++keys;
        return true;
    }

    bool focused = false;
    int keys = 0;
    // Owned by the editor; the sheet test waits for this pointer to become null once the sheet has
    // closed.
    std::unique_ptr<ShortcutOverlay> shortcutSheet;
};

// Checks first and pumps 20 ms after each miss: with the default 30000 ms that is at most 1500
// pumps, then one last check, so a condition that turns true during the final pump still counts.
bool pumpUntil (const std::function<bool()>& done, int limitMs = 30000)
{
    for (int waited = 0; waited < limitMs; waited += 20)
    {
        if (done())
            return true;
        test::pumpMessages (20);
    }
    return done();
}
} // namespace

TEST (ShortcutSheetWindow, SwallowsKeysAndClosesOnEscape)
{
    KeyCountingEditor editor;
    ASSERT_TRUE (editor.focused);
    // The sheet is created into the editor's member; the test then waits for it to hold the focus
    // and to finish fading in, so the keys reach a settled sheet.
    openShortcutSheet (editor, editor.shortcutSheet, 1);
    auto* sheet = editor.shortcutSheet.get();
    ASSERT_NE (sheet, nullptr);
    ASSERT_TRUE (pumpUntil ([&] { return sheet->hasKeyboardFocus (true); }));
    ASSERT_TRUE (pumpUntil ([&] { return sheet->fade >= 1.0f; }));

    auto* peer = editor.getPeer();
    ASSERT_NE (peer, nullptr);
    // A bare X server sometimes moves the input focus away from a fresh window a moment later
    // (an earlier test's window going away), which a user would answer with a click on the
    // sheet. The key goes in right after the sheet holds the focus, with nothing pumped between.
    const auto pressWithTheSheetFocused = [&] (const juce::KeyPress& key)
    {
        // Gives the window the focus again, then the sheet; if the sheet still lacks it, false
        // makes the caller's assertion fail instead of sending the key to the wrong component.
        if (! sheet->hasKeyboardFocus (true))
        {
            test::focusDesktopWindow (editor);
            sheet->grabKeyboardFocus();
        }
        if (! sheet->hasKeyboardFocus (true))
            return false;
        // Sent through the peer, the way the window system delivers a key.
        peer->handleKeyPress (key);
        return true;
    };
    // Shift+Escape is in this list: a modified Escape must leave the sheet open, as the closing
    // check below shows.
    for (const auto& key : { juce::KeyPress ('a'), juce::KeyPress (juce::KeyPress::upKey),
                             juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0) })
        ASSERT_TRUE (pressWithTheSheetFocused (key));
    // Lets any key that was passed on be handled before the count is read.
    test::pumpMessages (50);
    EXPECT_EQ (editor.keys, 0) << "no key reaches the editor while the sheet is open";
    EXPECT_FALSE (sheet->closing);

    ASSERT_TRUE (pressWithTheSheetFocused (juce::KeyPress (juce::KeyPress::escapeKey)));
    // closing is set at once, but the member pointer is only cleared after more messages are
    // pumped.
    EXPECT_TRUE (sheet->closing);
    EXPECT_TRUE (pumpUntil ([&] { return editor.shortcutSheet == nullptr; }));
    EXPECT_EQ (editor.keys, 0);
}

TEST (StereoMemoryRenameWindow, LosingFocusCommits)
{
    const auto root = test::makeTempFolder ("rename");
    // Points the folder roots at a temporary folder; they are cleared only after the inner scope,
    // once every object there is gone.
    platform::setFolderRoots (root.getChildFile ("appdata"), root.getChildFile ("docs"), root.getChildFile ("pics"));
    {
        KeyCountingEditor editor;
        StereoMemoryBank bank;
        bank[0] = { true, 1.0f, 2.0f, 0, "One" };
        StereoMemoryRename rename (editor, bank);
        rename.begin (0, { 10, 10, 60, 22 });
        ASSERT_TRUE (rename.isOpen());
        // The rename field must hold the focus first; taking it away is what commits the text.
        ASSERT_TRUE (pumpUntil ([&] { return rename.memoryNameEditor->hasKeyboardFocus (false); }));

        rename.memoryNameEditor->setText ("Uno");
        editor.grabKeyboardFocus();
        EXPECT_TRUE (pumpUntil ([&] { return ! rename.isOpen(); }));
        EXPECT_EQ (bank[0].name, "Uno");
    }
    platform::clearFolderRoots();
}

TEST (AutoScanLayerWindow, SweepRepaintsFollowTheLineOnlyWhileShowing)
{
    test::ManualClock clock (1100.0 * 3 + 555.5);   // line at y 70.5 of a 100-unit section at 20
    KeyCountingEditor editor;
    AutoScanLayer layer;
    // Only section 2 has a rectangle; every other index gives an empty one.
    layer.targetRect = [] (int t) { return t == 2 ? juce::Rectangle<int> (0, 20, 980, 100) : juce::Rectangle<int>(); };
    editor.addAndMakeVisible (layer);
    layer.setBounds (editor.getLocalBounds());
    test::pumpMessages (50);

    layer.repaintUnitSweep();
    EXPECT_TRUE (layer.lastSweepArea.isEmpty()) << "no pulse, no band";

    layer.pulse[2] = 1.0f;
    layer.level = 1.0f;
    layer.repaintUnitSweep();
    EXPECT_EQ (layer.lastSweepArea, juce::Rectangle<int> (0, 23, 980, 52));

    // 555.5 + 528 = 1083.5 of the 1100 ms period, so the line is near the section's end and the
    // band stops at 20 + 100 = 120.
    clock.advance (1100.0 * 0.48);   // near the bottom: the band is cut at the section's end
    layer.repaintUnitSweep();
    EXPECT_EQ (layer.lastSweepArea.getBottom(), 120);

    const auto before = layer.lastSweepArea;
    // With the layer hidden, the area stays as it was: no repaint follows the line.
    layer.setVisible (false);
    clock.advance (200.0);
    layer.repaintUnitSweep();
    EXPECT_EQ (layer.lastSweepArea, before);
}
