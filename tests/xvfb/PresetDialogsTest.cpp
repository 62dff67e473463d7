// The preset save dialog and the drop notice as real windows: buttons, keys and the
// boxes that follow them.
#include "editor/PresetDrops.h"
#include "editor/PresetFiles.h"
#include "editor/PresetSaveDialog.h"
#include "unit/PresetTestSupport.h"

using namespace vorna;

namespace
{
// A plain component on the desktop is the parent of the dialogs; the hooks count restores and
// record typed names, and the importer records dropped files, so each test reads what a button or
// key caused.
struct PresetDialogs : test::PresetFixture
{
    // Held by pointer so that a test can destroy it while a dialog is still open.
    std::unique_ptr<juce::Component> editor = std::make_unique<juce::Component>();
    // Its calls list holds each command the notice launched, which the tests compare.
    test::LaunchRecorder launcher;

    int restores = 0;
    juce::StringArray saves;
    juce::Array<juce::File> imports;

    void SetUp() override
    {
        PresetFixture::SetUp();
        editor->setBounds (100, 100, 400, 300);
        editor->addToDesktop (0);
        editor->setVisible (true);
    }

    void TearDown() override
    {
        // Closes at most ten modal windows left open by a failed test, pumping between them so
        // each one is gone before the next count; the limit ends the loop if one never closes.
        for (int i = 0; i < 10 && juce::Component::getNumCurrentlyModalComponents() > 0; ++i)
        {
            juce::Component::getCurrentlyModalComponent()->exitModalState (0);
            test::pumpMessages (20);
        }
        editor.reset();
        PresetFixture::TearDown();
    }

    PresetSaveDialog::Hooks hooks()
    {
        // The first hook counts restores, which Escape, Cancel and a failed save each cause; the
        // second receives the name exactly as typed, spaces included.
        return { [this] { ++restores; }, [this] (const juce::String& typed) { saves.add (typed); } };
    }

    std::function<void (const juce::File&)> importer()
    {
        return [this] (const juce::File& f) { imports.add (f); };
    }

    static juce::AlertWindow* topAlert()
    {
        // Pumps first so that a dialog shown asynchronously is already modal; gives null when the
        // top modal component is not an alert window.
        test::pumpMessages (30);
        return dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
    }

    /** The window keeps its message only in its accessible description, after the title. */
    static juce::String messageOf (juce::AlertWindow* window)
    {
        // For a window named "A" whose description is "A. text", this gives "text"; the two false
        // arguments leave out the "A. " and compare case-sensitively.
        return window->getDescription().fromFirstOccurrenceOf (window->getName() + ". ", false, false);
    }

    static void click (juce::AlertWindow* window, const juce::String& text)
    {
        ASSERT_NE (window, nullptr);
        // Looks for a child button with this text and clicks it, then pumps so the dialog's
        // callback runs; with no such button the test fails.
        for (auto* child : window->getChildren())
        {
            if (auto* b = dynamic_cast<juce::Button*> (child); b != nullptr && b->getButtonText() == text)
            {
                b->triggerClick();
                test::pumpMessages (50);
                return;
            }
        }
        FAIL() << "no button " << text;
    }

    static void press (juce::AlertWindow* window, int keyCode)
    {
        ASSERT_NE (window, nullptr);
        // Calls the window's key handler directly, without the peer or the focus.
        static_cast<juce::Component*> (window)->keyPressed (juce::KeyPress (keyCode));
        test::pumpMessages (50);
    }

    juce::AlertWindow* openSaveDialog (const juce::String& typed)
    {
        // The name field is filled only if the window and its field exist; callers assert on the
        // window that is returned.
        PresetSaveDialog::show (*editor, processor.parameters, hooks());
        auto* window = topAlert();
        if (window != nullptr && window->getTextEditor ("name") != nullptr)
            window->getTextEditor ("name")->setText (typed);
        return window;
    }

    juce::File noticeFile (const juce::String& name = "Pro.vornapreset")
    {
        // A preset with trim_on, lim_on and depth set, written into a desktop folder under the
        // test's base folder; dropping it makes the tests expect the notice.
        return writeText (base.getChildFile ("desktop").getChildFile (name),
                          presetText ({ { "trim_on", "1" }, { "lim_on", "1" }, { "depth", "40" } }));
    }
};
} // namespace

TEST_F (PresetDialogs, SaveDialogAsksForANameAndSaves)
{
    // Typed with spaces around it: the file is saved under the trimmed name, while the save hook
    // gets the text as typed.
    auto* window = openSaveDialog ("  Warm Bus ");
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getName(), juce::String::fromUTF8 ("プリセットを保存"));
    EXPECT_EQ (messageOf (window), juce::String::fromUTF8 ("名前を付けて保存します (User バンクに入ります)"));

    click (window, juce::String::fromUTF8 ("保存"));
    EXPECT_TRUE (user().getChildFile ("Warm Bus.vornapreset").existsAsFile());
    EXPECT_EQ (saves, juce::StringArray ("  Warm Bus "));
    EXPECT_EQ (restores, 0);
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
}

TEST_F (PresetDialogs, EscapeAndCancelLeaveTheDialogWithoutSaving)
{
    // Escape and Cancel each call the restore hook once, so two in total, and no file is written.
    press (openSaveDialog ("Never"), juce::KeyPress::escapeKey);
    click (openSaveDialog ("Never"), juce::String::fromUTF8 ("キャンセル"));
    EXPECT_EQ (restores, 2);
    EXPECT_TRUE (saves.isEmpty());
    EXPECT_FALSE (user().getChildFile ("Never.vornapreset").exists());
}

TEST_F (PresetDialogs, ExistingNameAsksBeforeReplacing)
{
    juce::String error;
    juce::File existing;
    // Saves a first time and keeps its path, then moves every parameter so that a replacement
    // changes the file's content.
    ASSERT_TRUE (savePreset (processor.parameters, "Twice", error, &existing));
    const auto original = existing.loadFileAsString();
    moveEveryParameter();

    click (openSaveDialog (" Twice"), juce::String::fromUTF8 ("保存"));
    auto* question = topAlert();
    ASSERT_NE (question, nullptr);
    EXPECT_EQ (question->getName(), juce::String::fromUTF8 ("同じ名前のプリセットがあります"));
    EXPECT_EQ (messageOf (question), juce::String::fromUTF8 ("“Twice” は既にあります。置き換えますか?"));
    // Cancel on the question counts as a restore and leaves the file as it was.
    click (question, juce::String::fromUTF8 ("キャンセル"));
    EXPECT_EQ (restores, 1);
    EXPECT_EQ (existing.loadFileAsString(), original);

    // The second attempt replaces the file: the save hook records only this name, and restores
    // stays at the one from before.
    click (openSaveDialog ("Twice"), juce::String::fromUTF8 ("保存"));
    click (topAlert(), juce::String::fromUTF8 ("置き換える"));
    EXPECT_EQ (saves, juce::StringArray ("Twice"));
    EXPECT_EQ (restores, 1);
    EXPECT_NE (existing.loadFileAsString(), original);
}

TEST_F (PresetDialogs, EmptyNameShowsTheFailureBox)
{
    // A name of spaces only brings up the failure box, counts as a restore and saves nothing.
    click (openSaveDialog ("   "), juce::String::fromUTF8 ("保存"));
    auto* failure = topAlert();
    ASSERT_NE (failure, nullptr);
    EXPECT_EQ (failure->getName(), juce::String::fromUTF8 ("保存できませんでした"));
    EXPECT_EQ (messageOf (failure), juce::String::fromUTF8 ("名前を入力してください"));
    EXPECT_EQ (restores, 1);
    EXPECT_TRUE (saves.isEmpty());
}

TEST_F (PresetDialogs, DialogOutlivingTheEditorDoesNothing)
{
    auto* window = openSaveDialog ("Orphan");
    ASSERT_NE (window, nullptr);
    // With the parent gone, the save button writes no file and calls neither hook.
    editor.reset();
    click (window, juce::String::fromUTF8 ("保存"));
    EXPECT_FALSE (user().getChildFile ("Orphan.vornapreset").exists());
    EXPECT_TRUE (saves.isEmpty());
    EXPECT_EQ (restores, 0);
}

//==============================================================================
TEST_F (PresetDialogs, DropNoticeLoadsOnItsFirstButtonAndOnReturn)
{
    const auto file = noticeFile();
    // The notice comes up before anything is imported; only its first button or Return calls the
    // importer.
    handlePresetDrop (*editor, { file.getFullPathName() }, importer());
    auto* notice = topAlert();
    ASSERT_NE (notice, nullptr);
    EXPECT_EQ (notice->getName(), juce::String::fromUTF8 ("プリセットが届きました"));
    EXPECT_TRUE (messageOf (notice).startsWith (juce::String::fromUTF8 ("このプリセットには TRIM・KOL-L2 の設定も入っています。\n")));
    EXPECT_TRUE (imports.isEmpty());

    click (notice, juce::String::fromUTF8 ("このまま読み込む"));
    EXPECT_EQ (imports, juce::Array<juce::File> (file));

    handlePresetDrop (*editor, { file.getFullPathName() }, importer());
    // Return acts like the first button: a second import of the same file, and still nothing
    // launched.
    press (topAlert(), juce::KeyPress::returnKey);
    EXPECT_EQ (imports.size(), 2);
    EXPECT_TRUE (launcher.calls.empty());
}

TEST_F (PresetDialogs, DropNoticeSecondButtonOpensTheMakersPage)
{
    handlePresetDrop (*editor, { noticeFile().getFullPathName() }, importer());
    // The second button launches xdg-open with the page address and imports nothing.
    click (topAlert(), juce::String::fromUTF8 ("フル版を見てみる"));
    ASSERT_EQ (launcher.calls.size(), 1u);
    EXPECT_EQ (launcher.calls[0], juce::StringArray (juce::String ("xdg-open"), juce::String (fullEditionPageAddress)));
    EXPECT_TRUE (imports.isEmpty());
}

TEST_F (PresetDialogs, EscapeOrClosingTheDropNoticeDoesNothing)
{
    handlePresetDrop (*editor, { noticeFile().getFullPathName() }, importer());
    press (topAlert(), juce::KeyPress::escapeKey);
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);

    handlePresetDrop (*editor, { noticeFile().getFullPathName() }, importer());
    auto* notice = topAlert();
    ASSERT_NE (notice, nullptr);
    // Closing the window the way the title bar does, like Escape above, launches nothing and
    // imports nothing.
    static_cast<juce::Component*> (notice)->userTriedToCloseWindow();
    test::pumpMessages (50);

    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
    EXPECT_TRUE (launcher.calls.empty());
    EXPECT_TRUE (imports.isEmpty());
}

TEST_F (PresetDialogs, DropNoticeOutlivingTheEditorStillOffersThePage)
{
    handlePresetDrop (*editor, { noticeFile().getFullPathName() }, importer());
    auto* notice = topAlert();
    // With the parent gone the load button imports nothing, yet the page button of a later notice
    // still launches.
    editor.reset();
    click (notice, juce::String::fromUTF8 ("このまま読み込む"));
    EXPECT_TRUE (imports.isEmpty());

    editor = std::make_unique<juce::Component>();
    handlePresetDrop (*editor, { noticeFile().getFullPathName() }, importer());
    notice = topAlert();
    editor.reset();
    click (notice, juce::String::fromUTF8 ("フル版を見てみる"));
    EXPECT_EQ (launcher.calls.size(), 1u);
}
