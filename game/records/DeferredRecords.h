#pragma once

#include <juce_core/juce_core.h>

namespace vorna
{
struct GameRecords;
struct StoryProgress;
struct WorldRankingState;

/** Record writes that a console's close could not make because another writer (another
    process, on a slow disk) held the records' lock. The close never waits long and never writes
    a record without the lock: it keeps each pending record's progress in a hidden side file
    beside the record (".<stem>_deferred<hex><ext>", the hex giving when it was kept and a
    random part) and leaves the rest to a small writer thread of this process, which takes the
    lock once it is free, saves each side file into its record by the record's own merge rules
    and removes it. The thread ends when nothing is left
    to write; it is joined when the module unloads (given unloadGraceMs to finish first). Side
    files it could not write yet stay on disk: the next save of any running process writes them
    before it lets the lock go, and the next console made in any process before it reads the
    records. A side file's chosen values (a name, the last pool scene, the continue stage) go
    into the record only while it still holds the values they were chosen against. */
class DeferredRecords
{
public:
    /** How long the writer may still wait for the lock when the module unloads. */
    static constexpr int unloadGraceMs = 2000;

    /** Writes a side file for each record whose save is pending (its flag is then cleared) and
        starts the writer. Returns how many side files were written. A record with nothing to
        add (a hi-score of 0) gets none. A side file takes its record's permissions and group.
        While a record cannot be read (not damaged, so nothing can be written into it) and a
        side file this process kept for it still waits, no other is kept for it. */
    static int keep (GameRecords& records, StoryProgress& story, WorldRankingState& ranking);

    enum class Settle
    {
        done,   // no side file is left
        busy,   // another writer holds the lock: nothing was written
        failed  // some side file could not be written into its record (it stays)
    };

    /** Writes every side file of the game folder into its record under the records' lock,
        waited for at most lockWaitMs, and removes each one whose record now holds it. */
    static Settle settle (int lockWaitMs);

    /** The same under the records' lock that this thread holds already (a RecordLockScope).
        Side files are written newest first (by when they were kept), so that of two choices
        made against the same value the later one is the one that still finds it. */
    static Settle settleHeld();

    /** For a console's construction: writes what earlier closes kept aside when the lock is
        free now, else leaves it to the writer thread. Nothing happens without side files. */
    static void settleOrStartWriter();

    /** Starts the writer thread unless it runs. */
    static void startWriter();

    /** Asks the writer to end, giving it at most graceMs more to write what is kept, and waits
        for it (one write pass at most after that). */
    static void stopWriter (int graceMs);

    static bool isWriterRunning();

    /** The side files in the game folder now. */
    static juce::Array<juce::File> sideFiles();

    /** Whether fileName has the form of a side file of the target's name. */
    static bool isSideFileNameFor (const juce::String& fileName, const juce::File& target);

    /** The side files (there or not) whose hidden temporary files lie in the game folder, for
        the sweep of temporaries that killed writes left (removeStaleGameFileTemporaries). */
    static juce::Array<juce::File> sideFilesOfTemporaries();
};
} // namespace vorna
