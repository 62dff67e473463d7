/*
 * Runs inside a child process of the test binary. runRecordWriter sends the first argument to the
 * lock holder, the slow saver, the keep-aside console or the writer loop. The loop drives a
 * console over the folder and, each round, saves every record file with values from
 * recordWriterPlan, ticks one frame, reads all files back through fresh loaders and counts the
 * rounds in which something fell below the previous read. Requests arrive on stdin, which is a
 * socket, and replies are sent on that same descriptor. A report file holds the totals at the end.
 */
#include "support/RecordWriterChild.h"

#include "game/engine/PuLeNOverlay.h"
#include "game/records/DeferredRecords.h"
#include "game/records/GameFiles.h"
#include "game/records/RankFile.h"
#include "platform/Clock.h"
#include "platform/FileLock.h"
#include "platform/FileReplace.h"
#include "plugin/Folders.h"
#include "support/ConsoleFixtures.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <poll.h>
#include <string>
#include <string_view>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <unordered_set>

namespace vorna::test
{
namespace
{
// Everything the record files hold, as fresh loaders read it.
struct ReadBack
{
    GameRecords records;
    StoryProgress story;
    WorldRankingState ranking;
    bool crown = false;

    // Each call loads every record file into a new object, so the result reflects the files on
    // disk rather than what the console holds in memory.
    static ReadBack now()
    {
        ReadBack r;
        loadHiScore (r.records);
        loadStars (r.records, 0, true);
        loadStars2 (r.records);
        loadBestTimes (r.records);
        loadRescueCounts (r.records);
        r.story = loadStoryProgress();
        loadRankFile (r.ranking);
        r.crown = isCrownFilePresent();
        return r;
    }
};

// The first way in which `later` holds less progress than `earlier`, or an empty string.
juce::String regression (const ReadBack& earlier, const ReadBack& later)
{
    const auto& a = earlier.records;
    const auto& b = later.records;
    // The checks run in a fixed order and the first one that fails is the only one reported. New
    // progress that appears only in `later` never counts.
    if (b.hiScore < a.hiScore)
        return "hi-score " + juce::String (a.hiScore) + " -> " + juce::String (b.hiScore);
    for (size_t i = 0; i < a.stageStars.size(); ++i)
        if (b.stageStars[i] < a.stageStars[i])
            return "stars of stage " + juce::String ((int) i + 1);
    // A best time of 0 means none. If earlier is 500, a later 0 or 600 counts as lost, while a
    // later 400 is progress.
    for (size_t i = 0; i < a.bestTimes.size(); ++i)
        if (a.bestTimes[i] > 0 && (b.bestTimes[i] == 0 || b.bestTimes[i] > a.bestTimes[i]))
            return "best time of stage " + juce::String ((int) i + 1);
    for (size_t c = 0; c < a.rescued.size(); ++c)
        if (b.rescued[c] < a.rescued[c])
            return "rescues of character " + juce::String ((int) c);
    if (earlier.crown && ! later.crown)
        return "crown";
    // The later scenes go into a hash set so each earlier scene is found in constant time.
    const std::unordered_set<juce::String> laterSeen (later.story.seenScenes.begin(), later.story.seenScenes.end());
    for (const auto& entry : earlier.story.seenScenes)
        if (laterSeen.count (entry) == 0)
            return "seen " + entry;
    for (auto stage : earlier.story.unlockedStages)
        if (! later.story.isUnlocked (stage))
            return "unlock " + juce::String (stage);
    // Time attack follows the same rule as best times: 0 is unset and lower is better.
    if (earlier.ranking.bestTimeAttack > 0
        && (later.ranking.bestTimeAttack == 0 || later.ranking.bestTimeAttack > earlier.ranking.bestTimeAttack))
        return "best time attack";
    if (earlier.ranking.rankingOpened && ! later.ranking.rankingOpened)
        return "ranking opened";
    return {};
}
} // namespace

int runLockHolder (int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const juce::File folder (juce::String::fromUTF8 (argv[0]));
    const int holdMs = juce::String (argv[1]).getIntValue();
    auto say = [] (const juce::String& line)
    {
        const auto text = (line + "\n").toStdString();
        return ::write (STDOUT_FILENO, text.data(), text.size()) == (ssize_t) text.size();
    };
    auto awaitByte = []
    {
        char byte = 0;
        // The read is retried only on EINTR. A byte, the end of input and any other error all end
        // the wait alike.
        while (::read (STDIN_FILENO, &byte, 1) < 0 && errno == EINTR) {}
    };

    auto lock = std::make_unique<platform::ScopedFolderLock> (folder, 10000);
    if (! lock->isLocked())
    {
        say ("not held");
        return 4;
    }
    say ("held");
    awaitByte();
    // A negative hold, such as -1, waits for a second byte (or the end of input) instead of
    // sleeping.
    if (holdMs >= 0)
        std::this_thread::sleep_for (std::chrono::milliseconds (holdMs));
    else
        awaitByte();
    // The files are counted before the reset below, so the number shows what existed while the
    // lock was still held.
    int present = 0;
    for (int i = 2; i < argc; ++i)
        present += folder.getChildFile (juce::String::fromUTF8 (argv[i])).existsAsFile() ? 1 : 0;
    say ("at-release " + juce::String (present));
    lock.reset();
    return 0;
}

int runSlowSaver (int argc, char** argv)
{
    if (argc < 2)
        return 2;
    gameSettingsFolderOverride() = juce::File (juce::String::fromUTF8 (argv[0]));
    // The variable is static so the captureless lambda given to setFileSync can read it.
    static int syncMs = 0;
    syncMs = juce::String (argv[1]).getIntValue();
    auto say = [] (const char* line)
    {
        return ::write (STDOUT_FILENO, line, std::strlen (line)) == (ssize_t) std::strlen (line);
    };

    {
        const RecordLockScope scope (10000);
        if (! scope.isLocked())
        {
            say ("not held\n");
            return 4;
        }
        say ("held\n");
        char byte = 0;
        while (::read (STDIN_FILENO, &byte, 1) < 0 && errno == EINTR) {}

        // Only file syncs are slowed; folder syncs go to fsync undelayed, and file syncs go to
        // fdatasync after the sleep.
        platform::setFileSync ([] (int fd, bool folder)
        {
            if (! folder)
                std::this_thread::sleep_for (std::chrono::milliseconds (syncMs));
            return folder ? ::fsync (fd) : ::fdatasync (fd);
        });
        GameRecords records;
        loadStars (records, 0, true);
        loadRescueCounts (records);
        // Stages are numbered from 1, so stage 9 is index 8.
        records.stageStars[(size_t) slowSaverStage - 1] = 3;
        const bool starsSaved = saveStars (records);
        ++records.rescued[(size_t) slowSaverCharacter];
        records.rescueDirty = true;
        const bool rescueSaved = saveRescueCounts (records, false);
        // The hook is removed before the results are checked, so it is gone on both ways out of
        // the block.
        platform::setFileSync (nullptr);
        if (! starsSaved || ! rescueSaved)
            return 5;
    }
    // This line is reached only after the block has closed, so "saved" follows the release of the
    // lock.
    say ("saved\n");
    return 0;
}

int runKeepAside (int argc, char** argv)
{
    if (argc < 1)
        return 2;
    gameSettingsFolderOverride() = juce::File (juce::String::fromUTF8 (argv[0]));
    juce::ScopedJuceInitialiser_GUI juceInit;
    {
        PuLeNOverlay c (false);
        c.stopTimer();
        writeEveryRecord (c);
        // With no pending writes, the saves were not held back by the other holder, so the
        // situation the test needs is absent and the child exits with 4.
        if (! c.hasPendingRecordWrites())
            return 4;
    }
    DeferredRecords::stopWriter (0);   // the host unloads the module while the lock is still held
    const auto line = "kept " + std::to_string (DeferredRecords::sideFiles().size()) + "\n";
    return ::write (STDOUT_FILENO, line.data(), line.size()) == (ssize_t) line.size() ? 0 : 3;
}

int runRecordWriter (int argc, char** argv)
{
    // Each mode receives the arguments that follow its name, with the mode itself dropped.
    if (argc >= 1 && std::string_view (argv[0]) == lockHolderMode)
        return runLockHolder (argc - 1, argv + 1);
    if (argc >= 1 && std::string_view (argv[0]) == slowSaverMode)
        return runSlowSaver (argc - 1, argv + 1);
    if (argc >= 1 && std::string_view (argv[0]) == keepAsideMode)
        return runKeepAside (argc - 1, argv + 1);
    if (argc < 3)
        return 2;
    const int id = juce::String (argv[0]).getIntValue();
    const juce::File folder (juce::String::fromUTF8 (argv[1]));
    const juce::File report (juce::String::fromUTF8 (argv[2]));
    gameSettingsFolderOverride() = folder;

    juce::ScopedJuceInitialiser_GUI juceInit;
    namespace plan = recordWriterPlan;
    int rounds = 0, regressions = 0, lockWaits = 0;
    juce::String firstRegression;
    {
        PuLeNOverlay c (false);
        c.stopTimer();

        // The test's requests, read between rounds without waiting.
        std::string input;
        // A value of -1 means no request is pending. Each new line overwrites it, so "5\n7\n" read
        // together leaves 7.
        int askedFor = -1;
        bool inputEnded = false;
        auto readRequests = [&]
        {
            for (;;)
            {
                pollfd p { STDIN_FILENO, POLLIN, 0 };
                // A zero timeout means a round never waits for the test.
                if (::poll (&p, 1, 0) <= 0)
                    return;
                char buffer[256];
                const auto got = ::read (STDIN_FILENO, buffer, sizeof (buffer));
                if (got < 0 && errno == EINTR)
                    continue;
                // A read of 0 is the socket's end; like any other error, it stops the loop after
                // the current round.
                if (got <= 0)
                {
                    inputEnded = true;
                    return;
                }
                input.append (buffer, (size_t) got);
                for (auto end = input.find ('\n'); end != std::string::npos; end = input.find ('\n'))
                {
                    askedFor = std::atoi (input.substr (0, end).c_str());
                    input.erase (0, end + 1);
                }
            }
        };

        // The comparison starts from what is on disk before the first round.
        auto previous = ReadBack::now();
        // The frame clock begins at the real time and then advances by 16 ms per round, whatever
        // time has actually passed.
        double frameMs = platform::nowMilliseconds();
        for (int round = 0; ! inputEnded; ++round)
        {
            auto& r = c.records;
            r.hiScore = juce::jmax (r.hiScore, plan::hiScore (id, round));
            c.saveHiScore (false);

            // Each writer owns 128 slots (id 0 uses 0 to 127, id 1 uses 128 to 255), wrapping
            // every 128 rounds. Stars are 2 for rounds 0 to 127 and 3 afterwards.
            auto& stars = r.stageStars[(size_t) plan::starIndex (id, round)];
            stars = (uint8_t) juce::jmax ((int) stars, plan::stars (round));
            saveStars (r);

            // plan::time falls by one per round (50000, 49999, and so on), so each round writes a
            // better time into its slot.
            auto& time = r.bestTimes[(size_t) plan::timeIndex (id, round)];
            if (time == 0 || time > plan::time (round))
                time = plan::time (round);
            saveBestTimes (r, c.silent);

            // Writer 0 raises characters 0 to 2 and writer 1 raises 4 to 6, while both raise 7, so
            // the two processes contend on one count.
            ++r.rescued[(size_t) plan::ownCharacter (id, round)];
            ++r.rescued[7];
            r.rescueDirty = true;
            saveRescueCounts (r, c.silent);

            c.story.addSeen (plan::seenEntry (id, round));
            c.story.addUnlocked (plan::unlockedStage (id, round));
            c.saveStoryProgressIfAllowed();

            // The crown is written once, by writer 1 at round 20. Ranking is opened once, by
            // writer 0 at round 10.
            if (id == 1 && round == 20)
            {
                r.crownEarned = true;
                writeCrownFile (r);
            }
            if (id == 0 && round == 10)
                c.ranking.rankingOpened = true;
            // The value keeps falling: for writer 1 at round 3 it is 900000 - 30 - 1 = 899969, so
            // each round improves on the last.
            if (c.ranking.bestTimeAttack == 0 || c.ranking.bestTimeAttack > plan::timeAttack (id, round))
                c.ranking.bestTimeAttack = plan::timeAttack (id, round);
            c.saveRankFile();

            // A frame: writes the lock kept back go out here once it is free.
            frameMs += 16.0;
            c.tick (frameMs);

            // The read-back happens after the tick, so writes released during that frame are
            // included.
            const auto now = ReadBack::now();
            const auto fault = regression (previous, now);
            if (fault.isNotEmpty())
            {
                ++regressions;
                if (firstRegression.isEmpty())
                    firstRegression = "round " + juce::String (round) + ": " + fault;
            }
            previous = now;
            rounds = round + 1;

            readRequests();
            // The reply goes out on STDIN_FILENO because stdin is the socket. It is sent once per
            // request, and a failed send ends the loop.
            if (askedFor >= 0 && rounds >= askedFor)
            {
                const auto line = std::to_string (rounds) + "\n";
                if (::send (STDIN_FILENO, line.data(), line.size(), MSG_NOSIGNAL) != (ssize_t) line.size())
                    inputEnded = true;
                askedFor = -1;
            }
            std::this_thread::sleep_for (std::chrono::milliseconds (3));
        }
        // The close may wait for the lock, briefly; nothing before it may.
        lockWaits = platform::ScopedFolderLock::waitsSoFar();
    }   // the close writes what is still pending

    juce::String text;
    text << "rounds " << rounds << "\n"
         << "regressions " << regressions << "\n"
         << "firstRegression " << firstRegression << "\n"
         << "lockWaits " << lockWaits << "\n";
    // A report that cannot be written makes the child exit with 3.
    return report.replaceWithText (text) ? 0 : 3;
}
} // namespace vorna::test
