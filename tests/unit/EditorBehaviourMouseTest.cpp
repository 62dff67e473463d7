// The editor's own mouse surface: logo, bottom bar, hover state, the credits page opened by
// hovering the logo, and the memory buttons' wiring.
#include "EditorTestSupport.h"

#include "plugin/ParameterIds.h"
#include "support/ParameterHelpers.h"

using namespace vorna;
using vorna::test::EditorTest;
using vorna::test::ManualClock;

namespace
{
// Centre of the laid-out "titleLogo" rectangle, in float coordinates for mouse events.
juce::Point<float> logoCentre (const VORNAEditor& e)
{
    return e.layoutRect ("titleLogo").getCentre().toFloat();
}
} // namespace

TEST_F (EditorTest, HoveringTheLogoOpensTheCreditsPageAndLeavingClosesIt)
{
    // The manual clock starts at 10000 ms and moves only when the test advances it. Pointer
    // position is set directly, not through mouse events. At 119 ms of dwell no page has opened;
    // at 120 ms it opens.
    ManualClock clock (10000.0);
    auto editor = makeEditor();
    editor->pointerInside = true;
    editor->pointerPos = logoCentre (*editor).toInt();

    editor->timerTick (true); // dwell starts
    clock.advance (119.0);
    editor->timerTick (true);
    EXPECT_EQ (editor->creditCallout, nullptr);
    clock.advance (1.0);
    editor->timerTick (true);
    ASSERT_NE (editor->creditCallout, nullptr);
    ASSERT_TRUE (editor->creditCallout->isVisible());

    // Inside the page the pointer stays.
    editor->pointerPos = editor->creditCallout->getBounds().getCentre();
    clock.advance (1000.0);
    editor->timerTick (true);
    clock.advance (1000.0);
    editor->timerTick (true);
    EXPECT_NE (editor->creditCallout, nullptr);

    // Elsewhere it closes once more than 299 ms have passed.
    editor->pointerPos = { 900, 150 };
    // The first tick away from the page starts the leave timer, so the 300 ms is counted from
    // there. After closing, auto-open is armed again for the next hover.
    editor->timerTick (true);
    clock.advance (299.0);
    editor->timerTick (true);
    EXPECT_NE (editor->creditCallout, nullptr);
    clock.advance (1.0);
    editor->timerTick (true);
    EXPECT_EQ (editor->creditCallout, nullptr);
    EXPECT_TRUE (editor->creditAutoOpenArmed);
}

TEST_F (EditorTest, CreditsPageIsKeptOpenWhileTheSizeChangeHoldRuns)
{
    ManualClock clock (10000.0);
    auto editor = makeEditor();
    editor->showCredit (0, true);
    ASSERT_NE (editor->creditCallout, nullptr);
    editor->pointerInside = false;
    // The hold runs until 11500. Ten ticks of 140 ms reach 11400, still inside it.
    editor->creditKeepOpenUntil = 10000 + 1500;

    for (int i = 0; i < 10; ++i)
    {
        clock.advance (140.0);
        editor->timerTick (true);
    }
    EXPECT_NE (editor->creditCallout, nullptr);
    clock.advance (200.0); // 11600: past the hold, the leave timer starts now
    editor->timerTick (true);
    clock.advance (300.0);
    editor->timerTick (true);
    EXPECT_EQ (editor->creditCallout, nullptr);
}

TEST_F (EditorTest, LogoPressOpensPageZeroOnlyWhenNoneIsOpenAndAltUnfolds)
{
    auto editor = makeEditor();
    // A logo press opens page 0. A second press keeps the same callout object instead of replacing
    // it.
    editor->mouseDown (test::mouseEvent (*editor, logoCentre (*editor), test::leftButton()));
    ASSERT_NE (editor->creditCallout, nullptr);
    const auto* first = editor->creditCallout.get();
    editor->mouseDown (test::mouseEvent (*editor, logoCentre (*editor), test::leftButton()));
    EXPECT_EQ (editor->creditCallout.get(), first);

    editor->sectionOpen[0] = false;
    // With section 0 folded, an Alt press closes the page and unfolds that section.
    editor->mouseDown (test::mouseEvent (*editor, logoCentre (*editor), test::leftButton (juce::ModifierKeys::altModifier)));
    EXPECT_EQ (editor->creditCallout, nullptr);
    EXPECT_TRUE (editor->sectionOpen[0]);
}

TEST_F (EditorTest, SingleSectionRackHasNoBottomBarToHoverOrPress)
{
    auto editor = makeEditor();
    ASSERT_LT (editor->sectionCount(), 2);
    // The points are 12 px into where three bottom-bar buttons would sit, 30 px apart from 886.
    // With one section, none is found, hovered or pressed, and no shortcut sheet opens.
    for (int x : { 886 + 12, 916 + 12, 946 + 12 })
    {
        const juce::Point<int> p (x, 226 - editor->foldOffset (6) + 7);
        EXPECT_EQ (editor->bottomBarButtonAt (p), -1);
        editor->mouseMove (test::mouseEvent (*editor, p.toFloat(), {}));
        EXPECT_EQ (editor->bottomBarHover, -1);
        editor->mouseDown (test::mouseEvent (*editor, p.toFloat(), test::leftButton()));
    }
    EXPECT_EQ (editor->shortcutSheet, nullptr);
}

class TwoSectionMouseTest : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        setRackSectionTable (&test::twoSectionTable());
    }

    juce::Point<float> barButton (const VORNAEditor& e, int i) const
    {
        // Button i is at 886 + 30 * i, pressed 12 px in. Its y is 226 minus section 6's fold
        // offset, plus 7.
        return juce::Point<int> (886 + 30 * i + 12, 226 - e.foldOffset (6) + 7).toFloat();
    }
};

TEST_F (TwoSectionMouseTest, ShortcutSheetButtonNeedsEveryOpenSectionAndARevealedBar)
{
    auto editor = makeEditor();
    ASSERT_GE (editor->sectionCount(), 2);

    // With the bar only half revealed, a press opens nothing.
    editor->bottomBarReveal = 0.5f;
    editor->mouseDown (test::mouseEvent (*editor, barButton (*editor, 0), test::leftButton()));
    EXPECT_EQ (editor->shortcutSheet, nullptr);

    editor->bottomBarReveal = 1.0f;
    editor->mouseMove (test::mouseEvent (*editor, barButton (*editor, 0), {}));
    EXPECT_EQ (editor->bottomBarHover, 0);
    EXPECT_EQ (editor->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    editor->mouseDown (test::mouseEvent (*editor, barButton (*editor, 0), test::leftButton()));
    ASSERT_NE (editor->shortcutSheet, nullptr);
    const auto* sheet = editor->shortcutSheet.get();
    // A second press keeps the same sheet object open.
    editor->mouseDown (test::mouseEvent (*editor, barButton (*editor, 0), test::leftButton()));
    EXPECT_EQ (editor->shortcutSheet.get(), sheet);

    editor->mouseExit (test::mouseEvent (*editor, { -5.0f, -5.0f }, {}));
    EXPECT_EQ (editor->bottomBarHover, -1);
}

TEST_F (TwoSectionMouseTest, HoverOverAFoldSwitchLightsItAndExitClearsIt)
{
    auto editor = makeEditor();
    // Hovering switch 4 sets its hover index, puts its glow at full 1 at once, and shows the hand
    // cursor. Moving elsewhere restores the normal cursor, and an exit clears the hover.
    const auto sw = editor->foldSwitchRect (4).getCentre().toFloat();
    editor->mouseMove (test::mouseEvent (*editor, sw, {}));
    EXPECT_EQ (editor->foldSwitchHover, 4);
    EXPECT_FLOAT_EQ (editor->foldSwitchGlow[4], 1.0f);
    EXPECT_EQ (editor->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));

    editor->mouseMove (test::mouseEvent (*editor, { 500.0f, 120.0f }, {}));
    EXPECT_EQ (editor->foldSwitchHover, -1);
    EXPECT_EQ (editor->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));

    editor->mouseMove (test::mouseEvent (*editor, sw, {}));
    editor->mouseExit (test::mouseEvent (*editor, { -5.0f, -5.0f }, {}));
    EXPECT_EQ (editor->foldSwitchHover, -1);
}

//==============================================================================
TEST_F (EditorTest, MemoryButtonsRightPressDisarmsOnEmptySlotsAndRecallClampsTheMode)
{
    ManualClock clock;
    auto editor = makeEditor();

    // An armed store is dropped by a right press on an empty slot.
    editor->memButtons[1].onClickWithMods ({});
    ASSERT_EQ (editor->memoryArmSlot, 1);
    editor->memButtons[4].mouseDown (test::mouseEvent (editor->memButtons[4], { 3.0f, 3.0f },
                                                       juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier)));
    EXPECT_EQ (editor->memoryArmSlot, -1);

    struct Row
    {
        int stored;
        float mode;
    };
    // The stored stereo mode is clamped to 0..5 on recall: 9 gives 5, -2 gives 0, and 2 stays 2.
    // stMode is set to 3 first, so each row's value must come from the recall. Focus 12 and width
    // 34 are recalled as stored.
    for (const auto row : { Row { 9, 5.0f }, Row { -2, 0.0f }, Row { 2, 2.0f } })
    {
        SCOPED_TRACE (row.stored);
        editor->stereoMemories[3] = { true, 12.0f, 34.0f, row.stored, "X" };
        test::setReal (processor, ids::stMode, 3.0f);
        editor->memButtons[3].onClickWithMods ({});
        EXPECT_EQ (test::real (processor, ids::stMode), row.mode);
        EXPECT_NEAR (test::real (processor, ids::stFocus), 12.0f, 1e-3);
        EXPECT_NEAR (test::real (processor, ids::stWidth), 34.0f, 1e-3);
    }
}
