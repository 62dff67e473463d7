#pragma once

#include <array>
#include <cstdint>
#include <juce_core/juce_core.h>

namespace vorna
{
/** The player's records: hi-score, stars of both worlds, the crown, rescued pieces per
    character and best clear times. The console holds one as its records field group. */
struct GameRecords
{
    static constexpr int numStages = 512;
    static constexpr int numCharacters = 8;
    static constexpr int32_t maxTime = 99999;

    int32_t hiScore = 0;
    std::array<uint8_t, numStages> stageStars {};    // entry i is stage i + 1
    bool crownEarned = false;
    std::array<int64_t, numCharacters> rescued {};   // indexed like the character keys
    bool rescueDirty = false;
    /** The counts as the rescue file held them when this copy last read or wrote it (the counts
        derived at load stand in for a missing file): a save adds what this copy rescued since
        onto the file's counts, so two instances never count a rescue twice or lose one. */
    std::array<int64_t, numCharacters> rescuedInFile {};
    std::array<int32_t, numStages> bestTimes {};     // hundredths of a second, 0 = none

    /** Files found present but not readable whole at the last look: this copy keeps its
        defaults for them. A save reads the file again; a damaged one is set aside before new
        progress is written (see mergeGameFile), anything else unreadable is never written. */
    struct Unreadable
    {
        bool hiScore = false, stars = false, stars2 = false, crown = false, rescue = false, times = false;
    };
    Unreadable unreadable;

    /** Writes that found the records' lock busy: the merged values are in memory and the console
        writes them on a later frame or at its close. */
    struct Pending
    {
        bool hiScore = false, stars = false, stars2 = false, crown = false, rescue = false, times = false;
        bool any() const noexcept { return hiScore || stars || stars2 || crown || rescue || times; }
    };
    Pending pending;
};

juce::File hiScoreFilePath();
juce::File starsFilePath();
juce::File stars2FilePath();
juce::File crownFilePath();
juce::File rescueFilePath();
juce::File timesFilePath();

/** The hi-score on disk (0 when missing or unreadable). */
int32_t loadHiScore();
/** Reads the hi-score into records, noting an unreadable file. */
void loadHiScore (GameRecords& records);
/** Writes the hi-score file, never lower than the file already holds; a higher value on disk is
    taken into records (the console's saveHiScore adds the ranking submission). Each save below
    sets its pending flag when the records' lock was busy and clears it once the file is
    written; true when the file holds the records. */
bool saveHiScoreFile (GameRecords& records);

/** World 1's stars, with the migration of the older format and the raise of single stars
    before the king tip's stage; rewrites the file when either changed it, unless silent. */
void loadStars (GameRecords& records, int kingTipStage, bool silent);
void loadStars2 (GameRecords& records);
/** Write a world's stars; a stage never loses stars the file already holds (they are taken
    into records). */
bool saveStars (GameRecords& records);
bool saveStars2 (GameRecords& records);

/** Whether the crown file is present and readable. */
bool isCrownFilePresent();
void loadCrown (GameRecords& records);
bool writeCrownFile (GameRecords& records);

/** Reads the rescue counts, or derives them from the stars of world 1 when the file is
    missing or unreadable (then rescueDirty says whether anything was derived; never for an
    unreadable file, which is written only once something is rescued). */
void loadRescueCounts (GameRecords& records);
/** Nothing when silent; clears rescueDirty only when the file holds the counts. The counts are
    running totals: what this copy added since it last read or wrote the file is added onto the
    file's counts (a missing file takes this copy's counts). */
bool saveRescueCounts (GameRecords& records, bool silent);

void loadBestTimes (GameRecords& records);
/** Nothing when silent; a time never rises above the file's (a lower one is taken into records). */
bool saveBestTimes (GameRecords& records, bool silent);

/** The six record files, by kind (for progress that a close keeps aside, see DeferredRecords). */
enum class RecordFileKind
{
    hiScore,
    stars,
    stars2,
    crown,
    rescue,
    times
};
juce::File recordFilePath (RecordFileKind kind);
/** What a save of the kind would write from records, as text to keep until the file can be
    written; the rescues carry the counts last read from the file as well, so that the later save
    adds only what was rescued since. */
juce::String deferredRecordText (const GameRecords& records, RecordFileKind kind);
/** Whether records hold nothing that a save of the kind would add to any file of it (a hi-score
    of 0, no stars in that world, no rescue since the file was read): nothing to keep aside. */
bool deferredRecordAddsNothing (const GameRecords& records, RecordFileKind kind);
/** Saves progress kept as deferredRecordText, merged with the file by the file's rules; true
    when the file holds it. */
bool saveDeferredRecord (RecordFileKind kind, const juce::String& text);

/** The text of each file, for the writers and for tests. */
juce::String starsFileText (const GameRecords& records, int world);
juce::String rescueFileText (const GameRecords& records);
juce::String timesFileText (const GameRecords& records);
} // namespace vorna
