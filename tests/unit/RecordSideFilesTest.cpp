// Side files: what a close beside a busy records' lock keeps aside never outstays its record. It
// is written at the next save of any running process, its choices yield to a choice saved since,
// it is no more readable than its record, and a close with nothing to add keeps nothing.
#include "game/engine/PuLeNOverlay.h"
#include "game/records/DeferredRecords.h"
#include "game/records/GameFiles.h"
#include "game/records/RankFile.h"
#include "game/records/RecordFiles.h"
#include "game/story/StoryProgress.h"
#include "platform/FileLock.h"
#include "support/ConsoleFixtures.h"
#include "support/RecordChild.h"
#include "support/RecordWriterChild.h"

#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace vorna;

namespace
{
class SideFiles : public vorna::test::RecordFolderTest
{
protected:
    SideFiles() : RecordFolderTest ("sidefiles") {}

    void emptyFolder()
    {
        folder.deleteRecursively();
        ASSERT_TRUE (folder.createDirectory());
    }

    // Closes the console while another holder keeps the lock, then unloads this process's
    // deferred writer before the lock is free, as a host that ends does: what the close kept
    // aside stays on disk.
    void closeBesideAStuckWriter (std::unique_ptr<PuLeNOverlay>& c, const std::function<void (PuLeNOverlay&)>& beforeClose)
    {
        auto other = holdLock();
        beforeClose (*c);
        c.reset();
        DeferredRecords::stopWriter (0);
    }

    juce::Array<juce::File> sideFilesOf (const char* recordName) const
    {
        juce::Array<juce::File> found;
        for (const auto& side : DeferredRecords::sideFiles())
            if (DeferredRecords::isSideFileNameFor (side.getFileName(), file (recordName)))
                found.add (side);
        return found;
    }
};

mode_t modeBitsOf (const juce::File& f)
{
    struct stat st {};
    return ::stat (f.getFullPathName().toRawUTF8(), &st) == 0 ? (st.st_mode & 07777) : (mode_t) 0;
}

mode_t currentUmask()
{
    const auto mask = ::umask (022);
    ::umask (mask);
    return mask;
}
} // namespace

TEST_F (SideFiles, AChoiceKeptAsideYieldsToAChoiceSavedSince)
{
    struct Row
    {
        const char* name;
        bool chosenSince;   // another console chooses and saves before the side files are written
        const char* playerName;
        const char* lastScene;
        int continueStage;
    };
    const Row rows[] = {
        { "nothing chosen since: the kept choices are the latest", false, "AAA", "pool_b", 12 },
        { "another console chose and saved since: its choices stay", true, "BBB", "pool_c", 20 },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        emptyFolder();
        put ("pulen_rank.txt", "name ABC\r\nta 0\r\nopened 0\r\n");
        put ("pulen_hime.txt", "seen story10\r\nlast pool_a\r\nrun 5\r\n");

        // This console chooses against ABC, pool_a and 5, and closes beside a stuck writer.
        auto c = makeConsole();
        closeBesideAStuckWriter (c, [] (PuLeNOverlay& closing)
        {
            closing.ranking.playerName = "AAA";
            closing.saveRankFile();
            closing.story.lastScene = "pool_b";
            closing.story.continueStage = 12;
            closing.saveStoryProgressIfAllowed();
        });
        ASSERT_EQ (sideFilesOf ("pulen_rank.txt").size(), 1);
        ASSERT_EQ (sideFilesOf ("pulen_hime.txt").size(), 1);

        if (row.chosenSince)
        {
            // Another console, which read the same files, chooses later and saves.
            WorldRankingState ranking;
            loadRankFile (ranking);
            ranking.playerName = "BBB";
            EXPECT_TRUE (saveRankFile (ranking, false));
            auto story = loadStoryProgress();
            story.lastScene = "pool_c";
            story.continueStage = 20;
            EXPECT_TRUE (saveStoryProgress (story));
        }

        auto next = makeConsole();
        EXPECT_TRUE (DeferredRecords::sideFiles().isEmpty());
        EXPECT_EQ (next->ranking.playerName, row.playerName);
        EXPECT_EQ (next->story.lastScene, row.lastScene);
        EXPECT_EQ (next->story.continueStage, row.continueStage);
        // Counted and set progress of the side file is taken either way.
        EXPECT_TRUE (next->story.hasSeen ("story10"));
    }
}

TEST_F (SideFiles, ARunningConsoleWritesWhatAnotherProcessKeptAsideAtItsNextSave)
{
    // This console runs all along; it was made before anything was kept aside.
    auto running = makeConsole();
    {
        auto other = holdLock();
        vorna::test::RecordChild closing ({ vorna::test::keepAsideMode, folder.getFullPathName().toStdString() });
        ASSERT_TRUE (closing.started());
        EXPECT_EQ (closing.nextLine(), "kept 8");
        const auto end = closing.finish();
        EXPECT_EQ (end.exitCode, 0);
    }
    ASSERT_EQ (DeferredRecords::sideFiles().size(), 8);

    // Its next save takes the free lock, and writes the side files before it lets it go.
    running->records.hiScore = 10;
    running->saveHiScore (false);
    EXPECT_TRUE (DeferredRecords::sideFiles().isEmpty());

    GameRecords onDisk;
    loadHiScore (onDisk);
    loadStars (onDisk, 0, true);
    loadStars2 (onDisk);
    loadBestTimes (onDisk);
    loadRescueCounts (onDisk);
    EXPECT_EQ (onDisk.hiScore, 7000);
    EXPECT_EQ (onDisk.stageStars[0], 3);
    EXPECT_EQ (onDisk.stageStars[256], 3);
    EXPECT_TRUE (isCrownFilePresent());
    EXPECT_EQ (onDisk.bestTimes[0], 50);
    EXPECT_EQ (onDisk.rescued[0], 99);
    EXPECT_EQ (onDisk.rescued[1], 5);
    EXPECT_TRUE (loadStoryProgress().hasSeen ("tip_stack"));
    WorldRankingState ranking;
    loadRankFile (ranking);
    EXPECT_EQ (ranking.playerName, "XYZ");
    EXPECT_TRUE (ranking.rankingOpened);
}

TEST_F (SideFiles, ASideFileIsNoMoreReadableThanItsRecord)
{
    struct Row
    {
        const char* name;
        int recordMode;   // -1: no record yet
        mode_t sideMode;
    };
    const Row rows[] = {
        { "a record only its owner may read", 0600, 0600 },
        { "a record its group may read", 0640, 0640 },
        { "no record yet: as a new record would be", -1, (mode_t) (0644 & ~currentUmask()) },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        emptyFolder();
        if (row.recordMode >= 0)
        {
            put ("pulen_rank.txt", "name ABC\r\nta 0\r\nopened 0\r\n");
            put ("pulen_hime.txt", "seen story10\r\n");
            ASSERT_EQ (::chmod (file ("pulen_rank.txt").getFullPathName().toRawUTF8(), (mode_t) row.recordMode), 0);
            ASSERT_EQ (::chmod (file ("pulen_hime.txt").getFullPathName().toRawUTF8(), (mode_t) row.recordMode), 0);
        }
        auto c = makeConsole();
        closeBesideAStuckWriter (c, [] (PuLeNOverlay& closing)
        {
            closing.ranking.playerName = "XYZ";
            closing.saveRankFile();
            closing.story.addSeen ("tip_stack");
            closing.saveStoryProgressIfAllowed();
        });
        for (const char* record : { "pulen_rank.txt", "pulen_hime.txt" })
        {
            const auto sides = sideFilesOf (record);
            ASSERT_EQ (sides.size(), 1) << record;
            EXPECT_EQ (modeBitsOf (sides[0]), row.sideMode) << record;
        }
    }
}

TEST_F (SideFiles, TemporariesOfSideFileWritesAreSweptLikeTheRecordsOwn)
{
    // Writes of side files killed part-way left their temporaries.
    const char* stale[] = { "..pulen_rank_deferred0123456789abcdef_temp1a2b.txt", "..pulen_hime_deferredfedcba9876543210_temp99.txt",
                            "..pulen_hiscore_deferred00000000000000ff_temp0_2.txt" };
    for (const char* name : stale)
        put (name, "half");
    // One whose writer still runs holds its lock; names that are no side file's temporary.
    put ("..pulen_stars_deferred0000000000000a00_temp7.txt", "1M");
    const int writing = ::open (file ("..pulen_stars_deferred0000000000000a00_temp7.txt").getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE (writing, 0);
    ASSERT_EQ (::flock (writing, LOCK_EX | LOCK_NB), 0);
    const char* kept[] = { "..pulen_rank_deferredXYZ_temp1.txt", "..notes_deferred0123456789abcdef_temp1.txt",
                           ".pulen_rank_deferred0123456789abcdef.txt.bak" };
    for (const char* name : kept)
        put (name, "mine");

    auto c = makeConsole();
    for (const char* name : stale)
        EXPECT_FALSE (file (name).exists()) << name;
    EXPECT_TRUE (file ("..pulen_stars_deferred0000000000000a00_temp7.txt").exists());
    for (const char* name : kept)
        EXPECT_TRUE (file (name).exists()) << name;
    ::close (writing);
}

TEST_F (SideFiles, ACloseKeepsNothingAsideForARecordItHasNothingToAddTo)
{
    struct Row
    {
        const char* name;
        std::function<void()> files;
        std::function<void (PuLeNOverlay&)> play;
        const char* record;   // the one record kept aside, or nullptr for none
    };
    const juce::String oneStar = "3" + juce::String::repeatedString ("0", 255) + "M";
    const Row rows[] = {
        { "a hi-score of 0 and no hi-score file", [] {}, [] (PuLeNOverlay&) {}, nullptr },
        { "rescue counts worked out from the stars, nothing rescued since",
          [&] { put ("pulen_stars.txt", oneStar); }, [] (PuLeNOverlay&) {}, nullptr },
        { "a hi-score to add", [] {}, [] (PuLeNOverlay& c) { c.records.hiScore = 5; }, "pulen_hiscore.txt" },
        { "a rescue to add", [&] { put ("pulen_stars.txt", oneStar); },
          [] (PuLeNOverlay& c) { ++c.records.rescued[7]; c.records.rescueDirty = true; }, "pulen_rescue.txt" },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        emptyFolder();
        row.files();
        auto c = makeConsole();
        closeBesideAStuckWriter (c, row.play);
        const auto sides = DeferredRecords::sideFiles();
        if (row.record == nullptr)
        {
            EXPECT_TRUE (sides.isEmpty()) << sides[0].getFileName();
        }
        else
        {
            ASSERT_EQ (sides.size(), 1);
            EXPECT_TRUE (DeferredRecords::isSideFileNameFor (sides[0].getFileName(), file (row.record))) << sides[0].getFileName();
        }
    }
}

TEST_F (SideFiles, ARecordThatCannotBeReadKeepsOneWaitingSideFilePerProcess)
{
    // A close kept the name aside while the rank file could be read; since then a FIFO stands in
    // its place (unreadable, not damaged), so the side file cannot be written into it and waits.
    put ("pulen_rank.txt", "name ABC\r\nta 0\r\nopened 0\r\n");
    GameRecords records;
    StoryProgress story;
    WorldRankingState ranking;
    loadRankFile (ranking);
    {
        auto other = holdLock();
        ranking.playerName = "XYZ";
        EXPECT_FALSE (saveRankFile (ranking, false));
        ASSERT_TRUE (ranking.rankFilePending);
        EXPECT_EQ (DeferredRecords::keep (records, story, ranking), 1);
        DeferredRecords::stopWriter (0);
    }
    ASSERT_TRUE (file ("pulen_rank.txt").deleteFile());
    ASSERT_EQ (::mkfifo (file ("pulen_rank.txt").getFullPathName().toRawUTF8(), 0644), 0);
    EXPECT_EQ (DeferredRecords::settle (0), DeferredRecords::Settle::failed);
    ASSERT_EQ (sideFilesOf ("pulen_rank.txt").size(), 1);

    // More busy closes of this process with a name to keep while the file stays unreadable: the
    // one side file still waits, no other joins it.
    for (const char* name : { "AAA", "BBB", "CCC" })
    {
        SCOPED_TRACE (name);
        auto other = holdLock();
        ranking.playerName = name;
        ranking.rankFilePending = true;
        EXPECT_EQ (DeferredRecords::keep (records, story, ranking), 0);
        EXPECT_FALSE (ranking.rankFilePending);
        DeferredRecords::stopWriter (0);
        EXPECT_EQ (sideFilesOf ("pulen_rank.txt").size(), 1);
    }

    // Once the file can be read again, the waiting side file goes into it.
    ASSERT_TRUE (file ("pulen_rank.txt").deleteFile());
    put ("pulen_rank.txt", "name ABC\r\nta 0\r\nopened 0\r\n");
    EXPECT_EQ (DeferredRecords::settle (0), DeferredRecords::Settle::done);
    EXPECT_TRUE (get ("pulen_rank.txt").startsWith ("name XYZ\r\n"));
}

TEST_F (SideFiles, SideFilesAreWrittenInTheOrderTheyWereKept)
{
    // Modification times come in whole seconds: closes within one second share one, and a clock
    // set back makes a later close's look older. Side files named before their names carried the
    // time they were kept are older than any named since, and newest by modification time among
    // themselves; what they hold is taken all the same.
    struct Earlier
    {
        const char* choice;
        const char* hex;   // the random name part
        int secondsBeforeKeeps;
    };
    struct Row
    {
        const char* what;
        std::vector<Earlier> earlier;
        std::vector<const char*> kept;   // busy closes choosing these names against ABC, in this order
        int secondsBetweenKeeps;         // between the kept side files' modification times
        const char* name;                // the rank file's name once all are written
    };
    const Row rows[] = {
        { "four closes within one second", {}, { "XYZ", "AAA", "BBB", "CCC" }, 0, "CCC" },
        { "four closes, the clock set back between them", {}, { "XYZ", "AAA", "BBB", "CCC" }, -1, "CCC" },
        { "side files of an earlier version: newest modification time first",
          { { "NEW", "fedcba9876543210", 10 }, { "OLD", "0123456789abcdef", 20 } }, {}, 0, "NEW" },
        { "a side file of an earlier version, newer by its modification time than those kept since",
          { { "OLD", "0123456789abcdef", -60 } }, { "XYZ", "AAA" }, 0, "AAA" },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        emptyFolder();
        put ("pulen_rank.txt", "name ABC\r\nta 0\r\nopened 0\r\n");
        const juce::Time base ((juce::Time::getCurrentTime().toMilliseconds() / 1000) * 1000);

        for (const auto& e : row.earlier)
        {
            const auto name = juce::String (".pulen_rank_deferred") + e.hex + ".txt";
            put (name.toRawUTF8(), juce::String ("name ") + e.choice + "\r\nta 0\r\nopened 1\r\nbasename ABC\r\n");
            ASSERT_TRUE (file (name.toRawUTF8()).setLastModificationTime (base - juce::RelativeTime::seconds (e.secondsBeforeKeeps)));
        }

        GameRecords records;
        StoryProgress story;
        WorldRankingState ranking;
        loadRankFile (ranking);
        for (size_t i = 0; i < row.kept.size(); ++i)
        {
            SCOPED_TRACE (row.kept[i]);
            const auto before = sideFilesOf ("pulen_rank.txt");
            {
                auto other = holdLock();
                ranking.playerName = row.kept[i];
                ranking.rankFilePending = true;
                EXPECT_EQ (DeferredRecords::keep (records, story, ranking), 1);
                DeferredRecords::stopWriter (0);
            }
            for (const auto& side : sideFilesOf ("pulen_rank.txt"))
            {
                if (! before.contains (side))
                {
                    ASSERT_TRUE (side.setLastModificationTime (base + juce::RelativeTime::seconds ((double) i * row.secondsBetweenKeeps)));
                }
            }
        }
        ASSERT_EQ (sideFilesOf ("pulen_rank.txt").size(), (int) (row.earlier.size() + row.kept.size()));

        EXPECT_EQ (DeferredRecords::settle (0), DeferredRecords::Settle::done);
        EXPECT_TRUE (sideFilesOf ("pulen_rank.txt").isEmpty());
        const auto onDisk = get ("pulen_rank.txt");
        EXPECT_TRUE (onDisk.startsWith (juce::String ("name ") + row.name + "\r\n")) << onDisk;
        EXPECT_EQ (onDisk.contains ("opened 1\r\n"), ! row.earlier.empty()) << onDisk;
    }
}
