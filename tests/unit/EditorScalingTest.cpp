/*
 * Checks how the editor turns requests and forced sizes into a UI scale: values are clamped to
 * 0.5–2.5, optionally snapped, applied as the transform and the constrainer's limits, and written
 * to scale.txt when persisted. On a bare editor the host factor, clamped to 8, multiplies that
 * scale, while inside VORNAEditorShell the shell's own transform carries the host factor instead.
 * Width changes of two units or less are snapped back rather than stored.
 */
#include "EditorTestSupport.h"

#include "editor/VORNAEditorShell.h"

using namespace vorna;
using vorna::test::EditorTest;

namespace
{
class EditorScaling : public EditorTest
{
protected:
    juce::String scaleText() const { return settingsFile ("scale.txt").loadFileAsString(); }
};
} // namespace

TEST_F (EditorScaling, SetUiScaleClampsSnapsAndStores)
{
    struct Case { float request; bool persist, snap; float scale; const char* file; };
    // Snapped values are stored as a bare whole number (0.5 as "0", 1.0 as "2", 1.5 as "3") and
    // free ones with three decimals, so 9.0 clamps to 2.5 and is stored as "2.500".
    const Case cases[] = {
        { 3.0f, false, false, 2.5f, nullptr }, { 0.2f, false, false, 0.5f, nullptr },
        { 0.625f, true, true, 0.5f, "0" },     { 0.875f, true, true, 1.0f, "2" },
        { 1.25f, true, true, 1.0f, "2" },      { 1.75f, true, true, 1.5f, "3" },
        { 1.37f, true, false, 1.37f, "1.370" }, { 9.0f, true, false, 2.5f, "2.500" },
        { 0.1f, true, true, 0.5f, "0" },
    };
    for (const auto& c : cases)
    {
        // Deleted on every row so a file left by an earlier row cannot pass the check.
        settingsFile ("scale.txt").deleteFile();
        auto editor = makeEditor();
        editor->setUiScale (c.request, c.persist, c.snap);
        EXPECT_FLOAT_EQ (editor->uiScale, c.scale) << c.request;
        EXPECT_EQ (editor->getTransform(), juce::AffineTransform::scale (c.scale)) << c.request;
        EXPECT_EQ (editor->getConstrainer()->getMinimumWidth(), editorWidthLimits (c.scale).getStart()) << c.request;
        if (c.file == nullptr)
            EXPECT_FALSE (settingsFile ("scale.txt").exists()) << c.request;
        else
            EXPECT_EQ (scaleText(), c.file) << c.request;
    }
}

TEST_F (EditorScaling, TinyChangesKeepTheTransformButStillStore)
{
    auto editor = makeEditor();
    // The request is too close to 1.0 to change uiScale, yet it is still persisted, formatted as
    // "1.000".
    editor->setUiScale (1.00005f, true, false);
    EXPECT_FLOAT_EQ (editor->uiScale, 1.0f);
    EXPECT_EQ (scaleText(), "1.000");
}

TEST_F (EditorScaling, AFailedWriteStillAppliesTheScale)
{
    // A folder where the file should be makes every write fail.
    ASSERT_TRUE (settingsFile ("scale.txt").createDirectory());
    auto editor = makeEditor();
    editor->setUiScale (1.5f, true, false);
    EXPECT_FLOAT_EQ (editor->uiScale, 1.5f);
    EXPECT_EQ (editor->getTransform(), juce::AffineTransform::scale (1.5f));
    editor->setUiScale (2.0f, true, true);
    EXPECT_FLOAT_EQ (editor->uiScale, 2.0f);
    EXPECT_TRUE (settingsFile ("scale.txt").isDirectory());
}

TEST_F (EditorScaling, HostScaleMattersOnlyOutsideTheShell)
{
    auto editor = makeEditor();
    editor->setScaleFactor (1.5f);
    EXPECT_FLOAT_EQ (editor->hostScale, 1.5f);
    EXPECT_EQ (editor->getTransform(), juce::AffineTransform::scale (1.5f));
    // 100 clamps to 8, so after the UI scale of 2 the bare editor's transform becomes 8 x 2 = 16.
    editor->setScaleFactor (100.0f);
    EXPECT_FLOAT_EQ (editor->hostScale, 8.0f);
    editor->setUiScale (2.0f, false, false);
    EXPECT_EQ (editor->getTransform(), juce::AffineTransform::scale (16.0f));

    VORNAEditorShell shell (processor);
    // Inside the shell the editor records the clamped 8 but keeps an identity transform, while the
    // shell takes the unclamped 10.
    shell.setScaleFactor (10.0f);
    EXPECT_FLOAT_EQ (shell.getEditor()->hostScale, 8.0f);
    EXPECT_EQ (shell.getTransform(), juce::AffineTransform::scale (10.0f));
    EXPECT_EQ (shell.getEditor()->getTransform(), juce::AffineTransform()) << "the shell carries the host scale";
}

TEST_F (EditorScaling, ShellFollowsTheHostWidthAndSnapsSmallDifferences)
{
    VORNAEditorShell shell (processor);
    auto& editor = *shell.getEditor();
    EXPECT_EQ (shell.getBounds(), juce::Rectangle<int> (0, 0, 980, 224));
    ASSERT_NE (shell.getConstrainer(), nullptr);
    EXPECT_EQ (shell.getConstrainer()->getMinimumWidth(), 490);
    EXPECT_EQ (shell.getConstrainer()->getMaximumWidth(), 2450);
    EXPECT_DOUBLE_EQ (shell.getConstrainer()->getFixedAspectRatio(), 980.0 / 224.0);

    shell.setSize (1470, 300); // the host widens the window
    // 1470 / 980 = 1.5, and the height comes from the aspect ratio, 224 x 1.5 = 336, not from the
    // 300 asked for.
    EXPECT_FLOAT_EQ (editor.uiScale, 1.5f);
    EXPECT_EQ (scaleText(), "1.500");
    EXPECT_EQ (shell.getWidth(), 1470);
    EXPECT_EQ (shell.getHeight(), 336);

    // Removed so the next step can show that a snapped-back size stores nothing.
    settingsFile ("scale.txt").deleteFile();
    shell.setSize (1472, 335); // within two pixels: snapped back, no new scale
    EXPECT_EQ (shell.getWidth(), 1470);
    EXPECT_EQ (shell.getHeight(), 336);
    EXPECT_FLOAT_EQ (editor.uiScale, 1.5f);
    EXPECT_FALSE (settingsFile ("scale.txt").exists());

    editor.setUiScale (0.75f, false, false); // the grip: the shell follows through childBoundsChanged
    EXPECT_EQ (shell.getWidth(), 735);
    EXPECT_EQ (shell.getHeight(), 168);
}

TEST_F (EditorScaling, ShellFollowsAFoldThroughTheEditorHeight)
{
    setRackSectionTable (&test::twoSectionTable());
    VORNAEditorShell shell (processor);
    auto& editor = *shell.getEditor();
    editor.setUiScale (2.0f, false, false);
    EXPECT_EQ (shell.getBounds().getWidth(), 1960);
    // 484 / 2 means the unfolded editor is 242 units tall; folding drops it to 196, so the shell
    // becomes 392.
    EXPECT_EQ (shell.getHeight(), 484);

    editor.sectionOpen[4] = false;
    while (editor.stepFoldAnimation()) {}
    EXPECT_EQ (editor.getHeight(), 196);
    EXPECT_EQ (shell.getWidth(), 1960);
    EXPECT_EQ (shell.getHeight(), 392);
    EXPECT_DOUBLE_EQ (shell.getConstrainer()->getFixedAspectRatio(), 980.0 / 196.0);
}

TEST_F (EditorScaling, WidthForcedOnTheEditorBecomesAScale)
{
    auto editor = makeEditor();
    editor->setSize (1960, 224);
    // The layout width stays 980, and the forced 1960 becomes scale 1960 / 980 = 2.
    EXPECT_EQ (editor->getWidth(), 980);
    EXPECT_FLOAT_EQ (editor->uiScale, 2.0f);
    EXPECT_EQ (scaleText(), "2.000");

    editor->setSize (982, 224); // within two units: back to 980, scale kept
    EXPECT_EQ (editor->getWidth(), 980);
    EXPECT_FLOAT_EQ (editor->uiScale, 2.0f);

    // 4000 / 980 is about 4.08, which clamps to 2.5.
    editor->setSize (4000, 224);
    EXPECT_FLOAT_EQ (editor->uiScale, 2.5f);
}
