#include "game/records/GameFiles.h"

#include "coffee/web/CoffeeDiagnostics.h"
#include "game/engine/SkinSettings.h"
#include "game/records/DeferredRecords.h"
#include "game/records/RankFile.h"
#include "game/records/RecordFiles.h"
#include "game/sound/SoundState.h"
#include "game/story/StoryProgress.h"
#include "platform/FileLock.h"
#include "platform/FileReplace.h"
#include "platform/RegularFile.h"
#include "plugin/Folders.h"

#include <mutex>
#include <set>
#include <sys/stat.h>

namespace vorna
{
juce::File gameRecordFile (const char* fileName)
{
    const auto folder = gameSettingsFolder();
    if (folder == juce::File())
        return {};
    return folder.getChildFile ("pulen_hiscore.txt").getSiblingFile (fileName);
}

bool isPresentFile (const juce::File& file)
{
    return file != juce::File() && file.existsAsFile();
}

namespace
{
// Why bytes read whole cannot be taken as text, or nothing. Text would end at a NUL, so a NUL
// byte in UTF-8 or a NUL character in UTF-16 is damage, and so is half a UTF-16 character.
const char* textDamage (const std::string& bytes)
{
    const auto* data = reinterpret_cast<const uint8_t*> (bytes.data());
    const bool bigEndian = bytes.size() >= 2 && data[0] == 0xfe && data[1] == 0xff;
    const bool littleEndian = bytes.size() >= 2 && data[0] == 0xff && data[1] == 0xfe;
    if (! bigEndian && ! littleEndian)
        return bytes.find ('\0') != std::string::npos ? "holds a NUL byte" : nullptr;

    if (bytes.size() % 2 != 0)
        return "UTF-16 text of an odd length";
    for (size_t i = 2; i < bytes.size(); i += 2)
        if (data[i] == 0 && data[i + 1] == 0)
            return "UTF-16 text holding a NUL character";
    return nullptr;
}

// A regular file (through links) too large to be a record: damage, like a NUL in it.
bool isOversizedRegularFile (const juce::File& file)
{
    struct stat st {};
    return ::stat (file.getFullPathName().toRawUTF8(), &st) == 0 && S_ISREG (st.st_mode)
           && (unsigned long long) st.st_size > (unsigned long long) maxGameFileBytes;
}

// Each unreadable file is named in the log once per process, not at every save that meets it.
// Kept at namespace scope: the deferred writer may still read files while function-local
// statics made after it are destroyed at unload.
std::mutex loggedLock;
std::set<juce::String> loggedLines;

void logOnce (const juce::String& line)
{
    {
        const std::lock_guard<std::mutex> hold (loggedLock);
        if (! loggedLines.insert (line).second)
            return;
    }
    appendWebLogLine (line);
}
} // namespace

GameFileText readGameFileText (const juce::File& file)
{
    using Read = platform::RegularFileRead;
    auto read = platform::readRegularFile (file, maxGameFileBytes);

    GameFileText result;
    if (read.status == Read::Status::ok)
    {
        if (const auto damage = textDamage (read.bytes))
        {
            read.status = Read::Status::unreadable;
            read.reason = damage;
            result.damaged = true;
        }
    }
    else if (read.status == Read::Status::unreadable)
    {
        result.damaged = isOversizedRegularFile (file);
    }

    switch (read.status)
    {
        case Read::Status::missing:
            break;
        case Read::Status::ok:
            result.status = GameFileText::Status::ok;
            // A UTF-16 byte-order mark selects that encoding; anything else is UTF-8 (JUCE reads
            // bytes that are not valid UTF-8 as Windows-1252).
            result.text = juce::String::createStringFromData (read.bytes.data(), (int) read.bytes.size());
            result.bytes = std::move (read.bytes);
            break;
        case Read::Status::unreadable:
            result.status = GameFileText::Status::unreadable;
            result.reason = read.reason;
            if (isWebLogOn())
                logOnce ("record\t" + file.getFullPathName() + "\tunreadable, kept as it is"
                         + (result.damaged ? " until new progress is saved in its place: " : ": ") + read.reason + "\n");
            break;
    }
    return result;
}

juce::String readGameFile (const juce::File& file)
{
    auto read = readGameFileText (file);
    return read.isOk() ? read.text : juce::String();
}

std::string crLfBytes (const juce::String& text)
{
    // Built as bytes: every append to a juce::String measures the whole string first, which
    // would make a long file quadratic. CR and LF never occur inside a UTF-8 sequence.
    const auto* utf8 = text.toRawUTF8();
    const auto length = text.getNumBytesAsUTF8();
    std::string out;
    out.reserve (length + length / 8 + 16);
    char previous = 0;
    for (size_t i = 0; i < length; ++i)
    {
        const char c = utf8[i];
        if (c == '\n' && previous != '\r')
            out += '\r';
        out += c;
        previous = c;
    }
    return out;
}

juce::String withCrLf (const juce::String& text)
{
    const auto bytes = crLfBytes (text);
    return juce::String::fromUTF8 (bytes.data(), (int) bytes.size());
}

bool writeGameFile (const juce::File& target, const juce::String& text, const juce::File& standsFor)
{
    if (target == juce::File() || target.isDirectory())
        return false;
    if (! target.getParentDirectory().createDirectory())
        return false;
    const auto utf8 = crLfBytes (text);
    return replaceFileContents (target, utf8.data(), utf8.size(), standsFor);
}

juce::File clockFilePath()   { return gameRecordFile ("pulen_clock.txt"); }
juce::File hapticsFilePath() { return gameRecordFile ("pulen_haptics.txt"); }

int removeStaleGameFileTemporaries()
{
    // Every file the game writes into its folder, and the side files whose writes left
    // temporaries (the side file itself is usually gone or was never made).
    juce::Array<juce::File> targets { hiScoreFilePath(), starsFilePath(), stars2FilePath(), crownFilePath(),
                                      rescueFilePath(), timesFilePath(), rankFilePath(), storyProgressFilePath(),
                                      gameRecordFile (volume::fileName), skinSettingsFile(), clockFilePath(),
                                      hapticsFilePath() };
    targets.addArray (DeferredRecords::sideFilesOfTemporaries());
    return removeStaleTemporaryFiles (targets);
}

namespace
{
// The lock scope of this thread, if any (see RecordLockScope).
thread_local RecordLockScope* lockScope = nullptr;

// The name a damaged file is kept under: "<name>.damaged-<date>-<time>".
juce::String damagedSuffix()
{
    return ".damaged-" + juce::Time::getCurrentTime().formatted ("%Y%m%d-%H%M%S");
}
} // namespace

RecordLockScope::RecordLockScope (int maxWaitMs, bool settleSideFiles) : settlesSideFiles (settleSideFiles)
{
    const auto folder = gameSettingsFolder();
    if (folder != juce::File())
        folder.createDirectory();
    lock = std::make_unique<platform::ScopedFolderLock> (folder, maxWaitMs);
    if (lockScope == nullptr)
        lockScope = this;
}

RecordLockScope::~RecordLockScope()
{
    if (lockScope != this)
        return;
    // Still the thread's scope meanwhile: the side files' saves write under this lock.
    if (settlesSideFiles && isLocked())
        DeferredRecords::settleHeld();
    lockScope = nullptr;
}

bool RecordLockScope::isLocked() const noexcept { return lock->isLocked(); }
bool RecordLockScope::isBusy() const noexcept   { return ! lock->isLocked() && lock->isBusy(); }

RecordWrite mergeGameFile (const juce::File& target, bool& unreadable,
                           const std::function<std::optional<juce::String> (const GameFileText& onDisk)>& merge)
{
    if (target == juce::File())
        return RecordWrite::failed;
    const auto folder = target.getParentDirectory();
    if (! folder.createDirectory())
        return RecordWrite::failed;

    // The message thread never waits here: when the lock is busy the write is left for later.
    // Inside a lock scope the lock is already held, or was waited for as long as it may be.
    std::optional<RecordLockScope> ownScope;
    if (lockScope == nullptr)
        ownScope.emplace (0);
    const bool busy = lockScope->isBusy();

    const auto onDisk = readGameFileText (target);
    unreadable = onDisk.isUnreadable();
    if (onDisk.isUnreadable() && ! onDisk.damaged)
        return RecordWrite::failed;

    const auto text = merge (onDisk);
    const bool alreadyThere = text.has_value() && onDisk.isOk() && crLfBytes (*text) == onDisk.bytes;
    if (busy)
        return alreadyThere ? RecordWrite::unchanged : RecordWrite::busy;
    if (! text.has_value() || alreadyThere)
        return RecordWrite::unchanged;

    if (onDisk.damaged)
    {
        // The bytes the player could not load stay in the folder; new progress takes the name.
        const auto kept = keepFileAside (target, damagedSuffix());
        if (isWebLogOn())
            appendWebLogLine ("record\t" + target.getFullPathName() + "\t" + onDisk.reason
                              + (kept != juce::File() ? ": set aside as " + kept.getFullPathName() + ", new progress written in its place\n"
                                                      : ": could not be set aside, left as it is\n"));
        if (kept == juce::File())
            return RecordWrite::failed;
    }
    if (! writeGameFile (target, *text))
        return RecordWrite::failed;
    unreadable = false;
    return RecordWrite::written;
}

int64_t leadingInteger (const juce::String& text, int64_t lo, int64_t hi)
{
    auto p = text.getCharPointer();
    while (! p.isEmpty() && juce::CharacterFunctions::isWhitespace (*p))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = p.getAndAdvance() == '-';

    // Accumulate in a range wider than any clamp we use, then saturate.
    constexpr int64_t cap = (int64_t) 1 << 62;
    int64_t value = 0;
    bool any = false;
    while (*p >= '0' && *p <= '9')
    {
        any = true;
        if (value < cap / 10) // stays below the cap, so twenty digits cannot overflow
            value = value * 10 + (int64_t) (*p - '0');
        ++p;
    }
    if (! any)
        value = 0;
    if (negative)
        value = -value;
    return juce::jlimit (lo, hi, value);
}
} // namespace vorna
