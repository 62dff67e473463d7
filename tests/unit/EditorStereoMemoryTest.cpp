/*
 * Drives the editor's stereo memory slots and use-case buttons through their handlers. A click on
 * an empty slot arms it, and a second click within 4 s stores focus, width and mode. Later clicks
 * recall those values, and an armed clear empties the slot. Each step is checked against the
 * editor's state, its buttons and the processor's parameters.
 */
#include "support/ParameterHelpers.h"
#include "unit/EditorTestSupport.h"

using vorna::test::EditorTest;
using vorna::test::real;
using vorna::test::setReal;

TEST_F (EditorTest, MemorySlotArmsStoresRenamesClearsAndRecalls)
{
    vorna::test::ManualClock clock;
    auto editor = makeEditor();
    setReal (processor, "st_focus", 20.0f);
    setReal (processor, "st_width", -30.0f);
    setReal (processor, "st_mode", 3.0f);

    // An empty slot arms on the first click and stores on the second within 4 s.
    editor->handleStereoMemory (2, {});
    EXPECT_EQ (editor->memoryArmSlot, 2);
    EXPECT_FALSE (editor->stereoMemories[2].used);
    clock.advance (3999.0);
    editor->handleStereoMemory (2, {});
    ASSERT_TRUE (editor->stereoMemories[2].used);
    // Slot 2 gets the default name "M3" and stores mode 3 as a whole number; storing also opens
    // the rename editor on that slot.
    EXPECT_EQ (editor->stereoMemories[2].name, "M3");
    EXPECT_EQ (editor->stereoMemories[2].mode, 3);
    EXPECT_EQ (editor->memoryArmSlot, -1);
    EXPECT_TRUE (editor->memoryRename.isOpen());
    EXPECT_EQ (editor->memoryRename.memoryNameSlot, 2);
    // Storing writes s2_user.txt at once, with CRLF line breaks.
    EXPECT_TRUE (settingsFile ("s2_user.txt").existsAsFile());
    EXPECT_TRUE (settingsFile ("s2_user.txt").loadFileAsString().contains ("\r\n"));
    editor->endMemoryRename (true);
    EXPECT_EQ (editor->memButtons[2].getButtonText(), "M3");
    EXPECT_TRUE (editor->memButtons[2].getToggleState());

    // A second click after 4 s arms again instead of storing.
    editor->handleStereoMemory (5, {});
    clock.advance (4001.0);
    editor->handleStereoMemory (5, {});
    EXPECT_FALSE (editor->stereoMemories[5].used);
    EXPECT_EQ (editor->memoryArmSlot, 5);

    // Recall sets the three parameters from the slot.
    setReal (processor, "st_focus", 0.0f);
    setReal (processor, "st_width", 0.0f);
    setReal (processor, "st_mode", 0.0f);
    // Recall must close every parameter gesture it opens.
    vorna::test::GestureRecorder gestures (processor);
    editor->handleStereoMemory (2, {});
    EXPECT_NEAR (real (processor, "st_focus"), 20.0f, 1e-3);
    EXPECT_NEAR (real (processor, "st_width"), -30.0f, 1e-3);
    EXPECT_EQ (real (processor, "st_mode"), 3.0f);
    EXPECT_TRUE (gestures.balanced());

    // Right press then left click clears the slot.
    editor->armMemoryClear (2);
    EXPECT_EQ (editor->memoryArmAction, 2);
    // The armed clear turns this click into a clear rather than a recall, and the button falls
    // back to "+".
    editor->handleStereoMemory (2, {});
    EXPECT_FALSE (editor->stereoMemories[2].used);
    EXPECT_EQ (editor->memButtons[2].getButtonText(), "+");
}

TEST_F (EditorTest, UseCasesLightTheirButtons)
{
    auto editor = makeEditor();
    editor->applyStereoUseCase (2); // MONO
    EXPECT_TRUE (editor->monoButton.getToggleState());
    EXPECT_FALSE (editor->thruButton.getToggleState());
    editor->applyStereoUseCase (0); // THRU raises the scope reset
    EXPECT_TRUE (editor->thruButton.getToggleState());
    EXPECT_TRUE (processor.stereoResetRequest.load());
}
