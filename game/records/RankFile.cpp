/*
 * Saves and loads the world-ranking cache as keyword lines: the player name, the best time attack,
 * the opened flag, and for each fetched board of modes 0 and 1 a wrtotal line followed by its wr
 * entries. Reading tolerates bad input: it skips short or unknown lines, saturates and clamps
 * numbers per field, and caps entries per board. Saving goes through mergeGameFile, which reads
 * the disk file again and merges it with memory. filePlayerName and fileBoards hold what was last
 * read or written, and show which values this instance changed. Deferred text adds a basename
 * line, so a state kept aside can be merged later.
 */
#include "game/records/RankFile.h"

#include "game/engine/ScreenButtons.h"
#include "game/records/GameFiles.h"

#include <algorithm>
#include <limits>

namespace vorna
{
namespace
{
constexpr int64_t int32Max = std::numeric_limits<int32_t>::max();
// Scores and times are never negative, and far below this; the cap keeps later arithmetic safe.
constexpr int64_t valueMax = (int64_t) 1 << 62;

// Numbers are read over the whole signed 64-bit range, saturated at its ends, so a huge field
// can neither wrap nor change its value below the clamp (a tag uses all 64 bits).
int64_t int64Field (const juce::String& text)
{
    // Tokens arrive already split on whitespace. Parsing stops at the first non-digit, so an empty
    // or non-numeric field reads as 0.
    auto p = text.getCharPointer();
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = p.getAndAdvance() == '-';
    const uint64_t limit = negative ? (uint64_t) std::numeric_limits<int64_t>::max() + 1
                                    : (uint64_t) std::numeric_limits<int64_t>::max();
    uint64_t value = 0;
    while (*p >= '0' && *p <= '9')
    {
        const auto digit = (uint64_t) (*p - '0');
        // The test value > (limit - digit) / 10 means value * 10 + digit would pass the limit, so
        // the value stays at the limit. With value 922337203685477580 and digit 8, (limit - 8) /
        // 10 is 922337203685477579, so the value saturates.
        value = value > (limit - digit) / 10 ? limit : value * 10 + digit;
        ++p;
    }
    if (! negative)
        return (int64_t) value;
    // The negative limit is 2^63, which a positive int64_t cannot hold, so it maps straight to the
    // minimum.
    return value == limit ? std::numeric_limits<int64_t>::min() : -(int64_t) value;
}

int64_t clampedField (const juce::String& text, int64_t lo, int64_t hi)
{
    return juce::jlimit (lo, hi, int64Field (text));
}

int modeField (const juce::String& text)
{
    // Modes are clamped into -1 to 2. Callers then accept only 0 and 1, so any other number is
    // dropped rather than wrapped into range.
    return (int) clampedField (text, -1, 2);
}

uint32_t rankField (const juce::String& text)
{
    // Ranks are shown as signed 32-bit numbers: a huge rank saturates instead of wrapping.
    return (uint32_t) clampedField (text, 0, int32Max);
}

int64_t valueField (const juce::String& text)
{
    return clampedField (text, 0, valueMax);
}

// Boards match only when every cached field and every entry agree, in the same order and count.
bool sameBoard (const RankBoardCache& a, const RankBoardCache& b)
{
    auto sameEntry = [] (const WrEntry& x, const WrEntry& y) { return x.rank == y.rank && x.value == y.value && x.tag == y.tag; };
    return a.boardFetched == b.boardFetched && a.boardTotal == b.boardTotal && a.boardListed == b.boardListed
           && a.boardOwnValid == b.boardOwnValid && sameEntry (a.boardOwn, b.boardOwn)
           && std::equal (a.boardEntries.begin(), a.boardEntries.end(), b.boardEntries.begin(), b.boardEntries.end(), sameEntry);
}
} // namespace

juce::File rankFilePath() { return gameRecordFile ("pulen_rank.txt"); }

juce::String rankFileText (const WorldRankingState& ranking)
{
    juce::String text;
    // An empty name is written as "-", so the line keeps two tokens and is not skipped on reading.
    text << "name " << (ranking.playerName.isEmpty() ? juce::String ("-") : ranking.playerName) << "\n";
    text << "ta " << juce::String ((juce::int64) ranking.bestTimeAttack) << "\n";
    text << "opened " << (ranking.rankingOpened ? "1" : "0") << "\n";
    for (int mode = 0; mode < 2; ++mode)
    {
        const auto& b = ranking.boards[(size_t) mode];
        // An unfetched board writes nothing, and on reading it keeps its default state.
        if (! b.boardFetched)
            continue;
        // A wrtotal line has seven tokens: key, mode, total, listed, own-valid flag, own rank and
        // own value. This matches the reader's f.size() >= 7 test.
        text << "wrtotal " << mode << " " << b.boardTotal << " " << b.boardListed << " "
             << (b.boardOwnValid ? "1" : "0") << " " << juce::String ((juce::int64) b.boardOwn.rank) << " "
             << juce::String ((juce::int64) b.boardOwn.value) << "\n";
        for (const auto& e : b.boardEntries)
            text << "wr " << mode << " " << juce::String ((juce::int64) e.rank) << " "
                 << juce::String ((juce::int64) e.value) << " " << juce::String ((juce::int64) e.tag) << "\n";
    }
    return text;
}

void readRankFileText (const juce::String& text, WorldRankingState& ranking)
{
    juce::StringArray lines;
    lines.addLines (text);
    for (const auto& line : lines)
    {
        juce::StringArray f;
        f.addTokens (line.trim(), " \t", "");
        f.removeEmptyStrings();
        // Lines with fewer than two tokens, and wrtotal or wr lines with too few fields, are
        // ignored.
        if (f.size() < 2)
            continue;
        const auto& key = f[0];

        if (key == "name")
        {
            ranking.playerName = screenbuttons::sanitizePlayerName (f[1].toUpperCase());
        }
        else if (key == "ta")
        {
            ranking.bestTimeAttack = valueField (f[1]);
        }
        else if (key == "opened")
        {
            ranking.rankingOpened = f[1] == "1";
        }
        else if (key == "wrtotal" && f.size() >= 7)
        {
            const int mode = modeField (f[1]);
            if (mode != 0 && mode != 1)
                continue;
            auto& b = ranking.boards[(size_t) mode];
            b.boardTotal = (int32_t) clampedField (f[2], 0, int32Max);
            b.boardListed = (int32_t) clampedField (f[3], 0, RankBoardCache::maxListed);
            b.boardOwnValid = f[4] == "1";
            b.boardOwn.rank = rankField (f[5]);
            b.boardOwn.value = valueField (f[6]);
            b.boardFetched = true;
        }
        else if (key == "wr" && f.size() >= 5)
        {
            const int mode = modeField (f[1]);
            if (mode != 0 && mode != 1)
                continue;
            auto& entries = ranking.boards[(size_t) mode].boardEntries;
            // Entries are appended in file order, not replaced. Lines past maxEntries for a board
            // are dropped.
            if ((int) entries.size() >= RankBoardCache::maxEntries)
                continue;
            // The tag is kept over the full int64 range without clamping.
            entries.push_back ({ rankField (f[2]), valueField (f[3]), int64Field (f[4]) });
        }
    }
}

void loadRankFile (WorldRankingState& ranking)
{
    const auto read = readGameFileText (rankFilePath());
    // The unreadable state is stored so the later save can pass it to mergeGameFile.
    ranking.rankFileUnreadable = read.isUnreadable();
    if (read.isOk())
        readRankFileText (read.text, ranking);
    // This is the baseline that later merges compare memory against.
    ranking.filePlayerName = ranking.playerName;
    ranking.fileBoards = ranking.boards;
}

void mergeRankFileText (const juce::String& text, WorldRankingState& ranking)
{
    WorldRankingState onDisk;
    readRankFileText (text, onDisk);
    // The disk name replaces the memory name only when this instance has not changed its name
    // since the last read. A local choice is kept.
    if (ranking.playerName == ranking.filePlayerName)
        ranking.playerName = onDisk.playerName;
    ranking.filePlayerName = onDisk.playerName;
    // The lower positive time wins. If memory has 0 and disk has 5230, the result is 5230. If
    // memory has 5000 and disk has 5230, memory keeps 5000.
    if (onDisk.bestTimeAttack > 0 && (ranking.bestTimeAttack <= 0 || onDisk.bestTimeAttack < ranking.bestTimeAttack))
        ranking.bestTimeAttack = onDisk.bestTimeAttack;
    // Once set in memory or on disk, the opened flag stays set.
    ranking.rankingOpened = ranking.rankingOpened || onDisk.rankingOpened;
    for (size_t mode = 0; mode < ranking.boards.size(); ++mode)
    {
        // A board unchanged since the last read takes the disk version. A board refreshed in
        // memory keeps its own data. Either way, the baseline becomes the disk's.
        if (sameBoard (ranking.boards[mode], ranking.fileBoards[mode]))
            ranking.boards[mode] = onDisk.boards[mode];
        ranking.fileBoards[mode] = onDisk.boards[mode];
    }
}

namespace
{
// keptAside: a state a closed console kept aside. Its name was chosen against the name it last
// read; a file holding another name now got a later choice, which stays.
bool saveRankFileMerged (WorldRankingState& ranking, bool keptAside)
{
    const auto result = mergeGameFile (rankFilePath(), ranking.rankFileUnreadable,
                                       [&ranking, keptAside] (const GameFileText& onDisk) -> std::optional<juce::String>
                                       {
                                           // When the disk text cannot be read, memory is written
                                           // as it stands.
                                           if (onDisk.isOk())
                                           {
                                               if (keptAside)
                                               {
                                                   WorldRankingState disk;
                                                   readRankFileText (onDisk.text, disk);
                                                   if (disk.playerName != ranking.filePlayerName)
                                                       ranking.playerName = ranking.filePlayerName;
                                               }
                                               mergeRankFileText (onDisk.text, ranking);
                                           }
                                           return rankFileText (ranking);
                                       });
    // The pending flag is passed so noteRecordWrite can update it from the write's result.
    const bool saved = noteRecordWrite (result, ranking.rankFilePending);
    if (saved)
    {
        // The baseline moves only after a successful write, so a failed save is merged against the
        // old baseline next time.
        ranking.filePlayerName = ranking.playerName;
        ranking.fileBoards = ranking.boards;
    }
    return saved;
}
} // namespace

bool saveRankFile (WorldRankingState& ranking, bool silent)
{
    // A silent console never writes and returns false.
    return ! silent && saveRankFileMerged (ranking, false);
}
namespace
{
// A line the rank file never holds: the name as this instance last read it from the file.
constexpr const char* baseNameKey = "basename";
} // namespace

juce::String deferredRankFileText (const WorldRankingState& ranking)
{
    // readRankFileText ignores the unknown basename key, so this line matters only to
    // saveDeferredRankFile.
    return rankFileText (ranking) + baseNameKey + " "
           + (ranking.filePlayerName.isEmpty() ? juce::String ("-") : ranking.filePlayerName) + "\n";
}

bool saveDeferredRankFile (const juce::String& text)
{
    WorldRankingState kept;
    readRankFileText (text, kept);
    juce::StringArray lines;
    lines.addLines (text);
    for (const auto& line : lines)
        if (line.upToFirstOccurrenceOf (" ", false, false) == baseNameKey)
            kept.filePlayerName = screenbuttons::sanitizePlayerName (line.fromFirstOccurrenceOf (" ", false, false).toUpperCase());
    // Setting fileBoards equal to boards makes every kept board count as unchanged, so the disk
    // boards win the merge. The name is judged against the basename line.
    kept.fileBoards = kept.boards;
    return saveRankFileMerged (kept, true);
}
} // namespace vorna
