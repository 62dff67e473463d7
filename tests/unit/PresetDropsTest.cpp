/*
 * Unit tests for the drag-and-drop path for presets: which dragged paths are wanted, which single
 * file a drop picks, what a dropped preset reveals (units switched on, origin) and the notice
 * built from it, and how an import copies the file into the User folder before loading it. Dropped
 * files are written under a "desktop" folder beside the preset tree, and the drop functions are
 * called directly. handlePresetDrop is given a bare component and a capturing callback, and the
 * count of modal components shows whether a notice was raised. Cases with files that are not
 * regular also check that their FifoUnblocker never fired.
 */
#include "editor/PresetDrops.h"
#include "editor/PresetFiles.h"
#include "unit/FifoUnblocker.h"
#include "unit/PresetTestSupport.h"

using namespace vorna;

namespace
{
// Fixture for drop tests, adding a folder outside the preset tree and helpers that build dropped
// files and path lists.
struct PresetDrops : test::PresetFixture
{
    juce::File outside = base.getChildFile ("desktop");

    // Writes a preset with a single "depth" PARAM under the "VORNAPreset" root. extraState goes
    // straight to presetText, and callers pass it as raw attribute text with a leading space.
    juce::File dropFile (const juce::String& name, const juce::String& depth = "50", const juce::String& extraState = {})
    {
        return writeText (outside.getChildFile (name), presetText ({ { "depth", depth.toRawUTF8() } }, "VORNAPreset", extraState));
    }

    // The drop functions take full path strings, not File objects, so each test turns its files
    // into that form here.
    static juce::StringArray paths (std::initializer_list<juce::File> files)
    {
        juce::StringArray s;
        for (const auto& f : files)
            s.add (f.getFullPathName());
        return s;
    }
};
} // namespace

// The preset extension is matched without regard to case, and one matching path among others is
// enough. A ".vornapreset.bak" suffix fails, and so does a bare name "vornapreset" with no dot. An
// empty list is never wanted.
TEST_F (PresetDrops, DragsAreWantedForPresetExtensionsInAnyCase)
{
    EXPECT_TRUE (isInterestedInPresetDrag ({ "/a/x.txt", "/a/PRESET.VORNAPRESET" }));
    EXPECT_TRUE (isInterestedInPresetDrag ({ "/a/p.VornaPreset" }));
    EXPECT_FALSE (isInterestedInPresetDrag ({ "/a/x.txt", "/a/x.vornapreset.bak", "/a/vornapreset" }));
    EXPECT_FALSE (isInterestedInPresetDrag ({}));
}

// Only the first path with the preset extension is considered. If that path is missing or is a
// folder, the result is an empty File, and the scan does not fall back to a later, valid
// candidate.
TEST_F (PresetDrops, OnlyTheFirstPresetPathCounts)
{
    const auto text = writeText (outside.getChildFile ("a.txt"), "x");
    const auto first = dropFile ("First.vornapreset");
    const auto upper = dropFile ("UP.VORNAPRESET");
    const auto missing = outside.getChildFile ("Missing.vornapreset");
    const auto folder = outside.getChildFile ("Folder.vornapreset");
    ASSERT_TRUE (folder.createDirectory());

    // The ".txt" path is passed over because its extension is wrong, so "first" is the first
    // candidate and wins over "upper".
    EXPECT_EQ (droppedPresetFile (paths ({ text, first, upper })), first);
    EXPECT_EQ (droppedPresetFile (paths ({ upper, first })), upper);
    EXPECT_EQ (droppedPresetFile (paths ({ missing, first })), juce::File());
    EXPECT_EQ (droppedPresetFile (paths ({ folder, first })), juce::File());
    EXPECT_EQ (droppedPresetFile (paths ({ text })), juce::File());
}

// The file at exactly maxPresetFileBytes is accepted, and the one a single byte over is refused.
TEST_F (PresetDrops, FilesAboveTheSizeCapAreIgnored)
{
    // The padding goes inside an XML comment, so the document still parses. Fill = size minus the
    // bytes of preset+"<!--", minus 3 for "-->". For example, 200 bytes of prefix and a size of
    // 1000 give 797 x's plus 3 bytes, which is exactly 1000.
    const auto sized = [this] (const juce::String& name, juce::int64 size) {
        auto text = presetText ({ { "depth", "1" } }) + "<!--";
        text += juce::String::repeatedString ("x", (int) (size - (juce::int64) text.getNumBytesAsUTF8() - 3)) + "-->";
        return writeText (outside.getChildFile (name), text);
    };
    const auto atLimit = sized ("Limit.vornapreset", maxPresetFileBytes);
    const auto over = sized ("Over.vornapreset", maxPresetFileBytes + 1);
    // This proves the padding arithmetic hit the exact size, so the refusal below comes from that
    // one extra byte.
    ASSERT_EQ (over.getSize(), maxPresetFileBytes + 1);

    EXPECT_EQ (droppedPresetFile (paths ({ atLimit })), atLimit);
    EXPECT_EQ (droppedPresetFile (paths ({ over })), juce::File());
}

// Units are listed in a fixed order (trim, EQ, S2, L2), not in the order the attributes appear. A
// value counts as on in these cases for 1 and 0.6. It does not count for 0.5 or for text that is
// not a number such as "abc".
TEST_F (PresetDrops, NoticeNamesTheUnitsThatAreOnInOrder)
{
    struct Case
    {
        const char* trim;
        const char* eq;
        const char* st;
        const char* lim;
        juce::String units;
    };
    const Case cases[] = {
        { "1", "0", "0", "1", juce::String::fromUTF8 ("TRIM・KOL-L2") },
        { "0", "0.6", "1", "0", juce::String::fromUTF8 ("KOL-EQ・KOL-S2") },
        { "1", "1", "1", "1", juce::String::fromUTF8 ("TRIM・KOL-EQ・KOL-S2・KOL-L2") },
        { "0.5", "0", "abc", "0", "" },
        { "0", "0", "0", "0", "" },
    };
    for (const auto& c : cases)
    {
        const auto file = writeText (outside.getChildFile ("u.vornapreset"),
                                     presetText ({ { "trim_on", c.trim }, { "eq_on", c.eq }, { "st_on", c.st }, { "lim_on", c.lim } }));
        // The joined string is compared, so both the set of units and their order must match. The
        // units string is streamed out to label a failing case.
        EXPECT_EQ (inspectDroppedPreset (file).units.joinIntoString (juce::String::fromUTF8 ("・")), c.units) << c.units;
    }

    // The state is the first child whatever the root, and elements found only by tag do not count.
    const auto foreign = writeText (outside.getChildFile ("f.vornapreset"),
                                    "<Anything><S><trim_on value=\"1\"/><PARAM id=\"lim_on\" value=\"1\"/></S></Anything>");
    EXPECT_EQ (inspectDroppedPreset (foreign).units, juce::StringArray ({ "KOL-L2" }));
    // Text that is not XML gives an empty unit list rather than an error, which is the same result
    // as a preset with every unit off.
    EXPECT_TRUE (inspectDroppedPreset (writeText (outside.getChildFile ("n.vornapreset"), "not xml")).units.isEmpty());
}

TEST_F (PresetDrops, NoticeMessageCarriesTheOrigin)
{
    // The origin attribute is spliced into the preset text.
    const auto file = dropFile ("o.vornapreset", "1", " quirsoOrigin=\"[VaRivi] Lead / [Anime]_Vo_Serifu / [varivi]\"");
    // A lim_on PARAM is inserted ahead of the existing one, so the file has at least one unit on
    // and the notice carries a units line.
    ASSERT_TRUE (writeText (file, file.loadFileAsString().replace ("<PARAM", "<PARAM id=\"lim_on\" value=\"1\"/><PARAM", false)).existsAsFile());
    const auto info = inspectDroppedPreset (file);
    // The stored origin comes back rewritten: "[VaRivi]" becomes "[Speech]" and "Serifu" becomes
    // "Speech", while the lower-case "[varivi]" stays as written.
    EXPECT_EQ (info.origin, "[Speech] Lead / [Anime]_Vo_Speech / [varivi]");
    // The message is built as a units sentence, two fixed lines, a blank line, and then a sentence
    // quoting the origin. Units are joined with "・".
    EXPECT_EQ (dropNoticeMessage (info),
               juce::String::fromUTF8 ("このプリセットには KOL-L2 の設定も入っています。\n"
                                       "VORNA 1U で鳴るのは VORNA の段だけなので、\n"
                                       "作った人が聴いていた音とは、少し違って聞こえます。\n"
                                       "\nどうやら VORNA PRO の「[Speech] Lead / [Anime]_Vo_Speech / [varivi]」がベースになっているみたいです。"));

    // With no origin, the message stops after the third fixed line and its newline. There is no
    // blank line and no origin sentence.
    DroppedPresetInfo plain;
    plain.units = { "TRIM", "KOL-EQ" };
    EXPECT_TRUE (dropNoticeMessage (plain).endsWith (juce::String::fromUTF8 ("少し違って聞こえます。\n")));
    EXPECT_TRUE (dropNoticeMessage (plain).startsWith (juce::String::fromUTF8 ("このプリセットには TRIM・KOL-EQ の設定も")));
}

// With no unit on, the drop imports at once through the callback and opens no modal notice. An
// origin attribute alone does not trigger the notice.
TEST_F (PresetDrops, WithNoUnitOnTheDropImportsAtOnceEvenWithAnOrigin)
{
    const auto file = dropFile ("Plain.vornapreset", "12", " quirsoOrigin=\"[VaRivi]\"");
    juce::Component editor;
    juce::File imported;
    handlePresetDrop (editor, paths ({ file }), [&imported] (const juce::File& f) { imported = f; });
    EXPECT_EQ (imported, file);
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);

    imported = juce::File();
    // A drop with no preset path never calls the import callback.
    handlePresetDrop (editor, { "/nowhere/x.txt" }, [&imported] (const juce::File& f) { imported = f; });
    EXPECT_EQ (imported, juce::File());
}

// The import copies the file byte for byte into User, loads it, and names the preset after the
// file stem.
TEST_F (PresetDrops, ImportCopiesIntoUserAndLoads)
{
    const auto dropped = dropFile ("Warm.vornapreset", "33");
    processor.parameters.state.setProperty ("quirsoOrigin", "kept", nullptr);
    processor.parameters.state.setProperty ("voiceLock", true, nullptr);

    juce::File loaded;
    ASSERT_TRUE (importDroppedPreset (processor, dropped, &loaded));
    EXPECT_EQ (loaded, user().getChildFile ("Warm.vornapreset"));
    EXPECT_EQ (loaded.loadFileAsString(), dropped.loadFileAsString());
    EXPECT_FLOAT_EQ (plain ("depth"), 33.0f);
    EXPECT_EQ (processor.parameters.state.getProperty ("presetName").toString(), "Warm");
    // The load leaves these unrelated state properties as they were, and the dropped file carries
    // no origin of its own here.
    EXPECT_EQ (processor.parameters.state.getProperty ("quirsoOrigin").toString(), "kept");
    EXPECT_TRUE ((bool) processor.parameters.state.getProperty ("voiceLock"));
}

// importTargetFor compares text before choosing a name. If the text is identical, the existing
// file is reused. If the text differs, the copy gets the first free "(n)" sibling, starting at 2.
TEST_F (PresetDrops, NameClashesGetNumberedSiblingsAndSameTextIsReused)
{
    const auto existing = writeText (user().getChildFile ("Name.vornapreset"), presetText ({ { "depth", "10" } }));

    const auto same = dropFile ("Name.vornapreset", "10");
    EXPECT_EQ (importTargetFor (same), existing);

    const auto different = dropFile ("Name.vornapreset", "20");
    EXPECT_EQ (importTargetFor (different), user().getChildFile ("Name(2).vornapreset"));
    // importTargetFor itself writes the copy, because its target already holds the dropped text.
    EXPECT_EQ (user().getChildFile ("Name(2).vornapreset").loadFileAsString(), different.loadFileAsString());

    const auto third = dropFile ("Name.vornapreset", "30");
    juce::File loaded;
    // Name and Name(2) are taken, so this copy becomes Name(3), and the preset takes that numbered
    // stem as its name. The original User file is never overwritten.
    ASSERT_TRUE (importDroppedPreset (processor, third, &loaded));
    EXPECT_EQ (loaded, user().getChildFile ("Name(3).vornapreset"));
    EXPECT_FLOAT_EQ (plain ("depth"), 30.0f);
    EXPECT_EQ (processor.parameters.state.getProperty ("presetName").toString(), "Name(3)");
    EXPECT_EQ (existing.loadFileAsString(), presetText ({ { "depth", "10" } }));
}

// Every entry point refuses each kind of file that is not regular. The callback is not called, no
// notice opens, nothing is copied into User, depth keeps its value, and the FIFO unblocker never
// has to fire.
TEST_F (PresetDrops, WhatIsNotARegularFileIsRefusedWithoutBlocking)
{
    ASSERT_TRUE (outside.createDirectory());
    for (const auto kind : test::allNotRegular)
    {
        SCOPED_TRACE (test::notRegularName (kind));
        // The kind's number goes into the name, so each iteration works on a distinct path.
        const auto name = juce::String ("Odd ") + juce::String ((int) kind) + ".vornapreset";
        const auto dropped = outside.getChildFile (name);
        const auto fifos = test::makeNotRegular (dropped, kind);
        ASSERT_TRUE (dropped.exists());
        const auto before = plain ("depth");

        test::FifoUnblocker unblocker (fifos);
        juce::Component editor;
        bool imported = false;
        handlePresetDrop (editor, paths ({ dropped }), [&imported] (const juce::File&) { imported = true; });
        EXPECT_FALSE (imported);
        EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
        EXPECT_EQ (droppedPresetFile (paths ({ dropped })), juce::File());
        EXPECT_TRUE (inspectDroppedPreset (dropped).units.isEmpty());
        // Even handed over directly, nothing is copied into "User" and nothing is loaded.
        EXPECT_FALSE (importDroppedPreset (processor, dropped));
        EXPECT_FALSE (user().getChildFile (name).exists());
        EXPECT_FLOAT_EQ (plain ("depth"), before);
        EXPECT_FALSE (unblocker.hasFired());
    }
}

// A FIFO already holding the dropped name in User is not opened to compare text. The import skips
// to Clash(2), copies the file and loads it.
TEST_F (PresetDrops, AFifoInUserUnderTheDroppedNameIsNeitherReadNorLoaded)
{
    const auto inUser = user().getChildFile ("Clash.vornapreset");
    const auto fifos = test::makeNotRegular (inUser, test::NotRegular::fifo);
    ASSERT_EQ (fifos.size(), 1u);
    const auto dropped = dropFile ("Clash.vornapreset", "27");

    test::FifoUnblocker unblocker (fifos);
    juce::File loaded;
    ASSERT_TRUE (importDroppedPreset (processor, dropped, &loaded));
    EXPECT_EQ (loaded, user().getChildFile ("Clash(2).vornapreset"));
    EXPECT_EQ (loaded.loadFileAsString(), dropped.loadFileAsString());
    EXPECT_FLOAT_EQ (plain ("depth"), 27.0f);
    EXPECT_FALSE (unblocker.hasFired());
}

// A file that already sits in User is its own target, so no copy is made and User still holds one
// file.
TEST_F (PresetDrops, FileInsideUserLoadsInPlace)
{
    const auto inside = writeText (user().getChildFile ("Here.vornapreset"), presetText ({ { "depth", "9" } }));
    EXPECT_EQ (importTargetFor (inside), inside);
    EXPECT_EQ (user().getNumberOfChildFiles (juce::File::findFiles), 1);
}

// Name clashes are matched with case: "Case" does not collide with the existing "case". It keeps
// its own name with no "(2)", and the lower-case file is untouched.
TEST_F (PresetDrops, NamesDifferingInCaseAreDifferentFiles)
{
    const auto existing = writeText (user().getChildFile ("case.vornapreset"), presetText ({ { "depth", "10" } }));
    const auto dropped = dropFile ("Case.vornapreset", "20");
    EXPECT_EQ (importTargetFor (dropped), user().getChildFile ("Case.vornapreset"));
    EXPECT_EQ (existing.loadFileAsString(), presetText ({ { "depth", "10" } }));
}

// The copy happens before the load. When the load of a state with no parameters fails, the copy
// stays in User and depth keeps its value.
TEST_F (PresetDrops, AFailedLoadKeepsTheCopyAndTheParameters)
{
    const auto broken = writeText (outside.getChildFile ("Broken.vornapreset"), "<VORNAPreset><nope/></VORNAPreset>");
    const auto before = plain ("depth");
    EXPECT_FALSE (importDroppedPreset (processor, broken));
    EXPECT_FLOAT_EQ (plain ("depth"), before);
    EXPECT_TRUE (user().getChildFile ("Broken.vornapreset").existsAsFile());
}

// Each notice result is checked: dismissed does nothing, load runs the import, and fullEdition
// launches xdg-open with the page address through the recorder. After the editor is destroyed, the
// SafePointer is null, so load no longer imports, yet fullEdition still launches.
TEST_F (PresetDrops, NoticeResultsActAsLabelled)
{
    test::LaunchRecorder launcher;
    auto editor = std::make_unique<juce::Component>();
    juce::Component::SafePointer<juce::Component> safe (editor.get());
    int imports = 0;
    const auto import = [&imports] { ++imports; };

    dropNoticeFinished (safe, dropNoticeResults::dismissed, import);
    EXPECT_EQ (imports, 0);
    EXPECT_TRUE (launcher.calls.empty());

    dropNoticeFinished (safe, dropNoticeResults::load, import);
    EXPECT_EQ (imports, 1);
    EXPECT_TRUE (launcher.calls.empty());

    dropNoticeFinished (safe, dropNoticeResults::fullEdition, import);
    EXPECT_EQ (imports, 1);
    ASSERT_EQ (launcher.calls.size(), 1u);
    EXPECT_EQ (launcher.calls[0], juce::StringArray ({ "xdg-open", fullEditionPageAddress }));

    editor.reset();
    dropNoticeFinished (safe, dropNoticeResults::load, import);
    EXPECT_EQ (imports, 1);
    dropNoticeFinished (safe, dropNoticeResults::fullEdition, import);
    EXPECT_EQ (launcher.calls.size(), 2u);
}
