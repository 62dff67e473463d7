#include "editor/Hints.h"
#include "editor/SettingsFiles.h"
#include "editor/VORNAEditor.h"
#include "editor/VORNAEditorShell.h"
#include "platform/SpecialFolders.h"
#include "plugin/VORNAProcessor.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
/** Moves the pointer the way the window system reports it: through the peer, which finds
    the component under the pointer and sends it enter, move and exit. */
void movePointer (juce::ComponentPeer& peer, juce::Component& peerComponent, juce::Component& target, juce::Point<int> inTarget)
{
    const auto at = peerComponent.getLocalPoint (&target, inTarget).toFloat();
    peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, juce::ModifierKeys(),
                           juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                           juce::Time::currentTimeMillis());
}
} // namespace

TEST (EditorHintWindow, RestingOnTheAutoFizzoLampShowsItsHint)
{
    const auto root = vorna::test::makeTempFolder ("hint");
    vorna::platform::setFolderRoots (root.getChildFile ("appdata"), root.getChildFile ("docs"), root.getChildFile ("pics"));
    {
        vorna::test::ManualClock clock (50000.0);
        VORNAProcessor processor;
        VORNAEditorShell shell (processor);
        shell.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        shell.setVisible (true);
        vorna::test::pumpMessages (200);
        auto* peer = shell.getPeer();
        ASSERT_NE (peer, nullptr);
        auto& editor = *shell.getEditor();
        auto& lamp = editor.fizzoAutoLamp;
        ASSERT_TRUE (lamp.isShowing());

        // Onto the editor away from the lamp, then onto the lamp: the lamp, a button, is the
        // component under the pointer and receives the move.
        movePointer (*peer, shell, editor, { 400, 40 });
        ASSERT_EQ (juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse(), &editor);
        EXPECT_EQ (editor.hintHoverId, -1);
        movePointer (*peer, shell, lamp, lamp.getLocalBounds().getCentre());
        movePointer (*peer, shell, lamp, lamp.getLocalBounds().getCentre() + juce::Point<int> (1, 0));
        ASSERT_EQ (juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse(), &lamp);

        EXPECT_EQ (editor.hintHoverId, 14) << "the hint rules saw the pointer over the lamp";
        clock.advance (300.0);
        editor.timerTick (true);
        EXPECT_EQ (editor.hintShownId, 14);
        EXPECT_EQ (editor.hintText, vorna::hintText (vorna::readLanguageIndex(), vorna::HintEntry::autoFizzo));
        EXPECT_TRUE (editor.hintState().bubbleDue());

        // Leaving the lamp for the editor's own surface takes the bubble away.
        movePointer (*peer, shell, editor, { 400, 40 });
        EXPECT_EQ (editor.hintShownId, -1);
        EXPECT_EQ (editor.hintHoverId, -1);

        shell.removeFromDesktop();
    }
    vorna::platform::clearFolderRoots();
}
