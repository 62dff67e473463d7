/*
 * Unit tests for preset files: writing the document, loading it back into parameters with gestures
 * and a single undo step, and the document shapes and value forms the loader accepts. They also
 * cover the byte, encoding and file-type limits on reading, the cleaning of typed names, write
 * failures, and the folder scan that builds preset groups. PresetFiles loads through
 * loadPresetFile with the processor's undo manager and compares all parameter values as one
 * vector. PresetScan writes presets under root() and checks group names and file order from
 * scanPresetFolder. GestureRecorder captures begin and end gesture events during a load, and
 * FileSizeLimit caps the process's file size so that writes fail.
 */
#include "editor/PresetFiles.h"
#include "editor/PresetMenu.h"
#include "unit/FifoUnblocker.h"
#include "unit/FileSizeLimit.h"
#include "unit/PresetTestSupport.h"

using namespace vorna;
using vorna::test::FileSizeLimit;
using vorna::test::GestureRecorder;

namespace
{
struct PresetFiles : test::PresetFixture
{
    // Passing the undo manager makes the load one undoable transaction. The uiSelect tests call
    // loadPresetFile with nullptr instead.
    bool load (const juce::File& f) { return loadPresetFile (processor.parameters, f, &processor.undoManager); }

    // Collects each parameter's value in allParameters order, so two snapshots can be compared
    // element by element.
    std::vector<float> values()
    {
        std::vector<float> v;
        for (auto* p : allParameters())
            v.push_back (p->getValue());
        return v;
    }
};
} // namespace

TEST_F (PresetFiles, SavedFileHasTheDocumentLayoutAndEveryParameter)
{
    juce::String error;
    juce::File written;
    // The typed name is trimmed on both sides, so "  Warm Bus \t" saves as "Warm Bus".
    ASSERT_TRUE (savePreset (processor.parameters, "  Warm Bus \t", error, &written));
    EXPECT_EQ (written, user().getChildFile ("Warm Bus.vornapreset"));

    const auto text = written.loadFileAsString();
    // The file starts with an XML declaration, a blank line and the preset root with app and
    // presetName, and every line ends in CRLF. The check on the next line after that finds no bare
    // LF once CRLFs are removed.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<VORNAPreset app=\"VORNA\" presetName=\"Warm Bus\">\r\n"));
    EXPECT_TRUE (text.endsWith ("</VORNAPreset>\r\n"));
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));

    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getNumChildElements(), 1);
    // The root has exactly one child, the state element, and its own presetName attribute is
    // separate from the typed file name.
    const auto* state = xml->getFirstChildElement();
    ASSERT_TRUE (state->hasTagName ("VORNA"));
    EXPECT_EQ (state->getStringAttribute ("presetName"), "VORNA Full Reset");
    int params = 0;
    for (auto* e : state->getChildWithTagNameIterator ("PARAM"))
        params += e->hasAttribute ("id") && e->hasAttribute ("value") ? 1 : 0;
    EXPECT_EQ (params, numParameters);
    ASSERT_NE (state->getChildByAttribute ("id", "trim_gain"), nullptr);
    // The stored value is the plain value in the parameter's own units, not the 0..1 normalised
    // one.
    EXPECT_DOUBLE_EQ (state->getChildByAttribute ("id", "trim_gain")->getDoubleAttribute ("value"), plain ("trim_gain"));
}

TEST_F (PresetFiles, RoundTripRestoresAll55ValuesWithOneGestureEach)
{
    // Every parameter is moved and saved, then program 0 changes them. The load must restore each
    // value within 1e-6, with exactly one begin and one end gesture per parameter.
    moveEveryParameter();
    const auto saved = values();

    juce::String error;
    juce::File written;
    ASSERT_TRUE (savePreset (processor.parameters, "All", error, &written));

    processor.setCurrentProgram (0);
    ASSERT_NE (values(), saved);

    GestureRecorder gestures (processor);
    ASSERT_TRUE (load (written));

    EXPECT_EQ (gestures.count (GestureRecorder::Event::begin), numParameters);
    EXPECT_EQ (gestures.count (GestureRecorder::Event::end), numParameters);
    EXPECT_TRUE (gestures.balanced());
    const auto loaded = values();
    for (size_t i = 0; i < saved.size(); ++i)
        EXPECT_NEAR (loaded[i], saved[i], 1e-6f) << allParameters()[(int) i]->paramID;
}

// Even when every value equals its default, each parameter still gets its gesture, so the load
// does not skip values that are unchanged.
TEST_F (PresetFiles, DefaultStateStillLoadsEveryParameter)
{
    juce::String error;
    juce::File written;
    ASSERT_TRUE (savePreset (processor.parameters, "Defaults", error, &written));

    GestureRecorder gestures (processor);
    ASSERT_TRUE (load (written));
    EXPECT_EQ (gestures.count (GestureRecorder::Event::begin), numParameters);
}

// A file holding only depth=77 sets depth and resets every other parameter to its default, rather
// than keeping the moved values. All of it forms one undo step.
TEST_F (PresetFiles, PartialFileSetsItsValuesThenDefaultsAsOneUndoStep)
{
    moveEveryParameter();
    const auto before = values();
    const auto file = writeText (user().getChildFile ("Only Depth.vornapreset"), presetText ({ { "depth", "77" } }));

    (void) processor.parameters.copyState(); // the tree holds the moved values before the load
    // Clearing the history makes the load the only step that undo() can revert below.
    processor.undoManager.clearUndoHistory();
    GestureRecorder gestures (processor);
    ASSERT_TRUE (load (file));

    EXPECT_FLOAT_EQ (plain ("depth"), 77.0f);
    const auto params = allParameters();
    for (auto* p : params)
    {
        if (p->paramID != "depth")
        {
            EXPECT_FLOAT_EQ (p->getValue(), p->getDefaultValue()) << p->paramID;
        }
    }

    // The value found comes first, the defaults follow in parameter order.
    std::vector<int> order;
    for (const auto& e : gestures.events())
        if (e.kind == GestureRecorder::Event::begin)
            order.push_back (e.index);
    ASSERT_EQ ((int) order.size(), numParameters);
    // Parameters found in the file get their gestures first. The defaults follow, so the order
    // from the second entry on is sorted by index.
    EXPECT_EQ (order.front(), param ("depth").getParameterIndex());
    EXPECT_TRUE (std::is_sorted (order.begin() + 1, order.end()));

    (void) processor.parameters.copyState(); // flushes the values into the tree's undo history
    // The transaction is named "Preset: " plus the file stem, and undoing it brings back the
    // values moved before the load.
    EXPECT_EQ (processor.undoManager.getUndoDescription(), "Preset: Only Depth");
    ASSERT_TRUE (processor.undoManager.undo());
    const auto undone = values();
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_NEAR (undone[i], before[i], 1e-6f) << params[(int) i]->paramID;
}

// Accepted forms are a preset root in any case with a VORNA child, or a bare VORNA state in any
// case. A parameter is found either as a PARAM with a matching id or as an element named after the
// id. Every other shape is rejected.
TEST_F (PresetFiles, DocumentShapesAndElementLookup)
{
    struct Case
    {
        const char* name;
        juce::String text;
        bool accepted;
    };
    const Case cases[] = {
        { "preset root in lower case", presetText ({ { "depth", "40" } }, "vornapreset"), true },
        { "bare state", "<VORNA><PARAM id=\"depth\" value=\"40\"/></VORNA>", true },
        { "bare state, lower case", "<vorna><PARAM id=\"depth\" value=\"40\"/></vorna>", true },
        { "element named after the parameter", "<VORNA><depth value=\"40\"/></VORNA>", true },
        { "other root", "<Preset><VORNA><PARAM id=\"depth\" value=\"40\"/></VORNA></Preset>", false },
        { "bare state under another name", "<VORNB><PARAM id=\"depth\" value=\"40\"/></VORNB>", false },
        { "preset root without a state", "<VORNAPreset app=\"VORNA\"/>", false },
        { "no parameter of ours", presetText ({ { "not_a_param", "1" } }), false },
        { "element without a value", "<VORNA><PARAM id=\"depth\"/></VORNA>", false },
        { "not XML", "depth = 40", false },
        { "empty file", "", false },
    };

    for (const auto& c : cases)
    {
        // Each case starts from program 0 with a fresh "before" transaction. A rejected file must
        // leave depth unchanged, record no gestures, and open no transaction of its own.
        processor.setCurrentProgram (0);
        processor.undoManager.clearUndoHistory();
        processor.undoManager.beginNewTransaction ("before");
        const auto before = plain ("depth");
        GestureRecorder gestures (processor);
        const auto file = writeText (base.getChildFile ("shape.vornapreset"), c.text);

        EXPECT_EQ (load (file), c.accepted) << c.name;
        if (c.accepted)
        {
            EXPECT_FLOAT_EQ (plain ("depth"), 40.0f) << c.name;
        }
        else
        {
            EXPECT_FLOAT_EQ (plain ("depth"), before) << c.name;
            EXPECT_TRUE (gestures.events().empty()) << c.name;
            EXPECT_EQ (processor.undoManager.getCurrentTransactionName(), "before") << c.name;
        }
    }
}

// When both forms are present, the PARAM id value (20) beats the element named "depth" (10), even
// though the tag form comes first.
TEST_F (PresetFiles, IdAttributeWinsOverTagAndUiSelectIsHandedBack)
{
    const auto file = writeText (base.getChildFile ("ui.vornapreset"),
                                 "<VORNAPreset uiSelect=\"eq\"><VORNA><depth value=\"10\"/>"
                                 "<PARAM id=\"depth\" value=\"20\"/></VORNA></VORNAPreset>");
    juce::String uiSelect;
    ASSERT_TRUE (loadPresetFile (processor.parameters, file, nullptr, &uiSelect));
    EXPECT_FLOAT_EQ (plain ("depth"), 20.0f);
    EXPECT_EQ (uiSelect, "eq");

    // uiSelect is read only from a preset root. On a bare state, the attribute is ignored and the
    // out string is reset to empty, clearing the earlier "eq".
    const auto bare = writeText (base.getChildFile ("bare.vornapreset"), "<VORNA uiSelect=\"eq\"><depth value=\"10\"/></VORNA>");
    ASSERT_TRUE (loadPresetFile (processor.parameters, bare, nullptr, &uiSelect));
    EXPECT_EQ (uiSelect, "");
}

// Values are clamped to the range: 500 goes to the end and -500 to the start. A leading number is
// taken ("12.5abc" gives 12.5 snapped, "  33" gives 33), and "abc" gives 0 snapped. NaN,
// infinities and values that overflow float, even 1e300 that a double holds, fall back to the
// parameter's default.
TEST_F (PresetFiles, StoredValuesAreClampedAndNonFiniteOnesCountAsMissing)
{
    auto& depth = param ("depth");
    const auto& range = depth.getNormalisableRange();
    struct Case
    {
        const char* text;
        float expected;
    };
    const Case cases[] = {
        { "500", range.end },
        { "-500", range.start },
        { "12.5abc", range.snapToLegalValue (12.5f) },
        { "  33", 33.0f },
        { "abc", range.snapToLegalValue (0.0f) },
        { "nan", depth.convertFrom0to1 (depth.getDefaultValue()) },
        { "-inf", depth.convertFrom0to1 (depth.getDefaultValue()) },
        { "1e999", depth.convertFrom0to1 (depth.getDefaultValue()) },
        { "1e300", depth.convertFrom0to1 (depth.getDefaultValue()) }, // finite as double, not as float
    };

    for (const auto& c : cases)
    {
        processor.setCurrentProgram (3);
        const auto file = writeText (base.getChildFile ("v.vornapreset"),
                                     presetText ({ { "depth", c.text }, { "gain_l", "3" } }));
        ASSERT_TRUE (load (file)) << c.text;
        EXPECT_FLOAT_EQ (plain ("depth"), c.expected) << c.text;
        EXPECT_TRUE (std::isfinite (plain ("depth"))) << c.text;
        EXPECT_FLOAT_EQ (plain ("gain_l"), 3.0f) << c.text;
    }
}

// When every value in the file is non-finite, nothing counts as found, so the load fails and depth
// is left unchanged.
TEST_F (PresetFiles, OnlyNonFiniteValuesMeanNothingIsFound)
{
    const auto file = writeText (base.getChildFile ("nan.vornapreset"), presetText ({ { "depth", "nan" }, { "gain_l", "inf" } }));
    processor.setCurrentProgram (3);
    const auto before = plain ("depth");
    EXPECT_FALSE (load (file));
    EXPECT_FLOAT_EQ (plain ("depth"), before);
}

TEST_F (PresetFiles, OneMebibyteIsReadAndOneByteMoreIsNot)
{
    auto document = presetText ({ { "depth", "61" } });
    // Pads the document with an XML comment to an exact byte size: fill = size minus the bytes of
    // document+"<!--", minus 3 for "-->".
    const auto padded = [&document] (juce::int64 size) {
        auto text = document + "<!--";
        const auto fill = size - (juce::int64) text.getNumBytesAsUTF8() - 3;
        return text + juce::String::repeatedString ("x", (int) fill) + "-->";
    };

    const auto atLimit = writeText (base.getChildFile ("limit.vornapreset"), padded (maxPresetFileBytes));
    ASSERT_EQ (atLimit.getSize(), maxPresetFileBytes);
    EXPECT_TRUE (load (atLimit));
    EXPECT_FLOAT_EQ (plain ("depth"), 61.0f);

    processor.setCurrentProgram (0);
    const auto over = writeText (base.getChildFile ("over.vornapreset"), padded (maxPresetFileBytes + 1));
    ASSERT_EQ (over.getSize(), maxPresetFileBytes + 1);
    EXPECT_FALSE (load (over));
    // The limit is enforced in readPresetText itself, so a file over it yields an empty optional.
    EXPECT_FALSE (readPresetText (over).has_value());
}

// A DOCTYPE refuses the file whatever its case. This covers an external entity naming another file
// and an entity that expands into itself, and depth keeps its value.
TEST_F (PresetFiles, DocumentTypeDeclarationsAreRefused)
{
    const auto secret = writeText (base.getChildFile ("secret.txt"), "77");
    const auto external = writeText (base.getChildFile ("ext.vornapreset"),
                                     "<!DOCTYPE VORNA [<!ENTITY x SYSTEM \"" + secret.getFullPathName()
                                         + "\">]><VORNA><PARAM id=\"depth\" value=\"&x;\"/></VORNA>");
    const auto internal = writeText (base.getChildFile ("int.vornapreset"),
                                     "<!doctype VORNA [<!ENTITY a \"&a;&a;\">]><VORNA><PARAM id=\"depth\" value=\"&a;\"/></VORNA>");
    processor.setCurrentProgram (0);
    const auto before = plain ("depth");
    EXPECT_FALSE (load (external));
    EXPECT_FALSE (load (internal));
    EXPECT_FLOAT_EQ (plain ("depth"), before);
}

// Each kind of file that is not regular, placed in User, is refused by readPresetText,
// parsePresetXml and loadUserPreset without the unblocker firing.
TEST_F (PresetFiles, WhatIsNotARegularFileIsRefusedWithoutBlocking)
{
    for (const auto kind : test::allNotRegular)
    {
        SCOPED_TRACE (test::notRegularName (kind));
        const auto file = user().getChildFile (juce::String ("Odd ") + juce::String ((int) kind) + ".vornapreset");
        const auto fifos = test::makeNotRegular (file, kind);
        ASSERT_TRUE (file.exists());
        processor.setCurrentProgram (0);
        const auto before = plain ("depth");
        {
            test::FifoUnblocker unblocker (fifos);
            EXPECT_FALSE (readPresetText (file).has_value());
            EXPECT_EQ (parsePresetXml (file), nullptr);
            EXPECT_FALSE (loadUserPreset (processor, file));
            EXPECT_FALSE (unblocker.hasFired());
        }
        EXPECT_FLOAT_EQ (plain ("depth"), before);
    }

    // A link to a regular preset is read through.
    const auto real = writeText (user().getChildFile ("Real.vornapreset"), presetText ({ { "depth", "42" } }));
    const auto link = user().getChildFile ("Link.vornapreset");
    // A symbolic link to a regular preset is followed, unlike the file kinds refused above.
    ASSERT_EQ (::symlink (real.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);
    EXPECT_TRUE (load (link));
    EXPECT_FLOAT_EQ (plain ("depth"), 42.0f);
}

TEST_F (PresetFiles, TextThatIsNotWellFormedUtf8IsRefused)
{
    const auto good = presetText ({ { "depth", "40" } }).toStdString();
    // Inserts a presetName attribute just after app="VORNA", so each test byte sequence lands
    // inside an attribute value.
    const auto named = [&good] (const std::string& name) {
        auto text = good;
        const std::string app = "app=\"VORNA\"";
        text.insert (text.find (app) + app.size(), " presetName=\"" + name + "\"");
        return text;
    };
    // Builds the UTF-16 case from the FF FE mark, then each byte of the good text followed by a
    // zero byte.
    std::string utf16 = "\xFF\xFE";
    for (const char ch : good)
        utf16 += std::string ({ ch, '\0' });

    struct Case
    {
        const char* name;
        std::string bytes;
        bool accepted;
    };
    const Case cases[] = {
        { "plain", good, true },
        { "with a byte-order mark", "\xEF\xBB\xBF" + good, true },
        { "Japanese in a name", named ("\xE3\x82\xA6\xE3\x82\xA9"), true },
        { "a sequence cut off at the end", good + "\xE3\x81", false },
        { "a sequence cut off in a name", named ("\xE3\x81"), false },
        { "a lone continuation byte", named ("\x81"), false },
        { "an overlong form", named ("\xC0\xAF"), false },
        { "a surrogate", named ("\xED\xA0\x80"), false },
        { "Latin-1", named ("caf\xE9"), false },
        { "UTF-16", utf16, false },
    };
    for (const auto& c : cases)
    {
        processor.setCurrentProgram (0);
        const auto before = plain ("depth");
        const auto file = base.getChildFile ("utf8.vornapreset");
        ASSERT_TRUE (file.replaceWithData (c.bytes.data(), c.bytes.size())) << c.name;
        // readPresetText and the full load must agree on every case. A leading byte-order mark is
        // accepted, and each case marked false is refused.
        EXPECT_EQ (readPresetText (file).has_value(), c.accepted) << c.name;
        EXPECT_EQ (load (file), c.accepted) << c.name;
        EXPECT_FLOAT_EQ (plain ("depth"), c.accepted ? 40.0f : before) << c.name;
    }
}

TEST_F (PresetFiles, LoadedPresetIsNamedAfterItsFile)
{
    // The preset name is the file name with only its last extension removed, so
    // "My.Mix.vornapreset" gives "My.Mix". A file named only ".vornapreset" gives an empty name,
    // and a name with no dot is kept whole.
    const auto file = writeText (base.getChildFile ("My.Mix.vornapreset"), presetText ({ { "depth", "5" } }));
    processor.undoManager.clearUndoHistory();
    ASSERT_TRUE (load (file));
    EXPECT_EQ (processor.undoManager.getCurrentTransactionName(), "Preset: My.Mix");
    EXPECT_EQ (presetNameOf (file), "My.Mix");
    EXPECT_EQ (presetNameOf (juce::File ("/x/.vornapreset")), "");
    EXPECT_EQ (presetNameOf (juce::File ("/x/NoDot")), "NoDot");
}

// legalPresetName drops characters that are not allowed in a file name, trims spaces at the ends
// and caps the name at 128 characters, so 200 n's give 128. A name left empty is refused with the
// "enter a name" message, and presetFileForName then returns an empty File.
TEST_F (PresetFiles, NamesBecomeLegalFileNames)
{
    struct Case
    {
        juce::String typed;
        juce::String fileName; // empty: refused
    };
    const juce::String longName = juce::String::repeatedString ("n", 200);
    const Case cases[] = {
        { "a/b:c", "abc.vornapreset" },
        { "  Kick \"Room\" #2 ", "Kick Room 2.vornapreset" },
        { juce::String::fromUTF8 ("ドラム?*"), juce::String::fromUTF8 ("ドラム.vornapreset") },
        { longName, juce::String::repeatedString ("n", 128) + ".vornapreset" },
        { "     ", {} },
        { "", {} },
        { "\"#@,;:<>*^|?\\/", {} },
    };

    for (const auto& c : cases)
    {
        juce::String error;
        juce::File written;
        const bool ok = savePreset (processor.parameters, c.typed, error, &written);
        if (c.fileName.isEmpty())
        {
            EXPECT_FALSE (ok) << c.typed;
            EXPECT_EQ (error, juce::String::fromUTF8 ("名前を入力してください")) << c.typed;
            EXPECT_EQ (presetFileForName (c.typed), juce::File()) << c.typed;
        }
        else
        {
            ASSERT_TRUE (ok) << c.typed;
            EXPECT_EQ (written, user().getChildFile (c.fileName)) << c.typed;
            EXPECT_TRUE (written.existsAsFile()) << c.typed;
            EXPECT_EQ (presetFileForName (c.typed), written) << c.typed;
            EXPECT_EQ (legalPresetName (c.typed) + ".vornapreset", c.fileName) << c.typed;
        }
    }
}

TEST_F (PresetFiles, FailedWriteReportsAndLeavesTheOldFile)
{
    // Tests run as root, where a read-only folder does not stop a write; a file-size limit
    // does. The partial case is the one a full disk gives: some bytes written, then none.
    juce::String error;
    juce::File written;
    ASSERT_TRUE (savePreset (processor.parameters, "Keep", error, &written));
    const auto original = written.loadFileAsString();
    moveEveryParameter();

    // A limit of 0 allows no bytes to be written, and 100 lets a few bytes through before failing.
    // Either way the save reports the write error, keeps the old file's text, and leaves no extra
    // file in User.
    for (rlim_t limit : { (rlim_t) 0, (rlim_t) 100 })
    {
        bool ok = true;
        {
            // The guard's scope lifts the limit again before the checks read the file.
            FileSizeLimit guard (limit);
            ok = savePreset (processor.parameters, "Keep", error);
        }
        EXPECT_FALSE (ok) << limit;
        EXPECT_EQ (error, juce::String::fromUTF8 ("書き込みに失敗しました")) << limit;
        EXPECT_EQ (written.loadFileAsString(), original) << limit;
        EXPECT_EQ (user().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1) << "temporary file left behind";
    }
}

// A folder at the target name makes the replacement fail. The folder and its file survive, and
// User gains no stray entry.
TEST_F (PresetFiles, FolderInPlaceOfTheTargetFailsTheReplacement)
{
    const auto blocker = user().getChildFile ("Blocked.vornapreset");
    ASSERT_TRUE (blocker.getChildFile ("inside").create().wasOk());

    juce::String error;
    EXPECT_FALSE (savePreset (processor.parameters, "Blocked", error));
    EXPECT_EQ (error, juce::String::fromUTF8 ("書き込みに失敗しました"));
    EXPECT_TRUE (blocker.getChildFile ("inside").existsAsFile());
    EXPECT_EQ (user().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

TEST_F (PresetFiles, UnknownPresetRootWritesNothing)
{
    // With empty folder roots, the save fails with the write error, and nothing is created under
    // the filesystem root.
    platform::setFolderRoots (base.getChildFile ("appdata"), {}, {});
    juce::String error;
    EXPECT_FALSE (savePreset (processor.parameters, "Lost", error));
    EXPECT_EQ (error, juce::String::fromUTF8 ("書き込みに失敗しました"));
    EXPECT_FALSE (juce::File ("/QUIRSO").exists());
    EXPECT_FALSE (juce::File ("/User").exists());
}

//==============================================================================
namespace
{
// Fixture for the folder scan, writing one-parameter presets at paths relative to root().
struct PresetScan : test::PresetFixture
{
    juce::File preset (const juce::String& relative)
    {
        return writeText (root().getChildFile (relative), presetText ({ { "depth", "1" } }));
    }

    static juce::StringArray names (const juce::Array<PresetGroup>& groups)
    {
        juce::StringArray s;
        for (const auto& g : groups)
            s.add (g.name);
        return s;
    }

    static juce::StringArray fileNames (const PresetGroup& group)
    {
        juce::StringArray s;
        for (const auto& f : group.files)
            s.add (f.getFileName());
        return s;
    }
};
} // namespace

// Groups come depth first, with siblings sorted without regard to case (Alpha, beta, Gamma). A
// folder with no preset files of its own gets no group, but its descendants still appear under
// their full " / " path. The extension is matched in any case, and ".bak" and ".txt" files are
// skipped.
TEST_F (PresetScan, FoldersAndFilesSortIgnoringCaseDepthFirst)
{
    preset ("Bank/beta/b.vornapreset");
    preset ("Bank/Gamma/g.vornapreset");
    preset ("Bank/Alpha/a.vornapreset");
    preset ("Bank/Alpha/Deep/Soft/s.vornapreset");
    preset ("Bank/Only Folders/Inner/i.vornapreset");
    preset ("Bank/zeta.vornapreset");
    preset ("Bank/Mid.vornapreset");
    preset ("Bank/apple.VORNAPRESET");
    writeText (root().getChildFile ("Bank/x.vornapreset.bak"), "x");
    writeText (root().getChildFile ("Bank/notes.txt"), "x");

    juce::Array<PresetGroup> groups;
    scanPresetFolder (root().getChildFile ("Bank"), "Bank", groups);

    EXPECT_EQ (names (groups), juce::StringArray ({ "Bank", "Bank / Alpha", "Bank / Alpha / Deep / Soft", "Bank / beta",
                                                    "Bank / Gamma", "Bank / Only Folders / Inner" }));
    // Files within a group sort without regard to case too, so "apple" comes before "Mid" and
    // "zeta".
    EXPECT_EQ (fileNames (groups[0]), juce::StringArray ({ "apple.VORNAPRESET", "Mid.vornapreset", "zeta.vornapreset" }));
}

TEST_F (PresetScan, SymlinkLoopsEndAndNoFolderIsListedTwice)
{
    preset ("Drums/k.vornapreset");
    preset ("User/u.vornapreset");
    const auto drums = root().getChildFile ("Drums");
    // These links loop back to Drums itself, to the root above it, and to User. The scan must end,
    // list Drums only once as the first group, and never list a group named through "self".
    ASSERT_TRUE (drums.createSymbolicLink (drums.getChildFile ("self"), false));
    ASSERT_TRUE (root().createSymbolicLink (drums.getChildFile ("up"), false));
    ASSERT_TRUE (root().getChildFile ("User").createSymbolicLink (drums.getChildFile ("toUser"), false));

    juce::Array<PresetGroup> groups;
    scanPresetFolder (drums, "Drums", groups);
    // Through "up" the scan may reach the root's other folders once, but never Drums again.
    EXPECT_EQ (names (groups).indexOf ("Drums"), 0);
    EXPECT_EQ (names (groups).joinIntoString ("|").indexOf ("self"), -1);
    EXPECT_LT (groups.size(), 4);
}

// This writes a chain of d folders well past maxPresetScanDepth, each holding a preset. The scan
// keeps the top folder plus maxPresetScanDepth nested levels, so the last group has that many " /
// d" parts.
TEST_F (PresetScan, DeepTreesStopAtTheDepthCap)
{
    juce::String relative = "Deep";
    for (int level = 0; level <= maxPresetScanDepth + 20; ++level)
    {
        preset (relative + "/p.vornapreset");
        relative << "/d";
    }

    juce::Array<PresetGroup> groups;
    scanPresetFolder (root().getChildFile ("Deep"), "Deep", groups);
    EXPECT_EQ (groups.size(), maxPresetScanDepth + 1);
    EXPECT_EQ (groups.getLast().name, "Deep" + juce::String::repeatedString (" / d", maxPresetScanDepth));
}
