#pragma once

#include <juce_core/juce_core.h>

namespace vorna::test
{
/** The first argument that starts a test binary as a record writer (see RecordLockTest). */
inline constexpr const char* recordWriterArgument = "--record-writer";
/** The argument after it that makes the child hold the records' lock instead (runLockHolder). */
inline constexpr const char* lockHolderMode = "hold";
/** The argument after it that makes the child a writer whose disk syncs slowly (runSlowSaver). */
inline constexpr const char* slowSaverMode = "slow-save";
/** What the slow saver adds: three stars to this stage, one rescue to this character. */
inline constexpr int slowSaverStage = 9;
inline constexpr int slowSaverCharacter = 7;

/** What a record writer does each round, so that the test can work out what the files must hold
    at the end from the number of rounds alone. Writer `id` is 0 or 1. */
namespace recordWriterPlan
{
inline int starIndex (int id, int round)   { return id * 128 + round % 128; }
inline int stars (int round)                { return juce::jmin (3, 1 + round / 128); }
inline int timeIndex (int id, int round)    { return id * 128 + round % 128; }
inline int time (int round)                 { return juce::jmax (1, 50000 - round); }
inline int ownCharacter (int id, int round) { return id * 4 + round % 3; }   // 7 is shared by both
inline int unlockedStage (int id, int round) { return id * 128 + round % 128 + 1; }
inline juce::String seenEntry (int id, int round) { return "w" + juce::String (id) + "_" + juce::String (round); }
inline int hiScore (int id, int round)      { return round * 2 + id; }
inline int64_t timeAttack (int id, int round) { return 900000 - round * 10 - id; }
} // namespace recordWriterPlan

/** Runs a non-silent console over the game folder named in argv[1] as writer argv[0] for
    argv[2] seconds, saving every record file each round through the console's own paths and
    reading every file back after each round; writes what it saw into the file argv[3]
    ("rounds", "regressions", "firstRegression", "maxCallMs", one "key value" per line).
    With lockHolderMode first it runs runLockHolder on the arguments after it instead. */
int runRecordWriter (int argc, char** argv);

/** Holds the records' lock of the game folder argv[0] as another process would: says "held"
    on its output once it has the lock, waits for a byte on its input, keeps the lock argv[1]
    more milliseconds (negative: until a second byte or the end of its input), then says
    "at-release <n>", n being how many of the files named after that (in the folder) exist
    just before it lets the lock go. */
int runLockHolder (int argc, char** argv);
/** Another writer on a slow disk: takes the records' lock of the game folder argv[0] as a save
    does, says "held", waits for a byte on its input, then (still under the lock) reads the stars
    and rescue files, adds three stars to slowSaverStage and a rescue to slowSaverCharacter and
    saves both, each file sync taking argv[1] milliseconds; says "saved" once it let the lock go. */
int runSlowSaver (int argc, char** argv);
} // namespace vorna::test
