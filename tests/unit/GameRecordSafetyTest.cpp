// Record files that must never lose a player's progress: hostile files in a record's place
// (unreadable, NUL, huge, FIFO, device, folder, link loop) and writers that merge with what
// another instance saved meanwhile.
#include "coffee/web/CoffeeDiagnostics.h"
#include "game/engine/PuLeNOverlay.h"
#include "game/records/GameFiles.h"
#include "game/records/RankFile.h"
#include "game/records/RecordFiles.h"
#include "game/story/StoryProgress.h"
#include "plugin/Folders.h"
#include "support/ConsoleFixtures.h"
#include "support/TestSupport.h"
#include "unit/FifoUnblocker.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <mutex>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace vorna;

namespace
{
enum class Hostile
{
    noAccess,   // mode 000: unreadable for an ordinary user (root still reads it)
    nulLed,     // a NUL byte before the progress
    sparseHuge, // 3 GiB, sparse
    fifo,
    deviceLink, // a link to /dev/zero
    folder,     // a folder with a file in it
    linkLoop    // a link to itself: even root cannot open it
};

const char* hostileName (Hostile h)
{
    switch (h)
    {
        case Hostile::noAccess:   return "mode 000";
        case Hostile::nulLed:     return "NUL byte";
        case Hostile::sparseHuge: return "3 GiB sparse";
        case Hostile::fifo:       return "FIFO";
        case Hostile::deviceLink: return "link to /dev/zero";
        case Hostile::folder:     return "folder";
        case Hostile::linkLoop:   return "link loop";
    }
    return "?";
}

constexpr Hostile allHostile[] = { Hostile::noAccess, Hostile::nulLed, Hostile::sparseHuge, Hostile::fifo,
                                   Hostile::deviceLink, Hostile::folder, Hostile::linkLoop };

// Puts the hostile thing at the path; `progress` is what a regular file of it holds.
void makeHostile (const juce::File& file, Hostile kind, const std::string& progress)
{
    const auto path = file.getFullPathName().toStdString();
    auto writeBytes = [&path] (const std::string& bytes)
    {
        const int fd = ::open (path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE (fd, 0);
        ASSERT_EQ (::write (fd, bytes.data(), bytes.size()), (ssize_t) bytes.size());
        ::close (fd);
    };
    switch (kind)
    {
        case Hostile::noAccess:
            writeBytes (progress);
            ASSERT_EQ (::chmod (path.c_str(), 0), 0);
            break;
        case Hostile::nulLed:
            writeBytes (std::string (1, '\0') + progress);
            break;
        case Hostile::sparseHuge:
        {
            writeBytes (progress);
            ASSERT_EQ (::truncate (path.c_str(), (off_t) 3 << 30), 0);
            break;
        }
        case Hostile::fifo:
            ASSERT_EQ (::mkfifo (path.c_str(), 0644), 0);
            break;
        case Hostile::deviceLink:
            ASSERT_EQ (::symlink ("/dev/zero", path.c_str()), 0);
            break;
        case Hostile::folder:
            ASSERT_TRUE (file.createDirectory());
            ASSERT_TRUE (file.getChildFile ("inside.txt").replaceWithText ("x"));
            break;
        case Hostile::linkLoop:
            ASSERT_EQ (::symlink (path.c_str(), path.c_str()), 0);
            break;
    }
}

// Everything about the thing at a path that a replacement or a write would change.
struct Snapshot
{
    bool exists = false;
    ino_t inode = 0;
    mode_t mode = 0;
    off_t size = 0;
    struct timespec modified {};
    std::string content;   // small regular files, a link's target, a folder's entries

    bool operator== (const Snapshot& o) const
    {
        return exists == o.exists && inode == o.inode && mode == o.mode && size == o.size
               && modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec && content == o.content;
    }
};

Snapshot snapshotOf (const juce::File& file)
{
    Snapshot s;
    const auto path = file.getFullPathName().toStdString();
    struct stat st {};
    if (::lstat (path.c_str(), &st) != 0)
        return s;
    s.exists = true;
    s.inode = st.st_ino;
    s.mode = st.st_mode;
    s.size = st.st_size;
    s.modified = st.st_mtim;
    if (S_ISLNK (st.st_mode))
    {
        char target[4096];
        const auto n = ::readlink (path.c_str(), target, sizeof (target));
        s.content.assign (target, n > 0 ? (size_t) n : 0);
    }
    else if (S_ISDIR (st.st_mode))
    {
        for (const auto& child : file.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
            s.content += child.getFileName().toStdString() + "/";
    }
    else if (S_ISREG (st.st_mode) && st.st_size < 4096)
    {
        // Read as root or after the mode is restored for a moment: the bytes must be the same.
        const auto oldMode = st.st_mode & 07777;
        ::chmod (path.c_str(), 0600);
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        ::chmod (path.c_str(), oldMode);
        s.content.assign (static_cast<const char*> (bytes.getData()), bytes.getSize());
    }
    return s;
}

/** A FifoUnblocker for every FIFO in the folder now: a blocking reader fails the test instead
    of hanging it. */
test::FifoUnblocker fifoWatchdog (const juce::File& folder)
{
    std::vector<juce::File> fifos;
    for (const auto& f : folder.findChildFiles (juce::File::findFiles, false, "*"))
    {
        struct stat st {};
        if (::lstat (f.getFullPathName().toRawUTF8(), &st) == 0 && S_ISFIFO (st.st_mode))
            fifos.push_back (f);
    }
    return test::FifoUnblocker (std::move (fifos), std::chrono::seconds (10));
}

/** One record file: its name, what a real file of it holds, and whether a console that could
    not read it shows the defaults. */
struct RecordFileRow
{
    const char* name;
    std::string progress;
    bool (*showsDefaults) (const PuLeNOverlay&);
};

const RecordFileRow recordFileRows[] = {
    { "pulen_hiscore.txt", "5000", [] (const PuLeNOverlay& c) { return c.records.hiScore == 0; } },
    { "pulen_stars.txt", std::string (256, '3') + "M",
      [] (const PuLeNOverlay& c) { return c.records.stageStars[0] == 0 && c.records.stageStars[255] == 0; } },
    { "pulen_stars2.txt", std::string (256, '3') + "M",
      [] (const PuLeNOverlay& c) { return c.records.stageStars[256] == 0 && c.records.stageStars[511] == 0; } },
    { "pulen_crown.txt", "1", [] (const PuLeNOverlay& c) { return ! c.records.crownEarned; } },
    { "pulen_rescue.txt", "tabizuki 12\r\nrufo 3\r\n", [] (const PuLeNOverlay& c) { return c.records.rescued[0] == 0 && c.records.rescued[7] == 0; } },
    { "pulen_times.txt", "1 100\r\n", [] (const PuLeNOverlay& c) { return c.records.bestTimes[0] == 0; } },
    { "pulen_rank.txt", "name ABC\r\nta 500\r\nopened 1\r\n",
      [] (const PuLeNOverlay& c) { return c.ranking.playerName.isEmpty() && c.ranking.bestTimeAttack == 0; } },
    { "pulen_hime.txt", "seen story10\r\nrun 5\r\n", [] (const PuLeNOverlay& c) { return c.story.seenScenes.isEmpty(); } },
};


// What a regular file holds that is not a record: set aside at the first save of new progress.
// Everything else hostile is left as it is.
bool isDamage (Hostile kind)
{
    return kind == Hostile::nulLed || kind == Hostile::sparseHuge;
}

// The files a damaged record was kept in: "<name>.damaged-<date>-<time>" beside it.
juce::Array<juce::File> keptAsideFiles (const juce::File& record)
{
    return record.getParentDirectory().findChildFiles (juce::File::findFiles, false, record.getFileName() + ".damaged-*");
}

class GameRecordSafety : public vorna::test::GameFolderTest
{
protected:
    GameRecordSafety() : GameFolderTest ("recordsafety") {}
};
} // namespace

TEST_F (GameRecordSafety, TheReaderRefusesWhatIsNotARegularFileOfTextWithoutBlocking)
{
    for (const auto kind : allHostile)
    {
        SCOPED_TRACE (hostileName (kind));
        const auto target = file ("pulen_hiscore.txt");
        makeHostile (target, kind, "5000");
        {
            auto watchdog = fifoWatchdog (folder);
            const auto read = readGameFileText (target);
            EXPECT_FALSE (watchdog.hasFired());
            const bool rootReadsIt = kind == Hostile::noAccess && ::access (target.getFullPathName().toRawUTF8(), R_OK) == 0;
            if (rootReadsIt)
            {
                EXPECT_TRUE (read.isOk());
                EXPECT_EQ (read.text, "5000");
            }
            else
            {
                EXPECT_TRUE (read.isUnreadable());
                EXPECT_TRUE (read.reason.isNotEmpty());
                EXPECT_TRUE (read.text.isEmpty());
                EXPECT_EQ (readGameFile (target), juce::String());
            }
        }
        ::chmod (target.getFullPathName().toRawUTF8(), 0644);
        target.deleteRecursively();
    }

    EXPECT_EQ (readGameFileText (file ("pulen_hiscore.txt")).status, GameFileText::Status::missing);
    // A dangling link is unreadable, not missing: the file it named may come back.
    ASSERT_EQ (::symlink ("/nonexistent/vorna", file ("pulen_hiscore.txt").getFullPathName().toRawUTF8()), 0);
    EXPECT_EQ (readGameFileText (file ("pulen_hiscore.txt")).status, GameFileText::Status::unreadable);
}

TEST_F (GameRecordSafety, TheSizeCapLiesFarAboveARealRecordAndAtItsEdge)
{
    const std::string atCap (maxGameFileBytes, 'a');
    {
        juce::FileOutputStream out (file ("pulen_hime.txt"));
        out.write (atCap.data(), atCap.size());
    }
    EXPECT_TRUE (readGameFileText (file ("pulen_hime.txt")).isOk());
    {
        juce::FileOutputStream out (file ("pulen_hime.txt"));
        out.write ("b", 1);
    }
    EXPECT_TRUE (readGameFileText (file ("pulen_hime.txt")).isUnreadable());
}

TEST_F (GameRecordSafety, AHostileRecordFileNeitherBlocksNorCrashesNorIsReplaced)
{
    for (const auto& row : recordFileRows)
    {
        for (const auto kind : allHostile)
        {
            SCOPED_TRACE (juce::String (row.name) + ", " + hostileName (kind));
            folder.deleteRecursively();
            ASSERT_TRUE (folder.createDirectory());
            const auto target = file (row.name);
            makeHostile (target, kind, row.progress);
            const auto before = snapshotOf (target);
            const bool readable = ::access (target.getFullPathName().toRawUTF8(), R_OK) == 0 && kind == Hostile::noAccess;

            auto watchdog = fifoWatchdog (folder);
            std::unique_ptr<PuLeNOverlay> c;
            ASSERT_NO_THROW (c = std::make_unique<PuLeNOverlay> (false));
            c->stopTimer();
            // Root reads a mode-000 file like any other: then it loads and merges as usual.
            EXPECT_NE (row.showsDefaults (*c), readable);
            vorna::test::writeEveryRecord (*c);
            c->enterPhase (1);
            ASSERT_NO_THROW (c.reset());
            EXPECT_FALSE (watchdog.hasFired());

            if (isDamage (kind))
            {
                // The new progress took the name; the damaged file is kept beside it as it was.
                const auto kept = keptAsideFiles (target);
                ASSERT_EQ (kept.size(), 1);
                EXPECT_TRUE (snapshotOf (kept[0]) == before);
                EXPECT_TRUE (readGameFileText (target).isOk());
            }
            else if (! readable)
            {
                EXPECT_TRUE (snapshotOf (target) == before);
                EXPECT_TRUE (keptAsideFiles (target).isEmpty());
            }
            // The console played on: the other files took its progress.
            const char* other = juce::String (row.name) == "pulen_stars.txt" ? "pulen_times.txt" : "pulen_stars.txt";
            EXPECT_TRUE (file (other).existsAsFile()) << other;
            ::chmod (target.getFullPathName().toRawUTF8(), 0644);
        }
    }
}

TEST_F (GameRecordSafety, AFileFoundUnreadableIsMergedWithOnceItCanBeRead)
{
    // NUL bytes in the rank file used to cut it short: a name read as "AB" and a row lost.
    {
        juce::FileOutputStream out (file ("pulen_rank.txt"));
        const char bytes[] = "name AB\0C\r\nta 500\r\n";
        out.write (bytes, sizeof (bytes) - 1);
    }
    auto c = std::make_unique<PuLeNOverlay> (false);
    c->stopTimer();
    EXPECT_TRUE (c->ranking.playerName.isEmpty());
    EXPECT_EQ (c->ranking.bestTimeAttack, 0);

    // Mended behind the console's back: a save reads it again and keeps what it holds.
    put ("pulen_rank.txt", "name ABC\r\nta 500\r\n");
    c->ranking.playerName = "XYZ";
    c->saveRankFile();
    c.reset();
    EXPECT_EQ (get ("pulen_rank.txt"), "name XYZ\r\nta 500\r\nopened 0\r\n");
    EXPECT_TRUE (keptAsideFiles (file ("pulen_rank.txt")).isEmpty());
}

TEST_F (GameRecordSafety, ADamagedRecordIsSetAsideAtTheFirstSaveOfNewProgressAndNotBefore)
{
    struct Damage
    {
        const char* name;
        std::function<void (const juce::File&)> make;
    };
    const auto writeBytes = [] (const juce::File& f, const std::string& bytes)
    {
        ASSERT_TRUE (f.replaceWithData (bytes.data(), bytes.size()));
    };
    const Damage damages[] = {
        { "NUL byte", [&] (const juce::File& f) { writeBytes (f, std::string ("5\0" "00\r\n", 6)); } },
        { "odd-length UTF-16", [&] (const juce::File& f) { writeBytes (f, std::string ("\xff\xfe" "5\0" "0", 5)); } },
        { "too large", [&] (const juce::File& f)
          {
              writeBytes (f, "1 100\r\n");
              ASSERT_EQ (::truncate (f.getFullPathName().toRawUTF8(), (off_t) maxGameFileBytes + 1), 0);
          } },
    };
    struct Record
    {
        const char* name;
        std::function<void (PuLeNOverlay&)> progress;
        std::function<bool (const PuLeNOverlay&)> loaded;
    };
    const Record records[] = {
        { "pulen_hiscore.txt", [] (PuLeNOverlay& c) { c.records.hiScore = 5000; c.saveHiScore (true); },
          [] (const PuLeNOverlay& c) { return c.records.hiScore == 5000; } },
        { "pulen_stars.txt", [] (PuLeNOverlay& c) { c.records.stageStars[4] = 3; saveStars (c.records); },
          [] (const PuLeNOverlay& c) { return c.records.stageStars[4] == 3; } },
        { "pulen_stars2.txt", [] (PuLeNOverlay& c) { c.records.stageStars[300] = 2; saveStars2 (c.records); },
          [] (const PuLeNOverlay& c) { return c.records.stageStars[300] == 2; } },
        { "pulen_crown.txt", [] (PuLeNOverlay& c) { c.records.crownEarned = true; writeCrownFile (c.records); },
          [] (const PuLeNOverlay& c) { return c.records.crownEarned; } },
        { "pulen_rescue.txt", [] (PuLeNOverlay& c) { c.records.rescued[2] += 4; c.records.rescueDirty = true; c.enterPhase (1); },
          [] (const PuLeNOverlay& c) { return c.records.rescued[2] == 4; } },
        { "pulen_times.txt", [] (PuLeNOverlay& c) { c.records.bestTimes[6] = 4321; saveBestTimes (c.records, false); },
          [] (const PuLeNOverlay& c) { return c.records.bestTimes[6] == 4321; } },
        { "pulen_hime.txt", [] (PuLeNOverlay& c) { c.story.addSeen ("story10"); c.recordContinueStage (12); },
          [] (const PuLeNOverlay& c) { return c.story.isStory10Seen() && c.story.continueStage == 12; } },
        { "pulen_rank.txt", [] (PuLeNOverlay& c) { c.ranking.playerName = "XYZ"; c.saveRankFile(); },
          [] (const PuLeNOverlay& c) { return c.ranking.playerName == "XYZ"; } },
    };

    for (const auto& damage : damages)
    {
        for (const auto& record : records)
        {
            SCOPED_TRACE (juce::String (record.name) + ", " + damage.name);
            folder.deleteRecursively();
            ASSERT_TRUE (folder.createDirectory());
            const auto target = file (record.name);
            damage.make (target);
            const auto before = snapshotOf (target);
            // A star of stage 1, so that rescue counts are derived in place of a damaged rescue file.
            if (juce::String (record.name) != "pulen_stars.txt")
                put ("pulen_stars.txt", "2" + juce::String::repeatedString ("0", 255) + "M");

            // Opening and closing the game changes nothing: there is nothing new to save.
            {
                auto c = std::make_unique<PuLeNOverlay> (false);
                c->stopTimer();
                EXPECT_FALSE (record.loaded (*c));
                c->enterPhase (1);
                c->enterPhase (0);
            }
            EXPECT_TRUE (snapshotOf (target) == before);
            EXPECT_TRUE (keptAsideFiles (target).isEmpty());

            // The first save of new progress keeps the damaged bytes aside and writes the progress.
            {
                auto c = std::make_unique<PuLeNOverlay> (false);
                c->stopTimer();
                record.progress (*c);
            }
            const auto kept = keptAsideFiles (target);
            ASSERT_EQ (kept.size(), 1);
            EXPECT_TRUE (snapshotOf (kept[0]) == before);

            auto next = std::make_unique<PuLeNOverlay> (false);
            next->stopTimer();
            EXPECT_TRUE (record.loaded (*next));
        }
    }
}

TEST_F (GameRecordSafety, ADamagedLinkedRecordIsSetAsideBesideTheFileItLeadsToAndTheLinkStays)
{
    const auto synced = vorna::test::makeTempFolder ("recordsafety-synced");
    const auto real = synced.getChildFile ("stars.txt");
    const std::string damaged ("3\0" "3", 3);
    ASSERT_TRUE (real.replaceWithData (damaged.data(), damaged.size()));
    ASSERT_EQ (::symlink (real.getFullPathName().toRawUTF8(), file ("pulen_stars.txt").getFullPathName().toRawUTF8()), 0);
    const auto before = snapshotOf (real);

    GameRecords mine;
    mine.stageStars[2] = 3;
    EXPECT_TRUE (saveStars (mine));

    EXPECT_TRUE (file ("pulen_stars.txt").isSymbolicLink());
    EXPECT_EQ (real.loadFileAsString(), "003" + juce::String::repeatedString ("0", 253) + "M");
    const auto kept = keptAsideFiles (real);
    ASSERT_EQ (kept.size(), 1);
    EXPECT_TRUE (snapshotOf (kept[0]) == before);
    EXPECT_TRUE (keptAsideFiles (file ("pulen_stars.txt")).isEmpty());
    synced.deleteRecursively();
}

TEST_F (GameRecordSafety, TwoDamagedFilesSetAsideInOneSecondBothStay)
{
    std::vector<std::string> damaged { std::string ("1\0", 2), std::string ("2\0", 2) };
    for (const auto& bytes : damaged)
    {
        ASSERT_TRUE (file ("pulen_hiscore.txt").replaceWithData (bytes.data(), bytes.size()));
        GameRecords mine;
        mine.hiScore = 10;
        EXPECT_TRUE (saveHiScoreFile (mine));
    }
    std::set<std::string> keptBytes;
    for (const auto& f : keptAsideFiles (file ("pulen_hiscore.txt")))
    {
        juce::MemoryBlock block;
        ASSERT_TRUE (f.loadFileAsData (block));
        keptBytes.insert (std::string (static_cast<const char*> (block.getData()), block.getSize()));
    }
    EXPECT_TRUE (keptBytes == std::set<std::string> (damaged.begin(), damaged.end()));
    EXPECT_EQ (get ("pulen_hiscore.txt"), "10");
}

TEST_F (GameRecordSafety, TheDiagnosticsLogNamesAnUnreadableRecordAndWhy)
{
    const auto logFolder = vorna::test::makeTempFolder ("log");
    ASSERT_TRUE (getSettingsFolder().createDirectory());
    ASSERT_TRUE (getSettingsFolder().getChildFile ("shogi_debug.txt").replaceWithText (logFolder.getFullPathName()));
    ASSERT_TRUE (isWebLogOn());

    ASSERT_EQ (::mkfifo (file ("pulen_stars.txt").getFullPathName().toRawUTF8(), 0644), 0);
    ASSERT_TRUE (file ("pulen_times.txt").createDirectory());
    auto c = std::make_unique<PuLeNOverlay> (false);
    c->stopTimer();
    c.reset();

    const auto log = logFolder.getChildFile ("shogi_web_log.txt").loadFileAsString();
    EXPECT_TRUE (log.contains (file ("pulen_stars.txt").getFullPathName() + "\t")) << log;
    EXPECT_TRUE (log.contains ("a FIFO")) << log;
    EXPECT_TRUE (log.contains (file ("pulen_times.txt").getFullPathName() + "\t")) << log;
    EXPECT_TRUE (log.contains ("a folder")) << log;
    EXPECT_FALSE (log.contains ("pulen_hiscore.txt")) << log;   // a missing file is no fault

    // A file left as it is is named once, however often a save meets it; a damaged one that is
    // set aside is named with the file that keeps it.
    {
        const std::string nul ("5\0", 2);
        ASSERT_TRUE (file ("pulen_hiscore.txt").replaceWithData (nul.data(), nul.size()));
        c = std::make_unique<PuLeNOverlay> (false);
        c->stopTimer();
        for (int save = 0; save < 3; ++save)
        {
            c->records.stageStars[(size_t) save] = 3;
            EXPECT_FALSE (saveStars (c->records));
        }
        c->records.hiScore = 20;
        c->saveHiScore (false);
        c.reset();
    }
    const auto after = logFolder.getChildFile ("shogi_web_log.txt").loadFileAsString();
    juce::StringArray lines;
    lines.addLines (after);
    int fifoLines = 0;
    for (const auto& line : lines)
        fifoLines += line.contains (file ("pulen_stars.txt").getFullPathName() + "\t") ? 1 : 0;
    EXPECT_EQ (fifoLines, 1) << after;
    const auto kept = keptAsideFiles (file ("pulen_hiscore.txt"));
    ASSERT_EQ (kept.size(), 1);
    EXPECT_TRUE (after.contains ("set aside as " + kept[0].getFullPathName())) << after;
}

// ----------------------------------------------------------------------------------------------
// Merging with what another instance saved meanwhile.

TEST_F (GameRecordSafety, EveryWriterMergesWithTheFileAndTakesItsProgress)
{
    GameRecords mine;
    mine.hiScore = 3000;
    mine.stageStars[4] = 3;
    mine.stageStars[5] = 1;
    mine.stageStars[300] = 2;
    mine.rescued[0] = 10;
    mine.rescued[1] = 2;
    mine.bestTimes[0] = 900;
    mine.bestTimes[1] = 500;

    put ("pulen_hiscore.txt", "8000");
    put ("pulen_stars.txt", "0000002" + juce::String::repeatedString ("0", 249) + "M");
    put ("pulen_stars2.txt", juce::String::repeatedString ("0", 44) + "13" + juce::String::repeatedString ("0", 210) + "M");
    put ("pulen_rescue.txt", "tabizuki 4\r\noji 7\r\nrufo 1\r\n");
    put ("pulen_times.txt", "1 700\r\n2 600\r\n3 300\r\n");

    EXPECT_TRUE (saveHiScoreFile (mine));
    EXPECT_TRUE (saveStars (mine));
    EXPECT_TRUE (saveStars2 (mine));
    mine.rescueDirty = true;
    saveRescueCounts (mine, false);
    EXPECT_FALSE (mine.rescueDirty);
    saveBestTimes (mine, false);

    EXPECT_EQ (get ("pulen_hiscore.txt"), "8000");
    EXPECT_EQ (mine.hiScore, 8000);
    EXPECT_EQ (get ("pulen_stars.txt"), "0000312" + juce::String::repeatedString ("0", 249) + "M");
    EXPECT_EQ (get ("pulen_stars2.txt"), juce::String::repeatedString ("0", 44) + "23" + juce::String::repeatedString ("0", 210) + "M");
    EXPECT_EQ (mine.stageStars[6], 2);
    // Rescues are running totals: this copy's (read from no file) are added onto the file's.
    EXPECT_EQ (get ("pulen_rescue.txt"), "tabizuki 14\r\noji 9\r\nneko 0\r\npano 0\r\nhonya 0\r\nsuccer 0\r\nmelody 0\r\nrufo 1\r\n");
    EXPECT_EQ (get ("pulen_times.txt"), "1 700\r\n2 500\r\n3 300\r\n");
    EXPECT_EQ (mine.bestTimes[2], 300);

    // A lower hi-score never replaces a higher one on disk, the destructor's write included.
    GameRecords stale;
    stale.hiScore = 1000;
    EXPECT_TRUE (saveHiScoreFile (stale));
    EXPECT_EQ (get ("pulen_hiscore.txt"), "8000");
}

TEST_F (GameRecordSafety, AnOlderStarsFileOnDiskMergesAsItLoads)
{
    // The older format counted one star more: "3" there is two stars now.
    put ("pulen_stars.txt", "333");
    GameRecords mine;
    mine.stageStars[1] = 3;
    ASSERT_TRUE (saveStars (mine));
    EXPECT_EQ (get ("pulen_stars.txt"), "232" + juce::String::repeatedString ("0", 253) + "M");
}

TEST_F (GameRecordSafety, AFileAlreadyHoldingTheMergedTextIsNotWrittenAgain)
{
    put ("pulen_times.txt", "1 700\r\n");
    const auto before = snapshotOf (file ("pulen_times.txt"));
    GameRecords mine;
    mine.bestTimes[0] = 900;
    saveBestTimes (mine, false);
    EXPECT_TRUE (snapshotOf (file ("pulen_times.txt")) == before);

    put ("pulen_crown.txt", "anything");
    const auto crown = snapshotOf (file ("pulen_crown.txt"));
    EXPECT_TRUE (writeCrownFile (mine));
    EXPECT_TRUE (snapshotOf (file ("pulen_crown.txt")) == crown);
}

TEST_F (GameRecordSafety, RankFileMergeKeepsNameBestTimeOpenedAndBoards)
{
    put ("pulen_rank.txt", "name ABC\r\nta 900\r\nopened 1\r\nwrtotal 1 10 1 0 0 0\r\nwr 1 1 800 5\r\n");
    struct Row
    {
        const char* name;
        int64_t bestTime;
        int64_t expectedBest;
        const char* expectedName;
    };
    const Row rows[] = { { "", 0, 900, "ABC" }, { "XYZ", 1000, 900, "XYZ" }, { "", 700, 700, "ABC" } };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        WorldRankingState mine;
        mine.playerName = row.name;
        mine.bestTimeAttack = row.bestTime;
        mergeRankFileText (get ("pulen_rank.txt"), mine);
        EXPECT_EQ (mine.playerName, row.expectedName);
        EXPECT_EQ (mine.bestTimeAttack, row.expectedBest);
        EXPECT_TRUE (mine.rankingOpened);
        EXPECT_FALSE (mine.boards[0].boardFetched);
        ASSERT_TRUE (mine.boards[1].boardFetched);
        EXPECT_EQ (mine.boards[1].boardEntries.size(), 1u);
    }
}

TEST_F (GameRecordSafety, StoryMergeKeepsEverySeenEntryAndAnotherInstancesScalarsUnlessChangedHere)
{
    // This instance read run 5 and no last scene; the other one then saved run 9 and a pool scene.
    put ("pulen_hime.txt", "seen story10\r\nrun 5\r\n");
    auto mine = loadStoryProgress();
    put ("pulen_hime.txt", "seen story10\r\nseen map_page2\r\nunlock 241\r\nlast pool_cat\r\nrun 9\r\n");

    mine.addSeen ("tip_stack");
    mine.addUnlocked (17);
    ASSERT_TRUE (saveStoryProgress (mine));
    EXPECT_EQ (get ("pulen_hime.txt"), "seen story10\r\nseen tip_stack\r\nseen map_page2\r\nunlock 17\r\nunlock 241\r\n"
                                       "last pool_cat\r\nrun 9\r\n");
    EXPECT_EQ (mine.continueStage, 9);

    // A continue stage changed here wins over the file's; the last scene, not changed here,
    // follows the file even where the file has none.
    mine.continueStage = 12;
    put ("pulen_hime.txt", "seen ending\r\nrun 30\r\n");
    ASSERT_TRUE (saveStoryProgress (mine));
    EXPECT_EQ (mine.continueStage, 12);
    EXPECT_EQ (mine.lastScene, "");
    EXPECT_TRUE (mine.hasSeen ("ending"));
    EXPECT_TRUE (get ("pulen_hime.txt").endsWith ("seen ending\r\nunlock 17\r\nunlock 241\r\nrun 12\r\n"));
}

TEST_F (GameRecordSafety, ALongStoryFileLoadsEveryEntryOnce)
{
    // 60,000 lines, about 1.4 MB; a repeat of an entry must still load once (see the bench for
    // the time it takes).
    auto line = [] (int i) { return "seen scene_number_" + std::to_string (i) + "@12\r\n"; };
    std::string text, once;
    for (int i = 0; i < 40000; ++i)
        once += line (i);
    text = once;
    for (int i = 0; i < 40000; i += 2)
        text += line (i);
    ASSERT_TRUE (file ("pulen_hime.txt").replaceWithData (text.data(), text.size()));
    const auto progress = loadStoryProgress();
    ASSERT_EQ (progress.seenScenes.size(), 40000);
    EXPECT_EQ (progress.seenScenes[0], "scene_number_0@12");
    EXPECT_EQ (progress.seenScenes[39999], "scene_number_39999@12");

    // Saving it back writes each entry once.
    auto saved = progress;
    ASSERT_TRUE (saveStoryProgress (saved));
    EXPECT_EQ (saved.seenScenes.size(), 40000);
    EXPECT_TRUE (get ("pulen_hime.txt").toStdString() == once);
}
