#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <juce_core/juce_core.h>
#include <memory>
#include <optional>
#include <string>

namespace vorna
{
namespace platform
{
class ScopedFolderLock;
}

/** A file of the game's settings folder: its child "pulen_hiscore.txt" or a sibling of it.
    Empty when the settings folder is unknown, so no write can land at the file-system root. */
juce::File gameRecordFile (const char* fileName);

/** The files that keep the clock and vibration switches. */
juce::File clockFilePath();
juce::File hapticsFilePath();

/** True when the path is not empty and names an existing file (a folder does not count). */
bool isPresentFile (const juce::File& file);

/** The largest game file read. Real records stay far below 100 KB (the story file, the largest,
    holds a line per seen scene and stage mark); anything above this is damage, not progress. */
inline constexpr size_t maxGameFileBytes = (size_t) 4 * 1024 * 1024;

/** A game file as read by readGameFileText. */
struct GameFileText
{
    enum class Status
    {
        missing,
        ok,
        unreadable   // present but not readable whole: never to be replaced by defaults (a damaged one is kept aside first)
    };

    Status status = Status::missing;
    juce::String text;   // the decoded text when ok
    std::string bytes;   // the bytes as on disk when ok
    juce::String reason; // why, when unreadable
    /** Unreadable because of what the regular file holds (a NUL, half a UTF-16 character, more
        than maxGameFileBytes), not because of what it is or who may read it: such a file is set
        aside when new progress is saved in its place. */
    bool damaged = false;

    bool isOk() const noexcept { return status == Status::ok; }
    bool isUnreadable() const noexcept { return status == Status::unreadable; }
};

/** The one reader of game files. Only a regular file of at most maxGameFileBytes is read, and
    nothing can block (see platform::readRegularFile); a link is read through, and one that leads
    nowhere is unreadable. A UTF-16 byte-order mark (either order) selects UTF-16, anything else
    is UTF-8 (a UTF-8 mark is dropped; invalid UTF-8 is read as Windows-1252). Text ends at a NUL, so a NUL byte in UTF-8, a NUL
    character or half a character in UTF-16 makes the file unreadable (damaged, as does a size
    above the cap). An unreadable file is noted in the coffee-break diagnostics log with its path
    and the reason, once per path and reason in a process. */
GameFileText readGameFileText (const juce::File& file);

/** The text of a file read whole; empty when it is missing or unreadable. */
juce::String readGameFile (const juce::File& file);

/** Writes text whole through a hidden temporary sibling that then replaces the target, every
    bare LF written as CR LF. The temporary file must hold every byte before it replaces the
    target, so a full disk never leaves a truncated record behind. Creates the folder when
    missing. A linked target is written through to the file the link leads to (see
    replaceFileContents). False (and the old file untouched) on any failure, an empty path, a
    folder in place of the target or a link that leads nowhere. A new target takes the
    permissions and group of standsFor when that file exists (see replaceFileContents). */
bool writeGameFile (const juce::File& target, const juce::String& text, const juce::File& standsFor = {});

/** Removes the hidden temporary files that writes of game files, killed part-way, left in the
    game folder (and beside the files that linked game files lead to); those of a writer still
    running, in this process or another, are kept. Run before the first game file is read.
    Returns how many were removed. */
int removeStaleGameFileTemporaries();

/** How a merged record write ended. */
enum class RecordWrite
{
    written,    // the file now holds the merged text
    unchanged,  // the file already held it, or the merge asked for no write
    busy,       // another writer holds the records' lock: merged into memory, nothing written
    failed      // nothing could be written (or the file is unreadable and left alone)
};

/** Replaces a record file without losing what another writer (a second plug-in instance, in this
    process or another) put there since it was read. The game folder's lock is taken without
    waiting; under it the file is read again and handed to merge, which folds it into the
    caller's copy and returns the text to write, or nothing to leave the file as it is; a text
    equal to the file's is not written again. When another writer holds the lock the file is
    read without it (every write replaces the file whole, so a read never sees half of one), the
    merge folds it into memory all the same and nothing is written: the caller keeps the write
    pending and tries again later. Nothing is ever renamed into place without the lock, except
    where the folder cannot be locked at all (no flock there): then the write goes ahead unlocked.

    A file found damaged (GameFileText::damaged) reaches merge as it is, which folds nothing
    from it; when merge returns a text, the damaged file is first kept aside under the name
    "<name>.damaged-<date>-<time>" in its folder (see keepFileAside) and the text written in its
    place, and the diagnostics log says so. Any other unreadable file (no permission, not a
    regular file, a link that leads nowhere) is left as it is and nothing is written. unreadable
    says whether the file was left unreadable at this look. */
RecordWrite mergeGameFile (const juce::File& target, bool& unreadable,
                           const std::function<std::optional<juce::String> (const GameFileText& onDisk)>& merge);

/** Notes how a save ended in its pending flag (set while the lock was busy); true when the file
    holds what was saved. */
inline bool noteRecordWrite (RecordWrite result, bool& pending)
{
    pending = result == RecordWrite::busy;
    return result == RecordWrite::written || result == RecordWrite::unchanged;
}

/** The record writes of this thread while it lives share one take of the records' lock, waited
    for at most maxWaitMs and held until the scope ends. When another writer still holds it then,
    the writes inside write nothing and end busy, as a save outside a scope does: a record is
    never renamed into place without the lock. The console's close (which hands what stays
    pending to DeferredRecords) and the deferred writer use it, and every save outside a scope
    takes its lock through one. Before it lets a lock it took go, the outermost scope of a thread
    writes the side files that closes kept aside (DeferredRecords::settleHeld), so a running
    process settles them at its next save; settleSideFiles false leaves that to the caller. */
class RecordLockScope
{
public:
    explicit RecordLockScope (int maxWaitMs, bool settleSideFiles = true);
    ~RecordLockScope();

    bool isLocked() const noexcept;
    /** Another writer held the lock for the whole wait. */
    bool isBusy() const noexcept;

private:
    std::unique_ptr<platform::ScopedFolderLock> lock;
    bool settlesSideFiles;

    JUCE_DECLARE_NON_COPYABLE (RecordLockScope)
};

/** The leading decimal integer of text (optional sign; 0 when there are no digits), saturated
    to lo..hi so that a huge number in a file can never wrap. Leading white space is skipped. */
int64_t leadingInteger (const juce::String& text, int64_t lo, int64_t hi);

/** Turns every LF not already preceded by CR into CR LF. */
juce::String withCrLf (const juce::String& text);
/** The same as UTF-8 bytes, as the writer puts them on disk; linear in the text's length. */
std::string crLfBytes (const juce::String& text);
} // namespace vorna
