// Record files kept behind symbolic links (a synced folder), record files in UTF-16, and the
// hidden temporary files that a save killed part-way leaves beside a record.
#include "game/engine/PuLeNOverlay.h"
#include "game/records/GameFiles.h"
#include "game/records/RecordFiles.h"
#include "platform/FileReplace.h"
#include "support/ConsoleFixtures.h"
#include "support/TestSupport.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace vorna;

namespace recordlinks
{
std::string pathOf (const juce::File& f)
{
    return f.getFullPathName().toStdString();
}

bool isLinkTo (const juce::File& link, const std::string& expected)
{
    char target[4096];
    const auto n = ::readlink (pathOf (link).c_str(), target, sizeof (target));
    return n > 0 && std::string (target, (size_t) n) == expected;
}

bool existsAtAll (const juce::File& f)
{
    struct stat st {};
    return ::lstat (pathOf (f).c_str(), &st) == 0;
}

std::string bytesOf (const juce::File& f)
{
    juce::MemoryBlock block;
    f.loadFileAsData (block);
    return std::string (static_cast<const char*> (block.getData()), block.getSize());
}

void writeBytes (const juce::File& f, const std::string& bytes)
{
    const int fd = ::open (pathOf (f).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE (fd, 0);
    ASSERT_EQ (::write (fd, bytes.data(), bytes.size()), (ssize_t) bytes.size());
    ::close (fd);
}

// The hidden files of a folder, the temporary files of a replace among them.
juce::StringArray hiddenNamesIn (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
        if (f.getFileName().startsWithChar ('.'))
            names.add (f.getFileName());
    names.sort (false);
    return names;
}

mode_t permissionsOf (const juce::File& f)
{
    struct stat st {};
    ::stat (pathOf (f).c_str(), &st);
    return st.st_mode & 07777;
}


struct LinkedRecord
{
    const char* name;
    std::string before;                          // what the file holds before the console starts
    std::function<bool (const PuLeNOverlay&)> loaded; // the console shows it
};

std::vector<LinkedRecord> linkedRecords()
{
    return {
        { "pulen_hiscore.txt", "5000", [] (const PuLeNOverlay& c) { return c.records.hiScore == 5000; } },
        { "pulen_stars.txt", "2" + std::string (255, '0') + "M", [] (const PuLeNOverlay& c) { return c.records.stageStars[0] == 2; } },
        { "pulen_stars2.txt", "1" + std::string (255, '0') + "M", [] (const PuLeNOverlay& c) { return c.records.stageStars[256] == 1; } },
        { "pulen_crown.txt", "1", [] (const PuLeNOverlay& c) { return c.records.crownEarned; } },
        { "pulen_rescue.txt", "tabizuki 12\r\n", [] (const PuLeNOverlay& c) { return c.records.rescued[0] == 12; } },
        { "pulen_times.txt", "1 100\r\n", [] (const PuLeNOverlay& c) { return c.records.bestTimes[0] == 100; } },
        { "pulen_rank.txt", "name ABC\r\nta 500\r\n", [] (const PuLeNOverlay& c) { return c.ranking.bestTimeAttack == 500; } },
        { "pulen_hime.txt", "seen story10\r\n", [] (const PuLeNOverlay& c) { return c.story.seenScenes.contains ("story10"); } },
    };
}

// A child process that replaces target with large contents over and over until it is killed:
// killed at any moment it is almost always part-way through a write.
pid_t startEndlessWriter (const juce::File& target)
{
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        ::prctl (PR_SET_PDEATHSIG, SIGKILL);
        const std::string bytes ((size_t) 16 << 20, 'x');
        for (;;)
            replaceFileContents (target, bytes.data(), bytes.size());
    }
    return pid;
}

// Waits until a temporary file of target has bytes in it: its writer is part-way. The bound
// (60 s) only ends a wait for a writer that never writes; a child slow to start is waited for.
bool waitForWrittenTemporary (const juce::File& target)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (60);
    while (std::chrono::steady_clock::now() < end)
    {
        for (const auto& name : hiddenNamesIn (target.getParentDirectory()))
            if (isTemporaryFileNameFor (name, target) && target.getSiblingFile (name).getSize() > 0)
                return true;
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
    return false;
}

void endChild (pid_t pid)
{
    ::kill (pid, SIGKILL);
    int status = 0;
    ::waitpid (pid, &status, 0);
}

// Ends the child however the test leaves.
struct ChildGuard
{
    pid_t pid;
    ~ChildGuard()
    {
        if (pid > 0)
            endChild (pid);
    }
};

// A temporary file of the target as this version's writer holds it while it writes: created,
// part-written and locked by an open descriptor.
struct LiveTemporary
{
    explicit LiveTemporary (const juce::File& path) : file (path)
    {
        fd = ::open (pathOf (file).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0)
        {
            ::flock (fd, LOCK_EX);
            ::write (fd, "12", 2);
        }
    }
    ~LiveTemporary()
    {
        if (fd >= 0)
            ::close (fd);
    }

    juce::File file;
    int fd = -1;
};

class RecordFileLinks : public vorna::test::GameFolderTest
{
protected:
    RecordFileLinks() : GameFolderTest ("recordlinks") {}
    // Where the player's synced folder is: outside the game folder.
    const juce::File synced = vorna::test::makeTempFolder ("synced");
    const juce::File elsewhere = vorna::test::makeTempFolder ("elsewhere");
};
} // namespace recordlinks

using namespace recordlinks;

TEST_F (RecordFileLinks, ALinkedFileIsReadAndWrittenThroughAndTheLinkStays)
{
    struct Shape
    {
        const char* what;
        // Makes the link at `link` and returns the file it finally leads to.
        std::function<juce::File (const juce::File& link, std::vector<std::pair<juce::File, std::string>>& links)> make;
    };
    const Shape shapes[] = {
        { "absolute link into another folder",
          [this] (const juce::File& link, auto& links)
          {
              const auto target = synced.getChildFile ("hiscore-synced.txt");
              links.push_back ({ link, pathOf (target) });
              return target;
          } },
        { "relative link",
          [this] (const juce::File& link, auto& links)
          {
              links.push_back ({ link, "../" + synced.getFileName().toStdString() + "/hiscore.txt" });
              return synced.getChildFile ("hiscore.txt");
          } },
        { "chain of links over three folders",
          [this] (const juce::File& link, auto& links)
          {
              const auto middle = elsewhere.getChildFile ("middle.txt");
              const auto target = synced.getChildFile ("end.txt");
              links.push_back ({ link, pathOf (middle) });
              links.push_back ({ middle, "../" + synced.getFileName().toStdString() + "/end.txt" });
              return target;
          } },
    };

    for (const auto& shape : shapes)
    {
        SCOPED_TRACE (shape.what);
        const auto link = file ("pulen_hiscore.txt");
        std::vector<std::pair<juce::File, std::string>> links;
        const auto target = shape.make (link, links);
        writeBytes (target, "5000");
        ASSERT_EQ (::chmod (pathOf (target).c_str(), 0640), 0);
        for (const auto& [at, to] : links)
            ASSERT_EQ (::symlink (to.c_str(), pathOf (at).c_str()), 0);

        EXPECT_EQ (readGameFile (link), "5000");
        EXPECT_TRUE (writeGameFile (link, "7000"));

        EXPECT_EQ (bytesOf (target), "7000");
        EXPECT_EQ (permissionsOf (target), (mode_t) 0640);
        for (const auto& [at, to] : links)
            EXPECT_TRUE (isLinkTo (at, to)) << at.getFullPathName();
        EXPECT_EQ (readGameFile (link), "7000");
        for (const auto& f : { folder, synced, elsewhere })
            EXPECT_TRUE (hiddenNamesIn (f).isEmpty()) << "temporary files left: " << hiddenNamesIn (f).joinIntoString (" ");

        for (const auto& [at, to] : links)
            ASSERT_TRUE (at.deleteFile());
        ASSERT_TRUE (target.deleteFile());
    }
}

TEST_F (RecordFileLinks, ALinkThatLeadsNowhereReadableIsUnreadableAndNeverWritten)
{
    struct Shape
    {
        const char* what;
        std::function<std::string (const juce::File& link)> make; // returns the link's text
        juce::File farEnd;                                         // where nothing may appear
    };
    const auto gone = synced.getChildFile ("gone.txt");
    const auto other = file ("pulen_other.txt");
    const auto device = juce::File ("/dev/null");
    const Shape shapes[] = {
        { "dangling, into an existing folder", [&] (const juce::File&) { return pathOf (gone); }, gone },
        { "dangling, into a missing folder", [&] (const juce::File&) { return pathOf (synced.getChildFile ("no/such.txt")); },
          synced.getChildFile ("no") },
        { "chain ending nowhere",
          [&] (const juce::File&)
          {
              ::symlink (pathOf (gone).c_str(), pathOf (elsewhere.getChildFile ("middle.txt")).c_str());
              return pathOf (elsewhere.getChildFile ("middle.txt"));
          },
          gone },
        { "loop of one", [] (const juce::File& link) { return pathOf (link); }, juce::File() },
        { "loop of two",
          [&] (const juce::File& link)
          {
              ::symlink (pathOf (link).c_str(), pathOf (other).c_str());
              return pathOf (other);
          },
          juce::File() },
        { "link to a folder", [&] (const juce::File&) { return pathOf (elsewhere); }, elsewhere.getChildFile ("pulen_hiscore.txt") },
        { "link to a device", [&] (const juce::File&) { return pathOf (device); }, juce::File() },
    };

    for (const auto& shape : shapes)
    {
        SCOPED_TRACE (shape.what);
        const auto link = file ("pulen_hiscore.txt");
        const auto text = shape.make (link);
        ASSERT_EQ (::symlink (text.c_str(), pathOf (link).c_str()), 0);

        const auto read = readGameFileText (link);
        EXPECT_TRUE (read.isUnreadable());
        EXPECT_TRUE (read.reason.isNotEmpty());
        EXPECT_FALSE (writeGameFile (link, "7000"));

        // A console never writes it either, and plays on with the other records.
        {
            auto c = std::make_unique<PuLeNOverlay> (false);
            c->stopTimer();
            c->records.hiScore = 9000;
            c->saveHiScore (false);
            c->records.stageStars[0] = 3;
            saveStars (c->records);
        }
        EXPECT_TRUE (file ("pulen_stars.txt").existsAsFile());

        EXPECT_TRUE (isLinkTo (link, text));
        if (shape.farEnd != juce::File())
        {
            EXPECT_FALSE (existsAtAll (shape.farEnd)) << shape.farEnd.getFullPathName();
        }
        for (const auto& f : { folder, synced, elsewhere })
            EXPECT_TRUE (hiddenNamesIn (f).isEmpty()) << "temporary files left: " << hiddenNamesIn (f).joinIntoString (" ");

        for (const auto& f : { link, other, elsewhere.getChildFile ("middle.txt"), file ("pulen_stars.txt") })
            ::unlink (pathOf (f).c_str());
    }
}

TEST_F (RecordFileLinks, AConsoleReadsAndSavesEveryRecordThroughLinksAsItWouldPlainFiles)
{
    // The same play once over plain files and once over links into the synced folder: each
    // link's target must end up with exactly what the plain file held.
    std::map<std::string, std::string> plain;
    for (const bool linked : { false, true })
    {
        SCOPED_TRACE (linked ? "linked" : "plain");
        for (const auto& record : linkedRecords())
        {
            const auto at = file (record.name);
            if (linked)
            {
                writeBytes (synced.getChildFile (record.name), record.before);
                ASSERT_EQ (::symlink (pathOf (synced.getChildFile (record.name)).c_str(), pathOf (at).c_str()), 0);
            }
            else
            {
                writeBytes (at, record.before);
            }
        }

        {
            auto c = std::make_unique<PuLeNOverlay> (false);
            c->stopTimer();
            for (const auto& record : linkedRecords())
                EXPECT_TRUE (record.loaded (*c)) << record.name;
            vorna::test::writeEveryRecord (*c);
            c->enterPhase (1);
        }

        for (const auto& record : linkedRecords())
        {
            const auto at = file (record.name);
            if (! linked)
            {
                plain[record.name] = bytesOf (at);
                ASSERT_TRUE (at.deleteFile());
                continue;
            }
            EXPECT_TRUE (isLinkTo (at, pathOf (synced.getChildFile (record.name)))) << record.name;
            EXPECT_EQ (bytesOf (synced.getChildFile (record.name)), plain[record.name]) << record.name;
        }
        EXPECT_TRUE (hiddenNamesIn (folder).isEmpty());
        EXPECT_TRUE (hiddenNamesIn (synced).isEmpty());
    }
    EXPECT_EQ (plain["pulen_hiscore.txt"], "7000");
}

TEST_F (RecordFileLinks, AByteOrderMarkDecidesTheEncodingAndTextEndingEarlyIsUnreadable)
{
    const std::string le = "\xff\xfe", be = "\xfe\xff", utf8 = "\xef\xbb\xbf";
    struct Row
    {
        const char* what;
        std::string bytes;
        bool ok;
        const char* text;
    };
    const Row rows[] = {
        { "UTF-8", "5000\r\n", true, "5000\r\n" },
        { "UTF-8 with a mark", utf8 + "5000", true, "5000" },
        { "UTF-16 LE with a mark", le + std::string ("5\0" "0\0" "0\0" "0\0" "\r\0" "\n\0", 12), true, "5000\r\n" },
        { "UTF-16 BE with a mark", be + std::string ("\0" "5" "\0" "0" "\0" "0" "\0" "0", 8), true, "5000" },
        { "UTF-16 LE beyond ASCII",
          le + std::string ("A\0" "\xe9\0" "\x42\x30", 6), true, "A\xc3\xa9\xe3\x81\x82" },
        { "UTF-16, the mark alone", le, true, "" },
        { "UTF-8 with a NUL", std::string ("50\0" "00", 5), false, "" },
        { "UTF-8 with a mark and a NUL", utf8 + std::string ("5\0", 2), false, "" },
        { "UTF-16 without a mark", std::string ("5\0" "0\0", 4), false, "" },
        { "UTF-16 LE with a NUL character", le + std::string ("5\0" "\0\0" "0\0", 6), false, "" },
        { "UTF-16 BE ending in a NUL character", be + std::string ("\0" "5" "\0\0", 4), false, "" },
        { "UTF-16 LE of an odd length", le + std::string ("5\0" "0", 3), false, "" },
        { "UTF-16 BE of an odd length", be + std::string ("\0", 1), false, "" },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        writeBytes (file ("pulen_hiscore.txt"), row.bytes);
        const auto read = readGameFileText (file ("pulen_hiscore.txt"));
        if (row.ok)
        {
            ASSERT_TRUE (read.isOk()) << read.reason;
            EXPECT_EQ (read.text, juce::String::fromUTF8 (row.text));
            EXPECT_EQ (read.bytes, row.bytes);
        }
        else
        {
            EXPECT_TRUE (read.isUnreadable());
            EXPECT_TRUE (read.reason.isNotEmpty());
            EXPECT_TRUE (read.text.isEmpty());
        }
    }

    // A console loads a UTF-16 record and saves it as the plain text it always writes.
    writeBytes (file ("pulen_hiscore.txt"), le + std::string ("5\0" "0\0" "0\0" "0\0", 8));
    writeBytes (file ("pulen_rescue.txt"), be + std::string ("\0t\0a\0b\0i\0z\0u\0k\0i\0 \0" "1\0" "2\0\r\0\n", 26));
    {
        auto c = std::make_unique<PuLeNOverlay> (false);
        c->stopTimer();
        EXPECT_EQ (c->records.hiScore, 5000);
        EXPECT_EQ (c->records.rescued[0], 12);
        c->records.hiScore = 6000;
        c->saveHiScore (false);
    }
    EXPECT_EQ (bytesOf (file ("pulen_hiscore.txt")), "6000");
}

// ----------------------------------------------------------------------------------------------
// Temporary files of saves killed part-way.

TEST (RecordFileTemporaryNames, TheSweepKnowsTheNamesEveryWriterGaveItsTemporaryFiles)
{
    const juce::File stars ("/records/pulen_stars.txt");
    struct Row
    {
        const char* name;
        bool isTemporary;
    };
    const Row rows[] = {
        { ".pulen_stars_temp1a2b3c4d.txt", true },
        { ".pulen_stars_tempffffffff.txt", true },
        { ".pulen_stars_temp0.txt", true },
        { ".pulen_stars_temp1a2b3c4d2.txt", true },   // the name was taken: a number appended
        { ".pulen_stars_temp1234_2.txt", true },      // the same after a digit
        { "pulen_stars.txt", false },
        { "pulen_stars_temp1a2b.txt", false },        // not hidden
        { ".pulen_stars2_temp1a2b.txt", false },      // another record's
        { ".pulen_stars_temp.txt", false },
        { ".pulen_stars_temp_2.txt", false },
        { ".pulen_stars_tempXYZ.txt", false },
        { ".pulen_stars_temp1A2B.txt", false },
        { ".pulen_stars_temp1a2b.txt.bak", false },
        { ".pulen_stars_temp1a2b.dat", false },
        { ".pulen_stars_temp1a2b", false },
    };
    for (const auto& row : rows)
        EXPECT_EQ (isTemporaryFileNameFor (row.name, stars), row.isTemporary) << row.name;

    // What a write names its temporary file: juce::TemporaryFile's form.
    const juce::TemporaryFile juceTemp (stars, juce::TemporaryFile::useHiddenFile);
    EXPECT_TRUE (isTemporaryFileNameFor (juceTemp.getFile().getFileName(), stars)) << juceTemp.getFile().getFileName();
}

TEST_F (RecordFileLinks, TheSweepRemovesWhatKilledWritersLeftAndSparesLiveWriters)
{
    // A writer killed part-way, in a child process, into the game folder and through a link.
    const auto linkedStars = synced.getChildFile ("stars-synced.txt");
    const auto stars = std::string (256, '3') + "M";
    ASSERT_EQ (::symlink (pathOf (linkedStars).c_str(), pathOf (file ("pulen_stars.txt")).c_str()), 0);

    auto killedLeftovers = [&] (const juce::File& target, const juce::File& besides)
    {
        for (int attempt = 0; attempt < 20; ++attempt)
        {
            const auto pid = startEndlessWriter (target);
            ASSERT_GT (pid, 0);
            const bool writing = waitForWrittenTemporary (besides);
            endChild (pid);
            ASSERT_TRUE (writing) << "the writer never wrote beside " << besides.getFullPathName();
            // A kill before the first byte leaves an empty file: that case has its own row below.
            for (const auto& name : hiddenNamesIn (besides.getParentDirectory()))
                if (besides.getSiblingFile (name).getSize() == 0)
                    besides.getSiblingFile (name).deleteFile();
            if (! hiddenNamesIn (besides.getParentDirectory()).isEmpty())
                return;
        }
        FAIL() << "no kill landed part-way through a write";
    };
    killedLeftovers (file ("pulen_times.txt"), file ("pulen_times.txt"));
    writeBytes (linkedStars, stars);
    killedLeftovers (file ("pulen_stars.txt"), linkedStars);
    writeBytes (linkedStars, stars);   // the killed writer's earlier rounds replaced it

    // Left as the writers before this one left them (juce::TemporaryFile, no lock).
    writeBytes (file (".pulen_hiscore_temp5a5a5a5a.txt"), "12");
    writeBytes (file (".pulen_rank_temp1234_2.txt"), "name");
    // Empty: a writer killed before it locked the file, two minutes ago or just now (the
    // latter may still be a writer about to lock it).
    writeBytes (file (".pulen_skin_temp2c.txt"), "");
    const struct timeval twoMinutesAgo[2] = { { ::time (nullptr) - 120, 0 }, { ::time (nullptr) - 120, 0 } };
    ASSERT_EQ (::utimes (pathOf (file (".pulen_skin_temp2c.txt")).c_str(), twoMinutesAgo), 0);
    writeBytes (file (".pulen_clock_temp3d.txt"), "");

    // Writers still running: one in another process (stopped part-way) and one here.
    const auto livePid = startEndlessWriter (file ("pulen_rescue.txt"));
    ASSERT_GT (livePid, 0);
    ChildGuard liveGuard { livePid };
    juce::StringArray liveChild;
    for (int attempt = 0; attempt < 200 && liveChild.isEmpty(); ++attempt)
    {
        if (! waitForWrittenTemporary (file ("pulen_rescue.txt")))
            break;
        ::kill (livePid, SIGSTOP);
        ::waitpid (livePid, nullptr, WUNTRACED);
        for (const auto& name : hiddenNamesIn (folder))
            if (isTemporaryFileNameFor (name, file ("pulen_rescue.txt")) && folder.getChildFile (name).getSize() > 0)
                liveChild.add (name);
        if (liveChild.isEmpty())
            ::kill (livePid, SIGCONT);
    }
    ASSERT_EQ (liveChild.size(), 1) << "the writer was never caught part-way";
    const LiveTemporary liveHere (file (".pulen_hime_temp0badf00d.txt"));
    ASSERT_GE (liveHere.fd, 0);

    // Look-alikes and other files stay.
    writeBytes (file (".pulen_stars_tempnothex.txt"), "x");
    writeBytes (file (".theme_temp1a2b.txt"), "x");
    writeBytes (file ("notes.txt"), "x");
    ASSERT_EQ (::mkfifo (pathOf (file (".pulen_times_temp00ff.txt")).c_str(), 0644), 0);
    ASSERT_TRUE (file (".pulen_volume_temp1a.txt").createDirectory());

    const auto expectedLeft = juce::StringArray { liveChild[0], ".pulen_clock_temp3d.txt", ".pulen_hime_temp0badf00d.txt", ".pulen_stars_tempnothex.txt",
                                                  ".pulen_times_temp00ff.txt", ".pulen_volume_temp1a.txt", ".theme_temp1a2b.txt" };
    {
        // The console clears them before it reads a record.
        auto c = std::make_unique<PuLeNOverlay> (false);
        c->stopTimer();
        EXPECT_EQ (c->records.stageStars[0], 3) << "the linked record still loads";
    }
    auto left = hiddenNamesIn (folder);
    auto expected = expectedLeft;
    expected.sort (false);
    EXPECT_EQ (left.joinIntoString (" "), expected.joinIntoString (" "));
    EXPECT_TRUE (hiddenNamesIn (synced).isEmpty()) << hiddenNamesIn (synced).joinIntoString (" ");
    EXPECT_EQ (bytesOf (file ("notes.txt")), "x");
    EXPECT_EQ (bytesOf (linkedStars), stars) << "the record itself untouched";
    EXPECT_TRUE (isLinkTo (file ("pulen_stars.txt"), pathOf (linkedStars)));

    // Once that writer is gone, what it left goes too; the live one here still stays.
    endChild (livePid);
    liveGuard.pid = 0;
    EXPECT_EQ (removeStaleGameFileTemporaries(), 1);
    EXPECT_FALSE (folder.getChildFile (liveChild[0]).exists());
    EXPECT_TRUE (liveHere.file.existsAsFile());
}

TEST_F (RecordFileLinks, WritesRacingTheSweepAllLand)
{
    // A sweep may look at a temporary file in the moment between its creation and its lock;
    // the writer must notice and never lose its write to that.
    std::atomic<bool> done { false };
    std::thread sweeper ([&]
    {
        while (! done.load())
            removeStaleTemporaryFiles ({ file ("pulen_hiscore.txt") });
    });
    int failed = 0;
    for (int i = 0; i < 2000; ++i)
    {
        const auto text = juce::String (i);
        if (! writeGameFile (file ("pulen_hiscore.txt"), text) || readGameFile (file ("pulen_hiscore.txt")) != text)
            ++failed;
    }
    done = true;
    sweeper.join();
    EXPECT_EQ (failed, 0);
    EXPECT_TRUE (hiddenNamesIn (folder).isEmpty()) << hiddenNamesIn (folder).joinIntoString (" ");
}
