/*
 * Drives the editor's preset box against programs and user preset files: building the menu,
 * choosing by id, stepping with wrap-around, selecting by a saved name, and following the
 * processor's preset name and host program. Program items use ids 1 to 9 for programs 0 to 8, and
 * user presets start at id 1000. A last case checks that a preset nested 30,000 levels deep
 * changes nothing, whether it is chosen from the box or dropped.
 */
#include "unit/ProcessorTestSupport.h"
#include "editor/PresetDrops.h"
#include "editor/PresetFiles.h"
#include "unit/EditorTestSupport.h"

using vorna::test::EditorTest;

namespace
{
using vorna::test::presetName;

// Counts as saved only when savePreset succeeds and leaves no error text.
bool save (VORNAProcessor& p, const juce::String& name)
{
    juce::String error;
    return vorna::savePreset (p.parameters, name, error, nullptr) && error.isEmpty();
}
} // namespace

TEST_F (EditorTest, TheBoxListsProgramsAndUserPresetsAndAppliesAChoice)
{
    const auto user = vorna::getUserPresetFolder();
    ASSERT_TRUE (save (processor, "Mine"));
    ASSERT_TRUE (user.getChildFile ("Mine.vornapreset").existsAsFile());

    auto editor = makeEditor();
    editor->rebuildPresetMenu();
    // presetList holds only the user presets, here just "Mine"; item id 4 is program 3.
    ASSERT_EQ (editor->presetList.size(), 1);
    EXPECT_EQ (editor->presetBox.getItemText (editor->presetBox.indexOfItemId (4)), "Slam");

    editor->presetChosen (4);
    EXPECT_EQ (processor.getCurrentProgram(), 3);
    EXPECT_EQ (presetName (processor), "Slam");
    EXPECT_EQ (editor->shownProgram, 3);
    EXPECT_FALSE (editor->userPresetActive);

    // Id 1000 loads the first user preset from its file.
    editor->presetChosen (1000);
    EXPECT_TRUE (editor->userPresetActive);
    EXPECT_EQ (presetName (processor), "Mine");
    EXPECT_NEAR (processor.parameters.getParameter ("depth")->convertFrom0to1 (
                     processor.parameters.getParameter ("depth")->getValue()),
                 0.0f, 1e-4); // the user preset was saved from the full reset
}

TEST_F (EditorTest, ArrowsStepThroughTheListWithWrapAround)
{
    auto editor = makeEditor();
    editor->rebuildPresetMenu();
    // Id 9 is the last program. Stepping past either end wraps round, from 9 to 1 and back again.
    editor->presetBox.setSelectedId (9, juce::dontSendNotification);
    editor->stepPreset (1);
    EXPECT_EQ (editor->presetBox.getSelectedId(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    editor->stepPreset (-1);
    EXPECT_EQ (editor->presetBox.getSelectedId(), 9);
    EXPECT_EQ (processor.getCurrentProgram(), 8);
}

TEST_F (EditorTest, SelectingASavedNameUsesTheLegalFileName)
{
    auto editor = makeEditor();
    // "a/b" is saved under its legalPresetName form, and selectPresetByName finds that file.
    ASSERT_TRUE (save (processor, "a/b"));
    editor->selectPresetByName ("a/b");
    EXPECT_TRUE (editor->userPresetActive);
    EXPECT_EQ (presetName (processor), vorna::legalPresetName ("a/b"));
    EXPECT_GE (editor->presetBox.getSelectedId(), 1000);
}

TEST_F (EditorTest, TheBoxFollowsThePresetNameAndHostProgramChanges)
{
    auto editor = makeEditor();
    editor->rebuildPresetMenu();
    processor.setPresetNameProperty ("Gentle");
    editor->syncPresetBox();
    EXPECT_EQ (editor->presetBox.getSelectedId(), 2);

    // An unknown name leaves no item selected but shows the name as the box text.
    processor.setPresetNameProperty ("Nowhere");
    editor->syncPresetBox();
    EXPECT_EQ (editor->presetBox.getSelectedId(), 0);
    EXPECT_EQ (editor->presetBox.getText(), "Nowhere");

    // A host program change wins over a user preset: the flag clears and id 7 shows program 6.
    editor->userPresetActive = true;
    processor.setCurrentProgram (6);
    editor->syncPresetBox();
    EXPECT_EQ (editor->shownProgram, 6);
    EXPECT_FALSE (editor->userPresetActive);
    EXPECT_EQ (editor->presetBox.getSelectedId(), 7);
}

TEST_F (EditorTest, ADeeplyNestedPresetIsRefusedFromTheBoxAndFromADrop)
{
    // About 200 KB, well under the size cap, but 30,000 levels deep: enough to exhaust the
    // stack of a recursive parser.
    const auto deep = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<VORNAPreset app=\"VORNA\"><VORNA>"
                      + juce::String::repeatedString ("<a>", 30000) + juce::String::repeatedString ("</a>", 30000)
                      + "<PARAM id=\"depth\" value=\"77\"/></VORNA></VORNAPreset>\n";
    // The same text goes into the user folder, so the box lists it, and into a separate file to
    // drop. Its size stays under maxPresetFileBytes, so only its depth can cause it to be refused.
    const auto user = vorna::getUserPresetFolder();
    ASSERT_TRUE (user.createDirectory().wasOk());
    const auto inBox = user.getChildFile ("Deep.vornapreset");
    ASSERT_TRUE (inBox.replaceWithText (deep));
    ASSERT_LT (inBox.getSize(), vorna::maxPresetFileBytes);
    const auto dropped = root.getChildFile ("Dropped.vornapreset");
    ASSERT_TRUE (dropped.replaceWithText (deep));

    auto editor = makeEditor();
    editor->rebuildPresetMenu();
    ASSERT_EQ (editor->presetList.size(), 1);
    const auto depthBefore = processor.parameters.getParameter ("depth")->getValue();
    const auto nameBefore = presetName (processor);

    // Choosing it leaves the name and the user-preset flag as they were.
    editor->presetChosen (1000);
    EXPECT_FALSE (editor->userPresetActive);
    EXPECT_EQ (presetName (processor), nameBefore);

    editor->filesDropped ({ dropped.getFullPathName() }, 10, 10);
    EXPECT_FALSE (editor->userPresetActive);
    EXPECT_EQ (presetName (processor), nameBefore);
    EXPECT_EQ (processor.parameters.getParameter ("depth")->getValue(), depthBefore);
    // A refused drop must also leave no modal dialog open.
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);

    // Both the drop inspector and the parser reject the file outright.
    EXPECT_TRUE (vorna::inspectDroppedPreset (dropped).units.isEmpty());
    EXPECT_EQ (vorna::parsePresetXml (dropped), nullptr);
}
