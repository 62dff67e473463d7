#include "game/records/DeferredRecords.h"

#include "coffee/web/CoffeeDiagnostics.h"
#include "game/records/GameFiles.h"
#include "game/records/RankFile.h"
#include "game/records/RecordFiles.h"
#include "game/story/StoryProgress.h"
#include "plugin/Folders.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

namespace vorna
{
namespace
{
// Every record that a close may keep aside, and how a side file of it is saved.
struct DeferredRecordFile
{
    juce::File (*target)();
    bool (*save) (const juce::String& text);
};

const DeferredRecordFile deferredRecordFiles[] = {
    { hiScoreFilePath, [] (const juce::String& t) { return saveDeferredRecord (RecordFileKind::hiScore, t); } },
    { starsFilePath, [] (const juce::String& t) { return saveDeferredRecord (RecordFileKind::stars, t); } },
    { stars2FilePath, [] (const juce::String& t) { return saveDeferredRecord (RecordFileKind::stars2, t); } },
    { crownFilePath, [] (const juce::String& t) { return saveDeferredRecord (RecordFileKind::crown, t); } },
    { rescueFilePath, [] (const juce::String& t) { return saveDeferredRecord (RecordFileKind::rescue, t); } },
    { timesFilePath, [] (const juce::String& t) { return saveDeferredRecord (RecordFileKind::times, t); } },
    { storyProgressFilePath, saveDeferredStoryProgress },
    { rankFilePath, saveDeferredRankFile },
};

juce::String deferredPrefixFor (const juce::File& target)
{
    return "." + target.getFileNameWithoutExtension() + "_deferred";
}

// A side file's name between its record's prefix and extension: when it was kept, then a random
// part, 16 hex digits each. Side files kept before their names carried the time have the random
// part alone.
constexpr int keepStampDigits = 16, randomDigits = 16;

juce::String sideFileSerial (const juce::File& side, const juce::File& target)
{
    const auto name = side.getFileName();
    return name.substring (deferredPrefixFor (target).length(), name.length() - target.getFileExtension().length());
}

// When a side file is kept, in nanoseconds of the real-time clock, which every process sharing
// the folder reads alike. Modification times come in whole seconds; this also rises strictly
// within the process, so closes kept within one tick of the clock keep their order too.
std::atomic<int64_t> lastKeepStamp { 0 };

int64_t nextKeepStamp()
{
    const auto now = std::chrono::duration_cast<std::chrono::nanoseconds> (std::chrono::system_clock::now().time_since_epoch()).count();
    auto previous = lastKeepStamp.load();
    int64_t stamp;
    do
        stamp = std::max<int64_t> ({ now, previous + 1, 0 });
    while (! lastKeepStamp.compare_exchange_weak (previous, stamp));
    return stamp;
}

// A fresh side file for target; the random part makes two closes (or processes) never share one.
juce::File newSideFileFor (const juce::File& target)
{
    juce::Random random;
    const auto stamp = juce::String::toHexString (nextKeepStamp()).paddedLeft ('0', keepStampDigits);
    for (;;)
    {
        const auto name = deferredPrefixFor (target) + stamp
                          + juce::String::toHexString (random.nextInt64()).paddedLeft ('0', randomDigits)
                          + target.getFileExtension();
        const auto file = target.getSiblingFile (name);
        if (! file.exists())
            return file;
    }
}

// Every side file in the game folder, of any record: one look at the folder.
juce::Array<juce::File> listedSideFiles()
{
    const auto folder = gameSettingsFolder();
    if (folder == juce::File())
        return {};
    return folder.findChildFiles (juce::File::findFiles, false, ".*_deferred*");
}

// The side files of one record among those listed, newest first: of two choices made against
// the same value, the later one is the one that still finds it (see DeferredRecords). Newest by
// the time kept in the name; side files named without it are older than any named with it, and
// newest by modification time among themselves.
juce::Array<juce::File> sideFilesOf (const juce::File& target, const juce::Array<juce::File>& listed)
{
    juce::Array<juce::File> found;
    for (const auto& f : listed)
        if (DeferredRecords::isSideFileNameFor (f.getFileName(), target))
            found.add (f);
    std::sort (found.begin(), found.end(), [&target] (const juce::File& a, const juce::File& b)
    {
        const auto sa = sideFileSerial (a, target), sb = sideFileSerial (b, target);
        const bool stampedA = sa.length() == keepStampDigits + randomDigits, stampedB = sb.length() == keepStampDigits + randomDigits;
        if (stampedA != stampedB)
            return stampedA;
        if (stampedA)
            return sa > sb; // fixed-width hex: the text's order is the stamp's, then the random part's
        const auto ta = a.getLastModificationTime(), tb = b.getLastModificationTime();
        return ta != tb ? ta > tb : a.getFileName() < b.getFileName();
    });
    return found;
}

// The side files this process kept that are not written yet. Kept at namespace scope: the
// writer thread may still settle while function-local statics made after it are destroyed.
std::mutex keptHereLock;
std::set<juce::String> keptHere;

void noteKeptHere (const juce::File& side, bool kept)
{
    const std::lock_guard<std::mutex> hold (keptHereLock);
    if (kept)
        keptHere.insert (side.getFullPathName());
    else
        keptHere.erase (side.getFullPathName());
}

// A side file this process kept for target that still waits because target cannot be read
// (and is not damaged, so nothing can be written into it): another would wait the same way.
juce::File keptHereForUnreadable (const juce::File& target)
{
    juce::File waiting;
    {
        const std::lock_guard<std::mutex> hold (keptHereLock);
        for (auto it = keptHere.begin(); it != keptHere.end();)
        {
            const juce::File side (*it);
            if (! side.existsAsFile())
            {
                it = keptHere.erase (it);   // written or removed by another process
                continue;
            }
            if (DeferredRecords::isSideFileNameFor (side.getFileName(), target))
                waiting = side;
            ++it;
        }
    }
    if (waiting == juce::File())
        return {};
    const auto read = readGameFileText (target);
    return read.isUnreadable() && ! read.damaged ? waiting : juce::File();
}

// The process's writer thread; joined when the module unloads (or the process ends).
class DeferredWriter
{
public:
    ~DeferredWriter() { stop (DeferredRecords::unloadGraceMs); }

    void start()
    {
        const std::lock_guard<std::mutex> hold (lock);
        if (running)
        {
            rerun = true;   // it may have looked for side files just before this one was written
            return;
        }
        if (worker.joinable())
            worker.join();   // ended already: it clears running as its last step
        stopping = false;
        rerun = false;
        running = true;
        try
        {
            worker = std::thread ([this] { run(); });
        }
        catch (const std::system_error&)
        {
            running = false;   // the side files wait for the next console
        }
    }

    void stop (int graceMs)
    {
        {
            const std::lock_guard<std::mutex> hold (lock);
            stopping = true;
            deadline = Clock::now() + std::chrono::milliseconds (juce::jmax (0, graceMs));
        }
        wake.notify_all();
        if (worker.joinable())
            worker.join();
        const std::lock_guard<std::mutex> hold (lock);
        stopping = false;
    }

    bool isRunning()
    {
        const std::lock_guard<std::mutex> hold (lock);
        return running;
    }

private:
    using Clock = std::chrono::steady_clock;

    void run()
    {
        // A few tries a second at most while another writer keeps the lock; sooner at first,
        // since most holds last one write.
        constexpr int firstPauseMs = 10, longestPauseMs = 250;
        int pauseMs = firstPauseMs;
        for (;;)
        {
            const auto result = DeferredRecords::settle (0);
            std::unique_lock<std::mutex> hold (lock);
            const bool givenUp = stopping && Clock::now() >= deadline;
            if (result != DeferredRecords::Settle::busy || givenUp)
            {
                if (rerun && ! givenUp)
                {
                    rerun = false;
                    continue;
                }
                running = false;
                return;
            }
            auto until = Clock::now() + std::chrono::milliseconds (pauseMs);
            if (stopping)
                until = std::min (until, deadline);
            const bool wasStopping = stopping;
            wake.wait_until (hold, until, [this, wasStopping] { return stopping != wasStopping; });
            pauseMs = stopping ? firstPauseMs : std::min (pauseMs * 2, longestPauseMs);
        }
    }

    std::mutex lock;
    std::condition_variable wake;
    std::thread worker;
    bool running = false, stopping = false, rerun = false;
    Clock::time_point deadline {};
};

DeferredWriter& deferredWriter()
{
    static DeferredWriter writer;
    return writer;
}
} // namespace

bool DeferredRecords::isSideFileNameFor (const juce::String& fileName, const juce::File& target)
{
    const auto prefix = deferredPrefixFor (target);
    const auto suffix = target.getFileExtension();
    if (fileName.length() <= prefix.length() + suffix.length() || ! fileName.startsWith (prefix) || ! fileName.endsWith (suffix))
        return false;
    return fileName.substring (prefix.length(), fileName.length() - suffix.length()).containsOnly ("0123456789abcdef");
}

juce::Array<juce::File> DeferredRecords::sideFiles()
{
    const auto listed = listedSideFiles();
    juce::Array<juce::File> all;
    for (const auto& record : deferredRecordFiles)
        if (const auto target = record.target(); target != juce::File())
            all.addArray (sideFilesOf (target, listed));
    return all;
}

juce::Array<juce::File> DeferredRecords::sideFilesOfTemporaries()
{
    // A side file's temporary is "." + the side file's name without extension + "_temp" + hex
    // + extension (see replaceFileContents).
    juce::Array<juce::File> sides;
    const auto folder = gameSettingsFolder();
    if (folder == juce::File())
        return sides;
    for (const auto& temporary : folder.findChildFiles (juce::File::findFiles, false, "..*_deferred*_temp*"))
    {
        const auto name = temporary.getFileName();
        const auto side = name.substring (1, name.lastIndexOf ("_temp")) + temporary.getFileExtension();
        for (const auto& record : deferredRecordFiles)
        {
            if (const auto target = record.target(); target != juce::File() && isSideFileNameFor (side, target))
            {
                sides.addIfNotAlreadyThere (folder.getChildFile (side));
                break;
            }
        }
    }
    return sides;
}

int DeferredRecords::keep (GameRecords& records, StoryProgress& story, WorldRankingState& ranking)
{
    int kept = 0;
    auto keepOne = [&kept] (const juce::File& target, bool& pending, bool addsNothing, const juce::String& text)
    {
        if (! pending || target == juce::File())
            return;
        pending = false;
        if (addsNothing)
            return;
        if (const auto waiting = keptHereForUnreadable (target); waiting != juce::File())
        {
            if (isWebLogOn())
                appendWebLogLine ("record\t" + target.getFullPathName() + "\tthe records' lock is busy and the file cannot be read: "
                                  + waiting.getFileName() + " already waits for it, nothing more is kept\n");
            return;
        }
        const auto side = newSideFileFor (target);
        const bool written = writeGameFile (side, text, target);
        if (written)
            noteKeptHere (side, true);
        kept += written ? 1 : 0;
        if (isWebLogOn())
            appendWebLogLine ("record\t" + target.getFullPathName() + "\tthe records' lock is busy: "
                              + (written ? "kept in " + side.getFileName() + " until it is free\n" : "could not be kept aside\n"));
    };

    auto& pending = records.pending;
    auto keepRecord = [&] (RecordFileKind kind, bool& flag)
    {
        keepOne (recordFilePath (kind), flag, deferredRecordAddsNothing (records, kind), deferredRecordText (records, kind));
    };
    keepRecord (RecordFileKind::hiScore, pending.hiScore);
    keepRecord (RecordFileKind::stars, pending.stars);
    keepRecord (RecordFileKind::stars2, pending.stars2);
    keepRecord (RecordFileKind::crown, pending.crown);
    keepRecord (RecordFileKind::rescue, pending.rescue);
    keepRecord (RecordFileKind::times, pending.times);

    const bool storyAddsNothing = story.seenScenes.isEmpty() && story.unlockedStages.empty()
                                  && story.lastScene == story.fileLastScene && story.continueStage == story.fileContinueStage;
    keepOne (storyProgressFilePath(), story.writePending, storyAddsNothing, deferredStoryProgressText (story));

    const bool rankAddsNothing = ranking.playerName == ranking.filePlayerName && ranking.bestTimeAttack <= 0
                                 && ! ranking.rankingOpened && ! ranking.boards[0].boardFetched && ! ranking.boards[1].boardFetched;
    keepOne (rankFilePath(), ranking.rankFilePending, rankAddsNothing, deferredRankFileText (ranking));
    if (kept > 0)
        startWriter();
    return kept;
}

DeferredRecords::Settle DeferredRecords::settle (int lockWaitMs)
{
    if (gameSettingsFolder() == juce::File() || sideFiles().isEmpty())
        return Settle::done;

    const RecordLockScope scope (lockWaitMs, false);
    if (scope.isBusy())
        return Settle::busy;
    return settleHeld();
}

DeferredRecords::Settle DeferredRecords::settleHeld()
{
    // Listed under the lock: another settler may have written some meanwhile.
    const auto listed = listedSideFiles();
    if (listed.isEmpty())
        return Settle::done;

    bool allWritten = true;
    for (const auto& record : deferredRecordFiles)
    {
        const auto target = record.target();
        if (target == juce::File())
            continue;
        for (const auto& side : sideFilesOf (target, listed))
        {
            const auto read = readGameFileText (side);
            const bool written = read.isOk() && record.save (read.text);
            if (written)
            {
                side.deleteFile();
                noteKeptHere (side, false);
            }
            allWritten = allWritten && written;
        }
    }
    return allWritten ? Settle::done : Settle::failed;
}

void DeferredRecords::settleOrStartWriter()
{
    if (settle (0) == Settle::busy)
        startWriter();
}

void DeferredRecords::startWriter()
{
    deferredWriter().start();
}

void DeferredRecords::stopWriter (int graceMs)
{
    deferredWriter().stop (graceMs);
}

bool DeferredRecords::isWriterRunning()
{
    return deferredWriter().isRunning();
}
} // namespace vorna
