// The records' lock and the merge of two instances over one game folder: a busy lock never
// holds the message thread, what it keeps back is written later, and every merged field follows
// its rule; two real processes saving side by side never take progress back.
#include "game/engine/PuLeNOverlay.h"
#include "game/records/DeferredRecords.h"
#include "game/records/GameFiles.h"
#include "game/records/RankFile.h"
#include "game/records/RecordFiles.h"
#include "game/story/StoryProgress.h"
#include "platform/FileLock.h"
#include "platform/FileReplace.h"
#include "support/ConsoleFixtures.h"
#include "support/HostRunner.h"
#include "support/RecordChild.h"
#include "support/RecordWriterChild.h"

#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace vorna;
using vorna::test::RecordChild;

namespace
{
constexpr int closeLockWaitMs = PuLeNOverlay::closeLockWaitMs;

/** Counts the opens of files in one folder, through inotify. */
class FileOpens
{
public:
    explicit FileOpens (const juce::File& folder) : fd (::inotify_init1 (IN_NONBLOCK | IN_CLOEXEC))
    {
        EXPECT_GE (fd, 0);
        EXPECT_GE (::inotify_add_watch (fd, folder.getFullPathName().toRawUTF8(), IN_OPEN), 0);
    }
    ~FileOpens()
    {
        if (fd >= 0)
            ::close (fd);
    }

    /** Whether the named file was opened since the last call (the events between are dropped). */
    bool opened (const char* name)
    {
        bool seen = false;
        alignas (inotify_event) char buffer[8192];
        for (ssize_t got; (got = ::read (fd, buffer, sizeof (buffer))) > 0;)
            for (const char* p = buffer; p < buffer + got;)
            {
                const auto* event = reinterpret_cast<const inotify_event*> (p);
                seen = seen || (event->len > 0 && std::strcmp (event->name, name) == 0);
                p += sizeof (inotify_event) + event->len;
            }
        return seen;
    }

private:
    int fd;
};

class RecordLock : public vorna::test::RecordFolderTest
{
protected:
    RecordLock() : RecordFolderTest ("recordlock") {}

    // Waits (at most limitMs) until the deferred writer has written every side file and ended.
    static bool deferredWritesLanded (int limitMs = 20000)
    {
        const auto end = juce::Time::getMillisecondCounterHiRes() + limitMs;
        while (DeferredRecords::isWriterRunning() || ! DeferredRecords::sideFiles().isEmpty())
        {
            if (juce::Time::getMillisecondCounterHiRes() > end)
                return false;
            std::this_thread::sleep_for (std::chrono::milliseconds (20));
        }
        return true;
    }
};
} // namespace

TEST_F (RecordLock, TheFolderLockExcludesASecondHolderWithoutWaiting)
{
    {
        auto first = holdLock();
        platform::ScopedFolderLock second (folder, 0);
        EXPECT_FALSE (second.isLocked());
        EXPECT_TRUE (second.isBusy());
    }
    platform::ScopedFolderLock again (folder, 0);
    EXPECT_TRUE (again.isLocked());

    // What cannot be locked at all is not "busy": a missing folder, a file.
    platform::ScopedFolderLock missing (folder.getChildFile ("none"), 0);
    EXPECT_FALSE (missing.isLocked());
    EXPECT_FALSE (missing.isBusy());
    put ("plain.txt", "x");
    platform::ScopedFolderLock notAFolder (file ("plain.txt"), 0);
    EXPECT_FALSE (notAFolder.isLocked());
    EXPECT_FALSE (notAFolder.isBusy());
}

TEST_F (RecordLock, EverySaveUnderABusyLockMergesIntoMemoryAndWritesOnceItIsFree)
{
    // Another instance's progress on disk; this copy's own progress in memory.
    put ("pulen_hiscore.txt", "8000");
    put ("pulen_stars.txt", "0300" + juce::String::repeatedString ("0", 252) + "M");
    put ("pulen_stars2.txt", "2" + juce::String::repeatedString ("0", 255) + "M");
    put ("pulen_rescue.txt", "tabizuki 4\r\n");
    put ("pulen_times.txt", "1 700\r\n");
    put ("pulen_hime.txt", "seen other\r\n");
    put ("pulen_rank.txt", "name ABC\r\nta 900\r\nopened 0\r\n");

    GameRecords mine;
    mine.hiScore = 100;
    mine.stageStars[0] = 2;
    mine.stageStars[257] = 3;
    mine.rescued[0] = 2;
    mine.rescueDirty = true;
    mine.bestTimes[0] = 500;
    mine.crownEarned = true;
    StoryProgress story;
    story.addSeen ("mine");
    WorldRankingState ranking;
    ranking.rankingOpened = true;
    ranking.bestTimeAttack = 800;

    struct Row
    {
        const char* file;
        std::function<bool()> save;
        std::function<bool()> pending;
        bool fileHoldsItAlready = false;   // nothing to keep back: the file holds the merged text
    };
    const Row rows[] = {
        { "pulen_hiscore.txt", [&] { return saveHiScoreFile (mine); }, [&] { return mine.pending.hiScore; }, true },
        { "pulen_stars.txt", [&] { return saveStars (mine); }, [&] { return mine.pending.stars; } },
        { "pulen_stars2.txt", [&] { return saveStars2 (mine); }, [&] { return mine.pending.stars2; } },
        { "pulen_crown.txt", [&] { return writeCrownFile (mine); }, [&] { return mine.pending.crown; } },
        { "pulen_rescue.txt", [&] { return saveRescueCounts (mine, false); }, [&] { return mine.pending.rescue; } },
        { "pulen_times.txt", [&] { return saveBestTimes (mine, false); }, [&] { return mine.pending.times; } },
        { "pulen_hime.txt", [&] { return saveStoryProgress (story); }, [&] { return story.writePending; } },
        { "pulen_rank.txt", [&] { return saveRankFile (ranking, false); }, [&] { return ranking.rankFilePending; } },
    };

    std::map<juce::String, juce::String> before;
    {
        auto other = holdLock();
        for (const auto& row : rows)
        {
            SCOPED_TRACE (row.file);
            before[row.file] = get (row.file);
            EXPECT_EQ (row.save(), row.fileHoldsItAlready);
            EXPECT_NE (row.pending(), row.fileHoldsItAlready);
            EXPECT_EQ (get (row.file), before[row.file]);   // nothing written under another's lock
        }
        // The file's progress is in memory all the same.
        EXPECT_EQ (mine.hiScore, 8000);
        EXPECT_EQ (mine.stageStars[1], 3);
        EXPECT_EQ (mine.stageStars[256], 2);
        EXPECT_EQ (mine.rescued[0], 6);
        EXPECT_EQ (mine.bestTimes[0], 500);
        EXPECT_TRUE (story.hasSeen ("other"));
        EXPECT_EQ (ranking.playerName, "ABC");
        EXPECT_TRUE (mine.rescueDirty);

        // Saving again while the lock is still held neither writes nor counts a rescue twice.
        EXPECT_FALSE (saveRescueCounts (mine, false));
        EXPECT_EQ (mine.rescued[0], 6);
    }

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.file);
        EXPECT_TRUE (row.save());
        EXPECT_FALSE (row.pending());
    }
    EXPECT_EQ (get ("pulen_hiscore.txt"), "8000");
    EXPECT_EQ (get ("pulen_stars.txt"), "2300" + juce::String::repeatedString ("0", 252) + "M");
    EXPECT_EQ (get ("pulen_stars2.txt"), "23" + juce::String::repeatedString ("0", 254) + "M");
    EXPECT_EQ (get ("pulen_crown.txt"), "1");
    EXPECT_TRUE (get ("pulen_rescue.txt").startsWith ("tabizuki 6\r\n"));
    EXPECT_EQ (get ("pulen_times.txt"), "1 500\r\n");
    EXPECT_EQ (get ("pulen_hime.txt"), "seen mine\r\nseen other\r\n");
    EXPECT_EQ (get ("pulen_rank.txt"), "name ABC\r\nta 800\r\nopened 1\r\n");
    EXPECT_FALSE (mine.rescueDirty);
}

TEST_F (RecordLock, AConsoleRetriesWhatTheBusyLockKeptBackAFewTimesASecond)
{
    put ("pulen_hiscore.txt", "10");
    auto c = makeConsole();
    double now = 1000.0;
    auto other = holdLock();
    c->records.hiScore = 5000;
    c->saveHiScore (false);
    c->story.addSeen ("kept_back");
    c->saveStoryProgressIfAllowed();
    ASSERT_TRUE (c->hasPendingRecordWrites());

    // A second of frames under the busy lock: each retry reads the pending files again, and
    // that happens a few times a second, not on every frame.
    FileOpens opens (folder);
    int framesReading = 0;
    for (int frame = 0; frame < 60; ++frame)
    {
        c->tick (now += 16.0);
        framesReading += opens.opened ("pulen_hiscore.txt") ? 1 : 0;
    }
    EXPECT_GE (framesReading, 2);
    EXPECT_LE (framesReading, 5);
    EXPECT_TRUE (c->hasPendingRecordWrites());
    EXPECT_EQ (get ("pulen_hiscore.txt"), "10");

    // Once the lock is free the writes land within a retry's quarter of a second.
    other.reset();
    int frames = 0;
    while (c->hasPendingRecordWrites() && frames < 100)
    {
        c->tick (now += 16.0);
        ++frames;
    }
    EXPECT_LE (frames, 16);
    EXPECT_EQ (get ("pulen_hiscore.txt"), "5000");
    EXPECT_EQ (get ("pulen_hime.txt"), "seen kept_back\r\n");
}

TEST_F (RecordLock, TheCloseWaitsBrieflyAndNeverWritesARecordWithoutTheLock)
{
    struct Row
    {
        const char* name;
        int holdMs;        // how long the other process keeps the lock once the close starts; -1: past the close
        int keptAside;     // side files the close leaves for the deferred writer
    };
    const Row rows[] = {
        // The close waited for the lock and wrote under it.
        { "freed within the bound", closeLockWaitMs / 2, 0 },
        // A stuck holder: the close gives up soon after its bound, keeps its writes aside and the
        // deferred writer writes them once the lock is free.
        { "held past the close", -1, 2 },
    };
    // Each write's sync looks at the lock: held (by anyone) at that moment or not.
    static std::vector<bool> lockHeldAtWrites;
    static juce::File lockedFolder;
    lockedFolder = folder;
    struct SyncProbe
    {
        SyncProbe()
        {
            lockHeldAtWrites.clear();
            platform::setFileSync ([] (int, bool isFolder)
            {
                if (! isFolder)
                {
                    const platform::ScopedFolderLock probe (lockedFolder, 0);
                    lockHeldAtWrites.push_back (! probe.isLocked() && probe.isBusy());
                }
                return 0;
            });
        }
        ~SyncProbe() { platform::setFileSync (nullptr); }
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        file ("pulen_hiscore.txt").deleteFile();
        file ("pulen_hime.txt").deleteFile();
        RecordChild other (folder, row.holdMs, { "pulen_hiscore.txt", "pulen_hime.txt" });
        ASSERT_TRUE (other.started());
        ASSERT_EQ (other.nextLine(), "held");

        auto c = makeConsole();
        c->records.hiScore = 700;
        c->saveHiScore (false);
        c->story.addSeen ("at_close");
        c->saveStoryProgressIfAllowed();
        ASSERT_TRUE (c->hasPendingRecordWrites());

        const SyncProbe probe;
        other.tell();
        c.reset();
        if (row.holdMs < 0)
        {
            // The other process keeps the lock until it is told to finish below: a close that
            // waited for the holder would never have come back, and it did not take the lock.
            const platform::ScopedFolderLock held (folder, 0);
            EXPECT_TRUE (held.isBusy()) << "the close came back only after the holder let go";
        }
        EXPECT_EQ (DeferredRecords::sideFiles().size(), row.keptAside);

        // Nothing of the close is in a record while the other process still holds the lock.
        const auto end = other.finish();
        EXPECT_EQ (other.nextLine(), "at-release 0");
        EXPECT_FALSE (end.timedOut);
        EXPECT_EQ (end.signal, 0);
        EXPECT_EQ (end.exitCode, 0);

        ASSERT_TRUE (deferredWritesLanded());
        EXPECT_GE (lockHeldAtWrites.size(), 2u);
        for (const bool held : lockHeldAtWrites)
            EXPECT_TRUE (held) << "a file written without the lock";
        EXPECT_EQ (get ("pulen_hiscore.txt"), "700");
        EXPECT_EQ (get ("pulen_hime.txt"), "seen at_close\r\n");
    }
}

TEST_F (RecordLock, ACloseBesideAWriterOnASlowDiskLosesNothing)
{
    namespace test = vorna::test;
    // The other writer reads, merges and writes the stars and the rescues under the lock while
    // this console closes, each of its syncs taking this long.
    for (const int syncMs : { 400, 2000 })
    {
        SCOPED_TRACE ("sync " + juce::String (syncMs) + " ms");
        folder.deleteRecursively();
        ASSERT_TRUE (folder.createDirectory());
        put ("pulen_rescue.txt", "tabizuki 10\r\noji 0\r\nneko 0\r\npano 0\r\nhonya 0\r\nsuccer 0\r\nmelody 0\r\nrufo 20\r\n");

        RecordChild other ({ test::slowSaverMode, folder.getFullPathName().toStdString(), std::to_string (syncMs) });
        ASSERT_TRUE (other.started());
        ASSERT_EQ (other.nextLine(), "held");

        // The star of stage 5 waits for the lock; the four rescues are written by the close.
        auto c = makeConsole();
        c->records.stageStars[4] = 3;
        EXPECT_FALSE (saveStars (c->records));
        c->records.rescued[0] += 4;
        c->records.rescueDirty = true;

        other.tell();
        const auto start = juce::Time::getMillisecondCounterHiRes();
        c.reset();
        EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, closeLockWaitMs + 2000.0) << "the close ends soon after its bound";

        EXPECT_EQ (other.nextLine(), "saved");
        const auto end = other.finish();
        EXPECT_EQ (end.exitCode, 0);
        ASSERT_TRUE (deferredWritesLanded());

        GameRecords onDisk;
        loadStars (onDisk, 0, true);
        loadRescueCounts (onDisk);
        EXPECT_EQ (onDisk.stageStars[4], 3) << "this console's star";
        EXPECT_EQ (onDisk.stageStars[(size_t) test::slowSaverStage - 1], 3) << "the other writer's star";
        EXPECT_EQ (onDisk.rescued[0], 14) << "this console's rescues";
        EXPECT_EQ (onDisk.rescued[(size_t) test::slowSaverCharacter], 21) << "the other writer's rescue";
    }
}

TEST_F (RecordLock, WhatACloseKeptAsideIsWrittenOnceByTheNextConsoleWhenTheWriterHadToStop)
{
    put ("pulen_rescue.txt", "tabizuki 10\r\noji 0\r\nneko 0\r\npano 0\r\nhonya 0\r\nsuccer 0\r\nmelody 0\r\nrufo 20\r\n");
    put ("pulen_hime.txt", "seen story10\r\nrun 5\r\n");
    put ("pulen_rank.txt", "name ABC\r\nta 900\r\nopened 0\r\n");
    auto c = makeConsole();
    std::map<juce::String, juce::String> before;
    {
        auto other = holdLock();
        vorna::test::writeEveryRecord (*c);   // every save finds the lock busy
        c->story.continueStage = 12;
        c->saveStoryProgressIfAllowed();
        for (const char* name : { "pulen_rescue.txt", "pulen_hime.txt", "pulen_rank.txt" })
            before[name] = get (name);
        c.reset();
        EXPECT_EQ (DeferredRecords::sideFiles().size(), 8);
        // The module unloads while the other writer still holds the lock.
        DeferredRecords::stopWriter (0);
        EXPECT_FALSE (DeferredRecords::isWriterRunning());
    }
    for (const auto& [name, text] : before)
        EXPECT_EQ (get (name.toRawUTF8()), text) << name;
    EXPECT_FALSE (file ("pulen_stars.txt").exists());

    // Another instance rescues one more meanwhile, then the next console is made.
    {
        GameRecords other;
        loadRescueCounts (other);
        ++other.rescued[7];
        other.rescueDirty = true;
        ASSERT_TRUE (saveRescueCounts (other, false));
    }
    for (int console = 0; console < 2; ++console)
    {
        SCOPED_TRACE (console == 0 ? "the next console" : "the one after");
        auto next = makeConsole();
        EXPECT_TRUE (DeferredRecords::sideFiles().isEmpty());
        EXPECT_EQ (next->records.hiScore, 7000);
        EXPECT_EQ (next->records.stageStars[0], 3);
        EXPECT_EQ (next->records.stageStars[256], 3);
        EXPECT_TRUE (next->records.crownEarned);
        EXPECT_EQ (next->records.bestTimes[0], 50);
        // Rescues are running totals: the close's (99 - 10 + 5 since read) count once, beside the other's.
        EXPECT_EQ (next->records.rescued[0], 99);
        EXPECT_EQ (next->records.rescued[1], 5);
        EXPECT_EQ (next->records.rescued[7], 21);
        EXPECT_TRUE (next->story.hasSeen ("tip_stack"));
        EXPECT_TRUE (next->story.hasSeen ("story10"));
        EXPECT_EQ (next->story.continueStage, 12);   // chosen by the closed console
        EXPECT_EQ (next->ranking.playerName, "XYZ");
        EXPECT_EQ (next->ranking.bestTimeAttack, 900);
        EXPECT_TRUE (next->ranking.rankingOpened);
    }
}

TEST_F (RecordLock, NothingInTheOldLockFilesPlaceIsFollowedOrNeeded)
{
    // The lock is the folder's own: a dangling link or a folder where older builds kept a lock
    // file is neither followed nor in the way, and the lock still excludes another holder.
    const auto outside = vorna::test::makeTempFolder ("recordlock-outside");
    const auto target = outside.getChildFile ("lock-target");
    const auto lockName = file ("pulen_records.lock");
    for (const bool link : { true, false })
    {
        SCOPED_TRACE (link ? "dangling link" : "folder");
        lockName.deleteRecursively();
        if (link)
            ASSERT_EQ (::symlink (target.getFullPathName().toRawUTF8(), lockName.getFullPathName().toRawUTF8()), 0);
        else
            ASSERT_TRUE (lockName.getChildFile ("inside").createDirectory());

        GameRecords mine;
        mine.hiScore = link ? 42 : 43;
        EXPECT_TRUE (saveHiScoreFile (mine));
        EXPECT_EQ (get ("pulen_hiscore.txt"), juce::String (mine.hiScore));
        {
            auto other = holdLock();
            mine.hiScore += 10;
            EXPECT_FALSE (saveHiScoreFile (mine));
            EXPECT_TRUE (mine.pending.hiScore);
        }
        EXPECT_FALSE (target.exists());
    }
    outside.deleteRecursively();
}

TEST_F (RecordLock, TwoConsolesMergeEveryFieldByItsRule)
{
    // Both consoles read these, then A saves its changes, then B saves its own.
    put ("pulen_hiscore.txt", "100");
    put ("pulen_stars.txt", "0001" + juce::String::repeatedString ("0", 252) + "M");
    put ("pulen_times.txt", "1 900\r\n");
    put ("pulen_rescue.txt", "tabizuki 10\r\noji 0\r\nneko 0\r\npano 0\r\nhonya 0\r\nsuccer 0\r\nmelody 0\r\nrufo 5\r\n");
    put ("pulen_hime.txt", "seen start\r\nunlock 3\r\nlast pool_a\r\nrun 7\r\n");
    put ("pulen_rank.txt", "name ABC\r\nta 5000\r\nopened 0\r\n");

    auto a = makeConsole();
    auto b = makeConsole();
    ASSERT_EQ (b->story.continueStage, 7);

    // Each field: its rule, what each console does, and what the files and B hold at the end.
    struct Row
    {
        const char* field;
        const char* rule;
        std::function<void (PuLeNOverlay&)> changeA, changeB;
        std::function<void()> check;
    };
    const std::vector<Row> rows = {
        { "hi-score", "best-of",
          [] (PuLeNOverlay& c) { c.records.hiScore = 300; c.saveHiScore (false); },
          [] (PuLeNOverlay& c) { c.records.hiScore = 200; c.saveHiScore (false); },
          [&] { EXPECT_EQ (get ("pulen_hiscore.txt"), "300"); EXPECT_EQ (b->records.hiScore, 300); } },
        { "stars", "best-of per stage",
          [] (PuLeNOverlay& c) { c.records.stageStars[3] = 3; c.records.stageStars[0] = 1; saveStars (c.records); },
          [] (PuLeNOverlay& c) { c.records.stageStars[3] = 2; c.records.stageStars[1] = 2; saveStars (c.records); },
          [&] { EXPECT_TRUE (get ("pulen_stars.txt").startsWith ("1203")); } },
        { "best times", "best-of (lower)",
          [] (PuLeNOverlay& c) { c.records.bestTimes[0] = 700; saveBestTimes (c.records, false); },
          [] (PuLeNOverlay& c) { c.records.bestTimes[0] = 800; c.records.bestTimes[4] = 1200; saveBestTimes (c.records, false); },
          [&] { EXPECT_EQ (get ("pulen_times.txt"), "1 700\r\n5 1200\r\n"); } },
        { "crown", "set",
          [] (PuLeNOverlay& c) { c.records.crownEarned = true; writeCrownFile (c.records); },
          [] (PuLeNOverlay&) {},
          [&] { EXPECT_TRUE (isCrownFilePresent()); } },
        { "rescues", "running total",
          [] (PuLeNOverlay& c) { c.records.rescued[0] += 3; c.records.rescueDirty = true; saveRescueCounts (c.records, false); },
          [] (PuLeNOverlay& c) { c.records.rescued[0] += 2; c.records.rescued[7] += 1; c.records.rescueDirty = true; saveRescueCounts (c.records, false); },
          [&] { EXPECT_TRUE (get ("pulen_rescue.txt").startsWith ("tabizuki 15\r\n"));
                EXPECT_TRUE (get ("pulen_rescue.txt").endsWith ("rufo 6\r\n"));
                EXPECT_EQ (b->records.rescued[0], 15); } },
        { "seen scenes and unlocked stages", "set",
          [] (PuLeNOverlay& c) { c.story.addSeen ("by_a"); c.story.addUnlocked (40); c.saveStoryProgressIfAllowed(); },
          [] (PuLeNOverlay& c) { c.story.addSeen ("by_b"); c.story.addUnlocked (41); c.saveStoryProgressIfAllowed(); },
          [&] { const auto s = loadStoryProgress();
                for (const char* e : { "start", "by_a", "by_b" })
                    EXPECT_TRUE (s.hasSeen (e)) << e;
                for (int stage : { 3, 40, 41 })
                    EXPECT_TRUE (s.isUnlocked (stage)) << stage; } },
        { "continue stage", "latest choice (cleared by A, untouched by B)",
          [] (PuLeNOverlay& c) { c.recordContinueStage (0); },
          [] (PuLeNOverlay&) {},
          [&] { EXPECT_EQ (loadStoryProgress().continueStage, 0); EXPECT_EQ (b->story.continueStage, 0); } },
        { "last pool scene", "latest choice (changed by A, untouched by B)",
          [] (PuLeNOverlay& c) { c.story.lastScene = "pool_b"; c.saveStoryProgressIfAllowed(); },
          [] (PuLeNOverlay&) {},
          [&] { EXPECT_EQ (loadStoryProgress().lastScene, "pool_b"); } },
        { "player name", "latest choice",
          [] (PuLeNOverlay& c) { c.ranking.playerName = "XYZ"; c.saveRankFile(); },
          [] (PuLeNOverlay& c) { c.saveRankFile(); },
          [&] { EXPECT_TRUE (get ("pulen_rank.txt").startsWith ("name XYZ\r\n")); EXPECT_EQ (b->ranking.playerName, "XYZ"); } },
        { "best time attack", "best-of (lower)",
          [] (PuLeNOverlay& c) { c.ranking.bestTimeAttack = 4000; c.saveRankFile(); },
          [] (PuLeNOverlay& c) { c.ranking.bestTimeAttack = 4500; c.saveRankFile(); },
          [&] { EXPECT_TRUE (get ("pulen_rank.txt").contains ("\r\nta 4000\r\n")); } },
        { "ranking opened", "set",
          [] (PuLeNOverlay& c) { c.ranking.rankingOpened = true; c.saveRankFile(); },
          [] (PuLeNOverlay& c) { c.saveRankFile(); },
          [&] { EXPECT_TRUE (get ("pulen_rank.txt").contains ("\r\nopened 1\r\n")); } },
        { "ranking board", "latest choice",
          [] (PuLeNOverlay& c) { auto& board = c.ranking.boards[0];
                                 board.boardFetched = true; board.boardTotal = 9; board.boardListed = 1;
                                 board.boardEntries = { { 1, 777, 0 } }; c.saveRankFile(); },
          [] (PuLeNOverlay& c) { c.saveRankFile(); },
          [&] { EXPECT_TRUE (get ("pulen_rank.txt").contains ("wrtotal 0 9 1 ")); EXPECT_TRUE (b->ranking.boards[0].boardFetched); } },
    };

    for (const auto& row : rows)
        row.changeA (*a);
    for (const auto& row : rows)
        row.changeB (*b);
    // B saves everything once more, as a console does over a session: nothing it did not change
    // may come back.
    b->saveHiScore (false);
    saveStars (b->records);
    saveBestTimes (b->records, false);
    b->saveStoryProgressIfAllowed();
    b->saveRankFile();
    EXPECT_FALSE (a->hasPendingRecordWrites());
    EXPECT_FALSE (b->hasPendingRecordWrites());
    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String (row.field) + " (" + row.rule + ")");
        row.check();
    }
}

TEST_F (RecordLock, TwoProcessesSavingToOneFolderNeverGoBackwards)
{
    namespace plan = vorna::test::recordWriterPlan;
    put ("pulen_rescue.txt", "tabizuki 10\r\nrufo 20\r\n");

    std::unique_ptr<RecordChild> writers[2];
    juce::File reports[2], logs[2];
    for (int id = 0; id < 2; ++id)
    {
        const auto stem = "recordlock-" + juce::String (id) + "-" + juce::String ((int) ::getpid());
        reports[id] = folder.getSiblingFile (stem + "-report.txt");
        logs[id] = folder.getSiblingFile (stem + "-output.txt");
        reports[id].deleteFile();
        const int output = ::open (logs[id].getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE (output, 0);
        writers[id] = std::make_unique<RecordChild> (std::vector<std::string> { std::to_string (id), folder.getFullPathName().toStdString(),
                                                                                reports[id].getFullPathName().toStdString() },
                                                     output);
        ::close (output);
        ASSERT_TRUE (writers[id]->started());
        // The second console is made after the first one's first rounds, as on a loaded machine:
        // its load sees their stars.
        EXPECT_GE (writers[id]->roundsDoneAtLeast (10), 10);
    }

    // This process is the third: twice it holds the lock as a stuck writer would, until each
    // writer has gone through whole rounds under it, every save and a frame finding the lock
    // busy (a save that waited for the lock would not come back while it is held).
    for (int hold = 0; hold < 2; ++hold)
    {
        {
            platform::ScopedFolderLock stuck (folder, 60000);
            ASSERT_TRUE (stuck.isLocked());
            for (auto& writer : writers)
            {
                const int before = writer->roundsDoneAtLeast (0);   // rounds after this one start under the lock
                EXPECT_GE (writer->roundsDoneAtLeast (before + 3), before + 3) << "hold " << hold;
            }
        }
        // Once it is free, what the hold kept back goes out on later rounds.
        for (auto& writer : writers)
            writer->roundsDoneAtLeast (writer->roundsDoneAtLeast (0) + 10);
    }
    for (auto& writer : writers)
        EXPECT_GE (writer->roundsDoneAtLeast (40), 40);

    vorna::test::ProgramEnd ends[2];
    for (int id = 0; id < 2; ++id)
        ends[id] = writers[id]->finish();
    std::map<juce::String, juce::String> report[2];
    int rounds[2] {};
    for (int id = 0; id < 2; ++id)
    {
        const auto output = logs[id].loadFileAsString();
        logs[id].deleteFile();
        EXPECT_FALSE (ends[id].timedOut) << "writer " << id << " did not end";
        EXPECT_EQ (ends[id].signal, 0) << "writer " << id << ": " << output;
        EXPECT_EQ (ends[id].exitCode, 0) << "writer " << id << ": " << output;
        juce::StringArray lines;
        lines.addLines (reports[id].loadFileAsString());
        for (const auto& line : lines)
            report[id][line.upToFirstOccurrenceOf (" ", false, false)] = line.fromFirstOccurrenceOf (" ", false, false);
        reports[id].deleteFile();
        rounds[id] = report[id]["rounds"].getIntValue();
        EXPECT_GT (rounds[id], 20) << "writer " << id;
        EXPECT_EQ (report[id]["regressions"], "0") << "writer " << id << ": " << report[id]["firstRegression"];
        // Nothing but the close may wait for the lock, not even briefly: no lock of the writer's
        // process paused for another holder before it.
        EXPECT_EQ (report[id]["lockWaits"], "0") << "writer " << id;
        std::cout << "[          ] writer " << id << ": " << rounds[id] << " rounds" << std::endl;
    }

    // The files hold what both did.
    GameRecords expected;
    expected.rescued[0] = 10;
    expected.rescued[7] = 20;
    StoryProgress seen;
    int64_t bestTimeAttack = 0;
    for (int id = 0; id < 2; ++id)
        for (int round = 0; round < rounds[id]; ++round)
        {
            expected.hiScore = juce::jmax (expected.hiScore, plan::hiScore (id, round));
            auto& stars = expected.stageStars[(size_t) plan::starIndex (id, round)];
            stars = (uint8_t) juce::jmax ((int) stars, plan::stars (round));
            auto& time = expected.bestTimes[(size_t) plan::timeIndex (id, round)];
            time = time == 0 ? plan::time (round) : juce::jmin (time, plan::time (round));
            ++expected.rescued[(size_t) plan::ownCharacter (id, round)];
            ++expected.rescued[7];
            bestTimeAttack = bestTimeAttack == 0 ? plan::timeAttack (id, round) : juce::jmin (bestTimeAttack, plan::timeAttack (id, round));
        }

    GameRecords onDisk;
    loadHiScore (onDisk);
    loadStars (onDisk, 0, true);
    loadBestTimes (onDisk);
    loadRescueCounts (onDisk);
    EXPECT_EQ (onDisk.hiScore, expected.hiScore);
    EXPECT_TRUE (onDisk.stageStars == expected.stageStars);
    EXPECT_TRUE (onDisk.bestTimes == expected.bestTimes);
    for (size_t c = 0; c < onDisk.rescued.size(); ++c)
        EXPECT_EQ (onDisk.rescued[c], expected.rescued[c]) << "character " << c;
    EXPECT_TRUE (isCrownFilePresent());

    const auto story = loadStoryProgress();
    int missing = 0;
    for (int id = 0; id < 2; ++id)
        for (int round = 0; round < rounds[id]; ++round)
        {
            missing += story.hasSeen (plan::seenEntry (id, round)) ? 0 : 1;
            missing += story.isUnlocked (plan::unlockedStage (id, round)) ? 0 : 1;
        }
    EXPECT_EQ (missing, 0);

    WorldRankingState ranking;
    loadRankFile (ranking);
    EXPECT_EQ (ranking.bestTimeAttack, bestTimeAttack);
    EXPECT_TRUE (ranking.rankingOpened);
}
