/*
 * Tests the eight-slot stereo memory bank. parseStereoMemoryText reads one line per slot as focus,
 * width, mode and name; formatStereoMemoryText writes them back with CRLF line ends and a dash for
 * each empty slot; and save and load go through s2_user.txt in the settings folder. The slot
 * helpers store, clear, name and light buttons, recallStereoMemory sets the three stereo
 * parameters inside gestures, and StereoMemoryRename opens a name field over a used slot's button
 * and commits or drops its text.
 */
#include "editor/StereoMemories.h"
#include "platform/SpecialFolders.h"
#include "plugin/Folders.h"
#include "plugin/VORNAProcessor.h"
#include "support/ParameterHelpers.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace vorna;
using vorna::test::GestureRecorder;
using vorna::test::real;
using vorna::test::setReal;

namespace
{
StereoMemory used (float focus, float width, int mode, const juce::String& name)
{
    return { true, focus, width, mode, name };
}

// A bank whose every slot is marked, to see which lines touched which slots.
StereoMemoryBank markedBank()
{
    // Slot i gets focus 1000 + i, so every slot is distinct, and comparing with a fresh markedBank
    // shows which slots a parse changed.
    StereoMemoryBank bank;
    for (int i = 0; i < numStereoMemories; ++i)
        bank[(size_t) i] = used (1000.0f + (float) i, 0.0f, 0, "mark");
    return bank;
}

class SettingsFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The folder roots are pointed into a temporary folder, so getSettingsFolder and the
        // memory file lie inside root.
        root = test::makeTempFolder ("stereo");
        platform::setFolderRoots (root.getChildFile ("appdata"), root.getChildFile ("docs"), root.getChildFile ("pics"));
        file = getSettingsFolder().getChildFile ("s2_user.txt");
    }
    void TearDown() override { platform::clearFolderRoots(); }

    void put (const juce::String& text)
    {
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        // Written without a Unicode header and with a null line-feed argument, so the text,
        // including its line ends, reaches the file unchanged.
        ASSERT_TRUE (file.replaceWithText (text, false, false, nullptr));
    }

    juce::File root, file;
};
} // namespace

TEST (StereoMemoryParse, LinesAndFields)
{
    struct Case { const char* line; StereoMemory expected; };
    // Each case is one line, so it reaches slot 0 alone. A line that cannot be read resets that
    // slot to an empty StereoMemory instead of keeping its mark. A missing name becomes "M" plus
    // the slot number, here M1.
    const Case cases[] = {
        { "12.5, -3 ,2, Lead", used (12.5f, -3.0f, 2, "Lead") },
        { "68.00,0.00,0,M1", used (68.0f, 0.0f, 0, "M1") },
        { "1,2", {} },                                  // fewer than three fields
        { "-", {} },
        { "5,6,7", used (5.0f, 6.0f, 7, "M1") },        // no name field: the default
        { "5,6,7,   ", used (5.0f, 6.0f, 7, "M1") },    // empty name: the default
        { "5,6,7,Name,extra", used (5.0f, 6.0f, 7, "Name") },
        { ",,", used (0.0f, 0.0f, 0, "M1") },           // empty numbers read as 0
        { "abc,1.5x,  3xyz,Q", used (0.0f, 1.5f, 3, "Q") },
        { "1,2,9,Wide", used (1.0f, 2.0f, 9, "Wide") },  // not limited when read
        { "-250.5,300,-4,Far", used (-250.5f, 300.0f, -4, "Far") },
        // Numbers that are not finite would reach the parameters as NaN or Inf.
        { "nan,0,1,X", {} },
        { "0,inf,1,X", {} },
        { "0,-Infinity,1,X", {} },
        { "1e39,0,0,X", {} },                           // beyond float
        { "1e400,0,0,X", {} },
        { "0,0,nan,X", {} },
        { "0,0,99999999999999999999,X", {} },
    };
    for (const auto& c : cases)
    {
        StereoMemoryBank bank = markedBank();
        parseStereoMemoryText (juce::String::fromUTF8 (c.line), bank);
        EXPECT_EQ (bank[0], c.expected) << c.line;
        // Slot 1 must keep its mark, because a one-line text names only the first slot.
        EXPECT_EQ (bank[1], markedBank()[1]) << c.line;
    }
}

TEST (StereoMemoryParse, LineEndsPartialAndLongFiles)
{
    StereoMemoryBank crlf = markedBank(), lf = markedBank();
    parseStereoMemoryText ("-\r\n1,2,3,A\r\n-\r\n-\r\n4,5,1,B\r\n", crlf);
    parseStereoMemoryText ("-\n1,2,3,A\n-\n-\n4,5,1,B\n", lf);
    // CRLF and LF give the same bank. A dash line empties its slot.
    EXPECT_EQ (crlf, lf);
    EXPECT_EQ (crlf[1], used (1.0f, 2.0f, 3, "A"));
    EXPECT_EQ (crlf[4], used (4.0f, 5.0f, 1, "B"));
    EXPECT_FALSE (crlf[0].used);
    // Five lines leave slots 6 to 8 as they were, even with a final line end.
    for (size_t i = 5; i < 8; ++i)
        EXPECT_EQ (crlf[i], markedBank()[i]) << i;

    StereoMemoryBank longFile;
    juce::String text;
    for (int i = 0; i < 10; ++i)
        text << i << ",0,0\r\n";
    parseStereoMemoryText (text, longFile);
    // Ten lines fill the eight slots and the extra ones are dropped; the eighth line, with no
    // name, gets M8.
    EXPECT_EQ (longFile[7], used (7.0f, 0.0f, 0, "M8"));

    // A blank first line empties slot 1 and does not shift the others.
    StereoMemoryBank blankFirst = markedBank();
    parseStereoMemoryText ("\r\n2,2,2,Two\r\n", blankFirst);
    EXPECT_FALSE (blankFirst[0].used);
    EXPECT_EQ (blankFirst[1].name, "Two");
}

TEST (StereoMemoryFormat, CrlfDashesAndCommasInNames)
{
    StereoMemoryBank bank;
    bank[0] = used (68.0f, 0.0f, 0, "M1");
    bank[2] = used (-70.0f, 80.5f, 1, "A,B");
    bank[7] = used (12.345f, -0.004f, 5, juce::String::fromUTF8 ("ボーカル"));
    // Numbers are written with two decimals, so 12.345 becomes 12.35 and -0.004 becomes -0.00. A
    // comma in a name becomes a space so the name stays one field, and every empty slot is a dash.
    EXPECT_EQ (formatStereoMemoryText (bank),
               juce::String::fromUTF8 ("68.00,0.00,0,M1\r\n-\r\n-70.00,80.50,1,A B\r\n-\r\n-\r\n-\r\n-\r\n12.35,-0.00,5,ボーカル\r\n"));

    StereoMemoryBank empty;
    EXPECT_EQ (formatStereoMemoryText (empty), "-\r\n-\r\n-\r\n-\r\n-\r\n-\r\n-\r\n-\r\n");

    StereoMemoryBank back;
    // A round trip keeps the values and names, except that the comma is now a space.
    parseStereoMemoryText (formatStereoMemoryText (bank), back);
    EXPECT_EQ (back[0], bank[0]);
    EXPECT_EQ (back[2], used (-70.0f, 80.5f, 1, "A B"));
    EXPECT_EQ (back[7].name, bank[7].name);
    EXPECT_FALSE (back[1].used);
}

TEST_F (SettingsFolder, SaveWritesCrlfAndLoadReadsItBack)
{
    StereoMemoryBank bank;
    bank[3] = used (0.0f, 46.0f, 2, "Lead");
    saveStereoMemory (bank);
    ASSERT_TRUE (file.existsAsFile());

    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    // The exact bytes on disk: the CRLF format with slot 3 filled.
    EXPECT_EQ (bytes.toString(), "-\r\n-\r\n-\r\n0.00,46.00,2,Lead\r\n-\r\n-\r\n-\r\n-\r\n");

    StereoMemoryBank loaded;
    loadStereoMemory (loaded);
    EXPECT_EQ (loaded, bank);
}

TEST_F (SettingsFolder, MissingOrFolderFileLeavesTheSlots)
{
    StereoMemoryBank bank = markedBank();
    // A missing file and a directory at the file's path both leave the bank as it was; saving over
    // the directory fails without an error and leaves it a directory.
    loadStereoMemory (bank);
    EXPECT_EQ (bank, markedBank());

    ASSERT_TRUE (file.createDirectory());
    loadStereoMemory (bank);
    EXPECT_EQ (bank, markedBank());
    saveStereoMemory (bank);   // silent failure
    EXPECT_TRUE (file.isDirectory());
}

TEST_F (SettingsFolder, PartialFileOnDisk)
{
    // The file has no final line end and its second line has too few fields; slot 1 is emptied,
    // and slot 0 is read.
    put ("10,20,3,Keep\r\n1,2");
    StereoMemoryBank bank;
    loadStereoMemory (bank);
    EXPECT_EQ (bank[0], used (10.0f, 20.0f, 3, "Keep"));
    EXPECT_FALSE (bank[1].used);
}

TEST (StereoMemorySlots, StoreClearAndRenameRules)
{
    StereoMemoryBank bank;
    // A mode of 2.6 is rounded to 3, and an empty slot gets the default name M3.
    storeStereoMemory (bank, 2, 12.5f, -3.0f, 2.6f);
    EXPECT_EQ (bank[2], used (12.5f, -3.0f, 3, "M3"));

    bank[2].name = "Mine";
    storeStereoMemory (bank, 2, 1.0f, 1.0f, 0.0f);
    EXPECT_EQ (bank[2].name, "Mine") << "storing keeps a given name";

    clearStereoMemory (bank, 2);
    EXPECT_EQ (bank[2], StereoMemory());
    // Slots 8 and -1 lie outside the bank and are ignored, so the bank equals an empty one.
    storeStereoMemory (bank, 8, 1.0f, 1.0f, 0.0f);
    storeStereoMemory (bank, -1, 1.0f, 1.0f, 0.0f);
    EXPECT_EQ (bank, StereoMemoryBank());

    struct Case { const char* typed; int slot; const char* name; };
    // Commas become spaces and the name is trimmed; if nothing is left, as with "," that becomes a
    // single space, the name is "M" plus slot + 1.
    const Case cases[] = {
        { "A,B", 0, "A B" }, { "", 4, "M5" }, { "    ", 7, "M8" }, { " x ", 1, "x" }, { ",", 2, "M3" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (cleanMemoryName (c.typed, c.slot), c.name) << c.typed;
}

TEST (StereoMemorySlots, ButtonCaptionAndLight)
{
    const auto m = used (68.0f, 0.0f, 0, "Vox");
    EXPECT_EQ (memoryButtonCaption (m), "Vox");
    EXPECT_EQ (memoryButtonCaption (StereoMemory()), "+");
    // Focus 68.04 with mode 0.4 still lights the button, while focus 68.05, or mode 0.5, does not.
    // An unused slot never lights.
    EXPECT_TRUE (memoryButtonLit (m, 68.04f, -0.04f, 0.4f));
    EXPECT_FALSE (memoryButtonLit (m, 68.05f, 0.0f, 0.0f));
    EXPECT_FALSE (memoryButtonLit (m, 68.0f, 0.0f, 0.5f));
    EXPECT_FALSE (memoryButtonLit (StereoMemory(), 0.0f, 0.0f, 0.0f));
}

TEST (StereoMemoryRecall, ClampsTheModeAndUsesThreeGestures)
{
    VORNAProcessor processor;
    // Mode goes through a polled attachment with a callback that does nothing; focus and width are
    // passed as the processor's parameters.
    PolledParameterAttachment mode (*processor.parameters.getParameter ("st_mode"), [] (float) {}, nullptr);
    StereoParameters parameters { mode, *processor.parameters.getParameter ("st_focus"), *processor.parameters.getParameter ("st_width") };

    struct Case { int stored; float expected; };
    // Stored modes 9 and -2 are clamped to 5 and 0, and 3 stays as it is.
    for (const auto c : { Case { 9, 5.0f }, Case { -2, 0.0f }, Case { 3, 3.0f } })
    {
        setReal (processor, "st_mode", 1.0f);
        GestureRecorder gestures (processor);
        EXPECT_TRUE (recallStereoMemory (used (150.0f, -46.0f, c.stored, "X"), parameters));
        EXPECT_EQ (real (processor, "st_mode"), c.expected) << c.stored;
        EXPECT_NEAR (real (processor, "st_focus"), 100.0f, 1e-3) << "the parameter limits focus";
        EXPECT_NEAR (real (processor, "st_width"), -46.0f, 1e-3);
        // Three begin gestures, one for each parameter set, with every begin matched by an end.
        EXPECT_EQ (gestures.count (GestureRecorder::Event::begin), 3);
        EXPECT_TRUE (gestures.balanced());
    }

    GestureRecorder gestures (processor);
    // An unused memory returns false and starts no gesture.
    EXPECT_FALSE (recallStereoMemory (StereoMemory(), parameters));
    EXPECT_TRUE (gestures.events().empty());
}

//==============================================================================
namespace
{
class RenameField : public SettingsFolder
{
protected:
    void SetUp() override
    {
        SettingsFolder::SetUp();
        editor.setSize (980, 400);
        bank[1] = used (1.0f, 2.0f, 3, "Old");
        // updates counts each call to onButtonsChanged.
        rename.onButtonsChanged = [this] { ++updates; };
    }

    juce::Component editor;
    StereoMemoryBank bank;
    // Declared after editor and bank, so both are built before the rename object that is given
    // them.
    StereoMemoryRename rename { editor, bank };
    int updates = 0;
    const juce::Rectangle<int> button { 100, 200, 60, 22 };
};
} // namespace

TEST_F (RenameField, OpensOnlyOverUsedSlots)
{
    // An out-of-range slot and the empty slot 0 open nothing and leave the slot at -1.
    for (int slot : { -1, 0, 8 })
    {
        rename.begin (slot, button);
        EXPECT_FALSE (rename.isOpen()) << slot;
        EXPECT_EQ (rename.memoryNameSlot, -1);
    }

    rename.begin (1, button);
    ASSERT_TRUE (rename.isOpen());
    auto& field = *rename.memoryNameEditor;
    EXPECT_EQ (rename.memoryNameSlot, 1);
    EXPECT_EQ (field.getText(), "Old");
    // The field opens with the caret after the last of the slot's three characters, sits exactly
    // over the button, and is the editor's topmost child.
    EXPECT_EQ (field.getCaretPosition(), 3);
    EXPECT_EQ (field.getBounds(), button);
    EXPECT_EQ (field.getParentComponent(), &editor);
    EXPECT_EQ (editor.getChildComponent (editor.getNumChildComponents() - 1), &field);

    field.setText ({});
    field.insertTextAtCaret ("ABCDEFGHIJK");
    EXPECT_EQ (field.getText(), "ABCDEFGH") << "at most eight characters";
}

TEST_F (RenameField, CommitStoresCleanedNameAndSaves)
{
    rename.begin (1, button);
    rename.memoryNameEditor->setText ("A,B");
    // Committing cleans the comma to a space, calls onButtonsChanged once and saves the bank to
    // the file.
    rename.end (true);
    EXPECT_FALSE (rename.isOpen());
    EXPECT_EQ (rename.memoryNameSlot, -1);
    EXPECT_EQ (bank[1].name, "A B");
    EXPECT_EQ (updates, 1);
    EXPECT_TRUE (file.loadFileAsString().contains ("1.00,2.00,3,A B\r\n"));

    rename.begin (1, button);
    rename.memoryNameEditor->setText ("   ");
    rename.end (true);
    EXPECT_EQ (bank[1].name, "M2");

    // Ending with no field open does nothing more; updates stays at 2.
    rename.end (true);   // nothing open
    EXPECT_EQ (updates, 2);
}

TEST_F (RenameField, ReturnCommitsEscapeDropsFromPostedCalls)
{
    rename.begin (1, button);
    rename.memoryNameEditor->setText ("New");
    rename.memoryNameEditor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    // The key handling is posted, so messages are pumped before the result is checked.
    test::pumpMessages (50);
    EXPECT_FALSE (rename.isOpen());
    EXPECT_EQ (bank[1].name, "New");

    // The file is removed first, so its absence afterwards shows that Escape saved nothing.
    file.deleteFile();
    rename.begin (1, button);
    rename.memoryNameEditor->setText ("Gone");
    rename.memoryNameEditor->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    test::pumpMessages (50);
    EXPECT_FALSE (rename.isOpen());
    EXPECT_EQ (bank[1].name, "New");
    EXPECT_FALSE (file.exists()) << "Escape writes nothing";
    EXPECT_EQ (updates, 2);
}

TEST_F (RenameField, AnotherRenameCommitsTheOpenOne)
{
    bank[4] = used (0.0f, 0.0f, 0, "Four");
    rename.begin (1, button);
    rename.memoryNameEditor->setText ("First");
    // Opening a second rename commits the first field's text, and the editor still has a single
    // child component.
    rename.begin (4, button.translated (70, 0));
    EXPECT_EQ (bank[1].name, "First");
    EXPECT_EQ (rename.memoryNameSlot, 4);
    EXPECT_EQ (rename.memoryNameEditor->getText(), "Four");
    EXPECT_EQ (editor.getNumChildComponents(), 1);
}
