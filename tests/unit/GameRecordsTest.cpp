/*
 * Tests for loading and saving the game's record files (hi score, star ratings for both worlds,
 * rescue counts, best times and story progress) and for the stage rules built on those records.
 * File tests use the GameRecordFiles fixture. Its put, get and file helpers write, read and locate
 * files in a test folder. Each test seeds a file, calls a loader or saver, then checks the
 * GameRecords or StoryProgress fields and the text left on disk. Failure paths are covered too: a
 * silent console, a file-size limit, a folder where the file should be, and no settings folder at
 * all.
 */
#include "game/records/GameFiles.h"
#include "game/records/RecordFiles.h"
#include "game/records/StageRules.h"
#include "game/story/StoryProgress.h"
#include "platform/SpecialFolders.h"
#include "plugin/Folders.h"
#include "support/ConsoleFixtures.h"
#include "support/TestSupport.h"
#include "unit/FileSizeLimit.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

using namespace vorna;

namespace
{
class GameRecordFiles : public vorna::test::GameFolderTest
{
protected:
    GameRecordFiles() : GameFolderTest ("records") {}
};

// Builds n copies of c, used to make star-file text of an exact length.
juce::String repeated (const char* c, int n)
{
    return juce::String::repeatedString (c, n);
}
} // namespace

TEST_F (GameRecordFiles, HiScoreReadsTheLeadingIntegerAndClampsIt)
{
    struct Row { const char* text; int32_t expected; };
    // Leading spaces and zeros are skipped and text after the digits is ignored. Empty,
    // non-numeric and negative text read as 0, and an overflowing number clamps to the int32
    // maximum.
    const Row rows[] = {
        { " 00120\r\n", 120 }, { "abc", 0 }, { "", 0 }, { "-5", 0 },
        { "99999999999999999999999", std::numeric_limits<int32_t>::max() }, { "42xyz", 42 },
    };
    for (const auto& row : rows)
    {
        put ("pulen_hiscore.txt", row.text);
        EXPECT_EQ (loadHiScore(), row.expected) << row.text;
    }
    // With no file the hi score reads as 0.
    file ("pulen_hiscore.txt").deleteFile();
    EXPECT_EQ (loadHiScore(), 0);

    GameRecords records;
    records.hiScore = 1234;
    ASSERT_TRUE (saveHiScoreFile (records));
    // The saved value has no line end.
    EXPECT_EQ (get ("pulen_hiscore.txt"), "1234");
}

// Ten digits with no trailing M counts as the old format. Each 3 loads as 2, and the file is
// rewritten as 10 "2", 246 "0" and an "M", 257 characters in all.
TEST_F (GameRecordFiles, OldStarsFormatMigratesAndIsRewritten)
{
    put ("pulen_stars.txt", repeated ("3", 10));
    GameRecords records;
    loadStars (records, 9, false);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ (records.stageStars[(size_t) i], 2);
    EXPECT_EQ (records.stageStars[10], 0);
    EXPECT_EQ (get ("pulen_stars.txt"), repeated ("2", 10) + repeated ("0", 246) + "M");
}

TEST_F (GameRecordFiles, SingleStarsBeforeTheKingTipAreRaised)
{
    // 256 digits followed by M is the current format, so only the single-star raise below can
    // change it.
    auto text = repeated ("0", 256) + "M";
    text = text.replaceSection (2, 1, "1").replaceSection (20, 1, "1");
    put ("pulen_stars.txt", text);
    GameRecords records;
    loadStars (records, 9, false);
    EXPECT_EQ (records.stageStars[2], 2);
    EXPECT_EQ (records.stageStars[20], 1);   // after the king tip: one star is a real rating
    // The raise is written back even though the file was already in the current format.
    EXPECT_EQ (get ("pulen_stars.txt")[2], '2');
}

TEST_F (GameRecordFiles, StarCharactersAreClampedAndShortFilesKeepLaterEntries)
{
    // In world 2, 7 clamps to 3, '-' reads as 0 and '2' stays 2, filling entries 256 to 258.
    put ("pulen_stars2.txt", "7-2");
    GameRecords records;
    records.stageStars[256 + 5] = 3;
    loadStars2 (records);
    EXPECT_EQ (records.stageStars[256], 3);
    EXPECT_EQ (records.stageStars[257], 0);
    EXPECT_EQ (records.stageStars[258], 2);
    // The file ends after three characters, so entry 261 keeps the value set before loading.
    EXPECT_EQ (records.stageStars[256 + 5], 3);
    EXPECT_TRUE (get ("pulen_stars2.txt") == "7-2");   // world 2 is never migrated or rewritten
}

TEST_F (GameRecordFiles, SilentConsoleNeverRewritesStars)
{
    // With the silent flag true the old-format values still migrate in memory, but the file is
    // left byte for byte as it was.
    put ("pulen_stars.txt", repeated ("3", 10));
    GameRecords records;
    loadStars (records, 9, true);
    EXPECT_EQ (records.stageStars[0], 2);
    EXPECT_EQ (get ("pulen_stars.txt"), repeated ("3", 10));
}

TEST_F (GameRecordFiles, StarsRoundTripWithoutLineEnd)
{
    GameRecords records;
    // Values 0 to 3 repeat across all 512 entries, covering both worlds.
    for (int i = 0; i < 512; ++i)
        records.stageStars[(size_t) i] = (uint8_t) (i % 4);
    ASSERT_TRUE (saveStars (records));
    ASSERT_TRUE (saveStars2 (records));
    // 256 digits plus the M marker, with no CRLF.
    EXPECT_EQ (get ("pulen_stars.txt").length(), 257);
    GameRecords loaded;
    // The silent flag keeps this load from rewriting the file it just read.
    loadStars (loaded, 1, true);
    loadStars2 (loaded);
    EXPECT_EQ (loaded.stageStars, records.stageStars);
}

TEST_F (GameRecordFiles, RescueLinesTable)
{
    // Keys are case-sensitive, text after the count is ignored, a line with no count changes
    // nothing, and LF-only lines are read like CRLF ones.
    put ("pulen_rescue.txt", "neko -5\r\nNeko 5\r\noji 5 extra\r\n melody 3\r\nrufo\r\npano 99999999999999999999999\nrufo 7\r\n");
    GameRecords records;
    loadRescueCounts (records);
    EXPECT_EQ (records.rescued[2], 0);     // neko: negative is 0, "Neko" is another key
    EXPECT_EQ (records.rescued[1], 5);     // oji
    EXPECT_EQ (records.rescued[6], 0);     // a line starting with a space has an empty key
    EXPECT_EQ (records.rescued[7], 7);     // a later line wins
    // The clamped value stays positive and below 2^53.
    EXPECT_GT (records.rescued[3], 0);     // pano: huge, clamped, still positive
    EXPECT_LT (records.rescued[3], (int64_t) 1 << 53);
    // Counts read from a file are not marked for saving.
    EXPECT_FALSE (records.rescueDirty);
}

TEST_F (GameRecordFiles, RescueCountsDeriveFromStarsWhenTheFileIsMissing)
{
    // With no rescue file, counts are computed from the stars. One star on stage index 0 gives 3
    // at index 7 and nothing elsewhere, and the copy is marked dirty so it gets written.
    GameRecords records;
    records.stageStars[0] = 1;
    loadRescueCounts (records);
    EXPECT_EQ (records.rescued[7], 3);
    for (int c = 0; c < 7; ++c)
        EXPECT_EQ (records.rescued[(size_t) c], 0);
    EXPECT_TRUE (records.rescueDirty);

    // Adding two stars on index 1 and loading again gives 6 at index 7 and 2 at index 1.
    records.stageStars[1] = 2;
    loadRescueCounts (records);
    EXPECT_EQ (records.rescued[7], 6);
    EXPECT_EQ (records.rescued[1], 2);

    GameRecords none;
    // With no stars nothing is derived, so there is nothing to save.
    loadRescueCounts (none);
    EXPECT_FALSE (none.rescueDirty);
}

TEST_F (GameRecordFiles, RescueWriterKeepsDirtyOnFailureAndSkipsWhenSilent)
{
    GameRecords records;
    records.rescued[0] = 12;
    records.rescued[7] = 3;
    records.rescueDirty = true;

    // A silent save writes nothing and keeps the dirty flag, so a later save can still write.
    saveRescueCounts (records, true);
    EXPECT_FALSE (file ("pulen_rescue.txt").exists());
    EXPECT_TRUE (records.rescueDirty);

    {
        // A size limit of 0 makes the write fail. The copy stays dirty and no file is created.
        vorna::test::FileSizeLimit full (0);   // nothing can be written
        saveRescueCounts (records, false);
    }
    EXPECT_TRUE (records.rescueDirty);
    EXPECT_FALSE (file ("pulen_rescue.txt").exists());

    // A folder at the file's path also fails the save, and the folder is not replaced.
    ASSERT_TRUE (file ("pulen_rescue.txt").createDirectory());   // a folder in place of the file
    saveRescueCounts (records, false);
    EXPECT_TRUE (records.rescueDirty);
    EXPECT_TRUE (file ("pulen_rescue.txt").isDirectory());
    file ("pulen_rescue.txt").deleteRecursively();

    // Every save looks at the file again: with the folder gone the same copy writes.
    EXPECT_TRUE (records.unreadable.rescue);
    saveRescueCounts (records, false);
    EXPECT_FALSE (records.unreadable.rescue);
    EXPECT_FALSE (records.rescueDirty);
    const auto text = get ("pulen_rescue.txt");
    // Lines are "key count" with CRLF, in index order, from index 0 (tabizuki) to index 7 (rufo).
    EXPECT_TRUE (text.startsWith ("tabizuki 12\r\noji 0\r\n"));
    EXPECT_TRUE (text.endsWith ("rufo 3\r\n"));

    GameRecords loaded;
    loadRescueCounts (loaded);
    EXPECT_EQ (loaded.rescued, records.rescued);
}

TEST_F (GameRecordFiles, BestTimesTable)
{
    // Stage numbers outside 1 to 512, a zero time, a double space, a missing time and trailing
    // text give no entry. 123456 clamps to 99999, and only stages 5 and 12 end with times.
    put ("pulen_times.txt", "12 123456\r\n0 50\r\n513 50\r\n7 0\r\n7  40\r\n3\r\n-2 40\r\n5 12 extra\r\n5 30\r\n");
    GameRecords records;
    loadBestTimes (records);
    EXPECT_EQ (records.bestTimes[11], 99999);
    EXPECT_EQ (records.bestTimes[6], 0);
    EXPECT_EQ (records.bestTimes[4], 30);
    int count = 0;
    for (auto t : records.bestTimes)
        count += t > 0 ? 1 : 0;
    EXPECT_EQ (count, 2);

    // Only positive times are written, in ascending stage order, with CRLF.
    saveBestTimes (records, false);
    EXPECT_EQ (get ("pulen_times.txt"), "5 30\r\n12 99999\r\n");
    // A copy without times takes the file's instead of wiping them; with no file it writes an
    // empty one.
    GameRecords none;
    // The empty copy is filled from the file's times, so stage 5 reads 30 afterward.
    saveBestTimes (none, false);
    EXPECT_EQ (get ("pulen_times.txt"), "5 30\r\n12 99999\r\n");
    EXPECT_EQ (none.bestTimes[4], 30);
    file ("pulen_times.txt").deleteFile();
    GameRecords empty;
    // With neither file times nor copy times, an empty file is still created.
    saveBestTimes (empty, false);
    EXPECT_TRUE (file ("pulen_times.txt").existsAsFile());
    EXPECT_EQ (get ("pulen_times.txt"), "");
}

TEST_F (GameRecordFiles, NoSettingsFolderMeansNoWriteAnywhere)
{
    // Clearing the override and every folder root leaves no path. Each save then fails, the rescue
    // copy stays dirty, and the hi score reads 0.
    gameSettingsFolderOverride() = juce::File();
    vorna::platform::setFolderRoots ({}, {}, {});
    EXPECT_EQ (starsFilePath(), juce::File());
    GameRecords records;
    records.rescueDirty = true;
    EXPECT_FALSE (saveStars (records));
    records.hiScore = 5;
    EXPECT_FALSE (saveHiScoreFile (records));
    saveRescueCounts (records, false);
    EXPECT_TRUE (records.rescueDirty);
    EXPECT_EQ (loadHiScore(), 0);
    // Restores the folder roots so later tests get their usual paths.
    vorna::platform::clearFolderRoots();
}

TEST_F (GameRecordFiles, FullDiskKeepsTheOldFile)
{
    put ("pulen_times.txt", "1 100\r\n");
    GameRecords records;
    for (int i = 0; i < 512; ++i)
        records.bestTimes[(size_t) i] = 5000;

    {
        // 512 lines of "n 5000\r\n" far exceed 64 bytes, so the write fails partway.
        vorna::test::FileSizeLimit full (64);
        saveBestTimes (records, false);
    }

    EXPECT_EQ (get ("pulen_times.txt"), "1 100\r\n");
    // No temporary file is left behind.
    const auto left = folder.findChildFiles (juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no);
    // Only the original times file remains in the folder.
    EXPECT_EQ (left.size(), 1);
}

TEST (GameFiles, CrLfConversionKeepsExistingPairs)
{
    // A lone LF becomes CRLF, an existing CRLF is not doubled, and empty input stays empty.
    EXPECT_EQ (withCrLf ("a\nb\r\nc\n"), "a\r\nb\r\nc\r\n");
    EXPECT_EQ (withCrLf (""), "");
}

// ----------------------------------------------------------------------------------------------

TEST_F (GameRecordFiles, StoryProgressLoadsTrimsDeduplicatesAndClamps)
{
    // Words after "seen" are trimmed and duplicates dropped. Only unlock 241 survives: 0, 257 and
    // "abc" are rejected and the repeat is removed. "run 900" clamps to 512, the later "last" line
    // wins, and unknown lines are skipped.
    put ("pulen_hime.txt", "seen story10\r\n   seen   tip_stack  \r\nseen story10\r\nunlock 0\r\nunlock 257\r\nunlock abc\r\n"
                           "unlock 241\r\nunlock 241\r\nrun 900\r\nlast pool_a\r\nlast pool_b\r\nbogus line\r\n");
    auto progress = loadStoryProgress();
    EXPECT_EQ (progress.seenScenes, juce::StringArray ({ "story10", "tip_stack" }));
    EXPECT_EQ (progress.unlockedStages, std::vector<int> { 241 });
    EXPECT_EQ (progress.continueStage, 512);
    EXPECT_EQ (progress.lastScene, "pool_b");

    // A negative run value clamps to 0.
    put ("pulen_hime.txt", "run -5\n");
    EXPECT_EQ (loadStoryProgress().continueStage, 0);
}

TEST_F (GameRecordFiles, StoryProgressRoundTripsWithCrLf)
{
    StoryProgress progress;
    progress.addSeen ("story10");
    progress.addSeen ("roulette@25");
    // addSeen ignores the duplicate, and addUnlocked keeps 241 but not 300.
    progress.addSeen ("story10");
    progress.addUnlocked (241);
    progress.addUnlocked (300);
    ASSERT_TRUE (saveStoryProgress (progress));
    // No last scene and no continue stage were set, so only seen and unlock lines are written.
    EXPECT_EQ (get ("pulen_hime.txt"), "seen story10\r\nseen roulette@25\r\nunlock 241\r\n");

    progress.lastScene = "pool_cat";
    progress.continueStage = 17;
    ASSERT_TRUE (saveStoryProgress (progress));
    const auto loaded = loadStoryProgress();
    EXPECT_EQ (loaded.seenScenes, progress.seenScenes);
    EXPECT_EQ (loaded.unlockedStages, progress.unlockedStages);
    EXPECT_EQ (loaded.lastScene, "pool_cat");
    EXPECT_EQ (loaded.continueStage, 17);
}

TEST_F (GameRecordFiles, OlderProgressFileCountsAsTheOpeningSeen)
{
    // Only the older progress file exists. It counts as "story10" seen, and loading does not
    // create the current file.
    put ("pulen_hime10.txt", "anything");
    const auto progress = loadStoryProgress();
    EXPECT_EQ (progress.seenScenes, juce::StringArray ({ "story10" }));
    EXPECT_FALSE (file ("pulen_hime.txt").exists());

    GameRecords records;
    EXPECT_TRUE ((StageRules { records, progress }.hasProgress()));
}

TEST (StoryProgressKeys, KeysTable)
{
    // With a nonzero second argument the key is the name, "@" and the third argument. With 0 it is
    // the name alone.
    EXPECT_EQ (sceneSeenKey ("roulette", 10, 35), "roulette@35");
    EXPECT_EQ (sceneSeenKey ("story10", 0, 35), "story10");
    EXPECT_EQ (rescueMilestoneKey ("minna_mile", 500), "minna_mile#500");
    EXPECT_EQ (poolStageKey (12), "pool@12");
}

// ----------------------------------------------------------------------------------------------

namespace
{
struct RulesFixture
{
    GameRecords records;
    StoryProgress progress;
    // Declared after records and progress so both exist before the rules are built. Tests change
    // them afterward and the rules see the change.
    StageRules rules { records, progress };
    // Takes a 1-based stage number and sets the 0-based entry.
    void star (int stage, int n = 1) { records.stageStars[(size_t) (stage - 1)] = (uint8_t) n; }
};
} // namespace

TEST (StageRulesTest, FreshGameOpensOnlyTheFirstStage)
{
    RulesFixture f;
    // isStageOpen takes a 0-based index and a world number. A fresh game opens only index 0 of
    // world 1; -1 and 256 are out of range, and no world-2 stage opens.
    EXPECT_TRUE (f.rules.isStageOpen (0, 1));
    EXPECT_FALSE (f.rules.isStageOpen (1, 1));
    EXPECT_EQ (f.rules.firstUnstarredStage(), 1);
    EXPECT_FALSE (f.rules.hasProgress());
    EXPECT_FALSE (f.rules.isStageOpen (-1, 1));
    EXPECT_FALSE (f.rules.isStageOpen (256, 1));
    for (int i = 0; i < 256; ++i)
        EXPECT_FALSE (f.rules.isStageOpen (i, 2));
    f.progress.addSeen ("story10");
    EXPECT_TRUE (f.rules.hasProgress());
}

TEST (StageRulesTest, FrontierAndGaps)
{
    RulesFixture f;
    for (int s : { 1, 2, 3, 4, 5, 7 })
        f.star (s);
    // The frontier is the last stage of the unbroken starred run from stage 1. Stage 7 is starred
    // past the gap, so indices 0 to 6 are open and index 7 is not.
    EXPECT_EQ (f.rules.stageFrontier (1), 5);
    for (int s = 1; s <= 7; ++s)
        EXPECT_TRUE (f.rules.isStageOpen (s - 1, 1)) << s;
    EXPECT_FALSE (f.rules.isStageOpen (7, 1));
    EXPECT_EQ (f.rules.firstUnstarredStage(), 6);
}

TEST (StageRulesTest, LastStageOfAWorldAndTheSecondWorld)
{
    RulesFixture f;
    for (int s = 1; s <= 255; ++s)
        f.star (s);
    EXPECT_EQ (f.rules.stageFrontier (1), 255);
    EXPECT_EQ (f.rules.firstUnstarredStage(), 256);
    f.star (256);
    // Stage 256 is starred, yet the first unstarred stage stays 256 until the ending is seen.
    EXPECT_EQ (f.rules.firstUnstarredStage(), 256);
    EXPECT_EQ (f.rules.pendingEndingKind(), 1);
    f.progress.addSeen ("ending");
    // Seeing "ending" opens world 2, moves the first unstarred stage to 257, clears the pending
    // ending, and opens only index 0 of world 2.
    EXPECT_TRUE (f.rules.isSecondWorldOpen());
    EXPECT_EQ (f.rules.firstUnstarredStage(), 257);
    EXPECT_TRUE (f.rules.isStageOpen (0, 2));
    EXPECT_FALSE (f.rules.isStageOpen (1, 2));
    EXPECT_EQ (f.rules.pendingEndingKind(), 0);
    f.star (512);
    EXPECT_EQ (f.rules.pendingEndingKind(), 2);
    EXPECT_TRUE (f.rules.isPageFinished (0));
    EXPECT_FALSE (f.rules.isPageFinished (1));
}

TEST (StageRulesTest, RouletteStagesAhead)
{
    RulesFixture f;
    for (int s = 1; s <= 9; ++s)
        f.star (s);
    // Unlocking 241 opens index 240 without moving the frontier past 9.
    f.progress.addUnlocked (241);
    EXPECT_EQ (f.rules.stageFrontier (1), 9);
    EXPECT_TRUE (f.rules.isStageOpen (240, 1));
    EXPECT_TRUE (f.rules.isUnlockedAheadStage (241));
    EXPECT_FALSE (f.rules.isUnlockedAheadStage (10));
    for (int s = 1; s <= 240; ++s)
        f.star (s);
    // Once stages 1 to 240 are starred, 241 is no longer ahead of the frontier.
    EXPECT_FALSE (f.rules.isUnlockedAheadStage (241));
    EXPECT_FALSE (f.rules.isStageOpen (240, 2));   // the roulette never opens the second world
}

TEST (StageRulesTest, StageToContinueTable)
{
    struct Row { int phase, stage; bool timedOut; int expected; };
    // Phases 7 and 5 advance to the next stage, except after 256 and 512 where the result is 0. A
    // timeout or phase 3 keeps the same stage.
    const Row rows[] = { { 7, 255, false, 256 }, { 7, 256, false, 0 }, { 5, 512, false, 0 },
                         { 7, 12, true, 12 }, { 3, 12, false, 12 }, { 5, 300, false, 301 } };
    for (const auto& r : rows)
        EXPECT_EQ (stageToContinue (r.phase, r.stage, r.timedOut), r.expected) << r.phase << " " << r.stage;
}
