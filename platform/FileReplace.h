#pragma once

#include <juce_core/juce_core.h>

namespace vorna
{
/** Replaces the target with the bytes through a hidden temporary file beside it. The old
    file is replaced only once the temporary file holds every byte and they have reached the
    disk (synced, and closed without an error), so a full disk, a file-size limit, a failing
    sync or a power cut leaves either the old file or the new one whole. After the rename the
    folder is synced too, so that the replacement itself survives a crash; a folder that
    reports a failed sync fails the write (the new file is then in place, but may not stay).
    The one writer of settings, preset, log and game files.

    A target that is a symbolic link (or a chain of them) is written through: the regular file
    it finally leads to is replaced the same way in its own folder and keeps its permissions,
    and the link stays. A link that leads nowhere, in a loop or to anything but a regular file
    is refused: nothing is written and nothing is created where it points. A link is followed
    only where the user could have placed it, the rule the kernel applies with
    fs.protected_symlinks (applied here whether that setting is on or not): in a folder that
    others may write to and whose sticky bit is set (/tmp), only a link of the user's own or of
    the folder's owner; one that another user planted there is refused like a dangling one.
    The rule covers every link on the path, folder links on the way included (a log folder or a
    TMPDIR below /tmp): the writer walks the path itself, name by name as the kernel does (40
    links at most, ".." taken from the folder actually reached), and a refused link anywhere
    fails the write.

    The temporary file ("." + stem + "_temp" + hex digits + extension, the form juce::TemporaryFile
    gives) is created exclusively and holds an flock until it has replaced the target, so
    removeStaleTemporaryFiles can tell one left by a killed writer from one still being written.
    When it replaces a file, it is created readable by its owner alone and given the old file's
    group and then its permissions (with the owner's read) before its first byte, so no other user
    can open the new text of a file kept from them; where that group cannot be given (the user is
    not in it) the group gets no access. A new file gets 0644 less the umask. */
bool replaceFileContents (const juce::File& target, const void* data, size_t numBytes);

/** The same, but a target that does not exist yet is created with the permissions and group of
    `standsFor` (the file it holds text for, reached through links by the same rule), as if it
    replaced that file, so its text is never readable by more users than that file's. Without
    such a file it is created as any new file. */
bool replaceFileContents (const juce::File& target, const void* data, size_t numBytes, const juce::File& standsFor);

/** Keeps the regular file that target leads to (through links, by the same rule as
    replaceFileContents) under its own name + suffix in its own folder, so that the next replace
    of target leaves those bytes there: as a second name of the file where the file system has
    them (readers of target see the old file until the replace), else by a rename (then target is
    missing until it is written; not for a target reached through a link, which would then lead
    nowhere). A name already taken gets "-2", "-3" ... after the suffix. Returns the file the
    bytes are kept in, or an empty file when nothing could be kept (or nothing is there). */
juce::File keepFileAside (const juce::File& target, const juce::String& suffix);

/** Appends the bytes to the target, creating it when missing. A link is followed by the same
    rule as replaceFileContents; a refused link, or anything but a regular file at the end,
    fails the append and writes nothing. In a sticky folder that others may write to, the file
    opened must be the user's own or the folder owner's (the rule of the kernel's
    fs.protected_regular, looked at on the opened file): a file another user left there under
    the target's name, even one everyone may write to, gets nothing and fails the append, and so
    does a file with more than one name there (a hard link to a file of the user's). Not synced:
    for logs. */
bool appendFileContents (const juce::File& target, const void* data, size_t numBytes);

/** Removes the temporary files of the targets that writers killed part-way left behind: those
    beside each target and, when a target is a link that may be followed, those beside the file
    it leads to. Folders are reached by the same rule for links as a write, so none is reached
    through a link that may not be followed, and each folder is read once, even one reached
    through two names. A temporary file whose writer still runs (it holds the
    file's flock, in any process) is left alone, and so is anything that is not a regular file
    and an empty file less than a minute old (a writer may be about to lock it). Returns how
    many were removed. */
int removeStaleTemporaryFiles (const juce::Array<juce::File>& targets);

/** Whether fileName has the form of a temporary file of the target's name. */
bool isTemporaryFileNameFor (const juce::String& fileName, const juce::File& target);

namespace platform
{
    /** Flushes a written file (folder false) or a folder (folder true) to the disk, with the
        contract of fdatasync and fsync: 0, or -1 with errno set. */
    using FileSync = int (*) (int fd, bool folder);

    /** Replaces how files and folders are synced; nullptr restores the system's calls. */
    void setFileSync (FileSync sync) noexcept;
} // namespace platform
} // namespace vorna
