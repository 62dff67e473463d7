/*
 * Loads, merges and writes the player's record files: hi-score, each world's stars, the crown
 * marker, rescue counts per character and best times. Each save passes mergeGameFile a lambda that
 * gets the file's current text. The lambda folds that text into the records by the file's rule
 * (higher score, more stars, lower time, or file totals plus what this copy added) and returns the
 * text to write, or nullopt to leave the file as it is. noteRecordWrite then sets the matching
 * pending flag from the result. Progress kept as deferredRecordText is replayed by
 * saveDeferredRecord through the same merging saves.
 */
#include "game/records/RecordFiles.h"

#include "game/engine/Characters.h"
#include "game/engine/StageQuota.h"
#include "game/records/GameFiles.h"

#include <algorithm>
#include <limits>

namespace vorna
{
namespace
{
// stageStars holds world 1 in entries 0..255 and world 2 in 256..511, and each stars file holds
// one world.
constexpr int starsPerWorld = 256;
// The 256 digits followed by the marker character that isCurrentStarsFormat tests.
constexpr int starsFileLength = starsPerWorld + 1;

// Stars of one world: the 256 digits, clamped, into entries offset .. offset + 255. Entries
// past the end of the text keep their value.
void readStarDigits (GameRecords& records, const juce::String& text, int offset)
{
    // A short text fills only its first entries. For example, '7' reads as 3, a space as 0 and 'A'
    // as 3.
    const int n = juce::jmin (starsPerWorld, text.length());
    for (int i = 0; i < n; ++i)
        records.stageStars[(size_t) (offset + i)] = (uint8_t) juce::jlimit (0, 3, (int) (text[i] - '0'));
}

juce::StringArray linesOf (const juce::String& text)
{
    juce::StringArray lines;
    lines.addLines (text);
    return lines;
}

bool isCurrentStarsFormat (const juce::String& text)
{
    // A shorter text, or any other character at index 256, is taken as the older format.
    return text.length() >= starsFileLength && text[starsPerWorld] == 'M';
}

// The stars a file holds for its world, as a loader would take them: world 1's older format
// counted one star more.
std::array<uint8_t, GameRecords::numStages> starsOnDisk (const juce::String& text, int world)
{
    GameRecords onDisk;
    // Any world other than 2 reads as world 1. Only that world's half of the returned array is
    // filled, and the rest stays 0.
    const int offset = world == 2 ? starsPerWorld : 0;
    readStarDigits (onDisk, text, offset);
    // This is the same shift as loadStars makes, so merging an older-format file by max cannot
    // bring back its higher counts. For example, a stored 3 is compared as 2.
    if (world == 1 && ! isCurrentStarsFormat (text))
        for (int i = 0; i < starsPerWorld; ++i)
            if (onDisk.stageStars[(size_t) i] >= 2)
                --onDisk.stageStars[(size_t) i];
    return onDisk.stageStars;
}

bool saveStarsOfWorld (GameRecords& records, int world)
{
    const int offset = world == 2 ? starsPerWorld : 0;
    const auto result = mergeGameFile (world == 2 ? stars2FilePath() : starsFilePath(),
                          world == 2 ? records.unreadable.stars2 : records.unreadable.stars,
                          [&] (const GameFileText& onDisk) -> std::optional<juce::String>
                          {
                              if (onDisk.isOk())
                              {
                                  const auto disk = starsOnDisk (onDisk.text, world);
                                  // Only this world's half is merged, stage by stage, so a star
                                  // written by another instance is kept.
                                  for (int i = offset; i < offset + starsPerWorld; ++i)
                                      records.stageStars[(size_t) i] = std::max (records.stageStars[(size_t) i], disk[(size_t) i]);
                              }
                              // Unlike the hi-score, this lambda never returns nullopt: a file
                              // that is not ok gets the records' own digits.
                              return starsFileText (records, world);
                          });
    // noteRecordWrite sets or clears the world's pending flag and gives the return value.
    return noteRecordWrite (result, world == 2 ? records.pending.stars2 : records.pending.stars);
}

std::array<int64_t, GameRecords::numCharacters> rescueCountsOf (const juce::String& text)
{
    std::array<int64_t, GameRecords::numCharacters> counts {};
    for (const auto& line : linesOf (text))
    {
        // Each line is a key, a space and a count. A line without a space is all key, with an
        // empty count text.
        const int space = line.indexOfChar (' ');
        const auto key = (space < 0 ? line : line.substring (0, space)).trim();
        const auto countText = space < 0 ? juce::String() : line.substring (space + 1).trim();
        // Counts are clamped so that later additions cannot overflow.
        const auto count = leadingInteger (countText, 0, (int64_t) 1 << 52);
        // Keys not in characterKeys are skipped, a repeated key keeps its last line, and
        // characters without a line stay 0.
        for (size_t c = 0; c < characterKeys.size(); ++c)
            if (key == characterKeys[c])
                counts[c] = count;
    }
    return counts;
}

std::array<int32_t, GameRecords::numStages> bestTimesOf (const juce::String& text)
{
    std::array<int32_t, GameRecords::numStages> times {};
    for (const auto& rawLine : linesOf (text))
    {
        juce::StringArray tokens;
        // Example: the line "3 1250" sets times[2] to 1250, while "0 500", "513 500" and "3 0"
        // change nothing. Tokens past the second are ignored.
        tokens.addTokens (rawLine.trim(), " ", "");
        if (tokens.size() < 2)
            continue;
        // Bounding at numStages + 1 keeps a too-large stage out of range instead of folding it
        // onto stage 512.
        const auto stage = leadingInteger (tokens[0], -1, GameRecords::numStages + 1);
        const auto time = leadingInteger (tokens[1], -1, GameRecords::maxTime + 1);
        if (stage >= 1 && stage <= GameRecords::numStages && time > 0)
            times[(size_t) (stage - 1)] = (int32_t) juce::jmin<int64_t> (time, GameRecords::maxTime);
    }
    return times;
}

int32_t hiScoreOf (const juce::String& text)
{
    // The cap at the int32 maximum keeps a longer number from wrapping.
    return (int32_t) leadingInteger (text.trim(), 0, std::numeric_limits<int32_t>::max());
}
} // namespace

juce::File hiScoreFilePath() { return gameRecordFile ("pulen_hiscore.txt"); }
juce::File starsFilePath()   { return gameRecordFile ("pulen_stars.txt"); }
juce::File stars2FilePath()  { return gameRecordFile ("pulen_stars2.txt"); }
juce::File crownFilePath()   { return gameRecordFile ("pulen_crown.txt"); }
juce::File rescueFilePath()  { return gameRecordFile ("pulen_rescue.txt"); }
juce::File timesFilePath()   { return gameRecordFile ("pulen_times.txt"); }

int32_t loadHiScore()
{
    // This reads the file without touching any records or unreadable flags.
    return hiScoreOf (readGameFile (hiScoreFilePath()));
}

void loadHiScore (GameRecords& records)
{
    const auto read = readGameFileText (hiScoreFilePath());
    records.unreadable.hiScore = read.isUnreadable();
    records.hiScore = read.isOk() ? hiScoreOf (read.text) : 0;
}

bool saveHiScoreFile (GameRecords& records)
{
    const auto result = mergeGameFile (hiScoreFilePath(), records.unreadable.hiScore,
                          [&records] (const GameFileText& onDisk) -> std::optional<juce::String>
                          {
                              if (onDisk.isOk())
                                  records.hiScore = std::max (records.hiScore, hiScoreOf (onDisk.text));
                              // A damaged file stays where it is until there is a score to save.
                              else if (onDisk.isUnreadable() && records.hiScore <= 0)
                                  return std::nullopt;
                              return juce::String (records.hiScore);
                          });
    return noteRecordWrite (result, records.pending.hiScore);
}

juce::String starsFileText (const GameRecords& records, int world)
{
    const int offset = world == 2 ? starsPerWorld : 0;
    juce::String text;
    // 257 characters, written as '0' plus each stage's stars and then the marker.
    text.preallocateBytes (starsFileLength + 1);
    for (int i = 0; i < starsPerWorld; ++i)
        text << juce::String::charToString ((juce::juce_wchar) ('0' + records.stageStars[(size_t) (offset + i)]));
    return text + "M";
}

void loadStars (GameRecords& records, int kingTipStage, bool silent)
{
    const auto read = readGameFileText (starsFilePath());
    records.unreadable.stars = read.isUnreadable();
    // A missing or unreadable file leaves stageStars as they were.
    if (! read.isOk())
        return;

    const auto& text = read.text;
    readStarDigits (records, text, 0);

    bool rewrite = false;
    if (! isCurrentStarsFormat (text))
    {
        // The older format counted one star more: 2 -> 1, 3 -> 2.
        for (int i = 0; i < starsPerWorld; ++i)
        {
            auto& s = records.stageStars[(size_t) i];
            if (s >= 2)
                s = (uint8_t) (s - 1);
        }
        // The rewrite stores the current format, so the shift happens only once.
        rewrite = true;
    }

    // Stages before the king tip cannot earn the king's star, so one star there means cleared.
    const int end = juce::jmin (kingTipStage - 1, starsPerWorld);
    for (int i = 0; i < end; ++i)
    {
        if (records.stageStars[(size_t) i] == 1)
        {
            records.stageStars[(size_t) i] = 2;
            rewrite = true;
        }
    }

    // A silent load changes only memory, and the file keeps its old form until a later save.
    if (rewrite && ! silent)
        saveStars (records);
}

void loadStars2 (GameRecords& records)
{
    const auto read = readGameFileText (stars2FilePath());
    records.unreadable.stars2 = read.isUnreadable();
    // World 2 has no older format and no king-tip raise.
    if (read.isOk())
        readStarDigits (records, read.text, starsPerWorld);
}

bool saveStars (GameRecords& records)  { return saveStarsOfWorld (records, 1); }
bool saveStars2 (GameRecords& records) { return saveStarsOfWorld (records, 2); }

bool isCrownFilePresent() { return readGameFileText (crownFilePath()).isOk(); }

void loadCrown (GameRecords& records)
{
    const auto read = readGameFileText (crownFilePath());
    records.unreadable.crown = read.isUnreadable();
    // Any readable crown file, whatever it holds, means the crown is earned.
    records.crownEarned = read.isOk();
}

bool writeCrownFile (GameRecords& records)
{
    // Only the file's presence counts: one that is there stays as it is.
    const auto result = mergeGameFile (crownFilePath(), records.unreadable.crown,
                          [] (const GameFileText& onDisk) -> std::optional<juce::String>
                          {
                              if (onDisk.isOk())
                                  return std::nullopt;
                              return juce::String ("1");
                          });
    return noteRecordWrite (result, records.pending.crown);
}

void loadRescueCounts (GameRecords& records)
{
    // Counts start from 0, so nothing from an earlier load survives.
    records.rescued.fill (0);
    const auto read = readGameFileText (rescueFilePath());
    records.unreadable.rescue = read.isUnreadable();

    if (read.isOk())
    {
        records.rescued = rescueCountsOf (read.text);
        // With the base equal to the file, the next save adds only what is rescued after this
        // load.
        records.rescuedInFile = records.rescued;
        return;
    }

    bool anyStars = false;
    for (int n = 1; n <= starsPerWorld; ++n)
    {
        if (records.stageStars[(size_t) (n - 1)] == 0)
            continue;
        anyStars = true;
        const int quota = stageQuota (n, 8.0f);
        const int k = juce::jmin (n, 8);
        for (int j = 0; j < k; ++j)
            records.rescued[(size_t) characterJoinOrder[(size_t) j]] += quota / k + (j < quota % k ? 1 : 0);
    }
    // Counts derived in place of a file that is there but unreadable are no new progress.
    records.rescueDirty = anyStars && ! read.isUnreadable();
    // The derived counts also become the base. A save onto a missing file writes them as they are,
    // and a merge with a file found later adds none of them.
    records.rescuedInFile = records.rescued;
}

juce::String rescueFileText (const GameRecords& records)
{
    juce::String text;
    for (size_t c = 0; c < characterKeys.size(); ++c)
        text << characterKeys[c] << " " << juce::String ((juce::int64) records.rescued[c]) << "\n";
    return text;
}

bool saveRescueCounts (GameRecords& records, bool silent)
{
    // A silent call leaves the file, rescueDirty and the counts untouched.
    if (silent)
        return false;
    const auto result = mergeGameFile (rescueFilePath(), records.unreadable.rescue,
                                       [&records] (const GameFileText& onDisk) -> std::optional<juce::String>
                                       {
                                           if (onDisk.isOk())
                                           {
                                               const auto disk = rescueCountsOf (onDisk.text);
                                               for (size_t c = 0; c < disk.size(); ++c)
                                               {
                                                   // Example: this copy read 8 and now holds 11, while
                                                   // the file has meanwhile reached 10. The 3 added
                                                   // give 13, kept within 0..2^52.
                                                   const auto added = records.rescued[c] - records.rescuedInFile[c];
                                                   records.rescued[c] = juce::jlimit<int64_t> (0, (int64_t) 1 << 52, disk[c] + added);
                                                   // With the base moved to the file's count, a retry
                                                   // after a failed write adds the same 3 once onto the
                                                   // file's count.
                                                   records.rescuedInFile[c] = disk[c];
                                               }
                                           }
                                           return rescueFileText (records);
                                       });
    const bool saved = noteRecordWrite (result, records.pending.rescue);
    if (saved)
    {
        // The file now holds exactly rescued, so rescued becomes the base and nothing is dirty.
        records.rescuedInFile = records.rescued;
        records.rescueDirty = false;
    }
    return saved;
}

void loadBestTimes (GameRecords& records)
{
    // A missing or unreadable file leaves no times.
    records.bestTimes.fill (0);
    const auto read = readGameFileText (timesFilePath());
    records.unreadable.times = read.isUnreadable();
    if (read.isOk())
        records.bestTimes = bestTimesOf (read.text);
}

juce::String timesFileText (const GameRecords& records)
{
    juce::String text;
    for (int i = 0; i < GameRecords::numStages; ++i)
        if (records.bestTimes[(size_t) i] > 0)
            text << juce::String (i + 1) << " " << juce::String (records.bestTimes[(size_t) i]) << "\n";
    return text;
}

bool saveBestTimes (GameRecords& records, bool silent)
{
    if (silent)
        return false;
    const auto result = mergeGameFile (timesFilePath(), records.unreadable.times,
                   [&records] (const GameFileText& onDisk) -> std::optional<juce::String>
                   {
                       if (onDisk.isOk())
                       {
                           const auto disk = bestTimesOf (onDisk.text);
                           for (size_t i = 0; i < disk.size(); ++i)
                           {
                               auto& mine = records.bestTimes[i];
                               // The file's time wins when it is set and either this copy has none
                               // or the file's is lower.
                               if (disk[i] > 0 && (mine == 0 || disk[i] < mine))
                                   mine = disk[i];
                           }
                       }
                       return timesFileText (records);
                   });
    return noteRecordWrite (result, records.pending.times);
}
juce::File recordFilePath (RecordFileKind kind)
{
    switch (kind)
    {
        case RecordFileKind::hiScore: return hiScoreFilePath();
        case RecordFileKind::stars:   return starsFilePath();
        case RecordFileKind::stars2:  return stars2FilePath();
        case RecordFileKind::crown:   return crownFilePath();
        case RecordFileKind::rescue:  return rescueFilePath();
        case RecordFileKind::times:   return timesFilePath();
    }
    // Reached only for a value outside the enumerators, giving an empty File.
    return {};
}

namespace
{
// The line that carries a rescue count as the file held it, beside the counts themselves.
constexpr const char* rescueBasePrefix = "base ";
} // namespace

juce::String deferredRecordText (const GameRecords& records, RecordFileKind kind)
{
    switch (kind)
    {
        case RecordFileKind::hiScore: return juce::String (records.hiScore);
        case RecordFileKind::stars:   return starsFileText (records, 1);
        case RecordFileKind::stars2:  return starsFileText (records, 2);
        // The crown's text is fixed, since writeCrownFile keeps only the file's presence.
        case RecordFileKind::crown:   return "1";
        case RecordFileKind::times:   return timesFileText (records);
        case RecordFileKind::rescue:
        {
            auto text = rescueFileText (records);
            for (size_t c = 0; c < characterKeys.size(); ++c)
                text << rescueBasePrefix << characterKeys[c] << " " << juce::String ((juce::int64) records.rescuedInFile[c]) << "\n";
            return text;
        }
    }
    return {};
}

bool deferredRecordAddsNothing (const GameRecords& records, RecordFileKind kind)
{
    auto noneFrom = [] (const auto& values, size_t from, size_t to)
    {
        // noneFrom is true when every entry in [from, to) is 0.
        return std::all_of (values.begin() + (std::ptrdiff_t) from, values.begin() + (std::ptrdiff_t) to, [] (auto v) { return v == 0; });
    };
    switch (kind)
    {
        case RecordFileKind::hiScore: return records.hiScore <= 0;
        case RecordFileKind::stars:   return noneFrom (records.stageStars, 0, starsPerWorld);
        case RecordFileKind::stars2:  return noneFrom (records.stageStars, starsPerWorld, GameRecords::numStages);
        case RecordFileKind::crown:   return ! records.crownEarned;
        // Rescues add nothing when the counts equal the base, including a base derived at load.
        case RecordFileKind::rescue:  return records.rescued == records.rescuedInFile;
        case RecordFileKind::times:   return noneFrom (records.bestTimes, 0, GameRecords::numStages);
    }
    return false;
}

bool saveDeferredRecord (RecordFileKind kind, const juce::String& text)
{
    // A fresh GameRecords holds only the kept value, everything else at its defaults, and each
    // save below merges it with the file like a live save.
    GameRecords kept;
    switch (kind)
    {
        case RecordFileKind::hiScore:
            kept.hiScore = hiScoreOf (text);
            return saveHiScoreFile (kept);
        case RecordFileKind::stars:
            // Only world 1's half is filled, and saveStars merges and writes only that half.
            readStarDigits (kept, text, 0);
            return saveStars (kept);
        case RecordFileKind::stars2:
            readStarDigits (kept, text, starsPerWorld);
            return saveStars2 (kept);
        case RecordFileKind::crown:
            kept.crownEarned = true;
            return writeCrownFile (kept);
        case RecordFileKind::times:
            kept.bestTimes = bestTimesOf (text);
            return saveBestTimes (kept, false);
        case RecordFileKind::rescue:
        {
            // The count lines' keys never start with the base prefix, so each group reads alone.
            juce::String counts, base;
            for (const auto& line : linesOf (text))
            {
                if (line.startsWith (rescueBasePrefix))
                    base << line.fromFirstOccurrenceOf (rescueBasePrefix, false, false) << "\n";
                else
                    counts << line << "\n";
            }
            kept.rescued = rescueCountsOf (counts);
            // Example: a kept count of 11 with base 8 adds 3 onto whatever the file then holds.
            kept.rescuedInFile = rescueCountsOf (base);
            kept.rescueDirty = true;
            return saveRescueCounts (kept, false);
        }
    }
    return false;
}
} // namespace vorna
