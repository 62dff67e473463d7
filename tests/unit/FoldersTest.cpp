/*
 * Checks where the settings and preset folders resolve, and how backupUserPresets copies user
 * presets into a dated backup folder. The fixture makes a temporary base folder. SetUp points the
 * app-data, documents and pictures roots inside it, and TearDown clears them, so each test works
 * only under that folder. The backup tests cover several cases: only top-level regular
 * .vornapreset files up to the size cap are copied, unchanged files are skipped, and deleted
 * sources keep their backups. Special files never block the backup, and a stop flag ends it. The
 * last test checks that only the first processor starts the preset backup.
 */
#include "editor/PresetFiles.h"
#include "platform/RegularFile.h"
#include "platform/SpecialFolders.h"
#include "plugin/Folders.h"
#include "plugin/VORNAProcessor.h"
#include "support/TestSupport.h"
#include "unit/FifoUnblocker.h"

#include <gtest/gtest.h>

using namespace vorna;

namespace
{
struct FolderFixture : ::testing::Test
{
    // These members are set up before SetUp runs, and each test gets a fresh temporary folder.
    juce::File base = test::makeTempFolder ("folders");
    juce::File appData = base.getChildFile ("appdata"), documents = base.getChildFile ("docs");

    void SetUp() override { platform::setFolderRoots (appData, documents, base.getChildFile ("pics")); }
    void TearDown() override { platform::clearFolderRoots(); }

    // The path is documents/QUIRSO/_backup/VORNA 1U/ followed by today's date as YYYY-MM-DD,
    // worked out at the moment of each call.
    juce::File backupDir() const
    {
        return documents.getChildFile ("QUIRSO/_backup/VORNA 1U")
            .getChildFile (juce::Time::getCurrentTime().formatted ("%Y-%m-%d"));
    }
};
} // namespace

// Looking up the settings folder or the preset root does not create it. Asking for the User folder
// creates it as a directory.
TEST_F (FolderFixture, NamesTheSettingsFolderAndPresetRoot)
{
    EXPECT_EQ (getSettingsFolder(), appData.getChildFile ("QUIRSO").getChildFile ("VORNA"));
    EXPECT_EQ (gameSettingsFolder(), getSettingsFolder());
    EXPECT_EQ (getPresetRootFolder(), documents.getChildFile ("QUIRSO").getChildFile ("VORNA 1U"));
    EXPECT_FALSE (getSettingsFolder().exists());
    EXPECT_FALSE (getPresetRootFolder().exists());

    const auto user = getUserPresetFolder();
    EXPECT_EQ (user, getPresetRootFolder().getChildFile ("User"));
    EXPECT_TRUE (user.isDirectory());
}

// Once the roots are cleared, both folders resolve under the home folder that test::testHome
// reports.
TEST_F (FolderFixture, DefaultRootsComeFromTheUsersHome)
{
    platform::clearFolderRoots();
    EXPECT_TRUE (getSettingsFolder().isAChildOf (test::testHome()));
    EXPECT_TRUE (getPresetRootFolder().isAChildOf (test::testHome()));
}

// With empty roots each lookup gives a default juce::File, and a backup must write nothing at the
// filesystem root.
TEST_F (FolderFixture, AFailedLookupNamesNoFolderAndWritesNothing)
{
    platform::setFolderRoots ({}, {}, {});
    EXPECT_EQ (getSettingsFolder(), juce::File());
    EXPECT_EQ (getPresetRootFolder(), juce::File());
    EXPECT_EQ (getUserPresetFolder(), juce::File());
    backupUserPresets(); // must neither crash nor create anything at "/"
    EXPECT_FALSE (juce::File ("/QUIRSO").exists());
    EXPECT_FALSE (juce::File ("/_backup").exists());
}

// The User folder is never made here, so there is nothing to copy and no _backup folder may
// appear.
TEST_F (FolderFixture, EmptyUserFolderCreatesNoBackup)
{
    backupUserPresets();
    EXPECT_FALSE (documents.getChildFile ("QUIRSO/_backup").exists());
}

TEST_F (FolderFixture, BackupCopiesNewAndChangedFilesOnly)
{
    const auto user = getUserPresetFolder();
    user.getChildFile ("a.vornapreset").replaceWithText ("A1");
    user.getChildFile ("b.vornapreset").replaceWithText ("B1");
    user.getChildFile ("notes.txt").replaceWithText ("not a preset");
    user.getChildFile ("e.vornapreset").replaceWithText ("E1");
    user.getChildFile ("sub").createDirectory();
    user.getChildFile ("sub/c.vornapreset").replaceWithText ("C1");

    backupUserPresets();
    const auto dir = backupDir();
    EXPECT_EQ (dir.getChildFile ("a.vornapreset").loadFileAsString(), "A1");
    EXPECT_EQ (dir.getChildFile ("b.vornapreset").loadFileAsString(), "B1");
    EXPECT_FALSE (dir.getChildFile ("notes.txt").exists());
    EXPECT_FALSE (dir.getChildFile ("c.vornapreset").exists());

    // An unchanged file is skipped (its backup keeps its own time), a changed one replaced,
    // a deleted one keeps its backup.
    const auto stamp = juce::Time (2001, 1, 1, 0, 0);
    dir.getChildFile ("b.vornapreset").setLastModificationTime (stamp);
    user.getChildFile ("a.vornapreset").replaceWithText ("A2");
    user.getChildFile ("b.vornapreset").replaceWithText ("B1");
    user.getChildFile ("d.vornapreset").replaceWithText ("D1");
    user.getChildFile ("e.vornapreset").deleteFile();

    backupUserPresets();
    EXPECT_EQ (dir.getChildFile ("a.vornapreset").loadFileAsString(), "A2");
    EXPECT_EQ (dir.getChildFile ("b.vornapreset").getLastModificationTime(), stamp);
    EXPECT_EQ (dir.getChildFile ("d.vornapreset").loadFileAsString(), "D1");
    EXPECT_EQ (dir.getChildFile ("e.vornapreset").loadFileAsString(), "E1");
}

TEST_F (FolderFixture, BackupCopiesOnlyRegularPresetFilesAndNeverBlocks)
{
    const auto user = getUserPresetFolder();
    user.getChildFile ("a.vornapreset").replaceWithText ("A1");
    user.getChildFile ("b.vornapreset").replaceWithText ("B1");
    // Every special file made here is collected so the unblocker can watch all of them.
    std::vector<juce::File> fifos;
    for (const auto kind : test::allNotRegular)
        for (const auto& f : test::makeNotRegular (user.getChildFile ("odd" + juce::String ((int) kind) + ".vornapreset"), kind))
            fifos.push_back (f);

    // One byte beyond what the loader reads: no preset, so no backup either. At the cap it is one.
    const auto sized = [&user] (const char* name, juce::int64 size) {
        const std::string bytes ((size_t) size, 'x');
        EXPECT_TRUE (user.getChildFile (name).replaceWithData (bytes.data(), bytes.size()));
    };
    sized ("atcap.vornapreset", maxPresetFileBytes);
    sized ("over.vornapreset", maxPresetFileBytes + 1);

    // A FIFO where a backup goes is replaced, never read.
    const auto dir = backupDir();
    // A FIFO is placed at the backup target of b.vornapreset. Afterwards it must be a regular file
    // that holds B1, so it was replaced and not opened for writing.
    ASSERT_TRUE (dir.createDirectory());
    for (const auto& f : test::makeNotRegular (dir.getChildFile ("b.vornapreset"), test::NotRegular::fifo))
        fifos.push_back (f);

    {
        // hasFired staying false is the test's check that the backup never waited on a special
        // file.
        test::FifoUnblocker unblocker (fifos);
        backupUserPresets();
        EXPECT_FALSE (unblocker.hasFired());
    }

    EXPECT_EQ (dir.getChildFile ("a.vornapreset").loadFileAsString(), "A1");
    EXPECT_TRUE (platform::isRegularFile (dir.getChildFile ("b.vornapreset")));
    EXPECT_EQ (dir.getChildFile ("b.vornapreset").loadFileAsString(), "B1");
    EXPECT_EQ (dir.getChildFile ("atcap.vornapreset").getSize(), maxPresetFileBytes);
    EXPECT_FALSE (dir.getChildFile ("over.vornapreset").exists());
    for (const auto kind : test::allNotRegular)
        EXPECT_FALSE (dir.getChildFile ("odd" + juce::String ((int) kind) + ".vornapreset").exists()) << test::notRegularName (kind);
}

// The flag is already set before the call, so the backup stops before the first file and copies
// nothing.
TEST_F (FolderFixture, BackupStopsBetweenFilesWhenAsked)
{
    const auto user = getUserPresetFolder();
    user.getChildFile ("a.vornapreset").replaceWithText ("A");
    std::atomic<bool> stop { true };
    backupUserPresets (&stop);
    EXPECT_FALSE (backupDir().getChildFile ("a.vornapreset").exists());
}

// Making the first processor starts the backup, so startOnce then returns false. A second
// processor does not start it again, and after stopAndWait startOnce still returns false.
TEST (PresetBackupOwner, OnlyTheFirstProcessorStartsIt)
{
    VORNAProcessor first;
    EXPECT_TRUE (PresetBackup::wasStarted());
    EXPECT_FALSE (PresetBackup::startOnce());
    VORNAProcessor second;
    PresetBackup::stopAndWait();
    EXPECT_FALSE (PresetBackup::startOnce());
}
