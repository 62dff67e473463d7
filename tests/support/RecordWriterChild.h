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
/** The argument after it that makes the child a console that closes beside a held lock (runKeepAside). */
inline constexpr const char* keepAsideMode = "keep-aside";
/** What the slow saver adds: three stars to this stage, one rescue to this character. */
inline constexpr int slowSaverStage = 9;
inline constexpr int slowSaverCharacter = 7;

/** What a record writer does each round, so that the test can work out what the files must hold
    at the end from the number of rounds alone. Writer `id` is 0 or 1. */
namespace recordWriterPlan
{
inline int starIndex (int id, int round)   { return id * 128 + round % 128; }
// Two or more: a console raises one star below the king tip's stage to two when it loads.
inline int stars (int round)                { return juce::jmin (3, 2 + round / 128); }
inline int timeIndex (int id, int round)    { return id * 128 + round % 128; }
inline int time (int round)                 { return juce::jmax (1, 50000 - round); }
inline int ownCharacter (int id, int round) { return id * 4 + round % 3; }   // 7 is shared by both
inline int unlockedStage (int id, int round) { return id * 128 + round % 128 + 1; }
inline juce::String seenEntry (int id, int round) { return "w" + juce::String (id) + "_" + juce::String (round); }
inline int hiScore (int id, int round)      { return round * 2 + id; }
inline int64_t timeAttack (int id, int round) { return 900000 - round * 10 - id; }
} // namespace recordWriterPlan

/** Runs a non-silent console over the game folder named in argv[1] as writer argv[0], saving
    every record file each round through the console's own paths and reading every file back
    after each round, until its input (a socket) ends. A number n on a line of its input asks it
    to say, once it has done n rounds, how many it has done (a line on the same socket, at the end
    of a round). Then the console closes; what it saw goes into the file argv[2] ("rounds",
    "regressions", "firstRegression", "lockWaits": how often a lock of the process paused for
    another holder before the close; one "key value" per line). With lockHolderMode or
    slowSaverMode first it runs runLockHolder or runSlowSaver on the arguments after it instead. */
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
/** A console over the game folder argv[0] while another holder keeps the records' lock: it saves
    every record (the progress of writeEveryRecord), closes, so that its records go into side files,
    stops its deferred writer as an unload does while the lock is still held, says "kept <n>" (the
    side files there now) and ends. */
int runKeepAside (int argc, char** argv);
} // namespace vorna::test
