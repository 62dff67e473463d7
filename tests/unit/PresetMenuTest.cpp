/*
 * Checks the preset menu from disk to processor: scanning the preset root into sorted banks,
 * turning program names and banks into a model of headings, items and separators, and filling or
 * rebuilding a ComboBox from it. It also checks stepping and classifying item ids, matching names
 * to ids, opening the folder through the launcher, and applying factory and user presets. Every
 * test runs on the PresetFixture's fresh folders, so the preset root starts out absent. The id
 * ranges the tests rely on are programs from 1, save at 900, open folder at 901, and user presets
 * at 1000 plus their index in presetList.
 */
#include "editor/PresetMenu.h"
#include "unit/PresetTestSupport.h"

using namespace vorna;

namespace
{
struct PresetMenu : test::PresetFixture
{
    // Writes a preset holding one "depth" PARAM at a path under the preset root and returns the
    // file, so a test can load it or compare it with a scanned list.
    juce::File preset (const juce::String& relative, const juce::String& value = "1")
    {
        return writeText (root().getChildFile (relative), presetText ({ { "depth", value.toRawUTF8() } }));
    }

    // Flattens the model so one EXPECT_EQ checks both order and kind: "# text" for a heading, "id
    // text" for an item and "--" for a separator.
    static juce::StringArray lines (const PresetMenuModel& model)
    {
        juce::StringArray s;
        for (const auto& e : model.entries)
        {
            switch (e.kind)
            {
                case PresetMenuEntry::Kind::heading: s.add ("# " + e.text); break;
                case PresetMenuEntry::Kind::item: s.add (juce::String (e.id) + " " + e.text); break;
                case PresetMenuEntry::Kind::separator: s.add ("--"); break;
            }
        }
        return s;
    }
};
} // namespace

TEST_F (PresetMenu, BanksComeInSortedOrderWithUserLast)
{
    // Per the expected list, "Loose" sits in the root and makes no bank, and "Empty" holds only a
    // subfolder, so only "Empty / Sub" appears.
    preset ("_old/o.vornapreset");
    preset ("Drums/Kicks/k.vornapreset");
    preset ("Drums/d.vornapreset");
    preset ("User/Mine.vornapreset");
    preset ("user/lower.vornapreset");
    preset (".hidden/h.vornapreset");
    preset ("Loose.vornapreset");
    preset ("Empty/Sub/s.vornapreset");

    const auto banks = scanPresetBanks();
    juce::StringArray names;
    for (const auto& g : banks)
        names.add (g.name);
    // Hidden folders are banks like any other; only "_" folders stay out, and only the
    // folder named "User" in exactly that case goes last.
    EXPECT_EQ (names, juce::StringArray ({ ".hidden", "Drums", "Drums / Kicks", "Empty / Sub", "user", "User" }));
}

TEST_F (PresetMenu, ScanCreatesTheRootAndUserFolders)
{
    // The first scan creates the root and "User" but still returns nothing, because neither holds
    // a preset.
    EXPECT_FALSE (root().exists());
    EXPECT_TRUE (scanPresetBanks().isEmpty());
    EXPECT_TRUE (root().getChildFile ("User").isDirectory());

    // With every folder root cleared, the scan still returns an empty list.
    platform::setFolderRoots ({}, {}, {});
    EXPECT_TRUE (scanPresetBanks().isEmpty());
}

TEST_F (PresetMenu, ALinkInOneBankNeverHidesTheUserBank)
{
    preset ("Drums/d.vornapreset");
    preset ("User/u.vornapreset");
    // One link points at "User" and one at the root itself; the expected list shows neither link
    // adds a bank or hides "User".
    ASSERT_TRUE (root().getChildFile ("User").createSymbolicLink (root().getChildFile ("Drums/AlsoUser"), false));
    ASSERT_TRUE (root().createSymbolicLink (root().getChildFile ("Drums/Root"), false));

    juce::StringArray names;
    for (const auto& g : scanPresetBanks())
        names.add (g.name);
    EXPECT_EQ (names, juce::StringArray ({ "Drums", "User" }));
}

TEST_F (PresetMenu, MenuListsProgramsBanksAndCommandsWithStableIds)
{
    const auto a = root().getChildFile ("Bank/A.vornapreset");
    const auto nameless = root().getChildFile ("Bank/.vornapreset");
    const auto b = root().getChildFile ("User/B.vornapreset");
    juce::Array<PresetGroup> banks;
    banks.add ({ "Bank", { nameless, a } });
    banks.add ({ "", { b } });

    // The empty program name is skipped but keeps its place, so "P2" gets id 3. The nameless file
    // takes id 1000 without an item, which leaves "A" at 1001 and "B" at 1002. The bank with no
    // name gets no heading, only a separator before it.
    const auto model = buildPresetMenu ({ "P0", "", "P2" }, banks);
    EXPECT_EQ (lines (model), juce::StringArray (juce::String ("# PRESET BANKS"), "1 P0", "3 P2", "--", "# Bank", "1001 A", "--", "1002 B",
                                                   "--", juce::String::fromUTF8 ("900 プリセットを保存..."),
                                                   juce::String::fromUTF8 ("901 プリセットフォルダを開く")));
    // presetList keeps the nameless file, so each user id minus 1000 is still an index into this
    // list.
    EXPECT_EQ (model.presetList, juce::Array<juce::File> ({ nameless, a, b }));

    juce::ComboBox box;
    box.addItem ("stale", 77);
    box.setSelectedId (77, juce::dontSendNotification);
    // Filling drops the stale item and its selection. The six items are 1, 3, 1001, 1002, 900 and
    // 901.
    fillPresetBox (box, model);
    EXPECT_EQ (box.getSelectedId(), 0);
    EXPECT_EQ (box.getNumItems(), 6); // headings and separators are not items
    EXPECT_EQ (box.getItemId (2), 1001);
    EXPECT_EQ (box.getItemText (2), "A");
    EXPECT_EQ (box.getItemId (5), presetItemIds::openFolder);
}

TEST_F (PresetMenu, RebuildingTheBoxFromDisk)
{
    preset ("User/Zed.vornapreset");
    preset ("User/alpha.vornapreset");
    juce::ComboBox box;
    // "alpha" comes before "Zed", so the order ignores case. Index 9 being "alpha" means nine
    // items come before the first user preset.
    const auto list = rebuildPresetBox (box, processor);
    ASSERT_EQ (list.size(), 2);
    EXPECT_EQ (list[0].getFileName(), "alpha.vornapreset");
    EXPECT_EQ (box.getItemText (0), "VORNA Full Reset");
    EXPECT_EQ (box.getItemText (9), "alpha");
    EXPECT_EQ (box.getSelectedId(), 0);
}

TEST_F (PresetMenu, SteppingWrapsThroughProgramsThenUserPresets)
{
    struct Case
    {
        int selected, shownProgram, userPresets, delta, expected;
    };
    // Traces: from 9 with no user presets, +1 wraps to 1; with two user presets it goes to 1000,
    // and from 1001 it wraps back to 1. With nothing selected (0 or -1), the step starts from the
    // shown program, so index 4 gives 6 for +1 and 4 for -1. Command id 900 and out-of-range 1005
    // both land on 1. A delta of ±10 still moves a single step.
    const Case cases[] = {
        { 9, 0, 0, +1, 1 },       { 1, 0, 0, -1, 9 },       { 9, 0, 2, +1, 1000 },     { 1001, 0, 2, +1, 1 },
        { 1, 0, 2, -1, 1001 },    { 0, 4, 0, +1, 6 },       { -1, 4, 0, -1, 4 },       { 900, 0, 0, +1, 1 },
        { 1005, 0, 2, -1, 1 },    { 5, 0, 0, +10, 6 },      { 5, 0, 0, -10, 4 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (steppedPresetId (c.selected, c.shownProgram, c.userPresets, c.delta), c.expected)
            << c.selected << " " << c.shownProgram << " " << c.userPresets << " " << c.delta;
}

TEST_F (PresetMenu, ItemKindsAndRestoreIds)
{
    EXPECT_EQ (presetItemKind (0), PresetItemKind::none);
    EXPECT_EQ (presetItemKind (-3), PresetItemKind::none);
    EXPECT_EQ (presetItemKind (1), PresetItemKind::program);
    EXPECT_EQ (presetItemKind (9), PresetItemKind::program);
    EXPECT_EQ (presetItemKind (900), PresetItemKind::save);
    EXPECT_EQ (presetItemKind (901), PresetItemKind::openFolder);
    EXPECT_EQ (presetItemKind (1000), PresetItemKind::userPreset);

    // Program index 4 restores id 5; with the flag set the result is 0, which means no selection.
    EXPECT_EQ (presetRestoreId (false, 4), 5);
    EXPECT_EQ (presetRestoreId (true, 4), 0);
}

TEST_F (PresetMenu, PresetNameSelectsItsEntry)
{
    const juce::Array<juce::File> list { juce::File ("/p/User/Gentle.vornapreset"), juce::File ("/p/User/My.Mix.vornapreset") };
    const auto programs = factoryProgramNames (processor);
    // Matching is case-sensitive, so "gentle" finds nothing. A user name is the file name without
    // ".vornapreset", dot inside and all, which puts "My.Mix" at 1001.
    EXPECT_EQ (presetIdForName ("Gentle", programs, list), 2);
    EXPECT_EQ (presetIdForName ("My.Mix", programs, list), 1001);
    EXPECT_EQ (presetIdForName ("gentle", programs, list), 0);

    juce::ComboBox box;
    fillPresetBox (box, buildPresetMenu (programs, {}));
    // A known name selects its id. An unknown one clears the selection but still shows the name as
    // the box text.
    showPresetNameInBox (box, "Slam", programs, list);
    EXPECT_EQ (box.getSelectedId(), 4);
    showPresetNameInBox (box, "Somewhere Else", programs, list);
    EXPECT_EQ (box.getSelectedId(), 0);
    EXPECT_EQ (box.getText(), "Somewhere Else");
}

TEST_F (PresetMenu, SavedPresetIsFoundByItsLegalFileWithCase)
{
    juce::String error;
    juce::File written;
    // The name contains characters not allowed in a file name, so the preset is saved under a
    // legal name. savedPresetId must find it by that written file.
    ASSERT_TRUE (savePreset (processor.parameters, " a/b:c ", error, &written));
    preset ("User/ABC.vornapreset");

    juce::ComboBox box;
    const auto list = rebuildPresetBox (box, processor);
    ASSERT_EQ (list.size(), 2);
    EXPECT_EQ (savedPresetId (list, " a/b:c "), 1000 + list.indexOf (written));
    EXPECT_EQ (savedPresetId (list, "ABC"), 1000 + list.indexOf (root().getChildFile ("User/ABC.vornapreset")));
    EXPECT_NE (savedPresetId (list, "ABC"), savedPresetId (list, "abc"));
    // "Abc" matches neither file, so the lookup does not ignore case.
    EXPECT_EQ (savedPresetId (list, "Abc"), 0);
    // The name the state carries after a save is the one the file was written under.
    EXPECT_EQ (legalPresetName (" a/b:c "), presetNameOf (written));
}

TEST_F (PresetMenu, OpeningTheFolderRunsXdgOpenWithAnArgumentVector)
{
    test::LaunchRecorder launcher;
    // The root folder does not exist yet, so nothing is launched and the call reports failure.
    EXPECT_FALSE (openPresetFolder());
    EXPECT_TRUE (launcher.calls.empty());

    // Quotes, a semicolon, $() and backticks in the path must reach the launcher as one unchanged
    // argument after "xdg-open".
    platform::setFolderRoots ({}, documents.getChildFile ("it's a \"folder\"; $(rm -r x) `id`"), {});
    ASSERT_TRUE (getPresetRootFolder().createDirectory());
    EXPECT_TRUE (openPresetFolder());
    ASSERT_EQ (launcher.calls.size(), 1u);
    EXPECT_EQ (launcher.calls[0], juce::StringArray (juce::String ("xdg-open"), getPresetRootFolder().getFullPathName()));
}

TEST_F (PresetMenu, FactoryProgramIsItsOwnUndoStep)
{
    processor.parameters.state.setProperty ("voiceLock", true, nullptr);
    // Id 4 selects program index 3 ("Slam"). Applying it clears voiceLock and records one undo
    // step named "Preset".
    applyFactoryProgram (processor, 4);
    EXPECT_EQ (processor.getCurrentProgram(), 3);
    EXPECT_EQ (processor.parameters.state.getProperty ("presetName").toString(), "Slam");
    EXPECT_FALSE ((bool) processor.parameters.state.getProperty ("voiceLock"));
    EXPECT_EQ (processor.undoManager.getCurrentTransactionName(), "Preset");
}

TEST_F (PresetMenu, UserPresetLoadSetsNameAndDropsOriginOnlyOnSuccess)
{
    auto& state = processor.parameters.state;
    state.setProperty ("quirsoOrigin", "[Anime]_Vo_Serifu", nullptr);
    state.setProperty ("voiceLock", true, nullptr);
    const auto nameBefore = state.getProperty ("presetName").toString();
    const auto depthBefore = plain ("depth");

    // A missing file and malformed XML both fail. Origin, name, voiceLock and depth all stay as
    // they were.
    EXPECT_FALSE (loadUserPreset (processor, user().getChildFile ("Gone.vornapreset")));
    const auto broken = writeText (user().getChildFile ("Broken.vornapreset"), "<VORNAPreset><oops");
    EXPECT_FALSE (loadUserPreset (processor, broken));
    EXPECT_EQ (state.getProperty ("quirsoOrigin").toString(), "[Anime]_Vo_Serifu");
    EXPECT_EQ (state.getProperty ("presetName").toString(), nameBefore);
    EXPECT_TRUE ((bool) state.getProperty ("voiceLock"));
    EXPECT_FLOAT_EQ (plain ("depth"), depthBefore);

    // On success depth becomes 44, quirsoOrigin is removed, voiceLock is cleared, and the name
    // keeps its inner dot.
    const auto good = preset ("User/Good.One.vornapreset", "44");
    ASSERT_TRUE (loadUserPreset (processor, good));
    EXPECT_FLOAT_EQ (plain ("depth"), 44.0f);
    EXPECT_FALSE (state.hasProperty ("quirsoOrigin"));
    EXPECT_EQ (state.getProperty ("presetName").toString(), "Good.One");
    EXPECT_FALSE ((bool) state.getProperty ("voiceLock"));

    // Choosing the same preset again applies it again, every parameter with its gesture.
    test::GestureRecorder gestures (processor);
    ASSERT_TRUE (loadUserPreset (processor, good));
    // Reloading the same preset begins a gesture for each of the numParameters parameters, under
    // the undo name "Preset: Good.One".
    EXPECT_EQ (gestures.count (test::GestureRecorder::Event::begin), numParameters);
    EXPECT_EQ (processor.undoManager.getCurrentTransactionName(), "Preset: Good.One");
}
