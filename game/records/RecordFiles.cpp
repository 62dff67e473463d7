#include "game/records/RecordFiles.h"

#include "game/engine/Characters.h"
#include "game/engine/StageQuota.h"
#include "game/records/GameFiles.h"

#include <limits>

namespace vorna
{
namespace
{
constexpr int starsPerWorld = 256;
constexpr int starsFileLength = starsPerWorld + 1;

// Stars of one world: the 256 digits, clamped, into entries offset .. offset + 255. Entries
// past the end of the text keep their value.
void readStarDigits (GameRecords& records, const juce::String& text, int offset)
{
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
} // namespace

juce::File hiScoreFilePath() { return gameRecordFile ("pulen_hiscore.txt"); }
juce::File starsFilePath()   { return gameRecordFile ("pulen_stars.txt"); }
juce::File stars2FilePath()  { return gameRecordFile ("pulen_stars2.txt"); }
juce::File crownFilePath()   { return gameRecordFile ("pulen_crown.txt"); }
juce::File rescueFilePath()  { return gameRecordFile ("pulen_rescue.txt"); }
juce::File timesFilePath()   { return gameRecordFile ("pulen_times.txt"); }

int32_t loadHiScore()
{
    const auto file = hiScoreFilePath();
    if (! isPresentFile (file))
        return 0;
    return (int32_t) leadingInteger (readGameFile (file).trim(), 0, std::numeric_limits<int32_t>::max());
}

bool writeHiScoreFile (int32_t hiScore)
{
    return writeGameFile (hiScoreFilePath(), juce::String (hiScore));
}

juce::String starsFileText (const GameRecords& records, int world)
{
    const int offset = world == 2 ? starsPerWorld : 0;
    juce::String text;
    text.preallocateBytes (starsFileLength + 1);
    for (int i = 0; i < starsPerWorld; ++i)
        text << juce::String::charToString ((juce::juce_wchar) ('0' + records.stageStars[(size_t) (offset + i)]));
    return text + "M";
}

void loadStars (GameRecords& records, int kingTipStage, bool silent)
{
    const auto file = starsFilePath();
    if (! isPresentFile (file))
        return;

    const auto text = readGameFile (file);
    readStarDigits (records, text, 0);

    bool rewrite = false;
    if (text.length() < starsFileLength || text[starsPerWorld] != 'M')
    {
        // The older format counted one star more: 2 -> 1, 3 -> 2.
        for (int i = 0; i < starsPerWorld; ++i)
        {
            auto& s = records.stageStars[(size_t) i];
            if (s >= 2)
                s = (uint8_t) (s - 1);
        }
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

    if (rewrite && ! silent)
        saveStars (records);
}

void loadStars2 (GameRecords& records)
{
    const auto file = stars2FilePath();
    if (isPresentFile (file))
        readStarDigits (records, readGameFile (file), starsPerWorld);
}

bool saveStars (const GameRecords& records)  { return writeGameFile (starsFilePath(), starsFileText (records, 1)); }
bool saveStars2 (const GameRecords& records) { return writeGameFile (stars2FilePath(), starsFileText (records, 2)); }

bool isCrownFilePresent() { return isPresentFile (crownFilePath()); }
bool writeCrownFile()     { return writeGameFile (crownFilePath(), "1"); }

void loadRescueCounts (GameRecords& records)
{
    records.rescued.fill (0);
    const auto file = rescueFilePath();

    if (isPresentFile (file))
    {
        for (const auto& line : linesOf (readGameFile (file)))
        {
            const int space = line.indexOfChar (' ');
            const auto key = (space < 0 ? line : line.substring (0, space)).trim();
            const auto countText = space < 0 ? juce::String() : line.substring (space + 1).trim();
            // Counts are clamped so that later additions cannot overflow.
            const auto count = leadingInteger (countText, 0, (int64_t) 1 << 52);
            for (size_t c = 0; c < characterKeys.size(); ++c)
                if (key == characterKeys[c])
                    records.rescued[c] = count;
        }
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
    records.rescueDirty = anyStars;
}

juce::String rescueFileText (const GameRecords& records)
{
    juce::String text;
    for (size_t c = 0; c < characterKeys.size(); ++c)
        text << characterKeys[c] << " " << juce::String ((juce::int64) records.rescued[c]) << "\n";
    return text;
}

void saveRescueCounts (GameRecords& records, bool silent)
{
    if (silent)
        return;
    if (writeGameFile (rescueFilePath(), rescueFileText (records)))
        records.rescueDirty = false;
}

void loadBestTimes (GameRecords& records)
{
    records.bestTimes.fill (0);
    const auto file = timesFilePath();
    if (! isPresentFile (file))
        return;

    for (const auto& rawLine : linesOf (readGameFile (file)))
    {
        juce::StringArray tokens;
        tokens.addTokens (rawLine.trim(), " ", "");
        if (tokens.size() < 2)
            continue;
        const auto stage = leadingInteger (tokens[0], -1, GameRecords::numStages + 1);
        const auto time = leadingInteger (tokens[1], -1, GameRecords::maxTime + 1);
        if (stage >= 1 && stage <= GameRecords::numStages && time > 0)
            records.bestTimes[(size_t) (stage - 1)] = (int32_t) juce::jmin<int64_t> (time, GameRecords::maxTime);
    }
}

juce::String timesFileText (const GameRecords& records)
{
    juce::String text;
    for (int i = 0; i < GameRecords::numStages; ++i)
        if (records.bestTimes[(size_t) i] > 0)
            text << juce::String (i + 1) << " " << juce::String (records.bestTimes[(size_t) i]) << "\n";
    return text;
}

void saveBestTimes (const GameRecords& records, bool silent)
{
    if (! silent)
        writeGameFile (timesFilePath(), timesFileText (records));
}
} // namespace vorna
